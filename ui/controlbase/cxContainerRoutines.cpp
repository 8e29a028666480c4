// The container unit's shared routines: windows of a control, rectangles
// and bands, window regions, the queue, disabling the process's windows.

#include <algorithm>

#include "core/DynLib.h"
#include "core/Strings.h"
#include "core/SyncObjs.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/skins/cxDWMApi.h"
#include "ui/uxtheme/zqUxTheme.h"

namespace {

using TGetScrollBarInfo = BOOL (*)(HWND, LONG, SCROLLBARINFO*);
// Stays null until InitScrollBarInfoApi has found the entry point. Both routines below test it, so
// calling them before that is allowed and simply reports the function as unavailable.
TGetScrollBarInfo gGetScrollBarInfo = nullptr;

// Nesting depth of Begin/EndDisableProcessWindows. The window list and the switching flag change
// only on the steps from 0 to 1 and from 1 to 0.
Integer gDisableProcessWindowsCount = 0;
bool gSwitchingWindows = false;
std::vector<HWND> gDisabledProcessWindows;

// Callback for EnumThreadWindows. Returning TRUE keeps the enumeration going to the last window.
BOOL DisableWindowProc(HWND AWnd, LPARAM) {
  cxContainer::DisableAndRememberWindow(gDisabledProcessWindows, AWnd);
  return TRUE;
}

// Whether AWnd is AControl's window, one of its child windows, or a window
// owned by it (a popup), searched through the owners' chains too.
bool IsWindowOrPopupOf(HWND AOwner, HWND AWnd) {
  // Climbs one owner per round. For a list inside a popup owned by the control, the list is no
  // child of AOwner, so its outermost window (the popup) is found and that window's owner is
  // compared.
  for (HWND w = AWnd; w; w = GetWindow(w, GW_OWNER)) {
    if (w == AOwner || IsChild(AOwner, w)) return true;
    // A child window of a popup owned by the control.
    HWND top = cxContainer::FindTopLevelParent(w);
    if (top != w && (top == AOwner || GetWindow(top, GW_OWNER) == AOwner)) return true;
    // Continues from the outermost window, because the ownership link is held by top-level windows
    // and not by their children.
    if (top != w) w = top;
  }
  return false;
}

}  // namespace

namespace cxContainer {

void InitScrollBarInfoApi() {
  // Cleared first, so that a failed load leaves CanDrawOwnScrollBars false. The library is not
  // released again, since the stored pointer needs it loaded.
  gGetScrollBarInfo = nullptr;
  if (HMODULE user32 = LoadLibrary(u"user32.dll"))
    gGetScrollBarInfo = reinterpret_cast<TGetScrollBarInfo>(GetProcAddress(user32, "GetScrollBarInfo"));
}

bool CanDrawOwnScrollBars() { return gGetScrollBarInfo != nullptr; }

bool QueryScrollBarInfo(HWND AWnd, LONG AObject, SCROLLBARINFO& AInfo) {
  // AInfo is left untouched here; past this line its old contents are wiped even if the call then
  // fails.
  if (!gGetScrollBarInfo) return false;
  AInfo = {};
  // The system checks cbSize before it fills the structure, so it has to be set after the clearing
  // and before the call.
  AInfo.cbSize = 60;
  return gGetScrollBarInfo(AWnd, AObject, &AInfo) != FALSE;
}

// Any button other than left or right becomes the middle one.
TcxMouseButton ToCxMouseButton(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return cxmbLeft;
    case mbRight: return cxmbRight;
    default: return cxmbMiddle;
  }
}

void AssignFont(TFont* ADestination, TFont* ASource) {
  if (ADestination && ASource) ADestination->Assign(ASource);
}

