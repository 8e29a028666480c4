// fuzz-links: media
// The media engine's input opening and probing on any bytes: a file opened
// by the converter (the demuxer's guess, the stream information, the frames
// it decodes to probe) and by the decoder component, and a DVD folder whose
// tables (VIDEO_TS.IFO, VTS_01_0.IFO) are the bytes, listed by the disc
// reader and opened as an "opendvd:" input. The first byte picks the road:
//   0..5: a file, with the extension [first byte] (the demuxers that go by
//         name see one);
//   6:    a DVD: then a 4-byte little-endian length of VIDEO_TS.IFO, its
//         bytes, and the rest as VTS_01_0.IFO (and its backup copy).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Exceptions.h"
#include "core/Utf.h"
#include "media/DVDInput.h"
#include "media/FFAPI.h"
#include "media/FFDecoder.h"
#include "media/FFLoad.h"
#include "media/FFmpeg.h"
#include "media/dvd/DVDDisc.h"
#include "platform/WinShell.h"

namespace {

namespace fs = std::filesystem;

std::string gDir;
// The drive the DVD folder is mounted on, as the drive table shows it.
String gDrive;

void WriteBytes(const std::string& APath, const uint8_t* AData, size_t ASize) {
  if (FILE* f = std::fopen(APath.c_str(), "wb")) {
    if (ASize) std::fwrite(AData, 1, ASize, f);
    std::fclose(f);
  }
}

void OpenAsConverter(const String& AName) {
  TCustomFFmpeg c(2);
  try {
    if (c.OpenInputFile(AName)) c.CloseAll();
  } catch (const Exception&) {
  }
}

void OpenAsDecoder(const String& AName) {
  TFFDecoder d;
  d.SetTriggerEventInMainThread(false);
  if (!d.LoadFile(AName)) return;
  d.GetFileStreamInfo();
  d.FirstVideoStreamInfo();
  d.FirstAudioStreamInfo();
  d.FirstSubtitleStreamInfo();
  for (Integer i = 0; i < d.ProgramCount(); ++i) d.GetProgrames(i);
  d.FileInfoText();
  d.CloseFile();
}

void File(uint8_t AKind, const uint8_t* AData, size_t ASize) {
  static const char* const extensions[] = {".avi", ".mp4", ".mkv", ".mpg", ".ts", ".bin"};
  const std::string path = gDir + "/in" + extensions[AKind];
  WriteBytes(path, AData, ASize);
  OpenAsConverter(UTF8ToString(path));
  OpenAsDecoder(UTF8ToString(path));
  fs::remove(path);
}

void Disc(const uint8_t* AData, size_t ASize) {
  if (ASize < 4) return;
  const size_t first = static_cast<size_t>(AData[0]) | static_cast<size_t>(AData[1]) << 8 |
                       static_cast<size_t>(AData[2]) << 16 | static_cast<size_t>(AData[3]) << 24;
  AData += 4;
  ASize -= 4;
  const size_t vmg = first < ASize ? first : ASize;
  const std::string root = gDir + "/disc", ts = root + "/VIDEO_TS";
  fs::create_directories(ts);
  WriteBytes(ts + "/VIDEO_TS.IFO", AData, vmg);
  WriteBytes(ts + "/VIDEO_TS.BUP", AData, vmg);
  WriteBytes(ts + "/VTS_01_0.IFO", AData + vmg, ASize - vmg);
  WriteBytes(ts + "/VTS_01_0.BUP", AData + vmg, ASize - vmg);
  // A few sectors of padding packets for the title's VOB.
  std::string vob(4 * DVDDisc::SectorSize, '\0');
  for (size_t s = 0; s < vob.size(); s += DVDDisc::SectorSize) {
    const unsigned char pack[] = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01,
                                  0x01, 0x89, 0xC3, 0xF8, 0x00, 0x00, 0x01, 0xBE, 0x07, 0xEC};
    vob.replace(s, sizeof pack, reinterpret_cast<const char*>(pack), sizeof pack);
  }
  WriteBytes(ts + "/VTS_01_1.VOB", reinterpret_cast<const uint8_t*>(vob.data()), vob.size());

  std::string error;
  if (std::unique_ptr<DVDDisc> disc = DVDDisc::Open(root, error)) {
    for (int i = 0; i < disc->TitleCount() && i < 100; ++i) {
      TDVDTitle title;
      if (!disc->Title(i, title)) continue;
      std::vector<TDVDCell> cells;
      disc->ChapterCells(i, 1, title.ChapterCount, cells);
    }
  }
  if (!gDrive.empty()) {
    const String name = u"opendvd:" + gDrive +
                        u"|Title=1,FromChapter=1,ToChapter=1,AudioID=128,SubtitleID=0,AudioChannels=2,Deinterlace=0";
    OpenAsConverter(name);
    OpenAsDecoder(name);
  }
  fs::remove_all(root);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QV_DISPLAY_DRIVER", "headless", 1);
  if (!FFLoad::Loader()->Load(AllLibraries)) std::abort();
  FFAPI::av_log_set_level(AV_LOG_QUIET);
  char name[] = "/tmp/qv-fuzz-input-XXXXXX";
  if (!mkdtemp(name)) std::abort();
  gDir = name;
  std::atexit([] { fs::remove_all(gDir); });
  // The DVD folder shows as a mounted disc of a drive.
  const std::string mounts = gDir + "/mounts";
  const std::string table = "/dev/sda1 / ext4 rw 0 0\n/dev/qv-no-such-loop " + gDir + "/disc udf ro 0 0\n";
  WriteBytes(mounts, reinterpret_cast<const uint8_t*>(table.data()), table.size());
  fs::create_directories(gDir + "/block");
  qvShell::SetDriveSources(UTF8ToString(mounts), UTF8ToString(gDir + "/block"));
  for (char16_t letter = u'C'; letter <= u'Z' && gDrive.empty(); ++letter) {
    const String root = String(1, letter) + u":\\";
    if (qvShell::DriveMountPoint(root.c_str()) == UTF8ToString(gDir + "/disc")) gDrive = root;
  }
  if (gDrive.empty()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t road = data[0] % 7;
  if (road < 6)
    File(road, data + 1, size - 1);
  else
    Disc(data + 1, size - 1);
  return 0;
}
