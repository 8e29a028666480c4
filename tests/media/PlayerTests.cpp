#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "MediaTestSupport.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/PngImage.h"
#include "platform/WinUser.h"
#include "media/FFDecoder.h"
#include "media/FFLoad.h"
#include "media/FFPlayPrivate.h"
#include "tests/support/TestSupport.h"

namespace {

String SDLFolder() { return u"/usr/lib/x86_64-linux-gnu"; }

// Serves the main thread until the condition holds; false on time-out.
bool WaitUntil(const std::function<bool()>& ACondition, int AMilliseconds = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(AMilliseconds);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    CheckSynchronize(5);
  }
  return true;
}

// Waits until the audio device has taken every sample the player will give
// it: a callback that began after this call has gone on to silence. SDL
// calls back on one thread, one call at a time, so a later call means that
// the one under way (which may hold the last packet, or a block decoded
// before a pause) has returned; and the disk device writes what a call
// filled before it calls again.
bool WaitForSilenceOnTheDevice(TCustomPlayer& APlayer) {
  TPlayerPrivate& p = APlayer.Priv();
  TVideoState* is = p.VideoState;
  if (!is || !is->audio_st) return true;
  const Int64 underWay = p.audio_callback_time;
  return WaitUntil([&] { return p.audio_callback_time != underWay && is->audio_buf == FFPlay::SilenceBlock; });
}

std::vector<int16_t> ReadS16(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

size_t FirstNonZero(const std::vector<int16_t>& s, size_t from = 0) {
  while (from < s.size() && s[from] == 0) ++from;
  return from;
}

Int64 gFakeNow = 0;
Int64 FakeClock() { return gFakeNow; }

void KeepStreams(const std::string& AFrom, const std::string& ATo, AVMediaType AType, double AOffset, int ACopies);

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMediaLibraries();
    Capture = Temp.Path().string() + "/capture.raw";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", Capture.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
  }
  void TearDown() override { FFPlay::SetClock(nullptr); }

  std::unique_ptr<TCustomPlayer> NewPlayer() {
    auto player = std::make_unique<TCustomPlayer>();
    EXPECT_TRUE(player->LoadAVLib(String(), false));
    EXPECT_TRUE(player->LoadSDLLib(SDLFolder(), libsdl::DefaultLibName)) << StringToUTF8(player->LastErrMsg());
    return player;
  }

  // A player for a test that plays the video thread's or the refresh's part
  // itself: it draws nothing, and its clock stands at 100 s until moved.
  std::unique_ptr<TCustomPlayer> NewUndisplayedPlayer(FFPlay::TClockFunc AClock = FakeClock) {
    FFPlay::SetClock(AClock);
    gFakeNow = 100000000;
    auto player = NewPlayer();
    player->SetDisableDisplay(true);
    return player;
  }

  // A 3 s clip of two picture streams and one of two sound streams, for
  // the tests that switch streams.
  std::pair<std::string, std::string> TwoStreamClips() {
    TClipSpec spec = TClipSpec::Tiny(3);
    spec.AudioCodec.clear();
    const std::string pictures = Temp.Path().string() + "/pictures.mkv";
    MakeClip(pictures, spec);
    const std::string twoPictures = Temp.Path().string() + "/two-pictures.mkv";
    KeepStreams(pictures, twoPictures, AVMEDIA_TYPE_VIDEO, 0, 2);
    const std::string twoSounds = Temp.Path().string() + "/two-sounds.mkv";
    KeepStreams(ToneClip(3), twoSounds, AVMEDIA_TYPE_AUDIO, 0, 2);
    return {twoPictures, twoSounds};
  }

  std::string ToneClip(double ASeconds = 1, const std::string& AName = "tone.wav") {
    const std::string path = Temp.Path().string() + "/" + AName;
    TClipSpec spec;
    spec.VideoCodec.clear();
    spec.AudioCodec = "pcm_s16le";
    spec.Seconds = ASeconds;
    MakeClip(path, spec);
    return path;
  }

  // Plays to the end and stops; the states seen in order.
  std::vector<TPlayState> PlayToEnd(TCustomPlayer& APlayer, const std::string& AClip) {
    std::vector<TPlayState> states;
    APlayer.OnState = [&](TObject*, TPlayState s) { states.push_back(s); };
    EXPECT_TRUE(APlayer.Open(UTF8ToString(AClip))) << StringToUTF8(APlayer.LastErrMsg());
    EXPECT_TRUE(WaitUntil([&] { return APlayer.PlayState() == psEnd; }));
    // The end comes once the packets are taken; their samples follow.
    EXPECT_TRUE(WaitForSilenceOnTheDevice(APlayer));
    APlayer.Stop(true);
    APlayer.OnState = nullptr;
    return states;
  }

  // What the disk device has written so far.
  uintmax_t CaptureBytes() const {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(Capture, error);
    return error ? 0 : size;
  }

  qvTest::TTempDir Temp;
  std::string Capture;
  TLogRecorder Log;
};

// ---- the SDL loader

TEST_F(PlayerTest, LoaderBindsAFileOnceAndRefusesASecondLoader) {
  TSDLLoader a;
  ASSERT_TRUE(a.Load(SDLFolder(), libsdl::DefaultLibName)) << StringToUTF8(a.LastErrMsg());
  const HMODULE handle = a.Handle();
  EXPECT_TRUE(a.Load(SDLFolder(), libsdl::DefaultLibName));
  EXPECT_EQ(a.Handle(), handle);
  EXPECT_NE(a.Entries().SDL_LockMutex, nullptr);
  EXPECT_NE(a.Entries().SDL_putenv, nullptr);

  TSDLLoader b;
  EXPECT_FALSE(b.Load(SDLFolder(), libsdl::DefaultLibName));
  EXPECT_EQ(b.LastErrMsg(), SDLFolder() + u"/libSDL-1.2.so.0 alreay loaded in another instance.");
  a.Unload();
  EXPECT_TRUE(b.Load(SDLFolder(), libsdl::DefaultLibName));
}

TEST_F(PlayerTest, LoaderRefusesALibraryWithoutMutexEntryAndFreesItsPath) {
  const String file = UTF8ToString(QV_TEST_FAKESDL);
  const String folder = ExtractFileDir(file), name = ExtractFileName(file);
  for (int round = 0; round < 2; ++round) {
    TSDLLoader loader;
    EXPECT_FALSE(loader.Load(folder, name));
    EXPECT_FALSE(loader.Loaded());
    // Not "already loaded": the failed load left the path free.
    EXPECT_EQ(StringToUTF8(loader.LastErrMsg()).rfind("Load function SDL_mutexP@", 0), 0u)
        << StringToUTF8(loader.LastErrMsg());
  }
}

// Each player binds SDL with a loader of its own, and a library file is
// bound by one loader at a time: a second player needs the library under
// another path. SDL itself is one per process, so the second open ends the
// first; a player freed leaves the file to the next.
TEST_F(PlayerTest, ASecondPlayerOfTheSameLibraryFileIsRefusedAndAnotherPathServesIt) {
  const std::string clip = ToneClip(3);
  auto first = NewPlayer();
  TCustomPlayer second;
  ASSERT_TRUE(second.LoadAVLib(String(), false));
  EXPECT_FALSE(second.LoadSDLLib(SDLFolder(), libsdl::DefaultLibName));
  EXPECT_EQ(second.LastErrMsg(), SDLFolder() + u"/libSDL-1.2.so.0 alreay loaded in another instance.");
  EXPECT_FALSE(second.SDLLibLoaded());
  EXPECT_FALSE(second.Open(UTF8ToString(clip)));
  EXPECT_EQ(second.LastErrMsg(), u"sdl not loaded.");

  const std::filesystem::path copy = Temp.Path() / "sdl";
  std::filesystem::create_directory(copy);
  std::filesystem::create_symlink(StringToUTF8(SDLFolder()) + "/libSDL-1.2.so.0", copy / "libSDL-1.2.so.0");
  ASSERT_TRUE(second.LoadSDLLib(UTF8ToString(copy.string()), libsdl::DefaultLibName))
      << StringToUTF8(second.LastErrMsg());
  EXPECT_TRUE(first->SDLLibLoaded());
  std::vector<TPlayState> states;
  first->OnState = [&](TObject*, TPlayState s) { states.push_back(s); };
  ASSERT_TRUE(first->Open(UTF8ToString(clip))) << StringToUTF8(first->LastErrMsg());
  ASSERT_TRUE(second.Open(UTF8ToString(clip))) << StringToUTF8(second.LastErrMsg());
  EXPECT_TRUE(WaitUntil([&] { return !states.empty() && states.back() == psStop; }));
  EXPECT_EQ(first->PlayState(), psStop);
  EXPECT_NE(second.PlayState(), psStop);
  second.Stop(true);
  first->OnState = nullptr;

  // Unloaded or freed, the first player leaves the file to another.
  first->UnloadSDLLib();
  TCustomPlayer third;
  EXPECT_TRUE(third.LoadSDLLib(SDLFolder(), libsdl::DefaultLibName)) << StringToUTF8(third.LastErrMsg());
  EXPECT_FALSE(first->LoadSDLLib(SDLFolder(), libsdl::DefaultLibName));
  third.UnloadSDLLib();
  EXPECT_TRUE(first->LoadSDLLib(SDLFolder(), libsdl::DefaultLibName)) << StringToUTF8(first->LastErrMsg());
  first.reset();
  EXPECT_TRUE(third.LoadSDLLib(SDLFolder(), libsdl::DefaultLibName)) << StringToUTF8(third.LastErrMsg());
}

// A host that, as the split dialog does, stops the file at its end and asks
// to wait paused at 0, then plays again at once, while the ended session is
// still going; every other round it stops the file in the middle instead.
TEST_F(PlayerTest, PlayingAgainRightAfterTheEndOrAStopPlaysTheNewFile) {
  const std::string clip = Temp.Path().string() + "/short.mkv";
  MakeClip(clip, TClipSpec::Tiny(1));
  auto player = NewPlayer();
  std::vector<TPlayState> states;
  Int64 furthest = -1;
  bool ended = false;
  TPlayState afterPause = psPlay;
  player->OnPosition = [&](TObject*, Int64 t) { furthest = std::max(furthest, t); };
  player->OnState = [&](TObject*, TPlayState s) {
    states.push_back(s);
    if (s != psEnd) return;
    ended = true;
    player->Stop(false);
    player->Pause();
    player->Seek(TSeekFlags{sfAny}, false, 0);
    afterPause = player->PlayState();
  };
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const bool toTheEnd = round % 2 == 0;
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    // What the last session reported up to its stop arrived during the open.
    const size_t first = states.size();
    ended = false;
    furthest = -1;
    if (toTheEnd) {
      ASSERT_TRUE(WaitUntil([&] { return ended; }));
      EXPECT_NE(afterPause, psPause) << "a session asked to quit is not paused";
      EXPECT_GE(furthest, 200000);
    } else {
      ASSERT_TRUE(WaitUntil([&] { return furthest >= 100000 && states.size() > first; }));
      player->Stop(false);
    }
    // The round's own states: it played, and it did not stop before it ended.
    ASSERT_LT(first, states.size());
    EXPECT_EQ(states[first], psPlay);
    EXPECT_EQ(std::count(states.begin() + first, states.end(), psStop), 0);
  }
  player->Stop(true);
  EXPECT_TRUE(WaitUntil([&] { return states.back() == psStop; }));
  EXPECT_EQ(std::count(states.begin(), states.end(), psPause), 0);
  player->OnState = nullptr;
  player->OnPosition = nullptr;
}

// ---- queues and clocks

TEST_F(PlayerTest, PacketQueueGetAnswersAbortEmptyAndFlushPacket) {
  TSDLLoader loader;
  ASSERT_TRUE(loader.Load(SDLFolder(), libsdl::DefaultLibName));
  const TSDLEntries& sdl = loader.Entries();
  AVPacket* flush = FFPlay::MakeFlushPacket();
  uint8_t* const flushData = flush->data;
  TPacketQueue q;
  FFPlay::PacketQueueInit(sdl, q);
  AVPacket* pkt = FFAPI::av_packet_alloc();
  EXPECT_EQ(FFPlay::PacketQueueGet(sdl, q, pkt, false), 0);

  // The flush packet goes in and out as it stands and is never freed.
  EXPECT_EQ(FFPlay::PacketQueuePut(sdl, q, flush, flush), 0);
  FFAPI::av_new_packet(pkt, 100);
  EXPECT_EQ(FFPlay::PacketQueuePut(sdl, q, pkt, flush), 0);
  EXPECT_EQ(q.nb_packets, 2);
  EXPECT_EQ(q.size, 100 + 2 * static_cast<Integer>(sizeof(TPacketNode)));
  AVPacket out{};
  ASSERT_EQ(FFPlay::PacketQueueGet(sdl, q, &out, true), 1);
  EXPECT_TRUE(FFPlay::IsFlushPacket(&out, flush));
  EXPECT_EQ(out.data, flushData);
  FFPlay::PacketQueuePut(sdl, q, flush, flush);
  FFPlay::PacketQueueFlush(sdl, q, flush);
  EXPECT_EQ(q.nb_packets, 0);
  EXPECT_EQ(flush->data, flushData);

  // The end-of-input packet stays without payload: the decoder is drained by it.
  FFAPI::av_packet_unref(pkt);
  pkt->stream_index = 3;
  ASSERT_EQ(FFPlay::PacketQueuePut(sdl, q, pkt, flush), 0);
  ASSERT_EQ(FFPlay::PacketQueueGet(sdl, q, &out, false), 1);
  EXPECT_EQ(out.data, nullptr);
  EXPECT_EQ(out.size, 0);
  EXPECT_EQ(out.stream_index, 3);

  FFAPI::av_new_packet(pkt, 10);
  FFPlay::PacketQueuePut(sdl, q, pkt, flush);
  FFPlay::PacketQueueAbort(sdl, q);
  EXPECT_EQ(FFPlay::PacketQueueGet(sdl, q, &out, true), -1);
  EXPECT_EQ(q.nb_packets, 1);
  FFPlay::PacketQueueEnd(sdl, q, flush);
  FFAPI::av_packet_free(&pkt);
  FFPlay::FreeFlushPacket(flush);
}

TEST_F(PlayerTest, TargetDelayFollowsTheMasterClock) {
  FFPlay::SetClock(FakeClock);
  gFakeNow = 100000000;  // 100 s
  TCustomPlayer player;
  struct TRow {
    const char* Name;
    double MasterAhead;  // master minus video, seconds
    double Pts;
    double Expected;
  } rows[] = {
      {"master 50 ms ahead", 0.05, 0.04, 0.0},    {"master 50 ms behind", -0.05, 0.04, 0.08},
      {"30 ms ahead", 0.03, 0.04, 0.04},          {"30 ms behind", -0.03, 0.04, 0.04},
      {"stamps jump over 10 s", 0.0, 11.0, 0.04},
  };
  AVStream fakeAudio{};
  for (const TRow& row : rows) {
    TVideoState is;
    is.Owner = &player;
    is.av_sync_type = AV_SYNC_AUDIO_MASTER;
    is.audio_st = &fakeAudio;
    is.video_current_pts_drift = 10.0 - 100.0;  // video clock 10 s
    is.audio_clock = 10.0 + row.MasterAhead;
    is.frame_last_pts = 0;
    is.frame_last_delay = 0.04;
    is.frame_timer = 0;
    EXPECT_NEAR(FFPlay::ComputeTargetDelay(&is, row.Pts), row.Expected, 1e-9) << row.Name;
  }
}

TEST_F(PlayerTest, SynchronizeAudioStaysWithinTenPercent) {
  FFPlay::SetClock(FakeClock);
  gFakeNow = 100000000;
  TCustomPlayer player;
  AVStream fakeVideo{};
  for (const double diff : {5.0, -5.0, 0.0}) {
    TVideoState is;
    is.Owner = &player;
    is.av_sync_type = AV_SYNC_VIDEO_MASTER;
    is.video_st = &fakeVideo;
    is.video_current_pts_drift = 10.0 - 100.0;
    is.audio_clock = 10.0 + diff;
    is.audio_channels = 2;
    is.audio_rate = 44100;
    is.audio_diff_avg_coef = std::exp(std::log(0.01) / 20);
    is.audio_diff_threshold = 2.0 * 1024 / 44100;
    std::vector<int16_t> block(AudioBufferSize / 2, 7);
    const Integer size = 4000;
    Integer got = size;
    for (int i = 0; i < 25; ++i) got = FFPlay::SynchronizeAudio(&is, block.data(), size, 0);
    const Integer expected = diff > 0 ? 1000 * 110 / 100 * 4 : diff < 0 ? 1000 * 90 / 100 * 4 : size;
    EXPECT_EQ(got, expected) << diff;
  }
}

// The waves: a positive sample rises from its band's centre, a negative one
// falls below it.
TEST_F(PlayerTest, TheWavesDrawPositiveSamplesUpAndNegativeOnesDown) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  ASSERT_EQ(p.SDL.SDL_Init(SDL_INIT_VIDEO), 0);
  p.Screen = p.SDL.SDL_SetVideoMode(64, 40, 32, SDL_SWSURFACE);
  ASSERT_NE(p.Screen, nullptr);
  TVideoState is;
  is.Owner = player.get();
  is.width = 64;
  is.height = 40;
  is.show_mode = 1;
  is.audio_channels = 1;
  is.paused = 1;  // draws from last_i_start, whatever the clock says
  for (Integer i = 0; i < 64; ++i) is.sample_array[i] = i < 32 ? 16384 : -16384;
  FFPlay::DisplayAudio(&is);
  const Uint32 white = p.SDL.SDL_MapRGB(p.Screen->format, 0xff, 0xff, 0xff);
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(p.Screen->pixels) + y * p.Screen->pitch)[x];
  };
  // Centre 20, amplitude 16384 * 18 >> 15 = 9 rows.
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(pixel(10, y) == white, y >= 11 && y < 20) << "positive, row " << y;
    EXPECT_EQ(pixel(50, y) == white, y >= 20 && y < 29) << "negative, row " << y;
  }
  p.Screen = nullptr;
  p.SDL.SDL_Quit();
}

// The spectrum: one column a refresh, a tone's bin bright at its row from
// the bottom, the column moving right and wrapping at the area's width.
TEST_F(PlayerTest, TheSpectrumDrawsATonesBinInTheNextColumn) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  ASSERT_EQ(p.SDL.SDL_Init(SDL_INIT_VIDEO), 0);
  p.Screen = p.SDL.SDL_SetVideoMode(16, 32, 32, SDL_SWSURFACE);
  ASSERT_NE(p.Screen, nullptr);
  p.SDL.SDL_FillRect(p.Screen, nullptr, 0);  // the dummy driver's surface comes uncleared
  TVideoState is;
  is.Owner = player.get();
  is.width = 16;
  is.height = 32;  // a transform of 64 samples: 32 bins, one a row
  is.show_mode = 2;
  is.audio_channels = 1;
  is.paused = 1;      // draws from last_i_start, whatever the clock says
  is.xpos = 16;       // at the width: the next column is the first
  const int bin = 8;  // eight periods in the 64 samples
  for (Integer i = 0; i < 64; ++i) is.sample_array[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * bin * i / 64));
  FFPlay::DisplayAudio(&is);
  EXPECT_EQ(is.xpos, 1);
  auto red = [&](int x, int y) {
    const Uint32 c =
        reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(p.Screen->pixels) + y * p.Screen->pitch)[x];
    const SDL_PixelFormat* f = p.Screen->format;
    const int r = static_cast<int>(((c & f->Rmask) >> f->Rshift) << f->Rloss);
    const int g = static_cast<int>(((c & f->Gmask) >> f->Gshift) << f->Gloss);
    EXPECT_EQ(r, g) << "one channel is both";
    return r;
  };
  int brightest = -1, level = -1;
  for (int y = 0; y < 32; ++y)
    if (red(0, y) > level) {
      level = red(0, y);
      brightest = y;
    }
  EXPECT_EQ(brightest, 32 - bin);
  EXPECT_GT(level, 200);
  EXPECT_LT(red(0, 32 - 20), level / 4) << "a bin far from the tone is dark";
  for (int y = 0; y < 32; ++y) EXPECT_EQ(red(1, y), 0) << "only one column is drawn, row " << y;
  p.Screen = nullptr;
  p.SDL.SDL_Quit();
}

SDL_Surface* gStubSurface = nullptr;
SDL_Surface* StubSetVideoMode(int, int, int, Uint32) { return gStubSurface; }
std::vector<SDL_Rect> gUpdated;
void RecordUpdateRect(SDL_Surface*, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
  gUpdated.push_back(
      SDL_Rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)});
}

// A toggle to the spectrum redisplays: the picture that was there goes black
// on screen, as the spectrum draws a column at a time.
TEST_F(PlayerTest, ARedisplayBlacksTheAreaOnScreenBeforeItDraws) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  ASSERT_EQ(p.SDL.SDL_Init(SDL_INIT_VIDEO), 0);
  gStubSurface = p.SDL.SDL_SetVideoMode(16, 32, 32, SDL_SWSURFACE);
  ASSERT_NE(gStubSurface, nullptr);
  const TSDLEntries real = p.SDL;
  // The mode is made anew as the surface it was: what the window showed stays.
  p.SDL.SDL_SetVideoMode = StubSetVideoMode;
  p.SDL.SDL_UpdateRect = RecordUpdateRect;
  gUpdated.clear();
  p.SDL.SDL_FillRect(gStubSurface, nullptr, p.SDL.SDL_MapRGB(gStubSurface->format, 0xff, 0xff, 0xff));
  p.Screen = gStubSurface;
  player->SetScreenWidth(16);
  player->SetScreenHeight(32);
  TVideoState is;
  is.Owner = player.get();
  AVStream sound{};
  is.audio_st = &sound;
  is.audio_channels = 1;
  is.show_mode = 2;
  is.paused = 1;  // silence in the ring: a black column
  FFPlay::Redisplay(&is);
  const Uint32 black = p.SDL.SDL_MapRGB(gStubSurface->format, 0, 0, 0);
  int lit = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x)
      lit += reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(gStubSurface->pixels) +
                                             y * gStubSurface->pitch)[x] != black;
  EXPECT_EQ(lit, 0) << "pixels of the old picture left";
  ASSERT_FALSE(gUpdated.empty());
  EXPECT_EQ(gUpdated.front().w, 16);
  EXPECT_EQ(gUpdated.front().h, 32);
  EXPECT_EQ(is.xpos, 1) << "then the spectrum drew its column";
  p.SDL = real;
  p.Screen = nullptr;
  p.SDL.SDL_Quit();
}

TEST_F(PlayerTest, SecondSeekWhilePendingIsIgnored) {
  TCustomPlayer player;
  TVideoState is;
  is.Owner = &player;
  EXPECT_TRUE(FFPlay::StreamSeek(&is, 1000, 0, 0));
  EXPECT_FALSE(FFPlay::StreamSeek(&is, 2000, 0, 1));
  EXPECT_EQ(is.seek_pos, 1000);
  EXPECT_EQ(is.seek_flags, 0);
  EXPECT_TRUE(player.Seeking());
}

// A resume lets the pause count neither toward the next picture's due time
// nor, for an input that cannot pause itself, toward the video clock.
TEST_F(PlayerTest, ResumingShiftsTheFrameTimerByThePause) {
  FFPlay::SetClock(FakeClock);
  TCustomPlayer player;
  struct TRow {
    int ReadPauseReturn;
    double ClockAfter;  // video clock right after the resume
  } rows[] = {{AVERROR(ENOSYS), 5.0}, {0, 8.0}};
  for (const TRow& row : rows) {
    TVideoState is;
    is.Owner = &player;
    player.Priv().OpeningState = &is;
    gFakeNow = 100000000;  // the picture at 5 s shown at 100 s
    is.video_current_pts = 5.0;
    is.video_current_pts_drift = 5.0 - 100.0;
    is.frame_timer = 100.04;
    FFPlay::StreamTogglePause(&is);
    EXPECT_EQ(is.paused, 1);
    gFakeNow = 103000000;  // paused for 3 s
    EXPECT_DOUBLE_EQ(FFPlay::GetVideoClock(&is), 5.0);
    is.read_pause_return = row.ReadPauseReturn;
    FFPlay::StreamTogglePause(&is);
    EXPECT_EQ(is.paused, 0);
    EXPECT_NEAR(is.frame_timer, 103.04, 1e-9) << row.ReadPauseReturn;
    EXPECT_NEAR(FFPlay::GetVideoClock(&is), row.ClockAfter, 1e-9) << row.ReadPauseReturn;
    player.Priv().OpeningState = nullptr;
  }
}

// ---- audio

