#pragma once
// The lowest layer of the UI library: the system version flags, the start of
// the week, 8-bit/UTF-16 text conversion, the format marker and stored texts
// of the library's binary streams, deferred unit start-up, the library's base
// exception and the repository of its translatable resource strings.

#include <bitset>
#include <memory>
#include <vector>

#include "core/Events.h"
#include "core/Exceptions.h"
#include "core/Streams.h"
#include "platform/WinTypes.h"

class TBitmap;
class Variant;
struct BITMAPINFOHEADER;

// Pixels of a 32-bit DIB; each one's bytes are blue, green, red and alpha,
// lowest first.
using TRGBColors = std::vector<Cardinal>;

QV_EXCEPTION(EzqException, Exception)

enum TzqCorner { coTopLeft, coTopRight, coBottomLeft, coBottomRight };

// A resource string: its text as compiled into the program's string table.
struct TResStringRec {
  const char16_t* Text;
};

// Wraps a stream it does not own, having read the format marker at the
// stream's position; reads and writes go to the wrapped stream.
class TzqStream : public TStream {
  QV_CLASS(TzqStream, TStream)
 public:
  explicit TzqStream(TStream* AStream);

  Integer Read(void* buffer, Integer count) override;
  Integer Write(const void* buffer, Integer count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  Int64 Size() override;

  bool IsUnicode() const { return FIsUnicode; }
  TStream* Stream() const { return FStream; }

 private:
  bool FIsUnicode;
  TStream* FStream;
};

// A parameterless procedure; compared by address.
using TzqProc = void (*)();

// Initialisation steps wait for Initialize only when the code runs as a
// library loaded by a host; in a program each runs when it is added.
class TzqUnitsLoader : public TObject {
  QV_CLASS(TzqUnitsLoader, TObject)
 public:
  TzqUnitsLoader() = default;
  ~TzqUnitsLoader() override;

  // Either procedure may be null.
  void AddUnit(TzqProc AInitializeProc, TzqProc AFinalizeProc);
  void RemoveUnit(TzqProc AFinalizeProc);
  void Initialize();
  void Finalize();

  Integer PendingCount() const { return static_cast<Integer>(FInitializeProcs.size()); }
  Integer FinalizeCount() const { return static_cast<Integer>(FFinalizeProcs.size()); }

 private:
  std::vector<TzqProc> FInitializeProcs;
  std::vector<TzqProc> FFinalizeProcs;
};

class IzqLocalizerListener {
 public:
  virtual ~IzqLocalizerListener() = default;
  virtual void TranslationChanged() = 0;
};

using TzqLocalizationTranslateResStringEvent =
    TClosure<void(const String& AResStringName, const TResStringRec* AResString)>;

class TzqResourceStringsRepository;
class TzqProductResourceStrings;
using TzqAddResourceStringsProc = TClosure<void(TzqProductResourceStrings* AProduct)>;

class TzqProductResourceStrings : public TObject {
  QV_CLASS(TzqProductResourceStrings, TObject)
 public:
  // Runs AInitializeProc at once so that it adds the product's strings.
  TzqProductResourceStrings(TzqResourceStringsRepository* ARepository, const String& AName,
                            const TzqAddResourceStringsProc& AInitializeProc);

  // Names are kept sorted without regard to case; a name already held is ignored.
  void Add(const String& AResStringName, const TResStringRec* AResStringAddr);
  void Clear();
  Integer GetIndexByName(const String& AName) const;
  String GetNames(Integer AIndex) const;
  String GetValues(Integer AIndex) const;
  const TResStringRec* GetResString(Integer AIndex) const;
  void Translate();

  const String& Name() const { return FName; }
  Integer ResStringsCount() const { return static_cast<Integer>(FNames.size()); }

 private:
  struct TEntry {
    String Name;
    const TResStringRec* ResString;
  };
  // The insertion place of AName and whether it is already there.
  Integer Find(const String& AName, bool& AFound) const;

  TzqResourceStringsRepository* FRepository;
  String FName;
  TzqAddResourceStringsProc FInitializeProc;
  std::vector<TEntry> FNames;
};

class TzqResourceStringsRepository : public TObject {
  QV_CLASS(TzqResourceStringsRepository, TObject)
 public:
  TzqResourceStringsRepository();
  ~TzqResourceStringsRepository() override;

  void RegisterProduct(const String& AProductName, const TzqAddResourceStringsProc& AAddStringsProc);
  // Exact, case-significant name; an unknown name is ignored.
  void UnRegisterProduct(const String& AProductName);
  Integer GetProductIndexByName(const String& AName) const;
  String GetOriginalValue(const String& AName) const;
  void Translate();

  // Listeners are not owned.
  void AddListener(IzqLocalizerListener* AListener);
  void RemoveListener(IzqLocalizerListener* AListener);
  void NotifyListeners();

  Integer ProductsCount() const { return static_cast<Integer>(FProducts.size()); }
  TzqProductResourceStrings* Products(Integer AIndex) const;

  TzqLocalizationTranslateResStringEvent OnTranslateResString;

