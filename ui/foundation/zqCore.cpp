/*
 * Supplies base services: platform version flags, text and variant conversion, 32-bit bitmap
 * access, memory and stream helpers, start and end steps for units, and a registry of translatable
 * strings. RegisterUnit hooks the unit in; its start step fills the version flags, its end step
 * frees the two singletons, which are made on first use. Units hand their steps to the loader,
 * which runs start steps at once in a program but queues them in a library until Initialize.
 * Products register string tables with the repository, which searches them in registration order
 * and passes their entries to the translation handler.
 */
#include "ui/foundation/zqCore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/Format.h"
#include "core/Lists.h"
#include "core/Locale.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "core/Variants.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"

QV_CLASS_IMPL(EzqException, Exception)
QV_CLASS_IMPL(TzqStream, TStream)
QV_CLASS_IMPL(TzqUnitsLoader, TObject)
QV_CLASS_IMPL(TzqProductResourceStrings, TObject)
QV_CLASS_IMPL(TzqResourceStringsRepository, TObject)

namespace zqCore {

// All false until InitVersionFlags runs as this unit's start step, so code that runs earlier can't
// rely on them.
bool IsWin9X, IsWin95, IsWin98, IsWinMe;
bool IsWinNT, IsWin2K, IsWin2KOrLater, IsWinXP, IsWinXPOrLater, IsWin2KOrXP;
bool IsWinVista, IsWinVistaOrLater, IsWin7, IsWow64;
bool UnitsInitialized = false;

namespace {

bool GStartOfWeekAssigned = false;
Integer GStartOfWeek = 0;

std::unique_ptr<TzqUnitsLoader> GUnitsLoader;
std::unique_ptr<TzqResourceStringsRepository> GRepository;

constexpr char kUnicodeMarker[6] = {'Z', 'Q', 'U', 'F', 'M', 'T'};
constexpr char kAnsiMarker[6] = {'Z', 'Q', 'A', 'F', 'M', 'T'};

}  // namespace

void InitVersionFlags() {
  // Zeroed first, so if the version call fails the platform id stays 0 and neither family flag is
  // set.
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof(v);
  GetVersionEx(&v);
  BOOL wow64 = FALSE;
  IsWow64Process(nullptr, &wow64);
  IsWin9X = v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
  IsWin95 = IsWin9X && v.dwMinorVersion == 0;
  IsWin98 = IsWin9X && v.dwMinorVersion == 10;
  IsWinMe = IsWin9X && v.dwMinorVersion == 90;
  IsWinNT = v.dwPlatformId == VER_PLATFORM_WIN32_NT;
  IsWin2K = IsWinNT && v.dwMajorVersion == 5 && v.dwMinorVersion == 0;
  IsWin2KOrLater = IsWinNT && v.dwMajorVersion >= 5;
  IsWinXP = IsWinNT && v.dwMajorVersion == 5 && v.dwMinorVersion > 0;
  IsWinXPOrLater = IsWinNT && v.dwMajorVersion >= 5 && !IsWin2K;
  IsWin2KOrXP = IsWin2K || IsWinXP;
  // True for the whole 6.x line, so version 6.1 sets both this flag and IsWin7.
  IsWinVista = IsWinNT && v.dwMajorVersion == 6;
  IsWinVistaOrLater = IsWinNT && v.dwMajorVersion >= 6;
  IsWin7 = IsWinNT && v.dwMajorVersion == 6 && v.dwMinorVersion == 1;
  IsWow64 = wow64 != FALSE;
}

String GetLocaleInfoText(Cardinal ALocale, Cardinal ALCType, const String& ADefault) {
  String value;
  if (!GetLocaleInfo(ALocale, ALCType, value)) return ADefault;
  return value;
}

Integer GetLocaleStartOfWeek() {
  const String text = GetLocaleInfoText(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, u"0");
  // The locale counts from Monday = 0; the library from Sunday = 0.
  Integer day = 0;
  // Anything but a single digit 0 to 6 leaves Monday. Text "6" (Sunday) gives (6 + 1) % 7 = 0, "0"
  // gives 1.
  if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'6') day = text[0] - u'0';
  return (day + 1) % 7;
}

