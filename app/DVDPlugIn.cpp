/*
 * Loads a DVD reading library at run time and turns the flat byte block it fills for each title
 * into typed values. Loading comes first: until it has succeeded, the title queries answer 0 or
 * false without calling the library. All callers share one handle, one table of entry points and
 * one last error, guarded by a single lock that is held even while the library runs. A title block
 * is then decoded by fixed byte offsets, and a title record takes its starting choices from it.
 */
#include "app/DVDPlugIn.h"

#include <cstdint>
#include <cstring>
#include <mutex>

#include "core/DynLib.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/Utf.h"
#include "media/MyUtils.h"
#include "media/dvd/DVDDisc.h"

namespace {

// Builds the value from the highest byte down, so the block reads as little-endian on any host and
// needs no alignment: 01 02 00 00 gives 0x0201, or 513. No bounds are checked here; the caller
// keeps offset + 4 inside the block.
Integer Int32At(const Byte* bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[offset + i];
  return Integer(v);
}

// An 8-bit text of the block, up to its first NUL or the field's width.
String TextAt(const Byte* bytes, size_t offset, size_t width) {
  const char* text = reinterpret_cast<const char*>(bytes + offset);
  // A field filled to its full width has no NUL, so the width must stop the scan.
  size_t n = 0;
  while (n < width && text[n]) ++n;
  return UTF8ToString(std::string_view(text, n));
}

// Eight entries of 84 bytes starting at 36 end at 708, where the subtitle count is read; the
// subtitle entries follow it at 712.
constexpr size_t AudioEntry(Integer k) { return 36 + 84 * size_t(k); }
constexpr size_t SubtitleEntry(Integer k) { return 712 + 76 * size_t(k); }

using TInitialize = int32_t (*)(const char*);
using TEnumTitle = int32_t (*)(const char*);
using TGetTitle = int32_t (*)(int32_t, void*);

struct TPlugIn {
  // Recursive because the loading and query functions call IsDVDPlugInLoaded while they already
  // hold it.
  std::recursive_mutex Lock;
  HMODULE Handle = 0;
  Byte Loaded = 0;
  // in binding order; all cleared together on any failure
  void* Entries[6] = {};
  String LastError;

  void ClearEntries() {
    for (void*& e : Entries) e = nullptr;
  }
  // LastError is kept, so the reason for a failed load can still be read after the release.
  void Release() {
    if (Handle) FreeLibrary(Handle);
    Handle = 0;
    Loaded = 0;
    ClearEntries();
  }
};

TPlugIn& PlugIn() {
  static TPlugIn plugIn;
  return plugIn;
}

// The order is tied to Entries: slots 0, 1 and 2 are cast to fixed signatures where they are
// called.
const char* const EntryNames[6] = {"DVDInitialize", "DVDEnumTitle",     "DVDGetTitle",
                                   "DVDSetParam",   "DVDGetLibVersion", "DVDUnlockDisk"};

}  // namespace

Double DVDTitleInfo::Duration() const {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | Bytes[i];
  Double d;
  std::memcpy(&d, &v, sizeof d);
  return d;
}

Integer DVDTitleInfo::AudioCount() const { return Int32At(Bytes, 32); }
Integer DVDTitleInfo::SubtitleCount() const { return Int32At(Bytes, 708); }
Integer DVDTitleInfo::ChapterCount() const { return Int32At(Bytes, 3144); }

// Entries past the array answer nothing, whatever the counts say.
Integer DVDTitleInfo::AudioStreamID(Integer k) const {
  return k >= 0 && k < MaxAudio ? Int32At(Bytes, AudioEntry(k) + 4) : 0;
}
String DVDTitleInfo::AudioLanguage(Integer k) const {
  return k >= 0 && k < MaxAudio ? TextAt(Bytes, AudioEntry(k) + 16, 4) : String();
}
String DVDTitleInfo::AudioDescription(Integer k) const {
  return k >= 0 && k < MaxAudio ? TextAt(Bytes, AudioEntry(k) + 20, 64) : String();
}
Integer DVDTitleInfo::SubtitleStreamID(Integer k) const {
  return k >= 0 && k < MaxSubtitles ? Int32At(Bytes, SubtitleEntry(k) + 4) : 0;
}
String DVDTitleInfo::SubtitleLanguage(Integer k) const {
  return k >= 0 && k < MaxSubtitles ? TextAt(Bytes, SubtitleEntry(k) + 8, 4) : String();
}
String DVDTitleInfo::SubtitleDescription(Integer k) const {
  return k >= 0 && k < MaxSubtitles ? TextAt(Bytes, SubtitleEntry(k) + 12, 64) : String();
}