// The parent form's window is preferred. Without one that has a handle, the outermost window above
// the control serves, and with no handle at all the answer is false. No handle is created just to
// answer the question.
bool IsWindowInControlForm(TWinControl* AControl, HWND AWnd) {
  if (!AControl || !AWnd) return false;
  TCustomForm* form = GetParentForm(AControl);
  HWND root = nullptr;
  if (form && form->HandleAllocated()) {
    root = form->Handle();
  } else if (AControl->HandleAllocated()) {
    root = FindTopLevelParent(AControl->Handle());
  }
  // A form placed inside another window: its outermost window counts.
  if (root && (GetWindowLong(root, GWL_STYLE) & WS_CHILD)) root = FindTopLevelParent(root);
  return root && IsWindowOrPopupOf(root, AWnd);
}

// Draws two strips below and to the right of R, each starting w in from the corner. For R
// (0,0,100,50) they are (w,50,100,50+w) and (100,w,100+w,50+w), so the corner square belongs to
// the right strip alone. Both are then cut from the clip region, so later painting on this canvas
// cannot cover them.
void PaintContainerShadow(TcxCanvas* ACanvas, const TRect& R) {
  constexpr Integer w = cxContainerShadowWidth;
  const TRect bottom = Rect(R.Left + w, R.Bottom, R.Right, R.Bottom + w);
  const TRect right = Rect(R.Right, R.Top + w, R.Right + w, R.Bottom + w);
  ACanvas->FillRect(bottom, clBtnShadow);
  ACanvas->FillRect(right, clBtnShadow);
  ACanvas->ExcludeClipRect(bottom);
  ACanvas->ExcludeClipRect(right);
}

// Moves only the listed edges outwards: (10,10,20,20) with width 2 and bLeft, bTop gives
// (8,8,20,20).
TRect GrowRectByEdges(const TRect& R, Integer AWidth, TcxBorders AEdges) {
  TRect result = R;
  if (AEdges.Contains(bLeft)) result.Left -= AWidth;
  if (AEdges.Contains(bTop)) result.Top -= AWidth;
  if (AEdges.Contains(bRight)) result.Right += AWidth;
  if (AEdges.Contains(bBottom)) result.Bottom += AWidth;
  return result;
}

// The counterpart of GrowRectByEdges: edges not in the set move inwards. (10,10,20,20) with width
// 2 and only bLeft, bTop present gives (10,10,18,18).
TRect ShrinkRectOnMissingEdges(const TRect& R, Integer AWidth, TcxBorders AEdges) {
  TRect result = R;
  if (!AEdges.Contains(bLeft)) result.Left += AWidth;
  if (!AEdges.Contains(bTop)) result.Top += AWidth;
  if (!AEdges.Contains(bRight)) result.Right -= AWidth;
  if (!AEdges.Contains(bBottom)) result.Bottom -= AWidth;
  return result;
}

// Climbs while the window has WS_CHILD. A window without that style is returned as it is, null
// stays null, and a child that reports no parent ends the climb.
HWND FindTopLevelParent(HWND AWnd) {
  HWND w = AWnd;
  while (w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD)) {
    HWND parent = GetParent(w);
    if (!parent) break;
    w = parent;
  }
  return w;
}

Integer GetStandardContainerBorderWidth(TcxContainerBorderStyle ABorderStyle) {
  // Indexed by the border style's ordinal, so it must keep that order. It is used only when there
  // is no painter manager or no standard painter.
  static constexpr Integer widths[] = {0, 1, 2, 2, 2, 1, 1};
  if (auto* manager = cxLookAndFeelPainters::PaintersManager())
    if (TcxCustomLookAndFeelPainter* painter = manager->GetPainter(lfsStandard))
      return painter->GetContainerBorderWidth(ABorderStyle);
  return widths[ABorderStyle];
}

TRect GetControlSizeRect(TControl* AControl) { return Rect(0, 0, AControl->Width(), AControl->Height()); }

// A container answers for itself. An inner control names its container through the interface, and
// anything else, null included, gives null.
TcxContainer* FindOwningContainer(TWinControl* AControl) {
  if (auto* container = dynamic_cast<TcxContainer*>(AControl)) return container;
  if (auto* inner = dynamic_cast<IcxContainerInnerControl*>(AControl)) return inner->GetControlContainer();
  return nullptr;
}

bool IsWindowOfControl(TWinControl* AControl, HWND AWnd) {
  return AControl && AControl->HandleAllocated() && AControl->Handle() == AWnd;
}

