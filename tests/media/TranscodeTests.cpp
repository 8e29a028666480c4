#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <thread>

#include <sys/resource.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "MediaTestSupport.h"
#include "tests/support/RealClock.h"
#include "tests/support/TestSupport.h"
#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFmpeg.h"
#include "media/FFmpegStreams.h"
#include "tests/support/TextOf.h"

namespace {

// A listening socket on a free loopback port; -1 when none can be had.
int ListenOnLoopback(int& APort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::listen(fd, 1) != 0) {
    ::close(fd);
    return -1;
  }
  APort = ntohs(addr.sin_port);
  return fd;
}

// The socket of this process that is connected to ASocket; -1 when none is.
int PeerOf(int ASocket) {
  sockaddr_in peer{}, mine{};
  socklen_t len = sizeof peer;
  if (ASocket < 0 || ::getpeername(ASocket, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return -1;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entry.path().filename().c_str());
    len = sizeof mine;
    if (fd != ASocket && ::getsockname(fd, reinterpret_cast<sockaddr*>(&mine), &len) == 0 &&
        mine.sin_family == AF_INET && mine.sin_port == peer.sin_port && mine.sin_addr.s_addr == peer.sin_addr.s_addr)
      return fd;
  }
  return -1;
}

// A write to the socket would block: its send buffer is full.
bool IsFull(int ASocket) {
  pollfd p{ASocket, POLLOUT, 0};
  return ASocket >= 0 && ::poll(&p, 1, 0) == 0;
}

// The thread sleeps in the kernel (state S in its stat line).
bool IsAsleep(TThreadID AThread) {
  std::ifstream in("/proc/self/task/" + std::to_string(AThread) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t name = stat.rfind(')');
  return name != std::string::npos && stat.compare(name, 3, ") S") == 0;
}

class TranscodeTest : public ::testing::Test {
 protected:
  // Conversions run on worker threads at the machine's pace, and their
  // progress reports and previews are paced by the clock: real time.
  qvTest::TRealClock FRealClock;
  void SetUp() override {
    LoadMediaLibraries();
    Dir = Temp.Path().string();
  }
  std::string Path(const char* AName) const { return Dir + "/" + AName; }
  // Runs the conversion on the calling thread.
  static void Run(TCustomFFmpeg& AConverter) { AConverter.StartConvert(false); }

  qvTest::TTempDir Temp;
  std::string Dir;
  TLogRecorder Log;
};

TEST_F(TranscodeTest, ConvertsAClipIntoAnotherContainerAndCodec) {
  const std::string in = Path("in.mkv"), out = Path("out.avi");
  MakeClip(in, TClipSpec());
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(
      c, in, {{u"vcodec", u"msmpeg4v2"}, {u"acodec", u"libmp3lame"}, {u"s", u"96x72"}, {u"ar", u"22050"}}, out));
  EXPECT_TRUE(Converted(c));
  EXPECT_EQ(c.FatalMessage(), u"");

  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Opened) << r.Error;
  EXPECT_EQ(r.Format, "avi");
  ASSERT_EQ(r.Streams.size(), 2u);
  const TStreamReport* v = r.Find(0);
  const TStreamReport* a = r.Find(1);
  ASSERT_TRUE(v && a);
  EXPECT_EQ(v->Codec, "msmpeg4v2");
  EXPECT_EQ(v->Width, 96);
  EXPECT_EQ(v->Height, 72);
  EXPECT_EQ(v->Packets, 50);
  EXPECT_EQ(a->Codec, "mp3");
  EXPECT_EQ(a->SampleRate, 22050);
  EXPECT_NEAR(a->Duration, 2.0, 0.1);
  const TDecoded pictures = DecodeAll(out, 0);
  EXPECT_EQ(pictures.Pictures.size(), 50u);
}

// The largest block a real source needs: a picture of 7680 x 4320 at 64
// bits a pixel, decoded in one buffer of 265 MB, within the libraries'
// allocation cap.
TEST_F(TranscodeTest, AnEightKPictureOfSixtyFourBitsAPixelConverts) {
  const std::string in = Path("8k.png"), out = Path("out.mkv");
  const TToolResult made = RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=7680x4320",
                                    "-frames:v", "1", "-pix_fmt", "rgba64be", "-compression_level", "1", in});
  ASSERT_EQ(made.Status, 0) << made.Output;
  TCustomFFmpeg c(2);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"mpeg4"}, {u"s", u"320x180"}}, out));
  EXPECT_TRUE(Converted(c)) << S(c.FatalMessage());
  const TDecoded d = DecodeAll(out, 0);
  ASSERT_EQ(d.Pictures.size(), 1u);
  ASSERT_EQ(d.Width, 320);
  // The red chroma plane, after the luma and the blue one.
  const std::vector<unsigned char>& p = d.Pictures.front();
  const size_t luma = 320 * 180, chroma = luma / 4;
  ASSERT_EQ(p.size(), luma + 2 * chroma);
  EXPECT_GT(std::accumulate(p.begin() + luma + chroma, p.end(), 0.0) / chroma, 200);
}

// Each row: what the inputs offer, the options before the output, and the
// streams the output gets (or the failure of the run).
struct TMappingCase {
  const char* Name;
  std::vector<TClipSpec> Inputs;
  bool Join;
  std::vector<std::pair<const char16_t*, const char16_t*>> Options;
  std::vector<Integer> Kinds;
  const char* Fatal;
};

TClipSpec AudioOnly() {
  TClipSpec s;
  s.VideoCodec.clear();
  return s;
}
TClipSpec VideoOnly() {
  TClipSpec s;
  s.AudioCodec.clear();
  return s;
}

// A second pass over a log that the encoder cannot take (empty, cut short by
// a NUL byte, or naming a picture past its entries, as logs found by fuzzing
// do) fails with the log's name instead of reading past the text or stopping
// the program.
TEST_F(TranscodeTest, ASecondPassRefusesALogWithoutUsableStatistics) {
  const std::string in = Path("in.mkv");
  MakeClip(in, VideoOnly());
  const std::string dir = qvTest::SourceDir() + "/tests/fuzz/regressions/";
  const std::string empty = qvTest::ReadFile(dir + "two-pass-log-empty.bin");
  const std::string badPicture = qvTest::ReadFile(dir + "two-pass-log-bad-picture.bin");
  for (const std::string& log :
       {std::string(), empty.substr(2), badPicture.substr(2), std::string("in:0 out:0 type:1")}) {
    qvTest::WriteFile(Path("stats-0.log"), log);
    TCustomFFmpeg c(2);
    ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"mpeg4"}, {u"pass", u"2"}, {u"passlogfile", W(Path("stats"))}},
                               Path("out.avi")));
    Run(c);
    EXPECT_FALSE(c.Finished());
    EXPECT_EQ(S(c.FatalMessage()).rfind("Unusable log file \"" + Path("stats-0.log") + "\" for pass-2 encoding: ", 0),
              0u)
        << S(c.FatalMessage());
  }
  const std::string line =
      "in:0 out:0 type:1 q:236 itex:900 ptex:0 mv:0 misc:100 fcode:1 bcode:1 mc-var:0 var:50 icount:20 "
      "skipcount:0 hbits:30;\n";
  AnsiString stats;
  String reason;
  EXPECT_TRUE(PassTwoStats(line + std::string("\0tail", 5), nullptr, stats, reason)) << S(reason);
  EXPECT_EQ(stats, line);
  EXPECT_FALSE(PassTwoStats("in:0 out:0 type:1;\nout:1 type:3;", nullptr, stats, reason));
  EXPECT_EQ(reason, u"frame 1 is damaged");
  EXPECT_FALSE(PassTwoStats("in:-1 out:0 type:1;", nullptr, stats, reason));
}

// A log that cannot be had ends the run with its name: a second pass
// without its first pass's log, a first pass whose folder is missing.
TEST_F(TranscodeTest, APassLogThatCannotBeOpenedNamesTheLog) {
  const std::string in = Path("in.mkv");
  MakeClip(in, VideoOnly());
  const struct {
    const char16_t* Pass;
    std::string Prefix;
    std::string Message;
  } cases[] = {
      {u"2", Path("absent"),
       "Cannot read file: Error reading log file \"" + Path("absent") + "-0.log\" for pass-2 encoding"},
      {u"1", Path("no/such/folder/stats"),
       "Cannot write log file " + Path("no/such/folder/stats") + "-0.log for pass-1 encoding"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Message);
    TCustomFFmpeg c(2);
    ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"mpeg4"}, {u"pass", row.Pass}, {u"passlogfile", W(row.Prefix)}},
                               Path("out.avi")));
    Run(c);
    EXPECT_FALSE(c.Finished());
    EXPECT_EQ(S(c.FatalMessage()), row.Message);
  }
}

// The first pass's log carries the second; a log that is damaged or more
// than the bit rate can carry ends the job with its reason before the
// encoder reads it (libavcodec 5.1 frees memory twice when its rate control
// gives up on a log, as the found input made it do), and one whose frames
// are not the pictures the pass encodes (cut short, another clip's) ends it
// as soon as that shows.
TEST_F(TranscodeTest, ASecondPassTakesItsFirstPassLogAndRefusesOneItCannotCarry) {
  const std::string in = Path("in.mkv"), out = Path("out.avi"), logName = Path("stats-0.log");
  MakeClip(in, VideoOnly());
  auto run = [&](const char16_t* APass, const char16_t* ARate) {
    TCustomFFmpeg c(2);
    EXPECT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
    c.SetExtOption(u"vcodec", u"mpeg4");
    c.SetExtOption(u"b", ARate);
    c.SetExtOption(u"pass", APass);
    c.SetExtOption(u"passlogfile", W(Path("stats")));
    EXPECT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
    Run(c);
    EXPECT_EQ(c.Finished(), c.FatalMessage().empty());
    return S(c.FatalMessage());
  };
  ASSERT_EQ(run(u"1", u"200000"), "");
  const std::string good = qvTest::ReadFile(logName);
  ASSERT_EQ(std::count(good.begin(), good.end(), ';'), 50);
  ASSERT_EQ(run(u"2", u"200000"), "");
  EXPECT_EQ(DecodeAll(out, 0).Pictures.size(), 50u);

  // The log with the value of a field of its first frame changed.
  auto with = [&](const std::string& AField, const std::string& AValue) {
    std::string log = good;
    const size_t at = log.find(" " + AField + ":") + AField.size() + 2;
    log.replace(at, log.find_first_of(" ;", at) - at, AValue);
    return log;
  };
  // The log with its frames renumbered from AFirst.
  auto renumbered = [&](Integer AFirst) {
    std::string log;
    for (size_t at = 0, end; (end = good.find(';', at)) != std::string::npos; at = end + 1) {
      std::string frame = good.substr(at, end + 1 - at);
      const size_t num = frame.find("in:") + 3, stop = frame.find(' ', num);
      frame.replace(num, stop - num, std::to_string(AFirst + std::stoi(frame.substr(num, stop - num))));
      log += frame;
    }
    return log;
  };
  const std::string found =
      qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/media-text-two-pass-log-double-free.bin")
          .substr(2);
  std::string foundFifty;
  for (int i = 0; i < 50; ++i) foundFifty += "in:" + std::to_string(i) + found.substr(found.find(" out:"));
  size_t tenth = 0;
  for (int i = 0; i < 10; ++i) tenth = good.find(';', tenth) + 1;
  std::string twice = good;
  twice.replace(twice.find("in:1 "), 5, "in:0 ");
  std::string fieldless = good;
  fieldless.erase(fieldless.find(" hbits:"), fieldless.find(';') - fieldless.find(" hbits:"));
  struct Case {
    const char* Name;
    std::string Log;
    const char16_t* Rate;
    const char* Reason;
  } cases[] = {
      {"the found log", found, u"200000", "the bit rate is too low for its frames"},
      {"the found log's frame for each picture", foundFifty, u"200000", "the bit rate is too low for its frames"},
      {"a bit rate far below the first pass's", good, u"2000", "the bit rate is too low for its frames"},
      {"a picture type past B", with("type", "9"), u"200000", "frame 1 holds a value out of range"},
      {"no picture type", with("type", "0"), u"200000", "frame 1 holds a value out of range"},
      {"a quantiser of 0", with("q", "0"), u"200000", "frame 1 holds a value out of range"},
      {"a quantiser that is no number", with("q", "nan"), u"200000", "frame 1 holds a value out of range"},
      {"a negative count", with("misc", "-4"), u"200000", "frame 1 holds a value out of range"},
      {"a field missing", fieldless, u"200000", "frame 1 is damaged"},
      {"a picture twice", twice, u"200000", "frame 2 names picture 0"},
      {"a picture past the log", renumbered(1), u"200000", "frame 50 names picture 50"},
      {"a first pass stopped early", good.substr(0, tenth), u"200000", "it holds 10 frames, fewer than the source"},
      {"another clip's longer log", good + renumbered(50), u"200000", "it holds 100 frames for 50 of the source"},
  };
  for (const Case& c : cases) {
    qvTest::WriteFile(logName, c.Log);
    EXPECT_EQ(run(u"2", c.Rate), "Unusable log file \"" + logName + "\" for pass-2 encoding: " + c.Reason) << c.Name;
  }
}

// The first pass writes a line for each picture it encodes, whatever the
// length and rate the source states: a second pass of the same job takes
// that log, however far it is from the stated length times the encoder's
// rate, and encodes as many pictures.
TEST_F(TranscodeTest, ASecondPassTakesTheLogItsFirstPassWrote) {
  TClipSpec shortPicture = TClipSpec();
  shortPicture.VideoSeconds = 1;  // the sound goes on for a second more
  struct Case {
    const char* Name;
    TClipSpec Source;
    const char* Output;
    TExtOptions Options;
    size_t Pictures;
  } cases[] = {
      {"a rate change into a variable-rate muxer", VideoOnly(), "out.mkv", {{u"r", u"30"}}, 50},
      {"a picture shorter than the source", shortPicture, "out.avi", {}, 25},
      {"a picture shorter than the source, into a variable-rate muxer", shortPicture, "out.mkv", {{u"r", u"30"}}, 25},
      {"B-frames, which the encoder gives out late", VideoOnly(), "out.avi", {{u"bf", u"2"}}, 50},
  };
  for (const Case& c : cases) {
    const std::string in = Path("in.mkv"), out = Path(c.Output), prefix = Path("own");
    MakeClip(in, c.Source);
    for (const char16_t* pass : {u"1", u"2"}) {
      TExtOptions options = c.Options;
      options.insert(options.end(),
                     {{u"vcodec", u"mpeg4"}, {u"b", u"200000"}, {u"pass", pass}, {u"passlogfile", W(prefix)}});
      TCustomFFmpeg conversion(2);
      ASSERT_TRUE(OpenConversion(conversion, in, options, out)) << c.Name;
      EXPECT_TRUE(Converted(conversion)) << c.Name << ", pass " << S(pass);
    }
    const std::string log = qvTest::ReadFile(prefix + "-0.log");
    const size_t frames = static_cast<size_t>(std::count(log.begin(), log.end(), ';'));
    EXPECT_EQ(frames, c.Pictures) << c.Name;
    EXPECT_EQ(DecodeAll(out, 0).Pictures.size(), frames) << c.Name;
  }
}

