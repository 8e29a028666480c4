// Sources whose name says another kind than their bytes: the open reads
// them as their bytes say unless the reader of the named kind reads more
// of what the job converts, and every read of that second look ends on the
// read time-out and on a stop.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFmpeg.h"
#include "tests/support/TextOf.h"

namespace {

struct TNamedFixture {
  TClipSpec Spec;
  // The name it is made under, which its bytes are.
  const char* Made;
  // Made as Matroska, its streams then copied into a file of that name, as
  // a recording is remuxed.
  bool Copied = false;
};

TClipSpec DvdProgram(const char* AAudio, double ASeconds) {
  TClipSpec spec;
  spec.VideoCodec = "mpeg2video";
  spec.Width = 720;
  spec.Height = 576;
  spec.VideoBitRate = 5000000;
  spec.Noise = true;
  spec.AudioCodec = AAudio;
  spec.SampleRate = 48000;
  spec.Seconds = ASeconds;
  return spec;
}

TClipSpec SmallClip(const char* AVideo, const char* AAudio, double ASeconds) {
  TClipSpec spec;
  spec.VideoCodec = AVideo;
  spec.AudioCodec = AAudio;
  spec.Seconds = ASeconds;
  return spec;
}

// Its first picture is larger than the bytes the prober looks at first: a
// transport stream of it, remuxed (the parameter sets just before the
// picture), then looks like raw H.264 once it has lost its first KiB.
TClipSpec Grainy(TClipSpec ASpec) {
  ASpec.Width = 320;
  ASpec.Height = 240;
  ASpec.VideoBitRate = 1000000;
  ASpec.Noise = true;
  return ASpec;
}

const std::map<std::string, TNamedFixture>& Fixtures() {
  static const std::map<std::string, TNamedFixture> fixtures = {
      {"ps small", {SmallClip("mpeg2video", "mp2", 2), "vob"}},
      {"ps ac3 12s", {DvdProgram("ac3", 12), "vob"}},
      {"ps mp2 4s", {DvdProgram("mp2", 4), "vob"}},
      {"ps lpcm 12s", {DvdProgram("pcm_dvd", 12), "vob"}},
      {"ts h264", {SmallClip("libx264", "aac", 3), "ts"}},
      {"ts remuxed", {Grainy(SmallClip("libx264", "aac", 3)), "ts", true}},
      {"ts mpeg2", {SmallClip("mpeg2video", "mp2", 3), "ts"}},
      {"mp4", {SmallClip("libx264", "aac", 3), "mp4"}},
      {"mkv", {SmallClip("mpeg4", "mp2", 3), "mkv"}},
      {"avi", {SmallClip("mpeg4", "libmp3lame", 3), "avi"}},
      {"m4a", {SmallClip("", "aac", 3), "m4a"}},
      {"flac", {SmallClip("", "flac", 3), "flac"}},
      {"ogg", {SmallClip("", "libvorbis", 3), "ogg"}},
  };
  return fixtures;
}

class NamedSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMediaLibraries();
    Dir = Temp.Path().string();
  }
  std::string Path(const std::string& AName) const { return Dir + "/" + AName; }
  // The bytes of the fixture, made once per test.
  const std::string& Bytes(const std::string& AKey) {
    auto found = FMade.find(AKey);
    if (found != FMade.end()) return found->second;
    const TNamedFixture& f = Fixtures().at(AKey);
    const std::string path = Path("made" + std::to_string(FMade.size()) + "." + f.Made);
    if (f.Copied) {
      const std::string first = path + ".mkv";
      MakeClip(first, f.Spec);
      TCustomFFmpeg c(4);
      EXPECT_TRUE(OpenConversion(c, first, {{u"vcodec", u"copy"}, {u"acodec", u"copy"}}, path));
      EXPECT_TRUE(Converted(c));
    } else {
      MakeClip(path, f.Spec);
    }
    return FMade[AKey] = qvTest::ReadFile(path);
  }

  qvTest::TTempDir Temp;
  std::string Dir;
  TLogRecorder Log;
  std::map<std::string, std::string> FMade;
};