bool IsHandleOfControl(TWinControl* AControl, HWND AWnd, bool AIncludeChildren) {
  if (IsWindowOfControl(AControl, AWnd)) return true;
  return AIncludeChildren && IsChildHandleOfControl(AControl, AWnd);
}

// Despite the name this also accepts popups owned by the control, and windows inside them. The
// control's own window is excluded; IsHandleOfControl adds it.
bool IsChildHandleOfControl(TWinControl* AControl, HWND AWnd) {
  if (!AControl || !AControl->HandleAllocated() || !AWnd || AControl->Handle() == AWnd) return false;
  return IsWindowOrPopupOf(AControl->Handle(), AWnd);
}

bool IsSameString(const String& S1, const String& S2, bool ACaseSensitive) {
  return ACaseSensitive ? AnsiCompareStr(S1, S2) == 0 : AnsiUpperCase(S1) == AnsiUpperCase(S2);
}

// Paints the frame around AExcept as four bands that do not overlap. For R (0,0,100,50) and a hole
// (10,10,90,40) they are (0,0,100,10), (0,10,10,40), (90,10,100,40) and (0,40,100,50). Bands
// without width or height are skipped.
void FillRectExcept(HDC DC, const TRect& R, const TRect& AExcept, TColor AColor) {
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AColor));
  const RECT bands[] = {{R.Left, R.Top, R.Right, AExcept.Top},
                        {R.Left, AExcept.Top, AExcept.Left, AExcept.Bottom},
                        {AExcept.Right, AExcept.Top, R.Right, AExcept.Bottom},
                        {R.Left, AExcept.Bottom, R.Right, R.Bottom}};
  for (const RECT& band : bands)
    if (band.Right > band.Left && band.Bottom > band.Top) FillRect(DC, &band, brush);
  DeleteObject(brush);
}

TPoint GetCursorPosition() {
  POINT p{};
  GetCursorPos(&p);
  return TPoint{p.X, p.Y};
}

TShiftState GetKeyboardShiftState() { return KeyboardStateToShiftState(); }

void InvalidateRectExcept(HWND AWnd, const TRect& R, const TRect& AExcept) {
  // An empty hole may lie anywhere, even outside R, where the four bands would no longer add up to
  // R. So the whole rectangle is invalidated instead.
  if (cxGeometry::IsRectEmpty(AExcept)) {
    const RECT r{R.Left, R.Top, R.Right, R.Bottom};
    InvalidateRect(AWnd, &r, FALSE);
    return;
  }
  const RECT bands[] = {{R.Left, R.Top, R.Right, AExcept.Top},
                        {R.Left, AExcept.Top, AExcept.Left, AExcept.Bottom},
                        {AExcept.Right, AExcept.Top, R.Right, AExcept.Bottom},
                        {R.Left, AExcept.Bottom, R.Right, R.Bottom}};
  for (const RECT& band : bands)
    if (band.Right > band.Left && band.Bottom > band.Top) InvalidateRect(AWnd, &band, FALSE);
}

void InvalidateControlRect(TWinControl* AControl, const TRect& R) {
  if (!AControl || !AControl->HandleAllocated()) return;
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  InvalidateRect(AControl->Handle(), &r, FALSE);
}

bool IsControlWindowVisible(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
}

// The active window is always a top-level one, so a form placed inside another window counts as
// active when its outermost window is.
bool IsFormActive(TCustomForm* AForm) {
  if (!AForm || !AForm->HandleAllocated()) return false;
  HWND active = GetActiveWindow();
  if (AForm->Handle() == active) return true;
  // No MDI client exists here, so only a form inside another window remains.
  return AForm->FormStyle() != fsMDIChild && FindTopLevelParent(AForm->Handle()) == active;
}