Integer GetStartOfWeek() { return GStartOfWeekAssigned ? GStartOfWeek : GetLocaleStartOfWeek(); }

void SetStartOfWeek(Integer AValue) {
  if (AValue < 0 || AValue > 6) return;
  GStartOfWeek = AValue;
  GStartOfWeekAssigned = true;
}

void ResetStartOfWeek() { GStartOfWeekAssigned = false; }
bool IsStartOfWeekAssigned() { return GStartOfWeekAssigned; }

String MultiByteToWideText(const AnsiString& AText, Cardinal ACodePage, Integer ALength) {
  if (AText.empty()) return String();
  size_t length = AText.size();
  if (ALength >= 0 && static_cast<size_t>(ALength) < length) length = static_cast<size_t>(ALength);
  try {
    return CodePageToString(std::string_view(AText.data(), length), ACodePage);
  } catch (const EConvertError&) {
    return String();
  }
}

AnsiString WideTextToMultiByte(const String& AText, Cardinal ACodePage, Integer ACount) {
  if (AText.empty()) return AnsiString();
  String text = AText;
  // ACount counts UTF-16 units before conversion, not bytes of the result; a negative count takes
  // the whole text.
  if (ACount >= 0 && static_cast<size_t>(ACount) < text.size()) text.resize(static_cast<size_t>(ACount));
  try {
    return StringToCodePage(text, ACodePage);
  } catch (const EConvertError&) {
    return AnsiString();
  }
}

// The range test runs first, so the set is asked only about codes 0 to 255; higher characters are
// never members.
bool IsCharInSet(Char AChar, const TzqAnsiCharSet& ASet) { return AChar < 256 && ASet.test(AChar); }

namespace {
bool IsOneDimensionalArray(const Variant& V) { return VarIsArray(V) && VarArrayDimCount(V) == 1; }
}  // namespace

AnsiString ConvertVariantToAnsi(const Variant& V) {
  if (IsOneDimensionalArray(V)) {
    const std::vector<Byte> bytes = VarArrayToBytes(V);
    return AnsiString(bytes.begin(), bytes.end());
  }
  if (VarType(V) == varString) return VarToAnsiStr(V);
  return StringToAnsi(VarToStr(V));
}

Word GetCharTypeFlags(Char AChar) {
  Word flags = 0;
  return GetStringTypeW(CT_CTYPE1, &AChar, 1, &flags) ? flags : 0;
}

String ConvertVariantToWide(const Variant& V) {
  if (VarIsStr(V)) return VarToStr(V);
  if (IsOneDimensionalArray(V)) {
    // Byte to character, whatever the code page would make of them.
    const std::vector<Byte> bytes = VarArrayToBytes(V);
    return String(bytes.begin(), bytes.end());
  }
  return AnsiToString(ConvertVariantToAnsi(V));
}

String ConvertVariantToText(const Variant& V) { return ConvertVariantToWide(V); }

// Strings count as binary here too, not just byte arrays.
bool IsBinaryVariant(const Variant& V) { return VarIsStr(V) || IsOneDimensionalArray(V); }

Cardinal PackColorAsQuad(Integer AColor, Byte AReserved) {
  const Cardinal color = static_cast<Cardinal>(AColor);
  // A top byte of 0xFF marks a system colour whose index is in the low byte; otherwise the top
  // byte is dropped.
  const COLORREF rgb = (color >> 24) == 0xFF ? GetSysColor(static_cast<int>(color & 0xFF)) : (color & 0xFFFFFF);
  // COLORREF keeps red lowest, the quad blue: 0x00112233 with AReserved 0xFF becomes 0xFF332211.
  return static_cast<Cardinal>(GetBValue(rgb)) | (static_cast<Cardinal>(GetGValue(rgb)) << 8) |
         (static_cast<Cardinal>(GetRValue(rgb)) << 16) | (static_cast<Cardinal>(AReserved) << 24);
}

