// Visual styles and composition answering "not available".

#include "core/DynLib.h"
#include "platform/WinTheme.h"

// Gives the answers of a system whose visual styles and desktop composition are switched off.
// Opening a theme yields a null handle, and the functions that take a handle ignore it and return
// fixed results, so no state is kept between calls. DrawThemeParentBackground is the exception
// with a real effect, since it needs no theme, only a parent window that paints itself.
// RegisterModules hands the functions by name to qvDynLib under their DLL names, for code that
// looks up DLL entries at run time.
HTHEME OpenThemeData(HWND, LPCWSTR) { return nullptr; }
HRESULT CloseThemeData(HTHEME) { return S_OK; }
BOOL IsThemeActive() { return FALSE; }
BOOL IsAppThemed() { return FALSE; }
BOOL IsThemePartDefined(HTHEME, int, int) { return FALSE; }
HRESULT SetWindowTheme(HWND, LPCWSTR, LPCWSTR) { return S_OK; }
HTHEME GetWindowTheme(HWND) { return nullptr; }

// Fails, but leaves each buffer it was given as an empty string, so a caller that reads the names
// regardless finds no stale text. A null pointer or a size of 0 skips that buffer, which has no
// room even for the terminator.
HRESULT GetCurrentThemeName(char16_t* fileName, int maxFileName, char16_t* colorBuff, int maxColor, char16_t* sizeBuff,
                            int maxSize) {
  if (fileName && maxFileName > 0) fileName[0] = 0;
  if (colorBuff && maxColor > 0) colorBuff[0] = 0;
  if (sizeBuff && maxSize > 0) sizeBuff[0] = 0;
  return E_FAIL;
}

HRESULT DrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) { return E_HANDLE; }
HRESULT DrawThemeText(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*) { return E_HANDLE; }
HRESULT DrawThemeTextEx(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, RECT*, const DTTOPTS*) { return E_HANDLE; }
HRESULT DrawThemeEdge(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*) { return E_HANDLE; }

// Lets the parent paint what lies behind a child by sending it the erase and client print messages
// with the child's DC. The rectangle is ignored. S_OK means the messages were sent, not that the
// parent drew anything.
HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT*) {
  HWND parent = window ? GetParent(window) : nullptr;
  if (!parent || !dc) return E_FAIL;
  POINT origin{0, 0};
  MapWindowPoints(window, parent, &origin, 1);
  const int saved = SaveDC(dc);
  // Lets the parent draw in its own client coordinates. For a child at (10, 20) in the parent, a
  // window origin of (0, 0) becomes (10, 20), and the parent's pixel (10, 20) lands on the child's
  // (0, 0).
  OffsetWindowOrgEx(dc, origin.X, origin.Y, nullptr);
  SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  constexpr LPARAM printClient = 4;  // PRF_CLIENT
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), printClient);
  // Undoes the shift along with whatever the parent selected or clipped while painting, which the
  // caller's DC must not keep.
  RestoreDC(dc, saved);
  return S_OK;
}

HRESULT GetThemeBackgroundContentRect(HTHEME, HDC, int, int, const RECT*, RECT*) { return E_HANDLE; }
HRESULT GetThemeBackgroundRegion(HTHEME, HDC, int, int, const RECT*, HRGN* region) {
  if (region) *region = nullptr;
  return E_HANDLE;
}
HRESULT GetThemePartSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE* out) {
  if (out) *out = SIZE{0, 0};
  return E_HANDLE;
}
HRESULT GetThemeColor(HTHEME, int, int, int, COLORREF*) { return E_HANDLE; }
HRESULT GetThemeMargins(HTHEME, HDC, int, int, int, const RECT*, MARGINS* margins) {
  if (margins) *margins = MARGINS{0, 0, 0, 0};
  return E_HANDLE;
}
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME, int, int) { return FALSE; }

