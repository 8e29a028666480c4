#pragma once
// Access to the visual-styles library ("uxtheme.dll"), loaded at start-up
// with its entry points bound by name. A missing entry point stays null. The
// Call* wrappers may be used only while IsUxThemeModuleLoaded holds; they
// forward to the bound entry point and do not check it themselves.

#include "core/Types.h"
#include "platform/WinTheme.h"

namespace zqUxTheme {

// The bound entry points, in binding order.
enum TUxThemeEntryPoint {
  uxCloseThemeData,
  uxDrawThemeBackground,
  uxDrawThemeEdge,
  uxDrawThemeIcon,
  uxDrawThemeParentBackground,
  uxDrawThemeText,
  uxDrawThemeTextEx,
  uxEnableThemeDialogTexture,
  uxGetCurrentThemeName,
  uxGetThemeAppProperties,
  uxGetThemeBackgroundContentRect,
  uxGetThemeBackgroundRegion,
  uxGetThemeBackgroundExtent,
  uxGetThemeBool,
  uxGetThemeColor,
  uxGetThemeDocumentationProperty,
  uxGetThemeEnumValue,
  uxGetThemeFilename,
  uxGetThemeFont,
  uxGetThemeInt,
  uxGetThemeIntList,
  uxGetThemeMargins,
  uxGetThemeMetric,
  uxGetThemePartSize,
  uxGetThemePosition,
  uxGetThemePropertyOrigin,
  uxGetThemeRect,
  uxGetThemeString,
  uxGetThemeSysBool,
  uxGetThemeSysColor,
  uxGetThemeSysColorBrush,
  uxGetThemeSysFont,
  uxGetThemeSysInt,
  uxGetThemeSysSize,
  uxGetThemeSysString,
  uxGetThemeTextExtent,
  uxGetThemeTextMetrics,
  uxGetWindowTheme,
  uxHitTestThemeBackground,
  uxIsAppThemed,
  uxIsThemeActive,
  uxIsThemePartDefined,
  uxIsThemeBackgroundPartiallyTransparent,
  uxIsThemeDialogTextureEnabled,
  uxOpenThemeData,
  uxSetThemeAppProperties,
  uxSetWindowTheme,
  uxBufferedPaintInit,
  uxBufferedPaintUnInit,
  uxBeginBufferedPaint,
  uxEndBufferedPaint,
  uxBufferedPaintSetAlpha,
  uxEntryPointCount
};

// The name each entry point is bound by.
const char* EntryPointName(TUxThemeEntryPoint AEntry);
// The bound address, or null when the library or the entry point is missing.
void* EntryPoint(TUxThemeEntryPoint AEntry);

bool IsUxThemeModuleLoaded();

// Loads the library and binds its entry points (again, after a test put
// another module under the library's name). True when it loaded.
bool LoadUxThemeModule();
void UnloadUxThemeModule();

HTHEME CallOpenThemeData(HWND AWnd, LPCWSTR AClassList);
HRESULT CallCloseThemeData(HTHEME ATheme);
HRESULT CallDrawThemeBackground(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ARect,
                                const RECT* AClipRect = nullptr);
HRESULT CallDrawThemeBackgroundRect(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT* ARect,
                                    const RECT* AClipRect);
HRESULT CallDrawThemeText(HTHEME ATheme, HDC ADC, int APartId, int AStateId, LPCWSTR AText, int ACharCount,
                          DWORD ATextFlags, DWORD ATextFlags2, const RECT& ARect);
// Passes a null-terminated copy of AText.
HRESULT CallDrawThemeText(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const String& AText, int ACharCount,
                          DWORD ATextFlags, DWORD ATextFlags2, const RECT& ARect);
// Works on a copy of the text, which the entry point may change.
HRESULT CallDrawThemeTextEx(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const String& AText, int ACharCount,
                            DWORD AFlags, RECT* ARect, const DTTOPTS* AOptions);
HRESULT CallGetThemeBackgroundContentRect(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ABounds,
                                          RECT* AContentRect);
HRESULT CallGetThemePartSize(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ARect, THEMESIZE ASize,
                             SIZE* APartSize);
HRESULT CallGetThemePartSizeRect(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT* ARect, THEMESIZE ASize,
                                 SIZE* APartSize);
HRESULT CallGetThemePartSizeWithoutRect(HTHEME ATheme, HDC ADC, int APartId, int AStateId, THEMESIZE ASize,
                                        SIZE* APartSize);
HRESULT CallGetThemeBackgroundRegion(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ARect,
                                     HRGN* ARegion);
HRESULT CallDrawThemeEdge(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ADestRect, UINT AEdge,
                          UINT AFlags, RECT* AContentRect);
BOOL CallIsThemeBackgroundPartiallyTransparent(HTHEME ATheme, int APartId, int AStateId);
HRESULT CallGetThemeColor(HTHEME ATheme, int APartId, int AStateId, int APropId, COLORREF* AColor);
HRESULT CallGetThemeMargins(HTHEME ATheme, HDC ADC, int APartId, int AStateId, int APropId, const RECT* ARect,
                            MARGINS* AMargins);
// False when the entry point is missing.
BOOL CallIsThemeActive();
HRESULT CallGetCurrentThemeName(char16_t* AFileName, int AMaxFileNameChars, char16_t* AColorBuff, int AMaxColorChars,
                                char16_t* ASizeBuff, int AMaxSizeChars);
// Paints the parent's themed background, keeping the font selected into ADC.
HRESULT CallDrawThemeParentBackground(HWND AWnd, HDC ADC, const RECT* ARect);
HRESULT CallBufferedPaintInit();
HRESULT CallBufferedPaintUnInit();
HPAINTBUFFER CallBeginBufferedPaint(HDC ATargetDC, const RECT* ATargetRect, BP_BUFFERFORMAT AFormat,
                                    const BP_PAINTPARAMS* AParams, HDC* AMemoryDC);
HRESULT CallEndBufferedPaint(HPAINTBUFFER ABufferedPaint, BOOL AUpdateTarget);
HRESULT CallBufferedPaintSetAlpha(HPAINTBUFFER ABufferedPaint, const RECT* ARect, BYTE AAlpha);

void RegisterUnit();

}  // namespace zqUxTheme
