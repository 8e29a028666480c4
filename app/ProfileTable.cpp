/*
 * Keeps the built-in output profiles as constant text rows and answers questions about them by
 * index or by name. On first use one shared table object copies the rows into VideoInfo records,
 * expands each row's level letter into eight bitrate pairs, and derives the traits from the
 * finished records. After that the object is only read, so the queries can be called in any order
 * and the references they return stay valid while the program runs. A name becomes a row number
 * through an exact search, and that number is what the level, extension and device queries take.
 */
#include "app/ProfileTable.h"

#include <utility>
#include <vector>

#include "core/StringList.h"
#include "core/Strings.h"

namespace {

// One table row in literal form. The initialisers are positional, so a new field has to be added
// at the same place in each row. A column with nothing to offer holds u"" rather than a null
// pointer, because the table constructor assigns each pointer to a String.
struct TRowText {
  const char16_t* ComboText;
  const char16_t* OutFormat;
  const char16_t* VideoSize;
  const char16_t* VideoCodec;
  const char16_t* VideoBitrate;
  const char16_t* FrameRate;
  const char16_t* AudioCodec;
  const char16_t* AudioBitrate;
  const char16_t* SamplingRate;
  char Levels;  // level set 'A'..'D', or 0 for none
};

// The first index is the level letter, the second runs from the highest level down to the lowest.
// Each entry is "video-audio" and is split at its first dash. Sets A and D differ only in their
// top video bitrate (1500K against 6000K); B and C share their video bitrates and differ in audio
// from the 400K entry down.
const char16_t* const LevelSets[4][8] = {
    {u"1500K-12.2K", u"1200K-12.2K", u"800K-12.2K", u"600K-12.2K", u"400K-12.2K", u"200K-12.2K", u"100K-12.2K",
     u"64K-12.2K"},
    {u"6000K-128K", u"1200K-128K", u"600K-128K", u"400K-128K", u"200K-128K", u"100K-128K", u"80K-128K", u"64K-128K"},
    {u"6000K-128K", u"1200K-128K", u"600K-128K", u"400K-96K", u"200K-96K", u"100K-64K", u"80K-64K", u"64K-32K"},
    {u"6000K-12.2K", u"1200K-12.2K", u"800K-12.2K", u"600K-12.2K", u"400K-12.2K", u"200K-12.2K", u"100K-12.2K",
     u"64K-12.2K"},
};

// Cell texts that many rows share, in the form "default@choices". They are undefined again after
// the table so that the short names do not reach later code.
#define QV_ORIG u"Original Size@STANDARD"
#define QV_OVAL u"Original Value@STANDARD"
#define QV_AB u"128K@STANDARD"
#define QV_SR u"44100@STANDARD"
#define QV_AUTO u"Auto@Auto"

// A row's position is its profile index, so inserting or moving one renumbers those after it, and
// row 0 gets an extra value in the constructor. Too many rows fail to compile, but too few would
// leave null pointers at the end, so MagicTableCount has to change together with the table.
const TRowText Rows[MagicTableCount] = {
    {u"3GP Mobile Phone Video (Mono)", u"3GP", QV_ORIG, u"mpeg4@mpeg4", u"1500K@STANDARD", QV_OVAL, u"amr_nb@amr_nb",
     u"12.2K@12.2K", u"8000@8000", 'A'},
    {u"3GP Mobile Phone Video (Stereo)", u"3GP", QV_ORIG, u"mpeg4@mpeg4", u"1500K@STANDARD", QV_OVAL, u"aac@aac", QV_AB,
     QV_SR, 'B'},
    {u"ASF", u"ASF", QV_ORIG, u"wmv2@wmv2", u"6000K@STANDARD", QV_OVAL, u"wmav2@wmav2", QV_AB, QV_SR, 'C'},
    {u"AVI", u"AVI", QV_ORIG, u"msmpeg4v2@msmpeg4v2-xvid-h264-mpeg4-mjpeg-uncompressed", u"6000K@STANDARD", QV_OVAL,
     u"mp3@mp3-ac3", QV_AB, QV_SR, 'C'},
    {u"BlackBerry 3GP (Mono)", u"3GP", u"320x240@320x240-240x180-176x144-Original", u"mpeg4@mpeg4", u"6000K@STANDARD",
     QV_OVAL, u"amr_nb@amr_nb", u"12.2K@12.2K", u"8000@8000", 'D'},
    {u"BlackBerry AVI", u"AVI", u"320x240@320x240-240x180-176x144-Original", u"mpeg4@mpeg4-h264", u"6000K@STANDARD",
     QV_OVAL, u"mp3@mp3", QV_AB, QV_SR, 'C'},
    {u"BlackBerry MP4", u"MP4", u"320x240@320x240-240x180-176x144-Original", u"mpeg4@mpeg4-h264", u"6000K@STANDARD",
     QV_OVAL, u"mpeg4aac@mpeg4aac", QV_AB, QV_SR, 'C'},
    {u"FLV", u"FLV", QV_ORIG, u"flv@flv", u"6000K@STANDARD", QV_OVAL, u"mp3@mp3", QV_AB, u"44100@44100-22050-11025",
     'C'},
    {u"Images/Pictures", u"BMP", u"", u"BMP@BMP-JPEG", u"", u"", u"", u"", u"", 'B'},
    {u"3GP Phone Video", u"3GP", QV_ORIG, u"mpeg4@mpeg4", u"1500K@1500K-STANDARD", QV_OVAL, u"aac@aac", QV_AB, QV_SR,
     'B'},
    {u"iPad", u"MP4", u"640x480@640x480-640x360-720x404", u"mpeg4@mpeg4", u"3000K@STANDARD", u"30@STANDARD",
     u"libfaac@aac", QV_AB, QV_SR, 'B'},
    {u"iPad HD", u"MP4", u"960x540@960x540-1280x720", u"h264@h264", u"1500K@STANDARD", u"30@STANDARD", u"aac@aac",
     QV_AB, QV_SR, 'B'},
    {u"iPhone", u"MP4", u"480x320@480x320-640x480", u"mpeg4@mpeg4", u"1800K@STANDARD", u"30@STANDARD", u"aac@aac",
     QV_AB, QV_SR, 'B'},
    {u"iPhone HD", u"MP4", u"960x640@960x640", u"h264@h264", u"1500K@STANDARD", u"30@STANDARD", u"aac@aac", QV_AB,
     QV_SR, 'B'},
    {u"iPod", u"MP4", u"320x240@320x240-640x480", u"mpeg4@mpeg4", u"1800K@STANDARD", u"30@STANDARD", u"aac@aac", QV_AB,
     QV_SR, 'B'},
    {u"iPod Touch", u"MP4", u"480x320@480x320-640x480", u"mpeg4@mpeg4", u"1800K@STANDARD", u"30@STANDARD", u"aac@aac",
     QV_AB, QV_SR, 'B'},
    {u"iPod Touch HD", u"MP4", u"960x640@960x640", u"h264@h264", u"1500K@STANDARD", u"30@STANDARD", u"aac@aac", QV_AB,
     QV_SR, 'B'},
    {u"MKV", u"MKV", QV_ORIG, u"h264@h264", u"1500K@STANDARD", QV_OVAL, u"aac@aac", QV_AB, QV_SR, 'B'},
    {u"MP4", u"MP4", QV_ORIG, u"mpeg4@mpeg4-h264(Normal)-h264(High)", u"6000K@STANDARD", QV_OVAL, u"aac@aac", QV_AB,
     QV_SR, 'B'},
    {u"MKV", u"MKV", QV_ORIG, u"h264@h264", u"6000K@STANDARD", QV_OVAL, u"aac@aac-ac3-pcm_s16l", QV_AB, QV_SR, 'B'},
    {u"MOV", u"MOV", QV_ORIG, u"mpeg4@mpeg4-h264(Normal)-h264(High)", u"6000K@STANDARD", QV_OVAL, u"aac@aac", QV_AB,
     QV_SR, 'B'},
    {u"AC3", u"AC3", u"", u"", u"", u"", u"ac3@ac3", QV_AB, QV_SR, 0},
    {u"MP3", u"MP3", u"", u"", u"", u"", u"mp3@mp3", QV_AB, QV_SR, 0},
    {u"WAV", u"WAV", u"", u"", u"", u"", u"pcm_s16le@pcm_s16le", QV_AB, QV_SR, 0},
    {u"WMA", u"WMA", u"", u"", u"", u"", u"wma7x@wma7x", QV_AB, QV_SR, 0},
    {u"MPEG-I", u"MPG", QV_ORIG, u"mpeg1video@mpeg1video", u"6000K@STANDARD", u"30@STANDARD", u"mp2@mp2", QV_AB, QV_SR,
     'B'},
    {u"MPEG-II", u"MPG", QV_ORIG, u"mpeg2video@mpeg2video", u"6000K@STANDARD", u"30@STANDARD", u"mp2@mp2", QV_AB, QV_SR,
     'B'},
    {u"OGG", u"OGG", QV_ORIG, u"libtheora@libtheora", u"6000K@STANDARD", u"30@STANDARD", u"libvorbis@libvorbis", QV_AB,
     QV_SR, 'B'},
    {u"PSP", u"MP4", u"368x208@368x208-320x240", u"h264@h264", u"6000K@STANDARD", u"29.97@STANDARD", u"aac@aac", QV_AB,
     QV_SR, 'B'},
    {u"PS3", u"MP4", u"720x480@1920x1080-1280x720-720x480-640x480", u"h264@h264", u"6000K@STANDARD", u"29.97@STANDARD",
     u"aac@aac", QV_AB, QV_SR, 'B'},
    {u"WMV", u"WMV", QV_ORIG, u"wmv2@wmv2", u"6000K@STANDARD", QV_OVAL, u"wmav2@wmav2", QV_AB, QV_SR, 'B'},
    {u"RM", u"RM", QV_ORIG, u"rv10@rm10-rv20", u"6000K@STANDARD", QV_OVAL, u"ac3@ac3", QV_AB, QV_SR, 'B'},
    {u"ZEN AVI", u"AVI", u"320x240@Original Size-320x240", u"xvid@xvid", u"6000K@STANDARD", u"30@STANDARD", u"mp3@mp3",
     QV_AB, QV_SR, 'B'},
    {u"MPEG", u"MPG", QV_ORIG, u"MPEG 1@MPEG 1-MPEG 2", u"6000K@STANDARD", u"30@STANDARD", u"mp2@mp2", QV_AB, QV_SR,
     'B'},
    {u"DVD", u"DVD", u"DVD(NTSC 16:9)@DVD(NTSC 16:9)-DVD(NTSC 4:3)-DVD(PAL 16:9)-DVD(PAL 4:3)", QV_AUTO, QV_AUTO,
     QV_AUTO, QV_AUTO, QV_AUTO, QV_AUTO, 'C'},
    {u"VCD", u"VCD", u"VCD(NTSC)@VCD(NTSC)-VCD(PAL)", QV_AUTO, QV_AUTO, QV_AUTO, QV_AUTO, QV_AUTO, QV_AUTO, 'C'},
    {u"SVCD", u"SVCD", u"SVCD(NTSC)@SVCD(NTSC)-SVCD(PAL)", QV_AUTO, QV_AUTO, QV_AUTO, QV_AUTO, QV_AUTO, QV_AUTO, 'C'},
    {u"SWF", u"SWF", QV_ORIG, u"flv@flv", u"6000K@STANDARD", QV_OVAL, u"mp3@mp3", QV_AB, u"44100@44100-22050-11025",
     'C'},
};

#undef QV_ORIG
#undef QV_OVAL
#undef QV_AB
#undef QV_SR
#undef QV_AUTO

// The combo's order is its own and differs from the table's: "AVI" is item 2 here but row 3 there,
// so a combo index must go through FindProfile to become a profile index. Each text must equal a
// ComboText exactly, or that search returns -1.
const char16_t* const ComboItems[FormatComboCount] = {
    u"3GP Mobile Phone Video (Mono)",
    u"3GP Mobile Phone Video (Stereo)",
    u"AVI",
    u"ASF",
    u"BlackBerry 3GP (Mono)",
    u"BlackBerry AVI",
    u"BlackBerry MP4",
    u"DVD",
    u"FLV",
    u"Images/Pictures",
    u"iPad",
    u"iPad HD",
    u"iPhone",
    u"iPhone HD",
    u"iPod",
    u"iPod Touch",
    u"MKV",
    u"MOV",
    u"MP3",
    u"MP4",
    u"MPEG",
    u"OGG",
    u"PSP",
    u"PS3",
    u"RM",
    u"SWF",
    u"SVCD",
    u"VCD",
    u"WAV",
    u"WMV",
    u"ZEN AVI",
};

// The profiles whose outputs go on a disc, and those whose players want a
// thumbnail beside the file; the first of the discs is authored.
const char16_t* const DiscProfiles[] = {u"DVD", u"SVCD", u"VCD"};
const char16_t* const ThumbnailProfiles[] = {u"PSP", u"PS3"};

// Works from which cells are empty: "MP3" has neither size nor codec and is audio only, while
// "Images/Pictures" has a codec cell but no size and so makes pictures. Filling or clearing those
// cells in a row therefore changes its traits.
TProfileTraits TraitsOfRow(const VideoInfo& v) {
  TProfileTraits t;
  t.AudioOnly = v.VideoSize.empty() && v.VideoCodec.empty();
  t.Pictures = v.VideoSize.empty() && !v.VideoCodec.empty();
  for (const char16_t* name : DiscProfiles) t.Disc = t.Disc || v.ComboText == name;
  t.DiscFolder = v.ComboText == DiscProfiles[0];
  for (const char16_t* name : ThumbnailProfiles) t.Thumbnail = t.Thumbnail || v.ComboText == name;
  return t;
}

// The items of a grid value "default@item1-item2-...".
std::vector<String> OfferedItems(const String& value) {
  // For "BMP@BMP-JPEG" the scan starts at 4, after the "@", and yields "BMP" and "JPEG". Without
  // an "@" the whole text is split, and an empty text gives no items. An item cannot itself
  // contain a dash.
  std::vector<String> items;
  const size_t at = value.find(u'@');
  size_t from = at == String::npos ? 0 : at + 1;
  while (from < value.size()) {
    size_t dash = value.find(u'-', from);
    if (dash == String::npos) dash = value.size();
    items.push_back(value.substr(from, dash - from));
    // After the last item this lies one past the size, which ends the loop.
    from = dash + 1;
  }
  return items;
}

struct TProfileTables {
  VideoInfo Magic[MagicTableCount];
  String Combo[FormatComboCount];
  TProfileTraits Traits[MagicTableCount];
  // The picture formats a picture profile offers, with its traits.
  std::vector<std::pair<String, TProfileTraits>> PictureFormats;