 private:
  std::vector<std::unique_ptr<TzqProductResourceStrings>> FProducts;
  std::vector<IzqLocalizerListener*> FListeners;
};

// The text of a resource string from the program's string table.
String ResolveResourceString(const TResStringRec* AResString);

namespace zqCore {

// Sets the flags below from the platform's version answer (GetVersionEx,
// IsWow64Process); done at unit start-up, and again by tests that change it.
void InitVersionFlags();

extern bool IsWin9X, IsWin95, IsWin98, IsWinMe;
extern bool IsWinNT, IsWin2K, IsWin2KOrLater, IsWinXP, IsWinXPOrLater, IsWin2KOrXP;
extern bool IsWinVista, IsWinVistaOrLater, IsWin7, IsWow64;

// The locale value of that type, or ADefault when the locale has none.
String GetLocaleInfoText(Cardinal ALocale, Cardinal ALCType, const String& ADefault);
// 0 = Sunday .. 6 = Saturday.
Integer GetLocaleStartOfWeek();
Integer GetStartOfWeek();
void SetStartOfWeek(Integer AValue);
void ResetStartOfWeek();
bool IsStartOfWeekAssigned();

// A negative length or count means the whole text. A code page the system
// cannot convert gives an empty result.
String MultiByteToWideText(const AnsiString& AText, Cardinal ACodePage, Integer ALength = -1);
AnsiString WideTextToMultiByte(const String& AText, Cardinal ACodePage, Integer ACount = -1);

// Characters above 255 are never members.
using TzqAnsiCharSet = std::bitset<256>;
bool IsCharInSet(Char AChar, const TzqAnsiCharSet& ASet);
// The character's CT_CTYPE1 class flags (C1_UPPER, C1_DIGIT, ...); 0 when
// the system cannot tell.
Word GetCharTypeFlags(Char AChar);

// A one-dimensional array gives its elements as bytes, an 8-bit string its
// bytes; anything else its text in the ANSI code page. Conversion errors are
// the variant's own.
AnsiString ConvertVariantToAnsi(const Variant& V);
// A string as its text; anything else through ConvertVariantToAnsi, so that
// byte arrays map byte to character.
String ConvertVariantToWide(const Variant& V);
String ConvertVariantToText(const Variant& V);
// A string or a one-dimensional array.
bool IsBinaryVariant(const Variant& V);

// Bitmaps. Colours are the framework's: the top byte 0xFF marks a system colour.
Cardinal PackColorAsQuad(Integer AColor, Byte AReserved = 0);
void PrepareDibHeader32(BITMAPINFOHEADER& AHeader, Integer AWidth, Integer AHeight, bool ATopDown);
// The sizes of the bitmap; 0 x 0 for none.
void PrepareDibHeader32(BITMAPINFOHEADER& AHeader, HBITMAP ABitmap, bool ATopDown);
// Width x height pixels; a row that cannot be read stays zero, and the
// answer is then False, as it is for an empty bitmap.
bool ReadBitmapPixels(HBITMAP ABitmap, TRGBColors& AColors, bool ATopDown);
// False for an empty bitmap or too few colours.
bool SetBitmapPixels(HBITMAP ABitmap, const TRGBColors& AColors, bool ATopDown);
// Bits per pixel of the bitmap's format (15 counts as 16); a device or
// custom format answers its canvas's device depth.
Integer GetBitmapBitsPerPixel(TBitmap* ABitmap);
// A bitmap of 32 bits per pixel with some pixel whose alpha is not 0.
bool HasAlphaPixels(HBITMAP ABitmap);

// Plain memory helpers of the library's older callers.
void ClearMemory(void* AMemory, size_t ACount);
// ACount zeroed bytes; freed with FreeMemoryBlock.
void* AllocZeroedMemory(size_t ACount);
// Frees a block of AllocZeroedMemory (nil does nothing) and clears the reference.
void FreeMemoryBlock(void*& AMemory);
void MoveMemoryBlock(const void* ASource, void* ADest, size_t ACount);
// The first ACount words of AArray set to AValue; answers AArray.
Word* FillWords(Word* AArray, Integer ACount, Word AValue);
// Frees the object and clears the reference.
void FreeAndNilObject(TObject*& AObject);

// Streams.
bool ReadUnicodeStreamMarker(TStream* AStream);
void WriteUnicodeStreamMarker(TStream* AStream);
// A 16-bit length, then that many UTF-16 units or UTF-8 bytes. A stream that
// ends inside the text raises EReadError.
String ReadStreamText(TStream* AStream, bool AIsUnicode);
void WriteStreamInteger(TStream* AStream, Integer AValue);

TzqUnitsLoader* GetUnitsLoader();
// Set once initialisation steps have run (at once in a program).
extern bool UnitsInitialized;

TzqResourceStringsRepository* GetResourceStringsRepository();

// Enters the unit's start-up (the version flags) and
// shut-down (the repository and the units loader are freed) in the runtime's
// unit order; a second call does nothing.
void RegisterUnit();

}  // namespace zqCore