// Encoders with a rate control of their own write their first pass's log in
// their own words: the second pass hands it to them as it was written.
TEST_F(TranscodeTest, ASecondPassHandsAnEncoderItsOwnKindOfLog) {
  const std::string in = Path("in.mkv"), prefix = Path("own");
  MakeClip(in, VideoOnly());
  struct Case {
    const char* Codec;
    const char* Output;
  } cases[] = {{"libvpx", "out.webm"}, {"libtheora", "out.ogv"}};
  for (const Case& c : cases) {
    if (!FFAPI::avcodec_find_encoder_by_name(c.Codec)) continue;
    const std::string out = Path(c.Output);
    for (const char16_t* pass : {u"1", u"2"}) {
      TCustomFFmpeg conversion(2);
      ASSERT_TRUE(OpenConversion(
          conversion, in, {{u"vcodec", W(c.Codec)}, {u"b", u"200000"}, {u"pass", pass}, {u"passlogfile", W(prefix)}},
          out))
          << c.Codec;
      EXPECT_TRUE(Converted(conversion)) << c.Codec << ", pass " << S(pass) << ": " << S(conversion.FatalMessage());
    }
    EXPECT_EQ(DecodeAll(out, 0).Pictures.size(), 50u) << c.Codec;
  }
}

// Override text that ends at once (a NUL byte first, as found by fuzzing)
// sets no overrides; text that is no override list is refused.
TEST_F(TranscodeTest, RateControlOverridesFromOddText) {
  const std::string found =
      qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/rc-override-empty.bin").substr(2);
  ASSERT_FALSE(found.empty());
  AVCodecContext* context = FFAPI::avcodec_alloc_context3(nullptr);
  AnsiString codec = "mpeg4";
  ParseRcOverride(found, context, codec);
  EXPECT_EQ(context->rc_override_count, 0);
  EXPECT_EQ(context->rc_override, nullptr);
  EXPECT_THROW(ParseRcOverride("0,1", context, codec), FFmpegException);
  EXPECT_EQ(codec, "");
  // The lowest quality number still gives a positive quality factor.
  ParseRcOverride("0,1,-2147483648", context, codec);
  ASSERT_EQ(context->rc_override_count, 1);
  EXPECT_FLOAT_EQ(context->rc_override[0].quality_factor, 21474836.48f);
  FFAPI::avcodec_free_context(&context);
}

TEST_F(TranscodeTest, MappingFollowsWhatTheInputsOffer) {
  const TMappingCase cases[] = {
      {"plain", {TClipSpec()}, false, {}, {0, 1}, nullptr},
      {"audio only input", {AudioOnly()}, false, {}, {1}, nullptr},
      {"vn", {TClipSpec()}, false, {{u"vn", u"1"}}, {1}, nullptr},
      {"an", {TClipSpec()}, false, {{u"an", u"1"}}, {0}, nullptr},
      {"joined, one input without audio", {TClipSpec(), VideoOnly()}, true, {}, {0}, nullptr},
      {"not joined, one input without audio", {TClipSpec(), VideoOnly()}, false, {}, {0, 1}, nullptr},
      {"nothing left", {AudioOnly()}, false, {{u"an", u"1"}}, {}, "Output file #0 does not contain any stream"},
      {"map to a missing stream",
       {TClipSpec()},
       false,
       {{u"map", u"0:5"}, {u"map", u"0:1"}},
       {},
       "Could not find input stream #0.5"},
      {"map of the wrong kind",
       {TClipSpec()},
       false,
       {{u"map", u"0:1"}, {u"map", u"0:0"}},
       {},
       "Codec type mismatch for mapping #0.1 (Audio) -> #0.0 (Video)"},
      {"fewer maps than streams",
       {TClipSpec()},
       false,
       {{u"map", u"0:0"}},
       {},
       "Number of stream maps must match number of output streams"},
      {"map with a missing sync stream",
       {TClipSpec()},
       false,
       {{u"map", u"0:0,0:4"}, {u"map", u"0:1"}},
       {},
       "Could not find sync stream #0.4"},
      {"volume with audio copy",
       {TClipSpec()},
       false,
       {{u"acodec", u"copy"}, {u"vol", u"128"}},
       {},
       "-acodec copy and -vol are incompatible (frames are not decoded)"},
  };
  int n = 0;
  for (const TMappingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCustomFFmpeg conv(4);
    for (const TClipSpec& spec : c.Inputs) {
      const std::string in = Dir + "/in" + std::to_string(n++) + ".mkv";
      MakeClip(in, spec);
      ASSERT_TRUE(conv.OpenInputFile(W(in))) << S(conv.LastErrMsg());
    }
    for (const auto& o : c.Options) conv.SetExtOption(o.first, o.second);
    const std::string out = Dir + "/out" + std::to_string(n++) + ".mkv";
    ASSERT_EQ(conv.OpenOutputFile(W(out), c.Join), 1) << S(conv.LastErrMsg());
    conv.SetupJoinOutputs();
    Run(conv);
    if (c.Fatal) {
      EXPECT_FALSE(conv.Finished());
      EXPECT_EQ(S(conv.FatalMessage()), c.Fatal);
      continue;
    }
    EXPECT_TRUE(conv.Finished()) << S(conv.FatalMessage());
    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    std::vector<Integer> kinds;
    for (const TStreamReport& st : r.Streams) kinds.push_back(st.Type);
    EXPECT_EQ(kinds, c.Kinds);
  }
}

// A copied stream is never decoded: whatever wants its decoded frames (a
// hook, the preview) refuses the copy before anything is written.
TEST_F(TranscodeTest, StreamCopyIsRefusedToWhatWantsDecodedFrames) {
  const std::string in = Path("in.mkv");
  MakeClip(in, TClipSpec::Tiny(0.3));
  struct TCase {
    const char16_t* Option;
    std::function<void(TCustomFFmpeg&)> Wire;
    const char* Fatal;
  };
  const TCase cases[] = {
      {u"vcodec",
       [](TCustomFFmpeg& c) {
         TPostHooks hooks;
         hooks.Include(phPreview);
         c.SetPostHooks(hooks);
       },
       "-vcodec copy and PostHooks are incompatible (frames are not decoded)"},
      {u"vcodec",
       [](TCustomFFmpeg& c) { c.FOnInputVideoHook = [](TObject*, TObject*, Integer, Int64, bool&, bool&) {}; },
       "-vcodec copy and VideoHook are incompatible (frames are not decoded)"},
      {u"vcodec",
       [](TCustomFFmpeg& c) {
         c.FOnOutputFrameHook = [](TObject*, TAVPicture*, Integer, Integer, Integer, Integer, Int64) {};
       },
       "-vcodec copy and FrameHook are incompatible (frames are not decoded)"},
      {u"acodec",
       [](TCustomFFmpeg& c) { c.FOnAudioHook = [](TObject*, Int64, void*, Integer, Integer, Integer, Integer) {}; },
       "-acodec copy and AudioHook are incompatible (frames are not decoded)"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Fatal);
    const std::string out = Path("out.mkv");
    std::filesystem::remove(out);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {{t.Option, u"copy"}}, out));
    t.Wire(c);
    Run(c);
    EXPECT_FALSE(c.Finished());
    EXPECT_EQ(S(c.FatalMessage()), t.Fatal);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// A frame rate finer than a millisecond is noted where the muxer would
// write a picture for every tick (AVI), not where pictures keep their own
// times (Matroska), and not when the sync keeps every picture once.
TEST_F(TranscodeTest, AVeryHighFrameRateIsNotedForConstantRateMuxersOnly) {
  const std::string in = Path("in.mkv");
  TClipSpec spec = TClipSpec::Tiny(0.1);
  spec.AudioCodec.clear();
  MakeClip(in, spec);
  const struct {
    const char* Output;
    const char16_t* Sync;  // nullptr: automatic
    bool Noted;
  } cases[] = {
      {"out.avi", nullptr, true}, {"out.mkv", nullptr, false}, {"vfr.avi", u"2", false}, {"cfr.mkv", u"1", true}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.Output);
    Log.Clear();
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"r", u"2000");
    if (t.Sync) c.SetExtOption(u"vsync", t.Sync);
    ASSERT_EQ(c.OpenOutputFile(W(Path(t.Output))), 1);
    EXPECT_TRUE(Converted(c));
    Integer noted = 0;
    for (const String& line : Log.Texts())
      if (line.find(u"Frame rate very high for a muxer not effciciently supporting it.") != String::npos) ++noted;
    EXPECT_EQ(noted, t.Noted ? 1 : 0);
  }
}

// Forced key frames: each listed time makes the first picture at or past it
// a key picture, however long the encoder's own group of pictures.
TEST_F(TranscodeTest, ForcedKeyFramesStartAtTheirTimes) {
  const std::string in = Path("in.mkv");
  TClipSpec spec;
  spec.AudioCodec.clear();
  MakeClip(in, spec);
  for (const auto& [times, keys] : {std::pair<const char16_t*, Integer>{u"", 1}, {u"0.5,1.2", 3}, {u"0.5,0.52,1", 4}}) {
    SCOPED_TRACE(S(times));
    const std::string out = Path("out.mkv");
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"mpeg4"}, {u"g", u"1000"}, {u"force_key_frames", times}}, out));
    ASSERT_TRUE(Converted(c));
    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    EXPECT_EQ(r.Find(0)->Packets, 50);
    EXPECT_EQ(r.Find(0)->KeyPackets, keys);
  }
  TCustomFFmpeg bad(4);
  ASSERT_TRUE(bad.OpenInputFile(W(in)));
  bad.SetExtOption(u"force_key_frames", u"0.5,soon");
  EXPECT_EQ(bad.OpenOutputFile(W(Path("bad.mkv"))), -1);
  EXPECT_EQ(S(bad.LastErrMsg()), "new_video_stream fail: Invalid duration specification for force_key_frames: soon");
}

// The chapters of the output's window: those that end before it are left
// out, the others are moved to its start and cut at its end. Chapter and
// metadata maps that name nothing are refused.
TEST_F(TranscodeTest, ChaptersAreCutToTheOutputsWindowAndMetadataFollowsItsMaps) {
  const std::string clip = Path("clip.mkv"), in = Path("in.mkv"), meta = Path("chapters.txt");
  MakeClip(clip, TClipSpec::Tiny(4));
  qvTest::WriteFile(meta,
                    ";FFMETADATA1\n"
                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=A\n"
                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2500\ntitle=B\n"
                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=2500\nEND=4000\ntitle=C\n"
                    "[CHAPTER]\nTIMEBASE=1/1000\nSTART=3500\nEND=4000\ntitle=D\n");
  const TToolResult made = RunTool(
      {"ffmpeg", "-v", "error", "-y", "-i", clip, "-i", meta, "-map", "0", "-map_chapters", "1", "-c", "copy", in});
  ASSERT_EQ(made.Status, 0) << made.Output;
  // Each chapter as "title start end" in milliseconds.
  auto chapters = [](const std::string& APath) {
    std::vector<std::string> list;
    AVFormatContext* ctx = nullptr;
    if (FFAPI::avformat_open_input(&ctx, APath.c_str(), nullptr, nullptr) < 0) return list;
    for (unsigned i = 0; i < ctx->nb_chapters; ++i) {
      const AVChapter* ch = ctx->chapters[i];
      const AVDictionaryEntry* title = FFAPI::av_dict_get(ch->metadata, "title", nullptr, 0);
      list.push_back(std::string(title ? title->value : "-") + " " +
                     std::to_string(FFAPI::av_rescale_q(ch->start, ch->time_base, AVRational{1, 1000})) + " " +
                     std::to_string(FFAPI::av_rescale_q(ch->end, ch->time_base, AVRational{1, 1000})));
    }
    FFAPI::avformat_close_input(&ctx);
    return list;
  };
  ASSERT_EQ(chapters(in).size(), 4u);
  const std::string out = Path("out.mkv");
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"ss", u"1.5"}, {u"t", u"1.5"}}, out));
  ASSERT_TRUE(Converted(c));
  EXPECT_EQ(chapters(out), (std::vector<std::string>{"B 0 1000", "C 1000 1500"}));

  TCustomFFmpeg bad(4);
  ASSERT_TRUE(OpenConversion(bad, in, {{u"map_chapters", u"0:1"}}, Path("bad.mkv")));
  Run(bad);
  EXPECT_EQ(S(bad.FatalMessage()), "Invalid input file index 1 in chapter mapping.");

  // A metadata map copies a chapter's title to the output's stream; an
  // index that names nothing is refused.
  const std::string mapped = Path("mapped.mkv");
  TCustomFFmpeg mapper(4);
  ASSERT_TRUE(OpenConversion(mapper, in, {{u"map_metadata", u"0,s0:0,c1"}}, mapped));
  ASSERT_TRUE(Converted(mapper));
  AVFormatContext* ctx = nullptr;
  ASSERT_GE(FFAPI::avformat_open_input(&ctx, mapped.c_str(), nullptr, nullptr), 0);
  const AVDictionaryEntry* title = FFAPI::av_dict_get(ctx->streams[0]->metadata, "title", nullptr, 0);
  EXPECT_STREQ(title ? title->value : "", "B");
  FFAPI::avformat_close_input(&ctx);
  for (const auto& [map, fatal] :
       {std::pair<const char16_t*, const char*>{u"0,s5:0", "Invalid stream index 5 while processing metadata maps"},
        {u"0:0,c7", "Invalid chapter index 7 while processing metadata maps"},
        {u"1:0", "Invalid output file index 1 while processing metadata maps"}}) {
    TCustomFFmpeg wrong(4);
    ASSERT_TRUE(OpenConversion(wrong, in, {{u"map_metadata", map}}, Path("wrong.mkv")));
    Run(wrong);
    EXPECT_EQ(S(wrong.FatalMessage()), fatal);
  }
}