void PrepareDibHeader32(BITMAPINFOHEADER& AHeader, Integer AWidth, Integer AHeight, bool ATopDown) {
  AHeader = BITMAPINFOHEADER{};
  AHeader.biSize = sizeof(BITMAPINFOHEADER);
  AHeader.biWidth = AWidth;
  // In a DIB header a negative height means the first row in memory is the top one.
  AHeader.biHeight = ATopDown ? -AHeight : AHeight;
  AHeader.biPlanes = 1;
  AHeader.biBitCount = 32;
  AHeader.biCompression = BI_RGB;
}

namespace {

bool BitmapSize(HBITMAP ABitmap, BITMAP& AInfo) {
  // Cleared before any test, so a failed call leaves zero width and height; the header overload
  // below counts on that.
  AInfo = BITMAP{};
  return ABitmap != nullptr && GetObject(ABitmap, sizeof(AInfo), &AInfo) != 0 && AInfo.bmWidth > 0 &&
         AInfo.bmHeight > 0;
}

}  // namespace

void PrepareDibHeader32(BITMAPINFOHEADER& AHeader, HBITMAP ABitmap, bool ATopDown) {
  BITMAP bm;
  BitmapSize(ABitmap, bm);
  PrepareDibHeader32(AHeader, bm.bmWidth, bm.bmHeight, ATopDown);
}

bool ReadBitmapPixels(HBITMAP ABitmap, TRGBColors& AColors, bool ATopDown) {
  BITMAP bm;
  if (!BitmapSize(ABitmap, bm)) return false;
  const Integer width = bm.bmWidth, height = bm.bmHeight;
  // At 32 bits a row needs no padding, so width * height elements hold the image exactly.
  AColors.assign(static_cast<size_t>(width) * height, 0);
  BITMAPINFO info{};
  PrepareDibHeader32(info.bmiHeader, width, height, ATopDown);
  HDC dc = CreateCompatibleDC(nullptr);
  bool ok = GetDIBits(dc, ABitmap, 0, height, AColors.data(), &info, DIB_RGB_COLORS) != 0;
  // The whole-image read failed, so go row by row to save what can be read. A row that fails twice
  // turns the result false, yet later rows are still read.
  if (!ok) {
    ok = true;
    std::vector<Cardinal> row(static_cast<size_t>(width));
    for (Integer i = 0; i < height; ++i) {
      Cardinal* target = AColors.data() + static_cast<size_t>(i) * width;
      if (GetDIBits(dc, ABitmap, i, 1, target, &info, DIB_RGB_COLORS) != 0) continue;
      // The second try goes to a zeroed side buffer, so leftovers of the first don't reach the
      // caller.
      std::fill(row.begin(), row.end(), 0);
      if (GetDIBits(dc, ABitmap, i, 1, row.data(), &info, DIB_RGB_COLORS) == 0) ok = false;
      std::copy(row.begin(), row.end(), target);
    }
  }
  DeleteDC(dc);
  return ok;
}

bool SetBitmapPixels(HBITMAP ABitmap, const TRGBColors& AColors, bool ATopDown) {
  BITMAP bm;
  if (!BitmapSize(ABitmap, bm)) return false;
  // SetDIBits takes the full image from the array, so a shorter one would be read past its end.
  // Extra elements are ignored.
  if (AColors.size() < static_cast<size_t>(bm.bmWidth) * bm.bmHeight) return false;
  BITMAPINFO info{};
  PrepareDibHeader32(info.bmiHeader, ABitmap, ATopDown);
  HDC dc = CreateCompatibleDC(nullptr);
  const bool ok = SetDIBits(dc, ABitmap, 0, bm.bmHeight, AColors.data(), &info, DIB_RGB_COLORS) != 0;
  DeleteDC(dc);
  return ok;
}

Integer GetBitmapBitsPerPixel(TBitmap* ABitmap) {
  switch (ABitmap->PixelFormat()) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return GetDeviceCaps(ABitmap->Canvas()->Handle(), BITSPIXEL);
  }
}