// Removes queued messages of the given range, at most one unless AAll is set. The result tells
// whether any was dropped; a WM_QUIT that was put back does not count.
bool DiscardMessages(HWND AWnd, UINT AFirst, UINT ALast, bool AAll) {
  bool removed = false;
  MSG msg;
  while (PeekMessageW(&msg, AWnd, AFirst, ALast, PM_REMOVE)) {
    // WM_QUIT comes through whatever the filter is. It is posted again so that the main loop still
    // ends, and the loop must stop here or it would fetch the same message forever.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(Integer(msg.wParam));
      break;
    }
    removed = true;
    if (!AAll) break;
  }
  return removed;
}

bool ShouldUseThemes(bool ANativeStyle, TzqThemedObjectType AType) {
  return ANativeStyle && zqThemeManager::GetThemeHandle(AType) != nullptr;
}

void ApplyChildRegion(TWinControl* AControl, const TcxContainerInnerControlBounds& ABounds) {
  if (!AControl || !AControl->HandleAllocated()) return;
  // A null region removes the clipping, so empty bounds show the whole window. After SetWindowRgn
  // the system owns the region, which is why it is not deleted here.
  HRGN region = nullptr;
  if (!ABounds.IsEmpty)
    region = CreateRectRgn(ABounds.Rect.Left, ABounds.Rect.Top, ABounds.Rect.Right, ABounds.Rect.Bottom);
  SetWindowRgn(AControl->Handle(), region, TRUE);
}

bool RegionDiffersFromWindow(HWND AWnd, HRGN ARegion) {
  // GetWindowRgn copies into an existing region, so one has to be created first; it remains ours
  // and is deleted below.
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  const int kind = GetWindowRgn(AWnd, current);
  const bool hasRegion = kind == SIMPLEREGION || kind == COMPLEXREGION;
  bool differs;
  if (!ARegion) {
    differs = hasRegion;
  } else {
    differs = !hasRegion || !EqualRgn(current, ARegion);
  }
  DeleteObject(current);
  return differs;
}

// Takes over ARegion: it either goes to the system or is deleted, and the caller must not use it
// afterwards. Setting an equal region is skipped because SetWindowRgn with TRUE redraws the window
// each time.
void ApplyWindowRegion(HWND AWnd, HRGN ARegion) {
  if (RegionDiffersFromWindow(AWnd, ARegion)) {
    SetWindowRgn(AWnd, ARegion, TRUE);
  } else if (ARegion) {
    DeleteObject(ARegion);
  }
}

HRGN CreateShadowRegion(const TRect& ABounds, const TRect& AExtent, const TRect& AExcept, bool AShadow,
                        bool ANativeBorder) {
  // Null means "no region", and ApplyWindowRegion then removes the one the window has.
  if (!AShadow || ANativeBorder) return nullptr;
  constexpr Integer w = cxContainerShadowWidth;
  // Only the shadow shrinks by the extent: the bounds themselves keep what a
  // caller stretched them to cover (a group's caption band).
  HRGN region = CreateRectRgn(ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom);
  HRGN shifted = CreateRectRgn(ABounds.Left + w + AExtent.Left, ABounds.Top + w + AExtent.Top,
                               ABounds.Right + w - AExtent.Right, ABounds.Bottom + w - AExtent.Bottom);
  // The union of the bounds and their copy moved by w leaves a w-sized notch at the top right and
  // the bottom left, which matches the strips of PaintContainerShadow when the extent is zero.
  CombineRgn(region, region, shifted, RGN_OR);
  DeleteObject(shifted);
  if (!cxGeometry::IsRectEmpty(AExcept)) {
    HRGN except = CreateRectRgn(AExcept.Left, AExcept.Top, AExcept.Right, AExcept.Bottom);
    // Cut out last, so the hole goes through both bounds and shadow. The region returned belongs
    // to the caller.
    CombineRgn(region, region, except, RGN_DIFF);
    DeleteObject(except);
  }
  return region;
}

void ApplyWindowShadowRegion(HWND AWnd, const TRect& ABounds, const TRect& AExcept, bool AShadow, bool ANativeBorder) {
  ApplyWindowRegion(AWnd, CreateShadowRegion(ABounds, TRect{}, AExcept, AShadow, ANativeBorder));
}

