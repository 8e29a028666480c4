#pragma once
// The DVD plug-in "avidevice.so" in the program folder: loading it once per
// process, and asking it for the titles of a disc.

#include <cstddef>

#include "core/Types.h"

// The title block the plug-in fills: 3960 bytes, little-endian. The fields
// are read at their offsets; every other byte is the plug-in's.
struct DVDTitleInfo {
  static constexpr size_t Size = 3960;
  static constexpr Integer MaxAudio = 8;
  static constexpr Integer MaxSubtitles = 32;
  Byte Bytes[Size];

  Double Duration() const;  // seconds
  Integer AudioCount() const;
  Integer AudioStreamID(Integer k) const;
  String AudioLanguage(Integer k) const;
  String AudioDescription(Integer k) const;
  Integer SubtitleCount() const;
  Integer SubtitleStreamID(Integer k) const;
  String SubtitleLanguage(Integer k) const;
  String SubtitleDescription(Integer k) const;
  Integer ChapterCount() const;
};

// One valid title: the plug-in's block followed by the user's choices.
struct DVDTitleRecord {
  DVDTitleInfo Info;
  Integer TitleIndex = 0;
  Integer FromChapter = 0;
  Integer ToChapter = 0;
  Integer AudioID = 0;     // 0: no audio
  Integer SubtitleID = 0;  // 0: no subtitles
  Integer AudioChannels = 0;
  Integer Deinterlace = 0;  // -1 deinterlaces, 0 not

  // The choices a freshly listed title starts with: all chapters, the first
  // audio and subtitle streams, two channels, no deinterlacing.
  void InitChoices(Integer index);
};

namespace DVDPlugIn {

extern const String DVDPlugInFileName;  // "avidevice.so"
// What a caller shows when the plug-in cannot be loaded.
extern const char16_t* const MissingPlugInMessage;

// Loads and initialises the plug-in from the folder once; true when it is
// (or already was) ready. A failed load leaves it unloaded for the next try.
bool LoadDVDPlugIn(const String& Folder, const String& Key);
bool IsDVDPlugInLoaded();
// The number of titles of the disc in the drive root ("D:\"); 0 or less
// when there is none.
Integer DVDEnumTitles(const String& DriveRoot);
// Fills Info with the title (0-based) of the disc last enumerated.
bool DVDGetTitleInfo(Integer Index, DVDTitleInfo& Info);

// The plug-in's initialisation string, kept obfuscated in the program.
String PlugInKey();
// Why the last load failed; never shown to the user.
String LastError();

// Releases the plug-in and forgets the state; for tests only, since the
// program never unloads it.
void UnloadForTests();

}  // namespace DVDPlugIn
