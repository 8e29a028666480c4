#pragma once
// The X11 driver's own declarations, shared by its files (windows, input,
// the clipboard, screens). Only this folder includes it.

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/DisplaySupport.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"
#include "platform/x11/Damage.h"

namespace qvX11 {

using TClock = std::chrono::steady_clock;

struct TSurf {
  HWND Wnd = nullptr;
  Window Xid = 0;
  TRect Rect;
  bool Visible = false;
  bool Override = false;
  bool Mapped = false;
  bool Iconic = false;  // minimised: iconified under a window manager, else unmapped
  bool IconSet = false;
  bool KeptAbove = false;  // told to the window manager as kept above the others
  // In a window manager's frame (reparented), as the events read so far tell:
  // the server's own configure events then give places in the frame.
  bool Framed = false;
  XIC Ic = nullptr;
  XImage* Image = nullptr;
  XShmSegmentInfo Shm{};
  bool UsesShm = false;
  // The shared image's memory in this process: unmapped when neither the
  // image nor the window manager's view of it (SharedPixels) holds it.
  std::shared_ptr<void> ShmMemory;
  bool Shared = false;  // the window manager draws into the image itself
  TDamage Damage;
  // The request that last put the whole image: an exposure the server made
  // before it is mended by it already.
  unsigned long WholePutSerial = 0;
  unsigned long ConfigureSerial = 0;
  // A layered window: its pixels with their alpha, shown through a 32-bit
  // visual under a compositing manager (Argb), else over Beneath, the
  // screen under it as captured when it showed and refreshed from the
  // program's own windows as they change.
  bool Argb = false;
  std::vector<uint32_t> Layer;
  TSize LayerSize;
  std::vector<uint32_t> Beneath;
};

// Requests that another client can make fail go out while it lives: on a
// window of another client (a clipboard requestor), which it can destroy at
// any moment (BadWindow), or a restack of windows a window manager can take
// into its frames at any moment (BadMatch). Such errors are no fault of the
// program's. No round trip: the errors come whenever they come.
class TForeignRequests {
 public:
  explicit TForeignRequests(Display* d, int AErrorCode = BadWindow);
  ~TForeignRequests();
  TForeignRequests(const TForeignRequests&) = delete;
  TForeignRequests& operator=(const TForeignRequests&) = delete;

 private:
  Display* FDisplay;
  unsigned long FFirst;
};

// A piecewise clipboard transfer to another program.
struct TOutgoing {
  Window Requestor = 0;
  Atom Property = 0, Type = 0;
  std::vector<uint8_t> Bytes;
  size_t Sent = 0;
  bool Done = false;  // the closing empty piece went out
  std::chrono::steady_clock::time_point Started;
};
// Clipboard data larger than this goes in pieces of this size.
constexpr size_t kIncrPiece = 256 * 1024;
// How many steps (the program's requests, the manager's moves it overrides)
// a hand-back of the keyboard to the active window takes at most, after a
// window of ours that had it went, before the window manager's choice stands.
constexpr int kHandBackTries = 6;

struct TNative {
  Window Xid = 0;
  Window Parent = 0;
  TRect Rect;  // in the parent's coordinates
  bool Mapped = false;
};

class TX11Driver : public IDisplayDriver, public ILayeredDisplay {
 public:
  TX11Driver(Display* dpy) : FDisplay(dpy) {}
  ~TX11Driver() override;
  bool Init(std::string& error);

  const char16_t* Name() const override { return u"x11"; }
  TSurfaceId CreateSurface(HWND wnd, const TRect& screenRect, DWORD style, DWORD exStyle) override;
  void DestroySurface(TSurfaceId id) override;
  void ShowSurface(TSurfaceId id, bool visible) override;
  void MoveSurface(TSurfaceId id, const TRect& screenRect) override;
  void SetSurfaceTitle(TSurfaceId id, const String& title) override;
  void Present(TSurfaceId id, const uint32_t* pixels, Integer width, Integer height, Integer strideBytes,
               const TRect& dirty) override;
  void SetCursor(HCURSOR cursor) override;
  std::vector<std::string> ClipboardTypes() override;
  bool GetClipboard(const std::string& mimeType, std::vector<uint8_t>& bytes) override;
  void SetClipboard(const std::vector<TClipboardItem>& items) override;
  std::vector<TMonitorDesc> Monitors() override { return FMonitors; }
  void WaitForEvents(Integer timeoutMs) override;
  void FlushPresented() override { Flush(); }
  void Wake() override;
  uint64_t NativeChild(HWND wnd) override;
  void ReleaseNativeChild(HWND wnd) override;
  uint32_t* SharedPixels(TSurfaceId id, Integer width, Integer height, std::shared_ptr<void>& keep) override;
  void ExposeNative(const XExposeEvent& ev);
  void SetSurfaceShape(TSurfaceId id, const std::vector<TRect>* rects) override;
  bool LayeredSurfaces() override;
  void PresentLayer(TSurfaceId id, const uint32_t* argb, Integer width, Integer height) override;
  void BringForward(TSurfaceId id) override;