TEST_F(PlayerTest, DiskCaptureOfAToneEqualsItsDecode) {
  const std::string clip = ToneClip(1);
  auto player = NewPlayer();
  PlayToEnd(*player, clip);
  const std::vector<int16_t> got = ReadS16(Capture);
  const TDecoded decoded = DecodeAll(clip, AVMEDIA_TYPE_AUDIO);
  std::vector<int16_t> want;
  for (float v : decoded.Samples) want.push_back(static_cast<int16_t>(std::lround(v * 32768.0f)));
  const size_t g0 = FirstNonZero(got), w0 = FirstNonZero(want);
  ASSERT_LT(g0, got.size());
  ASSERT_GE(got.size() - g0, want.size() - w0);
  size_t mismatches = 0;
  for (size_t i = 0; i + w0 < want.size(); ++i) mismatches += got[g0 + i] != want[w0 + i];
  EXPECT_EQ(mismatches, 0u);
}

TEST_F(PlayerTest, AFlushDropsWhatTheAudioDecoderHoldsOfTheOldPosition) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  p.flush_pkt = FFPlay::MakeFlushPacket();
  AVStream stream{};
  stream.time_base = AVRational{1, 8000};
  TVideoState is;
  is.Owner = player.get();
  is.audio_st = &stream;
  is.audio_stream = 0;
  is.audio_channels = 1;
  is.audio_rate = 8000;
  is.audio_src_channels = 1;
  is.audio_src_rate = 8000;
  is.audio_pkt = FFAPI::av_packet_alloc();
  is.audio_frame = FFAPI::av_frame_alloc();
  is.audio_dec = FFAPI::avcodec_alloc_context3(FFAPI::avcodec_find_decoder(AV_CODEC_ID_PCM_S16LE));
  is.audio_dec->sample_rate = 8000;
  FFAPI::av_channel_layout_default(&is.audio_dec->ch_layout, 1);
  ASSERT_GE(FFAPI::avcodec_open2(is.audio_dec, nullptr, nullptr), 0);
  FFPlay::PacketQueueInit(p.SDL, is.audioq);
  auto packetOf = [](int16_t AValue, Int64 APts) {
    AVPacket* pkt = FFAPI::av_packet_alloc();
    FFAPI::av_new_packet(pkt, 200);
    for (int i = 0; i < 100; ++i) reinterpret_cast<int16_t*>(pkt->data)[i] = AValue;
    pkt->pts = APts;
    return pkt;
  };
  // A packet of the old position was handed to the decoder and its samples
  // not taken yet when the seek flushes the queue.
  AVPacket* old = packetOf(7, 4000);
  ASSERT_GE(FFAPI::avcodec_send_packet(is.audio_dec, old), 0);
  FFPlay::FlushQueues(&is);
  AVPacket* fresh = packetOf(1000, 0);
  FFPlay::PacketQueuePut(p.SDL, is.audioq, fresh, p.flush_pkt);
  Double pts = -1;
  ASSERT_EQ(FFPlay::DecodeAudioFrame(&is, pts), 200);
  EXPECT_EQ(reinterpret_cast<int16_t*>(is.audio_buf.load())[0], 1000);
  EXPECT_EQ(pts, 0.0);
  FFPlay::PacketQueueEnd(p.SDL, is.audioq, p.flush_pkt);
  FFAPI::avcodec_free_context(&is.audio_dec);
  FFAPI::av_frame_free(&is.audio_frame);
  FFAPI::av_packet_free(&is.audio_pkt);
  FFAPI::av_packet_free(&old);
  FFAPI::av_packet_free(&fresh);
}

// Frames of another sample format in the middle of a stream (a decoder that
// changes its output, here a second one behind the same stream) get a
// converter before their first block: copied as they come, float samples
// would play as noise.
TEST_F(PlayerTest, ASampleFormatChangeMakesAConverterBeforeTheNextBlock) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  p.flush_pkt = FFPlay::MakeFlushPacket();
  AVStream stream{};
  stream.time_base = AVRational{1, 8000};
  TVideoState is;
  is.Owner = player.get();
  is.audio_st = &stream;
  is.audio_stream = 0;
  is.audio_channels = 1;
  is.audio_rate = 8000;
  is.audio_src_channels = 1;
  is.audio_src_rate = 8000;
  is.audio_pkt = FFAPI::av_packet_alloc();
  is.audio_frame = FFAPI::av_frame_alloc();
  auto decoderOf = [](AVCodecID AId) {
    AVCodecContext* dec = FFAPI::avcodec_alloc_context3(FFAPI::avcodec_find_decoder(AId));
    dec->sample_rate = 8000;
    FFAPI::av_channel_layout_default(&dec->ch_layout, 1);
    EXPECT_GE(FFAPI::avcodec_open2(dec, nullptr, nullptr), 0);
    return dec;
  };
  AVCodecContext* s16 = decoderOf(AV_CODEC_ID_PCM_S16LE);
  AVCodecContext* flt = decoderOf(AV_CODEC_ID_PCM_F32LE);
  FFPlay::PacketQueueInit(p.SDL, is.audioq);
  AVPacket* shorts = FFAPI::av_packet_alloc();
  FFAPI::av_new_packet(shorts, 200);
  for (int i = 0; i < 100; ++i) reinterpret_cast<int16_t*>(shorts->data)[i] = 1000;
  AVPacket* floats = FFAPI::av_packet_alloc();
  FFAPI::av_new_packet(floats, 400);
  for (int i = 0; i < 100; ++i) reinterpret_cast<float*>(floats->data)[i] = 0.5f;
  Double pts = -1;
  is.audio_dec = s16;
  FFPlay::PacketQueuePut(p.SDL, is.audioq, shorts, p.flush_pkt);
  ASSERT_EQ(FFPlay::DecodeAudioFrame(&is, pts), 200);
  EXPECT_EQ(is.reformat_ctx, nullptr);
  EXPECT_EQ(reinterpret_cast<int16_t*>(is.audio_buf.load())[99], 1000);
  is.audio_dec = flt;
  FFPlay::PacketQueuePut(p.SDL, is.audioq, floats, p.flush_pkt);
  ASSERT_EQ(FFPlay::DecodeAudioFrame(&is, pts), 200);
  EXPECT_NE(is.reformat_ctx, nullptr);
  EXPECT_EQ(is.audio_src_fmt, AV_SAMPLE_FMT_FLT);
  const int16_t* block = reinterpret_cast<int16_t*>(is.audio_buf.load());
  EXPECT_EQ(block[0], 16384);
  EXPECT_EQ(block[99], 16384);
  FFPlay::PacketQueueEnd(p.SDL, is.audioq, p.flush_pkt);
  FFAPI::swr_free(&is.reformat_ctx);
  FFAPI::avcodec_free_context(&s16);
  FFAPI::avcodec_free_context(&flt);
  is.audio_dec = nullptr;
  FFAPI::av_frame_free(&is.audio_frame);
  FFAPI::av_packet_free(&is.audio_pkt);
  FFAPI::av_packet_free(&shorts);
  FFAPI::av_packet_free(&floats);
}

TEST_F(PlayerTest, VolumeAndMuteShapeTheOutput) {
  const std::string clip = ToneClip(0.5);
  struct TRow {
    Integer Volume;
    bool Mute;
    bool Silent;
  } rows[] = {{0, false, true}, {128, true, true}, {64, false, false}};
  for (const TRow& row : rows) {
    auto player = NewPlayer();
    player->SetAudioVolume(row.Volume);
    player->SetMute(row.Mute);
    PlayToEnd(*player, clip);
    const std::vector<int16_t> got = ReadS16(Capture);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(FirstNonZero(got) == got.size(), row.Silent) << row.Volume;
    if (!row.Silent) {
      // Half the volume: the tone's peak roughly halves (0.5 full scale).
      int peak = 0;
      for (int16_t s : got) peak = std::max(peak, std::abs(static_cast<int>(s)));
      EXPECT_NEAR(peak, 16384 / 2, 1200);
    }
  }
}

// A "unicode" name plays as the file it names: the engine opens it.
TEST_F(PlayerTest, AUnicodeProtocolNamePlaysItsFile) {
  const std::string clip = ToneClip(0.3, "tone \xc3\xa9.wav");
  auto player = NewPlayer();
  PlayToEnd(*player, "unicode:f:" + clip);
  const std::vector<int16_t> got = ReadS16(Capture);
  EXPECT_LT(FirstNonZero(got), got.size());
}

TEST_F(PlayerTest, PauseGivesSilenceUntilResume) {
  const std::string clip = ToneClip(2);
  auto player = NewPlayer();
  // The tone stands past 0.3 s until the pause: the disk device would play
  // it to its end between a wait and the pause on a busy machine.
  TPlayerPace pace(*player);
  pace.HoldFrom(300000);
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return pace.Standing() && player->CurrentPTS() > 300000; }));
  // Without pictures the display shows the spectrum.
  EXPECT_EQ(player->Priv().VideoState.load()->show_mode, 2);
  player->Pause();
  pace.Run();
  EXPECT_EQ(player->PlayState(), psPause);
  EXPECT_TRUE(player->Paused());
  // The block under way when pausing still plays out; then the clock stands
  // and the reported position shows where.
  ASSERT_TRUE(WaitForSilenceOnTheDevice(*player));
  TVideoState* is = player->Priv().VideoState;
  ASSERT_TRUE(
      WaitUntil([&] { return player->CurrentPTS() == std::llround(FFPlay::GetAudioClock(is) * 1e6) - is->StartTime; }));
  const Int64 at = player->CurrentPTS();
  // It stands while the device plays half a second of silence (the disk
  // device writes what it plays, its file's buffer trailing by a block).
  const uintmax_t from = CaptureBytes();
  ASSERT_TRUE(WaitUntil([&] { return CaptureBytes() >= from + 44100 * 4 / 2 + 8192; }));
  EXPECT_EQ(player->CurrentPTS(), at);
  player->Resume();
  EXPECT_EQ(player->PlayState(), psResume);
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psEnd; }));
  ASSERT_TRUE(WaitForSilenceOnTheDevice(*player));
  player->Stop(true);
  const std::vector<int16_t> got = ReadS16(Capture);
  // A run of silence of at least 0.3 s inside the tone.
  const size_t start = FirstNonZero(got);
  size_t longest = 0, run = 0, last = start;
  for (size_t i = start; i < got.size(); ++i) {
    if (got[i] == 0) {
      ++run;
    } else {
      if (run > longest && i > start) longest = run;
      run = 0;
      last = i;
    }
  }
  EXPECT_GT(longest, static_cast<size_t>(44100 * 2 * 0.3));
  // All of the tone still came out.
  size_t nonzero = 0;
  for (size_t i = start; i <= last && i < got.size(); ++i) nonzero += got[i] != 0;
  const TDecoded decoded = DecodeAll(clip, AVMEDIA_TYPE_AUDIO);
  size_t want = 0;
  for (float v : decoded.Samples) want += std::lround(v * 32768.0f) != 0;
  EXPECT_EQ(nonzero, want);
}

// ---- the component

TEST_F(PlayerTest, OpenRefusesWithoutLibraries) {
  const std::string clip = ToneClip(0.2);
  TCustomPlayer noLibs;
  EXPECT_FALSE(noLibs.Open(UTF8ToString(clip)));
  EXPECT_EQ(noLibs.LastErrMsg(), u"libav not loaded.");
  TCustomPlayer noSDL;
  ASSERT_TRUE(noSDL.LoadAVLib(String(), false));
  EXPECT_FALSE(noSDL.Open(UTF8ToString(clip)));
  EXPECT_EQ(noSDL.LastErrMsg(), u"sdl not loaded.");
  EXPECT_EQ(noSDL.opt_default(u"probesize", u"5000"), 0);
  EXPECT_EQ(noLibs.opt_default(u"probesize", u"5000"), 0);
  EXPECT_EQ(noLibs.LastErrMsg(), u"libav not loaded.");
  // A failed load of SDL tells why and keeps no entry of the SDL before it.
  auto player = NewPlayer();
  const String fake = UTF8ToString(QV_TEST_FAKESDL);
  EXPECT_FALSE(player->LoadSDLLib(ExtractFileDir(fake), ExtractFileName(fake)));
  EXPECT_EQ(StringToUTF8(player->LastErrMsg()).rfind("Load function SDL_mutexP@", 0), 0u)
      << StringToUTF8(player->LastErrMsg());
  EXPECT_FALSE(player->SDLLibLoaded());
  EXPECT_EQ(player->Priv().SDL.SDL_Init, nullptr);
  EXPECT_FALSE(player->Open(UTF8ToString(clip)));
  EXPECT_EQ(player->LastErrMsg(), u"sdl not loaded.");
}

// A form being designed loads nothing, not even from a folder that is not there.
TEST_F(PlayerTest, AtDesignTimeLoadingTheLibrariesSucceedsAndBindsNothing) {
  TCustomPlayer designed;
  designed.SetDesigning(true);
  const TPathFileName folder = FFLoad::Loader()->LibraryPath();
  EXPECT_TRUE(designed.LoadAVLib(u"/nonexistent/qv-libraries", true));
  const TPathFileName after = FFLoad::Loader()->LibraryPath();
  FFLoad::Loader()->SetLibraryPath(folder);
  EXPECT_EQ(after, folder);
  EXPECT_FALSE(designed.SDLLibLoaded());
}

// The open's own event follows TriggerEventInMainThread: off it, the thread
// that opens calls it, as it does the events before it.
TEST_F(PlayerTest, TheFileOpenEventRunsOnTheMainThreadOnlyWhenAskedTo) {
  const std::string clip = ToneClip(0.2);
  for (bool mainThread : {true, false}) {
    SCOPED_TRACE(mainThread);
    auto player = NewPlayer();
    player->SetTriggerEventInMainThread(mainThread);
    std::thread::id calledOn;
    player->OnFileOpen = [&](TObject*, Int64, Integer, Integer, Integer&, Integer&) {
      calledOn = std::this_thread::get_id();
    };
    std::atomic<bool> returned{false}, opened{false};
    std::thread opener([&] {
      opened = player->Open(UTF8ToString(clip));
      returned = true;
    });
    const std::thread::id openerId = opener.get_id();
    // The host's thread serves its calls meanwhile, as its message loop does.
    const bool done = WaitUntil([&] { return returned.load(); });
    opener.join();
    ASSERT_TRUE(done);
    EXPECT_TRUE(opened) << StringToUTF8(player->LastErrMsg());
    EXPECT_EQ(calledOn, mainThread ? std::this_thread::get_id() : openerId);
    player->Stop(true);
    player->OnFileOpen = nullptr;
  }
}

// The open's event tells the length and the picture size (-1 without
// pictures); the surface takes the size its handler gives.
TEST_F(PlayerTest, TheFileOpenEventTellsLengthAndSizeAndSetsTheSurface) {
  const std::string film = Temp.Path().string() + "/film.mkv";
  MakeClip(film, TClipSpec());
  const struct {
    std::string Clip;
    Int64 Duration;
    Integer Width, Height;
  } rows[] = {{film, 2000000, 160, 120}, {ToneClip(0.5), 500000, -1, -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Clip);
    auto player = NewPlayer();
    Int64 duration = 0;
    Integer width = 0, height = 0;
    player->OnFileOpen = [&](TObject*, Int64 d, Integer w, Integer h, Integer& sw, Integer& sh) {
      duration = d;
      width = w;
      height = h;
      sw = 320;
      sh = 240;
    };
    ASSERT_TRUE(player->Open(UTF8ToString(row.Clip))) << StringToUTF8(player->LastErrMsg());
    EXPECT_NEAR(duration, row.Duration, 50000);
    EXPECT_EQ(width, row.Width);
    EXPECT_EQ(height, row.Height);
    EXPECT_EQ(player->ScreenWidth(), 320);
    EXPECT_EQ(player->ScreenHeight(), 240);
    if (row.Width > 0) {
      EXPECT_TRUE(WaitUntil([&] {
        TSessionGuard session(player->Priv());
        const SDL_Surface* screen = player->Priv().Screen;
        return screen && screen->w == 320 && screen->h == 240;
      }));
    }
    player->Stop(true);
    player->OnFileOpen = nullptr;
  }
}

TEST_F(PlayerTest, AnOpenStoppedBeforeItPlaysSaysItWasCancelled) {
  const std::string clip = ToneClip(0.2);
  auto player = NewPlayer();
  // Stopped from the open's own event, once the input is open: nothing failed.
  player->OnFileOpen = [&](TObject*, Int64, Integer, Integer, Integer&, Integer&) { player->Stop(false); };
  EXPECT_FALSE(player->Open(UTF8ToString(clip)));
  EXPECT_EQ(UTF8ToString(clip) + u": opening canceled by Stop", player->LastErrMsg());
  player->OnFileOpen = nullptr;
  EXPECT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  player->Stop(true);
}

// SDL entries standing in for a start-up that fails: what the start-up saw
// of the environment, and how often SDL was shut down.
std::string gAudioDriverSeen, gVideoDriverSeen;
int gSDLQuits = 0;
decltype(&::SDL_Quit) gRealSDLQuit = nullptr;
int FailingSDLInit(Uint32) {
  const char* audio = getenv("SDL_AUDIODRIVER");
  const char* video = getenv("SDL_VIDEODRIVER");
  gAudioDriverSeen = audio ? audio : "";
  gVideoDriverSeen = video ? video : "";
  return -1;
}
const SDL_VideoInfo* NoVideoInfo() { return nullptr; }
void CountedSDLQuit() {
  ++gSDLQuits;
  gRealSDLQuit();
}

// An SDL that does not start, or tells nothing of the display, ends the open
// with the reason; what was started is shut down again, and without a
// display no video information is asked for. The drivers of another system
// leave SDL's choice to the environment the process was started with.
TEST_F(PlayerTest, AnOpenWhoseSDLDoesNotStartSaysWhy) {
  const std::string clip = ToneClip(0.2);
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  const TSDLEntries real = p.SDL;
  gRealSDLQuit = real.SDL_Quit;
  player->SetAudioDriver(adWaveOut);
  player->SetVideoDriver(vdGDI);
  const String noInit = u"Could not initialize SDL with ScreenHandle(0): ";
  const struct {
    const char* Name;
    bool FailInit, NoInfo, NoDisplay;
    bool Opens;
    int Quits;
  } rows[] = {
      {"start-up fails", true, false, false, false, 0},
      {"no video information", false, true, false, false, 1},
      {"no display, no question", false, true, true, true, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    gAudioDriverSeen = gVideoDriverSeen = "unseen";
    gSDLQuits = 0;
    player->SetDisableDisplay(row.NoDisplay);
    player->SetDisableVideo(false);
    p.SDL.SDL_Quit = &CountedSDLQuit;
    if (row.FailInit) p.SDL.SDL_Init = &FailingSDLInit;
    if (row.NoInfo) p.SDL.SDL_GetVideoInfo = &NoVideoInfo;
    Log.Clear();
    const bool opened = player->Open(UTF8ToString(clip));
    const int quits = gSDLQuits;
    p.SDL.SDL_Init = real.SDL_Init;
    p.SDL.SDL_GetVideoInfo = real.SDL_GetVideoInfo;
    EXPECT_EQ(opened, row.Opens) << StringToUTF8(player->LastErrMsg());
    EXPECT_EQ(quits, row.Quits);
    if (!row.Opens) {
      EXPECT_EQ(player->LastErrMsg(),
                row.FailInit ? noInit + UTF8ToString(real.SDL_GetError()) : String(u"SDL_GetVideoInfo() failed"));
      const TLogLine last = Log.Last();
      EXPECT_EQ(last.Text, player->LastErrMsg());
      EXPECT_EQ(last.Level, llError);
    }
    if (row.FailInit) {
      EXPECT_EQ(gAudioDriverSeen, "disk");
      EXPECT_EQ(gVideoDriverSeen, "dummy");
    }
    EXPECT_EQ(player->DisableVideo(), row.NoDisplay);
    player->Stop(true);
    p.SDL.SDL_Quit = real.SDL_Quit;
    EXPECT_EQ(player->PlayState(), psStop);
  }
  // What failed left nothing behind: the next open plays.
  player->SetDisableDisplay(false);
  player->SetDisableVideo(false);
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  player->Stop(true);
}

// Generic options given by name reach the input and each stream's decoder,
// by the kinds they are for.
TEST_F(PlayerTest, OptionsGivenByNameReachTheInputAndTheDecoders) {
  const std::string clip = Temp.Path().string() + "/clip.avi";
  MakeClip(clip, TClipSpec());
  auto player = NewPlayer();
  EXPECT_EQ(player->opt_default(u"fpsprobesize", u"7"), 0);
  EXPECT_EQ(player->opt_default(u"skip_frame", u"nokey"), 0);
  EXPECT_EQ(player->opt_default(u"err_detect", u"crccheck+bitstream"), 0);
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  {
    TSessionGuard session(player->Priv());
    TVideoState* is = player->Priv().VideoState;
    ASSERT_NE(is, nullptr);
    EXPECT_EQ(is->ic->fps_probe_size, 7);
    ASSERT_NE(is->video_dec, nullptr);
    EXPECT_EQ(is->video_dec->skip_frame, AVDISCARD_NONKEY);
    EXPECT_EQ(is->video_dec->err_recognition, AV_EF_CRCCHECK | AV_EF_BITSTREAM);
    ASSERT_NE(is->audio_dec, nullptr);
    // A video option stays off the sound's decoder.
    EXPECT_EQ(is->audio_dec->skip_frame, AVDISCARD_DEFAULT);
    EXPECT_EQ(is->audio_dec->err_recognition, AV_EF_CRCCHECK | AV_EF_BITSTREAM);
  }
  player->Stop(true);
}

TEST_F(PlayerTest, PropertySettersCheckTheirValues) {
  TCustomPlayer player;
  player.SetFrameWidth(320);
  try {
    player.SetFrameWidth(321);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Frame size must be a multiple of 2");
  }
  EXPECT_EQ(player.FrameWidth(), 320);
  EXPECT_THROW(player.SetFrameHeight(3), Exception);
  try {
    player.SetForceFormat(u"nosuchformat");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Unknown input format: nosuchformat");
  }
  try {
    player.SetForceFrameRate(u"fast");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Incorrect frame rate: fast");
  }
  player.SetForceFrameRate(u"30000/1001");
  EXPECT_EQ(player.ForceFrameRate(), u"30000/1001");
  // The hook's bitmaps and the current frame keep one depth.
  player.SetVideoHookBitsPixel(32);
  EXPECT_EQ(player.VideoHookBitsPixel(), 32);
  EXPECT_EQ(player.Priv().FrameConv->BitsPixel(), 32);
  // Created by name as form descriptions do, with the defaults.
  TObject* made = FindClass(u"TZAZuzoru")->Create(nullptr);
  auto* z = dynamic_cast<TZAZuzoru*>(made);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->AudioVolume(), 128);
  EXPECT_EQ(z->RepeatType(), rtRewind);
  EXPECT_EQ(z->ReadTimeout(), 30000);
  EXPECT_EQ(z->PlayState(), psStop);
  EXPECT_TRUE(z->Paused());
  EXPECT_EQ(z->AudioStreamIndex(), -1);
  delete made;
}

TEST_F(PlayerTest, PlayWindowRewindsAndPerFileSettingsReset) {
  const std::string clip = ToneClip(7);
  auto player = NewPlayer();
  player->SetPlayTime(5000000);
  player->SetVerticalFlip(true);
  player->Setwanted_audio_stream(0);
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  EXPECT_EQ(player->PlayTime(), 5000000);
  EXPECT_TRUE(player->VerticalFlip());
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }, 20000));
  // The pause comes first, the seek back to the start after it.
  EXPECT_TRUE(WaitUntil([&] { return !player->Seeking() && player->CurrentPTS() < 500000; })) << player->CurrentPTS();
  EXPECT_NE(player->PlayState(), psEnd);
  player->Stop(true);
  EXPECT_EQ(player->PlayTime(), PlayerNoTime);
  EXPECT_EQ(player->StartTime(), PlayerNoTime);
  EXPECT_EQ(player->RepeatType(), rtRewind);
  EXPECT_FALSE(player->VerticalFlip());
  EXPECT_EQ(player->wanted_audio_stream(), -1);
  EXPECT_EQ(player->seek_by_bytes(), -1);
  EXPECT_EQ(player->PlayState(), psStop);
}

TEST_F(PlayerTest, AFileThatEndsByItselfResetsTheSettingsOnTheHostsThread) {
  const std::string clip = ToneClip(3);
  auto player = NewPlayer();
  player->SetPlayTime(200000);
  player->SetRepeatType(rtStop);
  player->SetVerticalFlip(true);
  player->Setwanted_audio_stream(0);
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  // The play window ends and the play thread stops by itself; while the host
  // does not serve its thread, what it set stays as it set it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (player->Priv().VideoState && std::chrono::steady_clock::now() < end) Sleep(10);
  ASSERT_EQ(player->Priv().VideoState.load(), nullptr) << "the play window never ended";
  EXPECT_TRUE(player->VerticalFlip());
  EXPECT_EQ(player->PlayTime(), 200000);
  EXPECT_EQ(player->RepeatType(), rtStop);
  EXPECT_NE(player->PlayState(), psStop);
  // Once served, the reset lands before the stop is seen.
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psStop; }));
  EXPECT_FALSE(player->VerticalFlip());
  EXPECT_EQ(player->PlayTime(), PlayerNoTime);
  EXPECT_EQ(player->RepeatType(), rtRewind);
  EXPECT_EQ(player->wanted_audio_stream(), -1);
  player->Stop(true);
}