// Info must be filled beforehand. Chapters are counted from 1, so the default range covers the
// whole title; a stream ID of 0 stands for no stream.
void DVDTitleRecord::InitChoices(Integer index) {
  TitleIndex = index;
  FromChapter = 1;
  ToChapter = Info.ChapterCount();
  AudioID = Info.AudioCount() >= 1 ? Info.AudioStreamID(0) : 0;
  SubtitleID = Info.SubtitleCount() >= 1 ? Info.SubtitleStreamID(0) : 0;
  AudioChannels = 2;
  Deinterlace = 0;
}

namespace DVDPlugIn {

const String DVDPlugInFileName = u"avidevice.so";
const char16_t* const MissingPlugInMessage =
    u"A file required for DVD ripping is missing.\n\rPlease re-install this software";

String PlugInKey() {
  // the key as it is kept: each byte turned with its place
  static const unsigned char kept[] = {0x0b, 0x0d, 0x1f, 0x72, 0x1a, 0x09, 0x24, 0x4c, 0x55,
                                       0x05, 0x57, 0x04, 0x4b, 0x55, 0x59, 0x0a, 0x53};
  std::string key;
  // The mask depends on the position (place 2 uses 0x5c), so the bytes cannot be reordered or have
  // one inserted.
  for (size_t i = 0; i < sizeof kept; ++i) key += char(kept[i] ^ ((0x5a + i) & 0xff));
  return UTF8ToString(key);
}

String LastError() {
  std::lock_guard<std::recursive_mutex> guard(PlugIn().Lock);
  return PlugIn().LastError;
}

bool IsDVDPlugInLoaded() {
  TPlugIn& p = PlugIn();
  std::lock_guard<std::recursive_mutex> guard(p.Lock);
  return p.Handle != 0 && p.Loaded != 0;
}

bool LoadDVDPlugIn(const String& Folder, const String& Key) {
  TPlugIn& p = PlugIn();
  std::lock_guard<std::recursive_mutex> guard(p.Lock);
  if (IsDVDPlugInLoaded()) return true;
  Integer code = 0;
  p.Handle = MyUtils::LoadLibraryFromFolder(Folder, DVDPlugInFileName, code);
  if (!p.Handle) {
    p.LastError = Format(u"Load library %s error: %s",
                         {IncludeTrailingPathDelimiter(Folder) + DVDPlugInFileName, SysErrorMessage(code)});
    p.ClearEntries();
    return false;
  }
  const String libName = IncludeTrailingPathDelimiter(Folder) + DVDPlugInFileName;
  try {
    // Only the initializer is bound at first; the other five entries are looked up once it has
    // accepted the key.
    MyUtils::BindFunctions(libName, p.Handle, EntryNames[0], false, p.Entries[0]);
    const std::string key = StringToUTF8(Key);
    if (reinterpret_cast<TInitialize>(p.Entries[0])(key.c_str()) == 0) {
      p.LastError = u"DVDInitialize failed";
      p.Release();
      return false;
    }
    for (int i = 1; i < 6; ++i) MyUtils::BindFunctions(libName, p.Handle, EntryNames[i], false, p.Entries[i]);
    p.Loaded = 1;
  } catch (const Exception& e) {
    p.LastError = e.Message();
  }
  // Reached with Loaded still 0 after an exception, so a partly bound library is freed and its
  // pointers cleared.
  if (!p.Loaded) p.Release();
  return p.Loaded != 0;
}

Integer DVDEnumTitles(const String& DriveRoot) {
  TPlugIn& p = PlugIn();
  std::lock_guard<std::recursive_mutex> guard(p.Lock);
  if (!IsDVDPlugInLoaded()) return 0;
  // the plug-in cannot see drive letters: it is given what the drive reads from
  const std::string location = StringToFileName(DVDDisc::DiscLocation(DriveRoot));
  return reinterpret_cast<TEnumTitle>(p.Entries[1])(location.c_str());
}

bool DVDGetTitleInfo(Integer Index, DVDTitleInfo& Info) {
  TPlugIn& p = PlugIn();
  std::lock_guard<std::recursive_mutex> guard(p.Lock);
  // Cleared before the check, so without the plug-in the caller sees zero counts and empty texts,
  // not an earlier title's data.
  std::memset(Info.Bytes, 0, DVDTitleInfo::Size);
  if (!IsDVDPlugInLoaded()) return false;
  return reinterpret_cast<TGetTitle>(p.Entries[2])(Index, Info.Bytes) != 0;
}

void UnloadForTests() {
  TPlugIn& p = PlugIn();
  std::lock_guard<std::recursive_mutex> guard(p.Lock);
  p.Release();
  p.LastError.clear();
}

}  // namespace DVDPlugIn
