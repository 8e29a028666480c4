// The player panel's rules: snapshot names, the volume choices and the live
// filter values the player reads through their handle numbers.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "MediaTestSupport.h"
#include "app/PlayerPanel.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "media/FFPlay.h"
#include "media/FFUtils.h"
#include "tests/support/TestSupport.h"

namespace {

// Each pass creates the file whose name was just proposed, so the next call has to move on: v.bmp,
// then v_(new_1).bmp, then v_(new_2).bmp.
TEST(PlayerPanel, SnapshotsTakeTheFirstFreeNameKeepingTheirExtension) {
  qvTest::TTempDir dir("qv-snapshot");
  const String target = dir.File("v.mp4");
  const String expected[] = {dir.File("v.bmp"), dir.File("v_(new_1).bmp"), dir.File("v_(new_2).bmp")};
  for (const String& name : expected) {
    EXPECT_EQ(PlayerPanel::SnapshotFileName(target), name);
    qvTest::WriteFile(std::filesystem::path(StringToUTF8(name)), "BM");
  }
  // a gap is taken again
  std::filesystem::remove(StringToUTF8(expected[1]));
  EXPECT_EQ(PlayerPanel::SnapshotFileName(target), expected[1]);
  // A target without an extension still gets .bmp added.
  EXPECT_EQ(PlayerPanel::SnapshotFileName(dir.File("w")), dir.File("w.bmp"));
  // a folder or a link, even a dangling one, holds the name too
  std::filesystem::create_directory(dir.Path() / "x.bmp");
  // elsewhere.bmp is never created, so a check that follows links would wrongly find y.bmp free.
  std::filesystem::create_symlink(dir.Path() / "elsewhere.bmp", dir.Path() / "y.bmp");
  EXPECT_EQ(PlayerPanel::SnapshotFileName(dir.File("x.mp4")), dir.File("x_(new_1).bmp"));
  EXPECT_EQ(PlayerPanel::SnapshotFileName(dir.File("y.mp4")), dir.File("y_(new_1).bmp"));
}

TEST(PlayerPanel, TheVolumeEntriesSetTheirVolumeAndGlyph) {
  struct TCase {
    Integer Tag, Volume;
    const char16_t* Glyph;
  } cases[] = {{11, 0, u"spkmute"}, {12, 64, u"spkhalf"}, {13, 128, u"spkfull"}};
  for (const TCase& c : cases) {
    PlayerPanel::TVolumeChoice choice{};
    ASSERT_TRUE(PlayerPanel::VolumeOfTag(c.Tag, choice));
    EXPECT_EQ(choice.Volume, c.Volume);
    EXPECT_EQ(String(choice.Glyph), c.Glyph);
    TBitmap glyph;
    // Loading the glyph by its name shows that the resource exists, not just that the text
    // matches.
    glyph.LoadFromResourceName(HInstance, choice.Glyph);
    EXPECT_EQ(glyph.Width(), 16);
    EXPECT_EQ(glyph.Height(), 16);
  }
  PlayerPanel::TVolumeChoice choice{};
  // 10 lies just below the first volume tag and must be refused.
  EXPECT_FALSE(PlayerPanel::VolumeOfTag(10, choice));
}

TEST(PlayerPanel, TheFiltersNameTheLiveValuesByTheirHandles) {
  // Declared outside the block so that the numbers can still be looked up after the values are
  // destroyed.
  Integer handles[4];
  String text;
  {
    TLiveFilterValues values;
    values.FContrast = 3;
    text = values.VideoFilters();
    Integer b, c, h, s;
    // sscanf returns 8 only when the fixed text between the numbers matches as well. Each filter
    // carries two values followed by the two handles of those values, in the same order.
    ASSERT_EQ(std::sscanf(StringToUTF8(text).c_str(), "nativeeq=%d:%d:%d:%d, nativehue=%d:%d:%d:%d", &b, &c,
                          &handles[0], &handles[1], &h, &s, &handles[2], &handles[3]),
              8)
        << StringToUTF8(text);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(FFUtils::FindLiveInteger(handles[0]), &values.FBrightness);
    EXPECT_EQ(FFUtils::FindLiveInteger(handles[1]), &values.FContrast);
    EXPECT_EQ(FFUtils::FindLiveInteger(handles[2]), &values.FHue);
    EXPECT_EQ(FFUtils::FindLiveInteger(handles[3]), &values.FSaturation);
  }
  for (Integer handle : handles) EXPECT_EQ(FFUtils::FindLiveInteger(handle), nullptr) << "gone with the values";
}

class PlayerPanelPlaying : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMediaLibraries();
    // SDL reads these variables when it opens its drivers, so they must be set before a player
    // starts. The dummy driver needs no screen, and the disk driver writes the sound to a file in
    // the test's own folder.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (Dir.Path() / "capture.raw").string().c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
  }
  // Polls the condition on the test's thread and gives up after 20 seconds. CheckSynchronize runs
  // calls that other threads have queued for the main thread; without it, a condition that depends
  // on such a call would never come true.
  bool WaitUntil(const std::function<bool()>& ACondition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ACondition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      CheckSynchronize(5);
    }
    return true;
  }
  qvTest::TTempDir Dir{"qv-panel"};
};

TEST_F(PlayerPanelPlaying, ThePlayerFollowsTheFilterTextAndASnapshotSavesTheFrameOnScreen) {
  TClipSpec spec;
  spec.Width = 64;
  spec.Height = 48;
  spec.Seconds = 3;
  const std::string clip = (Dir.Path() / "clip.mkv").string();
  MakeClip(clip, spec);
  // Declared before the player and so destroyed after it: the filter text carries handles to these
  // fields, which must stay valid while the player runs.
  TLiveFilterValues values;
  std::atomic<int> pictures{0};  // outlives the player's threads
  TZAZuzoru player;
  ASSERT_TRUE(player.LoadAVLib(ProgramFolder(), true)) << StringToUTF8(player.LastErrMsg());
  const String target = Dir.File("shot.mp4");
  EXPECT_EQ(PlayerPanel::SaveSnapshot(&player, target), String()) << "no frame: nothing saved";
  EXPECT_FALSE(FileExists(Dir.File("shot.bmp")));

  // the sound stands, so that the clip cannot end before the pause; the
  // pictures go on
  TPlayerPace pace(player);
  pace.Hold();
  pace.RunClock();
  // The filters and the hook are set before Open, so they are in place when the first picture
  // arrives.
  player.SetVideoFilters(values.VideoFilters());
  player.SetFrameHook(true);
  player.OnFrameHook = [&](TObject*, TAVPicture*, Integer, Integer, Integer, Int64) { ++pictures; };
  ASSERT_TRUE(player.Open(UTF8ToString(clip))) << StringToUTF8(player.LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return pictures >= 3; })) << "the filter text was not taken";
  player.Pause();
  // a link at the first name is passed over, and nothing is written where
  // it points
  std::filesystem::create_symlink(Dir.Path() / "elsewhere.bmp", Dir.Path() / "shot.bmp");
  const String name = PlayerPanel::SaveSnapshot(&player, target);
  ASSERT_EQ(name, Dir.File("shot_(new_1).bmp"));
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() / "elsewhere.bmp"));
  TBitmap saved;
  saved.LoadFromFile(name);
  // The saved size equals the clip's 64x48, so the frame was not scaled.
  EXPECT_EQ(saved.Width(), 64);
  EXPECT_EQ(saved.Height(), 48);
  player.Stop(true);
  // The hook's lambda refers to locals of this test, so it is detached before they go out of
  // scope.
  player.OnFrameHook = nullptr;
}

}  // namespace
