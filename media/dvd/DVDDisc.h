#pragma once
// A DVD-Video disc read through libdvdread: its titles with their chapters,
// playing times and streams, and the sectors of a stretch of chapters. The
// DVD plug-in lists titles with it and the "opendvd:" reader reads them, so
// both agree on title numbers and stream ids.
//
// Texts are UTF-8. Stream ids are the ones the program stream carries:
// 0x80 + n AC3, 0x88 + n DTS, 0xA0 + n LPCM, 0xC0 + n MPEG audio, 0x20 + n
// subpictures.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TDVDAudioStream {
  int StreamID = 0;
  std::string Language;     // two-letter code, empty when the disc names none
  std::string Description;  // "English, AC3 2ch"
  std::string Format;       // "ac3", "mpeg1", "mpeg2", "lpcm", "sdds", "dts"
  int Channels = 0;
  int SampleRate = 0;
};

struct TDVDSubtitleStream {
  int StreamID = 0;
  std::string Language;
  std::string Description;
};

// A run of sectors of the title set's VOB files, relative to their start.
struct TDVDCell {
  uint32_t FirstSector = 0;
  uint32_t LastSector = 0;  // inclusive
  double Seconds = 0;
};

struct TDVDTitle {
  int TitleSet = 0;  // 1-based VTS number
  int ChapterCount = 0;
  int Angles = 0;
  double Seconds = 0;  // the program chain's playing time
  std::vector<double> ChapterSeconds;
  std::vector<TDVDAudioStream> Audio;         // at most 8
  std::vector<TDVDSubtitleStream> Subtitles;  // at most 32
};

class DVDDisc {
 public:
  ~DVDDisc();
  DVDDisc(const DVDDisc&) = delete;
  DVDDisc& operator=(const DVDDisc&) = delete;

  // Opens a block device, an image file or a folder holding VIDEO_TS (or
  // the VIDEO_TS folder itself). Null with a reason when it is no readable
  // DVD-Video disc.
  static std::unique_ptr<DVDDisc> Open(const std::string& location, std::string& error);

  int TitleCount() const { return FTitleCount; }
  // 0-based index; false when the title's tables are missing or make no
  // sense (the title is then unusable).
  bool Title(int index, TDVDTitle& title) const;
  // The cells that play chapters from..to (1-based, inclusive), in order;
  // false when the range or the tables are wrong.
  bool ChapterCells(int index, int fromChapter, int toChapter, std::vector<TDVDCell>& cells) const;

  // Reads count sectors of a title set's VOBs from the sector (relative to
  // their start); the number read, less at their end, -1 on a read error.
  int ReadSectors(int titleSet, uint32_t sector, int count, unsigned char* buffer);
  // Sectors of a title set's VOBs; 0 when they cannot be opened.
  uint32_t TitleSetSectors(int titleSet);

  static constexpr int SectorSize = 2048;

  // What a drive root of the platform ("D:\") reads from: the drive's device
  // or image when it can be opened, else the folder its disc is mounted on;
  // empty for a root without a drive letter or a drive without a disc.
  // UTF-16, the platform's text; defined with the drive roots (dvd_roots),
  // so the reader and its plug-in need none of the core library.
  static std::u16string DiscLocation(const std::u16string& root);

 private:
  struct TState;
  explicit DVDDisc(std::unique_ptr<TState> state);
  std::unique_ptr<TState> FState;
  int FTitleCount = 0;
};