// The mapping is logged stream by stream, with the sync stream where a map
// names another; a filter chain that cannot be built ends the run with the
// reason.
TEST_F(TranscodeTest, TheMappingIsLoggedAndABadFilterChainIsRefused) {
  const std::string in = Path("in.mkv");
  MakeClip(in, TClipSpec::Tiny(0.3));
  FFLog::FFLogger()->SetLogLevel(llVerbose);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"map", u"0:0,0:1"}, {u"map", u"0:1"}}, Path("out.mkv")));
  ASSERT_TRUE(Converted(c));
  const std::vector<String> lines = Log.Texts();
  const auto at = std::find(lines.begin(), lines.end(), String(u"Stream mapping:"));
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, 3);
  EXPECT_EQ(S(at[1]), "  Stream #0.0 -> #0.0 (Video) [sync #0.1 (Audio)]");
  EXPECT_EQ(S(at[2]), "  Stream #0.1 -> #0.1 (Audio)");

  TCustomFFmpeg bad(4);
  ASSERT_TRUE(OpenConversion(bad, in, {{u"vf", u"nosuchfilter"}}, Path("bad.mkv")));
  Run(bad);
  EXPECT_FALSE(bad.Finished());
  EXPECT_EQ(S(bad.FatalMessage()).rfind("Error opening filters: nosuchfilter: ", 0), 0u) << S(bad.FatalMessage());
}

// Of two sound streams, one without a packet, the single sound output takes
// the one whose frames the probe decoded, though the other comes first.
TEST_F(TranscodeTest, TheSoundOutputTakesTheInputStreamWithDecodedFrames) {
  TClipSpec silent = TClipSpec::Tiny(1);
  silent.AudioStart = 10;
  const std::string first = Path("silent.mkv"), second = Path("sound.mkv");
  MakeClip(first, silent);
  MakeClip(second, AudioOnly());
  const TFileReport source = ReadBack(first);
  ASSERT_TRUE(source.Find(1));
  ASSERT_EQ(source.Find(1)->Packets, 0);
  FFLog::FFLogger()->SetLogLevel(llVerbose);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(W(first)));
  ASSERT_TRUE(OpenConversion(c, second, {{u"acodec", u"pcm_s16le"}, {u"vn", u"1"}}, Path("out.wav")));
  ASSERT_TRUE(Converted(c));
  const std::vector<String> lines = Log.Texts();
  const auto at = std::find(lines.begin(), lines.end(), String(u"Stream mapping:"));
  ASSERT_LE(2, lines.end() - at);
  EXPECT_EQ(S(at[1]), "  Stream #1.0 -> #0.0 (Audio)");
  const TFileReport out = ReadBack(Path("out.wav"));
  ASSERT_TRUE(out.Find(1));
  EXPECT_NEAR(out.Find(1)->Duration, 2.0, 0.1);
}

// A lossless encoder that takes a format earlier in the order u8, s16,
// s32, flt, dbl than the decoded one cannot keep every value: float samples
// into ALAC's 32-bit integers lose detail though both have four bytes.
TEST_F(TranscodeTest, LosslessEncodersWarnWhenTheirFormatComesEarlierInTheOrder) {
  const struct {
    const char* Source;  // decodes to: aac fltp, pcm_s16le s16, pcm_s32le s32
    const char* Encoder;
    bool Warns;
  } rows[] = {
      {"aac", "alac", true},        {"aac", "flac", true},        {"pcm_s16le", "alac", false},
      {"pcm_s32le", "alac", false}, {"pcm_s32le", "flac", false}, {"pcm_s16le", "flac", false},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.Source) + " to " + row.Encoder);
    TClipSpec spec = AudioOnly();
    spec.AudioCodec = row.Source;
    spec.Seconds = 0.5;
    const std::string in = Dir + "/lossless" + std::to_string(n++) + ".mkv";
    MakeClip(in, spec);
    Log.Clear();
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {{u"acodec", W(row.Encoder)}}, Dir + "/lossless" + std::to_string(n++) + ".mkv"));
    bool warned = false;
    for (const TLogLine& line : Log.Lines())
      warned |= line.Text == u"Convertion will not be lossless" && line.Level == llError;
    EXPECT_EQ(warned, row.Warns);
  }
}

// The encoder's own lists decide a rate or a format it cannot take: the
// nearest rate (the first of two as near), the first listed format; with
// unofficial compliance allowed, JPEG encoders take a list of their own,
// and without it they go without the formats they then refuse.
TEST_F(TranscodeTest, AnEncoderTakesTheNearestRateAndItsFirstFormatInsteadOfOnesItLacks) {
  struct TChooser : TCustomFFmpeg {
    TChooser() : TCustomFFmpeg(4) {}
    using TCustomFFmpeg::ChoosePixelFormat;
    using TCustomFFmpeg::ChooseSampleFormat;
    using TCustomFFmpeg::ChooseSampleRate;
  } c;
  auto context = [](const char* AName) {
    const AVCodec* codec = FFAPI::avcodec_find_encoder_by_name(AName);
    EXPECT_TRUE(codec) << AName;
    return std::make_pair(codec, FFAPI::avcodec_alloc_context3(codec));
  };
  auto warnings = [this] {
    std::vector<String> texts;
    for (const TLogLine& line : Log.Lines())
      if (line.Level == llWarning) texts.push_back(line.Text);
    return texts;
  };
  const struct { int Asked, Taken; } rates[] = {{48000, 48000}, {44000, 44100}, {46050, 44100}, {8000, 16000}};
  for (const auto& r : rates) {
    SCOPED_TRACE(r.Asked);
    auto [codec, ctx] = context("mp2");
    ctx->sample_rate = r.Asked;
    Log.Clear();
    c.ChooseSampleRate(ctx, codec);
    EXPECT_EQ(ctx->sample_rate, r.Taken);
    const std::vector<String> expected = {u"Requested sampling rate unsupported using closest supported (" +
                                          W(std::to_string(r.Taken)) + u")"};
    EXPECT_EQ(warnings(), r.Asked == r.Taken ? std::vector<String>() : expected);
    FFAPI::avcodec_free_context(&ctx);
  }
  const struct {
    const char* Encoder;
    AVPixelFormat Asked;
    int Strict;
    AVPixelFormat Taken;
  } pictures[] = {
      {"mpeg4", AV_PIX_FMT_YUV420P, 0, AV_PIX_FMT_YUV420P},
      {"mpeg4", AV_PIX_FMT_RGB24, 0, AV_PIX_FMT_YUV420P},
      {"mjpeg", AV_PIX_FMT_YUVJ444P, 0, AV_PIX_FMT_YUVJ444P},
      // Listed, but refused at the normal compliance.
      {"mjpeg", AV_PIX_FMT_YUV420P, 0, AV_PIX_FMT_YUVJ420P},
      {"ljpeg", AV_PIX_FMT_YUV444P, 0, AV_PIX_FMT_BGR24},
      {"mjpeg", AV_PIX_FMT_YUVJ444P, FF_COMPLIANCE_UNOFFICIAL, AV_PIX_FMT_YUVJ420P},
      {"mjpeg", AV_PIX_FMT_YUV422P, FF_COMPLIANCE_EXPERIMENTAL, AV_PIX_FMT_YUV422P},
      {"ljpeg", AV_PIX_FMT_BGR24, 0, AV_PIX_FMT_BGR24},
      {"ljpeg", AV_PIX_FMT_BGR24, FF_COMPLIANCE_UNOFFICIAL, AV_PIX_FMT_YUVJ420P},
      {"ljpeg", AV_PIX_FMT_BGRA, FF_COMPLIANCE_UNOFFICIAL, AV_PIX_FMT_BGRA},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(std::string(p.Encoder) + " " + FFAPI::av_get_pix_fmt_name(p.Asked) + " " + std::to_string(p.Strict));
    auto [codec, ctx] = context(p.Encoder);
    ctx->pix_fmt = p.Asked;
    ctx->strict_std_compliance = p.Strict;
    Log.Clear();
    c.ChoosePixelFormat(ctx, codec);
    EXPECT_EQ(ctx->pix_fmt, p.Taken);
    const std::vector<String> expected = {u"Incompatible pixel format \"" + W(FFAPI::av_get_pix_fmt_name(p.Asked)) +
                                          u"\" for codec \"" + W(p.Encoder) + u"\", auto-selecting format \"" +
                                          W(FFAPI::av_get_pix_fmt_name(p.Taken)) + u"\""};
    EXPECT_EQ(warnings(), p.Asked == p.Taken ? std::vector<String>() : expected);
    FFAPI::avcodec_free_context(&ctx);
  }
  for (const AVSampleFormat asked : {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_FLTP}) {
    SCOPED_TRACE(FFAPI::av_get_sample_fmt_name(asked));
    auto [codec, ctx] = context("mp2");
    ctx->sample_fmt = asked;
    Log.Clear();
    c.ChooseSampleFormat(ctx, codec);
    EXPECT_EQ(ctx->sample_fmt, AV_SAMPLE_FMT_S16);
    const std::vector<String> expected = {
        u"Incompatible sample format \"fltp\" for codec \"mp2\", auto-selecting format \"s16\""};
    EXPECT_EQ(warnings(), asked == AV_SAMPLE_FMT_S16 ? std::vector<String>() : expected);
    FFAPI::avcodec_free_context(&ctx);
  }
  // A clip of limited-range pictures encodes as Motion JPEG as it is asked.
  const std::string in = Path("in.mkv"), out = Path("motion.avi");
  MakeClip(in, VideoOnly());
  TCustomFFmpeg run(4);
  ASSERT_TRUE(OpenConversion(run, in, {{u"vcodec", u"mjpeg"}}, out));
  EXPECT_TRUE(Converted(run));
  const TFileReport vReport = ReadBack(out);
  const TStreamReport* v = vReport.Find(0);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Codec, "mjpeg");
}

// A converter that cannot be made names what it was for: the sample format
// alone, or the rate and channels.
TEST_F(TranscodeTest, AnAudioConverterThatCannotBeMadeNamesWhatItWasFor) {
  const struct {
    const char* Encoder;
    const char16_t* Rate;
    const char* Fatal;
  } rows[] = {
      {"pcm_s32le", nullptr, "Cannot convert s16 sample format to s32 sample format"},
      {"pcm_s16le", u"22050", "Can not resample 2 channels @ 44100 Hz to 2 channels @ 22050 Hz"},
  };
  TClipSpec spec = AudioOnly();
  spec.AudioCodec = "pcm_s16le";
  spec.Seconds = 0.5;
  const std::string in = Path("s16.mkv");
  MakeClip(in, spec);
  const auto saved = FFAPI::swr_init;
  FFAPI::swr_init = [](SwrContext*) { return AVERROR(EINVAL); };
  auto restore = ScopeExit([&] { FFAPI::swr_init = saved; });
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Fatal);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
    c.SetExtOption(u"acodec", W(row.Encoder));
    if (row.Rate) c.SetExtOption(u"ar", row.Rate);
    ASSERT_EQ(c.OpenOutputFile(W(Dir + "/unconverted" + std::to_string(n++) + ".mkv")), 1) << S(c.LastErrMsg());
    Run(c);
    EXPECT_FALSE(c.Finished());
    EXPECT_EQ(S(c.FatalMessage()), row.Fatal);
  }
}

// The codec's own time base against the container's frame rate: MPEG-2's
// two ticks a frame agree with it; MPEG-4 at 29.97 frames a second counts
// in 1/30000 s and says nothing of the 1001, which is noted.
TEST_F(TranscodeTest, ACodecRateThatDiffersFromTheContainersIsNoted) {
  TClipSpec mpeg2 = VideoOnly();
  mpeg2.VideoCodec = "mpeg2video";
  TClipSpec ntsc = VideoOnly();
  ntsc.RateNum = 30000;
  ntsc.RateDen = 1001;
  const struct {
    const char* File;
    TClipSpec Spec;
    const char16_t* Note;
  } rows[] = {
      {"mpeg2.mkv", mpeg2, nullptr},
      {"mpeg4.avi", VideoOnly(), nullptr},
      {"ntsc.avi", ntsc,
       u"Seems stream 0 codec frame rate differs from container frame rate: 30000.00 (30000/1) -> 29.97 (30000/1001)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.File);
    MakeClip(Path(row.File), row.Spec);
    Log.Clear();
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(Path(row.File)))) << S(c.LastErrMsg());
    std::vector<String> notes;
    for (const String& text : Log.Texts())
      if (text.rfind(u"Seems stream", 0) == 0) notes.push_back(text);
    EXPECT_EQ(notes, row.Note ? std::vector<String>{row.Note} : std::vector<String>{});
    // The rates come from a decoded picture: the open read ahead for it.
    EXPECT_FALSE(c.Get_input_files()[0].queued.empty());
  }
  // Unheard, the note costs nothing: no picture is decoded for it and no
  // packet read ahead.
  FFLog::FFLogger()->SetLogLevel(llWarning);
  Log.Clear();
  ASSERT_FALSE(FFLog::FFLogger()->Delivers(llInfo));
  TCustomFFmpeg quiet(4);
  ASSERT_TRUE(quiet.OpenInputFile(W(Path("ntsc.avi")))) << S(quiet.LastErrMsg());
  EXPECT_TRUE(quiet.Get_input_files()[0].queued.empty());
  for (const String& text : Log.Texts()) EXPECT_NE(text.rfind(u"Seems stream", 0), 0u) << S(text);
}

// Of two picture streams, the one whose first packets give the most
// pictures is taken: here the second, at 25 pictures a second against one.
TEST_F(TranscodeTest, OfTwoPictureStreamsTheOneWithMorePicturesIsTaken) {
  const std::string in = Path("two.mkv"), out = Path("out.avi");
  const TToolResult made = RunTool({"ffmpeg", "-v",    "error", "-y",
                                    "-f",     "lavfi", "-i",    "testsrc=size=64x48:rate=1",
                                    "-f",     "lavfi", "-i",    "testsrc=size=96x72:rate=25",
                                    "-t",     "6",     "-map",  "0:v",
                                    "-map",   "1:v",   "-c:v",  "mpeg4",
                                    in});
  ASSERT_EQ(made.Status, 0) << made.Output;
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"mpeg4"}}, out));
  EXPECT_TRUE(Converted(c));
  const TFileReport r = ReadBack(out);
  const TStreamReport* v = r.Find(0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Width, 96);
}