bool HasAlphaPixels(HBITMAP ABitmap) {
  BITMAP bm;
  if (!BitmapSize(ABitmap, bm) || bm.bmBitsPixel <= 31) return false;
  TRGBColors colors;
  ReadBitmapPixels(ABitmap, colors, false);
  // One nonzero top byte is enough; an image whose alpha is 0 throughout counts as having none.
  for (Cardinal pixel : colors)
    if ((pixel >> 24) != 0) return true;
  return false;
}

void ClearMemory(void* AMemory, size_t ACount) {
  if (AMemory && ACount) std::memset(AMemory, 0, ACount);
}

// Asks for at least one byte, so a request for 0 isn't passed on as such. Release the block with
// FreeMemoryBlock, which pairs free with this calloc.
void* AllocZeroedMemory(size_t ACount) { return std::calloc(std::max<size_t>(ACount, 1), 1); }

void FreeMemoryBlock(void*& AMemory) {
  std::free(AMemory);
  AMemory = nullptr;
}

// Source comes first, unlike memmove; overlapping blocks are fine.
void MoveMemoryBlock(const void* ASource, void* ADest, size_t ACount) {
  if (ASource && ADest && ACount) std::memmove(ADest, ASource, ACount);
}

Word* FillWords(Word* AArray, Integer ACount, Word AValue) {
  if (AArray && ACount > 0) std::fill_n(AArray, ACount, AValue);
  return AArray;
}

void FreeAndNilObject(TObject*& AObject) {
  TObject* object = AObject;
  // Cleared before the delete, so code reached from the destructor sees null here and not a dying
  // object.
  AObject = nullptr;
  delete object;
}

bool ReadUnicodeStreamMarker(TStream* AStream) {
  if (AStream->Size() - AStream->Position() < static_cast<Int64>(sizeof(kUnicodeMarker))) return false;
  char marker[sizeof(kUnicodeMarker)];
  AStream->ReadBuffer(marker, sizeof(marker));
  if (std::memcmp(marker, kUnicodeMarker, sizeof(marker)) == 0) return true;
  // An ANSI marker stays consumed; other bytes are data, so the stream goes back 6 to where it
  // was.
  if (std::memcmp(marker, kAnsiMarker, sizeof(marker)) != 0)
    AStream->Seek(-static_cast<Int64>(sizeof(marker)), soCurrent);
  return false;
}

void WriteUnicodeStreamMarker(TStream* AStream) { AStream->WriteBuffer(kUnicodeMarker, sizeof(kUnicodeMarker)); }

// Needs the stream at a length prefix, which counts UTF-16 units when AIsUnicode is set and UTF-8
// bytes otherwise.
String ReadStreamText(TStream* AStream, bool AIsUnicode) {
  unsigned char lengthBytes[2];
  AStream->ReadBuffer(lengthBytes, sizeof(lengthBytes));
  // Low byte first: bytes 05 01 give 5 + 256 = 261.
  const Integer length = lengthBytes[0] | (lengthBytes[1] << 8);
  if (length == 0) return String();
  // The length is at most 65535, so the buffer is bounded whatever the stream says.
  if (AIsUnicode) {
    std::vector<unsigned char> bytes(static_cast<size_t>(length) * 2);
    AStream->ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    String result(static_cast<size_t>(length), u'\0');
    for (Integer i = 0; i < length; ++i) result[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return result;
  }
  std::string bytes(static_cast<size_t>(length), '\0');
  AStream->ReadBuffer(bytes.data(), length);
  return UTF8ToString(bytes);
}

void WriteStreamInteger(TStream* AStream, Integer AValue) {
  // Unsigned, so the shifts are well defined for negatives too; 258 is written as 02 01 00 00.
  const uint32_t v = static_cast<uint32_t>(AValue);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  AStream->WriteBuffer(bytes, sizeof(bytes));
}

TzqUnitsLoader* GetUnitsLoader() {
  if (!GUnitsLoader) GUnitsLoader = std::make_unique<TzqUnitsLoader>();
  return GUnitsLoader.get();
}

TzqResourceStringsRepository* GetResourceStringsRepository() {
  if (!GRepository) GRepository = std::make_unique<TzqResourceStringsRepository>();
  return GRepository.get();
}

namespace {

void InitializeUnit() { InitVersionFlags(); }

void FinalizeUnit() {
  GRepository.reset();
  // A library must have its finalize steps run before this point. The throw comes ahead of the
  // reset, because the loader's destructor calls Finalize.
  if (IsLibrary && GUnitsLoader && GUnitsLoader->FinalizeCount() > 0)
    throw Exception(u"Need call zqFinalize before free library!");
  GUnitsLoader.reset();
}

}  // namespace

void RegisterUnit() { ::RegisterUnit(u"zqCore", &InitializeUnit, &FinalizeUnit); }

}  // namespace zqCore