  TProfileTables() {
    for (Integer i = 0; i < MagicTableCount; ++i) {
      const TRowText& r = Rows[i];
      VideoInfo& v = Magic[i];
      v.Number = i;
      v.ComboText = r.ComboText;
      v.OutFormat = r.OutFormat;
      v.VideoSize = r.VideoSize;
      v.VideoCodec = r.VideoCodec;
      v.VideoBitrate = r.VideoBitrate;
      v.FrameRate = r.FrameRate;
      v.AudioCodec = r.AudioCodec;
      v.AudioBitrate = r.AudioBitrate;
      v.SamplingRate = r.SamplingRate;
      if (r.Levels) {
        // 'C' - 'A' gives set 2. The letter is not checked, so one outside 'A'..'D' would read
        // past the sets.
        const char16_t* const* set = LevelSets[r.Levels - 'A'];
        // Highest level first, matching the columns of LevelSets and the array in LevelField; all
        // three orders must agree.
        String* levels[8] = {&v.LeveL8, &v.LeveL7, &v.LeveL6, &v.LeveL5, &v.LeveL4, &v.LeveL3, &v.LeveL2, &v.LeveL1};
        for (int l = 0; l < 8; ++l) *levels[l] = set[l];
      }
    }
    // Only the first row gets a mute cell; in the other rows the field stays empty.
    Magic[0].MuteAudio = u"False@False-True";
    for (Integer i = 0; i < FormatComboCount; ++i) Combo[i] = ComboItems[i];
    for (Integer i = 0; i < MagicTableCount; ++i) {
      Traits[i] = TraitsOfRow(Magic[i]);
      // A picture job is listed by its format, so each offered format is stored with a copy of its
      // profile's traits for Traits to find.
      if (Traits[i].Pictures)
        for (const String& format : OfferedItems(Magic[i].VideoCodec)) PictureFormats.emplace_back(format, Traits[i]);
    }
  }
};

// Built at the first call, which the language makes safe between threads, and independent of the
// order in which other static objects start.
const TProfileTables& ProfileTables() {
  static const TProfileTables tables;
  return tables;
}

// Level 0 is LeveL8 and level 7 is LeveL1. The level is not checked here; LevelBitrates does that
// before calling.
const String& LevelField(const VideoInfo& v, Integer level) {
  const String* levels[8] = {&v.LeveL8, &v.LeveL7, &v.LeveL6, &v.LeveL5, &v.LeveL4, &v.LeveL3, &v.LeveL2, &v.LeveL1};
  return *levels[level];
}

}  // namespace