TEST_F(TranscodeTest, TwoOutputAudioStreamsShareTheOnlyInputAudioStream) {
  const std::string in = Path("in.mkv"), out = Path("out.mkv");
  MakeClip(in, AudioOnly());
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {}, out));
  c.SetExtOption(u"acodec", u"pcm_s16le");
  c.SetExtOption(u"newaudio", u"");
  EXPECT_TRUE(Converted(c));
  const TFileReport r = ReadBack(out);
  ASSERT_EQ(r.Streams.size(), 2u);
  EXPECT_EQ(r.Streams[1].Codec, "pcm_s16le");
  EXPECT_NEAR(r.Streams[0].Duration, r.Streams[1].Duration, 0.05);
}

// A stream added by hand for a kind that no input offers has no source:
// the run ends before any file is written.
TEST_F(TranscodeTest, AnAddedStreamOfAKindNoInputOffersEndsTheRun) {
  const std::string in = Path("in.mkv"), out = Path("out.mkv");
  MakeClip(in, AudioOnly());
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {}, out));
  c.SetExtOption(u"vcodec", u"mpeg4");
  c.SetExtOption(u"newvideo", u"");
  Run(c);
  EXPECT_FALSE(c.Finished());
  EXPECT_EQ(S(c.FatalMessage()), "Could not find input stream matching output stream #0.1 (Video)");
}

// A stream whose encoder or settings are refused is not added: the output
// converts with the streams it had, whatever kind the refused one was.
TEST_F(TranscodeTest, ARefusedAddedStreamLeavesTheOutputAsItWas) {
  const std::string in = Path("in.mkv");
  MakeClip(in, TClipSpec());
  const struct {
    const char16_t* Option;
    const char16_t* Value;
    const char16_t* NewStream;
    const char* Refusal;
  } cases[] = {
      {u"vcodec", u"nosuchcodec", u"newvideo", "Unknown encoder 'nosuchcodec'"},
      {u"acodec", u"nosuchcodec", u"newaudio", "Unknown encoder 'nosuchcodec'"},
      {u"scodec", u"nosuchcodec", u"newsubtitle", "Unknown encoder 'nosuchcodec'"},
      {u"rc_override", u"0,100", u"newvideo", "error parsing rc_override"},
      {u"force_key_frames", u"1,soon", u"newvideo", "Invalid duration specification for force_key_frames: soon"}};
  int n = 0;
  for (const auto& t : cases) {
    SCOPED_TRACE(S(t.NewStream));
    const std::string out = Path(("out" + std::to_string(n++) + ".mkv").c_str());
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {}, out));
    c.SetExtOption(t.Option, t.Value);
    try {
      c.SetExtOption(t.NewStream, u"");
      ADD_FAILURE() << "the setting was taken";
    } catch (const FFmpegException& e) {
      EXPECT_EQ(S(e.Message()), t.Refusal);
    }
    EXPECT_TRUE(Converted(c));
    EXPECT_EQ(ReadBack(out).Streams.size(), 2u);
  }
}

// Without a channel count given, the sound takes its source's, whichever
// input was opened last: a stereo source stays stereo beside a mono input,
// and a join takes its first segment's.
TEST_F(TranscodeTest, TheSoundKeepsItsSourcesChannelsWhateverInputCameLast) {
  TClipSpec stereo = AudioOnly(), mono = AudioOnly();
  stereo.Seconds = mono.Seconds = 1;
  mono.Channels = 1;
  MakeClip(Path("stereo.mkv"), stereo);
  MakeClip(Path("mono.mkv"), mono);
  const struct {
    const char* Name;
    std::vector<const char*> Inputs;
    bool Join;
    const char16_t* Map;
    const char16_t* Channels;
    Integer Expected;
    double Seconds;
  } cases[] = {
      {"joined, stereo first", {"stereo.mkv", "mono.mkv"}, true, nullptr, nullptr, 2, 2},
      {"joined, mono first", {"mono.mkv", "stereo.mkv"}, true, nullptr, nullptr, 1, 2},
      {"the first input mapped", {"stereo.mkv", "mono.mkv"}, false, u"0:0", nullptr, 2, 1},
      {"a count given", {"stereo.mkv", "mono.mkv"}, true, nullptr, u"1", 1, 2},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.Name);
    const std::string out = Path("sound.mkv");
    std::filesystem::remove(out);
    TCustomFFmpeg c(4);
    for (const char* in : t.Inputs) ASSERT_TRUE(c.OpenInputFile(W(Path(in))));
    if (t.Map) c.SetExtOption(u"map", t.Map);
    if (t.Channels) c.SetExtOption(u"ac", t.Channels);
    ASSERT_EQ(c.OpenOutputFile(W(out), t.Join), 1) << S(c.LastErrMsg());
    c.SetupJoinOutputs();
    ASSERT_TRUE(Converted(c));
    const TFileReport r = ReadBack(out);
    ASSERT_EQ(r.Streams.size(), 1u);
    EXPECT_EQ(r.Streams[0].Channels, t.Expected);
    EXPECT_NEAR(r.Streams[0].Duration, t.Seconds, 0.1);
  }
}

TEST_F(TranscodeTest, JoinedClipsLastTheSumOfTheirDurations) {
  const double seconds[] = {1.0, 1.6, 1.2};
  TCustomFFmpeg c(8);
  for (int i = 0; i < 3; ++i) {
    TClipSpec spec;
    spec.Seconds = seconds[i];
    const std::string in = Dir + "/part" + std::to_string(i) + ".mkv";
    MakeClip(in, spec);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
  }
  // H.264 in MP4 keeps its headers once, out of band: the seams must not
  // bring headers of their own.
  const std::string out = Path("joined.mp4");
  c.SetExtOption(u"vcodec", u"libx264");
  // Every segment runs through the chain, not only the first.
  c.SetExtOption(u"vf", u"nativehue=0:-100");
  c.SetExtOption(u"acodec", u"aac");
  ASSERT_EQ(c.OpenOutputFile(W(out), true), 1) << S(c.LastErrMsg());
  c.SetupJoinOutputs();
  EXPECT_EQ(c.nb_output_files(), 3);
  EXPECT_NEAR(c.TotalOutputDuration() / 1e6, 3.8, 0.1);
  std::vector<Integer> fileIndexes;
  c.FOnProgress = [&](TObject*, Integer file, Integer, Integer, Single, Single, Int64, Int64, Int64) {
    fileIndexes.push_back(file);
  };
  c.ReportInterval = 0;
  Run(c);
  if (!c.Finished())
    for (const String& line : Log.Texts()) ADD_FAILURE() << S(line);
  ASSERT_TRUE(c.Finished()) << S(c.FatalMessage());
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Opened) << r.Error;
  const TStreamReport* v = r.Find(0);
  const TStreamReport* a = r.Find(1);
  ASSERT_TRUE(v && a);
  EXPECT_EQ(v->Packets, 25 + 40 + 30);  // frame numbers continue across the seams
  const TDecoded pictures = DecodeAll(out, 0);
  ASSERT_EQ(pictures.Pictures.size(), 95u);
  for (size_t i : {size_t(3), size_t(50), size_t(90)}) EXPECT_NEAR(pictures.Pictures[i][160 * 120 + 40], 128, 2) << i;
  EXPECT_NEAR(v->Duration, 3.8, 3 * 0.04);
  EXPECT_NEAR(a->Duration, 3.8, 3 * 0.04);
  ASSERT_FALSE(fileIndexes.empty());
  EXPECT_EQ(fileIndexes.back(), -1);
  EXPECT_NE(std::find(fileIndexes.begin(), fileIndexes.end(), 2), fileIndexes.end());
}

// A join's segments share one encoder, whose first pass logs a line for
// every picture of every segment: its second pass reads them all.
TEST_F(TranscodeTest, ATwoPassJoinLogsEverySegment) {
  std::vector<std::string> inputs;
  for (const double seconds : {1.0, 1.6}) {
    TClipSpec spec = VideoOnly();
    spec.Seconds = seconds;
    inputs.push_back(Dir + "/part" + std::to_string(inputs.size()) + ".mkv");
    MakeClip(inputs.back(), spec);
  }
  const std::string out = Path("joined.avi"), prefix = Path("joined");
  for (const char16_t* pass : {u"1", u"2"}) {
    TCustomFFmpeg c(2);
    for (const std::string& in : inputs) ASSERT_TRUE(c.OpenInputFile(W(in)));
    for (const auto& [name, value] :
         TExtOptions{{u"vcodec", u"mpeg4"}, {u"b", u"200000"}, {u"pass", pass}, {u"passlogfile", W(prefix)}})
      c.SetExtOption(name, value);
    ASSERT_EQ(c.OpenOutputFile(W(out), true), 1) << S(c.LastErrMsg());
    c.SetupJoinOutputs();
    EXPECT_TRUE(Converted(c)) << "pass " << S(pass);
  }
  const std::string log = qvTest::ReadFile(prefix + "-0.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), ';'), 25 + 40);
  EXPECT_EQ(DecodeAll(out, 0).Pictures.size(), 65u);
}

// A recording time that ends inside the first segment of a join ends the
// run there: the later segments, whose times come after it, are not read
// to their ends only to be dropped; a segment sought counts from there.
TEST_F(TranscodeTest, AJoinEndsWithTheRecordingTimeAndCountsFromThePlacesSought) {
  TCustomFFmpeg c(8);
  for (int i = 0; i < 3; ++i) {
    TClipSpec spec;
    spec.Seconds = 2;
    const std::string in = Dir + "/part" + std::to_string(i) + ".mkv";
    MakeClip(in, spec);
    if (i == 1) c.SetExtOption(u"ss", u"0.5");
    ASSERT_TRUE(c.OpenInputFile(W(in)));
  }
  const std::string out = Path("joined.mkv");
  c.SetExtOption(u"vcodec", u"mpeg4");
  c.SetExtOption(u"acodec", u"mp2");
  ASSERT_EQ(c.OpenOutputFile(W(out), true), 1) << S(c.LastErrMsg());
  c.SetupJoinOutputs();
  EXPECT_NEAR(c.TotalOutputDuration() / 1e6, 5.5, 0.1);
  c.SetExtOption(u"t", u"1");
  Integer latest = 0;
  c.FOnProgress = [&](TObject*, Integer file, Integer, Integer, Single, Single, Int64, Int64, Int64) {
    latest = std::max(latest, file);
  };
  c.ReportInterval = 0;
  ASSERT_TRUE(Converted(c));
  EXPECT_EQ(latest, 0);
  const TFileReport vReport = ReadBack(out);
  const TStreamReport* v = vReport.Find(0);
  ASSERT_TRUE(v);
  EXPECT_NEAR(v->Duration, 1.0, 0.05);
}

// "ss" before an input seeks that input and leaves the outputs' start at 0:
// the input's times start at the place sought, and "itsoffset" moves them
// on from there, or, with "copyts", from the input's own clock. What the
// seek reads before that place (from the key picture before it) is not
// written, decoded or copied.
TEST_F(TranscodeTest, AStartBeforeAnInputSeeksItAndAnOffsetMovesItsTimes) {
  TClipSpec spec = TClipSpec::Tiny(2);
  spec.Mark = 1.5;
  const std::string in = Path("marked.mkv");
  MakeClip(in, spec);
  struct TCase {
    const char* Name;
    const char16_t* Offset;
    bool CopyTs;
    double Mark;
    bool Copy;
  } cases[] = {
      {"seek alone", nullptr, false, 0.5, false},
      {"offset from the place sought", u"5", false, 5.5, false},
      {"offset from the input's clock", u"5", true, 6.5, false},
      {"packets copied", nullptr, false, 0.5, true},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    const std::string out = Path("sought.mkv");
    std::filesystem::remove(out);
    TCustomFFmpeg c(4);
    c.SetExtOption(u"ss", u"1");
    if (t.Offset) c.SetExtOption(u"itsoffset", t.Offset);
    if (t.CopyTs) c.SetExtOption(u"copyts", u"1");
    ASSERT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
    EXPECT_EQ(c.Fstart_time, 0);
    // The progress runs against what is left after the place sought.
    EXPECT_NEAR(c.TotalOutputDuration() / 1e6, 1.0, 0.06);
    if (t.Copy) {
      c.SetExtOption(u"vcodec", u"copy");
      c.SetExtOption(u"acodec", u"copy");
    }
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
    ASSERT_TRUE(Converted(c));
    const TMarkTimes marks = MarkTimes(out);
    EXPECT_NEAR(marks.Flash, t.Mark, 0.06);
    EXPECT_NEAR(marks.Beep, t.Mark, 0.06);
    const TFileReport vReport = ReadBack(out);
    const TStreamReport* v = vReport.Find(0);
    ASSERT_TRUE(v);
    EXPECT_NEAR(v->Duration, 1.0, 0.11);
  }
}

TEST_F(TranscodeTest, AWindowFromOneToThreeSecondsLastsTwoSeconds) {
  const std::string in = Path("in.mkv"), out = Path("window.mkv");
  TClipSpec spec;
  spec.Seconds = 4;
  MakeClip(in, spec);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"ss", u"1"}, {u"t", u"2"}}, out));
  ASSERT_TRUE(Converted(c));
  const TFileReport r = ReadBack(out);
  const TStreamReport* v = r.Find(0);
  ASSERT_TRUE(v);
  EXPECT_NEAR(v->Duration, 2.0, 0.04);
  EXPECT_NEAR(v->Start, 0.0, 0.04);
  EXPECT_NEAR(r.Find(1)->Duration, 2.0, 0.04);
  // The first picture written is the one at 1 s of the source.
  const TDecoded pictures = DecodeAll(out, 0);
  ASSERT_FALSE(pictures.Pictures.empty());
  EXPECT_NEAR(pictures.Pictures[0][0], 25 * 3, 4);

  // Without a length the window runs to the end, and so does the progress.
  TCustomFFmpeg rest(4);
  ASSERT_TRUE(OpenConversion(rest, in, {{u"ss", u"1"}}, Path("rest.mkv")));
  Int64 current = 0, total = 0;
  rest.FOnProgress = [&](TObject*, Integer, Integer, Integer, Single, Single, Int64, Int64 ACurrent, Int64 ATotal) {
    current = ACurrent;
    total = ATotal;
  };
  ASSERT_TRUE(Converted(rest));
  EXPECT_NEAR(total / 1e6, 3.0, 0.06);
  EXPECT_NEAR(current / 1e6, 3.0, 0.06);
}