// Reads the marker at once, so a recognized one is already consumed and the first Read returns the
// data after it.
TzqStream::TzqStream(TStream* AStream) : FIsUnicode(zqCore::ReadUnicodeStreamMarker(AStream)), FStream(AStream) {}

Integer TzqStream::Read(void* buffer, Integer count) { return FStream->Read(buffer, count); }
Integer TzqStream::Write(const void* buffer, Integer count) { return FStream->Write(buffer, count); }
Int64 TzqStream::Seek(Int64 offset, TSeekOrigin origin) { return FStream->Seek(offset, origin); }
Int64 TzqStream::Size() { return FStream->Size(); }

TzqUnitsLoader::~TzqUnitsLoader() { Finalize(); }

void TzqUnitsLoader::AddUnit(TzqProc AInitializeProc, TzqProc AFinalizeProc) {
  if (AInitializeProc) {
    // A library's start steps wait for Initialize; a program's run right here, with the flag set
    // first so that Finalize will later run the end steps.
    if (IsLibrary) {
      FInitializeProcs.push_back(AInitializeProc);
    } else {
      zqCore::UnitsInitialized = true;
      AInitializeProc();
    }
  }
  if (AFinalizeProc) FFinalizeProcs.push_back(AFinalizeProc);
}

void TzqUnitsLoader::RemoveUnit(TzqProc AFinalizeProc) {
  auto it = std::find(FFinalizeProcs.begin(), FFinalizeProcs.end(), AFinalizeProc);
  if (it == FFinalizeProcs.end()) return;
  // Erased before the call, so Finalize can't run the same entry again.
  FFinalizeProcs.erase(it);
  AFinalizeProc();
}

void TzqUnitsLoader::Initialize() {
  // A step may add further units; they join the queue being run.
  for (size_t i = 0; i < FInitializeProcs.size(); ++i) FInitializeProcs[i]();
  FInitializeProcs.clear();
  zqCore::UnitsInitialized = true;
}

void TzqUnitsLoader::Finalize() {
  if (zqCore::UnitsInitialized) {
    // Taken off the list before each runs, so a step that removes its own
    // unit finds nothing left to run twice.
    while (!FFinalizeProcs.empty()) {
      // Last added runs first, so a unit ends before those registered ahead of it, which it may
      // use.
      TzqProc proc = FFinalizeProcs.back();
      FFinalizeProcs.pop_back();
      proc();
    }
  }
  zqCore::UnitsInitialized = false;
  // If the units were never initialized, the steps are dropped here unrun.
  FFinalizeProcs.clear();
}

// Resource strings.

String ResolveResourceString(const TResStringRec* AResString) {
  if (AResString == nullptr || AResString->Text == nullptr) return String();
  return AResString->Text;
}

TzqProductResourceStrings::TzqProductResourceStrings(TzqResourceStringsRepository* ARepository, const String& AName,
                                                     const TzqAddResourceStringsProc& AInitializeProc)
    : FRepository(ARepository), FName(AName), FInitializeProc(AInitializeProc) {
  // The callback can fill this table through Add; the members are already built by then.
  if (Assigned(FInitializeProc)) FInitializeProc(this);
}

Integer TzqProductResourceStrings::Find(const String& AName, bool& AFound) const {
  // Binary search, ignoring case, for the leftmost match or else the place to insert. Among a, c,
  // e, a search for d moves lo to 2 and returns 2, not found; c returns 1, found.
  Integer lo = 0, hi = ResStringsCount() - 1;
  AFound = false;
  while (lo <= hi) {
    const Integer mid = (lo + hi) / 2;
    const Integer c = AnsiCompareText(FNames[mid].Name, AName);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) AFound = true;
    }
  }
  return lo;
}