TEST_F(PlayerTest, EventRingCollapsesOrdersAndDropsTheOldest) {
  TCustomPlayer player;
  TPlayerPrivate& p = player.Priv();
  auto takeAll = [&p] {
    std::vector<std::pair<Integer, Int64>> got;
    TPlayEventEntry e;
    while (p.TakePlayEvent(e)) got.push_back({e.Kind, e.Value});
    return got;
  };
  for (Int64 t : {100, 200, 300}) p.PostPlayEvent({1, t});
  EXPECT_EQ(takeAll(), (std::vector<std::pair<Integer, Int64>>{{1, 300}}));
  EXPECT_FALSE(p.RingEvent.IsSet());
  p.PostPlayEvent({2, psPause});
  p.PostPlayEvent({1, 400});
  EXPECT_EQ(takeAll(), (std::vector<std::pair<Integer, Int64>>{{2, psPause}, {1, 400}}));
  for (Int64 i = 0; i < 12; ++i) p.PostPlayEvent({i % 2 ? 2 : 1, i});
  const auto got = takeAll();
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got.front().second, 2);
  EXPECT_EQ(got.back().second, 11);
}

TEST_F(PlayerTest, PositionEventsSkipMovesOfTenMillisecondsOrLess) {
  TCustomPlayer player;
  player.OnPosition = [](TObject*, Int64) {};
  TPlayerPrivate& p = player.Priv();
  AVStream fakeAudio{};
  TVideoState is;
  is.Owner = &player;
  is.audio_st = &fakeAudio;
  is.Duration = 60000000;
  std::vector<Int64> posted;
  // 10 ms from the last report is not a move; 10.1 ms is.
  for (double clock : {1.0, 1.005, 1.010, 1.0101, 1.020, 0.5}) {
    is.audio_clock = clock;
    FFPlay::CheckPosition(&is);
    TPlayEventEntry e;
    while (p.TakePlayEvent(e)) posted.push_back(e.Value);
  }
  EXPECT_EQ(posted, (std::vector<Int64>{1000000, 1010100, 500000}));
}

// On a busy machine the sound can pass a short play window's end before the
// Open that started it returns. That end stops the session as the file's own
// end would; it is not the host's Stop, and the Open keeps its file.
TEST_F(PlayerTest, APlayWindowThatEndsWhileTheOpenWindsUpDoesNotCancelIt) {
  TCustomPlayer player;
  player.SetPlayTime(200000);
  player.SetRepeatType(rtStop);
  TPlayerPrivate& p = player.Priv();
  AVStream fakeAudio{};
  TVideoState is;
  is.Owner = &player;
  is.audio_st = &fakeAudio;
  is.Duration = 3000000;
  is.audio_clock = 0.25;
  // the input is open and its threads run; the Open has not yet returned
  p.VideoState = &is;
  p.OpeningThread = GetCurrentThreadId();
  FFPlay::CheckPosition(&is);
  const bool cancelled = p.OpenCancelled, quit = p.QuitRequested;
  p.OpeningThread = 0;
  p.VideoState = nullptr;
  EXPECT_FALSE(cancelled) << "the window's end cancelled the open";
  EXPECT_TRUE(quit) << "the session was not told to end";
}

// A host that switches the video stream holds the session lock while it
// waits for the video thread to end. That thread's check at the end of input
// must not wait for the lock to pause or seek at the play window's end: the
// play thread's refresh does that.
TEST_F(PlayerTest, TheVideoThreadsEndCheckLeavesThePlayWindowToThePlayThread) {
  FFPlay::SetClock(FakeClock);
  gFakeNow = 100000000;
  for (const TRepeatType repeat : {rtPause, rtRewind, rtLoop, rtStop}) {
    TCustomPlayer player;
    player.SetPlayTime(200000);
    player.SetRepeatType(repeat);
    TPlayerPrivate& p = player.Priv();
    AVStream fakeVideo{};
    AVFormatContext fakeInput{};
    fakeInput.start_time = AV_NOPTS_VALUE;
    TVideoState is;
    is.Owner = &player;
    is.ic = &fakeInput;
    is.video_st = &fakeVideo;
    is.Duration = 3000000;
    is.video_current_pts_drift = 0.25 - 100.0;  // the video clock at 0.25 s
    p.VideoState = &is;
    p.PictEvent.SetEvent();
    std::atomic<bool> checked{false};
    p.SessionLock.Acquire();
    std::thread video([&] {
      FFPlay::CheckPosition(&is, false);
      checked = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!checked && std::chrono::steady_clock::now() < end) Sleep(5);
    const bool inTime = checked;
    p.SessionLock.Release();
    video.join();
    EXPECT_TRUE(inTime) << "the video thread waited for the host's lock, repeat " << repeat;
    EXPECT_EQ(is.paused, 0) << repeat;
    EXPECT_EQ(is.seek_req, 0) << repeat;
    EXPECT_FALSE(p.QuitRequested) << repeat;
    EXPECT_EQ(player.CurrentPTS(), 250000);
    // The play thread's check acts on the window.
    FFPlay::CheckPosition(&is);
    EXPECT_EQ(is.paused == 1, repeat == rtPause || repeat == rtRewind) << repeat;
    EXPECT_EQ(is.seek_req == 1, repeat == rtLoop || repeat == rtRewind) << repeat;
    EXPECT_EQ(p.QuitRequested.load(), repeat == rtStop) << repeat;
    p.VideoState = nullptr;
  }
}

TEST_F(PlayerTest, EndIsAnnouncedOnceTheQueuesAreEmpty) {
  const std::string clip = ToneClip(0.5);
  auto player = NewPlayer();
  std::vector<Int64> positions;
  std::vector<TPlayState> states;
  player->OnPosition = [&](TObject*, Int64 t) { positions.push_back(t); };
  player->OnState = [&](TObject*, TPlayState s) { states.push_back(s); };
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psEnd; }));
  ASSERT_TRUE(WaitUntil([&] { return !states.empty() && states.back() == psEnd; }));
  // Room for a second announcement to show: a slow machine can only hide
  // one, never fail a player that announces once.
  Sleep(300);
  CheckSynchronize(50);
  EXPECT_EQ(std::count(states.begin(), states.end(), psEnd), 1);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), 500000);
  EXPECT_EQ(player->CurrentPTS(), 500000);
  player->Stop(true);
  EXPECT_TRUE(WaitUntil([&] { return states.back() == psStop; }));
}

// A seek back after the end plays to the end again, which is told again,
// once, with and without pictures.
TEST_F(PlayerTest, EachEndReachedIsAnnouncedOnce) {
  const std::string film = Temp.Path().string() + "/film.avi";
  TClipSpec spec;
  spec.Seconds = 0.5;
  MakeClip(film, spec);
  for (const std::string& clip : {ToneClip(0.5), film}) {
    SCOPED_TRACE(clip);
    auto player = NewPlayer();
    std::vector<TPlayState> states;
    player->OnState = [&](TObject*, TPlayState s) { states.push_back(s); };
    auto ends = [&] { return std::count(states.begin(), states.end(), psEnd); };
    // Every picture and block of sound played passes a hook, so the replay
    // from the start is seen however late the test looks: the position
    // passes the first quarter second in real time.
    std::atomic<bool> sought{false};
    std::atomic<Int64> earliest{std::numeric_limits<Int64>::max()};
    auto played = [&](Int64 APTS) {
      if (!sought) return;
      Int64 e = earliest;
      while (APTS < e && !earliest.compare_exchange_weak(e, APTS)) {
      }
    };
    player->SetFrameHook(true);
    player->OnFrameHook = [&](TObject*, TAVPicture*, Integer, Integer, Integer, Int64 t) { played(t); };
    player->SetAudioHook(true);
    player->OnAudioHook = [&](TObject*, Int64 t, Byte*, Integer, Integer, Integer) { played(t); };
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    ASSERT_TRUE(WaitUntil([&] { return ends() == 1; }));
    // Back to the start, as a loop without a start time goes: on any frame
    // to half a frame before the first.
    sought = true;
    player->Seek(TSeekFlags{sfAny}, true, 0);
    EXPECT_TRUE(WaitUntil([&] { return earliest < 250000; }));
    EXPECT_TRUE(WaitUntil([&] { return ends() == 2; }));
    Sleep(300);
    CheckSynchronize(50);
    EXPECT_EQ(ends(), 2);
    player->Stop(true);
    player->OnState = nullptr;
    player->OnFrameHook = nullptr;
    player->OnAudioHook = nullptr;
  }
}

// Copies the streams of one kind into a new file, AOffset seconds later,
// each ACopies times over.
void KeepStreams(const std::string& AFrom, const std::string& ATo, AVMediaType AType, double AOffset = 0,
                 int ACopies = 1) {
  AVFormatContext* in = nullptr;
  ASSERT_GE(FFAPI::avformat_open_input(&in, AFrom.c_str(), nullptr, nullptr), 0);
  ASSERT_GE(FFAPI::avformat_find_stream_info(in, nullptr), 0);
  AVFormatContext* out = nullptr;
  FFAPI::avformat_alloc_output_context2(&out, nullptr, nullptr, ATo.c_str());
  std::vector<std::vector<int>> map(in->nb_streams);
  for (int copy = 0; copy < ACopies; ++copy)
    for (unsigned i = 0; i < in->nb_streams; ++i) {
      if (in->streams[i]->codecpar->codec_type != AType) continue;
      AVStream* st = FFAPI::avformat_new_stream(out, nullptr);
      FFAPI::avcodec_parameters_copy(st->codecpar, in->streams[i]->codecpar);
      st->time_base = in->streams[i]->time_base;
      map[i].push_back(st->index);
    }
  FFAPI::avio_open2(&out->pb, ATo.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr);
  ASSERT_GE(FFAPI::avformat_write_header(out, nullptr), 0);
  AVPacket* pkt = FFAPI::av_packet_alloc();
  while (FFAPI::av_read_frame(in, pkt) >= 0) {
    const AVRational tb = in->streams[pkt->stream_index]->time_base;
    const int64_t shift = std::llround(AOffset * tb.den / tb.num);
    if (pkt->pts != AV_NOPTS_VALUE) pkt->pts += shift;
    if (pkt->dts != AV_NOPTS_VALUE) pkt->dts += shift;
    for (const int to : map[pkt->stream_index]) {
      AVPacket* copy = FFAPI::av_packet_alloc();
      FFAPI::av_packet_ref(copy, pkt);
      FFAPI::av_packet_rescale_ts(copy, tb, out->streams[to]->time_base);
      copy->stream_index = to;
      FFAPI::av_interleaved_write_frame(out, copy);
      FFAPI::av_packet_free(&copy);
    }
    FFAPI::av_packet_unref(pkt);
  }
  FFAPI::av_write_trailer(out);
  FFAPI::avio_closep(&out->pb);
  FFAPI::avformat_free_context(out);
  FFAPI::av_packet_free(&pkt);
  FFAPI::avformat_close_input(&in);
}

TEST_F(PlayerTest, StreamOpeningErrors) {
  const std::string withSubs = Temp.Path().string() + "/withsubs.mkv";
  TClipSpec spec;
  spec.Subtitles = true;
  spec.Seconds = 3;
  MakeClip(withSubs, spec);
  const std::string subs = Temp.Path().string() + "/subs.mkv";
  KeepStreams(withSubs, subs, AVMEDIA_TYPE_SUBTITLE);
  ASSERT_EQ(ReadBack(subs).Streams.size(), 1u);
  const std::string av = Temp.Path().string() + "/av.mkv";
  MakeClip(av, TClipSpec());
  auto player = NewPlayer();
  // Names are limited to 1023 UTF-16 units; one more fails before any open.
  for (const size_t units : {size_t(1023), size_t(1024)}) {
    String name = UTF8ToString(Temp.Path().string()) + u"/\u00e9";
    name += String(units - name.size(), u'a');
    EXPECT_FALSE(player->Open(name));
    const bool refused = player->LastErrMsg() == name + u": file name too long";
    EXPECT_EQ(refused, units > 1023) << units << ": " << StringToUTF8(player->LastErrMsg());
  }
  EXPECT_FALSE(player->Open(UTF8ToString(subs)));
  EXPECT_EQ(StringToUTF8(player->LastErrMsg()), subs + ": could not open codecs, no stream to play.");
  EXPECT_EQ(player->PlayState(), psStop);
  ASSERT_TRUE(player->Open(UTF8ToString(withSubs))) << StringToUTF8(player->LastErrMsg());
  EXPECT_EQ(player->VideoStreamIndex(), 0);
  EXPECT_EQ(player->AudioStreamIndex(), 1);
  EXPECT_EQ(player->SubtitleStreamIndex(), 2);
  // The player's decoder reads the open file.
  EXPECT_EQ(player->Decoder()->StreamCount(), 3);
  EXPECT_EQ(player->Decoder()->SubtitleStreamCount(), 1);
  struct TRow {
    Integer Kind;  // 0 video, 1 audio, 3 subtitles
    Integer Index;
    const char16_t* Error;
  } rows[] = {
      {1, 0, u"the stream type is not matched."}, {1, 5, u"the stream index is not valid."},
      {1, -1, u"the stream index is not valid."}, {0, 1, u"the stream type is not matched."},
      {0, -1, u"the stream index is not valid."}, {3, 1, u"the stream type is not matched."},
      {3, -2, u"the stream index is not valid."},
  };
  for (const TRow& row : rows) {
    if (row.Kind == 0) player->SetVideoStreamIndex(row.Index);
    if (row.Kind == 1) player->SetAudioStreamIndex(row.Index);
    if (row.Kind == 3) player->SetSubtitleStreamIndex(row.Index);
    EXPECT_EQ(player->LastErrMsg(), row.Error) << row.Kind << " " << row.Index;
  }
  EXPECT_EQ(player->VideoStreamIndex(), 0);
  EXPECT_EQ(player->AudioStreamIndex(), 1);
  // Subtitles can be switched off.
  player->SetSubtitleStreamIndex(-1);
  EXPECT_EQ(player->SubtitleStreamIndex(), -1);
  player->Stop(true);
  // It lets go of the file the stop closed.
  EXPECT_EQ(player->Decoder()->FileHandle(), nullptr);
}

TEST_F(PlayerTest, StartTimeCountsFromTheFilesOwnStart) {
  const std::string tone = Temp.Path().string() + "/tone.mkv";
  TClipSpec spec;
  spec.VideoCodec.clear();
  spec.Seconds = 14;
  MakeClip(tone, spec);
  const std::string late = Temp.Path().string() + "/late.mkv";
  KeepStreams(tone, late, AVMEDIA_TYPE_AUDIO, 2.0);
  auto player = NewPlayer();
  player->Setstart_time(10000000);
  player->SetAudioHook(true);
  std::atomic<Int64> first{-1};
  player->OnAudioHook = [&](TObject*, Int64 pts, Byte*, Integer, Integer, Integer) {
    Int64 none = -1;
    first.compare_exchange_strong(none, pts);
  };
  ASSERT_TRUE(player->Open(UTF8ToString(late))) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return first >= 0; }));
  // Counted from the file's start (2 s): 12 s of its clock is 10 s.
  EXPECT_NEAR(first / 1e6, 10.0, 0.05);
  player->Stop(true);
}

// A picture lasts one frame of the forced rate, else of the stream's rate
// (the codec's own is known only once a picture is decoded).
TEST_F(PlayerTest, APicturesDurationFollowsTheForcedCodecOrContainerRate) {
  TClipSpec pal;
  pal.AudioCodec.clear();
  pal.Width = 64;
  pal.Height = 48;
  pal.Seconds = 1;
  TClipSpec ntsc = pal;
  ntsc.RateNum = 30000;
  ntsc.RateDen = 1001;
  const std::string palClip = Temp.Path().string() + "/pal.avi";
  const std::string ntscClip = Temp.Path().string() + "/ntsc.avi";
  MakeClip(palClip, pal);
  MakeClip(ntscClip, ntsc);
  const struct {
    const std::string* Clip;
    const char16_t* Force;
    bool Adjust;
    double Delay;
    const char16_t* Note;
  } rows[] = {
      {&palClip, u"", true, 0.04, nullptr},
      {&palClip, u"50", true, 0.02, u"Force stream 0 frame rate: 25.00 (25/1) -> 50.00 (50/1)"},
      {&ntscClip, u"", true, 1001.0 / 30000, nullptr},
      {&ntscClip, u"", false, 1001.0 / 30000, nullptr},
  };
  auto player = NewPlayer();
  for (const auto& row : rows) {
    SCOPED_TRACE(*row.Clip + " " + StringToUTF8(row.Force) + (row.Adjust ? "" : " fixed"));
    player->SetForceFrameRate(row.Force);
    player->SetAutoAdjustFrameRate(row.Adjust);
    Log.Clear();
    ASSERT_TRUE(player->Open(UTF8ToString(*row.Clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
    EXPECT_NEAR(player->Priv().VideoState.load()->frame_delay, row.Delay, 1e-9);
    player->Stop(true);
    std::vector<String> notes;
    for (const String& text : Log.Texts())
      if (text.rfind(u"Seems stream", 0) == 0 || text.rfind(u"Force stream", 0) == 0) notes.push_back(text);
    EXPECT_EQ(notes, row.Note ? std::vector<String>{row.Note} : std::vector<String>{});
  }
}

// The queue whose end a test watches, and what was put into it meanwhile.
TPacketQueue* gEndingQueue = nullptr;
std::atomic<int> gPutWhileEnding{-1};
decltype(TSDLEntries::SDL_DestroyMutex) gRealDestroyMutex = nullptr;

// Ends a watched queue's lock only after the read thread had the time to
// put the packets it read meanwhile: into a queue that ends, they are lost
// with it, or land in a freed lock.
void WatchingDestroyMutex(SDL_mutex* AMutex) {
  if (gEndingQueue && AMutex == gEndingQueue->mutex) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (gEndingQueue->nb_packets == 0 && std::chrono::steady_clock::now() < end) Sleep(1);
    gPutWhileEnding = gEndingQueue->nb_packets;
  }
  gRealDestroyMutex(AMutex);
}

TEST_F(PlayerTest, SwitchingTheSoundWhileReadingPutsNoPacketIntoTheQueueThatEnds) {
  // Two sound streams of raw samples, more than the queue holds: the read
  // thread is still reading both when the switch comes.
  const std::string tone = Temp.Path().string() + "/tone.mkv";
  TClipSpec spec;
  spec.VideoCodec.clear();
  spec.AudioCodec = "pcm_s16le";
  spec.Seconds = 20;
  MakeClip(tone, spec);
  const std::string two = Temp.Path().string() + "/two.mkv";
  KeepStreams(tone, two, AVMEDIA_TYPE_AUDIO, 0, 2);
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  gRealDestroyMutex = p.SDL.SDL_DestroyMutex;
  p.SDL.SDL_DestroyMutex = WatchingDestroyMutex;
  ASSERT_TRUE(player->Open(UTF8ToString(two))) << StringToUTF8(player->LastErrMsg());
  ASSERT_EQ(player->AudioStreamIndex(), 0);
  gPutWhileEnding = -1;
  gEndingQueue = &p.VideoState.load()->audioq;
  player->SetAudioStreamIndex(1);
  gEndingQueue = nullptr;
  EXPECT_EQ(gPutWhileEnding, 0);
  EXPECT_EQ(player->AudioStreamIndex(), 1);
  // The new stream's packets come to its queue.
  EXPECT_TRUE(WaitUntil([&] { return p.VideoState.load()->audioq.nb_packets > 0; }));
  player->Stop(true);
}

// A local server: it accepts and sends AHead bytes, then nothing.
class TStallingServer {
 public:
  explicit TStallingServer(std::string AHead) : FHead(std::move(AHead)) {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len);
    Port = ntohs(addr.sin_port);
    listen(FSocket, 1);
    FThread = std::thread([this] {
      const int c = accept(FSocket, nullptr, nullptr);
      if (c < 0) return;
      if (!FHead.empty()) (void)!write(c, FHead.data(), FHead.size());
      while (!FDone) Sleep(10);
      close(c);
    });
  }
  ~TStallingServer() {
    FDone = true;
    shutdown(FSocket, SHUT_RDWR);
    close(FSocket);
    FThread.join();
  }
  int Port = 0;

 private:
  std::string FHead;
  int FSocket;
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

bool Logged(TLogRecorder& ALog, const char16_t* AText) {
  for (const String& s : ALog.Texts())
    if (s.find(AText) != String::npos) return true;
  return false;
}

TEST_F(PlayerTest, ReadTimeoutAndStopEndASilentOpen) {
  {
    TStallingServer server("");
    auto player = NewPlayer();
    player->SetReadTimeout(300);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(player->Open(UTF8ToString("tcp://127.0.0.1:" + std::to_string(server.Port))));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_TRUE(Logged(Log, u"connecting/reading timeout"));
  }
  {
    TStallingServer server("");
    auto player = NewPlayer();
    player->SetReadTimeout(0);
    std::thread stopper([&] {
      // Once the open connects to the silent server.
      TPlayerPrivate& p = player->Priv();
      for (int i = 0; i < 2000 && !(p.OpeningState && p.LastRead != NoBlockingRead); ++i) Sleep(5);
      TThread::Synchronize(nullptr, [&] { player->Stop(true); });
    });
    EXPECT_FALSE(player->Open(UTF8ToString("tcp://127.0.0.1:" + std::to_string(server.Port))));
    stopper.join();
    EXPECT_TRUE(Logged(Log, u"connecting/reading canceled"));
    EXPECT_EQ(UTF8ToString("tcp://127.0.0.1:" + std::to_string(server.Port)) + u": opening canceled by Stop",
              player->LastErrMsg());
  }
}

TEST_F(PlayerTest, StopReturnsWhileAReadHangs) {
  // More than the five seconds that probing reads, then nothing.
  const std::string clip = ToneClip(10);
  std::ifstream in(clip, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TStallingServer server(bytes.substr(0, bytes.size() * 7 / 10));
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString("tcp://127.0.0.1:" + std::to_string(server.Port))))
      << StringToUTF8(player->LastErrMsg());
  // Everything sent has been read: the read now waits for bytes that never come.
  ASSERT_TRUE(WaitUntil([&] { return player->CurrentPTS() > 6000000; }));
  // Lets the reader settle into its wait; a stop must return in time
  // whether or not it has, so the pause cannot fail a sound player.
  Sleep(300);
  // The reader never gets to this seek: it goes with the file.
  player->Seek(TSeekFlags(), false, 1000000);
  EXPECT_TRUE(player->Seeking());
  const auto t0 = std::chrono::steady_clock::now();
  player->Stop(true);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_EQ(player->PlayState(), psStop);
  EXPECT_FALSE(player->Seeking());
  EXPECT_TRUE(player->Priv().SeekEvent.IsSet());
}

// ---- reading and seeking that fail

// While it lives, the player's reads and seeks of its input pass here: the
// test makes a number of reads fail (with an error code, and a mark left on
// the input's I/O context), at once or from the next seek on, makes every
// seek fail, and sees the reads that found the end and the seeks asked for.
class TInputFaults {
 public:
  enum TMark { mkNone, mkError, mkAgain };
  struct TSeekCall {
    bool Ranged;  // the newer call, with bounds
    Int64 Target;
    int Flags;
  };
  TInputFaults() {
    sThis = this;
    FRead = FFAPI::av_read_frame;
    FSeekFile = FFAPI::avformat_seek_file;
    FSeekFrame = FFAPI::av_seek_frame;
    FFAPI::av_read_frame = [](AVFormatContext* ic, AVPacket* pkt) { return sThis->Read(ic, pkt); };
    FFAPI::avformat_seek_file = [](AVFormatContext* ic, int index, int64_t lo, int64_t ts, int64_t hi, int flags) {
      return sThis->Seek(true, ts, flags, [&] { return sThis->FSeekFile(ic, index, lo, ts, hi, flags); });
    };
    FFAPI::av_seek_frame = [](AVFormatContext* ic, int index, int64_t ts, int flags) {
      return sThis->Seek(false, ts, flags, [&] { return sThis->FSeekFrame(ic, index, ts, flags); });
    };
  }
  ~TInputFaults() {
    FFAPI::av_read_frame = FRead;
    FFAPI::avformat_seek_file = FSeekFile;
    FFAPI::av_seek_frame = FSeekFrame;
    sThis = nullptr;
  }
  TInputFaults(const TInputFaults&) = delete;
  TInputFaults& operator=(const TInputFaults&) = delete;

  // ASkip reads pass first (from the next seek on, where so armed).
  void FailReads(int ACount, int ACode, TMark AMark = mkNone, bool AFromNextSeek = false, int ASkip = 0) {
    std::lock_guard lock(FMutex);
    FFailing = AFromNextSeek ? 0 : ACount;
    FArmed = AFromNextSeek ? ACount : 0;
    FSkip = AFromNextSeek ? 0 : ASkip;
    FSkipArmed = AFromNextSeek ? ASkip : 0;
    FCode = ACode;
    FMark = AMark;
  }
  void FailSeeks(bool AFail) { FFailSeeks = AFail; }
  int Reads() const { return FReads; }
  int FailedReads() const { return FFailed; }
  int Ends() const { return FEnds; }
  std::vector<TSeekCall> Seeks() {
    std::lock_guard lock(FMutex);
    return FSeeks;
  }
  void ClearSeeks() {
    std::lock_guard lock(FMutex);
    FSeeks.clear();
  }

 private:
  int Read(AVFormatContext* ic, AVPacket* pkt) {
    ++FReads;
    {
      std::lock_guard lock(FMutex);
      if (FFailing > 0 && FSkip > 0) {
        --FSkip;
      } else if (FFailing > 0) {
        --FFailing;
        if (ic->pb) {
          if (FMark == mkError) ic->pb->error = AVERROR(EIO);
          if (FMark == mkAgain) ic->pb->error = AVERROR(EAGAIN);
        }
        ++FFailed;
        return FCode;
      }
    }
    const int ret = FRead(ic, pkt);
    if (ret == AVERROR_EOF) ++FEnds;
    return ret;
  }
  template <class F>
  int Seek(bool ARanged, Int64 ATarget, int AFlags, F AOriginal) {
    {
      std::lock_guard lock(FMutex);
      FSeeks.push_back({ARanged, ATarget, AFlags});
      FFailing += FArmed;
      FArmed = 0;
      FSkip += FSkipArmed;
      FSkipArmed = 0;
    }
    return FFailSeeks ? AVERROR(EPERM) : AOriginal();
  }

  static inline TInputFaults* sThis = nullptr;
  decltype(FFAPI::av_read_frame) FRead;
  decltype(FFAPI::avformat_seek_file) FSeekFile;
  decltype(FFAPI::av_seek_frame) FSeekFrame;
  std::mutex FMutex;
  int FFailing = 0, FArmed = 0, FCode = 0, FSkip = 0, FSkipArmed = 0;
  TMark FMark = mkNone;
  std::atomic<bool> FFailSeeks{false};
  std::atomic<int> FReads{0}, FFailed{0}, FEnds{0};
  std::vector<TSeekCall> FSeeks;
};

// The lines of the log at that level with exactly that text.
long CountLines(TLogRecorder& ALog, TLogLevel ALevel, const String& AText) {
  const std::vector<TLogLine> lines = ALog.Lines();
  return std::count_if(lines.begin(), lines.end(),
                       [&](const TLogLine& l) { return l.Level == ALevel && l.Text == AText; });
}

// The end of the file is told once however often a read finds it again, and
// once more after a seek has taken the reading back.
TEST_F(PlayerTest, TheEndOfTheFileIsLoggedOnceForEachTimeTheReadingGetsThere) {
  const std::string clip = ToneClip(0.5);
  const String line = u"reach end of file: " + UTF8ToString(clip);
  TInputFaults input;
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  // The read after the one that logged has run: that one's line is in.
  ASSERT_TRUE(WaitUntil([&] { return input.Ends() >= 3; }));
  EXPECT_EQ(CountLines(Log, llInfo, line), 1);
  const int ends = input.Ends();
  player->Seek(TSeekFlags(), true, 0);
  ASSERT_TRUE(WaitUntil([&] { return input.Ends() >= ends + 3; }));
  EXPECT_EQ(CountLines(Log, llInfo, line), 2);
  player->Stop(true);
}

// A read that fails is told once, as an error, and the reading goes on to
// the end; one that only says "try again" is not told. A seek lets the next
// failure be told again.
TEST_F(PlayerTest, AFailedReadIsToldOnceAndTheReadingGoesOn) {
  const std::string clip = ToneClip(0.5);
  const String name = UTF8ToString(clip);
  const String failed = Format(u"error #%d while reading file: %s", {Integer(AVERROR_INVALIDDATA), name});
  const struct {
    const char* Case;
    int Code;
    TInputFaults::TMark Mark;
    long Told;
  } rows[] = {{"damaged data", AVERROR_INVALIDDATA, TInputFaults::mkNone, 1},
              {"try again", AVERROR(EAGAIN), TInputFaults::mkNone, 0},
              {"the input says try again", AVERROR_INVALIDDATA, TInputFaults::mkAgain, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Case);
    Log.Clear();
    TInputFaults input;
    input.FailReads(3, row.Code, row.Mark);
    auto player = NewPlayer();
    ASSERT_TRUE(player->Open(name)) << StringToUTF8(player->LastErrMsg());
    ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psEnd; }));
    EXPECT_EQ(input.FailedReads(), 3);
    const std::vector<TLogLine> lines = Log.Lines();
    const long errors = std::count_if(lines.begin(), lines.end(), [](const TLogLine& l) {
      return StringToUTF8(l.Text).find(" while reading file: ") != std::string::npos;
    });
    EXPECT_EQ(errors, row.Told);
    EXPECT_EQ(CountLines(Log, llError, failed), row.Told);
    // Told in the log only: the host's last error is the open's.
    EXPECT_EQ(player->LastErrMsg(), String());
    if (row.Mark == TInputFaults::mkNone && row.Told) {
      input.FailReads(2, row.Code, TInputFaults::mkNone, true);
      player->Seek(TSeekFlags(), true, 0);
      ASSERT_TRUE(WaitUntil([&] { return input.FailedReads() == 5; }));
      // A read after the last failure: that one has been told by then.
      const int reads = input.Reads();
      ASSERT_TRUE(WaitUntil([&] { return input.Reads() > reads; }));
      EXPECT_EQ(CountLines(Log, llError, failed), 2);
    }
    player->Stop(true);
  }
}

