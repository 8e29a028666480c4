// The player opens an "opendvd:" name: its audio plays, its duration is
// the chapters' time, a seek lands on a chapter and the name's Deinterlace
// reaches the video path.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>

#include "DVDFixture.h"
#include "MediaTestSupport.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFPlay.h"
#include "media/FFPlayPrivate.h"
#include "media/libsdl.h"
#include "platform/WinShell.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

class DVDPlayerTest : public qvTest::TDVDDrivesTest {
 protected:
  qvTest::TTempDir Temp{"qv-dvd-play"};
};

}  // namespace

TEST_F(DVDPlayerTest, ThePlayerPlaysATitleForItsChaptersTimeAndSeeksToAChapter) {
  const std::string capture = (Temp.Path() / "capture.raw").string();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  const auto lsdvd = qvTest::Lsdvd(Disc.Iso);
  ASSERT_EQ(lsdvd.size(), 3u);
  // What the player's threads touch is declared before it, so that it
  // outlives them however the test ends.
  std::atomic<Int64> duration{-1};
  std::mutex mutex;
  std::vector<Int64> times;
  TCustomPlayer player;
  ASSERT_TRUE(player.LoadAVLib(String(), false));
  ASSERT_TRUE(player.LoadSDLLib(u"/usr/lib/x86_64-linux-gnu", libsdl::DefaultLibName)) << S(player.LastErrMsg());
  TPlayerPace pace(player);
  player.OnFileOpen = [&](TObject*, Int64 d, Integer, Integer, Integer&, Integer&) { duration = d; };
  player.SetAudioHook(true);
  player.OnAudioHook = [&](TObject*, Int64 pts, Byte*, Integer, Integer, Integer) {
    std::lock_guard<std::mutex> g(mutex);
    times.push_back(pts);
  };
  auto heard = [&] {
    std::lock_guard<std::mutex> g(mutex);
    return !times.empty();
  };
  auto waitFor = [](const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      CheckSynchronize(5);
    }
    return true;
  };
  ASSERT_TRUE(player.Open(qvTest::Name(u"E:\\", 1, 1, 3, 0x80, 0))) << S(player.LastErrMsg());
  ASSERT_TRUE(waitFor([&] { return duration >= 0 && heard(); }));
  EXPECT_NEAR(duration / 1e6, lsdvd[0].Seconds, 0.05);

  // The sound stands over the seek (the pictures go on): a block of the old
  // place decoded after the seek was asked for, late on a busy machine,
  // would be the first heard.
  const double chapter2 = lsdvd[0].Chapters[0];
  pace.Hold();
  pace.RunClock();
  player.Seek(TSeekFlags(), true, Int64(chapter2 * 1e6));
  ASSERT_TRUE(waitFor([&] { return !player.Seeking(); }));
  {
    std::lock_guard<std::mutex> g(mutex);
    times.clear();
  }
  pace.Run();
  ASSERT_TRUE(waitFor(heard));
  {
    std::lock_guard<std::mutex> g(mutex);
    EXPECT_NEAR(times.front() / 1e6, chapter2, 1.0);
  }
  // The disk device has written sound. Its file only grows, so each look
  // reads on from where the last one stopped.
  size_t looked = 0;
  auto sounded = [&] {
    std::ifstream in(capture, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(looked));
    const std::string more((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    looked += more.size();
    return more.find_first_not_of('\0') != std::string::npos;
  };
  EXPECT_TRUE(waitFor(sounded)) << "the capture is silent";
  player.Stop(true);
  player.OnAudioHook = nullptr;
  // and it keeps it once the device is closed
  const std::string pcm = qvTest::ReadFile(capture);
  EXPECT_NE(pcm.find_first_not_of('\0'), std::string::npos) << "the capture is silent";
}

TEST_F(DVDPlayerTest, TheNamesDeinterlaceSendsThePicturesThroughTheDeinterlacer) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const int deinterlace : {-1, 0}) {
    SCOPED_TRACE(deinterlace);
    std::atomic<int> pictures{0};  // outlives the player's threads
    TCustomPlayer player;
    ASSERT_TRUE(player.LoadAVLib(String(), false));
    ASSERT_TRUE(player.LoadSDLLib(u"/usr/lib/x86_64-linux-gnu", libsdl::DefaultLibName)) << S(player.LastErrMsg());
    player.SetFrameHook(true);
    player.OnFrameHook = [&](TObject*, TAVPicture*, Integer, Integer, Integer, Int64) { ++pictures; };
    ASSERT_TRUE(player.Open(qvTest::Name(u"E:\\", 1, 1, 1, 0x80, 0, deinterlace))) << S(player.LastErrMsg());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pictures == 0 && std::chrono::steady_clock::now() < end) CheckSynchronize(5);
    ASSERT_GT(pictures, 0) << "no pictures";
    // The graph stays as configured while the pictures keep their size.
    player.Pause();
    TVideoState* is = player.Priv().VideoState;
    ASSERT_NE(is, nullptr);
    ASSERT_NE(is->video_graph, nullptr);
    bool yadif = false;
    for (unsigned i = 0; i < is->video_graph->nb_filters; ++i)
      yadif |= std::string(is->video_graph->filters[i]->filter->name) == "yadif";
    EXPECT_EQ(yadif, deinterlace == -1);
    player.Stop(true);
    player.OnFrameHook = nullptr;
  }
}