// Whole files under the name of another kind convert whole: every picture
// and the sound's length. Beside them, the files that lost their first KiB
// keep their verdicts: the transport stream is read as its name says, sound
// and all; the AVI, which no reader of its kind takes, converts what the raw
// reader finds and fails saying why.
TEST_F(NamedSourceTest, SourcesUnderAnotherNameConvertWholeAndHeadlessOnesKeepTheirVerdicts) {
  struct TCase {
    const char* Fixture;
    const char* Name;
    // The fatal message after the source's quoted name; empty for a whole
    // conversion.
    const char* Cause = "";
    size_t Cut = 0;
  } cases[] = {
      {"ps small", "ps.ts"},
      {"ps small", "ps.m2ts"},
      {"ps small", "ps.mts"},
      {"ps ac3 12s", "ps_ac3.ts"},
      {"ps ac3 12s", "ps_ac3.m2ts"},
      {"ps mp2 4s", "ps_mp2.ts"},
      {"ps lpcm 12s", "ps_lpcm.mts"},
      {"ts h264", "ts_h264.mpg"},
      {"ts h264", "ts_h264.vob"},
      {"ts mpeg2", "ts_mpeg2.mpg"},
      {"ts mpeg2", "ts_mpeg2.vob"},
      {"mp4", "mp4.ts"},
      {"mkv", "mkv.ts"},
      {"avi", "avi.ts"},
      {"m4a", "m4a.mp3"},
      {"flac", "flac.mp3"},
      {"ogg", "ogg.mp3"},
      {"ts remuxed", "headless.ts", "", 1024},
      {"avi", "headless.avi",
       "is damaged or cut short: it could not be read as the \".avi\" file its name says, only as raw MPEG-4 video. "
       "What was converted is kept in ",
       1024},
  };
  int n = 0;
  for (const TCase& k : cases) {
    SCOPED_TRACE(std::string(k.Name) + " (" + k.Fixture + ")");
    const TClipSpec& spec = Fixtures().at(k.Fixture).Spec;
    const std::string src = Path(k.Name), out = Path("out" + std::to_string(++n) + ".mkv");
    qvTest::WriteFile(src, Bytes(k.Fixture).substr(k.Cut));
    TCustomFFmpeg c(4);
    const bool opened =
        OpenConversion(c, src, {{u"vcodec", u"mpeg4"}, {u"s", u"64x48"}, {u"acodec", u"mp2"}, {u"ar", u"48000"}}, out);
    EXPECT_TRUE(opened);
    if (!opened) continue;
    c.StartConvert(false);
    const TFileReport r = ReadBack(out);
    EXPECT_TRUE(r.Opened) << r.Error << "; " << S(c.FatalMessage());
    if (!r.Opened) continue;
    if (*k.Cause) {
      EXPECT_FALSE(c.Finished());
      EXPECT_EQ(S(c.FatalMessage()), "The source \"" + src + "\" " + k.Cause + "\"" + out + "\".");
      ASSERT_TRUE(r.Find(0));
      EXPECT_GT(r.Find(0)->Duration, spec.Seconds - 0.5);
      continue;
    }
    EXPECT_TRUE(c.Finished()) << S(c.FatalMessage());
    if (!spec.VideoCodec.empty()) {
      const size_t pictures = DecodeAll(out, 0).Pictures.size();
      const size_t whole = static_cast<size_t>(spec.Seconds * spec.RateNum / spec.RateDen);
      // The one that lost its first bytes lost its first pictures with them.
      if (k.Cut)
        EXPECT_GE(pictures + spec.Gop, whole);
      else
        EXPECT_EQ(pictures, whole);
    }
    const TStreamReport* sound = r.Find(1);
    EXPECT_TRUE(sound);
    if (sound) {
      EXPECT_NEAR(sound->Duration, spec.Seconds, k.Cut ? 0.3 : 0.1);
    }
  }
}