void TzqProductResourceStrings::Add(const String& AResStringName, const TResStringRec* AResStringAddr) {
  bool found;
  const Integer index = Find(AResStringName, found);
  // The first registration of a name wins; a repeat, even in other case, leaves the stored record
  // alone.
  if (found) return;
  // Inserting at the found place keeps the names sorted, which Find depends on.
  FNames.insert(FNames.begin() + index, TEntry{AResStringName, AResStringAddr});
}

void TzqProductResourceStrings::Clear() { FNames.clear(); }

Integer TzqProductResourceStrings::GetIndexByName(const String& AName) const {
  bool found;
  const Integer index = Find(AName, found);
  return found ? index : -1;
}

String TzqProductResourceStrings::GetNames(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= ResStringsCount()) TList::Error(SListIndexError, AIndex);
  return FNames[AIndex].Name;
}

const TResStringRec* TzqProductResourceStrings::GetResString(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= ResStringsCount()) TList::Error(SListIndexError, AIndex);
  return FNames[AIndex].ResString;
}

String TzqProductResourceStrings::GetValues(Integer AIndex) const {
  return ResolveResourceString(GetResString(AIndex));
}

void TzqProductResourceStrings::Translate() {
  // Needs OnTranslateResString to be set; the repository's Translate checks it before coming here.
  for (const TEntry& entry : FNames) FRepository->OnTranslateResString(entry.Name, entry.ResString);
}

TzqResourceStringsRepository::TzqResourceStringsRepository() = default;
TzqResourceStringsRepository::~TzqResourceStringsRepository() = default;

void TzqResourceStringsRepository::RegisterProduct(const String& AProductName,
                                                   const TzqAddResourceStringsProc& AAddStringsProc) {
  // The callback runs inside the constructor, before the product joins the list, so a lookup by
  // name can't find it yet. Repeated product names aren't refused.
  FProducts.push_back(std::make_unique<TzqProductResourceStrings>(this, AProductName, AAddStringsProc));
}

void TzqResourceStringsRepository::UnRegisterProduct(const String& AProductName) {
  const Integer index = GetProductIndexByName(AProductName);
  // Erasing destroys the product and moves later ones down one index; pointers to it from Products
  // go stale.
  if (index >= 0) FProducts.erase(FProducts.begin() + index);
}

Integer TzqResourceStringsRepository::GetProductIndexByName(const String& AName) const {
  // Exact match, case included, unlike the resource names; the first of equal names is found.
  for (Integer i = 0; i < ProductsCount(); ++i)
    if (FProducts[i]->Name() == AName) return i;
  return -1;
}

TzqProductResourceStrings* TzqResourceStringsRepository::Products(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= ProductsCount()) TList::Error(SListIndexError, AIndex);
  return FProducts[AIndex].get();
}

String TzqResourceStringsRepository::GetOriginalValue(const String& AName) const {
  for (const auto& product : FProducts) {
    const Integer index = product->GetIndexByName(AName);
    // The first product registered with the name wins, even if its text is empty.
    if (index >= 0) return product->GetValues(index);
  }
  return String();
}

void TzqResourceStringsRepository::Translate() {
  if (!Assigned(OnTranslateResString)) return;
  for (const auto& product : FProducts) product->Translate();
}

void TzqResourceStringsRepository::AddListener(IzqLocalizerListener* AListener) {
  // Held once however often it is added, so one RemoveListener is enough.
  if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end()) FListeners.push_back(AListener);
}

void TzqResourceStringsRepository::RemoveListener(IzqLocalizerListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it != FListeners.end()) FListeners.erase(it);
}

void TzqResourceStringsRepository::NotifyListeners() {
  // A listener may remove itself while it is told.
  const std::vector<IzqLocalizerListener*> listeners = FListeners;
  // Each is looked up again before the call, so one removed by an earlier listener isn't touched;
  // one added meanwhile waits for the next round.
  for (IzqLocalizerListener* listener : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end()) listener->TranslationChanged();
}