 private:
  Atom A(const char* name) { return XInternAtom(FDisplay, name, False); }
  TSurf* Find(TSurfaceId id);
  TSurf* FindByXid(Window xid);
  TSurf* FindByWnd(HWND wnd);
  void OpenInputMethod();
  void EnsureInputContext(TSurf& s);
  bool MakeImage(TSurf& s, Integer w, Integer h);
  void FreeImage(TSurf& s);
  // keepAlpha: the pixels' alpha is the layer's, shown as it is
  void CopyPixels(TSurf& s, const uint32_t* pixels, Integer strideBytes, const TRect& r, bool keepAlpha = false);
  void Flush();
  bool ProcessPending();
  void Handle(XEvent& ev);
  void HandleKey(XKeyEvent& ev, TSurf* s);
  void HandleButton(XButtonEvent& ev, bool down);
  void HandleMotion(XEvent& ev);
  void HandleCrossing(const XCrossingEvent& ev);
  void HandleFocusIn(const XFocusChangeEvent& ev, TSurf* s);
  void HandleFocusOut(const XFocusChangeEvent& ev, TSurf* s);
  void HandleExpose(const XExposeEvent& ev, TSurf* s);
  void HandleConfigureNotify(const XConfigureEvent& ev, TSurf* s);
  void HandleProperty(const XPropertyEvent& ev, TSurf* s);
  void HandleClientMessage(const XClientMessageEvent& ev, TSurf* s);
  void HandleMapping(XMappingEvent& ev);
  void HandleSelectionRequest(const XSelectionRequestEvent& ev);
  void SendNextPiece(const XPropertyEvent& ev);
  void HandleConfigure(TSurf& s, const XConfigureEvent& ev);
  void HandleWmState(TSurf& s);
  void FollowFocus(TSurf& s);
  void FollowMinimised(TSurf& s);
  void MoveMouseTo(Integer x, Integer y);
  void ReadKeyboardState();
  bool ModifiersDisagree(unsigned state);
  void SyncFocus();
  void AskActive(TSurf& s);
  void FocusX(TSurf& s, Time time = CurrentTime);
  void HandBackFocus(const TSurf& s);
  TSurf* HandBackTarget(const TSurf& s);
  void SyncGrab();
  void UngrabInput();
  bool OwnKeyboardGrab(unsigned long serial) const;
  void SyncNatives();
  void ReadMonitors();
  Cursor CursorFor(HCURSOR c);
  Cursor PictureCursor(HCURSOR c);
  void SetIcon(TSurf& s);
  void SetSizeHints(TSurf& s);
  bool ConvertSelection(Atom target, std::vector<uint8_t>& bytes);
  bool WaitHelperEvent(int type, XEvent& ev, TClock::time_point deadline);
  bool TakeTransfer(std::vector<uint8_t>& bytes, Atom& kind);
  bool Compositing();
  bool Layered(const TSurf& s) const;
  void CaptureBeneath(TSurf& s);
  void RefreshBeneath(TSurf& l, const TRect& screenRect);
  void ComposeLayer(TSurf& s, const TRect& r);
  void SyncStacking();
  void ReadWmCheck();
  void SyncAbove(TSurf& s);
  void AskAbove(TSurf& s, bool above);
  void HandleMapped(TSurf& s);
  void Withdraw(TSurf& s);
  void SetTransientFor(TSurf& s);
  void ApplyKind(TSurf& s, bool first);
  bool OwnsClipboard() { return XGetSelectionOwner(FDisplay, FClipboard) == FHelper; }
  uint8_t KeyVk(unsigned keycode, unsigned state);

  Display* FDisplay;
  int FScreen = 0;
  Window FRoot = 0;
  Visual* FVisual = nullptr;
  int FDepth = 24;
  Colormap FColormap = 0;
  GC FGc = nullptr;
  bool FShmAvailable = false;
  bool FFastPixels = false;  // the visual takes 0x00RRGGBB words as they are
  int FWake[2] = {-1, -1};
  XIM FIm = nullptr;
  bool FImTried = false;
  Window FHelper = 0;  // owns the selection, receives its data, holds orphaned native windows
  bool FHasWm = false;
  bool FHasShape = false;
  Atom FCompositorSelection = 0;  // owned while a compositing manager runs
  Visual* FArgbVisual = nullptr;
  Colormap FArgbColormap = 0;
  GC FArgbGc = nullptr;  // for the windows of that visual's depth

  std::map<TSurfaceId, TSurf> FSurfaces;
  TSurfaceId FNextId = 1;
  std::map<HWND, TNative> FNatives;
  std::vector<TMonitorDesc> FMonitors;
  TClock::time_point FPendingSince{};
  bool FPending = false;

  Atom FClipboard = 0, FTargets = 0, FUtf8 = 0, FIncr = 0, FTransfer = 0, FDelete = 0, FProtocols = 0, FPing = 0,
       FWmState = 0, FWorkArea = 0, FWmCheck = 0;
  std::vector<TClipboardItem> FClipItems;
  std::vector<TOutgoing> FOutgoing;

  std::map<uintptr_t, Cursor> FCursors;
  Cursor FCurrentCursor = 0;
  uint8_t FPressedVk[256] = {};  // the virtual key each held key code went down as
  bool FAppFocused = false;
  bool FFocusLost = false;
  HWND FFocusSynced = nullptr;
  unsigned long FFocusSerial = 0;  // the program's latest focus request
  Window FFocusXid = 0;            // and its window, until its focus arrives
  // A window of ours that had the keyboard was hidden or destroyed: the
  // program, not the window manager, says where the keys go next (to its
  // active window), asked again a few times should the manager move them.
  bool FHandBack = false;
  int FHandBackTries = 0;
  Time FUserTime = CurrentTime;  // of the user's latest key or button event
  Window FGrabbed = 0;
  // the requests of the program's latest keyboard grab and ungrab: the
  // focus events of a grab between them are the program's own
  unsigned long FKeyboardGrabSerial = 0, FKeyboardUngrabSerial = 0;
  std::vector<Window> FStacked;
};

}  // namespace qvX11