// The reader of the name that replaces the prober's pick is opened as the
// first was: the asked program is chosen in it (the prober's raw reader has
// none), the probe's event is raised for it, and the watch on the reader's
// warnings follows it, so that the bytes its probe passed over count as
// damage where the run meets them.
TEST_F(NamedSourceTest, TheNamedReaderThatIsKeptIsOpenedAndWatchedAsTheFirst) {
  // Beyond the lost KiB, two packets of the sound's first whole PES are
  // lost too: the named reader warns of the PES it reads short.
  std::string bytes = Bytes("ts remuxed");
  int blanked = 0;
  bool inPes = false;
  for (size_t at = 188 * 6; at + 188 <= bytes.size() && blanked < 2; at += 188) {
    auto* p = reinterpret_cast<unsigned char*>(&bytes[at]);
    if ((((p[1] & 0x1f) << 8) | p[2]) != 0x101) continue;
    if (p[1] & 0x40) {
      inPes = true;
    } else if (inPes) {
      // the null PID: read as padding
      p[1] = static_cast<unsigned char>((p[1] & 0xe0) | 0x1f);
      p[2] = 0xff;
      ++blanked;
    }
  }
  ASSERT_EQ(blanked, 2);
  const std::string src = Path("headless.ts");
  qvTest::WriteFile(src, bytes.substr(1024));
  const struct {
    const char* Name;
    Integer Program;
    const char* Error;
  } cases[] = {
      {"no program asked", 0, ""},
      {"the stream's program", 1, ""},
      {"a program it has not", 2, "Specified program id not found"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    Log.Clear();
    TCustomFFmpeg c(4);
    if (k.Program) c.SetProgramId(k.Program);
    std::vector<void*> probed;
    c.FOnBeforeFindStreamInfo = [&](TObject*, void* AContext) { probed.push_back(AContext); };
    const bool opened = c.OpenInputFile(W(src));
    EXPECT_EQ(S(c.LastErrMsg()), k.Error);
    if (*k.Error) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(c.nb_input_files(), 0);
      continue;
    }
    ASSERT_TRUE(opened);
    const TAVInputFile& file = c.Get_input_files()[0];
    EXPECT_STREQ(file.ctx->iformat->name, "mpegts");
    EXPECT_NE(std::find(probed.begin(), probed.end(), file.ctx), probed.end());
    EXPECT_GE(file.probe_damage_end, 0);
    if (k.Program) {
      ASSERT_EQ(file.ctx->nb_programs, 1u);
      EXPECT_EQ(file.ctx->programs[0]->id, k.Program);
      const AVProgram* p = file.ctx->programs[0];
      EXPECT_NE(p->discard, AVDISCARD_ALL);
      EXPECT_GE(p->nb_stream_indexes, 2u);
      for (unsigned i = 0; i < p->nb_stream_indexes; ++i)
        EXPECT_NE(file.ctx->streams[p->stream_index[i]]->discard, AVDISCARD_ALL);
    }
  }
}

// ---- the second look at a network source

// A listening socket on a free loopback port; -1 when none can be had.
int ListenForNamedSource(int& APort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::listen(fd, 4) != 0) {
    ::close(fd);
    return -1;
  }
  APort = ntohs(addr.sin_port);
  return fd;
}

// A source on the loopback: its first connection gets the file and is
// closed, the ones after it are closed at once (a reader that takes
// nothing), and from AStallFrom on they stay open without a byte, as a
// network source that stalls. Stalled connections are let go when the test
// ends, or after ten seconds of real time, so that an open that never ends
// its wait fails the test instead of hanging it.
class TStallingSource {
 public:
  TStallingSource(std::string ABytes, int AStallFrom) : FBytes(std::move(ABytes)), FStallFrom(AStallFrom) {
    FSocket = ListenForNamedSource(Port);
    EXPECT_GE(FSocket, 0);
    FThread = std::thread([this] { Serve(); });
  }
  ~TStallingSource() {
    FDone = true;
    ::shutdown(FSocket, SHUT_RDWR);
    FThread.join();
    ::close(FSocket);
  }
  int Port = 0;
  std::atomic<int> Accepted{0};