// An error mark left on the input ends the reading when the player checks
// for it: the player stays open with what it has queued, and reads no more.
// Unchecked, the mark is cleared and the reading goes on to the end.
TEST_F(PlayerTest, AnInputErrorMarkEndsTheReadingOnlyWhenChecked) {
  const std::string clip = ToneClip(0.5);
  const String failed = Format(u"error #%d while reading file: %s", {Integer(AVERROR(EIO)), UTF8ToString(clip)});
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check);
    Log.Clear();
    TInputFaults input;
    input.FailReads(1, AVERROR(EIO), TInputFaults::mkError);
    auto player = NewPlayer();
    player->SetCheckIOERR(check);
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    if (!check) {
      ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psEnd; }));
      EXPECT_GT(input.Reads(), 1);
    } else {
      ASSERT_TRUE(WaitUntil([&] { return CountLines(Log, llError, failed) == 1; }));
      // Room for the read that would follow the 100 ms pause of a reading
      // that went on: a slow machine can only hide it, never fail a player
      // that stopped.
      Sleep(300);
      EXPECT_EQ(input.Reads(), 1);
      EXPECT_NE(player->Priv().VideoState.load(), nullptr);
      EXPECT_NE(player->PlayState(), psEnd);
    }
    EXPECT_EQ(CountLines(Log, llError, failed), 1);
    player->Stop(true);
    EXPECT_EQ(player->PlayState(), psStop);
  }
}

// Holds the thread that ends a seek right after it let the seek's waits go,
// until the host has looked: a mark cleared after the events would be seen
// set every time, not by chance. Made before the player opens: the hook is
// not swapped under the session's threads.
class TSeekEndHold {
 public:
  explicit TSeekEndHold(TCustomPlayer& APlayer) : FPlayer(APlayer) {
    FPlayer.Priv().OnSeekEnded = [this](Cardinal ASerial) {
      std::unique_lock lock(FMutex);
      // The end of a seek asked before the round can come late, once the
      // host saw it over and armed the round: holding it would hold the
      // thread the round's seek needs.
      if (ASerial <= FAskedBefore) return;
      // Only the first end of a round is held, until the round is let go.
      if (++FHeld > 1) return;
      const int round = FArmed;
      FCond.wait_for(lock, std::chrono::seconds(10), [this, round] { return FReleased >= round; });
    };
  }
  ~TSeekEndHold() {
    Release();
    FPlayer.Priv().OnSeekEnded = nullptr;
  }
  TSeekEndHold(const TSeekEndHold&) = delete;
  TSeekEndHold& operator=(const TSeekEndHold&) = delete;
  // Makes the end of the next seek asked wait again.
  void Arm() {
    std::lock_guard lock(FMutex);
    ++FArmed;
    FHeld = 0;
    FAskedBefore = FPlayer.Priv().SeekSerial;
  }
  void Release() {
    {
      std::lock_guard lock(FMutex);
      FReleased = FArmed;
    }
    FCond.notify_all();
  }
  int Held() {
    std::lock_guard lock(FMutex);
    return FHeld;
  }

 private:
  TCustomPlayer& FPlayer;
  std::mutex FMutex;
  std::condition_variable FCond;
  int FArmed = 0, FReleased = 0, FHeld = 0;
  Cardinal FAskedBefore = 0;
};

// A seek that fails every way is told with the file's name, in the log only,
// and ends all the same: the host's wait returns and the player is no longer
// seeking. The second try goes the other way from the first.
TEST_F(PlayerTest, ASeekThatFailsIsToldAndEndsAfterTryingBothWays) {
  const std::string clip = ToneClip(2);
  const String failed = UTF8ToString(clip) + u": error while seeking";
  TInputFaults input;
  auto player = NewPlayer();
  TSeekEndHold hold(*player);
  // Opened paused: the clip stays where it is whatever the seeks do.
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
  input.FailSeeks(true);
  const struct {
    const char* Case;
    TSeekFlags Flags;
    Double Delta;  // 0: a seek to 1 s
    int First, Second;
  } rows[] = {{"forward", TSeekFlags(), 0, 0, AVSEEK_FLAG_BACKWARD},
              {"backward", TSeekFlags{sfBackward}, 0, AVSEEK_FLAG_BACKWARD, 0},
              {"any frame", TSeekFlags{sfAny}, 0, AVSEEK_FLAG_ANY | AVSEEK_FLAG_BACKWARD, AVSEEK_FLAG_ANY},
              {"back by a delta", TSeekFlags(), -0.5, AVSEEK_FLAG_BACKWARD, 0},
              {"on by a delta", TSeekFlags(), 0.5, 0, AVSEEK_FLAG_BACKWARD}};
  long told = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Case);
    input.ClearSeeks();
    hold.Arm();
    if (row.Delta == 0)
      player->Seek(row.Flags, true, 1000000);
    else
      player->SeekDelta(row.Flags, true, row.Delta);
    EXPECT_FALSE(player->Seeking());
    hold.Release();
    // Its end came through the hold before the next round arms it again.
    EXPECT_TRUE(WaitUntil([&] { return hold.Held() >= 1; }));
    EXPECT_EQ(CountLines(Log, llError, failed), ++told);
    // A wave file has the older seek call only.
    const std::vector<TInputFaults::TSeekCall> seeks = input.Seeks();
    ASSERT_EQ(seeks.size(), 2u);
    EXPECT_FALSE(seeks[0].Ranged);
    EXPECT_EQ(seeks[0].Flags, row.First);
    EXPECT_EQ(seeks[1].Flags, row.Second);
    EXPECT_EQ(seeks[1].Target, seeks[0].Target);
    if (row.Delta == 0) {
      EXPECT_EQ(seeks[0].Target, 1000000);
    }
  }
  EXPECT_EQ(player->LastErrMsg(), String());
  player->Stop(true);
}

// ---- pictures

std::string VideoClip(qvTest::TTempDir& ATemp, const char* AName = "video.mkv", double ASeconds = 2) {
  const std::string path = ATemp.Path().string() + "/" + AName;
  TClipSpec spec;
  spec.AudioCodec.clear();
  spec.Seconds = ASeconds;
  MakeClip(path, spec);
  return path;
}

// A lowres beyond what the decoder supports is cut to its maximum, with a
// warning that names it.
TEST_F(PlayerTest, LowresIsCutToTheDecodersMaximum) {
  const std::string clip = VideoClip(Temp, "lowres.mkv", 1);
  auto player = NewPlayer();
  player->Setlowres(9);
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
  const AVCodecContext* dec = player->Priv().VideoState.load()->video_dec;
  ASSERT_NE(dec, nullptr);
  const int max = dec->codec->max_lowres;
  EXPECT_EQ(dec->lowres, max);
  const String warning = Format(u"The maximum value for lowres supported by the decoder is %d", {max});
  EXPECT_EQ(CountLines(Log, llWarning, warning), 1);
  player->Stop(true);
}

// A waiting seek returns once the player no longer seeks, whichever thread
// ends it: the reader (without pictures, when the seek fails, when reading
// has ended for good) or the video thread (its first picture, or the end of
// the pictures). The thread that ends it is held there until the host has
// looked.
TEST_F(PlayerTest, AWaitingSeekReturnsOnceThePlayerNoLongerSeeks) {
  const std::string tone = ToneClip(2);
  const std::string video = VideoClip(Temp, "seek.mkv", 2);
  enum TWhat { wSeek, wDelta, wEnd };
  const struct {
    const char* Case;
    const std::string& Clip;
    TWhat What;
    bool FailSeeks;
    int ReadError;  // 0: the reads go on
  } rows[] = {
      {"sound only", tone, wSeek, false, 0},
      {"sound only, by a delta", tone, wDelta, false, 0},
      {"sound only, failed", tone, wSeek, true, 0},
      {"sound only, reading ended", tone, wSeek, false, AVERROR(EIO)},
      {"pictures", video, wSeek, false, 0},
      {"pictures, by a delta", video, wDelta, false, 0},
      {"pictures, failed", video, wSeek, true, 0},
      {"pictures, to the end", video, wEnd, false, 0},
      {"pictures, reading ended", video, wSeek, false, AVERROR(EIO)},
      // The read finds the end, and the error mark ends reading before the
      // end of input drains the pictures the seek waits for.
      {"pictures, reading ended at the end", video, wSeek, false, AVERROR_EOF},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Case);
    TInputFaults input;
    auto player = NewPlayer();
    TSeekEndHold hold(*player);
    ASSERT_TRUE(player->Open(UTF8ToString(row.Clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
    if (row.ReadError != 0) {
      // Reading ends on an error after the first seek takes the reading back.
      input.FailReads(1, row.ReadError, TInputFaults::mkError, true);
      player->Seek(TSeekFlags(), true, 0);
      ASSERT_TRUE(WaitUntil([&] { return input.FailedReads() == 1; }));
    }
    input.FailSeeks(row.FailSeeks);
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      hold.Arm();
      if (row.What == wDelta)
        player->SeekDelta(TSeekFlags(), true, round % 2 ? -0.5 : 0.5);
      else
        player->Seek(TSeekFlags(), true, row.What == wEnd ? 2000000 : 1000000 - round * 400000);
      EXPECT_FALSE(player->Seeking());
      hold.Release();
      // The seek did end through one of the ends the hold watches.
      EXPECT_TRUE(WaitUntil([&] { return hold.Held() >= 1; }));
    }
    player->Stop(true);
  }
}

// A pause that gives up waiting for a seek the reader has not taken yet
// sets the seek's events itself: a waiting seek still returns only once the
// player no longer seeks. The reader is held in a read meanwhile.
TEST_F(PlayerTest, AWaitingSeekOutlastsAPauseThatGaveUpWaitingForIt) {
  const std::string video = VideoClip(Temp, "held.mkv", 2);
  static std::mutex mutex;
  static std::condition_variable cond;
  static bool held, inside;
  static decltype(FFAPI::av_read_frame) original;
  held = inside = false;
  original = FFAPI::av_read_frame;
  FFAPI::av_read_frame = [](AVFormatContext* ic, AVPacket* pkt) {
    std::unique_lock lock(mutex);
    if (held) {
      inside = true;
      cond.notify_all();
      cond.wait(lock, [] { return !held; });
    }
    lock.unlock();
    return original(ic, pkt);
  };
  auto release = [] {
    {
      std::lock_guard lock(mutex);
      held = false;
    }
    cond.notify_all();
  };
  const auto restore = ScopeExit([&] {
    release();
    FFAPI::av_read_frame = original;
  });
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString(video))) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return player->Priv().PictEvent.IsSet(); }));
  {
    std::unique_lock lock(mutex);
    held = true;
    ASSERT_TRUE(cond.wait_for(lock, std::chrono::seconds(10), [] { return inside; }));
  }
  std::atomic<bool> returned{false}, seekingAtReturn{true};
  std::thread waiter([&] {
    player->Seek(TSeekFlags(), true, 500000);
    seekingAtReturn = player->Seeking();
    returned = true;
  });
  ASSERT_TRUE(WaitUntil([&] { return player->Seeking(); }));
  player->Pause();
  EXPECT_TRUE(player->Priv().SeekEvent.IsSet());
  // Room for a wait that the pause's events let go: a slow machine can
  // only hide it, never fail a wait that holds.
  WaitUntil([&] { return returned.load(); }, 1000);
  release();
  waiter.join();
  EXPECT_FALSE(seekingAtReturn);
  player->Stop(true);
}

// Reading that ends on an error once the packets of a seek's position are
// queued does not end the seek before its picture: the decoder is drained,
// and the first picture of the new position ends it. The picture is held in
// the video hook meanwhile.
TEST_F(PlayerTest, AWaitingSeekOutlastsTheReadingThatEndsBeforeItsPicture) {
  const std::string video = VideoClip(Temp, "cut.mkv", 2);
  std::mutex mutex;
  std::condition_variable cond;
  bool held = false, inside = false;
  auto release = [&] {
    {
      std::lock_guard lock(mutex);
      held = false;
    }
    cond.notify_all();
  };
  TInputFaults input;
  auto player = NewPlayer();
  player->SetVideoHook(true);
  player->OnVideoHook = [&](TObject*, TBitmap*, Int64, bool&) {
    std::unique_lock lock(mutex);
    if (!held) return;
    inside = true;
    cond.wait_for(lock, std::chrono::seconds(10), [&] { return !held; });
  };
  const auto restore = ScopeExit([&] { release(); });
  ASSERT_TRUE(player->Open(UTF8ToString(video), nullptr, true)) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  // A few packets of the new position are read, then reading ends.
  input.FailReads(1, AVERROR(EIO), TInputFaults::mkError, true, 6);
  {
    std::lock_guard lock(mutex);
    held = true;
  }
  std::atomic<bool> returned{false};
  std::thread waiter([&] {
    player->Seek(TSeekFlags(), true, 1000000);
    returned = true;
  });
  const bool reached = WaitUntil([&] {
    std::lock_guard lock(mutex);
    return inside && input.FailedReads() == 1;
  });
  // Room for a seek that the reading's end would let go: a slow machine can
  // only hide it, never fail a wait that holds.
  if (reached) WaitUntil([&] { return returned.load(); }, 300);
  const bool early = returned;
  release();
  waiter.join();
  EXPECT_TRUE(reached);
  EXPECT_FALSE(early);
  EXPECT_FALSE(player->Seeking());
  player->Stop(true);
}

// The reference picture as the bitmap holds it, from a packed yuv420p frame.
std::vector<uint8_t> ReferenceRGB(const TDecoded& ADecoded, size_t AIndex, Integer APixFmt) {
  const Integer w = ADecoded.Width, h = ADecoded.Height;
  const uint8_t* y = ADecoded.Pictures[AIndex].data();
  const uint8_t* src[4] = {y, y + w * h, y + w * h * 5 / 4, nullptr};
  const int srcLines[4] = {w, w / 2, w / 2, 0};
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
  const int bpp = FFAPI::av_get_bits_per_pixel(FFAPI::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(APixFmt))) / 8;
  int dstLines[4] = {w * bpp, 0, 0, 0};
  SwsContext* sws =
      FFAPI::sws_getCachedContext(nullptr, w, h, AV_PIX_FMT_YUV420P, w, h, static_cast<AVPixelFormat>(APixFmt),
                                  SWS_BICUBIC, nullptr, nullptr, nullptr);
  FFAPI::sws_scale(sws, src, srcLines, 0, h, dst, dstLines);
  FFAPI::sws_freeContext(sws);
  out.resize(static_cast<size_t>(w) * h * bpp);
  return out;
}

// A host that rewinds at the end, as the main window's panel does: the
// paused player shows the first picture again (its time stamp is 0, and
// the video thread, idle at the end, takes the seek's flush at once),
// round after round.
TEST_F(PlayerTest, RewindingAtTheEndShowsTheFirstPictureAgain) {
  const std::string clip = Temp.Path().string() + "/rewind.mkv";
  TClipSpec spec;
  spec.Width = 64;
  spec.Height = 48;
  spec.Gop = 5;
  spec.Seconds = 1;
  MakeClip(clip, spec);
  auto player = NewPlayer();
  int ends = 0;
  player->OnState = [&](TObject*, TPlayState s) {
    if (s != psEnd) return;
    ++ends;
    player->Pause();
    player->Seek(TSeekFlags{sfAny}, false, 0);
  };
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  for (int round = 1; round <= 5; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(WaitUntil([&] { return ends == round; }));
    ASSERT_TRUE(WaitUntil([&] { return !player->Seeking() && player->CurrentPTS() < 200000; })) << player->CurrentPTS();
    EXPECT_TRUE(player->Paused());
    player->Resume();
  }
  player->Stop(true);
  player->OnState = nullptr;
}

// The times of the pictures the frame hook is given, on the video thread.
struct THookedTimes {
  std::mutex Lock;
  std::vector<Int64> Times;
  FFPlay::TFrameHookEvent Hook() {
    return [this](TObject*, TAVPicture*, Integer, Integer, Integer, Int64 APTS) {
      std::lock_guard guard(Lock);
      Times.push_back(APTS);
    };
  }
  size_t Seen() {
    std::lock_guard guard(Lock);
    return Times.size();
  }
};

// Plays on the fake clock, a frame's time on at each look, until the player
// is at the end and the hook has seen ACount pictures.
bool PlayTo(TCustomPlayer& APlayer, THookedTimes& AHooked, size_t ACount) {
  return WaitUntil([&] {
    gFakeNow += 100000;
    return APlayer.PlayState() == psEnd && AHooked.Seen() >= ACount;
  });
}

// The ways of a picture through the filters: as it is, through the
// deinterlacer that leads the chain, and through one in a segment after a
// native stage. The deinterlacer keeps a picture back until the next comes.
struct TFilterPath {
  const char* Name;
  bool Deinterlace;
  const char16_t* Filters;
};
const TFilterPath kFilterPaths[] = {
    {"as it is", false, u""},
    {"deinterlaced", true, u""},
    {"deinterlaced after a native stage", false, u"rotate=0,yadif"},
};

// Sends the player's pictures down the path, into the hook.
void HookPath(TCustomPlayer& APlayer, const TFilterPath& APath, THookedTimes& AHooked) {
  APlayer.SetDeinterlace(APath.Deinterlace);
  APlayer.SetVideoFilters(APath.Filters);
  APlayer.SetFrameHook(true);
  APlayer.OnFrameHook = AHooked.Hook();
}

// A decoder holds pictures back (to reorder them, or on its threads) until
// the end of input drains it, and so do the filters until the next picture
// comes: every picture reaches the picture ring, and a seek at the end
// shows pictures again.
TEST_F(PlayerTest, ThePicturesTheDecoderHoldsAtTheEndAreShown) {
  const std::string clip = Temp.Path().string() + "/held.mkv";
  TClipSpec spec = TClipSpec::Tiny(1);
  spec.AudioCodec.clear();
  spec.BFrames = 2;
  MakeClip(clip, spec);
  const size_t pictures = DecodeAll(clip, AVMEDIA_TYPE_VIDEO).Pictures.size();
  ASSERT_EQ(pictures, 10u);
  FFPlay::SetClock(FakeClock);
  for (const TFilterPath& path : kFilterPaths) {
    SCOPED_TRACE(path.Name);
    gFakeNow = 1000000000;
    auto player = NewPlayer();
    THookedTimes hooked;
    HookPath(*player, path, hooked);
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    EXPECT_TRUE(PlayTo(*player, hooked, pictures));
    player->Seek(TSeekFlags{sfAny}, false, 0);
    EXPECT_TRUE(PlayTo(*player, hooked, pictures + 1));
    player->Stop(true);
    std::lock_guard guard(hooked.Lock);
    ASSERT_GT(hooked.Times.size(), pictures);
    for (size_t i = 0; i < pictures; ++i) EXPECT_EQ(hooked.Times[i], static_cast<Int64>(i) * 100000) << i;
    EXPECT_EQ(hooked.Times[pictures], 0);
  }
}

