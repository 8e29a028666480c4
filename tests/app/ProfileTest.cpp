#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"
#include "core/StringList.h"
#include "core/Utf.h"

using namespace ProfileTable;
using namespace ProfileGrid;

namespace {
std::vector<String> Strs(std::initializer_list<const char16_t*> list) { return {list.begin(), list.end()}; }
}  // namespace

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

TEST(ProfileTable, EveryRowNumbersItselfAndEveryOfferedNameIsFoundInItsRow) {
  for (Integer i = 0; i < MagicTableCount; ++i) EXPECT_EQ(MagicTable(i).Number, i);
  TStringList items;
  EXPECT_EQ(FillFormatCombo(&items), 0);
  ASSERT_EQ(items.Count(), FormatComboCount);
  EXPECT_EQ(items.Strings(0), u"3GP Mobile Phone Video (Mono)");
  EXPECT_EQ(items.Strings(30), u"ZEN AVI");
  for (Integer i = 0; i < FormatComboCount; ++i) {
    Integer row = FindProfile(items.Strings(i));
    ASSERT_GE(row, 0) << StringToUTF8(items.Strings(i));
    EXPECT_EQ(MagicTable(row).ComboText, items.Strings(i));
  }
  // Rows that are never offered.
  for (Integer hidden : {9, 16, 19, 21, 24, 25, 26})
    for (Integer i = 0; i < FormatComboCount; ++i) EXPECT_NE(FindProfile(items.Strings(i)), hidden);
}

TEST(ProfileTable, LevelPairsAndExtensions) {
  String v, a;
  ASSERT_TRUE(LevelBitrates(0, 7, v, a));
  EXPECT_EQ(v, u"64K");
  EXPECT_EQ(a, u"12.2K");
  ASSERT_TRUE(LevelBitrates(2, 3, v, a));  // set C, "Level 5"
  EXPECT_EQ(v, u"400K");
  EXPECT_EQ(a, u"96K");
  for (Integer audioOnly = 21; audioOnly <= 24; ++audioOnly) EXPECT_FALSE(LevelBitrates(audioOnly, 0, v, a));
  EXPECT_FALSE(LevelBitrates(0, 8, v, a));
  EXPECT_FALSE(LevelBitrates(38, 0, v, a));

  struct Case {
    const char16_t* Name;
    const char16_t* Ext;
  } cases[] = {{u"MP4", u"mp4"}, {u"Images/Pictures", u"bmp"},
               {u"DVD", u"mpg"}, {u"SVCD", u"mpg"},
               {u"VCD", u"mpg"}, {u"MPEG", u"mpg"},
               {u"WAV", u"wav"}, {u"3GP Mobile Phone Video (Mono)", u"3gp"}};
  for (const Case& c : cases) EXPECT_EQ(OutputExtension(FindProfile(c.Name)), c.Ext) << StringToUTF8(c.Name);
  // a name that is no profile has no extension, and nothing is read past the table
  EXPECT_EQ(OutputExtension(FindProfile(u"No Such Profile")), u"");
  EXPECT_EQ(OutputExtension(38), u"");
}

// Every offered profile's traits, read from its row: only the profiles
// whose rows offer no picture are audio-only, so the dialogs' hiding of the
// video rows and the starter's dropping of the video agree.
TEST(ProfileTable, TraitsComeFromTheRowForEveryOfferedProfileAndPictureFormat) {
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
  const std::map<std::string, std::string> special = {
      {"MP3", "audio "},     {"WAV", "audio "},     {"DVD", "disc folder "},
      {"SVCD", "disc "},     {"VCD", "disc "},      {"Images/Pictures", "pictures "},
      {"PSP", "thumbnail "}, {"PS3", "thumbnail "},
  };
  for (Integer i = 0; i < FormatComboCount; ++i) {
    const std::string name = StringToUTF8(FormatComboItems(i));
    const auto it = special.find(name);
    EXPECT_EQ(traits(FormatComboItems(i)), it == special.end() ? "" : it->second) << name;
  }
  // A picture job's list shows its format; other names have no traits.
  EXPECT_EQ(traits(u"BMP"), "pictures ");
  EXPECT_EQ(traits(u"JPEG"), "pictures ");
  EXPECT_EQ(traits(u"PNG"), "");
  EXPECT_EQ(traits(u""), "");
  EXPECT_EQ(traits(u"mp3"), "");
}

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
    ASSERT_EQ(items.size(), c.Count) << c.Row;
    EXPECT_EQ(items.front(), c.First);
    EXPECT_EQ(items.back(), c.Last);
  }
  std::vector<String> signedList = StandardItems(grBrightness);
  EXPECT_EQ(signedList[19], u"+5");
  EXPECT_EQ(signedList[20], u"0");
  EXPECT_EQ(signedList[21], u"-5");
}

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
  EXPECT_EQ(grid.RowValue(grVideoSize), u"320x240");
  EXPECT_EQ(grid.RowItems(grVideoCodec), Strs({u"mpeg4"}));
  EXPECT_EQ(grid.RowValue(grAudioCodec), u"mp3");
  EXPECT_EQ(grid.RowItems(grSamplingRate).size(), 3u);

  // The default need not be an item.
  ASSERT_TRUE(ParseProfileToGrid(grid, u"iPad"));
  EXPECT_EQ(grid.RowItems(grAudioCodec), Strs({u"aac"}));
  EXPECT_EQ(grid.RowValue(grAudioCodec), u"libfaac");
}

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
  grid.SetStandardRowsFilled(false);  // another profile picked
  ASSERT_TRUE(ParseProfileToGrid(grid, u"MOV"));
  EXPECT_EQ(grid.RowValue(grRotate), u"None");
  EXPECT_EQ(grid.RowValue(grAudioVolume), u"100%");
  EXPECT_EQ(grid.RowValue(grFileQuality), u"Level 8(Highest)");
}

TEST(ProfileGrid, UnknownProfileLeavesTheGridUntouched) {
  TGridRows grid;
  grid.SetRowValue(grVideoSize, u"keep");
  EXPECT_FALSE(ParseProfileToGrid(grid, u"mkv"));
  EXPECT_EQ(grid.RowValue(grVideoSize), u"keep");
  EXPECT_TRUE(grid.RowItems(grRotate).empty());
}

TEST(ProfileGrid, MainWindowDropsDefaultsButListKindClearsTheValue) {
  TGridRows grid(true);
  grid.SetRowValue(grVideoBitrate, u"800K");
  grid.SetRowValue(grVideoSize, u"640x480");
  ASSERT_TRUE(ParseProfileToGrid(grid, u"iPod"));
  EXPECT_EQ(grid.RowValue(grVideoBitrate), u"800K");  // standard kind keeps it
  EXPECT_EQ(grid.RowValue(grVideoSize), u"");         // list kind sets the (dropped) default
  EXPECT_EQ(grid.RowItems(grVideoSize), Strs({u"320x240", u"640x480"}));
}

TEST(ProfileGrid, ChannelChoicesFollowTheProfileName) {
  TGridRows grid;
  SetChannelItems(grid, u"3GP Mobile Phone Video (Mono)");
  EXPECT_EQ(grid.RowItems(grAudioChannel), Strs({u"1 (Mono)"}));
  EXPECT_EQ(grid.RowValue(grAudioChannel), u"1 (Mono)");
  SetChannelItems(grid, u"MP4");
  EXPECT_EQ(grid.RowItems(grAudioChannel), Strs({u"1 (Mono)", u"2 (Stereo)"}));
  EXPECT_EQ(grid.RowValue(grAudioChannel), u"2 (Stereo)");
}