// "dump" writes each packet read to the log, "hex" with its bytes.
// The loop ends at the first limit it meets: the end of the shortest input
// with "shortest", a count of pictures, or a size of the first output. The
// encoders of an AVI hold back next to nothing, so the inputs are read
// abreast.
TEST_F(TranscodeTest, TheLoopEndsAtTheFirstLimitItMeets) {
  TClipSpec shortSound = AudioOnly();
  shortSound.Seconds = 1;
  const std::string sound = Path("sound.mkv"), pictures = Path("pictures.mkv"), both = Path("both.mkv");
  MakeClip(sound, shortSound);
  MakeClip(pictures, VideoOnly());
  MakeClip(both, TClipSpec());
  struct TCase {
    const char* Name;
    std::vector<std::string> Inputs;
    const char16_t* Option;
    const char16_t* Value;
    // Of the pictures written, within what the sound encoder holds back.
    double Seconds;
    Integer MaxBytes;
    // Codec threads asked for; 0 leaves them to the machine's cores.
    const char16_t* Threads = nullptr;
  } cases[] = {
      {"without a limit", {sound, pictures}, nullptr, nullptr, 2.0, 0},
      {"shortest", {sound, pictures}, u"shortest", u"1", 1.0, 0},
      // A decoder of a thread a core holds as many pictures, on a machine of 16 cores or 2.
      {"shortest, 16 threads", {sound, pictures}, u"shortest", u"1", 1.0, 0, u"16"},
      {"vframes", {both}, u"vframes", u"10", 0.4, 0},
      {"fs", {both}, u"fs", u"15000", -1, 40000},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    const std::string out = Path("limited.avi");
    std::filesystem::remove(out);
    TCustomFFmpeg c(4);
    if (t.Threads) c.SetExtOption(u"threads", t.Threads);
    for (const std::string& in : t.Inputs) ASSERT_TRUE(c.OpenInputFile(W(in)));
    if (t.Option) c.SetExtOption(t.Option, t.Value);
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
    ASSERT_TRUE(Converted(c));
    const TFileReport r = ReadBack(out);
    const TStreamReport* v = r.Find(0);
    ASSERT_TRUE(v);
    if (t.Seconds > 0) {
      EXPECT_NEAR(v->Duration, t.Seconds, 0.35);
    }
    if (t.MaxBytes) {
      const auto size = std::filesystem::file_size(out);
      EXPECT_GE(size, 15000u);
      EXPECT_LT(size, static_cast<uintmax_t>(t.MaxBytes));
      EXPECT_LT(v->Packets, 50);
    }
  }
}

// A picture the decoder refuses (damaged bytes, with the decoder told to
// give up on errors) ends the run with "xerror"; without it the run goes
// on past it and says so among its details.
TEST_F(TranscodeTest, ADecodingErrorEndsTheRunOnlyWhenAsked) {
  const std::string clean = Path("clean.avi"), in = Path("damaged.avi");
  MakeClip(clean, VideoOnly());
  std::string bytes;
  {
    std::ifstream f(clean, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  uint32_t seed = 1;
  for (size_t at = bytes.size() * 2 / 5; at < bytes.size() * 2 / 5 + 400; at += 3) {
    seed = seed * 1103515245 + 12345;
    bytes[at] = static_cast<char>(seed >> 16);
  }
  std::ofstream(in, std::ios::binary | std::ios::trunc) << bytes;
  FFLog::FFLogger()->SetLogLevel(llVerbose);
  for (const bool exitOnError : {true, false}) {
    SCOPED_TRACE(exitOnError ? "xerror" : "going on");
    Log.Clear();
    TCustomFFmpeg c(4);
    c.SetExtOption(u"err_detect", u"explode");
    ASSERT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
    if (exitOnError) c.SetExtOption(u"xerror", u"1");
    c.SetExtOption(u"vcodec", u"mpeg4");
    ASSERT_EQ(c.OpenOutputFile(W(Path("out.avi"))), 1) << S(c.LastErrMsg());
    Run(c);
    const std::string text = "Error while decoding stream #0.0 (Video)";
    if (exitOnError) {
      EXPECT_FALSE(c.Finished());
      EXPECT_EQ(S(c.FatalMessage()), text);
    } else {
      const std::vector<TLogLine> lines = Log.Lines();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const TLogLine& ALine) {
        return S(ALine.Text) == text && ALine.Level == llVerbose;
      }));
    }
  }
}

// A broadcast's clock that leaps (two recordings cut together, 2 s back or
// 20 s ahead) moves the input's offset: the output goes on without a gap
// or an overlap, and a verbose run says so.
TEST_F(TranscodeTest, ALeapOfABroadcastsClockIsAbsorbedByTheInputsOffset) {
  struct TCase {
    const char* Name;
    const char* SecondPart;
  } cases[] = {{"back", ""}, {"20 s ahead", "output_ts_offset=20"}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    TClipSpec first = TClipSpec::Tiny(2);
    first.AudioCodec.clear();
    TClipSpec second = first;
    second.MuxerOptions = t.SecondPart;
    const std::string a = Path("a.ts"), b = Path("b.ts"), in = Path("cut.ts"), out = Path("cut.mkv");
    MakeClip(a, first);
    MakeClip(b, second);
    // The continuity counters run on across the cut, so that the reader
    // sees no lost bytes there, only the clock's leap.
    std::string bytes;
    for (const std::string& part : {a, b}) {
      std::ifstream f(part, std::ios::binary);
      bytes.append(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    std::map<int, int> counter;
    for (size_t at = 0; at + 188 <= bytes.size(); at += 188) {
      const int pid = ((bytes[at + 1] & 0x1F) << 8) | static_cast<unsigned char>(bytes[at + 2]);
      char& flags = bytes[at + 3];
      const auto it = counter.find(pid);
      if (it == counter.end())
        counter[pid] = flags & 0x0F;
      else if (flags & 0x10)
        it->second = (it->second + 1) & 0x0F;
      flags = static_cast<char>((flags & 0xF0) | counter[pid]);
    }
    std::ofstream(in, std::ios::binary | std::ios::trunc) << bytes;
    std::filesystem::remove(out);
    Log.Clear();
    FFLog::FFLogger()->SetLogLevel(llVerbose);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {{u"v", u"3"}}, out));
    ASSERT_TRUE(Converted(c));
    const TFileReport r = ReadBack(out);
    const TStreamReport* v = r.Find(0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Packets, 40);
    EXPECT_NEAR(v->Duration, 4.0, 0.15);
    const std::vector<String> lines = Log.Texts();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const String& AText) { return S(AText).rfind("timestamp discontinuity ", 0) == 0; }));
  }
}

// A reader that takes the file in its order (MKV) passes over the packets
// of a stream discarded before the input: those bytes are no loss, and a
// recording whose picture and sound pause with their clocks running
// converts with either turned off there, as it does with it turned off
// at the output.
TEST_F(TranscodeTest, StreamsDiscardedBeforeTheInputAreNoLostBytes) {
  const std::string in = Path("paused.mkv");
  // 12 s, paused from 4 to 8 s; the sound in blocks of 19200 bytes.
  const TToolResult made =
      RunTool({"ffmpeg",    "-v",
               "error",     "-y",
               "-f",        "lavfi",
               "-i",        "testsrc2=size=320x240:rate=25",
               "-f",        "lavfi",
               "-i",        "sine=f=440:sample_rate=48000",
               "-t",        "12",
               "-vf",       "select='not(between(t\\,4\\,8))'",
               "-af",       "aselect='not(between(t\\,4\\,8))',asetnsamples=n=4800,aformat=channel_layouts=stereo",
               "-fps_mode", "passthrough",
               "-c:v",      "libx264",
               "-preset",   "ultrafast",
               "-c:a",      "pcm_s16le",
               in});
  ASSERT_EQ(made.Status, 0) << made.Output;
  struct TCase {
    const char* Off;  // the kind turned off
    bool BeforeInput;
    const char16_t* Output;
  } cases[] = {{"vn", false, u"sound.mp3"}, {"vn", true, u"sound.mp3"}, {"an", true, u"pictures.mkv"}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(std::string(t.Off) + (t.BeforeInput ? " before the input" : " at the output"));
    const std::string out = Dir + "/" + S(t.Output);
    std::filesystem::remove(out);
    TCustomFFmpeg c(4);
    if (t.BeforeInput) c.SetExtOption(W(t.Off), u"");
    ASSERT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
    if (!t.BeforeInput) c.SetExtOption(W(t.Off), u"");
    c.SetExtOption(t.Off == std::string("vn") ? u"acodec" : u"vcodec",
                   t.Off == std::string("vn") ? u"libmp3lame" : u"mpeg4");
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
    EXPECT_TRUE(Converted(c));
    const TFileReport r = ReadBack(out);
    ASSERT_EQ(r.Streams.size(), 1u);
    EXPECT_GT(r.Streams[0].Duration, 7.5);
  }
}

TEST_F(TranscodeTest, DumpLogsEachPacketReadAndHexItsBytes) {
  TClipSpec spec = TClipSpec::Tiny(1);
  spec.AudioCodec.clear();
  const std::string in = Path("in.mkv");
  MakeClip(in, spec);
  FFLog::FFLogger()->SetLogLevel(llDebug);
  for (const bool hex : {false, true}) {
    SCOPED_TRACE(hex ? "hex" : "dump");
    Log.Clear();
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"vcodec", u"copy");
    c.SetExtOption(u"dump", u"1");
    if (hex) c.SetExtOption(u"hex", u"1");
    ASSERT_EQ(c.OpenOutputFile(W(Path(hex ? "hex.mkv" : "dump.mkv"))), 1);
    ASSERT_TRUE(Converted(c));
    int packets = 0, bytes = 0;
    for (const String& text : Log.Texts()) {
      packets += S(text) == "stream #0:";
      bytes += S(text).rfind("00000000 ", 0) == 0;
    }
    EXPECT_EQ(packets, 10);
    EXPECT_EQ(bytes, hex ? 10 : 0);
  }
}

// A decoding option given before an input reaches that input's decoder,
// though the option set is made anew once the input is open: decoding the
// key pictures only, the output shows a handful of pictures, not one a frame.
TEST_F(TranscodeTest, DecodingOptionsBeforeAnInputReachItsDecoder) {
  const std::string in = Path("in.mkv");
  MakeClip(in, VideoOnly());
  auto changes = [&](bool AKeysOnly) {
    const std::string out = Path(AKeysOnly ? "keys.mkv" : "all.mkv");
    TCustomFFmpeg c(4);
    if (AKeysOnly) c.SetExtOption(u"skip_frame", u"nokey");
    EXPECT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"vcodec", u"mpeg4");
    EXPECT_EQ(c.OpenOutputFile(W(out)), 1);
    EXPECT_TRUE(Converted(c));
    const TDecoded d = DecodeAll(out, 0);
    int count = 0;
    for (size_t i = 1; i < d.Pictures.size(); ++i) {
      double sum = 0;
      for (size_t k = 0; k < d.Pictures[i].size(); ++k) sum += std::abs(d.Pictures[i][k] - d.Pictures[i - 1][k]);
      count += sum / static_cast<double>(d.Pictures[i].size()) > 4;
    }
    return count;
  };
  EXPECT_GT(changes(false), 40);
  EXPECT_LE(changes(true), 5);
}

// "lowres" before an input has its decoder give smaller pictures, and an
// output without a size of its own takes the decoded one, not the stream's;
// beyond what the decoder supports (3 for mpeg4) its own limit holds.
TEST_F(TranscodeTest, LowresBeforeAnInputShrinksTheDefaultOutputSize) {
  const std::string in = Path("in.mkv");
  MakeClip(in, VideoOnly());
  const struct {
    const char16_t* Lowres;
    Integer Width, Height;
  } cases[] = {{u"1", 80, 60}, {u"5", 20, 15}};
  for (const auto& t : cases) {
    SCOPED_TRACE(S(t.Lowres));
    const std::string out = Path("small.mkv");
    std::filesystem::remove(out);
    TCustomFFmpeg c(4);
    c.SetExtOption(u"lowres", t.Lowres);
    ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"mpeg4"}}, out));
    ASSERT_TRUE(Converted(c));
    const TFileReport r = ReadBack(out);
    const TStreamReport* v = r.Find(0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Width, t.Width);
    EXPECT_EQ(v->Height, t.Height);
    EXPECT_EQ(v->Packets, 50);
  }
}

TEST_F(TranscodeTest, StreamCopyKeepsThePayloadsFromTheFirstKeyFrame) {
  const std::string in = Path("in.mkv"), out = Path("copy.avi");
  MakeClip(in, VideoOnly());
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"copy"}}, out));
  ASSERT_TRUE(Converted(c));
  const std::vector<std::string> source = PacketPayloads(in, 0);
  const std::vector<std::string> copied = PacketPayloads(out, 0);
  ASSERT_EQ(copied.size(), source.size());
  EXPECT_TRUE(copied == source);
}

// A copied stream keeps what its input stream states beside its packets:
// a phone's video turned on the display stays turned, as a player shows it.
TEST_F(TranscodeTest, StreamCopyKeepsTheDisplayTurnOfItsStream) {
  const std::string plain = Path("plain.mp4"), in = Path("turned.mp4"), out = Path("copy.mp4");
  MakeClip(plain, VideoOnly());
  ASSERT_EQ(
      RunTool({"ffmpeg", "-v", "error", "-y", "-i", plain, "-c", "copy", "-metadata:s:v", "rotate=90", in}).Status, 0);
  const std::string turn = ProbeEntry(in, "stream_side_data=rotation");
  ASSERT_FALSE(turn.empty());
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"copy"}}, out));
  ASSERT_TRUE(Converted(c));
  EXPECT_EQ(ProbeEntry(out, "stream_side_data=rotation"), turn);
}

