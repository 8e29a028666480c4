// The DVD plug-in: a shared library in the program folder that lists the
// titles of a disc for the converter. Its entry points use the C calling
// convention and answer 32-bit integers; texts are UTF-8.
//
// The title block it fills is 3960 bytes, little-endian; only these fields
// are written, every other byte stays as the caller left it:
//   0 double seconds; 32 int32 audio count; 36 + 84k audio entry k (+4 id,
//   +16 language[4], +20 description[64]); 708 int32 subtitle count;
//   712 + 76k subtitle entry k (+4 id, +8 language[4], +12 description[64]);
//   3144 int32 chapter count.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include "media/dvd/DVDDisc.h"

#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int BlockSize = 3960;
constexpr int MaxAudio = 8;
constexpr int MaxSubtitles = 32;
constexpr int32_t Version = 0x00010000;  // 1.0
// What the converter hands DVDInitialize.
constexpr char Key[] = "QVC/DVD-7f3a-21c9";

std::mutex gLock;
bool gReady = false;
std::unique_ptr<DVDDisc> gDisc;

void PutInt32(unsigned char* block, int offset, int32_t value) {
  const uint32_t v = uint32_t(value);
  for (int i = 0; i < 4; ++i) block[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutDouble(unsigned char* block, int offset, double value) {
  uint64_t v;
  std::memcpy(&v, &value, sizeof v);
  for (int i = 0; i < 8; ++i) block[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A text cut to the field's width at a character boundary, NUL-ended when
// shorter than the field.
void PutText(unsigned char* block, int offset, int width, const std::string& text) {
  size_t n = std::min<size_t>(text.size(), size_t(width));
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(block + offset, text.data(), n);
  if (n < size_t(width)) block[offset + n] = 0;
}

}  // namespace

QV_EXPORT int32_t DVDInitialize(const char* key) {
  std::lock_guard<std::mutex> guard(gLock);
  gReady = key && std::strcmp(key, Key) == 0;
  return gReady ? 1 : 0;
}

// Opens the disc at a location (device, image or folder) and keeps it for
// DVDGetTitle; the number of titles, 0 when there is no readable disc.
QV_EXPORT int32_t DVDEnumTitle(const char* location) {
  std::lock_guard<std::mutex> guard(gLock);
  gDisc.reset();
  if (!gReady || !location || !*location) return 0;
  std::string error;
  gDisc = DVDDisc::Open(location, error);
  return gDisc ? gDisc->TitleCount() : 0;
}

// Fills the block of a title (0-based) of the disc DVDEnumTitle opened;
// 0 when the title cannot be described.
QV_EXPORT int32_t DVDGetTitle(int32_t index, void* info) {
  std::lock_guard<std::mutex> guard(gLock);
  if (!gReady || !gDisc || !info) return 0;
  TDVDTitle title;
  if (!gDisc->Title(index, title)) return 0;
  auto* block = static_cast<unsigned char*>(info);
  PutDouble(block, 0, title.Seconds);
  const int audio = std::min<int>(int(title.Audio.size()), MaxAudio);
  PutInt32(block, 32, audio);
  for (int k = 0; k < audio; ++k) {
    const int at = 36 + 84 * k;
    PutInt32(block, at + 4, title.Audio[k].StreamID);
    PutText(block, at + 16, 4, title.Audio[k].Language);
    PutText(block, at + 20, 64, title.Audio[k].Description);
  }
  const int subs = std::min<int>(int(title.Subtitles.size()), MaxSubtitles);
  PutInt32(block, 708, subs);
  for (int k = 0; k < subs; ++k) {
    const int at = 712 + 76 * k;
    PutInt32(block, at + 4, title.Subtitles[k].StreamID);
    PutText(block, at + 8, 4, title.Subtitles[k].Language);
    PutText(block, at + 12, 64, title.Subtitles[k].Description);
  }
  PutInt32(block, 3144, title.ChapterCount);
  static_assert(3144 + 4 <= BlockSize, "the chapter count lies inside the block");
  return 1;
}

QV_EXPORT int32_t DVDSetParam(int32_t, int32_t) { return 0; }

QV_EXPORT int32_t DVDGetLibVersion() { return Version; }

QV_EXPORT int32_t DVDUnlockDisk(const char*) { return 0; }
