/*
 * Binds the desktop composition functions at run time through a set of function pointers that all
 * depend on one module handle. Loading and unloading both end in the same binding pass, so the
 * pointers follow the handle: looked-up addresses while it is set, null once it is cleared.
 * Callers must test a pointer before calling through it, since an entry point can be absent even
 * when the library has loaded.
 */
#include "ui/skins/cxDWMApi.h"

#include "core/DynLib.h"
#include "core/Units.h"
#include "platform/WinTheme.h"
#include "platform/WinUser.h"

namespace cxDWMApi {

BOOL (*DwmDefWindowProc)(HWND, UINT, WPARAM, LPARAM, LRESULT*) = nullptr;
HRESULT (*DwmEnableBlurBehindWindow)(HWND, const void*) = nullptr;
HRESULT (*DwmEnableComposition)(UINT) = nullptr;
HRESULT (*DwmEnableMMCSS)(BOOL) = nullptr;
HRESULT (*DwmExtendFrameIntoClientArea)(HWND, const MARGINS*) = nullptr;
HRESULT (*DwmGetColorizationColor)(DWORD*, BOOL*) = nullptr;
HRESULT (*DwmGetWindowAttribute)(HWND, DWORD, void*, DWORD) = nullptr;
HRESULT (*DwmIsCompositionEnabled)(BOOL*) = nullptr;
HRESULT (*DwmSetWindowAttribute)(HWND, DWORD, const void*, DWORD) = nullptr;
HRESULT (*DwmSetIconicThumbnail)(HWND, HBITMAP, DWORD) = nullptr;
HRESULT (*DwmSetIconicLivePreviewBitmap)(HWND, HBITMAP, POINT*, DWORD) = nullptr;
HRESULT (*DwmInvalidateIconicBitmaps)(HWND) = nullptr;

namespace {

HMODULE gModule = 0;

template <class F>
void Bind(F*& AEntry, const char* AName) {
  // Without a module this writes null, which is how unloading clears the pointers.
  AEntry = gModule ? reinterpret_cast<F*>(GetProcAddress(gModule, AName)) : nullptr;
}

void BindAll() {
  Bind(DwmDefWindowProc, "DwmDefWindowProc");
  Bind(DwmEnableBlurBehindWindow, "DwmEnableBlurBehindWindow");
  Bind(DwmEnableComposition, "DwmEnableComposition");
  Bind(DwmEnableMMCSS, "DwmEnableMMCSS");
  Bind(DwmExtendFrameIntoClientArea, "DwmExtendFrameIntoClientArea");
  Bind(DwmGetColorizationColor, "DwmGetColorizationColor");
  Bind(DwmGetWindowAttribute, "DwmGetWindowAttribute");
  Bind(DwmIsCompositionEnabled, "DwmIsCompositionEnabled");
  Bind(DwmSetWindowAttribute, "DwmSetWindowAttribute");
  Bind(DwmSetIconicThumbnail, "DwmSetIconicThumbnail");
  Bind(DwmSetIconicLivePreviewBitmap, "DwmSetIconicLivePreviewBitmap");
  Bind(DwmInvalidateIconicBitmaps, "DwmInvalidateIconicBitmaps");
}

}  // namespace

bool LoadDwmApi() {
  // Drops any earlier handle first, so repeated loads don't pile up library references.
  UnloadDwmApi();
  if (qvWm::SystemVersion().Major >= 6) {
    // A function-local static, so this call runs once per process however often loading is
    // repeated.
    static const bool offered = (qvTheme::RegisterModules(), true);
    (void)offered;
    gModule = LoadLibrary(u"dwmapi.dll");
  }
  BindAll();
  return gModule != 0;
}

void UnloadDwmApi() {
  if (gModule) FreeLibrary(gModule);
  // Must be cleared before BindAll, which would otherwise look names up in the freed module.
  gModule = 0;
  BindAll();
}

bool IsDwmLoaded() { return gModule != 0; }

bool IsDwmCompositionActive() {
  if (!gModule || !DwmIsCompositionEnabled) return false;
  BOOL enabled = FALSE;
  return DwmIsCompositionEnabled(&enabled) == S_OK && enabled;
}

void RegisterUnit() {
  ::RegisterUnit(
      u"cxDWMApi", [] { LoadDwmApi(); }, [] { UnloadDwmApi(); });
}

}  // namespace cxDWMApi
