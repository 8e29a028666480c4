/*
 * Pins down the conversion profiles and the settings grid that is filled from them. A profile name
 * is looked up to a row number, the row's cells hold a default and its choices in one text, and
 * ParseProfileToGrid turns those cells into the items and value of each grid row. The tests follow
 * that path: first the table and its lookups, then the splitting of a cell, then the grid. The
 * expected table is written out in full here, so a change to a profile has to be made in both
 * places.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"
#include "core/StringList.h"
#include "core/Utf.h"

using namespace ProfileTable;
using namespace ProfileGrid;

namespace {
// Builds a String from each literal, so that whole item lists can be compared with one EXPECT_EQ.
std::vector<String> Strs(std::initializer_list<const char16_t*> list) { return {list.begin(), list.end()}; }
}  // namespace

// MKV names both row 17 and row 19, so the expected 17 shows that the first match wins. Another
// case, a trailing space, an empty name or an unknown one gives -1.
TEST(ProfileTable, LookupIsExactCaseSignificantAndFirstMatchWins) {
  struct Case {
    const char16_t* Name;
    Integer Row;
  } cases[] = {{u"MKV", 17},
               {u"mkv", -1},
               {u"Foo", -1},
               {u"", -1},
               {u"DVD", 34},
               {u"SWF", 37},
               {u"3GP Mobile Phone Video (Mono)", 0},
               {u"3GP Mobile Phone Video (Mono) ", -1}};
  for (const Case& c : cases) EXPECT_EQ(FindProfile(c.Name), c.Row) << StringToUTF8(c.Name);
}

// A row's Number must equal its index, because the result of FindProfile is used directly as an
// index into the table. The 31 offered names and the 7 hidden rows together make up the 38 rows.
TEST(ProfileTable, EveryRowNumbersItselfAndEveryOfferedNameIsFoundInItsRow) {
  for (Integer i = 0; i < MagicTableCount; ++i) EXPECT_EQ(MagicTable(i).Number, i);
  TStringList items;
  EXPECT_EQ(FillFormatCombo(&items), 0);
  ASSERT_EQ(items.Count(), FormatComboCount);
  EXPECT_EQ(items.Strings(0), u"3GP Mobile Phone Video (Mono)");
  EXPECT_EQ(items.Strings(30), u"ZEN AVI");
  for (Integer i = 0; i < FormatComboCount; ++i) {
    Integer row = FindProfile(items.Strings(i));
    // Stops the test on -1, which must not be used as an index in the next check.
    ASSERT_GE(row, 0) << StringToUTF8(items.Strings(i));
    EXPECT_EQ(MagicTable(row).ComboText, items.Strings(i));
  }
  // Rows that are never offered.
  for (Integer hidden : {9, 16, 19, 21, 24, 25, 26})
    for (Integer i = 0; i < FormatComboCount; ++i) EXPECT_NE(FindProfile(items.Strings(i)), hidden);
}

// Every cell of every row, held against the table as it is meant to be: the
// converter's settings grids and output names come from these texts alone.
TEST(ProfileTable, EveryCellOfEveryRowIsAsTheProfilesDefineIt) {
  // The expected content of one row. The eight level cells are not repeated in each row: many rows
  // share the same eight, so a letter picks one of the sets further down.
  struct TRow {
    Integer Number;
    // In a filled cell the text before the @ is the default and the text after it lists the
    // choices, separated by hyphens. The default need not come first: the PS3 size cell starts
    // with 720x480 but lists 1920x1080 first. STANDARD alone stands for the shared list of that
    // setting. An empty cell means that the profile does not offer the setting.
    const char16_t *ComboText, *OutFormat, *VideoSize, *VideoCodec, *VideoBitrate, *FrameRate, *AudioCodec,
        *AudioBitrate, *SamplingRate;
    char Levels;  // the level set below, 0 for none
  };
  // clang-format off
  const TRow rows[] = {
      {0, u"3GP Mobile Phone Video (Mono)", u"3GP", u"Original Size@STANDARD", u"mpeg4@mpeg4", u"1500K@STANDARD", u"Original Value@STANDARD", u"amr_nb@amr_nb", u"12.2K@12.2K", u"8000@8000", 'A'},
      {1, u"3GP Mobile Phone Video (Stereo)", u"3GP", u"Original Size@STANDARD", u"mpeg4@mpeg4", u"1500K@STANDARD", u"Original Value@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {2, u"ASF", u"ASF", u"Original Size@STANDARD", u"wmv2@wmv2", u"6000K@STANDARD", u"Original Value@STANDARD", u"wmav2@wmav2", u"128K@STANDARD", u"44100@STANDARD", 'C'},
      {3, u"AVI", u"AVI", u"Original Size@STANDARD", u"msmpeg4v2@msmpeg4v2-xvid-h264-mpeg4-mjpeg-uncompressed", u"6000K@STANDARD", u"Original Value@STANDARD", u"mp3@mp3-ac3", u"128K@STANDARD", u"44100@STANDARD", 'C'},
      {4, u"BlackBerry 3GP (Mono)", u"3GP", u"320x240@320x240-240x180-176x144-Original", u"mpeg4@mpeg4", u"6000K@STANDARD", u"Original Value@STANDARD", u"amr_nb@amr_nb", u"12.2K@12.2K", u"8000@8000", 'D'},
      {5, u"BlackBerry AVI", u"AVI", u"320x240@320x240-240x180-176x144-Original", u"mpeg4@mpeg4-h264", u"6000K@STANDARD", u"Original Value@STANDARD", u"mp3@mp3", u"128K@STANDARD", u"44100@STANDARD", 'C'},
      {6, u"BlackBerry MP4", u"MP4", u"320x240@320x240-240x180-176x144-Original", u"mpeg4@mpeg4-h264", u"6000K@STANDARD", u"Original Value@STANDARD", u"mpeg4aac@mpeg4aac", u"128K@STANDARD", u"44100@STANDARD", 'C'},
      {7, u"FLV", u"FLV", u"Original Size@STANDARD", u"flv@flv", u"6000K@STANDARD", u"Original Value@STANDARD", u"mp3@mp3", u"128K@STANDARD", u"44100@44100-22050-11025", 'C'},
      {8, u"Images/Pictures", u"BMP", u"", u"BMP@BMP-JPEG", u"", u"", u"", u"", u"", 'B'},
      {9, u"3GP Phone Video", u"3GP", u"Original Size@STANDARD", u"mpeg4@mpeg4", u"1500K@1500K-STANDARD", u"Original Value@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {10, u"iPad", u"MP4", u"640x480@640x480-640x360-720x404", u"mpeg4@mpeg4", u"3000K@STANDARD", u"30@STANDARD", u"libfaac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {11, u"iPad HD", u"MP4", u"960x540@960x540-1280x720", u"h264@h264", u"1500K@STANDARD", u"30@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {12, u"iPhone", u"MP4", u"480x320@480x320-640x480", u"mpeg4@mpeg4", u"1800K@STANDARD", u"30@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {13, u"iPhone HD", u"MP4", u"960x640@960x640", u"h264@h264", u"1500K@STANDARD", u"30@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {14, u"iPod", u"MP4", u"320x240@320x240-640x480", u"mpeg4@mpeg4", u"1800K@STANDARD", u"30@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {15, u"iPod Touch", u"MP4", u"480x320@480x320-640x480", u"mpeg4@mpeg4", u"1800K@STANDARD", u"30@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {16, u"iPod Touch HD", u"MP4", u"960x640@960x640", u"h264@h264", u"1500K@STANDARD", u"30@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {17, u"MKV", u"MKV", u"Original Size@STANDARD", u"h264@h264", u"1500K@STANDARD", u"Original Value@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {18, u"MP4", u"MP4", u"Original Size@STANDARD", u"mpeg4@mpeg4-h264(Normal)-h264(High)", u"6000K@STANDARD", u"Original Value@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {19, u"MKV", u"MKV", u"Original Size@STANDARD", u"h264@h264", u"6000K@STANDARD", u"Original Value@STANDARD", u"aac@aac-ac3-pcm_s16l", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {20, u"MOV", u"MOV", u"Original Size@STANDARD", u"mpeg4@mpeg4-h264(Normal)-h264(High)", u"6000K@STANDARD", u"Original Value@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {21, u"AC3", u"AC3", u"", u"", u"", u"", u"ac3@ac3", u"128K@STANDARD", u"44100@STANDARD", 0},
      {22, u"MP3", u"MP3", u"", u"", u"", u"", u"mp3@mp3", u"128K@STANDARD", u"44100@STANDARD", 0},
      {23, u"WAV", u"WAV", u"", u"", u"", u"", u"pcm_s16le@pcm_s16le", u"128K@STANDARD", u"44100@STANDARD", 0},
      {24, u"WMA", u"WMA", u"", u"", u"", u"", u"wma7x@wma7x", u"128K@STANDARD", u"44100@STANDARD", 0},
      {25, u"MPEG-I", u"MPG", u"Original Size@STANDARD", u"mpeg1video@mpeg1video", u"6000K@STANDARD", u"30@STANDARD", u"mp2@mp2", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {26, u"MPEG-II", u"MPG", u"Original Size@STANDARD", u"mpeg2video@mpeg2video", u"6000K@STANDARD", u"30@STANDARD", u"mp2@mp2", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {27, u"OGG", u"OGG", u"Original Size@STANDARD", u"libtheora@libtheora", u"6000K@STANDARD", u"30@STANDARD", u"libvorbis@libvorbis", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {28, u"PSP", u"MP4", u"368x208@368x208-320x240", u"h264@h264", u"6000K@STANDARD", u"29.97@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {29, u"PS3", u"MP4", u"720x480@1920x1080-1280x720-720x480-640x480", u"h264@h264", u"6000K@STANDARD", u"29.97@STANDARD", u"aac@aac", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {30, u"WMV", u"WMV", u"Original Size@STANDARD", u"wmv2@wmv2", u"6000K@STANDARD", u"Original Value@STANDARD", u"wmav2@wmav2", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {31, u"RM", u"RM", u"Original Size@STANDARD", u"rv10@rm10-rv20", u"6000K@STANDARD", u"Original Value@STANDARD", u"ac3@ac3", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {32, u"ZEN AVI", u"AVI", u"320x240@Original Size-320x240", u"xvid@xvid", u"6000K@STANDARD", u"30@STANDARD", u"mp3@mp3", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {33, u"MPEG", u"MPG", u"Original Size@STANDARD", u"MPEG 1@MPEG 1-MPEG 2", u"6000K@STANDARD", u"30@STANDARD", u"mp2@mp2", u"128K@STANDARD", u"44100@STANDARD", 'B'},
      {34, u"DVD", u"DVD", u"DVD(NTSC 16:9)@DVD(NTSC 16:9)-DVD(NTSC 4:3)-DVD(PAL 16:9)-DVD(PAL 4:3)", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", 'C'},
      {35, u"VCD", u"VCD", u"VCD(NTSC)@VCD(NTSC)-VCD(PAL)", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", 'C'},
      {36, u"SVCD", u"SVCD", u"SVCD(NTSC)@SVCD(NTSC)-SVCD(PAL)", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", u"Auto@Auto", 'C'},
      {37, u"SWF", u"SWF", u"Original Size@STANDARD", u"flv@flv", u"6000K@STANDARD", u"Original Value@STANDARD", u"mp3@mp3", u"128K@STANDARD", u"44100@44100-22050-11025", 'C'},
  };
  // clang-format on
  const std::map<char, std::vector<String>> levelSets = {
      {'A', Strs({u"1500K-12.2K", u"1200K-12.2K", u"800K-12.2K", u"600K-12.2K", u"400K-12.2K", u"200K-12.2K",
                  u"100K-12.2K", u"64K-12.2K"})},
      {'B', Strs({u"6000K-128K", u"1200K-128K", u"600K-128K", u"400K-128K", u"200K-128K", u"100K-128K", u"80K-128K",
                  u"64K-128K"})},
      {'C', Strs({u"6000K-128K", u"1200K-128K", u"600K-128K", u"400K-96K", u"200K-96K", u"100K-64K", u"80K-64K",
                  u"64K-32K"})},
      {'D', Strs({u"6000K-12.2K", u"1200K-12.2K", u"800K-12.2K", u"600K-12.2K", u"400K-12.2K", u"200K-12.2K",
                  u"100K-12.2K", u"64K-12.2K"})},
      {0, std::vector<String>(8)}};
  // Without equal counts, a row added to the table would go unchecked, or the loop would ask for a
  // row that does not exist.
  ASSERT_EQ(std::size(rows), size_t(MagicTableCount));
  for (const TRow& r : rows) {
    SCOPED_TRACE("row " + std::to_string(r.Number));
    // The row is fetched by the expected number and must then report that same number, which
    // catches rows that were swapped or inserted without renumbering.
    const VideoInfo& v = MagicTable(r.Number);
    EXPECT_EQ(r.Number, v.Number);
    // Each entry pairs the expected text with the actual one under a label, so a failure names the
    // cell. MuteAudio has no column above because only row 0 fills it.
    const std::pair<const char*, std::pair<String, String>> cells[] = {
        {"ComboText", {r.ComboText, v.ComboText}},
        {"OutFormat", {r.OutFormat, v.OutFormat}},
        {"VideoSize", {r.VideoSize, v.VideoSize}},
        {"VideoCodec", {r.VideoCodec, v.VideoCodec}},
        {"VideoBitrate", {r.VideoBitrate, v.VideoBitrate}},
        {"FrameRate", {r.FrameRate, v.FrameRate}},
        {"AudioCodec", {r.AudioCodec, v.AudioCodec}},
        {"AudioBitrate", {r.AudioBitrate, v.AudioBitrate}},
        {"SamplingRate", {r.SamplingRate, v.SamplingRate}},
        {"MuteAudio", {r.Number == 0 ? u"False@False-True" : u"", v.MuteAudio}},
    };
    // Compared as UTF-8 so that a failure prints readable text.
    for (const auto& [name, c] : cells) EXPECT_EQ(StringToUTF8(c.first), StringToUTF8(c.second)) << name;
    // The audio rows 21 to 24 use key 0, which maps to eight empty strings. A letter without a set
    // makes at() throw instead of passing unnoticed.
    const std::vector<String>& levels = levelSets.at(r.Levels);
    // Listed from LeveL8 down to LeveL1 to match the order of the sets, so index i belongs to
    // LeveL(8 - i): index 3 is LeveL5.
    const String* got[] = {&v.LeveL8, &v.LeveL7, &v.LeveL6, &v.LeveL5, &v.LeveL4, &v.LeveL3, &v.LeveL2, &v.LeveL1};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(StringToUTF8(levels[i]), StringToUTF8(*got[i])) << "LeveL" << 8 - i;
    // The fields no row fills.
    const String* empty[] = {&v.FileQuality,  &v.HighestV,    &v.HigherV,    &v.NormalV,   &v.LowerV,
                             &v.LowestV,      &v.HighestA,    &v.HigherA,    &v.NormalA,   &v.LowerA,
                             &v.LowestA,      &v.Contrast,    &v.Brightness, &v.Rotate,    &v.Flip,
                             &v.DeInterlace,  &v.EnableVideo, &v.KeepAspect, &v.LetterBox, &v.HD,
                             &v.AudioChannel, &v.AudioVolume, &v.SyncAudio};
    // A failure gives only the position in the array above, counted from 0: 11, for example, is
    // Contrast.
    for (size_t i = 0; i < std::size(empty); ++i) EXPECT_EQ("", StringToUTF8(*empty[i])) << "empty field " << i;
  }
  // The order in which the names are offered, which is not the order of the rows: AVI comes before
  // ASF although its row is later, and DVD is item 7 but row 34. A list index must therefore go
  // through FindProfile before it is used as a row number.
  const char16_t* const offered[FormatComboCount] = {u"3GP Mobile Phone Video (Mono)",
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
                                                     u"ZEN AVI"};
  for (Integer i = 0; i < FormatComboCount; ++i)
    EXPECT_EQ(StringToUTF8(offered[i]), StringToUTF8(FormatComboItems(i))) << "offered name " << i;
}

// The second argument counts levels from the highest, so 0 is LeveL8 and 7 is LeveL1. For row 0,
// index 7 is the cell "64K-12.2K", which splits at the hyphen into a video rate of 64K and an
// audio rate of 12.2K.
TEST(ProfileTable, LevelPairsAndExtensions) {
  String v, a;
  ASSERT_TRUE(LevelBitrates(0, 7, v, a));
  EXPECT_EQ(v, u"64K");
  EXPECT_EQ(a, u"12.2K");
  // Index 3 of that set is "400K-96K".
  ASSERT_TRUE(LevelBitrates(2, 3, v, a));  // set C, "Level 5"
  EXPECT_EQ(v, u"400K");
  EXPECT_EQ(a, u"96K");
  // The level cells of these rows are empty, so there is no pair to return.
  for (Integer audioOnly = 21; audioOnly <= 24; ++audioOnly) EXPECT_FALSE(LevelBitrates(audioOnly, 0, v, a));
  // Both limits are tested one past the end: levels run from 0 to 7 and rows from 0 to 37.
  EXPECT_FALSE(LevelBitrates(0, 8, v, a));
  EXPECT_FALSE(LevelBitrates(38, 0, v, a));

  struct Case {
    const char16_t* Name;
    const char16_t* Ext;
  } cases[] = {{u"MP4", u"mp4"}, {u"Images/Pictures", u"bmp"},
               {u"DVD", u"mpg"}, {u"SVCD", u"mpg"},
               {u"VCD", u"mpg"}, {u"MPEG", u"mpg"},
               {u"WAV", u"wav"}, {u"3GP Mobile Phone Video (Mono)", u"3gp"}};
  // The extension is the row's OutFormat in lower case, so Images/Pictures gives bmp from BMP.
  // DVD, SVCD and VCD are the exceptions: their OutFormat names the disc type, while their files
  // end in mpg.
  for (const Case& c : cases) EXPECT_EQ(OutputExtension(FindProfile(c.Name)), c.Ext) << StringToUTF8(c.Name);
  // a name that is no profile has no extension, and nothing is read past the table
  EXPECT_EQ(OutputExtension(FindProfile(u"No Such Profile")), u"");
  EXPECT_EQ(OutputExtension(38), u"");
}

// Every offered profile's traits, read from its row: only the profiles
// whose rows offer no picture are audio-only, so the dialogs' hiding of the
// video rows and the starter's dropping of the video agree.
TEST(ProfileTable, TraitsComeFromTheRowForEveryOfferedProfileAndPictureFormat) {
  // Turns the five flags into one text, in a fixed order and with a space after each word, so that
  // one comparison covers the flags that must be off as well as those that must be on. DVD, for
  // example, gives "disc folder ".
  const auto traits = [](const String& name) {
    const TProfileTraits& t = Traits(name);
    std::string s;
    if (t.AudioOnly) s += "audio ";
    if (t.Disc) s += "disc ";
    if (t.DiscFolder) s += "folder ";
    if (t.Pictures) s += "pictures ";
    if (t.Thumbnail) s += "thumbnail ";
    return s;
  };
  // Just the profiles with a flag set are listed; the loop expects an empty text for every other
  // offered name. SVCD and VCD are discs without the folder flag, which DVD alone has.
  const std::map<std::string, std::string> special = {
      {"MP3", "audio "},     {"WAV", "audio "},     {"DVD", "disc folder "},
      {"SVCD", "disc "},     {"VCD", "disc "},      {"Images/Pictures", "pictures "},
      {"PSP", "thumbnail "}, {"PS3", "thumbnail "},
  };
  for (Integer i = 0; i < FormatComboCount; ++i) {
    const std::string name = StringToUTF8(FormatComboItems(i));
    const auto it = special.find(name);
    // A name missing from the map is compared with an empty text, so a flag that appears on an
    // ordinary profile fails here.
    EXPECT_EQ(traits(FormatComboItems(i)), it == special.end() ? "" : it->second) << name;
  }
  // A picture job's list shows its format; other names have no traits.
  EXPECT_EQ(traits(u"BMP"), "pictures ");
  // BMP and JPEG are the two choices in the codec cell of Images/Pictures. PNG is not among them
  // and has no traits. Case counts here too: MP3 is audio-only, but "mp3" is no known name.
  EXPECT_EQ(traits(u"JPEG"), "pictures ");
  EXPECT_EQ(traits(u"PNG"), "");
  EXPECT_EQ(traits(u""), "");
  EXPECT_EQ(traits(u"mp3"), "");
}

// The first @ ends the default, so "a@b@c" gives the default a and the single item "b@c". Without
// an @ the default is empty and the whole text is the item. Several items make a list, and empty
// ones are kept: "x@-" yields two. STANDARD selects the shared list only when it stands alone; in
// "1500K@1500K-STANDARD" it is an ordinary item.
TEST(ProfileCell, SplitsDefaultAndChoicesIntoKinds) {
  struct Case {
    const char16_t* Cell;
    const char16_t* Default;
    TProfileCellKind Kind;
    std::vector<String> Items;
  } cases[] = {
      {u"320x240@320x240-240x180-176x144-Original", u"320x240", pkList,
       Strs({u"320x240", u"240x180", u"176x144", u"Original"})},
      {u"1500K@1500K-STANDARD", u"1500K", pkList, Strs({u"1500K", u"STANDARD"})},
      {u"44100@44100-22050-11025", u"44100", pkList, Strs({u"44100", u"22050", u"11025"})},
      {u"44100@STANDARD", u"44100", pkStandard, {}},
      {u"libfaac@aac", u"libfaac", pkSingle, Strs({u"aac"})},
      {u"aac", u"", pkSingle, Strs({u"aac"})},
      {u"a@b@c", u"a", pkSingle, Strs({u"b@c"})},
      {u"@", u"", pkSingle, Strs({u""})},
      {u"x@-", u"x", pkList, Strs({u"", u""})},
  };
  for (const Case& c : cases) {
    TProfileCell cell = SplitProfileCell(c.Cell);
    EXPECT_EQ(cell.Default, c.Default) << StringToUTF8(c.Cell);
    EXPECT_EQ(cell.Kind, c.Kind) << StringToUTF8(c.Cell);
    EXPECT_EQ(cell.Items, c.Items) << StringToUTF8(c.Cell);
  }
}

// Checking the length and both ends catches a lost or added entry without repeating the lists.
// Contrast has 41 entries because it runs from +100 to -100 in steps of 5: twenty above zero, zero
// itself and twenty below.
TEST(ProfileGrid, StandardListsHaveTheirLengthsAndEnds) {
  struct Case {
    Integer Row;
    size_t Count;
    const char16_t* First;
    const char16_t* Last;
  } cases[] = {{grVideoSize, 31, u"Original Size", u"1920x1080"},
               {grVideoBitrate, 25, u"18000K", u"64K"},
               {grFrameRate, 10, u"Original Value", u"5"},
               {grAudioBitrate, 9, u"320K", u"32K"},
               {grSamplingRate, 3, u"48000", u"24000"},
               {grFileQuality, 8, u"Level 8(Highest)", u"Level 1(Lowest)"},
               {grContrast, 41, u"+100", u"-100"},
               {grAudioVolume, 13, u"10%", u"300%"}};
  for (const Case& c : cases) {
    std::vector<String> items = StandardItems(c.Row);
    // Must be an ASSERT, since front() and back() on an empty vector are undefined.
    ASSERT_EQ(items.size(), c.Count) << c.Row;
    EXPECT_EQ(items.front(), c.First);
    EXPECT_EQ(items.back(), c.Last);
  }
  // Looks at the middle of the signed list, where the sign changes: index 19 is 100 - 19 * 5 = 5,
  // written with a plus, and index 20 is a bare 0.
  std::vector<String> signedList = StandardItems(grBrightness);
  EXPECT_EQ(signedList[19], u"+5");
  EXPECT_EQ(signedList[20], u"0");
  EXPECT_EQ(signedList[21], u"-5");
}

// This profile uses each kind of cell. The size cell is a list, so its four choices become the
// items. The bitrate cell "6000K@STANDARD" brings in the 25 shared entries with 6000K selected.
// The rate cell "8000@8000" leaves one item. Rotation and volume have no cell in any row and get
// their general defaults.
TEST(ProfileGrid, DialogTakesProfileDefaultsAndKeepsRowsAProfileLeavesEmpty) {
  TGridRows grid;
  ASSERT_TRUE(ParseProfileToGrid(grid, u"BlackBerry 3GP (Mono)"));
  EXPECT_EQ(grid.RowItems(grVideoSize), Strs({u"320x240", u"240x180", u"176x144", u"Original"}));
  EXPECT_EQ(grid.RowValue(grVideoSize), u"320x240");
  EXPECT_EQ(grid.RowItems(grVideoBitrate).size(), 25u);
  EXPECT_EQ(grid.RowValue(grVideoBitrate), u"6000K");
  EXPECT_EQ(grid.RowItems(grSamplingRate), Strs({u"8000"}));
  EXPECT_EQ(grid.RowValue(grRotate), u"None");
  EXPECT_EQ(grid.RowValue(grAudioVolume), u"100%");

  // An audio-only profile leaves the video rows as they were.
  grid.SetStandardRowsFilled(true);
  ASSERT_TRUE(ParseProfileToGrid(grid, u"MP3"));
  // MP3 has empty video cells, so the size and codec from the BlackBerry profile remain. A caller
  // that hides the video rows must not read them as part of the new profile.
  EXPECT_EQ(grid.RowValue(grVideoSize), u"320x240");
  EXPECT_EQ(grid.RowItems(grVideoCodec), Strs({u"mpeg4"}));
  EXPECT_EQ(grid.RowValue(grAudioCodec), u"mp3");
  // The shared list replaces the single 8000 left by the previous profile.
  EXPECT_EQ(grid.RowItems(grSamplingRate).size(), 3u);

  // The default need not be an item.
  ASSERT_TRUE(ParseProfileToGrid(grid, u"iPad"));
  // The cell is "libfaac@aac": the value comes from the part before the @ and is not checked
  // against the items, so code that looks the value up in the list must cope with not finding it.
  EXPECT_EQ(grid.RowItems(grAudioCodec), Strs({u"aac"}));
  EXPECT_EQ(grid.RowValue(grAudioCodec), u"libfaac");
}

// While the flag is set, parsing a profile leaves rows such as rotation and volume alone, so
// showing the dialog again does not undo what the user chose. The caller owns the flag: it sets it
// after the first fill and clears it when another profile is picked.
TEST(ProfileGrid, FilledFlagKeepsUserChoicesUntilAnotherProfileClearsIt) {
  TGridRows grid;
  ASSERT_TRUE(ParseProfileToGrid(grid, u"AVI"));
  grid.SetStandardRowsFilled(true);
  grid.SetRowValue(grRotate, u"Left");
  grid.SetRowValue(grAudioVolume, u"250%");
  grid.SetRowValue(grFileQuality, u"Level 3");
  ASSERT_TRUE(ParseProfileToGrid(grid, u"AVI"));  // shown again
  EXPECT_EQ(grid.RowValue(grRotate), u"Left");
  EXPECT_EQ(grid.RowValue(grAudioVolume), u"250%");
  // Without this call, MOV would be shown with the rotation and volume chosen for AVI.
  grid.SetStandardRowsFilled(false);  // another profile picked
  ASSERT_TRUE(ParseProfileToGrid(grid, u"MOV"));
  EXPECT_EQ(grid.RowValue(grRotate), u"None");
  EXPECT_EQ(grid.RowValue(grAudioVolume), u"100%");
  EXPECT_EQ(grid.RowValue(grFileQuality), u"Level 8(Highest)");
}

// "mkv" fails only by its case, so the lookup gives -1. The refusal has to come before the grid is
// changed: the preset size survives, and rotation has not received its shared items either.
TEST(ProfileGrid, UnknownProfileLeavesTheGridUntouched) {
  TGridRows grid;
  grid.SetRowValue(grVideoSize, u"keep");
  EXPECT_FALSE(ParseProfileToGrid(grid, u"mkv"));
  EXPECT_EQ(grid.RowValue(grVideoSize), u"keep");
  EXPECT_TRUE(grid.RowItems(grRotate).empty());
}

TEST(ProfileGrid, MainWindowDropsDefaultsButListKindClearsTheValue) {
  // Passing true makes the grid drop the profile's defaults, as the main window needs; the other
  // tests use the dialog's behaviour.
  TGridRows grid(true);
  grid.SetRowValue(grVideoBitrate, u"800K");
  grid.SetRowValue(grVideoSize, u"640x480");
  // The bitrate cell "1800K@STANDARD" replaces the items but not the value, so 800K stays. The
  // size cell "320x240@320x240-640x480" is a list, whose default is dropped and written as an
  // empty text. That clears 640x480 even though it is one of the new choices.
  ASSERT_TRUE(ParseProfileToGrid(grid, u"iPod"));
  EXPECT_EQ(grid.RowValue(grVideoBitrate), u"800K");  // standard kind keeps it
  EXPECT_EQ(grid.RowValue(grVideoSize), u"");         // list kind sets the (dropped) default
  EXPECT_EQ(grid.RowItems(grVideoSize), Strs({u"320x240", u"640x480"}));
}

// AudioChannel is empty in every row of the table, so the choices depend on the profile's name
// instead. The mono 3GP profile gets one choice, while MP4 gets both with stereo selected.
TEST(ProfileGrid, ChannelChoicesFollowTheProfileName) {
  TGridRows grid;
  SetChannelItems(grid, u"3GP Mobile Phone Video (Mono)");
  EXPECT_EQ(grid.RowItems(grAudioChannel), Strs({u"1 (Mono)"}));
  EXPECT_EQ(grid.RowValue(grAudioChannel), u"1 (Mono)");
  // The same grid is used again on purpose: the new items must replace the earlier mono entry, not
  // be added to it.
  SetChannelItems(grid, u"MP4");
  EXPECT_EQ(grid.RowItems(grAudioChannel), Strs({u"1 (Mono)", u"2 (Stereo)"}));
  EXPECT_EQ(grid.RowValue(grAudioChannel), u"2 (Stereo)");
}