// A copied picture keeps its source's shape or takes the one asked for,
// reckoned on its own size: 16:9 pictures asked for as 4:3 come out 4:3. A
// source whose container gives its pictures another shape than their own
// header does copies into any container with the container's shape.
TEST_F(TranscodeTest, StreamCopyTakesTheShapeAskedForOrTheSources) {
  const std::string square = Path("square.mp4"), wide = Path("wide.mkv"), stretched = Path("stretched.mkv");
  MakeClip(square, VideoOnly());
  TClipSpec wideSpec = VideoOnly();
  wideSpec.Width = 192;
  wideSpec.Height = 108;
  MakeClip(wide, wideSpec);
  ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-i", square, "-c", "copy", "-aspect", "16:9", stretched}).Status,
            0);
  ASSERT_EQ(ProbeEntry(stretched, "stream=display_aspect_ratio"), "16:9");
  struct TCase {
    const char* Name;
    std::string In;
    const char16_t* Aspect;
    const char* Out;
    const char* Shape;
  } cases[] = {
      {"the container's shape into MP4", stretched, nullptr, "copy.mp4", "16:9"},
      {"the container's shape into Matroska", stretched, nullptr, "copy.mkv", "16:9"},
      {"4:3 pictures asked for as 16:9", square, u"16:9", "copy.mkv", "16:9"},
      {"16:9 pictures asked for as 4:3", wide, u"4:3", "copy.mkv", "4:3"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    const std::string out = Path(t.Out);
    std::filesystem::remove(out);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(t.In)));
    if (t.Aspect) c.SetExtOption(u"aspect", t.Aspect);
    c.SetExtOption(u"vcodec", u"copy");
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
    ASSERT_TRUE(Converted(c));
    EXPECT_EQ(ProbeEntry(out, "stream=display_aspect_ratio"), t.Shape);
  }
}

// An encoder is told where its source's chroma lies, and a container that
// keeps it (Matroska) says so.
TEST_F(TranscodeTest, AnEncodedPictureKeepsWhereItsSourcesChromaLies) {
  const std::string in = Path("topleft.mkv"), out = Path("out.mkv");
  ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1",
                     "-c:v", "libx264", "-bsf:v", "h264_metadata=chroma_sample_loc_type=2", in})
                .Status,
            0);
  ASSERT_EQ(ProbeEntry(in, "stream=chroma_location"), "topleft");
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"ffv1"}}, out));
  ASSERT_TRUE(Converted(c));
  EXPECT_EQ(ProbeEntry(out, "stream=chroma_location"), "topleft");
}

// A copied stream whose clock ticks far finer than its pictures hands the
// muxer the codec's frame time base, unless the input's own is asked for: an
// AVI then counts one tick a picture, not forty. A stream clock of 2 ms or
// coarser is kept either way. The pictures keep their times.
TEST_F(TranscodeTest, StreamCopyChoosesTheCodecTimeBaseUnlessTheInputsIsAsked) {
  const std::string mkv = Path("fine.mkv"), avi = Path("coarse.avi");
  MakeClip(mkv, VideoOnly());
  MakeClip(avi, VideoOnly());
  struct TCase {
    const char* Name;
    std::string In;
    const char16_t* CopyTb;  // nullptr: the default
    Integer Num, Den;
  } cases[] = {
      {"1 ms clock, default", mkv, nullptr, 1, 25},
      {"1 ms clock, copytb 0", mkv, u"0", 1, 25},
      {"1 ms clock, copytb 1", mkv, u"1", 1, 1000},
      {"frame clock, default", avi, nullptr, 1, 25},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    const std::string out = Path("copied.avi");
    std::filesystem::remove(out);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(t.In)));
    c.SetExtOption(u"vcodec", u"copy");
    if (t.CopyTb) c.SetExtOption(u"copytb", t.CopyTb);
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1);
    ASSERT_TRUE(Converted(c));
    const TFileReport r = ReadBack(out);
    const TStreamReport* v = r.Find(0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->TimeBaseNum, t.Num);
    EXPECT_EQ(v->TimeBaseDen, t.Den);
    EXPECT_EQ(v->Packets, 50);
    EXPECT_NEAR(v->Duration, 2.0, 0.001);
    const std::vector<double> times = PacketTimes(out, 0);
    ASSERT_EQ(times.size(), 50u);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], i * 0.04, 0.0005) << i;
  }
}

// A data stream is copied as it is read: a camera's timecode track goes
// into MOV, which writes it at the rate its frames are counted at.
TEST_F(TranscodeTest, ADataStreamIsCopiedWithItsRate) {
  const std::string in = Path("timecode.mov"), out = Path("copy.mov");
  ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1", "-c:v",
                     "mpeg4", "-timecode", "01:00:00:00", "-y", in})
                .Status,
            0);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"dcodec", u"copy"}}, out));
  ASSERT_TRUE(Converted(c));
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Find(2));
  EXPECT_EQ(r.Find(2)->Packets, 1);
  const std::string tags = ProbeEntry(out, "stream=codec_tag_string");
  EXPECT_EQ(tags.substr(tags.find('\n') + 1), "tmcd");
}

// Matroska keeps the presentation times only; the decode times the reader
// guesses for pictures sent out of order start before the first one, and
// AVI, which stores no time, counts its frames from the decode times.
TEST_F(TranscodeTest, StreamCopyOfReorderedPicturesIntoAviKeepsEveryFrame) {
  TClipSpec spec = VideoOnly();
  spec.VideoCodec = "libx264";
  spec.BFrames = 2;
  const std::string in = Path("reordered.mkv");
  MakeClip(in, spec);
  for (const char16_t* copyTb : {static_cast<const char16_t*>(nullptr), u"0", u"1"}) {
    SCOPED_TRACE(copyTb ? S(copyTb) : std::string("default"));
    const std::string out = Path("reordered.avi");
    std::filesystem::remove(out);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"vcodec", u"copy");
    if (copyTb) c.SetExtOption(u"copytb", copyTb);
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1);
    ASSERT_TRUE(Converted(c));
    const TFileReport r = ReadBack(out);
    const TStreamReport* v = r.Find(0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Packets, 50);
    EXPECT_NEAR(v->Duration, 2.0, 0.001);
    EXPECT_NEAR(std::stod(ProbeEntry(out, "format=duration")), 2.0, 0.001);
    EXPECT_EQ(DecodeAll(out, 0).Pictures.size(), 50u);
  }
}

// The ffmpeg command copies an MP4's MP2 sound, labelled MP3, into FLV,
// whose reader then finds a new stream in every sound packet: the test's
// readers must pass over them without reading or writing past what they
// set up.
TEST_F(TranscodeTest, ReadingBackSkipsStreamsFoundWhileReading) {
  TClipSpec spec;
  spec.VideoCodec = "libx264";
  spec.Seconds = 3;
  const std::string in = Path("tagged.mp4"), out = Path("tagged.flv");
  MakeClip(in, spec);
  const TToolResult made = RunTool({"ffmpeg", "-v", "error", "-y", "-i", in, "-c", "copy", out});
  ASSERT_EQ(made.Status, 0) << made.Output;
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Opened) << r.Error;
  ASSERT_GT(r.Streams.size(), 2u);
  const TStreamReport* v = r.Find(0);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Packets, 75);
  EXPECT_GE(MarkTimes(out).Flash, -1);
}

// MP4 labels MP2 sound MP3. FLV holds MPEG audio of layer III only: a copy
// of layer II sound into it fails the run, naming the codec as FLV's muxer
// names those it refuses, and leaves no file, where it made a file whose
// reader found a new sound stream in every packet. MP3 is copied as it is.
TEST_F(TranscodeTest, StreamCopyIntoFlvRefusesSoundOfAnotherLayer) {
  struct TCase {
    const char* Audio;
    const char* Fatal;
  } cases[] = {{"libmp3lame", ""}, {"mp2", "Audio codec 'mp2' not compatible with FLV"}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Audio);
    TClipSpec spec;
    spec.VideoCodec = "libx264";
    spec.AudioCodec = t.Audio;
    const std::string in = Path("tagged.mp4"), out = Path("copied.flv");
    std::filesystem::remove(out);
    MakeClip(in, spec);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"copy"}, {u"acodec", u"copy"}}, out));
    Run(c);
    EXPECT_EQ(S(c.FatalMessage()), t.Fatal);
    if (*t.Fatal) {
      EXPECT_FALSE(c.Finished());
      EXPECT_FALSE(std::filesystem::exists(out));
      continue;
    }
    EXPECT_TRUE(c.Finished());
    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    ASSERT_EQ(r.Streams.size(), 2u);
    const TStreamReport* a = r.Find(1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Codec, "mp3");
    EXPECT_EQ(PacketPayloads(out, 1), PacketPayloads(in, 1));
  }
}

TEST_F(TranscodeTest, AStopWritesThePlayableFileAndIsNoError) {
  TClipSpec spec;
  spec.Seconds = 1.5;
  const std::string in = Path("in.mkv");
  MakeClip(in, spec);
  for (const bool join : {false, true}) {
    SCOPED_TRACE(join ? "joined" : "single");
    const std::string out = Path(join ? "stopped-join.mp4" : "stopped.mkv");
    TCustomFFmpeg c(4);
    c.SetExtOption(u"re", u"1");
    for (int i = 0; i < (join ? 2 : 1); ++i) ASSERT_TRUE(c.OpenInputFile(W(in)));
    ASSERT_EQ(c.OpenOutputFile(W(out), join), 1);
    c.SetupJoinOutputs();
    std::atomic<int> frames{0};
    c.ReportInterval = 0;
    c.FOnProgress = [&](TObject*, Integer, Integer frame, Integer, Single, Single, Int64, Int64, Int64) {
      frames = frame;
    };
    TThread* thread = c.StartConvert(true);
    ASSERT_NE(thread, nullptr);
    thread->Resume();
    // The joined run stops in its second segment.
    const int stopAt = join ? 45 : 10;
    while (frames < stopAt && c.Converting()) Sleep(5);
    c.Stop(true);
    EXPECT_FALSE(c.Finished());
    EXPECT_FALSE(c.FatalException());
    EXPECT_EQ(c.FatalMessage(), u"");
    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    const TStreamReport* v = r.Find(0);
    ASSERT_TRUE(v);
    EXPECT_GE(v->Packets, stopAt);
    EXPECT_LT(v->Packets, join ? 75 : 37);
    EXPECT_EQ(DecodeAll(out, 0).Pictures.size(), static_cast<size_t>(v->Packets));
  }
}

// A real-time input is read no faster than it plays, whether its stream is
// decoded or copied: on a driven clock the run ends when the clip's last
// packet is due, and without -re at once.
TEST_F(TranscodeTest, ARealTimeInputIsReadAtItsOwnPaceCopiedOrDecoded) {
  TClipSpec spec;
  spec.Subtitles = true;
  spec.Seconds = 3;
  const std::string in = Path("in.mkv");
  MakeClip(in, spec);
  const struct {
    const char* Out;
    std::vector<std::pair<const char16_t*, const char16_t*>> Options;
    bool RealTime;
    double Seconds;  // the last packet's time, where the run ends
  } cases[] = {
      {"video-copy.mkv", {{u"vcodec", u"copy"}, {u"an", u"1"}, {u"sn", u"1"}}, true, 2.9},
      {"audio-copy.mkv", {{u"acodec", u"copy"}, {u"vn", u"1"}, {u"sn", u"1"}}, true, 2.9},
      {"subtitle-copy.mkv", {{u"scodec", u"copy"}, {u"vn", u"1"}, {u"an", u"1"}}, true, 2},
      {"subtitle-encoded.mkv", {{u"scodec", u"dvbsub"}, {u"vn", u"1"}, {u"an", u"1"}}, true, 2},
      {"video-encoded.mkv", {{u"vcodec", u"ffv1"}, {u"an", u"1"}, {u"sn", u"1"}}, true, 2.9},
      {"unpaced.mkv", {{u"vcodec", u"copy"}, {u"an", u"1"}, {u"sn", u"1"}}, false, 0},
  };
  qvClock::Drive(true);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Out);
    TCustomFFmpeg c(4);
    if (k.RealTime) c.SetExtOption(u"re", u"1");
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    for (const auto& [name, value] : k.Options) c.SetExtOption(name, value);
    ASSERT_EQ(c.OpenOutputFile(W(Path(k.Out))), 1) << S(c.LastErrMsg());
    const Int64 start = ClockMicroseconds();
    ASSERT_TRUE(Converted(c));
    const double took = (ClockMicroseconds() - start) / 1e6;
    EXPECT_GE(took, k.Seconds - 0.05);
    EXPECT_LE(took, k.Seconds + 0.1);
  }
}

// Errors name their cause and their side: a header that a full disk
// refused is no codec fault, and an output is never taken for an input.
TEST_F(TranscodeTest, OutputErrorsNameTheirCauseAndSide) {
  const std::string in = Path("in.mkv");
  MakeClip(in, TClipSpec());
  // A full disk: AVI finds out at its trailer, MP4 already at its header.
  const struct {
    const char16_t* Format;
    const char* Fatal;
  } full[] = {
      {u"avi", "av_write_trailer(): /dev/full: No space left on device"},
      {u"mp4", "/dev/full: No space left on device"},
  };
  for (const auto& row : full) {
    SCOPED_TRACE(S(row.Format));
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"f", row.Format);
    ASSERT_EQ(c.OpenOutputFile(u"/dev/full"), 1) << S(c.LastErrMsg());
    Run(c);
    EXPECT_FALSE(c.Finished());
    EXPECT_TRUE(c.FatalException());
    EXPECT_EQ(S(c.FatalMessage()), row.Fatal);
  }
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(W(in)));
  const std::string out = Path("out.nosuchformat");
  EXPECT_EQ(c.OpenOutputFile(W(out)), -1);
  EXPECT_EQ(S(c.LastErrMsg()), out + ": Invalid argument");
}

// A run that fails leaves no file that it made; one that was stopped keeps
// its output only when packets and the trailer were written.
TEST_F(TranscodeTest, OnlyResultsStayOnDisk) {
  const std::string in = Path("in.mkv");
  MakeClip(in, TClipSpec());
  {
    // A file system that takes no more than 20 kB, as a nearly full disk.
    const std::string out = Path("too-big.avi");
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {}, out));
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 20000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    Run(c);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(c.Finished());
    EXPECT_NE(S(c.FatalMessage()).find("File too large"), std::string::npos) << S(c.FatalMessage());
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  {
    // Stopped before its first packet.
    const std::string out = Path("stopped-early.mkv");
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {}, out));
    TThread* thread = c.StartConvert(true);
    ASSERT_NE(thread, nullptr);
    c.Stop(false);
    thread->Resume();
    c.Stop(true);
    EXPECT_FALSE(c.Finished());
    EXPECT_FALSE(c.FatalException()) << S(c.FatalMessage());
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

