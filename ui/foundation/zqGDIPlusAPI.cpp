/*
 * Loads gdiplus.dll at run time and binds its functions to pointers in zqGDIPlusAPI, which stay
 * null until EnsureGdiPlus has succeeded once, so callers go through it first. Success sets
 * GdipIsAvailable, which the allocator of TzqGPBase, the encoder lookup and UnloadGdiPlus consult.
 * Failed GDI+ calls become EzqGdipException through VerifyGdipStatus. The units loader is given
 * UnloadGdiPlus as this unit's finalisation step.
 */
#include "ui/foundation/zqGDIPlusAPI.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/DynLib.h"
#include "core/Format.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "framework/Graphics.h"
#include "platform/WinShell.h"

namespace {

const TResStringRec scxGdipInvalidOperation{u"Invalid operation in GDI+ (Code: %d)"};
const TResStringRec scxGdipLibraryMissing{
    u"This application requires the Microsoft GDI+ library to be installed. Gdiplus.dll is included with Windows "
    u"XP and Vista. GDI+ is available as a redistributable file for Windows NT 4.0 SP6, Windows 2000, Windows 98, "
    u"and Windows Me.  To download the latest redistributable,  see"};
const TResStringRec scxGdipErrorCaption{u"Application Error"};
const char16_t* const kDownloadLocation = u"https://quenvar.org/download";

HMODULE GdipLibrary = 0;
// StartupToken pairs GdiplusStartup with GdiplusShutdown, and HookToken pairs the notification
// hook with its unhook.
uintptr_t StartupToken = 0;
uintptr_t HookToken = 0;
GdiplusStartupOutput StartupOutput{};

void LoadGdiPlus() {
  // While GDI+ is unavailable each call tries again, but a library handle already obtained is kept
  // and not loaded twice.
  if (zqGDIPlusAPI::GdipIsAvailable) return;
  qvImaging::RegisterModule();
  // No error mode to set around the load: a missing library shows no box here.
  if (!GdipLibrary) GdipLibrary = LoadLibrary(u"gdiplus.dll");
  bool available = GdipLibrary != 0;
  if (!available) return;
    // The first entry that cannot be bound ends the binding; later ones stay empty.
#define ZQ_GDIP_BIND(AName)                                                                            \
  zqGDIPlusAPI::AName =                                                                                \
      available ? reinterpret_cast<decltype(&::AName)>(GetProcAddress(GdipLibrary, #AName)) : nullptr; \
  available = available && zqGDIPlusAPI::AName != nullptr;
  ZQ_GDIP_FUNCTIONS(ZQ_GDIP_BIND)
#undef ZQ_GDIP_BIND
  if (!available) return;
  GdiplusStartupInput input;
  input.GdiplusVersion = 1;
  input.SuppressBackgroundThread = TRUE_;
  input.SuppressExternalCodecs = FALSE_;
  StartupOutput = {};
  GpStatus status = zqGDIPlusAPI::GdiplusStartup(&StartupToken, &input, &StartupOutput);
  // Without the background thread the notification hook is ours to call.
  if (status == Ok) status = StartupOutput.NotificationHook ? StartupOutput.NotificationHook(&HookToken) : Ok;
  if (status != Ok) {
    StartupOutput = {};
    return;
  }
  zqGDIPlusAPI::GdipIsAvailable = true;
}

}  // namespace

QV_CLASS_IMPL(EzqGdipException, EzqException)
QV_CLASS_IMPL(TzqGPBase, TObject)

EzqGdipException::EzqGdipException(GpStatus AStatus)
    : EzqException(Format(ResolveResourceString(&scxGdipInvalidOperation), {Integer(AStatus)})), FStatus(AStatus) {}

namespace {
// Each block remembers which allocator made it.
constexpr size_t kBlockHeader = alignof(std::max_align_t);
}  // namespace

// The flag in front of the object records the allocator, because GDI+ may become available between
// new and delete: a block from malloc must still go to free. The header is as large as the
// strictest alignment, so the offset does not disturb the object's own; where that is 16, a
// 40-byte object takes 56 bytes.
void* TzqGPBase::operator new(size_t ASize) {
  const bool gdip = zqGDIPlusAPI::GdipIsAvailable;
  void* block = gdip ? zqGDIPlusAPI::GdipAlloc(ASize + kBlockHeader) : std::malloc(ASize + kBlockHeader);
  if (!block) throw std::bad_alloc();
  *static_cast<bool*>(block) = gdip;
  return static_cast<char*>(block) + kBlockHeader;
}

void TzqGPBase::operator delete(void* APointer) {
  if (!APointer) return;
  // Steps back to the address the allocator returned, which is also where the flag lies.
  void* block = static_cast<char*>(APointer) - kBlockHeader;
  if (*static_cast<bool*>(block) && zqGDIPlusAPI::GdipFree)
    zqGDIPlusAPI::GdipFree(block);
  else
    std::free(block);
}

namespace zqGDIPlusAPI {

// Each pointer takes its type from the global declaration of the same name. Inside this namespace
// it hides that declaration, so the plain calls below go through the bound pointers.
#define ZQ_GDIP_DEFINE(AName) decltype(&::AName) AName = nullptr;
ZQ_GDIP_FUNCTIONS(ZQ_GDIP_DEFINE)
#undef ZQ_GDIP_DEFINE

bool GdipIsAvailable = false;
CLSID EncoderClsidBmp{}, EncoderClsidPng{}, EncoderClsidJpeg{}, EncoderClsidTiff{}, EncoderClsidGif{};

// With AShowError a missing library ends the process after the message; _Exit runs no static
// destructors or atexit handlers. Without it the caller gets False and must do without GDI+.
bool EnsureGdiPlus(bool AShowError) {
  if (!GdipIsAvailable) LoadGdiPlus();
  if (!GdipIsAvailable && AShowError) {
    const String text = ResolveResourceString(&scxGdipLibraryMissing) + u" " + kDownloadLocation;
    MessageBox(nullptr, text.c_str(), ResolveResourceString(&scxGdipErrorCaption).c_str(), MB_TASKMODAL | MB_ICONERROR);
    std::_Exit(1);
  }
  return GdipIsAvailable;
}

void UnloadGdiPlus() {
  if (GdipIsAvailable) {
    // The order matters: unhook, then shut down, then free the library whose code both calls run.
    if (StartupOutput.NotificationUnhook) StartupOutput.NotificationUnhook(HookToken);
    GdiplusShutdown(StartupToken);
  }
  StartupOutput = {};
  // Tested apart from GdipIsAvailable, since the library may have loaded although binding or
  // start-up failed.
  if (GdipLibrary) FreeLibrary(GdipLibrary);
  GdipLibrary = 0;
  GdipIsAvailable = false;
}

void VerifyGdipStatus(GpStatus AStatus) {
  if (AStatus != Ok) throw EzqGdipException(AStatus);
}

void VerifyGdipCondition(bool ACondition) {
  // A failed condition is reported like a failed call, with GDI+ status 2 as its code.
  if (!ACondition) throw EzqGdipException(InvalidParameter);
}

GpBitmap* CreateGdipBitmap(Integer AWidth, Integer AHeight) {
  GpBitmap* bitmap = nullptr;
  // A zero stride and no pixel pointer make GDI+ allocate the pixels itself. The format holds
  // colours premultiplied by alpha, and the caller owns the bitmap.
  VerifyGdipStatus(GdipCreateBitmapFromScan0(AWidth, AHeight, 0, PixelFormat32bppPARGB, nullptr, &bitmap));
  return bitmap;
}

GpBitmap* CreateGdipBitmapForSize(const TSize& ASize) { return CreateGdipBitmap(ASize.cx, ASize.cy); }
GpBitmap* CreateGdipBitmapForRect(const TRect& ARect) { return CreateGdipBitmap(ARect.Width(), ARect.Height()); }

ARGB MakeGdipColor(Integer AColor, Byte AAlpha) {
  // No colour means fully transparent, whatever AAlpha says.
  if (AColor == clNone) return 0;
  const COLORREF rgb = ColorToRGB(AColor);
  // COLORREF keeps red in the lowest byte and ARGB keeps blue there, so the channels are put
  // together anew: pure red, 0x0000FF, with alpha 0x80 gives 0x80FF0000.
  return (ARGB(AAlpha) << 24) | (ARGB(GetRValue(rgb)) << 16) | (ARGB(GetGValue(rgb)) << 8) | ARGB(GetBValue(rgb));
}

GpRect MakeGdipRect(Integer X, Integer Y, Integer AWidth, Integer AHeight) { return {X, Y, AWidth, AHeight}; }
// GpRect holds a size, not a far corner: 10, 20, 110, 70 becomes 10, 20, 100, 50.
GpRect MakeGdipRect(const TRect& R) { return {R.Left, R.Top, R.Width(), R.Height()}; }

GpStatus FindEncoderClsid(const String& AMimeType, CLSID& AClsid) {
  if (!GdipIsAvailable) return GenericError;
  UINT count = 0, size = 0;
  if (GdipGetImageEncodersSize(&count, &size) != Ok || count == 0 || size < count * sizeof(ImageCodecInfo))
    return GenericError;
  // GDI+ answers the size in bytes, which covers the strings behind the array as well. MimeType
  // points into this buffer, so it must live through the search.
  std::vector<unsigned char> buffer(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  if (GdipGetImageEncoders(count, size, codecs) != Ok) return GenericError;
  for (UINT i = 0; i < count; ++i)
    if (codecs[i].MimeType && SameText(codecs[i].MimeType, AMimeType)) {
      AClsid = codecs[i].Clsid;
      return Ok;
    }
  return GenericError;
}

void InitImageEncoders() {
  struct Entry {
    const char16_t* Mime;
    CLSID* Clsid;
  } const entries[] = {{u"image/bmp", &EncoderClsidBmp},
                       {u"image/png", &EncoderClsidPng},
                       {u"image/jpeg", &EncoderClsidJpeg},
                       {u"image/tiff", &EncoderClsidTiff},
                       {u"image/gif", &EncoderClsidGif}};
  // Identifiers already found are skipped, so a repeated call is cheap. The first encoder not
  // found raises an exception, as does a call before GDI+ is available.
  for (const Entry& e : entries)
    if (*e.Clsid == CLSID{}) VerifyGdipStatus(FindEncoderClsid(e.Mime, *e.Clsid));
}

namespace {
void InitializeUnit() { GdipIsAvailable = false; }
}  // namespace

void RegisterUnit() {
  // The core unit is entered first because the steps below use its units loader. In a program
  // InitializeUnit runs as soon as it is added; in a hosted library it waits for the loader's
  // Initialize.
  zqCore::RegisterUnit();
  ::RegisterUnit(
      u"zqGDIPlusAPI", [] { zqCore::GetUnitsLoader()->AddUnit(&InitializeUnit, &UnloadGdiPlus); },
      [] { zqCore::GetUnitsLoader()->RemoveUnit(&UnloadGdiPlus); });
}

}  // namespace zqGDIPlusAPI
