#pragma once
// The few operations that differ per display. The window manager calls a
// driver for top-level surfaces, the cursor, the clipboard, monitors and
// waiting; a driver hands input back through DeliverInput, the one path that
// real and injected input share.

#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct TMonitorDesc {
  TRect Bounds;    // screen coordinates
  TRect WorkArea;  // screen coordinates, inside Bounds
  Integer Dpi = 96;
  bool Primary = false;
  String Name;
};

enum TInputKind {
  ikMouseMove,
  ikButtonDown,
  ikButtonUp,
  ikWheel,
  ikHWheel,
  ikKeyDown,
  ikKeyUp,
  ikChar,
  ikAppActivate,
  ikAppDeactivate,
  ikCloseRequest,
  // A key went to another client while the program had the keyboard (a
  // window manager's chord such as Alt+F4): no window receives it, but the
  // keyboard hooks see a VK_NONAME press, and a menu key held through it
  // was not pressed alone.
  ikKeyElsewhere
};
enum TMouseButton { mbLeft, mbRight, mbMiddle, mbX1, mbX2 };

struct TInputEvent {
  TInputKind Kind = ikMouseMove;
  TPoint Pos;                    // screen point of mouse events
  TMouseButton Button = mbLeft;  // button events
  Integer Delta = 0;             // wheel events, multiples of 120 per notch
  uint8_t VirtualKey = 0;        // key events
  uint8_t ScanCode = 0;          // key events; 0 = from the key table
  bool Extended = false;         // key events
  char16_t Char = 0;             // ikChar: a character with no key behind it
  HWND Window = nullptr;         // ikCloseRequest: the top-level the display wants closed
};

// One representation of the clipboard's contents, named by MIME type:
// "text/plain;charset=utf-8" for text, "image/png" for pictures, or a
// program-private type for registered formats.
struct TClipboardItem {
  std::string MimeType;
  std::vector<uint8_t> Bytes;
};

// A top-level surface of the driver: one per visible top-level window.
using TSurfaceId = uintptr_t;

class IDisplayDriver {
 public:
  virtual ~IDisplayDriver() = default;
  virtual const char16_t* Name() const = 0;

  virtual TSurfaceId CreateSurface(HWND wnd, const TRect& screenRect, DWORD style, DWORD exStyle) = 0;
  virtual void DestroySurface(TSurfaceId id) = 0;
  virtual void ShowSurface(TSurfaceId id, bool visible) = 0;
  virtual void MoveSurface(TSurfaceId id, const TRect& screenRect) = 0;
  virtual void SetSurfaceTitle(TSurfaceId id, const String& title) = 0;
  // Copies a rectangle of 32-bit pixels (0x00RRGGBB, rows of stride bytes,
  // origin at the surface's top-left) onto the surface.
  virtual void Present(TSurfaceId id, const uint32_t* pixels, Integer width, Integer height, Integer strideBytes,
                       const TRect& dirty) = 0;

  virtual void SetCursor(HCURSOR cursor) = 0;
  // The clipboard is the display's (the CLIPBOARD selection under X11), so
  // other programs see what this one copies. Setting replaces every item;
  // an empty list empties it.
  virtual std::vector<std::string> ClipboardTypes() = 0;
  virtual bool GetClipboard(const std::string& mimeType, std::vector<uint8_t>& bytes) = 0;
  virtual void SetClipboard(const std::vector<TClipboardItem>& items) = 0;
  virtual std::vector<TMonitorDesc> Monitors() = 0;

  // Waits up to timeoutMs (-1: no limit) for display events, delivering what
  // arrives through DeliverInput; returns early when Wake is called.
  virtual void WaitForEvents(Integer timeoutMs) = 0;
  // Any thread: ends a WaitForEvents.
  virtual void Wake() = 0;

  // ---- what a real display adds; a display without it does nothing ----
  // Sends what Present has handed over to the screen now rather than at the
  // next wait for events.
  virtual void FlushPresented() {}
  // A window of the display's own over the client area of a child window,
  // for output drawn by others (the player's video); its id is the display's
  // (the X window id under X11), 0 when the display has none. The driver
  // keeps it over the window as the window moves, hides or goes away.
  virtual uint64_t NativeChild(HWND wnd) {
    (void)wnd;
    return 0;
  }
  // Destroys the window NativeChild made for wnd, so that what wnd draws
  // shows again; nothing when it has none.
  virtual void ReleaseNativeChild(HWND wnd) { (void)wnd; }
  // Zeroed memory for a surface's pixels of the given size that the display
  // shows without copying (shared with the X server): rows of width * 4
  // bytes that Present, given them, only marks as changed. keep holds the
  // memory for as long as the caller keeps it, also past the surface's end.
  // Null when the display has none; the caller then keeps its own pixels.
  virtual uint32_t* SharedPixels(TSurfaceId id, Integer width, Integer height, std::shared_ptr<void>& keep) {
    (void)id;
    (void)width;
    (void)height;
    (void)keep;
    return nullptr;
  }
  // The window region of a top-level window: the parts of the surface that
  // show (rectangles in surface coordinates; none shows nothing), or, with
  // rects null, the whole surface. A display without shaped windows keeps
  // the region to the manager, which already clips drawing and input to it.
  virtual void SetSurfaceShape(TSurfaceId id, const std::vector<TRect>* rects) {
    (void)id;
    (void)rects;
  }
  // The surface of the window the user must use (a modal one) comes above
  // the program's others with the keyboard, where the display stacks and
  // focuses windows itself (a window manager).
  virtual void BringForward(TSurfaceId id) { (void)id; }
};

namespace qvWm {
// The driver in use; a headless one is made on first use when none was set.
IDisplayDriver& Driver();
// Installs a driver (the manager owns it); surfaces of existing windows are
// not moved over, so this is done before the first window.
void SetDriver(std::unique_ptr<IDisplayDriver> driver);
// Input from the display: updates the key and button state at once and
// queues the event for the message loop. Main thread.
void DeliverInput(const TInputEvent& event);
// The display gave a window that a modal window disabled the focus: the
// modal window comes forward with it instead.
void BringModalForward();
// The pixels of a window's surface changed; the driver is told to present them.
TSurfaceId SurfaceOf(HWND topLevel);

// The driver the program starts with: QV_DISPLAY_DRIVER=headless|x11 forces
// one; otherwise x11 when DISPLAY is set and the display opens, else headless.
std::unique_ptr<IDisplayDriver> CreateDefaultDriver();
// The display's own window for a child window that asks for one (see
// IDisplayDriver::NativeChild): the X window id under X11, 0 without one.
uint64_t NativeWindowOf(HWND wnd);
// Gives that window up again (see IDisplayDriver::ReleaseNativeChild).
void ReleaseNativeWindow(HWND wnd);
}  // namespace qvWm