 private:
  void Serve() {
    std::vector<int> stalled;
    const auto letGo = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!FDone) {
      const int fd = ::accept(FSocket, nullptr, nullptr);
      if (fd < 0) break;
      const int index = Accepted;
      if (index == 0)
        for (size_t sent = 0; sent < FBytes.size();) {
          const ssize_t n = ::send(fd, FBytes.data() + sent, FBytes.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
      if (index >= FStallFrom)
        stalled.push_back(fd);
      else
        ::close(fd);
      ++Accepted;
      if (index >= FStallFrom) {
        while (!FDone && std::chrono::steady_clock::now() < letGo)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int s : stalled) ::close(s);
        stalled.clear();
      }
    }
    for (int s : stalled) ::close(s);
  }
  std::string FBytes;
  int FStallFrom;
  int FSocket = -1;
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

bool LoggedText(TLogRecorder& ALog, const char16_t* AText) {
  for (const String& s : ALog.Texts())
    if (s.find(AText) != String::npos) return true;
  return false;
}

// A program stream under a transport stream's name, from the network: the
// open reads it again as its name says, and then probes it once more; a
// stall in either read ends on the time-out and on a stop, and the open
// fails as an open whose read was ended does.
TEST_F(NamedSourceTest, EveryReadOfTheSecondLookEndsOnTheTimeoutAndOnStop) {
  const std::string bytes = Bytes("ps small");
  const struct {
    const char* Name;
    int StallFrom;
    bool Stop;
  } cases[] = {
      {"the named reader's read times out", 1, false},
      {"the named reader's read is stopped", 1, true},
      {"the prober's read times out", 2, false},
      {"the prober's read is stopped", 2, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    Log.Clear();
    TStallingSource source(bytes, k.StallFrom);
    const std::string url = "tcp://127.0.0.1:" + std::to_string(source.Port) + "/clip.ts";
    TCustomFFmpeg c(4);
    c.SetReadTimeout(1000);
    // Once the stalled connection is taken, the time-out passes on the
    // test's clock, or the stop comes.
    std::atomic<bool> over{false};
    std::thread ender([&] {
      while (source.Accepted <= k.StallFrom && !over) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (over) return;
      if (k.Stop)
        c.Stop(false);
      else
        qvClock::Advance(1001000);
    });
    const auto t0 = std::chrono::steady_clock::now();
    const bool opened = c.OpenInputFile(W(url));
    const auto took = std::chrono::steady_clock::now() - t0;
    over = true;
    ender.join();
    EXPECT_GT(source.Accepted, k.StallFrom);
    EXPECT_FALSE(opened);
    EXPECT_LT(took, std::chrono::seconds(8));
    EXPECT_EQ(S(c.LastErrMsg()), url + ": Immediate exit requested");
    EXPECT_TRUE(
        LoggedText(Log, k.Stop ? u"connecting/reading/writing canceled" : u"connecting/reading/writing timeout"));
    EXPECT_EQ(c.nb_input_files(), 0);
  }
}

// A source that sends its first 8 KiB and then stalls: the open's first step
// takes them, and the probe that follows waits for more. A stop given after
// the first step ends the probe too, and a stop ends the open whatever the
// read time-out, none included.
TEST_F(NamedSourceTest, AStopEndsEveryLaterStepOfTheOpenWhateverTheTimeout) {
  const std::string& whole = Bytes("ts h264");
  const struct {
    const char* Name;
    Integer Timeout;
    // Given between the first step and the probe, on the opening thread;
    // else from another thread once the probe is under way.
    bool Between;
  } cases[] = {
      {"a stop between the steps", 1000, true},
      {"a stop between the steps, no time-out", 0, true},
      {"a stop during the probe, no time-out", 0, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    Log.Clear();
    TStallingSource source(whole.substr(0, 8192), 0);
    const std::string url = "tcp://127.0.0.1:" + std::to_string(source.Port) + "/clip.ts";
    TCustomFFmpeg c(4);
    c.SetReadTimeout(k.Timeout);
    std::atomic<bool> probing{false}, over{false};
    const auto t0 = std::chrono::steady_clock::now();
    c.FOnBeforeFindStreamInfo = [&](TObject*, void*) {
      if (k.Between) c.Stop(false);
      probing = true;
    };
    std::thread ender([&] {
      if (k.Between) return;
      while (!probing && !over) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (!over) c.Stop(false);
    });
    const bool opened = c.OpenInputFile(W(url));
    const auto took = std::chrono::steady_clock::now() - t0;
    over = true;
    ender.join();
    EXPECT_TRUE(probing);
    EXPECT_FALSE(opened);
    EXPECT_LT(took, std::chrono::seconds(8));
    EXPECT_EQ(S(c.LastErrMsg()), url + ": Immediate exit requested");
    EXPECT_EQ(c.nb_input_files(), 0);
    if (!k.Between) {
      EXPECT_TRUE(LoggedText(Log, u"connecting/reading/writing canceled"));
    }
  }
}

// The same stalled probe, ended by the read time-out: the libraries still
// answer with the streams they had, but the open fails as a stopped one does.
TEST_F(NamedSourceTest, AProbeEndedByTheTimeoutFailsTheOpen) {
  const std::string& whole = Bytes("ts h264");
  TStallingSource source(whole.substr(0, 8192), 0);
  const std::string url = "tcp://127.0.0.1:" + std::to_string(source.Port) + "/clip.ts";
  TCustomFFmpeg c(4);
  c.SetReadTimeout(1000);
  std::atomic<bool> probing{false}, over{false};
  c.FOnBeforeFindStreamInfo = [&](TObject*, void*) { probing = true; };
  // The time-out passes on the test's clock once the probe's event came,
  // and again until the open is over: the probe's watch starts after the
  // event, and a passing before it would never end the probe.
  std::thread ender([&] {
    while (!probing && !over) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    while (!over) {
      qvClock::Advance(1001000);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const bool opened = c.OpenInputFile(W(url));
  over = true;
  ender.join();
  EXPECT_TRUE(probing);
  EXPECT_FALSE(opened);
  EXPECT_EQ(S(c.LastErrMsg()), url + ": Immediate exit requested");
  EXPECT_TRUE(LoggedText(Log, u"connecting/reading/writing timeout"));
  EXPECT_EQ(c.nb_input_files(), 0);
}

}  // namespace
