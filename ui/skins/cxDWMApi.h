#pragma once
// Desktop composition ("dwmapi.dll"), loaded by name only on systems of major
// version 6 and above. Without it composition is always off.

#include "core/Types.h"
#include "platform/WinTypes.h"

using POINT = TPoint;

struct MARGINS;

namespace cxDWMApi {

// The bound entry points; null when the library or the entry point is missing.
extern BOOL (*DwmDefWindowProc)(HWND, UINT, WPARAM, LPARAM, LRESULT*);
extern HRESULT (*DwmEnableBlurBehindWindow)(HWND, const void*);
extern HRESULT (*DwmEnableComposition)(UINT);
extern HRESULT (*DwmEnableMMCSS)(BOOL);
extern HRESULT (*DwmExtendFrameIntoClientArea)(HWND, const MARGINS*);
extern HRESULT (*DwmGetColorizationColor)(DWORD*, BOOL*);
extern HRESULT (*DwmGetWindowAttribute)(HWND, DWORD, void*, DWORD);
extern HRESULT (*DwmIsCompositionEnabled)(BOOL*);
extern HRESULT (*DwmSetWindowAttribute)(HWND, DWORD, const void*, DWORD);
extern HRESULT (*DwmSetIconicThumbnail)(HWND, HBITMAP, DWORD);
extern HRESULT (*DwmSetIconicLivePreviewBitmap)(HWND, HBITMAP, POINT*, DWORD);
extern HRESULT (*DwmInvalidateIconicBitmaps)(HWND);

// Loads and binds the library when the system's major version is 6 or more
// (again, after a test changed the version or the module); true when loaded.
bool LoadDwmApi();
void UnloadDwmApi();
bool IsDwmLoaded();
// Off without the library or when the query fails.
bool IsDwmCompositionActive();

void RegisterUnit();

}  // namespace cxDWMApi