// A stream whose pictures change size midway: the filters are made anew for
// the new size, after giving what they hold of the old one.
TEST_F(PlayerTest, AMidStreamSizeChangeMakesTheFiltersAnew) {
  const std::string dir = Temp.Path().string();
  TClipSpec spec;
  spec.VideoCodec = "mpeg2video";
  spec.AudioCodec.clear();
  spec.Seconds = 0.4;
  MakeClip(dir + "/small.m2v", spec);
  spec.Width = 320;
  spec.Height = 240;
  MakeClip(dir + "/large.m2v", spec);
  const std::string clip = dir + "/both.m2v";
  {
    std::ofstream out(clip, std::ios::binary);
    for (const char* part : {"/small.m2v", "/large.m2v"}) out << std::ifstream(dir + part, std::ios::binary).rdbuf();
  }
  const size_t pictures = DecodeAll(clip, AVMEDIA_TYPE_VIDEO).Pictures.size();
  ASSERT_GE(pictures, 18u);
  FFPlay::SetClock(FakeClock);
  // The deinterlacer keeps a picture of the old size back until told to give it.
  for (const bool deinterlace : {false, true}) {
    SCOPED_TRACE(deinterlace ? "deinterlaced" : "as it is");
    gFakeNow = 1000000000;
    auto player = NewPlayer();
    player->SetDeinterlace(deinterlace);
    player->SetVideoFilters(u"crop=iw/2:ih/2:0:0");
    player->SetFrameHook(true);
    std::mutex lock;
    std::vector<std::pair<Integer, Integer>> sizes;
    player->OnFrameHook = [&](TObject*, TAVPicture*, Integer, Integer w, Integer h, Int64) {
      std::lock_guard guard(lock);
      sizes.emplace_back(w, h);
    };
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    EXPECT_TRUE(WaitUntil([&] {
      gFakeNow += 40000;
      std::lock_guard guard(lock);
      return player->PlayState() == psEnd && sizes.size() >= pictures;
    }));
    player->Stop(true);
    std::lock_guard guard(lock);
    ASSERT_EQ(sizes.size(), pictures);
    // The halves of each size, the small ones first.
    const auto large = std::find(sizes.begin(), sizes.end(), std::make_pair(160, 120));
    EXPECT_GE(large - sizes.begin(), 8);
    EXPECT_GE(sizes.end() - large, 8);
    EXPECT_EQ(std::count(sizes.begin(), large, std::make_pair(80, 60)), large - sizes.begin());
    EXPECT_EQ(std::count(large, sizes.end(), std::make_pair(160, 120)), sizes.end() - large);
  }
}

// A seek finds pictures of the old position in the decoder and the filters
// (the deinterlacer keeps one back, a rate that triples the pictures leaves
// one in the sink when the player pauses): the pictures hooked and queued
// after it are of the new place, also while paused, where the one picture
// after the seek is all there is.
TEST_F(PlayerTest, AfterASeekNoPictureOfTheOldPositionIsQueued) {
  const std::string clip = Temp.Path().string() + "/seek.mkv";
  TClipSpec spec = TClipSpec::Tiny(3);
  spec.AudioCodec.clear();
  MakeClip(clip, spec);
  FFPlay::SetClock(FakeClock);
  std::vector<TFilterPath> paths(std::begin(kFilterPaths), std::end(kFilterPaths));
  paths.push_back({"three pictures for one", false, u"fps=30"});
  paths.push_back({"three pictures for one after a native stage", false, u"rotate=0,fps=30"});
  for (const TFilterPath& path : paths) {
    SCOPED_TRACE(path.Name);
    gFakeNow = 1000000000;
    auto player = NewPlayer();
    THookedTimes hooked;
    HookPath(*player, path, hooked);
    ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
    ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
    // Time goes on while paused: the pictures queued fall due and are shown.
    gFakeNow += 1000000;
    TVideoState* is = player->Priv().VideoState;
    ASSERT_TRUE(WaitUntil([&] { return is->pictq_size == 0; }));
    const size_t before = hooked.Seen();
    // The wait ends once a picture of the new position is queued.
    player->Seek(TSeekFlags(), true, 2000000);
    player->Stop(true);
    std::lock_guard guard(hooked.Lock);
    ASSERT_GT(hooked.Times.size(), before);
    for (size_t i = before; i < hooked.Times.size(); ++i) EXPECT_GE(hooked.Times[i], 2000000) << i;
  }
}

// A chain that ends the pictures by itself ("trim") ends them only up to
// the next seek: played past its end, then sought back before it, the
// player shows pictures of the new place, and none after the end again.
TEST_F(PlayerTest, AChainThatEndsByItselfShowsPicturesAgainAfterASeek) {
  const std::string clip = Temp.Path().string() + "/trim.mkv";
  TClipSpec spec = TClipSpec::Tiny(2);
  spec.AudioCodec.clear();
  MakeClip(clip, spec);
  FFPlay::SetClock(FakeClock);
  gFakeNow = 1000000000;
  auto player = NewPlayer();
  player->SetVideoFilters(u"trim=end=1.5");
  player->SetFrameHook(true);
  THookedTimes hooked;
  player->OnFrameHook = hooked.Hook();
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(PlayTo(*player, hooked, 15)) << hooked.Seen() << " " << static_cast<int>(player->PlayState());
  player->Seek(TSeekFlags(), false, 1000000);
  EXPECT_TRUE(PlayTo(*player, hooked, 20)) << hooked.Seen();
  player->Stop(true);
  std::lock_guard guard(hooked.Lock);
  ASSERT_EQ(hooked.Times.size(), 20u);
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(hooked.Times[i], static_cast<Int64>(i) * 100000) << i;
  for (size_t i = 15; i < 20; ++i) EXPECT_EQ(hooked.Times[i], static_cast<Int64>(i - 5) * 100000) << i;
}

// Paused at the end, the read thread goes on turning: it puts no end
// packet while the last one still waits in the video queue.
TEST_F(PlayerTest, PausedAtTheEndTheVideoQueueDoesNotGrow) {
  const std::string clip = Temp.Path().string() + "/end.mkv";
  MakeClip(clip, TClipSpec::Tiny(0.5));
  FFPlay::SetClock(FakeClock);
  gFakeNow = 1000000000;
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] {
    gFakeNow += 100000;
    return player->PlayState() == psEnd;
  }));
  player->Pause();
  TVideoState* is = p.VideoState;
  // Each turn at the end signals the picture event: count twenty of them.
  for (int turn = 0; turn < 20; ++turn) {
    p.PictEvent.ResetEvent();
    ASSERT_EQ(p.PictEvent.WaitFor(5000), wrSignaled) << turn;
  }
  EXPECT_LE(is->videoq.nb_packets, 1);
  player->Stop(true);
}

TEST_F(PlayerTest, CurrentFrameMatchesTheDecodeAtItsTimeStamp) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  Int64 pts = -1;
  ASSERT_TRUE(WaitUntil([&] {
    player->CurrentFrame(pts);
    return pts > 0;
  }));
  TBitmap* bitmap = player->CurrentFrame(pts);
  ASSERT_EQ(bitmap->Width(), 160);
  ASSERT_EQ(bitmap->Height(), 120);
  EXPECT_EQ(player->FrameWidth(), 160);
  const TDecoded decoded = DecodeAll(clip, AVMEDIA_TYPE_VIDEO);
  const size_t index = static_cast<size_t>(std::llround(pts / 40000.0));
  ASSERT_LT(index, decoded.Pictures.size());
  TFormatConverter conv;
  const std::vector<uint8_t> want = ReferenceRGB(decoded, index, conv.AVPixFmt());
  int worst = 0;
  for (int y = 0; y < 120; ++y) {
    const auto* row = static_cast<const uint8_t*>(bitmap->ScanLine(y));
    for (int x = 0; x < 160 * 3; ++x) worst = std::max(worst, std::abs(row[x] - want[y * 160 * 3 + x]));
  }
  EXPECT_LE(worst, 2) << "picture " << index;
  player->Stop(true);
  EXPECT_EQ(player->CurrentFrame(pts)->Width(), 0);
  EXPECT_EQ(pts, -1);
}

// ---- the picture ring driven by hand

// The dummy driver's screen, for a test that plays the video thread's or
// the refresh's part itself; CloseScreen lets it go.
void OpenScreen(TPlayerPrivate& p) {
  ASSERT_EQ(p.SDL.SDL_Init(SDL_INIT_VIDEO), 0);
  p.Screen = FFPlay::SetVideoMode(p.SDL, 320, 240, SDL_SWSURFACE);
  ASSERT_NE(p.Screen, nullptr);
}

void CloseScreen(TPlayerPrivate& p) {
  p.Screen = nullptr;
  p.SDL.SDL_Quit();
}

// A video stream and its decoder as the video thread reads them: only the
// size of the pictures counts.
struct TFakeVideo {
  AVStream Stream{};
  AVCodecContext Decoder{};
  TFakeVideo() {
    Decoder.width = 64;
    Decoder.height = 48;
  }
};

// A video state as the play thread leaves it to the video thread and the
// refresh: its owner, its stream and decoder (either may be null), the
// picture ring's locks and, with ASubtitles, the subtitle ring's.
void MakeVideoState(TVideoState& is, TCustomPlayer& APlayer, AVStream* AStream, AVCodecContext* ADecoder,
                    bool ASubtitles) {
  TPlayerPrivate& p = APlayer.Priv();
  is.Owner = &APlayer;
  is.video_st = AStream;
  is.video_dec = ADecoder;
  is.pictq_mutex = p.SDL.SDL_CreateMutex();
  is.pictq_cond = p.SDL.SDL_CreateCond();
  if (!ASubtitles) return;
  is.subpq_mutex = p.SDL.SDL_CreateMutex();
  is.subpq_cond = p.SDL.SDL_CreateCond();
}

// Frees the locks MakeVideoState made.
void FreeRingLocks(TPlayerPrivate& p, TVideoState& is) {
  p.SDL.SDL_DestroyMutex(is.pictq_mutex);
  p.SDL.SDL_DestroyCond(is.pictq_cond);
  if (is.subpq_mutex) {
    p.SDL.SDL_DestroyMutex(is.subpq_mutex);
    p.SDL.SDL_DestroyCond(is.subpq_cond);
  }
}

// A picture of another size is on its way into the slot on screen: the slot
// already has the new size, its overlay is still the old picture's. The
// current frame is the picture on screen, whole, and its overlay is made
// anew only once the host's read of it is over.
TEST_F(PlayerTest, TheCurrentFrameIsThePictureOnScreenWhileTheNextOneIsAllocated) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  player->SetScreenWidth(320);
  player->SetScreenHeight(240);
  ASSERT_NO_FATAL_FAILURE(OpenScreen(p));
  TFakeVideo fake;
  TVideoState is;
  MakeVideoState(is, *player, &fake.Stream, &fake.Decoder, false);
  is.width = 320;
  is.height = 240;
  TVideoPicture& vp = is.pictq[0];
  SDL_Overlay* const onScreen = p.SDL.SDL_CreateYUVOverlay(64, 48, SDL_YV12_OVERLAY, p.Screen);
  ASSERT_NE(onScreen, nullptr);
  vp.Overlay = onScreen;
  vp.Width = 160;
  vp.Height = 120;
  p.VideoState = &is;
  Int64 pts;
  TBitmap* frame = player->CurrentFrame(pts);
  EXPECT_EQ(frame->Width(), 64);
  EXPECT_EQ(frame->Height(), 48);
  // The play thread makes the new overlay while the host reads the frame.
  std::atomic<bool> allocated{false};
  p.SessionLock.Acquire();
  std::thread play([&] {
    FFPlay::AllocPicture(&is);
    allocated = true;
  });
  // Room for a free under the read to show: a slow machine can only hide it.
  Sleep(200);
  const bool freedUnderTheRead = allocated || vp.Overlay != onScreen;
  p.SessionLock.Release();
  play.join();
  EXPECT_FALSE(freedUnderTheRead);
  ASSERT_NE(vp.Overlay, nullptr);
  EXPECT_EQ(vp.Overlay->w, 160);
  EXPECT_EQ(player->CurrentFrame(pts)->Width(), 160);
  p.VideoState = nullptr;
  p.SDL.SDL_FreeYUVOverlay(vp.Overlay);
  vp.Overlay = nullptr;
  FreeRingLocks(p, is);
  CloseScreen(p);
}

// A flush that comes while the video thread makes its next picture leaves
// the picture on screen in its overlay: a repaint while paused, or the
// current frame, shows it and not the picture of the old position thrown
// away.
TEST_F(PlayerTest, APictureThrownAwayByAFlushLeavesThePictureOnScreen) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  ASSERT_NO_FATAL_FAILURE(OpenScreen(p));
  TFakeVideo fake;
  AVFrame* next = FFAPI::av_frame_alloc();
  next->format = AV_PIX_FMT_YUV420P;
  next->width = 64;
  next->height = 48;
  ASSERT_GE(FFAPI::av_frame_get_buffer(next, 0), 0);
  for (int i = 0; i < 3; ++i)
    std::memset(next->data[i], i ? 128 : 200, static_cast<size_t>(next->linesize[i]) * (i ? 24 : 48));
  for (const bool flushed : {true, false}) {
    SCOPED_TRACE(flushed ? "flushed meanwhile" : "queued");
    TVideoState is;
    MakeVideoState(is, *player, &fake.Stream, &fake.Decoder, false);
    is.seek_flushed = 1;
    TVideoPicture& vp = is.pictq[0];
    vp.Overlay = p.SDL.SDL_CreateYUVOverlay(64, 48, SDL_YV12_OVERLAY, p.Screen);
    ASSERT_NE(vp.Overlay, nullptr);
    vp.Width = 64;
    vp.Height = 48;
    vp.PTS = 1.0;
    std::memset(vp.Overlay->pixels[0], 50, static_cast<size_t>(vp.Overlay->pitches[0]) * 48);
    // The picture on screen is in the slot the next picture is written to.
    is.pictq_cindex = is.pictq_windex = 0;
    player->SetFrameHook(true);
    player->OnFrameHook = [&](TObject*, TAVPicture*, Integer, Integer, Integer, Int64) {
      if (!flushed) return;
      // What the read thread's flush does.
      p.SDL.SDL_LockMutex(is.pictq_mutex);
      is.seek_flushed = 0;
      p.SDL.SDL_UnlockMutex(is.pictq_mutex);
    };
    EXPECT_EQ(FFPlay::QueuePicture(&is, next, 2.0, 1000), flushed ? 1 : 0);
    EXPECT_EQ(is.pictq_size, flushed ? 0 : 1);
    EXPECT_EQ(vp.Overlay->pixels[0][10 * vp.Overlay->pitches[0] + 10], flushed ? 50 : 200);
    EXPECT_DOUBLE_EQ(vp.PTS, flushed ? 1.0 : 2.0);
    player->OnFrameHook = nullptr;
    p.SDL.SDL_FreeYUVOverlay(vp.Overlay);
    vp.Overlay = nullptr;
    FreeRingLocks(p, is);
  }
  FFAPI::av_frame_free(&next);
  CloseScreen(p);
}

// The ring hands the slot on screen back to the video thread once it is
// shown: the next picture is written into it while the first one is still
// on screen. The current frame is the picture on screen, with its time
// stamp, whole, until the next one is shown. The video thread is held in
// its frame hook, halfway through writing the next picture.
TEST_F(PlayerTest, TheCurrentFrameStaysThePictureOnScreenWhileItsSlotIsWritten) {
  auto player = NewUndisplayedPlayer();
  TPlayerPrivate& p = player->Priv();
  ASSERT_NO_FATAL_FAILURE(OpenScreen(p));
  TFakeVideo fake;
  TVideoState is;
  MakeVideoState(is, *player, &fake.Stream, &fake.Decoder, true);
  // The picture is of the current position: no flush is pending.
  is.seek_flushed = 1;
  is.frame_delay = 0.04;
  is.frame_timer = 100.0;
  // A dark picture at 1 s is on screen in slot 0, which the ring gave back.
  for (TVideoPicture& vp : is.pictq) {
    vp.Overlay = p.SDL.SDL_CreateYUVOverlay(64, 48, SDL_YV12_OVERLAY, p.Screen);
    ASSERT_NE(vp.Overlay, nullptr);
    vp.Width = 64;
    vp.Height = 48;
    vp.Allocated = 1;
  }
  SDL_Overlay* shown = is.pictq[0].Overlay;
  std::memset(shown->pixels[0], 60, static_cast<size_t>(shown->pitches[0]) * 48);
  for (int i = 1; i < 3; ++i) std::memset(shown->pixels[i], 128, static_cast<size_t>(shown->pitches[i]) * 24);
  is.pictq[0].PTS = 1.0;
  p.VideoState = &is;
  // The next picture, a bright one at 2 s.
  AVFrame* next = FFAPI::av_frame_alloc();
  next->format = AV_PIX_FMT_YUV420P;
  next->width = 64;
  next->height = 48;
  ASSERT_EQ(FFAPI::av_frame_get_buffer(next, 0), 0);
  std::memset(next->data[0], 200, static_cast<size_t>(next->linesize[0]) * 48);
  for (int i = 1; i < 3; ++i) std::memset(next->data[i], 128, static_cast<size_t>(next->linesize[i]) * 24);
  std::mutex lock;
  std::condition_variable changed;
  bool inHook = false, release = false;
  player->SetFrameHook(true);
  player->OnFrameHook = [&](TObject*, TAVPicture*, Integer, Integer, Integer, Int64) {
    std::unique_lock guard(lock);
    inHook = true;
    changed.notify_all();
    changed.wait_for(guard, std::chrono::seconds(10), [&] { return release; });
  };
  // The red of the current frame's first pixel and its time stamp.
  auto current = [&](Int64& APTS) {
    TBitmap* frame = player->CurrentFrame(APTS);
    return frame->Width() == 64 ? static_cast<const uint8_t*>(frame->ScanLine(0))[2] : -1;
  };
  int queued = -2;
  std::thread video([&] { queued = FFPlay::QueuePicture(&is, next, 2.0, 0); });
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return inHook; }));
  }
  Int64 pts = 0;
  const int whileWritten = current(pts);
  const Int64 ptsWhileWritten = pts;
  {
    std::lock_guard guard(lock);
    release = true;
    changed.notify_all();
  }
  video.join();
  EXPECT_EQ(queued, 0);
  EXPECT_LT(whileWritten, 100);
  EXPECT_EQ(ptsWhileWritten, 1000000);
  // Queued, not shown yet: the picture on screen is still the dark one.
  EXPECT_EQ(is.pictq_size.load(), 1);
  EXPECT_LT(current(pts), 100);
  EXPECT_EQ(pts, 1000000);
  // Shown: the current frame is the bright picture.
  gFakeNow = 200000000;
  FFPlay::VideoRefresh(&is, true);
  EXPECT_EQ(is.pictq_size.load(), 0);
  EXPECT_GT(current(pts), 150);
  EXPECT_EQ(pts, 2000000);
  player->OnFrameHook = nullptr;
  p.VideoState = nullptr;
  FFAPI::av_frame_free(&next);
  FFAPI::sws_freeContext(is.picture_convert_ctx);
  is.picture_convert_ctx = nullptr;
  for (TVideoPicture& vp : is.pictq) {
    p.SDL.SDL_FreeYUVOverlay(vp.Overlay);
    vp.Overlay = nullptr;
  }
  FreeRingLocks(p, is);
  CloseScreen(p);
}

// FrameWidth and FrameHeight read the size of the pictures played; a raw
// input is asked for the size the host set, not for that of a file played
// in between.
TEST_F(PlayerTest, ARawInputIsAskedForTheHostsSizeAfterAnotherFile) {
  const std::string clip = VideoClip(Temp);
  const std::string raw = Temp.Path().string() + "/small.yuv";
  {
    std::ofstream out(raw, std::ios::binary);
    const std::vector<char> picture(64 * 48 * 3 / 2, 100);
    for (int i = 0; i < 10; ++i) out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
  }
  auto player = NewPlayer();
  Integer width = 0, height = 0;
  player->OnFileOpen = [&](TObject*, Int64, Integer w, Integer h, Integer&, Integer&) {
    width = w;
    height = h;
  };
  player->SetFrameWidth(64);
  player->SetFrameHeight(48);
  const struct {
    std::string File;
    const char16_t* Format;
    Integer Width, Height;
  } rows[] = {{raw, u"rawvideo", 64, 48}, {clip, u"", 160, 120}, {raw, u"rawvideo", 64, 48}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.File);
    player->SetForceFormat(row.Format);
    ASSERT_TRUE(player->Open(UTF8ToString(row.File), nullptr, true)) << StringToUTF8(player->LastErrMsg());
    EXPECT_EQ(width, row.Width);
    EXPECT_EQ(height, row.Height);
    ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
    EXPECT_EQ(player->FrameWidth(), row.Width);
    EXPECT_EQ(player->FrameHeight(), row.Height);
    player->Stop(true);
  }
  player->OnFileOpen = nullptr;
}

// Pausing, resuming and stepping set their states; a step shows the next
// picture and pauses again without a further state.
TEST_F(PlayerTest, PauseResumeAndStepSetTheirStates) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  Int64 before = -1;
  ASSERT_TRUE(WaitUntil([&] {
    player->CurrentFrame(before);
    return before >= 0;
  }));
  player->StepToNextFrame();
  EXPECT_EQ(player->PlayState(), psStep);
  Int64 after = -1;
  ASSERT_TRUE(WaitUntil([&] {
    player->CurrentFrame(after);
    return after > before && player->Paused();
  }));
  EXPECT_LE(after - before, 80000);
  EXPECT_EQ(player->PlayState(), psStep);
  const struct {
    std::function<void()> Call;
    bool Paused;
    TPlayState State;
  } steps[] = {
      {[&] { player->Resume(); }, false, psResume}, {[&] { player->Pause(); }, true, psPause},
      {[&] { player->Pause(); }, true, psPause},    {[&] { player->TogglePause(); }, false, psResume},
      {[&] { player->Resume(); }, false, psResume}, {[&] { player->TogglePause(); }, true, psPause},
  };
  for (size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(k);
    steps[k].Call();
    EXPECT_EQ(player->Paused(), steps[k].Paused);
    EXPECT_EQ(player->PlayState(), steps[k].State);
  }
  player->Stop(true);
}

// A seek by a distance starts from the picture's clock; a forced rate
// while playing is logged and paces the pictures at once.
TEST_F(PlayerTest, SeekByDeltaAndAForcedRateWhilePlaying) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  player->SeekDelta(TSeekFlags(), true, 1.0);
  Int64 pts = -1;
  // Forwards, on to the key frame at or after the target (one every 12
  // pictures, 0.48 s).
  EXPECT_TRUE(WaitUntil([&] {
    player->CurrentFrame(pts);
    return pts >= 1000000;
  }));
  EXPECT_LE(pts, 1440000);

  Log.Clear();
  player->SetForceFrameRate(u"50");
  // Looked up, not taken as the last: the flush that the new rate asks for
  // has the decoder start again past a key frame, and its warning of that
  // may follow at any moment.
  const String forced = u"Force stream 0 frame rate: 25.00 (25/1) -> 50.00 (50/1)";
  EXPECT_EQ(CountLines(Log, llInfo, forced), 1);
  {
    TSessionGuard session(player->Priv());
    TVideoState* is = player->Priv().VideoState;
    ASSERT_NE(is, nullptr);
    EXPECT_DOUBLE_EQ(is->frame_delay, 0.02);
  }
  player->Stop(true);
}

TEST_F(PlayerTest, SeekToZeroTargetsHalfAFrameBeforeTheStart) {
  const std::string clip = VideoClip(Temp);
  const std::string late = Temp.Path().string() + "/late.mkv";
  KeepStreams(clip, late, AVMEDIA_TYPE_VIDEO, 1.4);
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString(late))) << StringToUTF8(player->LastErrMsg());
  player->Seek(TSeekFlags(), true, 0);
  TVideoState* is = player->Priv().VideoState;
  ASSERT_NE(is, nullptr);
  EXPECT_EQ(is->seek_pos, 1400000 - 20000);
  player->Seek(TSeekFlags(), true, 500000);
  EXPECT_EQ(is->seek_pos, 1900000);
  player->Stop(true);
}

