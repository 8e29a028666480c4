#pragma once
// Visual styles and desktop composition, which this system does not have:
// every call answers as a system with styles and composition switched off
// does, so the callers' own drawing applies. Theme handles are always null;
// calls that take one answer E_HANDLE.
//
// The calls are offered as the built-in modules "uxtheme.dll" and
// "dwmapi.dll", and GradientFill and AlphaBlend as "msimg32.dll", for
// callers that bind them by name (RegisterModules).

#include "core/Streams.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"

struct HTHEME__ {};
using HTHEME = HTHEME__*;
struct HPAINTBUFFER__ {};
using HPAINTBUFFER = HPAINTBUFFER__*;

constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT DWM_E_COMPOSITIONDISABLED = static_cast<HRESULT>(0x80263001u);

enum THEMESIZE { TS_MIN = 0, TS_TRUE = 1, TS_DRAW = 2 };
enum BP_BUFFERFORMAT { BPBF_COMPATIBLEBITMAP = 0, BPBF_DIB = 1, BPBF_TOPDOWNDIB = 2, BPBF_TOPDOWNMONODIB = 3 };

struct MARGINS {
  int cxLeftWidth, cxRightWidth, cyTopHeight, cyBottomHeight;
};

using DTT_CALLBACK_PROC = int (*)(HDC, LPCWSTR, int, RECT*, UINT, LPARAM);
struct DTTOPTS {
  DWORD dwSize;
  DWORD dwFlags;
  COLORREF crText, crBorder, crShadow;
  int iTextShadowType;
  POINT ptShadowOffset;
  int iBorderSize, iFontPropId, iColorPropId, iStateId;
  BOOL fApplyOverlay;
  int iGlowSize;
  DTT_CALLBACK_PROC pfnDrawTextCallback;
  LPARAM lParam;
};

constexpr DWORD BPPF_ERASE = 0x0001, BPPF_NOCLIP = 0x0002, BPPF_NONCLIENT = 0x0004;

struct BP_PAINTPARAMS {
  DWORD cbSize;
  DWORD dwFlags;
  const RECT* prcExclude;
  const void* pBlendFunction;
};

// Themes.
HTHEME OpenThemeData(HWND window, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
BOOL IsThemeActive();
BOOL IsAppThemed();
BOOL IsThemePartDefined(HTHEME theme, int part, int state);
HRESULT SetWindowTheme(HWND window, LPCWSTR subAppName, LPCWSTR subIdList);
HTHEME GetWindowTheme(HWND window);
HRESULT GetCurrentThemeName(char16_t* fileName, int maxFileName, char16_t* colorBuff, int maxColor, char16_t* sizeBuff,
                            int maxSize);
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags, DWORD flags2,
                      const RECT* rect);
HRESULT DrawThemeTextEx(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int count, DWORD flags, RECT* rect,
                        const DTTOPTS* options);
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* dest, UINT edge, UINT flags,
                      RECT* content);
// Paints what the parent shows under the window into dc (erase, then client
// print), with the DC's origin moved to the parent's coordinates. This works
// without styles, as it does on the system.
HRESULT DrawThemeParentBackground(HWND window, HDC dc, const RECT* rect);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounds, RECT* content);
HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HRGN* region);
HRESULT GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE size, SIZE* out);
HRESULT GetThemeColor(HTHEME theme, int part, int state, int prop, COLORREF* color);
HRESULT GetThemeMargins(HTHEME theme, HDC dc, int part, int state, int prop, const RECT* rect, MARGINS* margins);
BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);

// Buffered painting: never available.
HRESULT BufferedPaintInit();
HRESULT BufferedPaintUnInit();
HPAINTBUFFER BeginBufferedPaint(HDC target, const RECT* rect, BP_BUFFERFORMAT format, const BP_PAINTPARAMS* params,
                                HDC* paintDC);
HRESULT EndBufferedPaint(HPAINTBUFFER buffer, BOOL updateTarget);
HRESULT BufferedPaintSetAlpha(HPAINTBUFFER buffer, const RECT* rect, BYTE alpha);

// Composition: always off.
HRESULT DwmIsCompositionEnabled(BOOL* enabled);
HRESULT DwmExtendFrameIntoClientArea(HWND window, const MARGINS* margins);
HRESULT DwmGetWindowAttribute(HWND window, DWORD attribute, void* value, DWORD size);
HRESULT DwmSetWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size);
BOOL DwmDefWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

namespace qvTheme {
// Offers the calls above as "uxtheme.dll" and "dwmapi.dll", and the
// gradient and blending calls as "msimg32.dll". Calling it again restores
// the real entry points of modules a test replaced.
void RegisterModules();
}  // namespace qvTheme