HRESULT BufferedPaintInit() { return E_FAIL; }
HRESULT BufferedPaintUnInit() { return E_FAIL; }
// Null both here and in paintDC tells the caller there is no buffer, so it has to paint into the
// DC it already has.
HPAINTBUFFER BeginBufferedPaint(HDC, const RECT*, BP_BUFFERFORMAT, const BP_PAINTPARAMS*, HDC* paintDC) {
  if (paintDC) *paintDC = nullptr;
  return nullptr;
}
HRESULT EndBufferedPaint(HPAINTBUFFER, BOOL) { return E_HANDLE; }
HRESULT BufferedPaintSetAlpha(HPAINTBUFFER, const RECT*, BYTE) { return E_HANDLE; }

// Succeeds with FALSE, because composition being off is a valid answer; E_FAIL is kept for a
// missing output pointer.
HRESULT DwmIsCompositionEnabled(BOOL* enabled) {
  if (!enabled) return E_FAIL;
  *enabled = FALSE;
  return S_OK;
}
HRESULT DwmExtendFrameIntoClientArea(HWND, const MARGINS*) { return DWM_E_COMPOSITIONDISABLED; }
HRESULT DwmGetWindowAttribute(HWND, DWORD, void*, DWORD) { return DWM_E_COMPOSITIONDISABLED; }
HRESULT DwmSetWindowAttribute(HWND, DWORD, const void*, DWORD) { return DWM_E_COMPOSITIONDISABLED; }
// FALSE says the message was not handled, so the caller's window procedure has to go on with it.
BOOL DwmDefWindowProc(HWND, UINT, WPARAM, LPARAM, LRESULT* result) {
  if (result) *result = 0;
  return FALSE;
}

namespace qvTheme {

void RegisterModules() {
  // Registering again puts the real entry points back after a test swapped
  // a module for a fake of its own.
#define QV_ENTRY(f) {#f, 0, reinterpret_cast<void*>(&f)}
  // The macro makes the name from the identifier itself, so the two cannot drift apart. A theme
  // function added above also needs an entry here to be reachable by name.
  qvDynLib::RegisterBuiltinModule(u"uxtheme.dll", {QV_ENTRY(OpenThemeData),
                                                   QV_ENTRY(CloseThemeData),
                                                   QV_ENTRY(IsThemeActive),
                                                   QV_ENTRY(IsAppThemed),
                                                   QV_ENTRY(IsThemePartDefined),
                                                   QV_ENTRY(SetWindowTheme),
                                                   QV_ENTRY(GetWindowTheme),
                                                   QV_ENTRY(GetCurrentThemeName),
                                                   QV_ENTRY(DrawThemeBackground),
                                                   QV_ENTRY(DrawThemeText),
                                                   QV_ENTRY(DrawThemeTextEx),
                                                   QV_ENTRY(DrawThemeEdge),
                                                   QV_ENTRY(DrawThemeParentBackground),
                                                   QV_ENTRY(GetThemeBackgroundContentRect),
                                                   QV_ENTRY(GetThemeBackgroundRegion),
                                                   QV_ENTRY(GetThemePartSize),
                                                   QV_ENTRY(GetThemeColor),
                                                   QV_ENTRY(GetThemeMargins),
                                                   QV_ENTRY(IsThemeBackgroundPartiallyTransparent),
                                                   QV_ENTRY(BufferedPaintInit),
                                                   QV_ENTRY(BufferedPaintUnInit),
                                                   QV_ENTRY(BeginBufferedPaint),
                                                   QV_ENTRY(EndBufferedPaint),
                                                   QV_ENTRY(BufferedPaintSetAlpha)});
  qvDynLib::RegisterBuiltinModule(
      u"dwmapi.dll", {QV_ENTRY(DwmIsCompositionEnabled), QV_ENTRY(DwmExtendFrameIntoClientArea),
                      QV_ENTRY(DwmGetWindowAttribute), QV_ENTRY(DwmSetWindowAttribute), QV_ENTRY(DwmDefWindowProc)});
  qvDynLib::RegisterBuiltinModule(u"msimg32.dll", {QV_ENTRY(GradientFill), QV_ENTRY(AlphaBlend)});
#undef QV_ENTRY
}

}  // namespace qvTheme