// A stamp past the end targets the end; a start time set while playing seeks
// there; an unset stamp asks nothing; a byte distance comes from the bit rate,
// or from 180000 bytes a second when the input has none.
TEST_F(PlayerTest, SeekTargetsFollowTheLengthTheStartTimeAndTheBitRate) {
  const std::string clip = ToneClip(3);
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  TVideoState* is = player->Priv().VideoState;
  ASSERT_NE(is, nullptr);
  ASSERT_GT(is->Duration, 0);
  const Int64 start = is->ic->start_time == AV_NOPTS_VALUE ? 0 : is->ic->start_time;
  player->Seek(TSeekFlags(), true, is->Duration * 10);
  EXPECT_EQ(is->seek_pos, start + is->Duration);
  player->SetStartTime(700000);
  ASSERT_TRUE(WaitUntil([&] { return !player->Seeking(); }));
  EXPECT_EQ(is->seek_pos, start + 700000);
  player->Seek(TSeekFlags(), false, PlayerNoTime);
  EXPECT_FALSE(player->Seeking());
  EXPECT_EQ(is->seek_pos, start + 700000);

  const Int64 rate = is->ic->bit_rate;
  ASSERT_GT(rate, 0);
  const Int64 size = static_cast<Int64>(std::filesystem::file_size(clip));
  struct {
    Int64 BitRate, Distance;
  } const rows[] = {{rate, rate / 16}, {0, 90000}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.BitRate);
    {
      TSessionGuard session(player->Priv());
      is->ic->bit_rate = row.BitRate;
    }
    player->SeekDelta(TSeekFlags{sfByte}, true, 0.5);
    EXPECT_EQ(is->seek_rel, row.Distance);
    EXPECT_EQ(is->seek_flags, 2);
    // From the position the input has read to.
    EXPECT_GE(is->seek_pos - row.Distance, 0);
    EXPECT_LE(is->seek_pos - row.Distance, size);
  }
  {
    TSessionGuard session(player->Priv());
    is->ic->bit_rate = rate;
  }
  player->Stop(true);
}

TEST_F(PlayerTest, RefreshDropsLatePicturesAndThoseOfTheOldPosition) {
  auto player = NewUndisplayedPlayer();
  TPlayerPrivate& p = player->Priv();
  AVStream fakeVideo{};
  struct TRow {
    const char* Name;
    Integer Framedrop;
    Integer Queued;
    double Late;  // seconds past the first picture's due time
    bool SeekDone;
    Integer Shown;     // index of the picture shown, -1 none
    Integer SeenLate;  // pictures seen late: each raises the skip ratio by 5 %
  } rows[] = {
      {"over 0.5 s late, dropping on", 1, 1, 0.6, false, -1, 1}, {"0.3 s late, dropping on", 1, 1, 0.3, false, 0, 1},
      {"over 0.5 s late, dropping off", 0, 1, 0.6, false, 0, 0}, {"two late pictures queued", 1, 2, 0.1, false, 1, 2},
      {"pictures of the old position", 0, 2, 1.0, true, -1, 2},
  };
  for (const TRow& row : rows) {
    TVideoState is;
    MakeVideoState(is, *player, &fakeVideo, nullptr, true);
    const double now = 100.0;
    for (Integer i = 0; i < row.Queued; ++i) {
      is.pictq[i].PTS = 5.0 + 0.04 * i;
      is.pictq[i].TargetClock = now - row.Late + 0.04 * i;
    }
    is.pictq_size = row.Queued;
    is.video_clock = 5.0 + 0.04 * row.Queued;
    is.seek_done = row.SeekDone;
    player->Setframedrop(row.Framedrop);
    is.pictq_cindex = -1;
    FFPlay::VideoRefresh(&is, true);
    EXPECT_EQ(is.pictq_cindex, row.Shown) << row.Name;
    EXPECT_EQ(is.pictq_size.load(), 0) << row.Name;
    EXPECT_FLOAT_EQ(is.skip_frames.load(), std::pow(1.05f, static_cast<float>(row.SeenLate))) << row.Name;
    FreeRingLocks(p, is);
  }
}

// A full ring that the refresh is not about to empty means the decoder is
// ahead: the skip ratio falls by 5 %, never below 0.95.
TEST_F(PlayerTest, AFullRingWithoutARefreshLowersTheSkipRatio) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  struct TRow {
    const char* Name;
    float Skip;
    Integer Refresh;
    float Expected;
  } rows[] = {
      {"raised ratio falls", 2.0f, 0, 1.9f},
      {"low ratio stops at 0.95", 0.96f, 0, 0.95f},
      {"refresh pending keeps it", 2.0f, 1, 2.0f},
  };
  AVFrame* frame = FFAPI::av_frame_alloc();
  frame->width = 64;
  frame->height = 48;
  for (const TRow& row : rows) {
    TVideoState is;
    MakeVideoState(is, *player, nullptr, nullptr, false);
    is.pictq_size = VideoPictureQueueSize;
    is.refresh = row.Refresh;
    is.skip_frames = row.Skip;
    // Aborted: the wait for room ends at once.
    is.videoq.abort_request = 1;
    EXPECT_EQ(FFPlay::QueuePicture(&is, frame, 1.0, -1), -1) << row.Name;
    EXPECT_FLOAT_EQ(is.skip_frames.load(), row.Expected) << row.Name;
    FreeRingLocks(p, is);
  }
  FFAPI::av_frame_free(&frame);
}

// A shown picture at 5.0 s lets go of the subtitle it has passed, or of the
// first one when the next has begun; a switched subtitle stream empties the ring.
TEST_F(PlayerTest, RefreshDropsSubtitlesThePictureHasPassed) {
  auto player = NewUndisplayedPlayer();
  TPlayerPrivate& p = player->Priv();
  AVStream fakeVideo{};
  struct TSub {
    double PTS;
    Cardinal Start, End;  // display times in ms
  };
  struct TRow {
    const char* Name;
    std::vector<TSub> Subs;
    bool Changed;
    Integer Left;  // subtitles still queued
  } rows[] = {
      {"ended before the picture", {{4.0, 0, 500}}, false, 0},
      {"still showing", {{4.8, 0, 500}}, false, 1},
      {"the next one has begun", {{4.8, 0, 500}, {4.5, 400, 900}}, false, 1},
      {"the next one has not begun", {{4.8, 0, 500}, {4.5, 600, 900}}, false, 2},
      {"the stream changed", {{4.8, 0, 500}, {4.5, 600, 900}}, true, 0},
  };
  for (const TRow& row : rows) {
    TVideoState is;
    MakeVideoState(is, *player, &fakeVideo, nullptr, true);
    is.pictq[0].PTS = 5.0;
    is.pictq[0].TargetClock = 99.99;
    is.pictq_size = 1;
    is.video_clock = 5.04;
    for (size_t i = 0; i < row.Subs.size(); ++i) {
      is.subpq[i].PTS = row.Subs[i].PTS;
      is.subpq[i].sub.start_display_time = row.Subs[i].Start;
      is.subpq[i].sub.end_display_time = row.Subs[i].End;
    }
    is.subpq_size = static_cast<Integer>(row.Subs.size());
    is.subtitle_stream_changed = row.Changed;
    FFPlay::VideoRefresh(&is, true);
    EXPECT_EQ(is.subpq_size, row.Left) << row.Name;
    EXPECT_EQ(is.subpq_rindex, (static_cast<Integer>(row.Subs.size()) - row.Left) % SubPictureQueueSize) << row.Name;
    EXPECT_EQ(is.subtitle_stream_changed.load(), 0) << row.Name;
    EXPECT_EQ(is.pictq_cindex, 0) << row.Name;
    FreeRingLocks(p, is);
  }
}

// The refresh drops the last picture of the old position; meanwhile the
// video thread ends the seek and queues the first picture of the new one.
// That picture is shown, not dropped with the old ones: paused, no other
// would come to replace the old picture on screen.
Int64 gSeekEndsAtLook = 0;
std::atomic<int>* gSeekDone = nullptr;
Int64 ClockThatEndsTheSeek() {
  if (--gSeekEndsAtLook == 0) *gSeekDone = 0;
  return gFakeNow;
}

TEST_F(PlayerTest, TheFirstPictureOfTheNewPositionIsShownWhenTheSeekEndsDuringARefresh) {
  auto player = NewUndisplayedPlayer(ClockThatEndsTheSeek);
  TPlayerPrivate& p = player->Priv();
  AVStream fakeVideo{};
  TVideoState is;
  MakeVideoState(is, *player, &fakeVideo, nullptr, true);
  // Slot 0: the old position's last picture; slot 1: the new position's first.
  is.pictq[0].PTS = 0.4;
  is.pictq[1].PTS = 1.0;
  is.pictq[0].TargetClock = is.pictq[1].TargetClock = 99.0;
  is.pictq_size = 2;
  is.video_clock = 1.04;
  is.seek_done = 1;
  is.pictq_cindex = -1;
  gSeekDone = &is.seek_done;
  gSeekEndsAtLook = 2;  // the refresh looks at the clock once for each picture
  FFPlay::VideoRefresh(&is, true);
  EXPECT_EQ(is.pictq_cindex, 1);
  EXPECT_DOUBLE_EQ(is.video_current_pts.load(), 1.0);
  EXPECT_EQ(is.pictq_size.load(), 0);
  gSeekDone = nullptr;
  FreeRingLocks(p, is);
}

TEST_F(PlayerTest, DisplayRectangleFollowsTheAspect) {
  struct TRow {
    const char* Name;
    Single AspectRatio;
    Integer SarNum, SarDen, W, H;
    TRect Expected;  // left, top, right, bottom on an 800 x 480 surface
  } rows[] = {
      {"-1 fills", -1, 16, 15, 720, 576, Rect(0, 0, 800, 480)},
      {"0 with sample aspect 16:15", 0, 16, 15, 720, 576, Rect(80, 0, 720, 480)},
      {"0 without sample aspect", 0, 0, 1, 720, 576, Rect(100, 0, 700, 480)},
      {"forced 2.0", 2.0f, 16, 15, 720, 576, Rect(0, 40, 800, 440)},
  };
  for (const TRow& row : rows) {
    const Double aspect = FFPlay::DisplayAspect(row.AspectRatio, 800, 480, row.SarNum, row.SarDen, row.W, row.H);
    Integer x, y, w, h;
    FFPlay::CalculateDisplayRect(800, 480, aspect, x, y, w, h);
    EXPECT_EQ(Rect(x, y, x + w, y + h), row.Expected) << row.Name;
  }
}

// SDL's resize of its window (a user dragging it) takes the player's screen
// and the surface to the new size, paused as well.
TEST_F(PlayerTest, AWindowResizeGivesTheScreenAndTheSurfaceTheNewSize) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  player->SetScreenWidth(320);
  player->SetScreenHeight(240);
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true));
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  TPlayerPrivate& p = player->Priv();
  {
    TSessionGuard session(p);
    SDL_Event event{};
    event.type = SDL_VIDEORESIZE;
    event.resize.type = SDL_VIDEORESIZE;
    event.resize.w = 200;
    event.resize.h = 150;
    ASSERT_EQ(p.SDL.SDL_PushEvent(&event), 0);
  }
  // Read under the lock the play thread handles each event under.
  EXPECT_TRUE(WaitUntil([&] {
    std::lock_guard hold(p.DataLock);
    const TVideoState* is = p.VideoState;
    return player->ScreenWidth() == 200 && player->ScreenHeight() == 150 && p.Screen && p.Screen->w == 200 &&
           p.Screen->h == 150 && is && is->width == 200 && is->height == 150;
  }));
  player->Stop(true);
}

TEST_F(PlayerTest, DisplayToActualRectScalesAndClipsToThePicture) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  player->SetScreenWidth(320);
  player->SetScreenHeight(240);
  EXPECT_EQ(player->DisplayToActualRect(Rect(0, 0, 10, 10)), TRect());
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true));
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  ASSERT_TRUE(WaitUntil([&] { return player->DisplayToActualRect(Rect(0, 0, 320, 240)) == Rect(0, 0, 160, 120); }));
  EXPECT_EQ(player->DisplayToActualRect(Rect(80, 60, 40, 30)), Rect(20, 15, 40, 30));
  // Outside the picture: empty, at the edge it was clipped to.
  EXPECT_EQ(player->DisplayToActualRect(Rect(400, 50, 500, 80)), Rect(160, 25, 160, 40));
  player->Stop(true);
}

// While paused no new picture comes: a changed aspect is laid out at once
// all the same, and the display mode cycles picture, waves, spectrum.
TEST_F(PlayerTest, AChangedAspectIsLaidOutWhilePaused) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  player->SetScreenWidth(400);
  player->SetScreenHeight(240);
  auto displayRect = [&p] {
    std::lock_guard guard(p.DisplayRectLock);
    return Rect(p.DisplayRect[0], p.DisplayRect[1], p.DisplayRect[2], p.DisplayRect[3]);
  };
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  ASSERT_TRUE(WaitUntil([&] { return displayRect() == Rect(40, 0, 360, 240); })) << displayRect().Left;
  const struct {
    Single Aspect;
    TRect Expected;
  } rows[] = {{-1, Rect(0, 0, 400, 240)}, {2.0f, Rect(0, 20, 400, 220)}, {0, Rect(40, 0, 360, 240)}};
  for (const auto& row : rows) {
    player->SetAspectRatio(row.Aspect);
    EXPECT_TRUE(WaitUntil([&] { return displayRect() == row.Expected; }, 3000)) << row.Aspect;
  }
  EXPECT_TRUE(player->Paused());
  TVideoState* is = player->Priv().VideoState;
  ASSERT_NE(is, nullptr);
  for (int mode : {1, 2, 0}) {
    player->ToggleAudioDisplay();
    EXPECT_EQ(is->show_mode, mode);
  }
  player->Stop(true);
}

TEST_F(PlayerTest, AnUnparsableFilterGivesNoPictures) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  player->SetVideoFilters(u"nosuchfilter=1");
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  // Checks that no picture comes: a slow machine can only hide a wrong
  // picture, never fail a player that shows none.
  Sleep(500);
  Int64 pts = 0;
  player->CurrentFrame(pts);
  EXPECT_EQ(player->FrameWidth(), 0);
  EXPECT_EQ(player->Priv().VideoState.load()->pictq_size.load(), 0);
  // Nor does one come after a seek: a seek that waits for its picture ends
  // all the same. Should it wait on, a watchdog stops the player.
  std::atomic<bool> returned{false}, fired{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 500 && !returned; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!returned) {
      fired = true;
      player->Stop(false);
    }
  });
  player->Seek(TSeekFlags(), true, 500000);
  returned = true;
  watchdog.join();
  EXPECT_FALSE(fired);
  player->Stop(true);
}

// The deinterlacer takes no picture of fewer than three lines: the pictures
// are shown as they come and the switch goes off. A chain that fails by
// itself keeps the switch and reports its own error.
TEST_F(PlayerTest, ADeinterlacerThatCannotRunIsSwitchedOff) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  AVStream st{};
  st.time_base = AVRational{1, 25};
  struct TRow {
    Integer Height;
    const char16_t* Filters;
    int Result;  // 0 made, < 0 failed
    bool DeinterlaceAfter;
    bool Logged;  // "deinterlacing failed."
  } rows[] = {
      {2, u"", 0, false, true},
      {2, u"hflip", 0, false, true},
      {8, u"", 0, true, false},
      {2, u"nosuchfilter=1", -1, true, false},
  };
  for (const TRow& row : rows) {
    player->SetDeinterlace(true);
    player->SetVideoFilters(row.Filters);
    AVCodecContext* dec = FFAPI::avcodec_alloc_context3(nullptr);
    dec->width = 4;
    dec->height = row.Height;
    dec->pix_fmt = AV_PIX_FMT_YUV420P;
    TVideoState is;
    is.Owner = player.get();
    is.video_dec = dec;
    is.video_st = &st;
    is.pictq_mutex = p.SDL.SDL_CreateMutex();
    Log.Clear();
    const int ret = FFPlay::ConfigureVideoFilters(&is);
    const auto texts = Log.Texts();
    const bool logged = std::find(texts.begin(), texts.end(), u"deinterlacing failed.") != texts.end();
    EXPECT_EQ(ret < 0 ? -1 : ret, row.Result) << row.Height << " " << StringToUTF8(row.Filters);
    EXPECT_EQ(player->Deinterlace(), row.DeinterlaceAfter) << row.Height << " " << StringToUTF8(row.Filters);
    EXPECT_EQ(logged, row.Logged) << row.Height << " " << StringToUTF8(row.Filters);
    if (ret >= 0) {
      EXPECT_EQ(is.out_height, row.Height);
    }
    FFAPI::avfilter_graph_free(&is.video_graph);
    p.SDL.SDL_DestroyMutex(is.pictq_mutex);
    is.pictq_mutex = nullptr;
    FFAPI::avcodec_free_context(&dec);
  }
}

// Mean luma of the hooked pictures, per picture.
struct THookLog {
  std::mutex Lock;
  std::vector<double> Luma;
  std::vector<std::vector<uint8_t>> Y;
};

FFPlay::TFrameHookEvent RecordLuma(THookLog& ALog) {
  return [&ALog](TObject*, TAVPicture* pict, Integer, Integer w, Integer h, Int64) {
    std::vector<uint8_t> y(static_cast<size_t>(w) * h);
    double sum = 0;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) sum += y[r * w + c] = pict->data[0][r * pict->linesize[0] + c];
    std::lock_guard<std::mutex> guard(ALog.Lock);
    ALog.Luma.push_back(sum / (w * h));
    ALog.Y.push_back(std::move(y));
  };
}

TEST_F(PlayerTest, ALiveEqualiserValueChangesTheLumaWhilePlaying) {
  const std::string clip = VideoClip(Temp, "video.mkv", 4);
  Integer brightness = 0;
  const Integer handle = FFUtils::RegisterLiveInteger(&brightness);
  auto player = NewPlayer();
  player->SetVideoFilters(Format(u"nativeeq=0:0:%d:0", {handle}));
  THookLog log;
  player->SetFrameHook(true);
  player->OnFrameHook = RecordLuma(log);
  // The clip goes on only as the test moves the clock, a picture's time at
  // a time: it cannot end before the pictures after the change are seen.
  TPlayerPace pace(*player);
  pace.Hold();
  auto pictures = [&](size_t ACount) {
    return WaitUntil([&] {
      pace.Advance(40000);
      std::lock_guard<std::mutex> guard(log.Lock);
      return log.Luma.size() >= ACount;
    });
  };
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(pictures(3));
  const double before = log.Luma.back();
  brightness = 60;
  size_t seen;
  {
    std::lock_guard<std::mutex> guard(log.Lock);
    seen = log.Luma.size();
  }
  ASSERT_TRUE(pictures(seen + 3));
  player->Stop(true);
  FFUtils::UnregisterObjectHandle(handle);
  EXPECT_GT(log.Luma.back(), before + 20);
}

TEST_F(PlayerTest, AChainThatChangesTheTimeBaseKeepsThePicturesTimes) {
  const std::string clip = VideoClip(Temp);
  FFLog::FFLogger()->SetLogLevel(llDebug);
  // Before the engine's own stages, and in a segment after one.
  for (const char16_t* chain : {u"settb=1/25", u"rotate=0,settb=1/25"}) {
    Log.Clear();
    auto player = NewPlayer();
    player->SetVideoFilters(chain);
    THookedTimes stamps;
    player->SetFrameHook(true);
    player->OnFrameHook = stamps.Hook();
    ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
    ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
    player->Stop(true);
    ASSERT_GE(stamps.Times.size(), 2u);
    EXPECT_EQ(stamps.Times[0], 0) << StringToUTF8(chain);
    EXPECT_EQ(stamps.Times[1], 40000) << StringToUTF8(chain);
    if (chain[0] == u's') {
      bool logged = false;
      for (const String& line : Log.Texts())
        logged |= line.find(u"video_thread(): tb:1/25 pts:1 -> tb:1/1000 pts:40") == 0;
      EXPECT_TRUE(logged);
    }
  }
}

TEST_F(PlayerTest, WithoutAScreenSizeTheSurfaceTakesTheTurnedPicturesSize) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  player->SetVideoFilters(u"rotate=90");
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true)) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  const SDL_Surface* screen = player->Priv().Screen;
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->w, 120);
  EXPECT_EQ(screen->h, 160);
  EXPECT_EQ(player->FrameWidth(), 120);
  player->Stop(true);
}

TEST_F(PlayerTest, VerticalFlipTurnsWhatTheHooksSee) {
  const std::string clip = VideoClip(Temp);
  const TDecoded decoded = DecodeAll(clip, AVMEDIA_TYPE_VIDEO);
  for (const bool flip : {false, true}) {
    auto player = NewPlayer();
    THookLog log;
    player->SetFrameHook(true);
    player->SetVerticalFlip(flip);
    player->OnFrameHook = RecordLuma(log);
    ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true));
    ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
    player->Stop(true);
    ASSERT_FALSE(log.Y.empty());
    const std::vector<uint8_t>& first = log.Y.front();
    const uint8_t* want = decoded.Pictures[0].data();
    bool same = true;
    for (int r = 0; r < 120 && same; ++r)
      same = std::memcmp(&first[r * 160], want + (flip ? 119 - r : r) * 160, 160) == 0;
    EXPECT_TRUE(same) << "flip " << flip;
  }
}

TEST_F(PlayerTest, AVideoHookPaintsIntoThePictureOrLogsItsError) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  player->SetVideoHook(true);
  player->OnVideoHook = [](TObject*, TBitmap* bitmap, Int64, bool& update) {
    bitmap->Canvas()->Brush()->SetColor(clWhite);
    bitmap->Canvas()->FillRect(Rect(0, 0, 40, 30));
    update = true;
  };
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true));
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  Int64 pts = -1;
  ASSERT_TRUE(WaitUntil([&] {
    player->CurrentFrame(pts);
    return pts >= 0;
  }));
  TBitmap* bitmap = player->CurrentFrame(pts);
  {
    TPngImage png;
    png.Assign(bitmap);
    png.SaveToFile(u"player-video-hook.png");
  }
  const auto* row = static_cast<const uint8_t*>(bitmap->ScanLine(10));
  for (int c = 0; c < 3; ++c) EXPECT_GE(row[10 * 3 + c], 250);
  player->Stop(true);

  player->OnVideoHook = [](TObject*, TBitmap*, Int64, bool&) { throw Exception(u"paint failed"); };
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true));
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  player->Stop(true);
  EXPECT_TRUE(Logged(Log, u"Error occurs OnVideoHook: paint failed"));
}

TEST_F(PlayerTest, AFrameHooksErrorIsLoggedAndThePicturesGoOn) {
  const std::string clip = VideoClip(Temp);
  auto player = NewPlayer();
  player->SetFrameHook(true);
  std::atomic<int> calls{0};
  player->OnFrameHook = [&calls](TObject*, TAVPicture*, Integer, Integer, Integer, Int64) {
    ++calls;
    throw Exception(u"planes failed");
  };
  ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, true));
  // The paused open waits for its second picture: the first one's error
  // did not stop the video thread.
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPause; }));
  player->Stop(true);
  EXPECT_GE(calls.load(), 2);
  EXPECT_TRUE(Logged(Log, u"Error occurs OnFrameHook: planes failed"));
}

// A file-open handler that throws: its exception leaves Open, and the
// session goes with it, so that the player opens the next file.
TEST_F(PlayerTest, AFileOpenHandlerThatThrowsLeavesThePlayerFreeToOpenAgain) {
  const std::string clip = ToneClip(3);
  auto player = NewPlayer();
  int opens = 0;
  player->OnFileOpen = [&](TObject*, Int64, Integer, Integer, Integer&, Integer&) {
    if (++opens == 1) throw Exception(u"open handler failed");
  };
  EXPECT_THROW(player->Open(UTF8ToString(clip)), Exception);
  EXPECT_EQ(player->PlayState(), psStop);
  EXPECT_EQ(player->Decoder()->FileHandle(), nullptr);
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  EXPECT_EQ(opens, 2);
  EXPECT_TRUE(WaitUntil([&] { return player->PlayState() == psPlay; }));
  player->Stop(true);
  EXPECT_EQ(player->PlayState(), psStop);
}

// A handler before the probe that throws, on the read thread or through the
// main thread: its exception leaves Open (not the process), and the player
// opens the next file.
TEST_F(PlayerTest, AProbeHandlerThatThrowsLeavesOpenAndThePlayerOpensAgain) {
  const std::string clip = ToneClip(3);
  for (bool mainThread : {true, false}) {
    SCOPED_TRACE(mainThread);
    auto player = NewPlayer();
    player->SetTriggerEventInMainThread(mainThread);
    int calls = 0;
    player->OnBeforeFindStreamInfo = [&](TObject*, void*) {
      if (++calls == 1) throw Exception(u"probe handler failed");
    };
    EXPECT_THROW(player->Open(UTF8ToString(clip)), Exception);
    EXPECT_EQ(player->PlayState(), psStop);
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    EXPECT_EQ(calls, 2);
    player->Stop(true);
  }
}