// A write that blocks (a receiver that takes nothing) ends when the run is
// stopped: the output's I/O goes through the interrupt checks from its open.
TEST_F(TranscodeTest, AStopEndsAWriteThatBlocks) {
  TClipSpec spec;
  spec.AudioCodec.clear();
  spec.Seconds = 4;
  const std::string in = Path("in.mkv");
  MakeClip(in, spec);
  int port = 0;
  const int server = ListenOnLoopback(port);
  ASSERT_GE(server, 0);
  std::atomic<bool> done{false};
  std::atomic<int> accepted{-1};
  std::thread receiver([&] {
    const int fd = ::accept(server, nullptr, nullptr);
    accepted = fd;
    // Takes nothing; lets go after a minute so that a stop that never ends
    // cannot hang the test (the write then fails).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < end) Sleep(5);
    if (fd >= 0) ::close(fd);
  });
  auto endReceiver = ScopeExit([&] {
    done = true;
    // wakes an accept that no connection came to
    ::shutdown(server, SHUT_RDWR);
    receiver.join();
  });
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(W(in)));
  c.SetExtOption(u"f", u"nut");
  c.SetExtOption(u"vcodec", u"rawvideo");
  c.SetExtOption(u"s", u"640x480");
  const std::string url = "tcp://127.0.0.1:" + std::to_string(port);
  ASSERT_EQ(c.OpenOutputFile(W(url)), 1) << S(c.LastErrMsg());
  TThread* thread = c.StartConvert(true);
  ASSERT_NE(thread, nullptr);
  thread->Resume();
  // The run's end of the connection can take no more, and its thread sleeps
  // waiting to write.
  int sender = -1;
  bool blocked = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (c.Converting() && !blocked && std::chrono::steady_clock::now() < end) {
    if (sender < 0) sender = PeerOf(accepted);
    blocked = IsFull(sender) && IsAsleep(thread->ThreadID());
    if (!blocked) Sleep(5);
  }
  ASSERT_TRUE(c.Converting()) << "the run ended without blocking";
  ASSERT_TRUE(blocked) << "the run's write never blocked";
  const auto start = std::chrono::steady_clock::now();
  c.Stop(true);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  done = true;
  receiver.join();
  endReceiver.Dismiss();
  ::close(server);
  EXPECT_LT(waited, 3.0);
  EXPECT_FALSE(c.Finished());
  EXPECT_FALSE(c.FatalException()) << S(c.FatalMessage());
}

// The VCD target's preload reaches the muxer: the file starts where
// ffmpeg's pal-vcd target starts the same clip.
TEST_F(TranscodeTest, AVcdStartsWhereFfmpegsTargetStartsIt) {
  const std::string in = Path("in.mkv"), out = Path("engine.mpg"), reference = Path("ffmpeg.mpg");
  MakeClip(in, TClipSpec());
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"target", u"pal-vcd"}}, out));
  ASSERT_TRUE(Converted(c));
  const TToolResult made = RunTool({"ffmpeg", "-v", "error", "-y", "-i", in, "-target", "pal-vcd", reference});
  ASSERT_EQ(made.Status, 0) << made.Output;
  const std::string expected = ProbeEntry(reference, "format=start_time");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ProbeEntry(out, "format=start_time"), expected);
}

TEST_F(TranscodeTest, BrokenInputsAreRefusedWithTheLibrariesReason) {
  TCustomFFmpeg c(4);
  const std::string missing = Path("missing.mkv");
  EXPECT_FALSE(c.OpenInputFile(W(missing)));
  EXPECT_EQ(S(c.LastErrMsg()), missing + ": No such file or directory");
  EXPECT_EQ(c.nb_input_files(), 0);

  // An MP4 keeps its index at the end: the first half alone cannot be read.
  const std::string whole = Path("whole.mp4"), half = Path("half.mp4");
  MakeClip(whole, TClipSpec());
  const std::string bytes = qvTest::ReadFile(whole);
  qvTest::WriteFile(half, bytes.substr(0, bytes.size() / 2));
  EXPECT_FALSE(c.OpenInputFile(W(half)));
  EXPECT_EQ(S(c.LastErrMsg()), half + ": Invalid data found when processing input");
  EXPECT_EQ(c.nb_input_files(), 0);

  // A Matroska file cut in half is read up to the cut, which ends it: the
  // run says so, and keeps what it converted.
  const std::string mkv = Path("whole.mkv"), cut = Path("cut.mkv");
  MakeClip(mkv, TClipSpec());
  const std::string mkvBytes = qvTest::ReadFile(mkv);
  qvTest::WriteFile(cut, mkvBytes.substr(0, mkvBytes.size() / 2));
  {
    TCustomFFmpeg part(4);
    ASSERT_TRUE(OpenConversion(part, cut, {}, Path("from-cut.mkv")));
    part.StartConvert(false);
    EXPECT_FALSE(part.Finished());
    EXPECT_EQ(S(part.FatalMessage()).rfind("The source \"" + cut + "\" is damaged or cut short: it ends at ", 0), 0u)
        << S(part.FatalMessage());
    const TFileReport r = ReadBack(Path("from-cut.mkv"));
    ASSERT_TRUE(r.Find(0));
    EXPECT_GT(r.Find(0)->Packets, 10);
    EXPECT_LT(r.Find(0)->Packets, 40);
  }

  qvTest::WriteFile(Path("garbage.avi"), std::string(4096, '\x5a'));
  EXPECT_FALSE(c.OpenInputFile(W(Path("garbage.avi"))));
  EXPECT_EQ(c.nb_input_files(), 0);

  // A stream whose parameters the probe cannot find refuses the file,
  // unless the log is asked to be quiet (a negative verbosity).
  const std::string blank = Path("blank.h264");
  qvTest::WriteFile(blank, std::string(4096, '\0'));
  for (const Integer verbose : {0, -1}) {
    SCOPED_TRACE(verbose);
    TCustomFFmpeg p(4);
    p.Fverbose = verbose;
    p.SetExtOption(u"f", u"h264");
    const bool opened = p.OpenInputFile(W(blank));
    EXPECT_EQ(opened, verbose < 0);
    if (!opened) {
      EXPECT_EQ(S(p.LastErrMsg()), blank + ": could not find codec parameters");
    }
    EXPECT_EQ(p.nb_input_files(), opened ? 1 : 0);
  }
}

TEST_F(TranscodeTest, AReadThatTimesOutIsNotTheEndOfTheInput) {
  const std::string whole = Path("whole.ts"), out = Path("out.mkv");
  TClipSpec spec;
  spec.Seconds = 4;
  MakeClip(whole, spec);
  const std::string bytes = qvTest::ReadFile(whole);
  // A network source that stalls after 60 % of the file and stays connected.
  int port = 0;
  const int server = ListenOnLoopback(port);
  ASSERT_GE(server, 0);
  std::atomic<bool> done{false};
  std::thread feeder([&] {
    const int fd = ::accept(server, nullptr, nullptr);
    if (fd < 0) return;
    const size_t part = bytes.size() * 6 / 10;
    for (size_t sent = 0; sent < part;) {
      const ssize_t n = ::send(fd, bytes.data() + sent, part - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    while (!done) Sleep(5);
    ::close(fd);
  });
  const std::string url = "tcp://127.0.0.1:" + std::to_string(port);
  TCustomFFmpeg c(4);
  c.SetReadTimeout(300);
  c.SetExtOption(u"analyzeduration", u"500000");
  c.SetExtOption(u"f", u"mpegts");
  const bool opened = c.OpenInputFile(W(url));
  if (opened) {
    EXPECT_EQ(c.OpenOutputFile(W(out)), 1);
    Run(c);
  }
  done = true;
  feeder.join();
  ::close(server);
  ASSERT_TRUE(opened) << S(c.LastErrMsg());
  EXPECT_FALSE(c.Finished());
  EXPECT_EQ(S(c.FatalMessage()), url + ": Immediate exit requested");
}

// Outputs that are all RTP sessions log the session description that a
// receiver needs, once their headers are written.
TEST_F(TranscodeTest, RtpOutputsLogTheirSessionDescription) {
  const int receiver = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(receiver, 0);
  auto closeReceiver = ScopeExit([&] { ::close(receiver); });
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(receiver, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::getsockname(receiver, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const std::string in = Path("in.mkv");
  MakeClip(in, TClipSpec::Tiny(0.3));
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(W(in)));
  c.SetExtOption(u"an", u"1");
  c.SetExtOption(u"f", u"rtp");
  const std::string url = "rtp://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  ASSERT_EQ(c.OpenOutputFile(W(url)), 1) << S(c.LastErrMsg());
  EXPECT_TRUE(Converted(c));
  std::vector<TLogLine> sdp;
  for (const TLogLine& line : Log.Lines())
    if (line.Text.rfind(u"SDP:\r\n", 0) == 0) sdp.push_back(line);
  ASSERT_EQ(sdp.size(), 1u);
  EXPECT_EQ(sdp[0].Level, llInfo);
  EXPECT_NE(S(sdp[0].Text).find("m=video " + std::to_string(ntohs(addr.sin_port)) + " RTP/AVP"), std::string::npos)
      << S(sdp[0].Text);
}

// The muxing delay is given in seconds and kept in microseconds: one too
// long for the field is held at its largest, not wrapped to no bound.
TEST_F(TranscodeTest, AMuxingDelayPastTheFieldIsHeldAtItsLargest) {
  const struct {
    const char16_t* Delay;
    int Expected;
  } cases[] = {{u"0.7", 700000}, {u"1.5", 1500000}, {u"5000", INT_MAX}, {u"100000", INT_MAX}};
  Integer n = 0;
  for (const auto& k : cases) {
    TCustomFFmpeg c(1);
    c.SetExtOption(u"muxdelay", k.Delay);
    c.SetExtOption(u"muxpreload", k.Delay);
    ASSERT_EQ(c.OpenOutputFile(W(Path(("d" + std::to_string(++n) + ".mpg").c_str()))), 1) << S(c.LastErrMsg());
    EXPECT_EQ(c.Get_output_files(0)->max_delay, k.Expected) << S(k.Delay);
  }
}

TEST_F(TranscodeTest, OpeningRefusalsLeaveNoHalfRegisteredFile) {
  const std::string in = Path("in.mkv");
  MakeClip(in, TClipSpec());
  {
    TCustomFFmpeg c(1);
    c.SetExtOption(u"programid", u"5");
    EXPECT_FALSE(c.OpenInputFile(W(in)));
    EXPECT_EQ(c.LastErrMsg(), u"Specified program id not found");
    EXPECT_EQ(c.nb_input_files(), 0);
    c.SetExtOption(u"programid", u"0");
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"vcodec", u"nonesuch");
    EXPECT_EQ(c.OpenOutputFile(W(Path("a.mkv"))), -1);
    EXPECT_EQ(c.LastErrMsg(), u"new_video_stream fail: Unknown encoder 'nonesuch'");
    EXPECT_EQ(c.nb_output_files(), 0);
    c.SetExtOption(u"vcodec", u"mp2");
    EXPECT_EQ(c.OpenOutputFile(W(Path("a.mkv"))), -1);
    EXPECT_EQ(c.LastErrMsg(), u"new_video_stream fail: Invalid encoder type 'mp2'");
    ASSERT_EQ(c.OpenOutputFile(W(Path("b.mkv"))), 1);
    EXPECT_EQ(qvTest::MessageOf<FFmpegException>([&] { c.SetExtOption(u"newdata", u""); }),
              "Data stream encoding not supported yet (only streamcopy)");
    EXPECT_EQ(c.OpenOutputFile(W(Path("c.mkv"))), -1);
    EXPECT_EQ(c.LastErrMsg(), u"Too many output files.");
  }
  {
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"acodec", u"vorbis");
    EXPECT_EQ(c.OpenOutputFile(W(Path("d.mkv"))), -1);
    EXPECT_EQ(c.LastErrMsg(),
              u"new_audio_stream fail: encoder 'vorbis' is experimental and might produce bad results.\r\n"
              u"Add '-strict experimental' if you want to use it.\r\nOr use the non experimental encoder 'libvorbis'.");
  }
  {
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    ASSERT_EQ(c.OpenOutputFile(W(Path("j.mkv")), true), 1);
    EXPECT_TRUE(c.JoinMode());
    EXPECT_EQ(c.OpenOutputFile(W(Path("k.mkv"))), -1);
    EXPECT_EQ(c.LastErrMsg(), u"Cannot join more than one output file.");
  }
  {
    // Nor is a join the second output: the segments take the first output's
    // streams and headers as theirs.
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    ASSERT_TRUE(OpenConversion(c, in, {}, Path("l.mkv")));
    EXPECT_EQ(c.OpenOutputFile(W(Path("m.mkv")), true), -1);
    EXPECT_EQ(c.LastErrMsg(), u"Cannot join more than one output file.");
    EXPECT_FALSE(c.JoinMode());
    EXPECT_EQ(c.nb_output_files(), 1);
    EXPECT_TRUE(Converted(c));
    EXPECT_TRUE(ReadBack(Path("l.mkv")).Find(0));
  }
  {
    // An image sequence wants a number in its name, unless its muxer is
    // told to overwrite one file.
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    const std::string still = Path("still.bmp");
    EXPECT_EQ(c.OpenOutputFile(W(still)), -1);
    EXPECT_EQ(S(c.LastErrMsg()), still + ": Invalid argument");
    EXPECT_EQ(c.nb_output_files(), 0);
    c.SetExtOption(u"update", u"1");
    EXPECT_EQ(c.OpenOutputFile(W(still)), 1) << S(c.LastErrMsg());
    EXPECT_EQ(c.OpenOutputFile(W(Path("frame%03d.bmp"))), 2) << S(c.LastErrMsg());
  }
  {
    // A data codec other than a copy fails the output, and only that one.
    TCustomFFmpeg c(2);
    c.SetExtOption(u"dcodec", u"bin_data");
    EXPECT_EQ(c.OpenOutputFile(W(Path("data.mkv"))), -1);
    EXPECT_EQ(c.LastErrMsg(), u"new_data_stream fail: Data stream encoding not supported yet (only streamcopy)");
    EXPECT_EQ(c.nb_output_files(), 0);
    EXPECT_EQ(c.OpenOutputFile(W(Path("data.mkv"))), 1) << S(c.LastErrMsg());
  }
  {
    // The norm of a target follows the opened input's frame rate.
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"target", u"dvd");
    EXPECT_EQ(c.Fframe_width, 720);
    EXPECT_EQ(c.Fframe_height, 576);
    EXPECT_EQ(c.Fframe_rate.num, 25);
  }
}

