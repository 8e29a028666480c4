#pragma once
// The built-in output profiles: what each offered output format writes and
// which values its settings grid offers.
#include "core/Types.h"

class TStrings;

struct VideoInfo {
  Integer Number = 0;
  String ComboText;
  String OutFormat;
  String FileQuality;
  String LeveL8, LeveL7, LeveL6, LeveL5, LeveL4, LeveL3, LeveL2, LeveL1;
  String HighestV, HigherV, NormalV, LowerV, LowestV;
  String HighestA, HigherA, NormalA, LowerA, LowestA;
  String VideoSize, VideoCodec, VideoBitrate, FrameRate;
  String Contrast, Brightness, Rotate, Flip, DeInterlace, EnableVideo, KeepAspect, LetterBox, HD;
  String AudioCodec, AudioBitrate, SamplingRate;
  String AudioChannel, AudioVolume, SyncAudio;
  String MuteAudio;
};

// What the jobs of a profile are, decided once from the profile's row.
struct TProfileTraits {
  // No picture: the row offers neither a video size nor a video codec.
  // The grids hide their "Video" rows for these: "AC3" and "WMA" as
  // well as "MP3" and "WAV", whose video rows would offer nothing to pick.
  bool AudioOnly = false;
  // An MPEG made for a disc ("DVD", "SVCD", "VCD"); its files end in ".mpg".
  bool Disc = false;
  // An MPEG that authoring then turns into a disc folder ("DVD").
  bool DiscFolder = false;
  // Numbered pictures, one file a frame, in the format its video codec
  // row offers ("BMP", "JPEG").
  bool Pictures = false;
  // A thumbnail beside the output, named as the output with ".THM" ("PSP",
  // "PS3").
  bool Thumbnail = false;
};

constexpr Integer MagicTableCount = 38;
constexpr Integer FormatComboCount = 31;

namespace ProfileTable {

// Row i of the table; i must lie in 0..MagicTableCount-1.
const VideoInfo& MagicTable(Integer index);
// The names the output-format combo boxes offer, in their order.
const String& FormatComboItems(Integer index);

// The first row whose ComboText equals name exactly (case significant), or -1.
Integer FindProfile(const String& name);

// Clears items, adds the offered names and returns the index to select (0).
Integer FillFormatCombo(TStrings* items);

// The bitrate pair of a quality level (0 = "Level 8(Highest)" .. 7 =
// "Level 1(Lowest)"); false when the row or level is out of range or the
// row gives no pair for it.
bool LevelBitrates(Integer profileIndex, Integer level, String& videoBitrate, String& audioBitrate);

// The output file extension of a profile row, without the dot: OutFormat in
// lower case, "mpg" for the disc profiles.
String OutputExtension(Integer profileIndex);

// The traits of a profile by its name, or of a job by the output format
// its list shows (a picture job shows its picture format, "BMP" or "JPEG");
// none for any other name.
const TProfileTraits& Traits(const String& name);
// A profile made for a device's screen: its picture size is the device's,
// not the source's.
bool IsDeviceProfile(Integer profileIndex);

}  // namespace ProfileTable