namespace ProfileTable {

const VideoInfo& MagicTable(Integer index) { return ProfileTables().Magic[index]; }

// The index is used unchecked and must lie in 0..FormatComboCount-1.
const String& FormatComboItems(Integer index) { return ProfileTables().Combo[index]; }

// Two rows are named "MKV", 17 and 19; a search by name gives 17.
Integer FindProfile(const String& name) {
  for (Integer i = 0; i < MagicTableCount; ++i)
    if (ProfileTables().Magic[i].ComboText == name) return i;
  return -1;
}

Integer FillFormatCombo(TStrings* items) {
  items->BeginUpdate();
  items->Clear();
  for (Integer i = 0; i < FormatComboCount; ++i) items->Add(ProfileTables().Combo[i]);
  items->EndUpdate();
  return 0;
}

// Row 0 at level 2 holds "800K-12.2K" and gives "800K" and "12.2K", units kept. A row without a
// level letter, such as "AC3", has empty fields, so no dash is found. On false both output strings
// are left as they were.
bool LevelBitrates(Integer profileIndex, Integer level, String& videoBitrate, String& audioBitrate) {
  if (profileIndex < 0 || profileIndex >= MagicTableCount || level < 0 || level > 7) return false;
  const String& pair = LevelField(ProfileTables().Magic[profileIndex], level);
  size_t dash = pair.find(u'-');
  if (dash == String::npos) return false;
  videoBitrate = pair.substr(0, dash);
  audioBitrate = pair.substr(dash + 1);
  return true;
}

String OutputExtension(Integer profileIndex) {
  if (profileIndex < 0 || profileIndex >= MagicTableCount) return String();
  const VideoInfo& v = ProfileTables().Magic[profileIndex];
  // Tested before OutFormat is used, since "DVD" would otherwise give "dvd". An index out of range
  // gives an empty string.
  if (ProfileTables().Traits[profileIndex].Disc) return u"mpg";
  return LowerCase(v.OutFormat);
}

bool IsDeviceProfile(Integer profileIndex) {
  if (profileIndex < 0 || profileIndex >= MagicTableCount) return false;
  const VideoInfo& v = ProfileTables().Magic[profileIndex];
  const String size = v.VideoSize;
  // An empty size rules out audio and picture profiles, and discs are excluded although they name
  // a size too. Only the start of the cell, its default, is compared: "320x240@Original
  // Size-320x240" still counts as a device, "Original Size@STANDARD" does not.
  return !ProfileTables().Traits[profileIndex].Disc && !size.empty() && size.compare(0, 13, u"Original Size") != 0;
}

// Profile names are tried first, then picture formats: "JPEG" names no row and gets the traits of
// "Images/Pictures". An unknown name gets a static object with all traits false, so the returned
// reference is valid in that case too.
const TProfileTraits& Traits(const String& name) {
  static const TProfileTraits none;
  const TProfileTables& tables = ProfileTables();
  const Integer profile = FindProfile(name);
  if (profile >= 0) return tables.Traits[profile];
  for (const auto& [format, traits] : tables.PictureFormats)
    if (format == name) return traits;
  return none;
}

}  // namespace ProfileTable