// Reaches the output stream records the way the run does.
class TInspectedFFmpeg : public TCustomFFmpeg {
 public:
  TInspectedFFmpeg() : TCustomFFmpeg(4) {}
  AVCodecContext* Encoder(Integer AFile, Integer AStream) { return Foutput_streams_for_file[AFile][AStream]->enc_ctx; }
  AVCodecContext* Decoder(Integer AStream) { return Finput_streams[AStream]->dec_ctx; }
};

// A joined segment's decoders close at its seam: a join of many files
// holds one segment's decoders at a time, and loses no picture for it.
TEST_F(TranscodeTest, AJoinClosesEachSegmentsDecodersAtItsSeam) {
  TInspectedFFmpeg c;
  for (int i = 0; i < 3; ++i) {
    const std::string in = Dir + "/part" + std::to_string(i) + ".mkv";
    MakeClip(in, TClipSpec::Tiny(1));
    ASSERT_TRUE(c.OpenInputFile(W(in)));
  }
  const std::string out = Path("joined.mkv");
  c.SetExtOption(u"vcodec", u"mpeg4");
  c.SetExtOption(u"acodec", u"mp2");
  ASSERT_EQ(c.OpenOutputFile(W(out), true), 1) << S(c.LastErrMsg());
  c.SetupJoinOutputs();
  bool lastSegment = false;
  Integer earlierOpen = 0;
  c.FOnProgress = [&](TObject*, Integer file, Integer, Integer, Single, Single, Int64, Int64, Int64) {
    if (file != 2) return;
    lastSegment = true;
    // The video and sound decoders of the first two inputs.
    for (Integer s = 0; s < 4; ++s) earlierOpen += c.Decoder(s) != nullptr;
  };
  c.ReportInterval = 0;
  ASSERT_TRUE(Converted(c));
  EXPECT_TRUE(lastSegment);
  EXPECT_EQ(earlierOpen, 0);
  const TFileReport vReport = ReadBack(out);
  const TStreamReport* v = vReport.Find(0);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Packets, 30);
}

TEST_F(TranscodeTest, RateControlOverridesBecomeTheEncodersTable) {
  const std::string in = Path("in.mkv");
  MakeClip(in, VideoOnly());
  TInspectedFFmpeg c;
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"mpeg4"}, {u"rc_override", u"0,100,5/101,200,-50"}}, Path("rc.avi")));
  const AVCodecContext* enc = c.Encoder(0, 0);
  ASSERT_EQ(enc->rc_override_count, 2);
  EXPECT_EQ(enc->rc_override[0].start_frame, 0);
  EXPECT_EQ(enc->rc_override[0].end_frame, 100);
  EXPECT_EQ(enc->rc_override[0].qscale, 5);
  EXPECT_EQ(enc->rc_override[1].start_frame, 101);
  EXPECT_EQ(enc->rc_override[1].end_frame, 200);
  EXPECT_EQ(enc->rc_override[1].qscale, 0);
  EXPECT_FLOAT_EQ(enc->rc_override[1].quality_factor, 0.5f);

  TInspectedFFmpeg bad;
  ASSERT_TRUE(bad.OpenInputFile(W(in)));
  bad.SetExtOption(u"rc_override", u"0,100");
  EXPECT_EQ(bad.OpenOutputFile(W(Path("bad.avi"))), -1);
  EXPECT_EQ(bad.LastErrMsg(), u"new_video_stream fail: error parsing rc_override");
}

// A kind turned off is turned off for the next output only: the one after
// it gets that kind again.
TEST_F(TranscodeTest, AKindTurnedOffIsBackForTheOutputAfter) {
  const std::string in = Path("in.mkv");
  MakeClip(in, TClipSpec());
  const struct {
    const char16_t* Off;
    AVMediaType Left;
  } cases[] = {{u"vn", AVMEDIA_TYPE_AUDIO}, {u"an", AVMEDIA_TYPE_VIDEO}};
  int n = 0;
  for (const auto& t : cases) {
    SCOPED_TRACE(S(t.Off));
    TInspectedFFmpeg c;
    ASSERT_TRUE(OpenConversion(c, in, {{t.Off, u"1"}}, Path(("off" + std::to_string(n) + ".mkv").c_str())));
    ASSERT_EQ(c.Get_output_files(0)->nb_streams, 1u);
    EXPECT_EQ(c.Encoder(0, 0)->codec_type, t.Left);
    ASSERT_EQ(c.OpenOutputFile(W(Path(("on" + std::to_string(n++) + ".mkv").c_str()))), 2) << S(c.LastErrMsg());
    EXPECT_EQ(c.Get_output_files(1)->nb_streams, 2u);
  }
}

// A video stream refused for its key-frame times does not hand its codec to
// the next output, which takes its format's own.
TEST_F(TranscodeTest, ARefusedKeyFrameListFreesTheVideoCodecName) {
  const std::string in = Path("in.mkv");
  MakeClip(in, VideoOnly());
  TInspectedFFmpeg c;
  ASSERT_TRUE(c.OpenInputFile(W(in)));
  c.SetExtOption(u"vcodec", u"mjpeg");
  c.SetExtOption(u"force_key_frames", u"1,soon");
  EXPECT_EQ(c.OpenOutputFile(W(Path("bad.avi"))), -1);
  EXPECT_EQ(c.LastErrMsg(), u"new_video_stream fail: Invalid duration specification for force_key_frames: soon");
  c.SetExtOption(u"force_key_frames", u"1");
  ASSERT_EQ(c.OpenOutputFile(W(Path("good.avi"))), 1) << S(c.LastErrMsg());
  EXPECT_EQ(c.Encoder(0, 0)->codec_id, AV_CODEC_ID_MPEG4);
}

// The thread count given before an input is its decoders': one given
// later, before the output, is the encoders' only.
TEST_F(TranscodeTest, DecodersTakeTheThreadCountGivenBeforeTheirInput) {
  const std::string in = Path("in.mkv");
  MakeClip(in, VideoOnly());
  TInspectedFFmpeg c;
  c.SetExtOption(u"threads", u"1");
  ASSERT_TRUE(OpenConversion(c, in, {{u"threads", u"3"}}, Path("out.avi")));
  Integer decoderThreads = -1;
  c.FOnProgress = [&](TObject*, Integer, Integer, Integer, Single, Single, Int64, Int64, Int64) {
    if (const AVCodecContext* dec = c.Decoder(0)) decoderThreads = dec->thread_count;
  };
  c.ReportInterval = -1;
  ASSERT_TRUE(Converted(c));
  EXPECT_EQ(decoderThreads, 1);
}

// A container that keeps the codecs' headers to itself asks every encoder
// for them: the flags given before the output add to that request for the
// subtitle stream as for the others, and do not take it away.
TEST_F(TranscodeTest, EveryEncoderOfAGlobalHeaderFormatKeepsTheFlagUnderGivenFlags) {
  TClipSpec spec;
  spec.Subtitles = true;
  const std::string in = Path("in.mkv");
  MakeClip(in, spec);
  TInspectedFFmpeg c;
  ASSERT_TRUE(OpenConversion(c, in, {{u"scodec", u"dvbsub"}, {u"flags", u"+bitexact"}}, Path("out.mkv")));
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const AVCodecContext* enc = c.Encoder(0, i);
    ASSERT_TRUE(enc);
    EXPECT_TRUE(enc->flags & AV_CODEC_FLAG_GLOBAL_HEADER);
    EXPECT_TRUE(enc->flags & AV_CODEC_FLAG_BITEXACT);
  }
}

TEST_F(TranscodeTest, ProgressStartsWithTheFirstVideoFrameAndEndsWithTheFinalReport) {
  const std::string in = Path("in.mkv"), out = Path("out.mkv");
  MakeClip(in, TClipSpec());
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {}, out));
  struct TReport {
    Integer File, Frame;
    Int64 Total;
  };
  std::vector<TReport> reports;
  c.ReportInterval = 0;
  c.FOnProgress = [&](TObject*, Integer file, Integer frame, Integer, Single, Single, Int64, Int64, Int64 total) {
    reports.push_back({file, frame, total});
  };
  Run(c);
  ASSERT_TRUE(c.Finished());
  ASSERT_GE(reports.size(), 2u);
  for (const TReport& r : reports) {
    EXPECT_GE(r.Frame, 1);
    EXPECT_EQ(r.Total, c.TotalOutputDuration());
  }
  EXPECT_EQ(reports.back().File, -1);
  EXPECT_EQ(reports.back().Frame, 50);
  EXPECT_EQ(reports.front().File, 0);
  EXPECT_NEAR(c.TotalOutputDuration() / 1e6, 2.0, 0.05);
}

// Reading packets that no output takes (the pictures of a clip made into
// sound only) is progress too: the reports come with every packet read,
// not only with those passed on.
TEST_F(TranscodeTest, PacketsNoOutputTakesStillBringReports) {
  const std::string in = Path("in.mkv"), out = Path("out.mka");
  MakeClip(in, TClipSpec());
  const TFileReport source = ReadBack(in);
  ASSERT_TRUE(source.Find(0) && source.Find(1));
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vn", u"1"}}, out));
  // Below any time that can pass: a report after every packet.
  c.ReportInterval = -1;
  Integer reports = 0;
  c.FOnProgress = [&](TObject*, Integer, Integer, Integer, Single, Single, Int64, Int64, Int64) { ++reports; };
  ASSERT_TRUE(Converted(c));
  ASSERT_FALSE(ReadBack(out).Find(0));
  EXPECT_GE(reports, source.Find(0)->Packets + source.Find(1)->Packets);
}

TEST_F(TranscodeTest, AnAudioOnlyRunReportsNoFrames) {
  const std::string in = Path("in.mkv"), out = Path("out.mka");
  MakeClip(in, AudioOnly());
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {}, out));
  Integer frame = 0, fps = 0;
  Int64 position = 0;
  c.FOnProgress = [&](TObject*, Integer, Integer f, Integer r, Single, Single, Int64, Int64 pos, Int64) {
    frame = f;
    fps = r;
    position = pos;
  };
  ASSERT_TRUE(Converted(c));
  EXPECT_EQ(frame, -1);
  EXPECT_EQ(fps, -1);
  EXPECT_NEAR(position / 1e6, 2.0, 0.1);
}

// The picture from one file and the sound from another: each report names
// the file its last packet was read from.
TEST_F(TranscodeTest, ReportsNameTheInputTheLastPacketCameFrom) {
  const std::string video = Path("video.mkv"), audio = Path("audio.mkv"), out = Path("out.mkv");
  MakeClip(video, VideoOnly());
  MakeClip(audio, AudioOnly());
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(W(video))) << S(c.LastErrMsg());
  ASSERT_TRUE(c.OpenInputFile(W(audio))) << S(c.LastErrMsg());
  ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
  c.ReportInterval = -1;
  std::map<Integer, Integer> files;
  c.FOnProgress = [&](TObject*, Integer file, Integer, Integer, Single, Single, Int64, Int64, Int64) { ++files[file]; };
  ASSERT_TRUE(Converted(c));
  ASSERT_TRUE(ReadBack(out).Find(0) && ReadBack(out).Find(1));
  EXPECT_GT(files[0], 10);
  EXPECT_GT(files[1], 10);
  EXPECT_EQ(files[-1], 1);
  EXPECT_EQ(files.size(), 3u);
}

// The quality shown is the coded frame's: -1 while the encoder still holds
// its first pictures (libx264 looks ahead), and always for a stream copy.
TEST_F(TranscodeTest, QualityIsMinusOneUntilTheEncoderHasCodedAFrame) {
  const std::string in = Path("in.mkv");
  MakeClip(in, VideoOnly());
  const struct {
    const char* Name;
    TExtOptions Options;
    bool Encodes;
  } cases[] = {
      {"libx264", {{u"vcodec", u"libx264"}, {u"threads", u"1"}}, true},
      {"copy", {{u"vcodec", u"copy"}}, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, row.Options, Path((std::string(row.Name) + ".mkv").c_str())));
    c.ReportInterval = -1;
    std::vector<std::pair<Integer, Single>> reports;
    c.FOnProgress = [&](TObject*, Integer, Integer frame, Integer, Single q, Single, Int64, Int64, Int64) {
      reports.emplace_back(frame, q);
    };
    ASSERT_TRUE(Converted(c));
    ASSERT_GE(reports.size(), 2u);
    if (!row.Encodes) {
      for (const auto& r : reports) EXPECT_EQ(r.second, -1) << "frame " << r.first;
      continue;
    }
    // Frames went in before a packet came out, and once one has the
    // encoder's quantiser shows.
    EXPECT_GE(reports.front().first, 1);
    EXPECT_EQ(reports.front().second, -1);
    EXPECT_GT(reports.back().second, 0);
    const auto first = std::find_if(reports.begin(), reports.end(), [](const auto& r) { return r.second != -1; });
    ASSERT_NE(first, reports.end());
    EXPECT_GT(first->first, 10) << "libx264 gave its first packet after " << first->first << " frames";
    EXPECT_TRUE(std::all_of(first, reports.end(), [](const auto& r) { return r.second > 0; }));
  }
}

}  // namespace

namespace {

// Elementary streams carry no times: the second of two joined takes its
// pictures' times from where the first ends, each of its B-frame pictures
// kept as in the first.
TEST_F(TranscodeTest, JoinedElementaryStreamsKeepEveryPicture) {
  TCustomFFmpeg c(4);
  for (const char* name : {"a.h264", "b.h264"}) {
    const TToolResult made =
        RunTool({"ffmpeg",   "-v", "error", "-y",   "-f",      "lavfi",   "-i",      "testsrc2=size=160x120:rate=25",
                 "-t",       "2",  "-bf",   "3",    "-c:v",    "libx264", "-preset", "ultrafast",
                 "-threads", "1",  "-f",    "h264", Path(name)});
    ASSERT_EQ(made.Status, 0) << made.Output;
    ASSERT_TRUE(c.OpenInputFile(W(Path(name)))) << S(c.LastErrMsg());
  }
  const std::string out = Path("joined.mkv");
  c.SetExtOption(u"vcodec", u"mpeg4");
  ASSERT_EQ(c.OpenOutputFile(W(out), true), 1) << S(c.LastErrMsg());
  c.SetupJoinOutputs();
  ASSERT_TRUE(Converted(c));
  const std::vector<double> times = PacketTimes(out, 0);
  ASSERT_EQ(times.size(), 100u);
  EXPECT_NEAR(times.front(), 0, 1e-3);
  EXPECT_NEAR(times.back(), 3.96, 1e-3);
}

}  // namespace