void DisableAndRememberWindow(std::vector<HWND>& AList, HWND AWnd) {
  // A window that was already disabled is not remembered, so EnableRememberedWindows will not
  // enable something that others had switched off.
  if (!IsWindowEnabled(AWnd)) return;
  EnableWindow(AWnd, FALSE);
  AList.push_back(AWnd);
}

void EnableRememberedWindows(std::vector<HWND>& AList) {
  for (HWND w : AList)
    if (IsWindow(w)) EnableWindow(w, TRUE);
  AList.clear();
}

void BeginDisableProcessWindows(bool ASwitchingWindows) {
  // Only the outermost call disables windows and sets the flag; the argument of a nested call is
  // ignored. The enumeration covers the calling thread's non-child windows that exist at this
  // moment.
  if (gDisableProcessWindowsCount++ == 0) {
    gSwitchingWindows = ASwitchingWindows;
    EnumThreadWindows(GetCurrentThreadId(), DisableWindowProc, 0);
  }
}

void EndDisableProcessWindows() {
  // A call without a matching Begin is ignored, so the counter never goes below zero. After Begin,
  // Begin, End, End the windows return at the second End.
  if (gDisableProcessWindowsCount == 0) return;
  if (--gDisableProcessWindowsCount == 0) {
    EnableRememberedWindows(gDisabledProcessWindows);
    gSwitchingWindows = false;
  }
}

bool IsSwitchingWindowsEnabled() { return gSwitchingWindows; }

// Has the window draw its background and client area into an off-screen buffer that is copied to
// DC in one step, which avoids flicker. If no buffer can be had, the same two messages draw
// straight to DC.
void BufferedPaintWindow(HWND AWnd, HDC DC, const TRect& R) {
  HDC memoryDC = nullptr;
  const RECT r{R.Left, R.Top, R.Right, R.Bottom};
  BP_PAINTPARAMS params{};
  params.cbSize = sizeof(params);
  HPAINTBUFFER buffer = zqUxTheme::IsUxThemeModuleLoaded()
                            ? zqUxTheme::CallBeginBufferedPaint(DC, &r, BPBF_TOPDOWNDIB, &params, &memoryDC)
                            : nullptr;
  if (!buffer) {
    SendMessageW(AWnd, WM_ERASEBKGND, WPARAM(DC), LPARAM(DC));
    SendMessageW(AWnd, WM_PRINTCLIENT, WPARAM(DC), PRF_CLIENT);
    return;
  }
  SendMessageW(AWnd, WM_ERASEBKGND, WPARAM(memoryDC), LPARAM(memoryDC));
  SendMessageW(AWnd, WM_PRINTCLIENT, WPARAM(memoryDC), PRF_CLIENT);
  // Plain GDI drawing leaves the alpha bytes of a 32-bit buffer at zero, so the area is made
  // opaque before it is copied.
  zqUxTheme::CallBufferedPaintSetAlpha(buffer, &r, 255);
  // The caret is drawn by inversion, and copying over a visible one would leave traces. Hide and
  // show calls are counted, so they must stay paired.
  HideCaret(AWnd);
  zqUxTheme::CallEndBufferedPaint(buffer, TRUE);
  ShowCaret(AWnd);
}

// For repainting outside WM_PAINT: it covers the whole client area and does not validate the
// window's update region.
void RepaintWindowBuffered(HWND AWnd) {
  RECT r{};
  GetClientRect(AWnd, &r);
  HDC dc = GetDC(AWnd);
  BufferedPaintWindow(AWnd, dc, Rect(r.Left, r.Top, r.Right, r.Bottom));
  ReleaseDC(AWnd, dc);
}

// For use while handling WM_PAINT: BeginPaint validates the update region, and only the rectangle
// that needs painting is buffered.
void PaintWindowBuffered(HWND AWnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(AWnd, &ps);
  BufferedPaintWindow(AWnd, dc, Rect(ps.rcPaint.Left, ps.rcPaint.Top, ps.rcPaint.Right, ps.rcPaint.Bottom));
  EndPaint(AWnd, &ps);
}

}  // namespace cxContainer
