#pragma once
// The rules of the main window's player panel that do not depend on the
// window: the filter values the player reads while it plays, the volume
// choices and the names of snapshots.
#include "core/Types.h"

class TZAZuzoru;

// The brightness, contrast, hue and saturation the player's filters follow
// while playing. The filters find the values by their handle numbers, so
// the values stay registered as long as this object lives.
class TLiveFilterValues {
 public:
  TLiveFilterValues();
  ~TLiveFilterValues();
  TLiveFilterValues(const TLiveFilterValues&) = delete;
  TLiveFilterValues& operator=(const TLiveFilterValues&) = delete;

  Integer FBrightness = 0, FContrast = 0, FHue = 0, FSaturation = 0;
  // "nativeeq=b:c:hb:hc, nativehue=h:s:hh:hs": the values as they are now
  // and the handle numbers of the live ones.
  String VideoFilters() const;

 private:
  Integer FBrightnessHandle, FContrastHandle, FHueHandle, FSaturationHandle;
};

namespace PlayerPanel {

// The volume popup's entries by their tags: "Mute" 11, "Half Volume" 12,
// "Normal Volume" 13. False for other tags.
struct TVolumeChoice {
  Integer Volume;
  const char16_t* Glyph;  // the bitmap resource of the volume button
};
bool VolumeOfTag(Integer ATag, TVolumeChoice& AChoice);

// The first free name of a job's snapshot: the target with the extension
// ".bmp", else target_(new_1).bmp, target_(new_2).bmp, ... The number goes
// before the extension so that every snapshot opens as the picture it is.
String SnapshotFileName(const String& ATarget);

// Saves the frame on screen as a new file under the first free snapshot
// name of the target, never through or over anything there; the name, or
// empty when there is no frame (one 0 wide) or it cannot be written.
String SaveSnapshot(TZAZuzoru* APlayer, const String& ATarget);

}  // namespace PlayerPanel