// A host's state or position handler that throws does not end the events
// after it: the host still hears of the session's end, on either thread.
TEST_F(PlayerTest, AnEventHandlerThatThrowsDoesNotStopTheEventsAfterIt) {
  const std::string clip = ToneClip(3);
  for (bool mainThread : {true, false}) {
    SCOPED_TRACE(mainThread);
    auto player = NewPlayer();
    player->SetTriggerEventInMainThread(mainThread);
    std::mutex lock;
    std::vector<TPlayState> states;
    std::atomic<int> positions{0};
    player->OnState = [&](TObject*, TPlayState s) {
      {
        std::lock_guard hold(lock);
        states.push_back(s);
      }
      if (s == psPlay) throw 42;
    };
    player->OnPosition = [&](TObject*, Int64) {
      if (++positions == 1) throw Exception(u"position failed");
    };
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    EXPECT_TRUE(WaitUntil([&] { return positions >= 2; }));
    player->Stop(true);
    EXPECT_TRUE(WaitUntil([&] {
      std::lock_guard hold(lock);
      return !states.empty() && states.back() == psStop;
    }));
    std::lock_guard hold(lock);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), psPlay);
  }
}

// A host's log handler that fails on the lines of the player's threads (the
// hooks' errors here) loses them: the threads, the process and the playback
// go on.
TEST_F(PlayerTest, ALogHandlerThatThrowsLeavesThePlayersThreadsRunning) {
  const std::string clip = Temp.Path().string() + "/log-thrown.mkv";
  MakeClip(clip, TClipSpec());
  FFLog::FFLogger()->SetOnLog([](TObject*, Cardinal, TLogLevel, const String&) { throw 7; });
  std::atomic<int> pictures{0}, sounds{0};
  auto player = NewPlayer();
  player->SetVideoHook(true);
  player->OnVideoHook = [&](TObject*, TBitmap*, Int64, bool&) {
    ++pictures;
    throw Exception(u"paint failed");
  };
  player->SetAudioHook(true);
  player->OnAudioHook = [&](TObject*, Int64, Byte*, Integer, Integer, Integer) {
    ++sounds;
    throw 42;
  };
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  EXPECT_TRUE(WaitUntil([&] { return pictures >= 3 && sounds >= 3; }));
  player->Stop(true);
}

// A host handler may throw what is no std::exception: it is logged, and the
// hook's thread, the process and the playback go on.
TEST_F(PlayerTest, AHookThatThrowsNoStdExceptionIsLoggedAndPlaybackGoesOn) {
  const std::string clip = Temp.Path().string() + "/thrown.mkv";
  MakeClip(clip, TClipSpec());
  struct TCase {
    const char16_t* Logged;
    std::function<void(TCustomPlayer&, std::atomic<int>&)> Bind;
  } cases[] = {
      {u"Error occurs OnVideoHook: unknown error",
       [](TCustomPlayer& P, std::atomic<int>& N) {
         P.SetVideoHook(true);
         P.OnVideoHook = [&N](TObject*, TBitmap*, Int64, bool&) {
           ++N;
           throw 42;
         };
       }},
      {u"Error occurs OnFrameHook: unknown error",
       [](TCustomPlayer& P, std::atomic<int>& N) {
         P.SetFrameHook(true);
         P.OnFrameHook = [&N](TObject*, TAVPicture*, Integer, Integer, Integer, Int64) {
           ++N;
           throw 42;
         };
       }},
      {u"Error occurs OnAudioHook: unknown error",
       [](TCustomPlayer& P, std::atomic<int>& N) {
         P.SetAudioHook(true);
         P.OnAudioHook = [&N](TObject*, Int64, Byte*, Integer, Integer, Integer) {
           ++N;
           throw 42;
         };
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Logged));
    std::atomic<int> calls{0};
    auto player = NewPlayer();
    c.Bind(*player, calls);
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    // Later calls come only from a thread that outlived the first throw.
    EXPECT_TRUE(WaitUntil([&] { return calls >= 3; }));
    player->Stop(true);
    EXPECT_TRUE(Logged(Log, c.Logged));
  }
}

// ---- subtitles

TEST_F(PlayerTest, PaletteEntriesBecomeYUV) {
  struct TRow {
    Cardinal ARGB, AYUV;
  } rows[] = {
      {0xFFFFFFFF, 0xFFEB8080},
      {0x80000000, 0x80108080},
      {0xFFFF0000, 0xFF515AF0},
      {0x00000000, 0x00108080},
  };
  for (const TRow& row : rows) EXPECT_EQ(FFPlay::PaletteToYUV(row.ARGB), row.AYUV) << std::hex << row.ARGB;
}

TEST_F(PlayerTest, ASubtitleIsBlendedInsideItsRectangleOnly) {
  // An 8 x 8 grey picture; a 3 x 3 rectangle at (3, 3) of opaque white and one half-transparent pixel.
  std::vector<uint8_t> y(64, 100), u(16, 100), v(16, 100);
  TAVPicture pict;
  pict.data[0] = y.data();
  pict.data[1] = u.data();
  pict.data[2] = v.data();
  pict.linesize[0] = 8;
  pict.linesize[1] = pict.linesize[2] = 4;
  uint8_t index[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  uint32_t palette[2] = {0xFFEB8080, 0x80EB8080};
  AVSubtitleRect rect{};
  rect.x = 3;
  rect.y = 3;
  rect.w = 3;
  rect.h = 3;
  rect.nb_colors = 2;
  rect.data[0] = index;
  rect.data[1] = reinterpret_cast<uint8_t*>(palette);
  rect.linesize[0] = 3;
  FFPlay::BlendSubtitle(pict, &rect, 8, 8);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const bool inside = r >= 3 && r < 6 && c >= 3 && c < 6;
      const int want = !inside ? 100 : (r == 4 && c == 4) ? (100 * 127 + 235 * 128) / 255 : 235;
      EXPECT_EQ(y[r * 8 + c], want) << r << "," << c;
    }
  // Chroma: untouched outside the covered 2 x 2 blocks, moved towards 128 inside.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      const bool covered = r >= 1 && r <= 2 && c >= 1 && c <= 2;
      if (!covered)
        EXPECT_EQ(u[r * 4 + c], 100) << r << "," << c;
      else
        EXPECT_GT(u[r * 4 + c], 100) << r << "," << c;
    }
  // The block at (1, 1) covers one pixel of the rectangle: (100 * (255 - 255) + 128 * 255) / 255.
  EXPECT_EQ(u[1 * 4 + 1], 128);
  // The block at (2, 2) covers four, one of them half transparent: the mean
  // alpha (893 / 4 = 223) weighs the chroma sum, over the divisor 1020.
  EXPECT_EQ(u[2 * 4 + 2], (100 * 4 * (255 - 223) + 4 * 128 * 223) / 1020);
  EXPECT_EQ(v[2 * 4 + 2], u[2 * 4 + 2]);
}

// A paused picture is painted again on each repaint: its subtitle is
// blended into it once, not over itself each time.
TEST_F(PlayerTest, ARepaintDoesNotBlendTheSubtitleAgain) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  ASSERT_EQ(p.SDL.SDL_Init(SDL_INIT_VIDEO), 0);
  p.Screen = p.SDL.SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE);
  ASSERT_NE(p.Screen, nullptr);
  TVideoState is;
  is.Owner = player.get();
  is.width = 64;
  is.height = 48;
  is.subpq_mutex = p.SDL.SDL_CreateMutex();
  TVideoPicture& vp = is.pictq[0];
  vp.Width = vp.Height = 8;
  vp.Overlay = p.SDL.SDL_CreateYUVOverlay(8, 8, SDL_YV12_OVERLAY, p.Screen);
  ASSERT_NE(vp.Overlay, nullptr);
  p.SDL.SDL_LockYUVOverlay(vp.Overlay);
  for (int r = 0; r < 8; ++r) std::memset(vp.Overlay->pixels[0] + r * vp.Overlay->pitches[0], 100, 8);
  p.SDL.SDL_UnlockYUVOverlay(vp.Overlay);
  // A half-transparent white 2 x 2 rectangle.
  uint8_t index[4] = {};
  uint32_t palette[1] = {0x80EB8080};
  AVSubtitleRect rect{};
  rect.w = rect.h = 2;
  rect.nb_colors = 1;
  rect.data[0] = index;
  rect.data[1] = reinterpret_cast<uint8_t*>(palette);
  rect.linesize[0] = 2;
  AVSubtitleRect* rects[1] = {&rect};
  TSubPicture& sp = is.subpq[0];
  sp.sub.num_rects = 1;
  sp.sub.rects = rects;
  sp.Serial = 1;
  is.subpq_size = 1;
  for (int paint = 0; paint < 3; ++paint) FFPlay::DisplayPicture(&is);
  EXPECT_EQ(vp.Overlay->pixels[0][0], (100 * 127 + 235 * 128) / 255);
  EXPECT_EQ(vp.Overlay->pixels[0][2], 100);
  sp.sub.rects = nullptr;
  sp.sub.num_rects = 0;
  p.SDL.SDL_FreeYUVOverlay(vp.Overlay);
  vp.Overlay = nullptr;
  p.SDL.SDL_DestroyMutex(is.subpq_mutex);
  is.subpq_mutex = nullptr;
  p.Screen = nullptr;
  p.SDL.SDL_Quit();
}

// Subtitles queued ahead of a seek back would stand before those of the new
// position until the picture reached them again: the flush drops them.
TEST_F(PlayerTest, ASeeksFlushDropsTheQueuedSubtitles) {
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  if (!p.flush_pkt) p.flush_pkt = FFPlay::MakeFlushPacket();
  TVideoState is;
  is.Owner = player.get();
  is.subpq_mutex = p.SDL.SDL_CreateMutex();
  is.subpq_cond = p.SDL.SDL_CreateCond();
  const AVCodec* codec = FFAPI::avcodec_find_decoder(AV_CODEC_ID_DVB_SUBTITLE);
  ASSERT_NE(codec, nullptr);
  is.subtitle_dec = FFAPI::avcodec_alloc_context3(codec);
  ASSERT_EQ(FFAPI::avcodec_open2(is.subtitle_dec, codec, nullptr), 0);
  FFPlay::PacketQueueInit(p.SDL, is.subtitleq);
  is.subpq_rindex = 3;
  is.subpq_windex = 1;
  is.subpq_size = 2;
  FFPlay::PacketQueuePut(p.SDL, is.subtitleq, p.flush_pkt, p.flush_pkt);
  std::thread thread([&] { FFPlay::SubtitleThread(&is); });
  // Taken once the queue is empty; the thread then waits for the next packet.
  EXPECT_TRUE(WaitUntil([&] { return is.subtitleq.nb_packets == 0; }));
  FFPlay::PacketQueueAbort(p.SDL, is.subtitleq);
  thread.join();
  EXPECT_EQ(is.subpq_size, 0);
  EXPECT_EQ(is.subpq_rindex, is.subpq_windex);
  FFPlay::PacketQueueEnd(p.SDL, is.subtitleq, p.flush_pkt);
  FFAPI::avcodec_free_context(&is.subtitle_dec);
  p.SDL.SDL_DestroyMutex(is.subpq_mutex);
  p.SDL.SDL_DestroyCond(is.subpq_cond);
  is.subpq_mutex = nullptr;
  is.subpq_cond = nullptr;
}

TEST_F(PlayerTest, SwitchingSubtitlesOffDropsTheQueuedOnes) {
  const std::string clip = Temp.Path().string() + "/subs.mkv";
  TClipSpec spec;
  spec.Subtitles = true;
  spec.AudioCodec.clear();
  spec.Seconds = 4;
  MakeClip(clip, spec);
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  TVideoState* is = player->Priv().VideoState;
  ASSERT_TRUE(WaitUntil([&] { return is->subpq_size > 0; }));
  player->SetSubtitleStreamIndex(-1);
  EXPECT_TRUE(WaitUntil([&] { return is->subpq_size == 0; }, 500));
  EXPECT_EQ(player->SubtitleStreamIndex(), -1);
  player->Stop(true);
}

// ---- a host window

TEST_F(PlayerTest, TheHostWindowKeepsItsWindowAndGetsClicksAndItsProcedureBack) {
  const std::string clip = VideoClip(Temp);
  Application->Handle();
  auto* form = new TForm(Application);
  form->SetBounds(10, 10, 400, 300);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(10, 10, 320, 240);
  auto* other = new TPanel(form);
  other->SetParent(form);
  other->SetBounds(10, 260, 50, 20);
  form->Show();
  Application->ProcessMessages();
  const HWND wnd = panel->Handle();
  const LONG_PTR before = GetWindowLongPtr(wnd, GWLP_WNDPROC);
  auto player = NewPlayer();
  ASSERT_TRUE(player->Open(UTF8ToString(clip), wnd)) << StringToUTF8(player->LastErrMsg());
  EXPECT_EQ(player->ScreenHandle(), wnd);
  EXPECT_EQ(player->ScreenWidth(), 320);
  EXPECT_EQ(player->ScreenHeight(), 240);
  EXPECT_NE(GetWindowLongPtr(wnd, GWLP_WNDPROC), before);
  // A close request goes nowhere; a click gives the window the focus.
  SendMessage(wnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(wnd));
  SetFocus(other->Handle());
  SendMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(GetFocus(), wnd);
  player->Stop(true);
  EXPECT_EQ(GetWindowLongPtr(wnd, GWLP_WNDPROC), before);
  // Without the player a close request reaches the window again.
  SendMessage(wnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(wnd));
  delete form;
}

}  // namespace

// ---- sessions that end while the host steers them

// A host that pauses, resumes, steps and seeks from its own thread while the
// session ends by itself under it: its play window ends with rtStop, or its
// play window is closed (SDL's quit). No call may touch the session's state
// once the play thread has freed it.
TEST_F(PlayerTest, SteeringASessionThatEndsByItselfTouchesNoFreedState) {
  const std::string clip = Temp.Path().string() + "/steered.mkv";
  MakeClip(clip, TClipSpec::Tiny(0.6));
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  const int rounds = 40;
  int steered = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    const bool closeWindow = round % 2 == 1;
    if (!closeWindow) {
      player->SetPlayTime(100000 + 20000 * (round % 5));
      player->SetRepeatType(rtStop);
    }
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    const auto start = std::chrono::steady_clock::now();
    // A file steered this hard may not get to the end of its play window
    // in time on a busy machine: its window is closed then.
    const auto closeAt =
        start + (closeWindow ? std::chrono::milliseconds(20 + 15 * (round % 7)) : std::chrono::milliseconds(3000));
    bool closed = false;
    for (int i = 0; player->PlayState() != psStop; ++i) {
      ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
          << player->PlayState() << " at " << player->CurrentPTS() << (player->Paused() ? " paused" : "")
          << (p.QuitRequested ? " quitting" : "") << " after " << i;
      if (!closed && std::chrono::steady_clock::now() >= closeAt) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        p.SDL.SDL_PushEvent(&quit);
        closed = true;
      }
      // Seeks and flushes now and then only: each throws the queued
      // packets away, and a session always flushed never gets to its end.
      switch (i % 8) {
        case 0: player->Pause(); break;
        case 1: player->Resume(); break;
        case 2: player->TogglePause(); break;
        case 3:
          if (i % 32 == 3) player->Seek(TSeekFlags{sfAny}, i % 64 == 3, 300000);
          break;
        case 4:
          if (i % 32 == 12) player->SeekDelta(TSeekFlags(), false, 0.05);
          break;
        case 5: player->StepToNextFrame(); break;
        case 6:
          player->Resume();
          player->CurrentFrame();
          break;
        default:
          // Every redisplay is an event in SDL's queue, which drops what
          // comes when it is full (a quit among them).
          if (i % 128 == 7) player->ToggleAudioDisplay();
          if (i % 128 == 15) player->FlushQueue();
          break;
      }
      ++steered;
      // In bursts, so that the file still plays on.
      CheckSynchronize(i % 8 == 7 ? 5 : 1);
    }
    player->Stop(true);
  }
  EXPECT_GT(steered, rounds);
}

// A playlist-like host opens the next clip from inside the player's own
// event, at the end of the one before; with the events on the host's thread
// and on the player's own event thread.
TEST_F(PlayerTest, OpeningTheNextClipAtTheEndPlaysThreeClipsInARow) {
  std::vector<std::string> clips;
  for (int i = 0; i < 3; ++i) clips.push_back(ToneClip(0.3 + 0.1 * i, "list" + std::to_string(i) + ".wav"));
  for (bool mainThread : {true, false}) {
    SCOPED_TRACE(mainThread);
    auto player = NewPlayer();
    player->SetTriggerEventInMainThread(mainThread);
    TPlayerPrivate& p = player->Priv();
    // The handler runs once a clip, each time after the last one's Open.
    std::vector<std::string> ended;
    std::vector<bool> opened;
    std::atomic<size_t> ends{0}, entered{0}, left{0};
    // Each clip plays to its end before its Open returns, as on a busy
    // machine; and where an event thread could deliver that end meanwhile,
    // the open waits until the handler got it.
    size_t opens = 0;
    p.OnSessionPlaying = [&] {
      const size_t mine = opens++;
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      auto hold = [&](auto AUntil) {
        while (!AUntil() && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      };
      hold([&] { return player->PlayState() == psEnd; });
      if (!mainThread) hold([&] { return entered > mine || !p.EventThread; });
    };
    player->OnState = [&](TObject*, TPlayState s) {
      if (s != psEnd) return;
      ++entered;
      ended.push_back(StringToUTF8(player->FileName()));
      if (ended.size() < clips.size()) opened.push_back(player->Open(UTF8ToString(clips[ended.size()])));
      ends = ended.size();
      ++left;
    };
    const bool first = player->Open(UTF8ToString(clips[0]));
    EXPECT_TRUE(first) << StringToUTF8(player->LastErrMsg());
    const bool done = first && WaitUntil([&] { return ends == clips.size(); }, 20000);
    // The handlers of the earlier ends may still be returning from the
    // next clip's Open on the event threads let go: the stop waits for them,
    // and the handler may go once it returned.
    player->Stop(true);
    EXPECT_EQ(left, ends);
    player->OnState = nullptr;
    p.OnSessionPlaying = nullptr;
    ASSERT_TRUE(done);
    EXPECT_EQ(ended, clips);
    EXPECT_EQ(opened, (std::vector<bool>{true, true}));
  }
}

// A waiting Stop returns once the deliveries of the play it ends are over,
// with the events on the player's own event thread: the handler still
// running there, or on the thread let go as the handler opened the next
// file, finishes first; the stop is handed over before the return, and
// nothing comes after it. Once the play has ended the handler hands the
// host's thread three calls, more than a Stop that does not wait for it
// serves after that end.
TEST_F(PlayerTest, AWaitingStopReturnsOnceTheDeliveriesOfItsPlayAreOver) {
  const std::string firstClip = ToneClip(3, "first.wav"), secondClip = ToneClip(3, "second.wav");
  for (bool openFirst : {false, true}) {
    SCOPED_TRACE(openFirst);
    auto player = NewPlayer();
    player->SetTriggerEventInMainThread(false);
    TPlayerPrivate& p = player->Priv();
    std::mutex lock;
    std::vector<TPlayState> states;
    std::atomic<bool> taken{false}, entered{false}, stopAsked{false}, handed{false}, returned{false};
    std::atomic<int> late{0}, served{0};
    bool opened = false;
    player->OnPosition = [&](TObject*, Int64) { late += returned ? 1 : 0; };
    player->OnState = [&](TObject*, TPlayState s) {
      late += returned ? 1 : 0;
      {
        std::lock_guard guard(lock);
        states.push_back(s);
      }
      if (s != psPlay || taken.exchange(true)) return;
      if (openFirst) opened = player->Open(UTF8ToString(secondClip));
      entered = true;
      // Until the play the host stops has ended (bounded, should it never).
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!(stopAsked && p.StopEvent.IsSet()) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      for (int i = 0; i < 3; ++i) TThread::Synchronize(nullptr, [&] { ++served; });
      handed = true;
    };
    ASSERT_TRUE(player->Open(UTF8ToString(firstClip))) << StringToUTF8(player->LastErrMsg());
    ASSERT_TRUE(WaitUntil([&] { return entered.load(); }));
    stopAsked = true;
    player->Stop(true);
    returned = true;
    EXPECT_TRUE(handed);
    EXPECT_EQ(served, 3);
    EXPECT_EQ(opened, openFirst);
    {
      std::lock_guard guard(lock);
      // The first play's stop went with the handler's open of the next file.
      ASSERT_FALSE(states.empty());
      EXPECT_EQ(states.back(), psStop);
      EXPECT_EQ(std::count(states.begin(), states.end(), psStop), 1);
    }
    // No thread is left that could deliver.
    EXPECT_EQ(p.EventThread, nullptr);
    EXPECT_TRUE(p.RetiredEventThreads.empty());
    // (A Stop that did not wait lets the handler finish before the end.)
    WaitUntil([&] { return handed.load(); });
    player.reset();
    EXPECT_EQ(late, 0);
  }
}

// The other side: a handler that stops and waits returns, on the host's
// thread (where the delivery waits for it) and on the event thread (which
// is the one delivering); what was not delivered yet is not afterwards.
TEST_F(PlayerTest, AWaitingStopFromInsideAHandlerReturns) {
  const std::string clip = ToneClip(3);
  for (bool mainThread : {true, false}) {
    SCOPED_TRACE(mainThread);
    auto player = NewPlayer();
    player->SetTriggerEventInMainThread(mainThread);
    std::atomic<bool> returned{false};
    std::atomic<int> late{0};
    std::vector<TPlayState> states;
    player->OnPosition = [&](TObject*, Int64) { late += returned ? 1 : 0; };
    player->OnState = [&](TObject*, TPlayState s) {
      late += returned ? 1 : 0;
      states.push_back(s);
      if (s != psPlay) return;
      player->Stop(true);
      EXPECT_EQ(player->PlayState(), psStop);
      EXPECT_EQ(player->Priv().VideoState, nullptr);
      returned = true;
    };
    ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    ASSERT_TRUE(WaitUntil([&] { return returned.load(); }));
    // A waiting Stop from outside finds nothing left to hand over.
    player->Stop(true);
    EXPECT_EQ(player->Priv().EventThread, nullptr);
    EXPECT_TRUE(player->Priv().RetiredEventThreads.empty());
    player.reset();
    EXPECT_EQ(states, std::vector<TPlayState>{psPlay});
    EXPECT_EQ(late, 0);
  }
}

// Another thread of the host's holds the session (it switches a stream) and
// logs a line, which waits for the host's thread: a pause asked there
// meanwhile serves that line while it waits for the session.
TEST_F(PlayerTest, AHostCallWaitingForTheSessionServesTheHostsThread) {
  TCustomPlayer player;
  std::atomic<bool> held{false}, served{false};
  std::thread holder([&] {
    TSessionGuard session(player.Priv());
    held = true;
    TThread::Synchronize(nullptr, [&] { served = true; });
  });
  while (!held) std::this_thread::yield();
  player.Pause();
  EXPECT_TRUE(served);
  holder.join();
}

// ---- stopping while opening, and a quit that SDL lost

namespace {

decltype(&::SDL_PushEvent) gRealPushEvent = nullptr;
// An SDL whose queue had no room for the player's quit events.
int SDLCALL PushAllButQuit(SDL_Event* AEvent) { return AEvent->type == FF_QUIT_EVENT ? -1 : gRealPushEvent(AEvent); }
// An SDL whose queue takes no event of the player's at all.
int SDLCALL PushNothing(SDL_Event*) { return -1; }

}  // namespace

// A host thread stops the player at every moment of an Open on another
// thread: the open winds down or plays and is stopped, never touching a
// state the other freed, and the player is stopped afterwards each time.
TEST_F(PlayerTest, StoppingFromAnotherThreadDuringOpenEndsItEveryTime) {
  const std::string clip = Temp.Path().string() + "/opening.mkv";
  MakeClip(clip, TClipSpec::Tiny(1));
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  // How long an open takes here, to spread the free-running stops over it.
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  const auto openTime = std::chrono::steady_clock::now() - t0;
  player->Stop(true);
  // Where the stop lands: while the input is probed, once the input and its
  // streams are open (the open's own event), after the open returned, or
  // anywhere (after a delay spread over an open's time). The first two hold
  // the open until the stop has cancelled it, so that each round ends as it
  // must however loaded the machine is.
  enum TWhen { wProbing, wOpened, wReturned, wSpread };
  std::atomic<bool> go{false};
  auto holdUntilCancelled = [&] {
    go = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!p.OpenCancelled && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  int played = 0, cancelled = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    const TWhen when = round < 36 ? TWhen(round % 3) : wSpread;
    const bool wait = round % 4 < 2;
    player->OnBeforeFindStreamInfo = nullptr;
    player->OnFileOpen = nullptr;
    if (when == wProbing) player->OnBeforeFindStreamInfo = [&](TObject*, void*) { holdUntilCancelled(); };
    if (when == wOpened)
      player->OnFileOpen = [&](TObject*, Int64, Integer, Integer, Integer&, Integer&) {
        holdUntilCancelled();
        // The session stays whole until the open ends it: the read thread
        // must not close its streams under the open meanwhile.
        TVideoState* is = p.VideoState;
        ASSERT_NE(is, nullptr);
        EXPECT_EQ(is->abort_request, 0);
      };
    // The last few spread rounds stop once the open has returned.
    const auto delay = openTime * (round % 24) / 20;
    go = false;
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
      if (when == wSpread)
        std::this_thread::sleep_for(delay);
      else
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      player->Stop(wait);
      stopped = true;
    });
    const bool opened = player->Open(UTF8ToString(clip));
    go = true;
    // The host's thread goes on serving its calls, as its message loop does.
    const bool returned = WaitUntil([&] { return stopped.load(); }, 10000);
    stopper.join();
    ASSERT_TRUE(returned);
    if (when == wSpread) ++(opened ? played : cancelled);
    if (when != wSpread) {
      EXPECT_EQ(opened, when == wReturned) << StringToUTF8(player->LastErrMsg());
    }
    if (!opened) {
      EXPECT_EQ(UTF8ToString(clip) + u": opening canceled by Stop", player->LastErrMsg());
    }
    player->Stop(true);
    ASSERT_EQ(nullptr, p.VideoState.load());
    ASSERT_EQ(nullptr, p.OpeningState.load());
    ASSERT_TRUE(WaitUntil([&] { return p.StopEvent.IsSet(); }, 5000));
  }
  player->OnBeforeFindStreamInfo = nullptr;
  player->OnFileOpen = nullptr;
  std::printf("spread stops: %d opens played, %d were stopped while opening\n", played, cancelled);
  // And the player still plays a file to its end.
  const std::vector<TPlayState> states = PlayToEnd(*player, clip);
  EXPECT_NE(std::find(states.begin(), states.end(), psEnd), states.end());
}

