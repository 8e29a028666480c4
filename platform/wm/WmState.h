#pragma once
// The manager's private records and the calls its parts make of each other.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Driver.h"
#include "platform/WinUser.h"
#include "platform/gdi/Region.h"

class TGdiSurface;

namespace qvWm {

struct TWndClassRec {
  ATOM Atom = 0;
  String Name;
  UINT Style = 0;
  WNDPROC Proc = nullptr;
  int WndExtra = 0;
  HINSTANCE Instance = 0;
  HICON Icon = nullptr, IconSm = nullptr;
  HCURSOR Cursor = nullptr;
  HBRUSH Background = nullptr;
  String MenuName;
  std::vector<uint8_t> Extra;
  int Windows = 0;  // live windows of the class; it cannot go while any exist
};

struct TWindowRec {
  HWND Handle = nullptr;
  TWndClassRec* Class = nullptr;
  WNDPROC Proc = nullptr;
  DWORD Style = 0, ExStyle = 0;
  String Text;
  TWindowRec* Parent = nullptr;  // the desktop record for top-level windows
  HWND Owner = nullptr;
  std::vector<TWindowRec*> Children;  // z-order, topmost first
  TRect Rect;                         // window rectangle in the parent's client coordinates
  TRect Client;                       // client rectangle in window coordinates
  TRect Normal;                       // restored rectangle while minimized or maximized
  LONG_PTR UserData = 0, Id = 0;
  HINSTANCE Instance = 0;
  HMENU Menu = nullptr;
  // WM_SETICON's icons; the window does not own them.
  HICON IconSmall = nullptr, IconBig = nullptr;
  std::vector<uint8_t> Extra;
  std::vector<std::pair<String, void*>> Props;
  bool Destroying = false;
  bool MessageOnly = false;         // no surface, no broadcasts
  bool HiddenWithOwner = false;     // hidden because its owner was minimized
  bool LeaveTopmostOnHide = false;  // a modal window that ended: out of the stay-on-top band as it hides
  bool Created = false;             // WM_NCCREATE answered
  bool SizeMoveSent = false;        // first WM_SIZE/WM_MOVE went out
  HWND LastActivePopup = nullptr;
  HWND SavedFocus = nullptr;  // focus to give back when the top-level is activated again
  TSurfaceId Surface = 0;
  // Painting: the pending update in client coordinates, whether it wants
  // erasing, whether the frame wants WM_NCPAINT, and the window region
  // (window coordinates, owned by the manager).
  TGdiRegion Update;
  bool EraseNeeded = false;
  bool FrameNeeded = false;
  bool FrameWhole = false;  // else only FramePart (window coordinates) of the frame
  TGdiRegion FramePart;
  bool InternalPaint = false;
  HRGN WindowRegion = nullptr;
  bool NcActive = false;  // the caption is drawn active
  // Top-level windows: the pixels that their DCs draw into.
  std::shared_ptr<TGdiSurface> Backing;
  // The surface and size the display last received pixels for.
  TSurfaceId PresentedTo = 0;
  TPoint PresentedSize;
  // layered windows
  COLORREF LayeredKey = 0;
  BYTE LayeredAlpha = 255;
  DWORD LayeredFlags = 0;
};

struct TTimerRec {
  HWND Wnd = nullptr;
  UINT_PTR Id = 0;
  UINT Elapse = 0;
  TIMERPROC Proc = nullptr;
  DWORD Due = 0;       // tick at which it fires next
  uint64_t Order = 0;  // creation order breaks ties
};

struct THookRec {
  int Id = 0;
  HOOKPROC Proc = nullptr;
  HHOOK Handle = nullptr;
  bool Removed = false;
};

struct TQueuedInput {
  TInputEvent Event;
  DWORD Time = 0;
  uint64_t Seq = 0;
  LPARAM KeyData = 0;  // key events: the key data as of the moment the key arrived
};

// A modal window that is up and the windows it disabled.
struct TModalRec {
  HWND Wnd = nullptr;
  std::vector<HWND> Disabled;
  bool MadeTopmost = false;     // put in the stay-on-top band to be above every window
  bool ActivationLost = false;  // destroyed while active, with nobody to take over
};

struct TState {
  // handle table: slot index -> record; generation per slot
  struct TSlot {
    std::unique_ptr<TWindowRec> Rec;
    uint16_t Generation = 0;
    bool Retired = false;
  };
  std::vector<TSlot> Slots;
  std::vector<uint32_t> FreeSlots;
  std::vector<std::unique_ptr<TWindowRec>> Graveyard;  // dead records freed between messages
  std::unique_ptr<TWindowRec> Desktop;
  std::vector<std::unique_ptr<TWndClassRec>> Classes;
  ATOM NextAtom = 0xC000;

  HWND Focus = nullptr, Active = nullptr, Capture = nullptr;
  bool AppActive = false;
  HCURSOR Cursor = nullptr;
  int CursorShowCount = 0;
  TPoint CursorPos;

  // queue (posted messages may come from other threads: under Lock)
  std::deque<MSG> Posted;
  std::deque<TQueuedInput> Input;
  uint64_t InputSeq = 0;
  bool QuitPosted = false;
  int QuitCode = 0;
  MSG LastMsg{};
  int SendDepth = 0;

  std::vector<TTimerRec> Timers;
  uint64_t TimerOrder = 0;
  UINT_PTR NextThreadTimerId = 0x7FF0;

  std::vector<std::unique_ptr<THookRec>> Hooks;  // newest last
  uintptr_t NextHook = 1;
  int HookDepth = 0;

