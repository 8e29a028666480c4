/*
 * Checks that converter settings survive a save and a load, and which folder becomes the default
 * output folder. The fixture points the home folder, the configuration folder and the registry
 * store into a temporary folder, so a test starts without stored settings. Tests fill the store
 * through SaveSettings or with raw registry writes, then load into a struct whose switches were
 * set beforehand, which shows whether a value was read or left alone. The last test does this from
 * two processes sharing one store.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "app/Settings.h"
#include "core/Env.h"
#include "core/Registry.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

using TAppSettings = qvApp::TConverterSettings;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  qvTest::TTempDir FDir{"qv-settings"};
  String FHome, FConfig;
  // The old values are read before they are replaced, so TearDown can put them back. Only
  // home/Films is created, so the default folder stays the home folder until a test calls
  // WriteUserDirs.
  void SetUp() override {
    FHome = GetEnvironmentVariable(u"HOME");
    FConfig = GetEnvironmentVariable(u"XDG_CONFIG_HOME");
    std::filesystem::create_directories(FDir.Path() / "home" / "Films");
    SetEnvironmentVariable(u"HOME", FDir.File("home"));
    SetEnvironmentVariable(u"XDG_CONFIG_HOME", FDir.File("config"));
    qvRegistry::SetStoreFile(FDir.File("registry.txt"));
  }
  void TearDown() override {
    qvRegistry::SetStoreFile(String());
    SetEnvironmentVariable(u"HOME", FHome);
    // An empty saved value is treated as unset, so the variable is removed instead of being left
    // defined but empty.
    if (FConfig.empty())
      UnsetEnvironmentVariable(u"XDG_CONFIG_HOME");
    else
      SetEnvironmentVariable(u"XDG_CONFIG_HOME", FConfig);
  }
  // Default folders come back with a closing slash, so the expected value carries one too.
  String Home() const { return FDir.File("home") + u"/"; }
  void WriteUserDirs(const std::string& text) {
    std::filesystem::create_directories(FDir.Path() / "config");
    qvTest::WriteFile(FDir.Path() / "config" / "user-dirs.dirs", text);
  }
  // Settings whose every switch is the opposite of its saved-less default.
  static TAppSettings Flipped() {
    TAppSettings s;
    s.Overwrite = true;
    s.PlaySound = true;
    s.ShowPlayer = false;
    s.Preview = false;
    return s;
  }
};

}  // namespace

TEST_F(SettingsTest, SavedSettingsLoadBack) {
  TAppSettings saved;
  saved.Form2OutputFolder = u"/a";
  saved.Form3OutputFolder = u"/b é";
  saved.Form4OutputFolder = u"/c";
  saved.Form5OutputFolder = u"/d";
  saved.SoundFile = u"/s/done.wav";
  saved.Overwrite = true;
  saved.PlaySound = true;
  saved.ShowPlayer = false;
  saved.Preview = true;
  Settings::SaveSettings(saved);

  TAppSettings loaded = Flipped();
  // Preview was saved as true and starts as false here, so the last check passes only if loading
  // read it.
  loaded.Preview = false;
  Settings::LoadSettings(loaded);
  EXPECT_EQ(loaded.Form2OutputFolder, u"/a");
  EXPECT_EQ(loaded.Form3OutputFolder, u"/b é");
  EXPECT_EQ(loaded.Form5OutputFolder, u"/d");
  EXPECT_EQ(loaded.SoundFile, u"/s/done.wav");
  EXPECT_TRUE(loaded.Overwrite);
  EXPECT_TRUE(loaded.PlaySound);
  EXPECT_FALSE(loaded.ShowPlayer);
  EXPECT_TRUE(loaded.Preview);

  // Reads the store directly to pin its format: a switch is kept as an integer, true as 1.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(Settings::SettingsKey));
  EXPECT_EQ(reg.GetDataType(u"Overwrite"), rdInteger);
  EXPECT_EQ(reg.ReadInteger(u"Overwrite"), 1);
}

TEST_F(SettingsTest, FirstRunGivesDefaultFoldersAndKeepsTheBoxes) {
  // With nothing stored, the folders get the default while the switches keep what the caller
  // passed in.
  TAppSettings loaded = Flipped();
  Settings::LoadSettings(loaded);
  EXPECT_EQ(loaded.Form2OutputFolder, Home());
  EXPECT_EQ(loaded.Form5OutputFolder, Home());
  EXPECT_EQ(loaded.SoundFile, u"");
  EXPECT_TRUE(loaded.Overwrite);
  EXPECT_FALSE(loaded.ShowPlayer);
  EXPECT_FALSE(loaded.Preview);
}

// Switches are read in the order Overwrite, PlaySound, ShowPlayer, Preview, and the first missing
// one ends the reading. The stored true for Preview is therefore never reached and the false from
// Flipped stays. A folder of blanks counts as empty, just like the absent Form4 one.
TEST_F(SettingsTest, AMissingBooleanEndsTheLoadingAndEmptyFoldersGetTheDefault) {
  WriteUserDirs("XDG_VIDEOS_DIR=\"$HOME/Films\"\n");
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Settings::SettingsKey, true));
    reg.WriteString(u"Form2 Output Folder", u"   ");
    reg.WriteString(u"Form3 Output Folder", u"/kept");
    reg.WriteBool(u"Overwrite", false);
    reg.WriteBool(u"PlaySound", false);
    reg.WriteBool(u"Preview", true);  // "ShowPlayer" before it is missing
  }
  TAppSettings loaded = Flipped();
  Settings::LoadSettings(loaded);
  EXPECT_EQ(loaded.Form2OutputFolder, Home() + u"Films/");
  EXPECT_EQ(loaded.Form3OutputFolder, u"/kept");
  EXPECT_EQ(loaded.Form4OutputFolder, Home() + u"Films/");
  EXPECT_FALSE(loaded.Overwrite);
  EXPECT_FALSE(loaded.PlaySound);
  EXPECT_FALSE(loaded.ShowPlayer);
  EXPECT_FALSE(loaded.Preview);
}

TEST_F(SettingsTest, VideosFolderComesFromUserDirsElseHome) {
  const String home = u"/home/u";
  struct Case {
    std::string Text;
    const char16_t* Expected;
  } cases[] = {
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n", u"/home/u/Videos"},
      {"  XDG_VIDEOS_DIR=\"/media/v\"\r\n", u"/media/v"},
      {"XDG_VIDEOS_DIR=\"$HOME/Vid\xc3\xa9os\"", u"/home/u/Vidéos"},
      {"XDG_VIDEOS_DIR=\"$HOMEX/v\"\n", u""},
      {"XDG_VIDEOS_DIR=\"relative\"\n", u""},
      {"XDG_VIDEOS_DIR=\"$HOME/unterminated\n", u""},
      {"XDG_VIDEOS_DIR=\"\n", u""},
      {"XDG_VIDEOS_DIR=", u""},
      {"", u""},
      {std::string("\0\xff\xfe", 3), u""},
  };
  // The result is empty unless the value is quoted on both sides and is absolute or starts with
  // $HOME as a whole name, so $HOMEX is refused. Leading blanks, a carriage return and a missing
  // last newline are accepted.
  for (const Case& c : cases) EXPECT_EQ(Settings::ParseUserVideosDir(c.Text, home), c.Expected) << c.Text;

  EXPECT_EQ(Settings::DefaultOutputFolder(), Home());  // no user-dirs file
  WriteUserDirs("XDG_VIDEOS_DIR=\"$HOME/Missing\"\n");
  EXPECT_EQ(Settings::DefaultOutputFolder(), Home());  // named but not there
  WriteUserDirs("XDG_VIDEOS_DIR=\"$HOME/Films\"\n");
  EXPECT_EQ(Settings::DefaultOutputFolder(), Home() + u"Films/");
}

// Two instances on one store, the one that closes last knowing nothing of
// the other's change: each keeps its own, neither undoes the other's.
TEST_F(SettingsTest, TwoInstancesClosingInTurnKeepEachOthersChanges) {
  TAppSettings first;
  first.Form2OutputFolder = u"/two";
  first.Form3OutputFolder = u"/three";
  first.Form4OutputFolder = u"/four";
  first.Form5OutputFolder = u"/five";
  Settings::SaveSettings(first);

  TAppSettings a;
  Settings::LoadSettings(a);
  // The pipes force the order B loads, A saves, B saves. B thus still holds the old /two when it
  // saves, and only a save that leaves unchanged values alone keeps A's /a/films.
  int loaded[2], go[2];
  ASSERT_EQ(pipe(loaded), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t b = qvTest::ForkAlone();
  ASSERT_GE(b, 0);
  if (b == 0) {
    // instance B: starts while A runs, changes two others, closes last
    TAppSettings settings;
    Settings::LoadSettings(settings);
    char byte = 1;
    if (write(loaded[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(2);
    settings.PlaySound = true;
    settings.Form3OutputFolder = u"/b/films";
    Settings::SaveSettings(settings);
    // Ends the child at once, so it never runs the fixture's clean-up or the remaining tests.
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(loaded[0], &byte, 1), 1);
  a.Overwrite = true;
  a.Form2OutputFolder = u"/a/films";
  Settings::SaveSettings(a);
  ASSERT_EQ(write(go[1], &byte, 1), 1);
  int status = 0;
  // B must have finished saving before the store is read again.
  ASSERT_EQ(waitpid(b, &status, 0), b);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {loaded[0], loaded[1], go[0], go[1]}) close(fd);

  TAppSettings stored;
  Settings::LoadSettings(stored);
  EXPECT_TRUE(stored.Overwrite) << "A's change";
  EXPECT_EQ(stored.Form2OutputFolder, u"/a/films");
  EXPECT_TRUE(stored.PlaySound) << "B's change";
  EXPECT_EQ(stored.Form3OutputFolder, u"/b/films");
  EXPECT_EQ(stored.Form4OutputFolder, u"/four");
  EXPECT_TRUE(stored.ShowPlayer);
}