TEST_F(PlayerTest, APlayThreadWhoseQuitEventWasLostEndsAllTheSame) {
  const std::string clip = Temp.Path().string() + "/lost.mkv";
  MakeClip(clip, TClipSpec::Tiny(5));
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  gRealPushEvent = p.SDL.SDL_PushEvent;
  p.SDL.SDL_PushEvent = &PushAllButQuit;
  // Stop without waiting: only the play thread itself can end the session.
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psPlay; }));
  player->Stop(false);
  EXPECT_TRUE(WaitUntil([&] { return p.StopEvent.IsSet(); }, 2000));
  EXPECT_EQ(nullptr, p.VideoState.load());
  // Stop with waiting ends it on the play thread, well before the shutdown
  // from outside that a hanging read would call for.
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  const auto t0 = std::chrono::steady_clock::now();
  player->Stop(true);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(900));
  EXPECT_TRUE(p.StopEvent.IsSet());
  p.SDL.SDL_PushEvent = gRealPushEvent;
}

// A play thread that gets no event at all is shut down by the waiting Stop
// itself. The play thread's end then hands the host's thread the reset of
// the settings before it posts its stop: the Stop serves it, and the stop is
// delivered before the Stop returns.
TEST_F(PlayerTest, AStopThatShutsThePlayDownItselfDeliversItsStopBeforeReturning) {
  const std::string clip = ToneClip(3);
  auto player = NewPlayer();
  TPlayerPrivate& p = player->Priv();
  p.SDL.SDL_PushEvent = &PushNothing;
  std::vector<TPlayState> states;
  player->OnState = [&](TObject*, TPlayState s) { states.push_back(s); };
  ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
  player->Stop(true);
  EXPECT_TRUE(p.StopEvent.IsSet());
  EXPECT_EQ(player->PlayState(), psStop);
  EXPECT_EQ(states, (std::vector<TPlayState>{psPlay, psStop}));
  player->OnState = nullptr;
}

// ---- the end of a player

namespace {

// A hook of one of the player's threads that holds its first call until the
// player's destruction is under way, and then reads what its closure holds.
// The closure keeps that on the heap (too big to be stored inline), so that
// a closure cleared under its call shows as a use after free. A call that
// starts once the held one has returned is one too many.
struct THeldHook {
  TCustomPlayer* Player = nullptr;
  std::atomic<bool> Inside{false}, Returned{false};
  std::atomic<int> Late{0};
};

struct THeldCall {
  std::shared_ptr<THeldHook> Hook;
  std::string Text = "what the closure of the hook holds";

  void operator()() const {
    THeldHook& h = *Hook;
    if (h.Returned) {
      ++h.Late;
      return;
    }
    if (h.Inside.exchange(true)) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!h.Player->Priv().Closing && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The destructor goes on meanwhile as far as it goes without this thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Text.size(), 34u);
    h.Returned = true;
  }
};

struct THeldHookCase {
  const char* Name;
  std::function<void(TCustomPlayer&, const THeldCall&)> Bind;
  // The hook is called during the open, which runs on a thread of its own.
  bool OpenElsewhere = false;
};

}  // namespace

// The player is destroyed while each of its threads is inside a hook of the
// host: the hook's closure stays whole until the call returns, and no hook
// is called after that.
TEST_F(PlayerTest, APlayerDestroyedWhileAThreadIsInAHookLetsTheCallEndAndCallsNoMore) {
  const std::string clip = Temp.Path().string() + "/held.mkv";
  MakeClip(clip, TClipSpec());
  const THeldHookCase cases[] = {
      {"picture hook of the video thread",
       [](TCustomPlayer& P, const THeldCall& C) {
         P.SetVideoHook(true);
         P.OnVideoHook = [C](TObject*, TBitmap*, Int64, bool&) { C(); };
       }},
      {"frame hook of the video thread",
       [](TCustomPlayer& P, const THeldCall& C) {
         P.SetFrameHook(true);
         P.OnFrameHook = [C](TObject*, TAVPicture*, Integer, Integer, Integer, Int64) { C(); };
       }},
      {"audio hook of the audio callback",
       [](TCustomPlayer& P, const THeldCall& C) {
         P.SetAudioHook(true);
         P.OnAudioHook = [C](TObject*, Int64, Byte*, Integer, Integer, Integer) { C(); };
       }},
      {"position on the event thread",
       [](TCustomPlayer& P, const THeldCall& C) {
         P.SetTriggerEventInMainThread(false);
         P.OnPosition = [C](TObject*, Int64) { C(); };
       }},
      {"state on the event thread",
       [](TCustomPlayer& P, const THeldCall& C) {
         P.SetTriggerEventInMainThread(false);
         P.OnState = [C](TObject*, TPlayState) { C(); };
       }},
      {"probe of the read thread while another thread opens",
       [](TCustomPlayer& P, const THeldCall& C) {
         P.SetTriggerEventInMainThread(false);
         P.OnBeforeFindStreamInfo = [C](TObject*, void*) { C(); };
       },
       true},
  };
  for (const THeldHookCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto hook = std::make_shared<THeldHook>();
    auto player = NewPlayer();
    hook->Player = player.get();
    c.Bind(*player, THeldCall{hook});
    std::thread opener;
    if (c.OpenElsewhere)
      opener = std::thread([raw = player.get(), &clip] { raw->Open(UTF8ToString(clip)); });
    else
      ASSERT_TRUE(player->Open(UTF8ToString(clip))) << StringToUTF8(player->LastErrMsg());
    const bool held = WaitUntil([&] { return hook->Inside.load(); });
    player.reset();
    if (opener.joinable()) opener.join();
    ASSERT_TRUE(held);
    EXPECT_TRUE(hook->Returned);
    EXPECT_EQ(hook->Late, 0);
  }
}

// Events delivered on the host's thread: the host that destroys the player
// hears of nothing from then on, not even of the stop.
TEST_F(PlayerTest, APlayerDestroyedWhilePlayingAnnouncesNothingToItsHost) {
  const std::string clip = Temp.Path().string() + "/going.mkv";
  MakeClip(clip, TClipSpec::Tiny(3));
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    auto player = NewPlayer();
    bool going = false;
    int positions = 0, late = 0;
    std::vector<TPlayState> states;
    player->OnPosition = [&](TObject*, Int64) { ++(going ? late : positions); };
    player->OnState = [&](TObject*, TPlayState s) {
      if (going)
        ++late;
      else
        states.push_back(s);
    };
    // Now paused, now playing, now at its end.
    ASSERT_TRUE(player->Open(UTF8ToString(clip), nullptr, round % 3 == 0)) << StringToUTF8(player->LastErrMsg());
    if (round % 3 == 1) {
      ASSERT_TRUE(WaitUntil([&] { return positions > 2; }));
    }
    if (round % 3 == 2) {
      ASSERT_TRUE(WaitUntil([&] { return player->PlayState() == psEnd; }));
    }
    ASSERT_TRUE(WaitUntil([&] { return !states.empty(); }));
    going = true;
    player.reset();
    CheckSynchronize(50);
    EXPECT_EQ(late, 0);
  }
}

// ---- calls of the host from a hook on the player's own threads

namespace {

// A hook's first call, which calls the player, and the time stamps of the
// calls that came after it.
struct THookCallRun {
  std::atomic<bool> Go{false}, Called{false}, Returned{false};
  // What an Open from the hook answered.
  std::atomic<bool> Opened{false};
  std::mutex Lock;
  std::vector<Int64> Later;
  bool LaterAtOrPast(Int64 APTS) {
    std::lock_guard guard(Lock);
    return std::any_of(Later.begin(), Later.end(), [APTS](Int64 pts) { return pts >= APTS; });
  }
};

// The frame hook of the video thread, the audio callback's hook, and the
// read thread's probe, called during the open (on another thread here,
// since the open waits for the probe).
enum THookKind { hkFrame, hkAudio, hkProbe };

struct THookCallCase {
  const char* Name;
  const std::string* Clip;
  THookKind Hook;
  bool DuringOpen;  // the hook calls while the open still winds up
  std::function<void(TCustomPlayer&, THookCallRun&)> Call;
  std::function<void(TCustomPlayer&, THookCallRun&)> Check;
};

// A player whose own thread is stuck in a call of its host can be neither
// stopped nor destroyed: the run ends here rather than block.
void EndTheRunIfStuck(bool AStuck, const char* AName) {
  if (!AStuck) return;
  ADD_FAILURE() << AName << ": a call of the player does not return";
  std::fflush(stdout);
  std::_Exit(1);
}

}  // namespace

// A host calls the player from a hook on the thread that decodes pictures
// or sound. A session's end waits for that thread, and a seek's first
// picture comes from it: a call there asks for what it wants and returns,
// and the session does what was asked by itself.
TEST_F(PlayerTest, ACallFromAHookOnThePlayersOwnThreadReturnsAndIsCarriedOut) {
  TClipSpec spec = TClipSpec::Tiny(3);
  spec.AudioCodec.clear();
  const std::string pictures = Temp.Path().string() + "/pictures.mkv";
  MakeClip(pictures, spec);
  const std::string sound = ToneClip(3);
  const std::string twoPictures = Temp.Path().string() + "/two.mkv";
  KeepStreams(pictures, twoPictures, AVMEDIA_TYPE_VIDEO, 0, 2);
  auto stopAndWait = [](TCustomPlayer& P, THookCallRun&) { P.Stop(true); };
  auto stopped = [](TCustomPlayer& P, THookCallRun&) {
    EXPECT_TRUE(WaitUntil([&] { return !P.Priv().VideoState && P.PlayState() == psStop; }));
  };
  auto cancelled = [](TCustomPlayer& P, THookCallRun&) {
    EXPECT_NE(StringToUTF8(P.LastErrMsg()).find("canceled by Stop"), std::string::npos);
  };
  const THookCallCase cases[] = {
      {"Stop(true)", &pictures, hkFrame, false, stopAndWait, stopped},
      {"Stop(false)", &pictures, hkFrame, false, [](TCustomPlayer& P, THookCallRun&) { P.Stop(false); }, stopped},
      {"Stop(true) from the audio hook", &sound, hkAudio, false, stopAndWait, stopped},
      {"Stop(true) while the open winds up", &pictures, hkFrame, true, stopAndWait, cancelled},
      {"Stop(true) from the probe", &pictures, hkProbe, true, stopAndWait, cancelled},
      {"a seek that waits for its picture", &pictures, hkFrame, false,
       [](TCustomPlayer& P, THookCallRun&) { P.Seek(TSeekFlags(), true, 2000000); },
       [](TCustomPlayer&, THookCallRun& R) { EXPECT_TRUE(WaitUntil([&] { return R.LaterAtOrPast(2000000); })); }},
      // Opening stops the session first: refused, the session plays on.
      {"Open of another file", &pictures, hkFrame, false,
       [&sound](TCustomPlayer& P, THookCallRun& R) { R.Opened = P.Open(UTF8ToString(sound)); },
       [](TCustomPlayer& P, THookCallRun& R) {
         EXPECT_FALSE(R.Opened);
         EXPECT_NE(StringToUTF8(P.LastErrMsg()).find("own thread"), std::string::npos);
         EXPECT_TRUE(P.Priv().VideoState);
         EXPECT_TRUE(WaitUntil([&] { return R.LaterAtOrPast(0); }));
       }},
      // The session runs on the libraries until the hook returns: they stay.
      {"UnloadAVLib", &pictures, hkFrame, false, [](TCustomPlayer& P, THookCallRun&) { P.UnloadAVLib(); },
       [](TCustomPlayer& P, THookCallRun& R) {
         EXPECT_TRUE(P.AVLibLoaded());
         EXPECT_TRUE(P.SDLLibLoaded());
         EXPECT_NE(StringToUTF8(P.LastErrMsg()).find("own thread"), std::string::npos);
         EXPECT_TRUE(WaitUntil([&] { return R.LaterAtOrPast(0); }));
       }},
      {"Pause", &pictures, hkFrame, false, [](TCustomPlayer& P, THookCallRun&) { P.Pause(); },
       [](TCustomPlayer& P, THookCallRun&) {
         EXPECT_TRUE(WaitUntil([&] { return P.PlayState() == psPause; }));
         EXPECT_TRUE(P.Paused());
       }},
      // The switch ends the thread of the stream, which cannot wait for itself.
      {"a switch of the video stream", &twoPictures, hkFrame, false,
       [](TCustomPlayer& P, THookCallRun&) { P.SetVideoStreamIndex(1); },
       [](TCustomPlayer& P, THookCallRun& R) {
         EXPECT_EQ(P.VideoStreamIndex(), 0);
         EXPECT_NE(StringToUTF8(P.LastErrMsg()).find("own thread"), std::string::npos);
         EXPECT_TRUE(WaitUntil([&] { return R.LaterAtOrPast(0); }));
       }},
  };
  FFPlay::SetClock(FakeClock);
  for (const THookCallCase& c : cases) {
    SCOPED_TRACE(c.Name);
    gFakeNow = 1000000000;
    auto player = NewPlayer();
    TCustomPlayer* raw = player.get();
    THookCallRun run;
    // The first call is held until the test lets it go on: what the call
    // meets then does not depend on how far the session got by itself.
    auto hook = [&run, &c, raw](Int64 APTS) {
      if (run.Called.exchange(true)) {
        std::lock_guard guard(run.Lock);
        run.Later.push_back(APTS);
        return;
      }
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!run.Go && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      c.Call(*raw, run);
      run.Returned = true;
    };
    std::atomic<bool> opened{false}, openDone{false};
    auto openClip = [&] {
      opened = player->Open(UTF8ToString(*c.Clip));
      openDone = true;
    };
    std::thread opener;
    if (c.Hook == hkProbe) {
      player->SetTriggerEventInMainThread(false);
      player->OnBeforeFindStreamInfo = [hook](TObject*, void*) { hook(0); };
      run.Go = true;
      opener = std::thread(openClip);
    } else {
      if (c.Hook == hkAudio) {
        player->SetAudioHook(true);
        player->OnAudioHook = [hook](TObject*, Int64 pts, Byte*, Integer, Integer, Integer) { hook(pts); };
      } else {
        player->SetFrameHook(true);
        player->OnFrameHook = [hook](TObject*, TAVPicture*, Integer, Integer, Integer, Int64 pts) { hook(pts); };
      }
      if (c.DuringOpen)
        player->Priv().OnSessionPlaying = [&run, &c] {
          run.Go = true;
          EndTheRunIfStuck(!WaitUntil([&] { return run.Returned.load(); }), c.Name);
        };
      openClip();
      run.Go = true;
    }
    WaitUntil([&] { return run.Returned.load() && openDone; });
    EndTheRunIfStuck((run.Called && !run.Returned) || !openDone, c.Name);
    if (opener.joinable()) opener.join();
    ASSERT_TRUE(run.Returned) << "the hook was not called";
    EXPECT_EQ(opened, !c.DuringOpen) << StringToUTF8(player->LastErrMsg());
    // The pictures queued before the call fall due.
    gFakeNow += 1000000;
    c.Check(*player, run);
    player->Stop(true);
  }
}

namespace {

struct TSwitchCallCase {
  const char* Name;
  std::function<void(TCustomPlayer&)> Call;
  bool Stops = false;  // the call ends the session, else it plays on
  // The call cannot be carried out during the switch: it is reported so.
  bool Refused = false;
};

String SwitchRefusal(const char* ACall) {
  return Format(u"%s: cannot be called while a stream is being switched", {UTF8ToString(ACall)});
}

}  // namespace

// A switch of the video or audio stream holds the session lock while it
// waits for the thread of the old stream to end. A hook on that thread that
// calls the player meanwhile must not wait for the lock: the switch waits
// for the hook. The hook's first call is held until the switch has started
// to end its thread, so every run meets the switch there.
TEST_F(PlayerTest, ACallFromAHookOnTheStreamBeingSwitchedAwayReturns) {
  const auto [twoPictures, twoSounds] = TwoStreamClips();
  // The calls of the host that touch the open session.
  const TSwitchCallCase calls[] = {
      {"Pause", [](TCustomPlayer& P) { P.Pause(); }, false, true},
      {"Resume", [](TCustomPlayer& P) { P.Resume(); }, false, true},
      {"TogglePause", [](TCustomPlayer& P) { P.TogglePause(); }, false, true},
      {"StepToNextFrame", [](TCustomPlayer& P) { P.StepToNextFrame(); }, false, true},
      {"Seek", [](TCustomPlayer& P) { P.Seek(TSeekFlags(), true, 1000000); }, false, true},
      {"SeekDelta", [](TCustomPlayer& P) { P.SeekDelta(TSeekFlags(), false, 1.0); }, false, true},
      {"Stop(true)", [](TCustomPlayer& P) { P.Stop(true); }, true},
      {"Stop(false)", [](TCustomPlayer& P) { P.Stop(false); }, true},
      {"FlushQueue", [](TCustomPlayer& P) { P.FlushQueue(); }},
      {"ToggleAudioDisplay", [](TCustomPlayer& P) { P.ToggleAudioDisplay(); }},
      {"SetAspectRatio", [](TCustomPlayer& P) { P.SetAspectRatio(P.AspectRatio() + 1); }},
      {"CurrentFrame", [](TCustomPlayer& P) { P.CurrentFrame(); }, false, true},
      {"Paused", [](TCustomPlayer& P) { (void)P.Paused(); }},
      {"VideoStreamIndex", [](TCustomPlayer& P) { (void)P.VideoStreamIndex(); }},
      {"SetSubtitleStreamIndex", [](TCustomPlayer& P) { P.SetSubtitleStreamIndex(-1); }, false, true},
  };
  struct TSwitch {
    const char* Name;
    const std::string* Clip;
    bool Audio;
  };
  const TSwitch switches[] = {{"video", &twoPictures, false}, {"audio", &twoSounds, true}};
  FFPlay::SetClock(FakeClock);
  for (const TSwitch& sw : switches)
    for (const TSwitchCallCase& c : calls) {
      const std::string name = std::string(sw.Name) + " switch, " + c.Name;
      SCOPED_TRACE(name);
      gFakeNow = 1000000000;
      auto player = NewPlayer();
      TCustomPlayer* raw = player.get();
      THookCallRun run;
      std::atomic<bool> switching{false}, switched{false};
      auto hook = [&run, &c, &switching, raw](Int64 APTS) {
        if (run.Called.exchange(true)) {
          std::lock_guard guard(run.Lock);
          run.Later.push_back(APTS);
          return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!switching && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c.Call(*raw);
        run.Returned = true;
      };
      if (sw.Audio) {
        player->SetAudioHook(true);
        player->OnAudioHook = [hook](TObject*, Int64 pts, Byte*, Integer, Integer, Integer) { hook(pts); };
      } else {
        player->SetFrameHook(true);
        player->OnFrameHook = [hook](TObject*, TAVPicture*, Integer, Integer, Integer, Int64 pts) { hook(pts); };
      }
      // Met with the session lock held, right before the switch waits for
      // the thread that runs the hook.
      player->Priv().OnStreamClosing = [&switching] { switching = true; };
      ASSERT_TRUE(player->Open(UTF8ToString(*sw.Clip))) << StringToUTF8(player->LastErrMsg());
      ASSERT_TRUE(WaitUntil([&] { return run.Called.load(); })) << "the hook was not called";
      std::thread switcher([&] {
        if (sw.Audio)
          raw->SetAudioStreamIndex(1);
        else
          raw->SetVideoStreamIndex(1);
        switched = true;
      });
      WaitUntil([&] { return run.Returned && switched; });
      EndTheRunIfStuck(!run.Returned || !switched, name.c_str());
      switcher.join();
      // Not dropped without a word: what is not done is reported.
      if (c.Refused)
        EXPECT_EQ(player->LastErrMsg(), SwitchRefusal(c.Name));
      else
        EXPECT_EQ(player->LastErrMsg(), String());
      if (c.Stops) {
        EXPECT_TRUE(WaitUntil([&] { return !player->Priv().VideoState && player->PlayState() == psStop; }));
        continue;
      }
      EXPECT_EQ(sw.Audio ? player->AudioStreamIndex() : player->VideoStreamIndex(), 1);
      // The new stream plays: its thread calls the hook again.
      gFakeNow += 1000000;
      EXPECT_TRUE(WaitUntil([&] { return run.LaterAtOrPast(0); }));
      player->Stop(true);
    }
}

// A switch on the host's thread waits there, under the session lock, for
// the thread of the old stream, which may be handing the host's thread a
// line to log (the engine's logger delivers there) or the report of a call
// it cannot make: the wait serves the host meanwhile. The hook holds its
// thread until the switch has begun to end it, so every run meets the
// switch there; a run that hangs is ended after 30 s.
TEST_F(PlayerTest, ASwitchOnTheHostsThreadServesWhatTheThreadItEndsHandsTheHost) {
  const auto [twoPictures, twoSounds] = TwoStreamClips();
  TFFLogger* logger = FFLog::FFLogger();
  logger->SetTriggerEventInMainThread(true);
  const auto restore = ScopeExit([logger] { logger->SetTriggerEventInMainThread(false); });
  FFPlay::SetClock(FakeClock);
  for (const bool audio : {false, true}) {
    const char* name = audio ? "audio switch" : "video switch";
    SCOPED_TRACE(name);
    gFakeNow = 1000000000;
    Log.Clear();
    auto player = NewPlayer();
    TCustomPlayer* raw = player.get();
    THookCallRun run;
    std::atomic<bool> switching{false}, switched{false};
    auto hook = [&run, &switching, raw](Int64 APTS) {
      if (run.Called.exchange(true)) {
        std::lock_guard guard(run.Lock);
        run.Later.push_back(APTS);
        return;
      }
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!switching && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      FFLog::FFLogger()->Log(raw, llInfo, u"a line of the hook");
      raw->Pause();
      run.Returned = true;
    };
    if (audio) {
      player->SetAudioHook(true);
      player->OnAudioHook = [hook](TObject*, Int64 pts, Byte*, Integer, Integer, Integer) { hook(pts); };
    } else {
      player->SetFrameHook(true);
      player->OnFrameHook = [hook](TObject*, TAVPicture*, Integer, Integer, Integer, Int64 pts) { hook(pts); };
    }
    player->Priv().OnStreamClosing = [&switching] { switching = true; };
    ASSERT_TRUE(player->Open(UTF8ToString(audio ? twoSounds : twoPictures))) << StringToUTF8(player->LastErrMsg());
    ASSERT_TRUE(WaitUntil([&] { return run.Called.load(); })) << "the hook was not called";
    std::thread watchdog([&switched, name] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!switched && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EndTheRunIfStuck(!switched, name);
    });
    if (audio)
      raw->SetAudioStreamIndex(1);
    else
      raw->SetVideoStreamIndex(1);
    switched = true;
    watchdog.join();
    EXPECT_TRUE(run.Returned);
    EXPECT_EQ(audio ? player->AudioStreamIndex() : player->VideoStreamIndex(), 1);
    const std::vector<String> texts = Log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"a line of the hook"), texts.end());
    EXPECT_EQ(player->LastErrMsg(), SwitchRefusal("Pause"));
    // The new stream plays: its thread calls the hook again.
    gFakeNow += 1000000;
    EXPECT_TRUE(WaitUntil([&] { return run.LaterAtOrPast(0); }));
    player->Stop(true);
  }
}
