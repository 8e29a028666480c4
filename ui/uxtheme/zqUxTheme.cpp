/*
 * Loads the visual-styles library at run time, looks up its functions by name and offers typed
 * wrappers that forward to them. The enum value of an entry point is its index both in the name
 * table and in the address table. LoadUxThemeModule fills the addresses and UnloadUxThemeModule
 * clears them; the wrappers read the address again on each call, so a reload takes effect at once.
 * Except for CallIsThemeActive, a wrapper calls through its address unchecked and needs the
 * library loaded and the entry point present.
 */
#include "ui/uxtheme/zqUxTheme.h"

#include "core/DynLib.h"
#include "core/Units.h"

namespace zqUxTheme {

namespace {

// The position of a name must equal its TUxThemeEntryPoint value: DrawThemeBackground stands at
// index 1, as uxDrawThemeBackground does. A name added or moved here needs the same change in the
// enum, or a wrapper calls the wrong function through a mismatched signature. A name left out
// would leave a null pointer at the end of the table.
const char* const kNames[uxEntryPointCount] = {"CloseThemeData",
                                               "DrawThemeBackground",
                                               "DrawThemeEdge",
                                               "DrawThemeIcon",
                                               "DrawThemeParentBackground",
                                               "DrawThemeText",
                                               "DrawThemeTextEx",
                                               "EnableThemeDialogTexture",
                                               "GetCurrentThemeName",
                                               "GetThemeAppProperties",
                                               "GetThemeBackgroundContentRect",
                                               "GetThemeBackgroundRegion",
                                               "GetThemeBackgroundExtent",
                                               "GetThemeBool",
                                               "GetThemeColor",
                                               "GetThemeDocumentationProperty",
                                               "GetThemeEnumValue",
                                               "GetThemeFilename",
                                               "GetThemeFont",
                                               "GetThemeInt",
                                               "GetThemeIntList",
                                               "GetThemeMargins",
                                               "GetThemeMetric",
                                               "GetThemePartSize",
                                               "GetThemePosition",
                                               "GetThemePropertyOrigin",
                                               "GetThemeRect",
                                               "GetThemeString",
                                               "GetThemeSysBool",
                                               "GetThemeSysColor",
                                               "GetThemeSysColorBrush",
                                               "GetThemeSysFont",
                                               "GetThemeSysInt",
                                               "GetThemeSysSize",
                                               "GetThemeSysString",
                                               "GetThemeTextExtent",
                                               "GetThemeTextMetrics",
                                               "GetWindowTheme",
                                               "HitTestThemeBackground",
                                               "IsAppThemed",
                                               "IsThemeActive",
                                               "IsThemePartDefined",
                                               "IsThemeBackgroundPartiallyTransparent",
                                               "IsThemeDialogTextureEnabled",
                                               "OpenThemeData",
                                               "SetThemeAppProperties",
                                               "SetWindowTheme",
                                               "BufferedPaintInit",
                                               "BufferedPaintUnInit",
                                               "BeginBufferedPaint",
                                               "EndBufferedPaint",
                                               "BufferedPaintSetAlpha"};

// Zero means not loaded. The module reference is held until UnloadUxThemeModule gives it back.
HMODULE gModule = 0;
// Null marks an entry point that the library does not export, or that the library itself is not
// loaded.
void* gEntries[uxEntryPointCount] = {};

// The entry point as the platform's own declaration types it.
template <class F>
F* Bound(F&, TUxThemeEntryPoint AEntry) {
  // The unnamed reference parameter is there only for the compiler to deduce F; the function
  // passed in is not called. GetProcAddress returns an address without a signature, so this cast
  // is where it gets its type.
  return reinterpret_cast<F*>(gEntries[AEntry]);
}
// QV_UX(OpenThemeData) becomes Bound(::OpenThemeData, uxOpenThemeData), so one name selects both
// the signature and the table slot and the two cannot drift apart.
#define QV_UX(f) Bound(::f, ux##f)

}  // namespace

// AEntry indexes the table directly and must be below uxEntryPointCount; the same holds for
// EntryPoint.
const char* EntryPointName(TUxThemeEntryPoint AEntry) { return kNames[AEntry]; }
void* EntryPoint(TUxThemeEntryPoint AEntry) { return gEntries[AEntry]; }
bool IsUxThemeModuleLoaded() { return gModule != 0; }

bool LoadUxThemeModule() {
  // Releases an earlier module and clears its addresses first, so a failed load leaves null
  // entries rather than stale ones.
  UnloadUxThemeModule();
  // The platform offers its built-in modules once asked to; a test may
  // take one away or put a fake in its place afterwards.
  static const bool offered = (qvTheme::RegisterModules(), true);
  (void)offered;
  gModule = LoadLibrary(u"UxTheme.dll");
  if (!gModule) return false;
  // A name that is not found stores null and does not fail the load, so a true result does not
  // promise that a given entry point exists.
  for (int i = 0; i < uxEntryPointCount; ++i) gEntries[i] = GetProcAddress(gModule, kNames[i]);
  return true;
}

// Can be called again or without a load before it: FreeLibrary is skipped when there is no module.
// The addresses are cleared because they pointed into the module just released.
void UnloadUxThemeModule() {
  if (gModule) FreeLibrary(gModule);
  gModule = 0;
  for (void*& e : gEntries) e = nullptr;
}

// A null result means that no class in the list matched. A handle that was returned has to go back
// through CallCloseThemeData before the library is unloaded.
HTHEME CallOpenThemeData(HWND AWnd, LPCWSTR AClassList) { return QV_UX(OpenThemeData)(AWnd, AClassList); }
HRESULT CallCloseThemeData(HTHEME ATheme) { return QV_UX(CloseThemeData)(ATheme); }

HRESULT CallDrawThemeBackground(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ARect,
                                const RECT* AClipRect) {
  return QV_UX(DrawThemeBackground)(ATheme, ADC, APartId, AStateId, &ARect, AClipRect);
}

// Takes the rectangle as a pointer and passes it on unchanged, where CallDrawThemeBackground takes
// a reference and passes its address.
HRESULT CallDrawThemeBackgroundRect(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT* ARect,
                                    const RECT* AClipRect) {
  return QV_UX(DrawThemeBackground)(ATheme, ADC, APartId, AStateId, ARect, AClipRect);
}

HRESULT CallDrawThemeText(HTHEME ATheme, HDC ADC, int APartId, int AStateId, LPCWSTR AText, int ACharCount,
                          DWORD ATextFlags, DWORD ATextFlags2, const RECT& ARect) {
  return QV_UX(DrawThemeText)(ATheme, ADC, APartId, AStateId, AText, ACharCount, ATextFlags, ATextFlags2, &ARect);
}

HRESULT CallDrawThemeText(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const String& AText, int ACharCount,
                          DWORD ATextFlags, DWORD ATextFlags2, const RECT& ARect) {
  const String text = AText;  // c_str() of a copy is null-terminated and ours
  // c_str() selects the overload taking a character pointer, so this does not call itself. The
  // copy lives until that call has returned.
  return CallDrawThemeText(ATheme, ADC, APartId, AStateId, text.c_str(), ACharCount, ATextFlags, ATextFlags2, ARect);
}

HRESULT CallDrawThemeTextEx(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const String& AText, int ACharCount,
                            DWORD AFlags, RECT* ARect, const DTTOPTS* AOptions) {
  // The copy stays alive for the whole call. ARect is passed on writable, since the text options
  // can ask for the measured rectangle to be returned in it.
  String text = AText;
  return QV_UX(DrawThemeTextEx)(ATheme, ADC, APartId, AStateId, text.c_str(), ACharCount, AFlags, ARect, AOptions);
}

HRESULT CallGetThemeBackgroundContentRect(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ABounds,
                                          RECT* AContentRect) {
  return QV_UX(GetThemeBackgroundContentRect)(ATheme, ADC, APartId, AStateId, &ABounds, AContentRect);
}

HRESULT CallGetThemePartSize(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ARect, THEMESIZE ASize,
                             SIZE* APartSize) {
  return QV_UX(GetThemePartSize)(ATheme, ADC, APartId, AStateId, &ARect, ASize, APartSize);
}

HRESULT CallGetThemePartSizeRect(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT* ARect, THEMESIZE ASize,
                                 SIZE* APartSize) {
  return QV_UX(GetThemePartSize)(ATheme, ADC, APartId, AStateId, ARect, ASize, APartSize);
}

// Passes a null rectangle, so the size is asked for without a destination to fit. The two
// functions above differ from it only in supplying one, by reference or by pointer.
HRESULT CallGetThemePartSizeWithoutRect(HTHEME ATheme, HDC ADC, int APartId, int AStateId, THEMESIZE ASize,
                                        SIZE* APartSize) {
  return QV_UX(GetThemePartSize)(ATheme, ADC, APartId, AStateId, nullptr, ASize, APartSize);
}

HRESULT CallGetThemeBackgroundRegion(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ARect,
                                     HRGN* ARegion) {
  return QV_UX(GetThemeBackgroundRegion)(ATheme, ADC, APartId, AStateId, &ARect, ARegion);
}

HRESULT CallDrawThemeEdge(HTHEME ATheme, HDC ADC, int APartId, int AStateId, const RECT& ADestRect, UINT AEdge,
                          UINT AFlags, RECT* AContentRect) {
  return QV_UX(DrawThemeEdge)(ATheme, ADC, APartId, AStateId, &ADestRect, AEdge, AFlags, AContentRect);
}

BOOL CallIsThemeBackgroundPartiallyTransparent(HTHEME ATheme, int APartId, int AStateId) {
  return QV_UX(IsThemeBackgroundPartiallyTransparent)(ATheme, APartId, AStateId);
}

HRESULT CallGetThemeColor(HTHEME ATheme, int APartId, int AStateId, int APropId, COLORREF* AColor) {
  return QV_UX(GetThemeColor)(ATheme, APartId, AStateId, APropId, AColor);
}

HRESULT CallGetThemeMargins(HTHEME ATheme, HDC ADC, int APartId, int AStateId, int APropId, const RECT* ARect,
                            MARGINS* AMargins) {
  return QV_UX(GetThemeMargins)(ATheme, ADC, APartId, AStateId, APropId, ARect, AMargins);
}

// The null check also covers an unloaded library, because unloading clears the addresses. The
// answer is then FALSE, and callers treat visual styles as inactive.
BOOL CallIsThemeActive() {
  auto f = QV_UX(IsThemeActive);
  return f ? f() : FALSE;
}

// The three sizes count characters, not bytes, and each belongs to the buffer before it.
HRESULT CallGetCurrentThemeName(char16_t* AFileName, int AMaxFileNameChars, char16_t* AColorBuff, int AMaxColorChars,
                                char16_t* ASizeBuff, int AMaxSizeChars) {
  return QV_UX(GetCurrentThemeName)(AFileName, AMaxFileNameChars, AColorBuff, AMaxColorChars, ASizeBuff, AMaxSizeChars);
}

HRESULT CallDrawThemeParentBackground(HWND AWnd, HDC ADC, const RECT* ARect) {
  // The parent's painting may select a font of its own into the DC.
  HGDIOBJ font = GetCurrentObject(ADC, OBJ_FONT);
  const HRESULT result = QV_UX(DrawThemeParentBackground)(AWnd, ADC, ARect);
  // Puts back the font that was current before the call, whatever its result, so the caller's
  // later text output is not affected.
  SelectObject(ADC, font);
  return result;
}

// Buffered painting is started per thread, and a successful start is to be matched by one
// CallBufferedPaintUnInit on the same thread.
HRESULT CallBufferedPaintInit() { return QV_UX(BufferedPaintInit)(); }
HRESULT CallBufferedPaintUnInit() { return QV_UX(BufferedPaintUnInit)(); }

// The caller draws into the device context returned through AMemoryDC, not into ATargetDC. The
// returned buffer is to be handed to CallEndBufferedPaint, which ends the use of that context.
HPAINTBUFFER CallBeginBufferedPaint(HDC ATargetDC, const RECT* ATargetRect, BP_BUFFERFORMAT AFormat,
                                    const BP_PAINTPARAMS* AParams, HDC* AMemoryDC) {
  return QV_UX(BeginBufferedPaint)(ATargetDC, ATargetRect, AFormat, AParams, AMemoryDC);
}

// AUpdateTarget decides whether the buffer is copied to the target or discarded; the buffer is
// released in both cases.
HRESULT CallEndBufferedPaint(HPAINTBUFFER ABufferedPaint, BOOL AUpdateTarget) {
  return QV_UX(EndBufferedPaint)(ABufferedPaint, AUpdateTarget);
}

// Sets one alpha value over the rectangle, from 0 for fully transparent to 255 for opaque.
HRESULT CallBufferedPaintSetAlpha(HPAINTBUFFER ABufferedPaint, const RECT* ARect, BYTE AAlpha) {
  return QV_UX(BufferedPaintSetAlpha)(ABufferedPaint, ARect, AAlpha);
}

#undef QV_UX

// The common controls need no start-up here: the platform registers each
// system class on its first use.
void RegisterUnit() {
  ::RegisterUnit(
      u"zqUxTheme", [] { LoadUxThemeModule(); }, [] { UnloadUxThemeModule(); });
}

}  // namespace zqUxTheme
