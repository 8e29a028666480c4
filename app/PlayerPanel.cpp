#include "app/PlayerPanel.h"

#include <errno.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "app/OutputNaming.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Streams.h"
#include "framework/Graphics.h"
#include "media/FFPlay.h"
#include "media/FFUtils.h"

TLiveFilterValues::TLiveFilterValues()
    : FBrightnessHandle(FFUtils::RegisterLiveInteger(&FBrightness)),
      FContrastHandle(FFUtils::RegisterLiveInteger(&FContrast)),
      FHueHandle(FFUtils::RegisterLiveInteger(&FHue)),
      FSaturationHandle(FFUtils::RegisterLiveInteger(&FSaturation)) {}

TLiveFilterValues::~TLiveFilterValues() {
  for (Integer handle : {FBrightnessHandle, FContrastHandle, FHueHandle, FSaturationHandle})
    FFUtils::UnregisterObjectHandle(handle);
}

String TLiveFilterValues::VideoFilters() const {
  return Format(
      u"nativeeq=%d:%d:%d:%d, nativehue=%d:%d:%d:%d",
      {FBrightness, FContrast, FBrightnessHandle, FContrastHandle, FHue, FSaturation, FHueHandle, FSaturationHandle});
}

namespace PlayerPanel {

bool VolumeOfTag(Integer ATag, TVolumeChoice& AChoice) {
  switch (ATag) {
    case 11: AChoice = {0, u"spkmute"}; return true;
    case 12: AChoice = {64, u"spkhalf"}; return true;
    case 13: AChoice = {128, u"spkfull"}; return true;
    default: return false;
  }
}

namespace {

// Anything at the name: a file, a folder, or a link, dangling or not; a
// snapshot written through a link would land outside the output folder.
bool Occupied(const String& AName) {
  struct stat st {};
  return lstat(qvFiles::SystemName(AName).c_str(), &st) == 0;
}

}  // namespace

String SnapshotFileName(const String& ATarget) {
  const String name = ChangeFileExt(ATarget, u".bmp");
  if (!Occupied(name)) return name;
  const String base = ChangeFileExt(ATarget, String());
  for (Integer n = 1;; ++n) {
    const String next = base + u"_(new_" + IntToStr(n) + u").bmp";
    if (!Occupied(next)) return next;
  }
}

String SaveSnapshot(TZAZuzoru* APlayer, const String& ATarget) {
  std::string bytes;
  try {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(APlayer->CurrentFrame());
    if (bitmap->Width() <= 0) return String();
    TBytesStream stream;
    bitmap->SaveToStream(&stream);
    bytes = stream.Bytes();
  } catch (const Exception&) {
    return String();
  }
  // A file that appeared at the free name since it was found (another
  // program, a second click) is kept: the next free name is taken.
  for (Integer tries = 0; tries < 1000; ++tries) {
    const String name = SnapshotFileName(ATarget);
    if (OutputNaming::WriteNewFile(name, bytes, false)) return name;
    if (errno != EEXIST) return String();
  }
  return String();
}

}  // namespace PlayerPanel
