#include "app/PlayerPanel.h"

#include <memory>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "framework/Graphics.h"
#include "media/FFPlay.h"
#include "media/FFUtils.h"

TLiveFilterValues::TLiveFilterValues()
    : FBrightnessHandle(FFUtils::RegisterObjectHandle(&FBrightness)),
      FContrastHandle(FFUtils::RegisterObjectHandle(&FContrast)),
      FHueHandle(FFUtils::RegisterObjectHandle(&FHue)),
      FSaturationHandle(FFUtils::RegisterObjectHandle(&FSaturation)) {}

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

String SnapshotFileName(const String& ATarget) {
  const String name = ChangeFileExt(ATarget, u".bmp");
  if (!FileExists(name)) return name;
  const String base = ChangeFileExt(ATarget, String());
  for (Integer n = 1;; ++n) {
    const String next = base + u"_(new_" + IntToStr(n) + u").bmp";
    if (!FileExists(next)) return next;
  }
}

bool SaveSnapshot(TZAZuzoru* APlayer, const String& AFileName) {
  try {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(APlayer->CurrentFrame());
    if (bitmap->Width() <= 0) return false;
    bitmap->SaveToFile(AFileName);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace PlayerPanel