  // keyboard and mouse state: [vk] bit 0x80 down, bit 0x01 toggled
  BYTE SyncKeys[256] = {};
  uint64_t KeyStateSeq[256] = {};  // the input event that last set each key's state
  BYTE AsyncKeys[256] = {};
  bool MenuKeyAlone = false;  // Alt or F10 went down and nothing else since
  // double clicks
  UINT LastClickMsg = 0;
  HWND LastClickWnd = nullptr;
  DWORD LastClickTime = 0;
  TPoint LastClickPos;
  bool LastClickWasDouble = false;
  UINT DoubleClickTime = 500;
  HWND MouseWindow = nullptr;  // window under the mouse at the last move

  struct TCaret {
    HWND Wnd = nullptr;
    TRect Rect;
    HBITMAP Bitmap = nullptr;
    int HideCount = 1;
  } Caret;
  UINT CaretBlinkTime = 530;

  std::vector<std::pair<String, UINT>> RegisteredMessages;
  std::vector<std::vector<WINDOWPOS>> Defers;  // HDWP = index + 1

  std::unique_ptr<IDisplayDriver> Driver;
  TExceptionHandler ExceptionHandler = nullptr;
  std::vector<String> NoticeTexts;  // keeps lParam strings of notices alive
  std::vector<TModalRec> Modals;    // innermost last
};

TState& S();
std::recursive_mutex& Lock();

// handles
TWindowRec* Rec(HWND wnd);  // live windows only; nullptr otherwise
TWindowRec* RecOrDesktop(HWND wnd);
HWND Handle(const TWindowRec* rec);
bool IsTopLevel(const TWindowRec* rec);
TWindowRec* TopLevelOf(TWindowRec* rec);
TPoint ClientOrigin(const TWindowRec* rec);  // screen point of the client's top-left
TRect ScreenRect(const TWindowRec* rec);
bool IsVisibleChain(const TWindowRec* rec);
bool IsEnabledChain(const TWindowRec* rec);
// Hands a top-level window's region to its display surface.
void SyncSurfaceShape(TWindowRec* rec);
void FreeGraveyard();

// calling window procedures; exceptions are caught and reported
LRESULT CallProc(WNDPROC proc, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendInternal(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ReportException(const std::exception_ptr& e);

// hooks
bool HasHook(int id);
// A hook chain is not re-entered by what its own procedures cause (nesting
// 1). The keyboard and mouse hooks for an input event taken from the queue
// pass InputHookNesting: while a hook procedure runs a loop of its own (a menu
// opened by a key), the hooks see that loop's new events as any other, and
// the nesting stays bounded by the loops the hooks open.
constexpr int InputHookNesting = 8;
LRESULT CallHooks(int id, int code, WPARAM wParam, LPARAM lParam, int nesting = 1);

// focus and activation
void ActivateWindow(HWND wnd, WORD how);                 // how: WA_ACTIVE or WA_CLICKACTIVE; 0 deactivates the app
void WindowGoingAway(TWindowRec* rec, bool destroying);  // hidden or destroyed: move focus, activation, capture
// Who takes the activation from a window going away: its owner when it can,
// else the topmost window that can (null going: just the topmost); null for none.
TWindowRec* NextToActivate(TWindowRec* going);
void DeactivateApp();

// A modal window destroyed under its loop (with the window that owned it):
// the loop is woken to see it gone. Destroyed while active, it took the
// activation with it, since every other window was disabled; its end hands
// it on.
void ModalWindowDestroyed(HWND wnd, bool wasActive);

// positions
void SetPosInternal(TWindowRec* rec, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void ZOrderInsert(TWindowRec* rec, HWND insertAfter);
void ShowOwnedPopups(HWND owner, bool show);

// input
bool TakeInput(MSG* out, HWND filter, UINT lo, UINT hi, bool remove);
bool HasInput();
void SetKeyDownInternal(BYTE* keys, BYTE vk, bool down);

// timers
bool TakeTimer(MSG* out, HWND filter, UINT lo, UINT hi, bool remove);
// Milliseconds until the next timer that the filter lets through fires; -1 without one.
Integer MsUntilNextTimer(HWND filter = nullptr, UINT lo = 0, UINT hi = 0);
void KillWindowTimers(HWND wnd);

// metrics
void NcInsets(DWORD style, DWORD exStyle, TRect& insets);

// painting
// After a window's rectangle, visibility or z-order changed: what it uncovered
// and what of it must be drawn again.
void PosChanged(TWindowRec* rec, const TRect& oldRect, const TRect& oldClient, UINT flags);
// A WM_PAINT for the first window (parents before children) that needs one.
bool TakePaint(MSG* out, HWND filter, UINT lo, UINT hi);
bool HasPaint();
void ForgetPaintState(TWindowRec* rec);
// The non-client area drawn in the classic style.
void DrawClassicFrame(TWindowRec* rec, HDC windowDC);
LRESULT NcHitTest(TWindowRec* rec, TPoint screenPoint);
// Moving and sizing with the mouse or keys; command is SC_MOVE or SC_SIZE
// with the hit code in its low bits (WMSZ_* + 9 style as Windows packs it).
void SizeMoveLoop(HWND wnd, WPARAM command, TPoint start);
LRESULT NcLButtonDown(HWND wnd, WPARAM hit, LPARAM lParam);
// WM_PRINT's default: the frame, background, client and children into dc.
LRESULT PrintWindowTo(HWND wnd, HDC dc, LPARAM flags);
// The font-bearing and switch-like system parameters.
BOOL MoreSystemParameters(UINT action, UINT uiParam, void* pvParam, UINT winIni);
void ResetSystemParameters();
// Menus
void ForgetWindowMenus(HWND wnd);
void ForgetLayer(HWND wnd);
// The window menu, from the keyboard (under the caption's left end) or at a mouse point.
void ShowSystemMenu(HWND wnd, bool byMouse, TPoint at);

}  // namespace qvWm
