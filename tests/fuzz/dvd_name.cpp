// fuzz-links: media
// The "opendvd:" input names: any text is refused with a reason or accepted,
// and an accepted name written out again parses to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Format.h"
#include "core/Utf.h"
#include "media/DVDInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = UTF8ToString(std::string(reinterpret_cast<const char*>(data), size));
  DVDInput::TDVDName name, again;
  String error;
  if (!DVDInput::Parse(text, name, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const String written = Format(
      u"opendvd:%s|Title=%d,FromChapter=%d,ToChapter=%d,AudioID=%d,SubtitleID=%d,AudioChannels=%d,Deinterlace=%d",
      {name.Root, name.Title, name.FromChapter, name.ToChapter, name.AudioID, name.SubtitleID, name.AudioChannels,
       name.Deinterlace});
  if (!DVDInput::Parse(written, again, error) || again.Root != name.Root || again.Title != name.Title ||
      again.FromChapter != name.FromChapter || again.ToChapter != name.ToChapter || again.AudioID != name.AudioID ||
      again.SubtitleID != name.SubtitleID || again.AudioChannels != name.AudioChannels ||
      again.Deinterlace != name.Deinterlace || name.FromChapter > name.ToChapter)
    std::abort();
  return 0;
}
