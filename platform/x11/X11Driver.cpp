// The X11 display: top-level windows of the manager as X windows drawn from
// the manager's pixels, native child windows, focus, grabs and cursors.
// Every Xlib call runs on the main thread; other threads only write to the
// wake pipe. Input, the clipboard and the screens have files of their own.

#include "platform/x11/X11Driver.h"

#include <X11/cursorfont.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/StartTrace.h"
#include "core/Utf.h"
#include "platform/WinGdi.h"
#include "platform/WinImage.h"
#include "platform/text/Fonts.h"
#include "platform/x11/Keys.h"
#include "platform/x11/X11Private.h"

namespace qvX11 {

namespace {

// ---- errors -------------------------------------------------------------------------
// Xlib's own handler ends the program; a window that another client (the
// player's video output) destroyed must not.
int gTrapped = 0;
bool gTrapping = false;
// The requests, by serial, that another client can make fail, with the error
// it makes them fail with: see TForeignRequests.
struct TSerials {
  unsigned long First, Last;
  int ErrorCode;
};
std::vector<TSerials> gForeign;

bool OnForeignWindow(const XErrorEvent& e) {
  for (const TSerials& r : gForeign)
    if (e.error_code == r.ErrorCode && e.serial >= r.First && e.serial <= r.Last) return true;
  return false;
}

int OnXError(Display* dpy, XErrorEvent* e) {
  if (gTrapping) {
    gTrapped = e->error_code;
    return 0;
  }
  if (OnForeignWindow(*e)) return 0;
  char text[128] = {};
  XGetErrorText(dpy, e->error_code, text, sizeof(text) - 1);
  std::fprintf(stderr, "X error: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
  return 0;
}

// The connection is gone (the server ended): no window can be drawn, closed
// or even destroyed any more, and Xlib's own handler would run the static
// destructors of a half-live window system. One line says so and the
// program ends at once.
int OnXIOError(Display* dpy) {
  std::fprintf(stderr, "the X display %s was lost; ending\n", DisplayString(dpy));
  std::fflush(nullptr);
  std::_Exit(1);
}

// Catches the errors of the calls made while it lives.
class TErrorTrap {
 public:
  explicit TErrorTrap(Display* d) : FDisplay(d) {
    XSync(d, False);
    gTrapped = 0;
    gTrapping = true;
  }
  int End() {
    XSync(FDisplay, False);
    gTrapping = false;
    return gTrapped;
  }
  ~TErrorTrap() { gTrapping = false; }

 private:
  Display* FDisplay;
};

}  // namespace

// Open while it lives: a round trip inside (an atom asked for) reads the
// errors of the requests before it.
TForeignRequests::TForeignRequests(Display* d, int AErrorCode) : FDisplay(d), FFirst(NextRequest(d)) {
  // the errors of requests the server has answered were handled as they came
  const unsigned long done = LastKnownRequestProcessed(d);
  gForeign.erase(std::remove_if(gForeign.begin(), gForeign.end(), [&](const TSerials& r) { return r.Last <= done; }),
                 gForeign.end());
  gForeign.push_back(TSerials{FFirst, ~0ul, AErrorCode});
}

TForeignRequests::~TForeignRequests() {
  for (TSerials& r : gForeign)
    if (r.First == FFirst && r.Last == ~0ul) r.Last = NextRequest(FDisplay) - 1;
}

namespace {

// Pixels wait at most this long for the message loop to go idle.
constexpr auto kPresentLatency = std::chrono::milliseconds(30);

// The pixels of a bitmap as 32-bit words, top row first.
bool BitmapWords(HBITMAP bmp, int& w, int& h, std::vector<uint32_t>& words) {
  BITMAP bm{};
  if (!bmp || !GetObject(bmp, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0 || bm.bmWidth > 512 ||
      bm.bmHeight > 1024)
    return false;
  w = bm.bmWidth;
  h = bm.bmHeight;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  words.assign(size_t(w) * size_t(h), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  const int lines = GetDIBits(dc, bmp, 0, UINT(h), words.data(), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  return lines == h;
}

// An icon or cursor as straight-alpha 0xAARRGGBB pixels.
bool IconPixels(HICON icon, int& w, int& h, int& hotX, int& hotY, std::vector<uint32_t>& argb) {
  ICONINFO ii{};
  if (!icon || !GetIconInfo(icon, &ii)) return false;
  hotX = int(ii.xHotspot);
  hotY = int(ii.yHotspot);
  std::vector<uint32_t> color, mask;
  int mw = 0, mh = 0;
  bool ok = BitmapWords(ii.hbmMask, mw, mh, mask);
  if (ok && ii.hbmColor) {
    ok = BitmapWords(ii.hbmColor, w, h, color) && mw == w && mh >= h;
    bool anyAlpha = false;
    for (uint32_t c : color) anyAlpha = anyAlpha || (c >> 24);
    argb.resize(color.size());
    for (size_t i = 0; ok && i < color.size(); ++i) {
      // without alpha in the colours the mask says what shows (white = transparent)
      const bool shows = anyAlpha ? (color[i] >> 24) != 0 : (mask[i] & 0xFFFFFF) == 0;
      argb[i] = anyAlpha ? color[i] : (shows ? (0xFF000000u | (color[i] & 0xFFFFFF)) : 0);
    }
  } else if (ok) {
    // monochrome: the AND half on top, the XOR half below
    w = mw;
    h = mh / 2;
    argb.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < argb.size(); ++i) {
      const bool andBit = mask[i] & 0xFFFFFF, xorBit = mask[i + argb.size()] & 0xFFFFFF;
      argb[i] = andBit ? (xorBit ? 0xFF000000u : 0) : (xorBit ? 0xFFFFFFFFu : 0xFF000000u);
    }
  }
  if (ii.hbmMask) DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  return ok && w > 0 && h > 0;
}

}  // namespace

// ---- setting up ---------------------------------------------------------------------

bool TX11Driver::Init(std::string& error) {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
  FScreen = DefaultScreen(FDisplay);
  FRoot = RootWindow(FDisplay, FScreen);
  FVisual = DefaultVisual(FDisplay, FScreen);
  FDepth = DefaultDepth(FDisplay, FScreen);
  if (FVisual->c_class != TrueColor || FDepth < 15) {
    error = "the screen is not a true-colour screen";
    return false;
  }
  FColormap = DefaultColormap(FDisplay, FScreen);
  FGc = XCreateGC(FDisplay, FRoot, 0, nullptr);
  FFastPixels = FVisual->red_mask == 0xFF0000 && FVisual->green_mask == 0xFF00 && FVisual->blue_mask == 0xFF &&
                ImageByteOrder(FDisplay) == LSBFirst;
  FShmAvailable = XShmQueryExtension(FDisplay);
  int shapeEvent = 0, shapeError = 0;
  FHasShape = XShapeQueryExtension(FDisplay, &shapeEvent, &shapeError);
  // Every atom the driver names, in one round trip instead of one each:
  // Xlib keeps them, so A finds them without asking the server again.
  const std::string compositor = "_NET_WM_CM_S" + std::to_string(FScreen);
  const char* names[] = {compositor.c_str(),
                         "CLIPBOARD",
                         "TARGETS",
                         "UTF8_STRING",
                         "INCR",
                         "QV_SELECTION",
                         "WM_DELETE_WINDOW",
                         "WM_PROTOCOLS",
                         "_NET_WM_PING",
                         "_NET_WM_STATE",
                         "_NET_WORKAREA",
                         "_NET_SUPPORTING_WM_CHECK",
                         "_NET_WM_PID",
                         "_NET_WM_NAME",
                         "_NET_WM_ICON",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_NORMAL",
                         "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                         "_NET_WM_WINDOW_TYPE_UTILITY",
                         "_NET_WM_WINDOW_TYPE_DIALOG",
                         "_MOTIF_WM_HINTS",
                         "_NET_WM_STATE_ABOVE",
                         "_NET_WM_STATE_HIDDEN",
                         "_NET_WM_STATE_MAXIMIZED_HORZ",
                         "_NET_WM_STATE_MAXIMIZED_VERT"};
  Atom atoms[std::size(names)] = {};
  XInternAtoms(FDisplay, const_cast<char**>(names), int(std::size(names)), False, atoms);
  // layered windows show their alpha through a 32-bit visual while a
  // compositing manager runs
  FCompositorSelection = atoms[0];
  XVisualInfo argb{};
  if (FFastPixels && XMatchVisualInfo(FDisplay, FScreen, 32, TrueColor, &argb) && argb.red_mask == 0xFF0000 &&
      argb.green_mask == 0xFF00 && argb.blue_mask == 0xFF) {
    FArgbVisual = argb.visual;
    FArgbColormap = XCreateColormap(FDisplay, FRoot, FArgbVisual, AllocNone);
  }
  if (pipe2(FWake, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = "no wake pipe";
    return false;
  }
  // keys held down repeat as presses alone, so repeats are seen as such
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(FDisplay, True, &detectable);

  FClipboard = A("CLIPBOARD");
  FTargets = A("TARGETS");
  FUtf8 = A("UTF8_STRING");
  FIncr = A("INCR");
  FTransfer = A("QV_SELECTION");
  FDelete = A("WM_DELETE_WINDOW");
  FProtocols = A("WM_PROTOCOLS");
  FPing = A("_NET_WM_PING");
  FWmState = A("_NET_WM_STATE");
  FWorkArea = A("_NET_WORKAREA");
  FWmCheck = A("_NET_SUPPORTING_WM_CHECK");

  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  FHelper =
      XCreateWindow(FDisplay, FRoot, -10, -10, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent, CWEventMask, &a);
  XSelectInput(FDisplay, FRoot, PropertyChangeMask | StructureNotifyMask);

  ReadWmCheck();
  ReadMonitors();
  FCurrentCursor = CursorFor(reinterpret_cast<HCURSOR>(IDC_ARROW));
  return true;
}

// A window manager announces itself on the root window, also one that starts
// after the program (a session that starts its programs and its manager
// side by side): the root's property change calls this again.
void TX11Driver::ReadWmCheck() {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  FHasWm = false;
  if (XGetWindowProperty(FDisplay, FRoot, FWmCheck, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
          Success &&
      data) {
    FHasWm = n == 1;
    XFree(data);
  }
}

TX11Driver::~TX11Driver() {
  qvText::SetDesktopSmoothing(false);
  if (FGrabbed) UngrabInput();
  for (auto& [id, s] : FSurfaces) {
    FreeImage(s);
    if (s.Ic) XDestroyIC(s.Ic);
    XDestroyWindow(FDisplay, s.Xid);
  }
  for (auto& [wnd, n] : FNatives) XDestroyWindow(FDisplay, n.Xid);
  for (auto& [id, c] : FCursors) XFreeCursor(FDisplay, c);
  if (FIm) XCloseIM(FIm);
  if (FHelper) XDestroyWindow(FDisplay, FHelper);
  if (FGc) XFreeGC(FDisplay, FGc);
  if (FArgbGc) XFreeGC(FDisplay, FArgbGc);
  if (FArgbColormap) XFreeColormap(FDisplay, FArgbColormap);
  XCloseDisplay(FDisplay);
  for (int fd : FWake)
    if (fd >= 0) close(fd);
}

TSurf* TX11Driver::Find(TSurfaceId id) {
  auto it = FSurfaces.find(id);
  return it == FSurfaces.end() ? nullptr : &it->second;
}

TSurf* TX11Driver::FindByXid(Window xid) {
  for (auto& [id, s] : FSurfaces)
    if (s.Xid == xid) return &s;
  return nullptr;
}

TSurf* TX11Driver::FindByWnd(HWND wnd) {
  if (!wnd) return nullptr;
  for (auto& [id, s] : FSurfaces)
    if (s.Wnd == wnd) return &s;
  return nullptr;
}

// ---- surfaces -----------------------------------------------------------------------

TSurfaceId TX11Driver::CreateSurface(HWND wnd, const TRect& r, DWORD, DWORD ex) {
  const bool argb = FArgbVisual && (ex & WS_EX_LAYERED) && Compositing();
  XSetWindowAttributes a{};
  a.override_redirect = False;
  a.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                 ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                 PropertyChangeMask | KeymapStateMask;
  a.background_pixmap = None;
  a.bit_gravity = NorthWestGravity;
  a.colormap = argb ? FArgbColormap : FColormap;
  a.border_pixel = 0;
  a.cursor = FCurrentCursor;
  const Window xid = XCreateWindow(
      FDisplay, FRoot, r.Left, r.Top, unsigned(std::max(1, r.Width())), unsigned(std::max(1, r.Height())), 0,
      argb ? 32 : FDepth, InputOutput, argb ? FArgbVisual : FVisual,
      CWOverrideRedirect | CWEventMask | CWBackPixmap | CWBitGravity | CWColormap | CWBorderPixel | CWCursor, &a);
  const TSurfaceId id = FNextId++;
  TSurf& s = FSurfaces[id];
  s.Wnd = wnd;
  s.Xid = xid;
  s.Rect = r;
  s.Argb = argb;
  if (argb && !FArgbGc) FArgbGc = XCreateGC(FDisplay, xid, 0, nullptr);

  XClassHint cls{const_cast<char*>("quenvar"), const_cast<char*>("Quenvar")};
  XSetClassHint(FDisplay, xid, &cls);
  const long pid = long(getpid());
  XChangeProperty(FDisplay, xid, A("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  SetTransientFor(s);
  ApplyKind(s, true);
  return id;
}

// A popup sits over everything and is never the window manager's (so no
// manager frames, places or hides it); any other window is the manager's to
// frame and stack. Styles may change before a window shows, so the kind is
// set again while the window is unmapped.
void TX11Driver::ApplyKind(TSurf& s, bool first) {
  const bool override = qvWm::IsPopupSurface(s.Wnd);
  if (!first && override == s.Override) return;
  s.Override = override;
  XSetWindowAttributes a{};
  a.override_redirect = override ? True : False;
  XChangeWindowAttributes(FDisplay, s.Xid, CWOverrideRedirect, &a);
  const HWND owner = GetWindow(s.Wnd, GW_OWNER);
  const LONG_PTR ex = GetWindowLongPtr(s.Wnd, GWL_EXSTYLE);
  const char* type = "_NET_WM_WINDOW_TYPE_NORMAL";
  if (override)
    type = "_NET_WM_WINDOW_TYPE_POPUP_MENU";
  else if (ex & WS_EX_TOOLWINDOW)
    type = "_NET_WM_WINDOW_TYPE_UTILITY";
  else if (owner || (ex & WS_EX_DLGMODALFRAME))
    type = "_NET_WM_WINDOW_TYPE_DIALOG";
  const Atom typeAtom = A(type);
  XChangeProperty(FDisplay, s.Xid, A("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&typeAtom), 1);
  if (override) return;
  Atom protocols[2] = {FDelete, FPing};
  XSetWMProtocols(FDisplay, s.Xid, protocols, 2);
  // the manager draws every frame itself, so the window manager adds none
  const long motif[5] = {2, 0, 0, 0, 0};
  const Atom motifAtom = A("_MOTIF_WM_HINTS");
  XChangeProperty(FDisplay, s.Xid, motifAtom, motifAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = (ex & WS_EX_NOACTIVATE) ? False : True;
  hints.initial_state = NormalState;
  XSetWMHints(FDisplay, s.Xid, &hints);
  XSizeHints size{};
  size.flags = USPosition | USSize | PPosition | PSize;
  size.x = s.Rect.Left;
  size.y = s.Rect.Top;
  size.width = std::max(1, s.Rect.Width());
  size.height = std::max(1, s.Rect.Height());
  XSetWMNormalHints(FDisplay, s.Xid, &size);  // the limits follow when it shows
}

// The input method composes characters. Opening it reads the locale's
// compose tables or talks to an input method server, which the start of the
// program need not wait for: it opens at the first key a window gets.
void TX11Driver::OpenInputMethod() {
  if (FImTried) return;
  FImTried = true;
  // it needs a locale that knows UTF-8, set only while it opens so that the
  // rest of the program keeps its own
  const std::string oldLocale = std::setlocale(LC_CTYPE, nullptr) ? std::setlocale(LC_CTYPE, nullptr) : "C";
  const char* loc = std::setlocale(LC_CTYPE, "");
  if (!loc || !std::strstr(loc, "UTF-8")) std::setlocale(LC_CTYPE, "C.UTF-8");
  if (XSupportsLocale()) {
    XSetLocaleModifiers("");
    FIm = XOpenIM(FDisplay, nullptr, nullptr, nullptr);
    if (!FIm) {
      XSetLocaleModifiers("@im=none");
      FIm = XOpenIM(FDisplay, nullptr, nullptr, nullptr);
    }
  }
  std::setlocale(LC_CTYPE, oldLocale.c_str());
}

void TX11Driver::EnsureInputContext(TSurf& s) {
  if (s.Ic) return;
  OpenInputMethod();
  if (!FIm) return;
  s.Ic = XCreateIC(FIm, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, s.Xid, XNFocusWindow, s.Xid,
                   nullptr);
  if (!s.Ic) return;
  long imMask = 0;
  XGetICValues(s.Ic, XNFilterEvents, &imMask, nullptr);
  XWindowAttributes wa{};
  if (XGetWindowAttributes(FDisplay, s.Xid, &wa)) XSelectInput(FDisplay, s.Xid, wa.your_event_mask | imMask);
  // the key that brought it here came to a window with the keyboard
  XSetICFocus(s.Ic);
}

void TX11Driver::DestroySurface(TSurfaceId id) {
  TSurf* s = Find(id);
  if (!s) return;
  // native windows inside live on (another client may draw into them) until their window goes
  for (auto& [wnd, n] : FNatives)
    if (n.Parent == s->Xid) {
      XReparentWindow(FDisplay, n.Xid, FHelper, 0, 0);
      n.Parent = FHelper;
    }
  if (FGrabbed == s->Xid) UngrabInput();
  FreeImage(*s);
  if (s->Ic) XDestroyIC(s->Ic);
  HandBackFocus(*s);
  XDestroyWindow(FDisplay, s->Xid);
  if (FFocusSynced == s->Wnd) FFocusSynced = nullptr;
  FStacked.erase(std::remove(FStacked.begin(), FStacked.end(), s->Xid), FStacked.end());
  FSurfaces.erase(id);
  XFlush(FDisplay);
}

// A rounded form or popup shows only its region: the X server clips the
// window's pixels and its input to the same rectangles as the manager.
void TX11Driver::SetSurfaceShape(TSurfaceId id, const std::vector<TRect>* rects) {
  TSurf* s = Find(id);
  if (!s || !FHasShape) return;
  if (!rects) {
    XShapeCombineMask(FDisplay, s->Xid, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> xr;
    xr.reserve(rects->size());
    for (const TRect& r : *rects) {
      if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
      xr.push_back({short(std::clamp(r.Left, -32768, 32767)), short(std::clamp(r.Top, -32768, 32767)),
                    static_cast<unsigned short>(std::min(r.Right - r.Left, 65535)),
                    static_cast<unsigned short>(std::min(r.Bottom - r.Top, 65535))});
    }
    XShapeCombineRectangles(FDisplay, s->Xid, ShapeBounding, 0, 0, xr.data(), int(xr.size()), ShapeSet, Unsorted);
  }
  XFlush(FDisplay);
}

// The manager's minimised window: a window manager keeps it as an icon;
// without one nothing would show it, so it is taken off the screen.
void TX11Driver::FollowMinimised(TSurf& s) {
  const bool iconic = s.Visible && IsIconic(s.Wnd);
  if (iconic == s.Iconic) return;
  s.Iconic = iconic;
  if (iconic) {
    if (FHasWm)
      XIconifyWindow(FDisplay, s.Xid, FScreen);
    else
      XUnmapWindow(FDisplay, s.Xid);
  } else if (s.Visible) {
    XMoveResizeWindow(FDisplay, s.Xid, s.Rect.Left, s.Rect.Top, unsigned(std::max(1, s.Rect.Width())),
                      unsigned(std::max(1, s.Rect.Height())));
    XMapRaised(FDisplay, s.Xid);
  }
}

void TX11Driver::ShowSurface(TSurfaceId id, bool visible) {
  TSurf* s = Find(id);
  if (!s || s->Visible == visible) return;
  s->Visible = visible;
  if (visible) {
    s->Iconic = false;
    ApplyKind(*s, false);
    if (!s->Argb && !s->Layer.empty()) CaptureBeneath(*s);
    if (!s->Override) {
      const HWND wnd = s->Wnd;
      if (!s->IconSet) SetIcon(*s);
      if ((s = Find(id)) == nullptr) return;
      SetSizeHints(*s);
      if ((s = Find(id)) == nullptr || !IsWindow(wnd)) return;
      // the owner may have got its window since this one was made
      SetTransientFor(*s);
      SyncAbove(*s);
    }
    XMapRaised(FDisplay, s->Xid);
    FollowMinimised(*s);
  } else {
    s->Iconic = false;
    HandBackFocus(*s);
    Withdraw(*s);
    s->Mapped = false;
    // a withdrawn window has no states under a window manager: the next
    // showing states again that it stays above
    if (s->KeptAbove) XDeleteProperty(FDisplay, s->Xid, FWmState);
    s->KeptAbove = false;
    // the keyboard went back to the root with it
    if (FFocusSynced == s->Wnd) FFocusSynced = nullptr;
    if (FGrabbed == s->Xid) UngrabInput();
  }
  XFlush(FDisplay);
}

void TX11Driver::MoveSurface(TSurfaceId id, const TRect& r) {
  TSurf* s = Find(id);
  if (!s || s->Rect == r) return;
  s->Rect = r;
  FollowMinimised(*s);
  // the place of a minimised window is the manager's bookkeeping only
  if (s->Iconic) {
    XFlush(FDisplay);
    return;
  }
  if (!s->Override && !(GetWindowLong(s->Wnd, GWL_STYLE) & WS_THICKFRAME)) SetSizeHints(*s);
  s->ConfigureSerial = NextRequest(FDisplay);
  XMoveResizeWindow(FDisplay, s->Xid, r.Left, r.Top, unsigned(std::max(1, r.Width())),
                    unsigned(std::max(1, r.Height())));
  // a layered window moved over the program's own windows (a drag image)
  // shows them through it
  if (s->Visible && !s->Argb && Layered(*s)) RefreshBeneath(*s, s->Rect);
  XFlush(FDisplay);
}

void TX11Driver::SetSurfaceTitle(TSurfaceId id, const String& title) {
  TSurf* s = Find(id);
  if (!s) return;
  const std::string utf8 = StringToUTF8(title);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  XChangeProperty(FDisplay, s->Xid, A("_NET_WM_NAME"), FUtf8, 8, PropModeReplace, bytes, int(utf8.size()));
  XChangeProperty(FDisplay, s->Xid, XA_WM_NAME, FUtf8, 8, PropModeReplace, bytes, int(utf8.size()));
  XFlush(FDisplay);
}

// ---- pixels -------------------------------------------------------------------------

void TX11Driver::FreeImage(TSurf& s) {
  if (!s.Image) return;
  if (s.UsesShm) {
    XShmDetach(FDisplay, &s.Shm);
    XSync(FDisplay, False);
    s.Image->data = nullptr;
    XDestroyImage(s.Image);
    s.ShmMemory.reset();
  } else {
    XDestroyImage(s.Image);  // frees the pixel memory as well
  }
  s.Image = nullptr;
  s.UsesShm = false;
  s.Shared = false;
}

bool TX11Driver::MakeImage(TSurf& s, Integer w, Integer h) {
  FreeImage(s);
  if (w <= 0 || h <= 0) return false;
  Visual* visual = s.Argb ? FArgbVisual : FVisual;
  const int depth = s.Argb ? 32 : FDepth;
  if (FShmAvailable) {
    XImage* img =
        XShmCreateImage(FDisplay, visual, unsigned(depth), ZPixmap, nullptr, &s.Shm, unsigned(w), unsigned(h));
    bool ok = false;
    if (img) {
      const size_t bytes = size_t(img->bytes_per_line) * size_t(h);
      s.Shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      if (s.Shm.shmid >= 0) {
        void* addr = shmat(s.Shm.shmid, nullptr, 0);
        if (addr != reinterpret_cast<void*>(-1)) {
          // The first paint writes the whole image: its pages are mapped in
          // one call rather than by a fault at the first write to each.
          madvise(addr, bytes, MADV_POPULATE_WRITE);
          s.Shm.shmaddr = img->data = static_cast<char*>(addr);
          s.Shm.readOnly = False;
          TErrorTrap trap(FDisplay);
          XShmAttach(FDisplay, &s.Shm);
          ok = trap.End() == 0;
          if (ok)
            s.ShmMemory = std::shared_ptr<void>(addr, [](void* p) { shmdt(p); });
          else
            shmdt(addr);
        }
        // gone once both sides let go of it
        shmctl(s.Shm.shmid, IPC_RMID, nullptr);
      }
      if (!ok) {
        img->data = nullptr;
        XDestroyImage(img);
      }
    }
    if (ok) {
      s.Image = img;
      s.UsesShm = true;
      return true;
    }
    // a server on another machine has no memory to share with us
    FShmAvailable = false;
  }
  const int pad = 32;
  XImage* img = XCreateImage(FDisplay, visual, unsigned(depth), ZPixmap, 0, nullptr, unsigned(w), unsigned(h), pad, 0);
  if (!img) return false;
  img->data = static_cast<char*>(std::calloc(size_t(img->bytes_per_line), size_t(h)));
  if (!img->data) {
    XDestroyImage(img);
    return false;
  }
  if (FFastPixels) {
    // Xlib swaps for a server of the other byte order
    img->byte_order = LSBFirst;
  }
  s.Image = img;
  return true;
}

void TX11Driver::CopyPixels(TSurf& s, const uint32_t* pixels, Integer strideBytes, const TRect& r, bool keepAlpha) {
  if (!keepAlpha && Layered(s)) {
    ComposeLayer(s, r);
    return;
  }
  XImage* img = s.Image;
  const bool direct = img->bits_per_pixel == 32 && FVisual->red_mask == 0xFF0000 && FVisual->green_mask == 0xFF00 &&
                      FVisual->blue_mask == 0xFF && img->byte_order == LSBFirst;
  for (Integer y = r.Top; y < r.Bottom; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * size_t(strideBytes));
    if (direct) {
      auto* to = reinterpret_cast<uint32_t*>(img->data + size_t(y) * size_t(img->bytes_per_line)) + r.Left;
      std::memcpy(to, row + r.Left, size_t(r.Width()) * 4);
      // the window's own pixels are opaque, also through a visual with alpha
      if (s.Argb && !keepAlpha)
        for (Integer x = 0; x < r.Width(); ++x) to[x] |= 0xFF000000u;
      continue;
    }
    for (Integer x = r.Left; x < r.Right; ++x) {
      const uint32_t p = row[x];
      auto place = [](uint32_t value8, unsigned long mask) -> unsigned long {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        int bits = 0;
        while ((mask >> (shift + bits)) & 1) ++bits;
        return ((bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits)) << shift) & mask;
      };
      XPutPixel(img, x, y,
                place((p >> 16) & 0xFF, FVisual->red_mask) | place((p >> 8) & 0xFF, FVisual->green_mask) |
                    place(p & 0xFF, FVisual->blue_mask));
    }
  }
}

void TX11Driver::Present(TSurfaceId id, const uint32_t* pixels, Integer width, Integer height, Integer strideBytes,
                         const TRect& dirty) {
  TSurf* s = Find(id);
  if (!s || !pixels || width <= 0 || height <= 0 || strideBytes < width * 4) return;
  TRect r = dirty;
  // A window that became layered composes into its image: the window
  // manager's pixels move out of it.
  if (!s->Image || s->Image->width != width || s->Image->height != height || (s->Shared && Layered(*s))) {
    if (!MakeImage(*s, width, height)) return;
    s->Damage.Clear();
    r = {0, 0, width, height};
  }
  r = {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width), std::min(r.Bottom, height)};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  // pixels drawn into the shared image are there already
  if (!s->Shared || pixels != reinterpret_cast<const uint32_t*>(s->Image->data)) CopyPixels(*s, pixels, strideBytes, r);
  s->Damage.Add(r);
  if (!FPending) {
    FPending = true;
    FPendingSince = TClock::now();
  } else if (TClock::now() - FPendingSince > kPresentLatency) {
    // a loop that never waits still shows what it draws
    Flush();
  }
}

uint32_t* TX11Driver::SharedPixels(TSurfaceId id, Integer width, Integer height, std::shared_ptr<void>& keep) {
  TSurf* s = Find(id);
  // only an image in the window manager's own pixel layout can be its pixels
  if (!s || !FShmAvailable || !FFastPixels || s->Argb || Layered(*s) || width <= 0 || height <= 0) return nullptr;
  if (!MakeImage(*s, width, height) || !s->UsesShm || s->Image->bits_per_pixel != 32 ||
      s->Image->bytes_per_line != width * 4)
    return nullptr;
  s->Damage.Clear();
  s->Shared = true;
  keep = s->ShmMemory;
  return reinterpret_cast<uint32_t*>(s->Image->data);
}

void TX11Driver::Flush() {
  bool shm = false, any = false;
  // what changes under a layered window shows through it
  for (auto& [lid, l] : FSurfaces) {
    if (l.Argb || !Layered(l) || !l.Visible) continue;
    for (auto& [id, s] : FSurfaces) {
      if (&s == &l || s.Damage.Empty() || !s.Visible || Layered(s)) continue;
      for (const TRect& r : s.Damage.Rects()) {
        const TRect sr{std::max(r.Left + s.Rect.Left, l.Rect.Left), std::max(r.Top + s.Rect.Top, l.Rect.Top),
                       std::min(r.Right + s.Rect.Left, l.Rect.Right), std::min(r.Bottom + s.Rect.Top, l.Rect.Bottom)};
        if (sr.Left < sr.Right && sr.Top < sr.Bottom) RefreshBeneath(l, sr);
      }
    }
  }
  for (auto& [id, s] : FSurfaces) {
    if (s.Damage.Empty() || !s.Image) continue;
    s.Damage.ClipTo(s.Image->width, s.Image->height);
    GC gc = s.Argb ? FArgbGc : FGc;
    for (const TRect& r : s.Damage.Rects()) {
      if (r.Left == 0 && r.Top == 0 && r.Right == s.Image->width && r.Bottom == s.Image->height)
        s.WholePutSerial = NextRequest(FDisplay);
      if (s.UsesShm) {
        XShmPutImage(FDisplay, s.Xid, gc, s.Image, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width()),
                     unsigned(r.Height()), False);
        shm = true;
      } else {
        XPutImage(FDisplay, s.Xid, gc, s.Image, r.Left, r.Top, r.Left, r.Top, unsigned(r.Width()),
                  unsigned(r.Height()));
      }
      any = true;
    }
    s.Damage.Clear();
  }
  FPending = false;
  // the server reads shared images later; they must not change before it has
  if (shm)
    XSync(FDisplay, False);
  else if (any)
    XFlush(FDisplay);
  if (any) qvStartTrace::Mark("present");
}

// ---- layered windows ----------------------------------------------------------------

bool TX11Driver::Compositing() { return XGetSelectionOwner(FDisplay, FCompositorSelection) != None; }

// Alpha shows through a 32-bit visual under a compositing manager, else over
// a capture of the screen, which needs pixels laid out as the program's.
bool TX11Driver::LayeredSurfaces() { return (FArgbVisual && Compositing()) || FFastPixels; }

bool TX11Driver::Layered(const TSurf& s) const {
  return !s.Layer.empty() && s.Image && s.LayerSize.cx == s.Image->width && s.LayerSize.cy == s.Image->height;
}

void TX11Driver::PresentLayer(TSurfaceId id, const uint32_t* argb, Integer width, Integer height) {
  TSurf* s = Find(id);
  if (!s || !argb || width <= 0 || height <= 0) return;
  s->Layer.assign(argb, argb + size_t(width) * size_t(height));
  s->LayerSize = {width, height};
  if (!Layered(*s)) return;  // the colours that follow make the image
  // the composition goes into an image of its own, not the window manager's pixels
  if (s->Shared) {
    const Integer w = s->Image->width, h = s->Image->height;
    if (!MakeImage(*s, w, h)) return;
  }
  const TRect all{0, 0, width, height};
  ComposeLayer(*s, all);
  s->Damage.Add(all);
  if (!FPending) {
    FPending = true;
    FPendingSince = TClock::now();
  }
}

// The layer over what lies beneath (premultiplied source over), into the
// window's image.
void TX11Driver::ComposeLayer(TSurf& s, const TRect& area) {
  const Integer w = s.LayerSize.cx, h = s.LayerSize.cy;
  const TRect r{std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, w), std::min(area.Bottom, h)};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  const bool beneath = s.Beneath.size() == s.Layer.size();
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  for (Integer y = r.Top; y < r.Bottom; ++y)
    for (Integer x = r.Left; x < r.Right; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      const uint32_t src = s.Layer[i];
      if (s.Argb) {
        out[i] = src;
        continue;
      }
      const uint32_t a = src >> 24, dst = beneath ? s.Beneath[i] : 0;
      uint32_t p = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = ((src >> shift) & 0xFF) + (((dst >> shift) & 0xFF) * (255 - a) + 127) / 255;
        p |= std::min<uint32_t>(c, 255) << shift;
      }
      out[i] = p;
    }
  CopyPixels(s, out.data(), w * 4, r, true);
}

// What the screen shows where a layered window is about to show.
void TX11Driver::CaptureBeneath(TSurf& s) {
  const Integer w = s.LayerSize.cx, h = s.LayerSize.cy;
  s.Beneath.assign(size_t(w) * size_t(h), 0);
  if (!FFastPixels) return;
  Flush();  // the program's own windows as they will look
  const int sw = DisplayWidth(FDisplay, FScreen), sh = DisplayHeight(FDisplay, FScreen);
  const TRect r{std::max(s.Rect.Left, 0), std::max(s.Rect.Top, 0), std::min(s.Rect.Left + w, sw),
                std::min(s.Rect.Top + h, sh)};
  if (r.Left < r.Right && r.Top < r.Bottom) {
    TErrorTrap trap(FDisplay);
    XImage* img =
        XGetImage(FDisplay, FRoot, r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()), AllPlanes, ZPixmap);
    trap.End();
    if (img && img->bits_per_pixel == 32) {
      for (Integer y = 0; y < r.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(img->data + size_t(y) * size_t(img->bytes_per_line));
        for (Integer x = 0; x < r.Width(); ++x)
          s.Beneath[size_t(y + r.Top - s.Rect.Top) * size_t(w) + size_t(x + r.Left - s.Rect.Left)] = row[x] & 0xFFFFFF;
      }
    }
    if (img) XDestroyImage(img);
  }
  if (Layered(s)) {
    ComposeLayer(s, {0, 0, w, h});
    s.Damage.Add({0, 0, w, h});
  }
}

// A window of the program under a layered one changed (screen rectangle):
// the layer is shown again over the topmost of them at each pixel.
void TX11Driver::RefreshBeneath(TSurf& l, const TRect& sr) {
  if (!FFastPixels || l.Beneath.size() != l.Layer.size()) return;
  std::vector<TSurf*> below;
  bool seen = false;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    TSurf* s = FindByWnd(w);
    if (s == &l)
      seen = true;
    else if (seen && s && s->Visible && !s->Iconic && s->Image && !Layered(*s))
      below.push_back(s);
  }
  const Integer w = l.LayerSize.cx;
  for (Integer y = sr.Top; y < sr.Bottom; ++y)
    for (Integer x = sr.Left; x < sr.Right; ++x)
      for (TSurf* s : below) {
        const Integer sx = x - s->Rect.Left, sy = y - s->Rect.Top;
        if (sx < 0 || sy < 0 || sx >= s->Image->width || sy >= s->Image->height) continue;
        const auto* row =
            reinterpret_cast<const uint32_t*>(s->Image->data + size_t(sy) * size_t(s->Image->bytes_per_line));
        l.Beneath[size_t(y - l.Rect.Top) * size_t(w) + size_t(x - l.Rect.Left)] = row[sx] & 0xFFFFFF;
        break;
      }
  const TRect local{sr.Left - l.Rect.Left, sr.Top - l.Rect.Top, sr.Right - l.Rect.Left, sr.Bottom - l.Rect.Top};
  ComposeLayer(l, local);
  l.Damage.Add(local);
}

// ---- native child windows -----------------------------------------------------------

uint64_t TX11Driver::NativeChild(HWND wnd) {
  if (!IsWindow(wnd)) return 0;
  if (auto it = FNatives.find(wnd); it != FNatives.end()) return it->second.Xid;
  XSetWindowAttributes a{};
  a.background_pixel = BlackPixel(FDisplay, FScreen);
  a.colormap = FColormap;
  a.border_pixel = 0;
  TNative n;
  n.Parent = FHelper;
  n.Rect = {0, 0, 1, 1};
  // What is drawn into it is lost where another window covered it: its
  // window is told to paint again (the player then shows its picture anew).
  a.event_mask = ExposureMask;
  n.Xid = XCreateWindow(FDisplay, FHelper, 0, 0, 1, 1, 0, FDepth, InputOutput, FVisual,
                        CWBackPixel | CWColormap | CWBorderPixel | CWEventMask, &a);
  FNatives[wnd] = n;
  SyncNatives();
  // another connection uses the id at once
  XSync(FDisplay, False);
  return n.Xid;
}

void TX11Driver::ExposeNative(const XExposeEvent& ev) {
  for (const auto& [wnd, n] : FNatives)
    if (n.Xid == ev.window) {
      if (IsWindow(wnd)) InvalidateRect(wnd, nullptr, FALSE);
      return;
    }
}

void TX11Driver::ReleaseNativeChild(HWND wnd) {
  auto it = FNatives.find(wnd);
  if (it == FNatives.end()) return;
  XDestroyWindow(FDisplay, it->second.Xid);
  FNatives.erase(it);
  XSync(FDisplay, False);
  // What the window draws under it was hidden: it paints again.
  if (IsWindow(wnd)) InvalidateRect(wnd, nullptr, TRUE);
}

void TX11Driver::SyncNatives() {
  for (auto it = FNatives.begin(); it != FNatives.end();) {
    const HWND wnd = it->first;
    TNative& n = it->second;
    if (!IsWindow(wnd)) {
      XDestroyWindow(FDisplay, n.Xid);
      it = FNatives.erase(it);
      continue;
    }
    ++it;
    const HWND top = GetAncestor(wnd, GA_ROOT);
    TSurf* ts = FindByWnd(top);
    const Window parent = ts ? ts->Xid : FHelper;
    RECT client{}, outer{};
    GetClientRect(wnd, &client);
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    GetWindowRect(top, &outer);
    const TRect r = Bounds(origin.X - outer.Left, origin.Y - outer.Top, std::max(1, int(client.Right)),
                           std::max(1, int(client.Bottom)));
    const bool show = ts && IsWindowVisible(wnd) && client.Right > 0 && client.Bottom > 0;
    if (parent != n.Parent) {
      XReparentWindow(FDisplay, n.Xid, parent, r.Left, r.Top);
      n.Parent = parent;
      n.Mapped = false;
    }
    if (r != n.Rect) {
      XMoveResizeWindow(FDisplay, n.Xid, r.Left, r.Top, unsigned(r.Width()), unsigned(r.Height()));
      n.Rect = r;
    }
    if (show != n.Mapped) {
      if (show)
        XMapRaised(FDisplay, n.Xid);
      else
        XUnmapWindow(FDisplay, n.Xid);
      n.Mapped = show;
    }
  }
}

// ---- focus and grabs ----------------------------------------------------------------

void TX11Driver::SyncFocus() {
  // Without a window manager nobody else gives the keyboard to a window: it
  // follows the manager's active window. Under one, a window the program
  // itself activated while it has the keyboard (the owner a modal window
  // hands back to) takes it too, and the window manager is told: it would
  // otherwise pick the window it focused last, which may be another.
  const HWND active = GetActiveWindow();
  if (!active) FHandBack = false;  // nothing to give the keys to
  if (!active || active == FFocusSynced || (FHasWm && !FAppFocused)) return;
  TSurf* s = FindByWnd(active);
  if (!s || !s->Mapped || s->Override) return;
  if (FHasWm) {
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(FDisplay, s->Xid, &wa) || wa.map_state != IsViewable) return;
  }
  if (FHandBack) {
    // the keys may be there already, and no focus event would say so
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(FDisplay, &focus, &revert);
    if (focus == s->Xid) {
      FHandBack = false;
      FFocusSynced = active;
      return;
    }
    ++FHandBackTries;
  }
  if (FHasWm) AskActive(*s);
  FocusX(*s);
  FFocusSynced = active;
}

// A window of ours that has the keyboard goes (a modal dialog closing):
// were it simply unmapped, the server would revert the focus (to the root,
// to the window manager's frame, or to nothing) and the window manager
// would choose where the keys go, when it gets to it; keys typed meanwhile
// would reach no window, and its choice may be another window than the one
// the program returns to. The program gives the keyboard to the window it
// returns to itself, before the window goes, with the time of the key or
// click that closed it, and asks the manager to activate that window too;
// should the manager move the keys elsewhere after, they are given back.
void TX11Driver::HandBackFocus(const TSurf& s) {
  if (s.Override || !FAppFocused || (FFocusSynced != s.Wnd && FFocusXid != s.Xid)) return;
  FHandBack = true;
  FHandBackTries = 0;
  TSurf* to = HandBackTarget(s);
  if (!to) return;
  if (FHasWm) AskActive(*to);
  FocusX(*to, FUserTime);
  // A focus given later than that time (the manager's, to the going window)
  // makes the server drop the request: it is asked again for now. A focus
  // elsewhere is the user's later choice, which stands.
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(FDisplay, &focus, &revert);
  if (focus == s.Xid) FocusX(*to);
  FFocusSynced = to->Wnd;
}

// The window the keys go back to: the owner of the going window, else the
// active one, else (an unowned window that is the active one going) the one
// the program activates next, the topmost that can take the activation;
// each when it shows and takes the keyboard.
TSurf* TX11Driver::HandBackTarget(const TSurf& s) {
  const HWND owner = GetWindow(s.Wnd, GW_OWNER);
  std::vector<HWND> candidates{owner ? GetAncestor(owner, GA_ROOT) : nullptr, GetActiveWindow()};
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    if (w != s.Wnd && GetWindow(w, GW_OWNER) != s.Wnd && IsWindowVisible(w) && !IsIconic(w)) candidates.push_back(w);
  for (HWND wnd : candidates) {
    TSurf* t = wnd ? FindByWnd(wnd) : nullptr;
    if (!t || t == &s || !t->Visible || !t->Mapped || t->Override || t->Iconic || !IsWindowEnabled(t->Wnd)) continue;
    XWindowAttributes wa{};
    if (XGetWindowAttributes(FDisplay, t->Xid, &wa) && wa.map_state == IsViewable) return t;
  }
  return nullptr;
}

// Focus events the server made before this request answer older ones of
// ours: they no longer say which window the program activated.
void TX11Driver::FocusX(TSurf& s, Time time) {
  FFocusSerial = NextRequest(FDisplay);
  FFocusXid = s.Xid;
  XSetInputFocus(FDisplay, s.Xid, RevertToParent, time);
}

// The window manager is asked to activate a window as a pager asks it,
// which window managers do not refuse as focus stealing.
void TX11Driver::AskActive(TSurf& s) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = s.Xid;
  ev.xclient.message_type = A("_NET_ACTIVE_WINDOW");
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = 2;
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(FDisplay, FRoot, False, SubstructureNotifyMask | SubstructureRedirectMask, &ev);
}

// An owned window is the window manager's transient of its owner, which it
// keeps above the owner and never leaves behind it.
void TX11Driver::SetTransientFor(TSurf& s) {
  const HWND owner = GetWindow(s.Wnd, GW_OWNER);
  TSurf* o = owner ? FindByWnd(GetAncestor(owner, GA_ROOT)) : nullptr;
  if (o && o != &s) XSetTransientForHint(FDisplay, s.Xid, o->Xid);
}

// A topmost window (a stay-on-top form and what it opens) is in the window
// manager's layer above the others: a property before the window shows, a
// request to the manager while it shows.
void TX11Driver::SyncAbove(TSurf& s) {
  if (s.Override || !IsWindow(s.Wnd)) return;
  const bool above = (GetWindowLongPtr(s.Wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  if (above == s.KeptAbove) return;
  s.KeptAbove = above;
  const Atom aboveAtom = A("_NET_WM_STATE_ABOVE");
  if (!s.Mapped) {
    if (above)
      XChangeProperty(FDisplay, s.Xid, FWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&aboveAtom), 1);
    else
      XDeleteProperty(FDisplay, s.Xid, FWmState);
    return;
  }
  AskAbove(s, above);
}

void TX11Driver::AskAbove(TSurf& s, bool above) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = s.Xid;
  ev.xclient.message_type = FWmState;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = above ? 1 : 0;  // add or remove
  ev.xclient.data.l[1] = long(A("_NET_WM_STATE_ABOVE"));
  ev.xclient.data.l[3] = 1;  // asked by an application
  XSendEvent(FDisplay, FRoot, False, SubstructureNotifyMask | SubstructureRedirectMask, &ev);
}

// A window manager forgets a window's states when it is withdrawn and may
// do so only after the window shows again (it reads our unmapping late):
// a window kept above is asked for it again once it is mapped.
void TX11Driver::HandleMapped(TSurf& s) {
  // Hidden before the window manager took the request to show it: the
  // unmapping found nothing to unmap, and the manager showed it after.
  if (!s.Visible && !s.Override) {
    Withdraw(s);
    return;
  }
  s.Mapped = true;
  if (FHasWm && s.KeptAbove && !s.Override) AskAbove(s, true);
}

// A window manager is told that a window is withdrawn, and not only by the
// unmapping, which does nothing while the manager still holds the request
// to show it.
void TX11Driver::Withdraw(TSurf& s) {
  if (FHasWm && !s.Override)
    XWithdrawWindow(FDisplay, s.Xid, FScreen);
  else
    XUnmapWindow(FDisplay, s.Xid);
}

// Without a window manager the stacking and the focus follow the manager's
// z-order and active window anyway; under one, it is asked to raise and
// focus the window.
void TX11Driver::BringForward(TSurfaceId id) {
  TSurf* s = Find(id);
  if (!FHasWm || !s || s->Override || !s->Mapped) return;
  XRaiseWindow(FDisplay, s->Xid);
  AskActive(*s);
  XFlush(FDisplay);
}

void TX11Driver::SyncStacking() {
  // Without a window manager the server stacks windows as the manager's
  // z-order says (topmost first); under one, it does the stacking itself,
  // told which windows stay above.
  if (FHasWm) {
    for (auto& [id, s] : FSurfaces)
      if (s.Visible && s.Mapped) SyncAbove(s);
    return;
  }
  // The server restacks only siblings: a window in the frame of a manager
  // that does not announce itself (or has not yet) is no longer the root's
  // child, and a restack naming it is refused (BadMatch).
  std::vector<Window> order;
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
    if (TSurf* s = FindByWnd(w); s && s->Visible && !s->Iconic && !s->Framed) order.push_back(s->Xid);
  if (order == FStacked) return;
  FStacked = order;
  if (order.size() < 2) return;
  // framed by a manager after the events read so far: refused, and no fault
  TForeignRequests framedMeanwhile(FDisplay, BadMatch);
  XRestackWindows(FDisplay, order.data(), int(order.size()));
}

void TX11Driver::SyncGrab() {
  // a popup holding the capture sees every press, also outside the program
  const HWND cap = GetCapture();
  TSurf* s = cap ? FindByWnd(GetAncestor(cap, GA_ROOT)) : nullptr;
  const Window want = (s && s->Override && s->Mapped) ? s->Xid : 0;
  if (want == FGrabbed) return;
  if (FGrabbed) UngrabInput();
  if (!want) return;
  const unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  if (XGrabPointer(FDisplay, want, True, mask, GrabModeAsync, GrabModeAsync, None, FCurrentCursor, CurrentTime) ==
      GrabSuccess) {
    const unsigned long serial = NextRequest(FDisplay);
    if (XGrabKeyboard(FDisplay, want, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess)
      FKeyboardGrabSerial = serial;
    FGrabbed = want;
  }
}

void TX11Driver::UngrabInput() {
  XUngrabPointer(FDisplay, CurrentTime);
  FKeyboardUngrabSerial = NextRequest(FDisplay);
  XUngrabKeyboard(FDisplay, CurrentTime);
  FGrabbed = 0;
}

// The focus events of a grab carry the serial of the request being done as
// the grab began: those of a grab of the program's own come from its grab
// request or a later one before its ungrab. While the program holds the
// keyboard no other client's grab can begin.
bool TX11Driver::OwnKeyboardGrab(unsigned long serial) const {
  return FKeyboardGrabSerial && serial >= FKeyboardGrabSerial &&
         (FKeyboardUngrabSerial < FKeyboardGrabSerial || serial < FKeyboardUngrabSerial);
}

// ---- cursors ------------------------------------------------------------------------

Cursor TX11Driver::CursorFor(HCURSOR c) {
  const uintptr_t id = reinterpret_cast<uintptr_t>(c);
  if (auto it = FCursors.find(id); it != FCursors.end()) return it->second;
  Cursor x = 0;
  if (!c) {
    // hidden: a cursor of no pixels
    static const char none[1] = {0};
    Pixmap p = XCreateBitmapFromData(FDisplay, FRoot, none, 1, 1);
    XColor black{};
    x = XCreatePixmapCursor(FDisplay, p, p, &black, &black, 0, 0);
    XFreePixmap(FDisplay, p);
  } else {
    unsigned shape = XC_left_ptr;
    switch (id) {
      case IDC_ARROW: break;
      case IDC_IBEAM: shape = XC_xterm; break;
      case IDC_WAIT:
      case IDC_APPSTARTING: shape = XC_watch; break;
      case IDC_CROSS: shape = XC_crosshair; break;
      case IDC_UPARROW: shape = XC_sb_up_arrow; break;
      case IDC_SIZENWSE: shape = XC_bottom_right_corner; break;
      case IDC_SIZENESW: shape = XC_bottom_left_corner; break;
      case IDC_SIZEWE: shape = XC_sb_h_double_arrow; break;
      case IDC_SIZENS: shape = XC_sb_v_double_arrow; break;
      case IDC_SIZEALL: shape = XC_fleur; break;
      case IDC_NO: shape = XC_X_cursor; break;
      case IDC_HAND: shape = XC_hand2; break;
      case IDC_HELP: shape = XC_question_arrow; break;
      default: shape = 0; break;
    }
    if (shape)
      x = XCreateFontCursor(FDisplay, shape);
    else
      x = PictureCursor(c);
  }
  FCursors[id] = x;
  return x;
}

// A cursor of the program's own picture, in the two colours every server
// has: dark pixels black, light ones white, transparent ones not drawn.
Cursor TX11Driver::PictureCursor(HCURSOR c) {
  int w = 0, h = 0, hx = 0, hy = 0;
  std::vector<uint32_t> argb;
  if (!IconPixels(reinterpret_cast<HICON>(c), w, h, hx, hy, argb)) return XCreateFontCursor(FDisplay, XC_left_ptr);
  const int stride = (w + 7) / 8;
  std::vector<char> source(size_t(stride) * size_t(h), 0), mask(source.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = argb[size_t(y) * size_t(w) + size_t(x)];
      if ((p >> 24) < 0x80) continue;
      const int luma = int(((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
      const size_t at = size_t(y) * size_t(stride) + size_t(x / 8);
      mask[at] = char(mask[at] | (1 << (x % 8)));
      if (luma < 128) source[at] = char(source[at] | (1 << (x % 8)));
    }
  Pixmap src = XCreateBitmapFromData(FDisplay, FRoot, source.data(), unsigned(w), unsigned(h));
  Pixmap msk = XCreateBitmapFromData(FDisplay, FRoot, mask.data(), unsigned(w), unsigned(h));
  XColor black{}, white{};
  white.red = white.green = white.blue = 0xFFFF;
  const Cursor x = XCreatePixmapCursor(FDisplay, src, msk, &black, &white, unsigned(std::clamp(hx, 0, w - 1)),
                                       unsigned(std::clamp(hy, 0, h - 1)));
  XFreePixmap(FDisplay, src);
  XFreePixmap(FDisplay, msk);
  return x;
}

// The window's big icon (else its class's) for task bars and switchers.
void TX11Driver::SetIcon(TSurf& s) {
  s.IconSet = true;
  HICON icon = reinterpret_cast<HICON>(SendMessage(s.Wnd, WM_GETICON, ICON_BIG, 0));
  if (!icon && IsWindow(s.Wnd)) icon = reinterpret_cast<HICON>(GetClassLongPtr(s.Wnd, GCLP_HICON));
  int w = 0, h = 0, hx = 0, hy = 0;
  std::vector<uint32_t> argb;
  if (!icon || !IconPixels(icon, w, h, hx, hy, argb)) return;
  std::vector<long> data{long(w), long(h)};
  for (uint32_t p : argb) data.push_back(long(p));
  XChangeProperty(FDisplay, s.Xid, A("_NET_WM_ICON"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
}

// Sizes the window manager may give: what WM_GETMINMAXINFO allows for a
// sizeable window, the present size for any other.
void TX11Driver::SetSizeHints(TSurf& s) {
  if (s.Override || !IsWindow(s.Wnd)) return;
  XSizeHints size{};
  size.flags = USPosition | USSize | PPosition | PSize | PMinSize | PMaxSize;
  size.x = s.Rect.Left;
  size.y = s.Rect.Top;
  size.width = std::max(1, s.Rect.Width());
  size.height = std::max(1, s.Rect.Height());
  if (GetWindowLong(s.Wnd, GWL_STYLE) & WS_THICKFRAME) {
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessage(s.Wnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    size.min_width = std::max(1, int(mmi.ptMinTrackSize.X));
    size.min_height = std::max(1, int(mmi.ptMinTrackSize.Y));
    size.max_width = std::max(size.min_width, int(mmi.ptMaxTrackSize.X));
    size.max_height = std::max(size.min_height, int(mmi.ptMaxTrackSize.Y));
  } else {
    size.min_width = size.max_width = size.width;
    size.min_height = size.max_height = size.height;
  }
  XSetWMNormalHints(FDisplay, s.Xid, &size);
}

void TX11Driver::SetCursor(HCURSOR cursor) {
  const Cursor c = CursorFor(cursor);
  if (c == FCurrentCursor) return;
  FCurrentCursor = c;
  for (auto& [id, s] : FSurfaces) XDefineCursor(FDisplay, s.Xid, c);
  if (FGrabbed)
    XChangeActivePointerGrab(
        FDisplay, ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask, c,
        CurrentTime);
  XFlush(FDisplay);
}

// ---- waiting ------------------------------------------------------------------------

void TX11Driver::WaitForEvents(Integer timeoutMs) {
  SyncNatives();
  SyncStacking();
  SyncFocus();
  SyncGrab();
  Flush();
  // Xlib reads what the server has sent whenever it flushes or waits for a
  // reply (handling events does both): an event read so would sit in the
  // queue while poll waits on an empty socket, until some other event came.
  // Flushing and asking once more leaves nothing read between this
  // question and the wait.
  if (ProcessPending() || XEventsQueued(FDisplay, QueuedAfterFlush) > 0) {
    ProcessPending();
    Flush();
    return;
  }
  pollfd fds[2] = {{ConnectionNumber(FDisplay), POLLIN, 0}, {FWake[0], POLLIN, 0}};
  poll(fds, 2, timeoutMs < 0 ? -1 : int(timeoutMs));
  if (fds[1].revents & POLLIN) {
    char drain[64];
    while (read(FWake[0], drain, sizeof(drain)) > 0) {
    }
  }
  ProcessPending();
  Flush();
}

void TX11Driver::Wake() {
  // any thread: only the pipe, never Xlib
  const char one = 1;
  [[maybe_unused]] const ssize_t n = write(FWake[1], &one, 1);
}

std::unique_ptr<IDisplayDriver> OpenDriver(const char* displayName, std::string& error) {
  Display* dpy = XOpenDisplay(displayName);
  if (!dpy) {
    const char* name = displayName ? displayName : std::getenv("DISPLAY");
    error = std::string("cannot open display ") + (name ? name : "(none)");
    return nullptr;
  }
  auto driver = std::make_unique<TX11Driver>(dpy);
  if (!driver->Init(error)) return nullptr;
  // Text on a desktop is drawn with the smoothing its font settings ask for.
  qvText::SetDesktopSmoothing(true);
  return driver;
}

}  // namespace qvX11
