// The output file that a job creates and the engine writes through its own
// I/O context: written in blocks, every write checked, a full disk named as
// the system names it; and the first pass's log, put in place only whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "core/Utf.h"
#include "media/FFmpeg.h"
#include "tests/app/SmallDisk.h"
#include "tests/support/RealClock.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

namespace fs = std::filesystem;

struct TFamily {
  const char* Name;
  const char* File;
  std::vector<std::pair<const char16_t*, const char16_t*>> Options;
};

const std::vector<TFamily>& Families() {
  static const std::vector<TFamily> families = {
      {"MKV", "out.mkv", {{u"vcodec", u"mpeg4"}, {u"acodec", u"mp2"}}},
      {"MP4", "out.mp4", {{u"vcodec", u"libx264"}, {u"acodec", u"aac"}}},
      {"AVI", "out.avi", {{u"vcodec", u"mpeg4"}, {u"acodec", u"libmp3lame"}}},
      {"MP3", "out.mp3", {{u"vn", u"1"}, {u"acodec", u"libmp3lame"}}},
      {"DVD", "out.vob", {{u"f", u"dvd"}, {u"vcodec", u"mpeg2video"}, {u"acodec", u"mp2"}}},
      {"WAV", "out.wav", {{u"vn", u"1"}, {u"acodec", u"pcm_s16le"}}},
  };
  return families;
}

struct TOutcome {
  bool Finished = false;
  bool Fatal = false;
  std::string Message;
};

bool EndsWith(const std::string& AText, const std::string& AEnd) {
  return AText.size() >= AEnd.size() && AText.compare(AText.size() - AEnd.size(), AEnd.size(), AEnd) == 0;
}

class OutputHandleTest : public ::testing::Test {
 protected:
  // Conversions run at the machine's pace; nothing here waits on a timer.
  qvTest::TRealClock FRealClock;
  void SetUp() override {
    LoadMediaLibraries();
    Dir = Temp.Path().string();
  }
  std::string Path(const std::string& AName) const { return Dir + "/" + AName; }

  // 8 s of 320 x 240 pictures and sound.
  const std::string& Source() {
    if (FSource.empty()) {
      FSource = Path("in.mkv");
      TClipSpec spec;
      spec.Width = 320;
      spec.Height = 240;
      spec.Seconds = 8;
      MakeClip(FSource, spec);
    }
    return FSource;
  }

  // Converts the source into a new file made as a job makes it (created in
  // one step, the engine writing through the handle).
  TOutcome Convert(const TFamily& AFamily, const std::string& AOut) {
    const std::string& in = Source();
    TCustomFFmpeg c(2);
    EXPECT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
    for (const auto& [name, value] : AFamily.Options) c.SetExtOption(name, value);
    const int handle = ::open(AOut.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    EXPECT_GE(handle, 0) << AOut;
    const Integer opened = c.OpenOutputFile(W(AOut), false, handle);
    ::close(handle);
    EXPECT_EQ(opened, 1) << S(c.LastErrMsg());
    c.StartConvert(false);
    return {c.Finished(), c.FatalException(), S(c.FatalMessage())};
  }

  qvTest::TTempDir Temp;
  std::string Dir;
  std::string FSource;
  TLogRecorder Log;
};

// A job's output goes out in blocks of the I/O context's buffer, not in a
// write per packet.
TEST_F(OutputHandleTest, AnOutputIsWrittenInBlocks) {
  for (const TFamily& family : Families()) {
    SCOPED_TRACE(family.Name);
    const std::string out = Path(std::string("blocks-") + family.File);
    TWriteWatch watch(out, -1);
    const TOutcome done = Convert(family, out);
    ASSERT_TRUE(done.Finished) << done.Message;
    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    Integer packets = 0;
    for (const TStreamReport& s : r.Streams) packets += s.Packets;
    const auto size = static_cast<long long>(fs::file_size(out));
    // Whole blocks but for the end; a muxer that goes back to fill in its
    // header or index adds a few small writes.
    EXPECT_LE(watch.Calls(), size / TWriteWatch::Block + 10) << size << " bytes, " << packets << " packets";
    EXPECT_LE(watch.SmallBytes(), 2 * TWriteWatch::Block) << watch.Calls() << " writes";
    EXPECT_LT(watch.Calls() * 4, packets) << size << " bytes";
  }
}

// A disk that fills up while the last blocks go out (8 KiB or 64 KiB short
// of the whole file) fails the job with the system's cause, and the cut
// file goes as every failed job's output does.
TEST_F(OutputHandleTest, AFullDiskFailsTheJobWithTheSystemsCause) {
  for (const TFamily& family : Families()) {
    SCOPED_TRACE(family.Name);
    const std::string whole = Path(std::string("whole-") + family.File);
    const TOutcome done = Convert(family, whole);
    ASSERT_TRUE(done.Finished) << done.Message;
    const auto size = static_cast<long long>(fs::file_size(whole));
    for (const long long shortBy : {8192LL, 65536LL}) {
      SCOPED_TRACE(shortBy);
      ASSERT_GT(size, shortBy);
      const std::string out = Path(std::to_string(shortBy) + "-" + family.File);
      TWriteWatch watch(out, size - shortBy);
      const TOutcome cut = Convert(family, out);
      EXPECT_FALSE(cut.Finished);
      EXPECT_TRUE(cut.Fatal);
      EXPECT_TRUE(EndsWith(cut.Message, out + ": No space left on device")) << cut.Message;
      EXPECT_FALSE(fs::exists(out));
    }
  }
}

// The same on a real small file system, which also holds a file of the
// user's: the disk is full before the whole output is written.
TEST_F(OutputHandleTest, AFullFileSystemFailsTheJobWithTheSystemsCause) {
  std::vector<long long> sizes;
  for (const TFamily& family : Families()) {
    const std::string whole = Path(std::string("whole-") + family.File);
    const TOutcome done = Convert(family, whole);
    ASSERT_TRUE(done.Finished) << family.Name << ": " << done.Message;
    sizes.push_back(static_cast<long long>(fs::file_size(whole)));
  }
  for (size_t i = 0; i < Families().size(); ++i) {
    const TFamily& family = Families()[i];
    SCOPED_TRACE(family.Name);
    for (const long long shortBy : {8192LL, 65536LL}) {
      SCOPED_TRACE(shortBy);
      const std::string mount = Path("small-" + std::to_string(i) + "-" + std::to_string(shortBy));
      // Pages of 4 KiB: the output's, one for the user's file, less the shortfall.
      const long long room = (sizes[i] + 4095) / 4096 * 4096 + 4096 - shortBy;
      qvTest::TSmallDisk small(mount, std::to_string(room));
      if (!small.Mounted()) GTEST_SKIP() << "a small tmpfs needs root: the real full disk is not tried";
      qvTest::WriteFile(mount + "/notes.txt", std::string(1000, 'n'));
      const std::string out = mount + "/" + family.File;
      const TOutcome cut = Convert(family, out);
      EXPECT_FALSE(cut.Finished);
      EXPECT_TRUE(EndsWith(cut.Message, out + ": No space left on device")) << cut.Message;
      EXPECT_FALSE(fs::exists(out));
      EXPECT_EQ(qvTest::ReadFile(mount + "/notes.txt"), std::string(1000, 'n'));
    }
  }
}

// A first pass puts its log over the log of an earlier run only when it
// ends whole: a pass that fails (its output's disk full, its log's disk full
// in the middle or at the close) or that is stopped leaves the earlier log
// as it was, and no file of its own beside it.
TEST_F(OutputHandleTest, AFirstPassReplacesTheLogOnlyWhenItEndsWhole) {
  const std::string in = Path("long.mkv"), logName = Path("stats-0.log");
  // Enough pictures for a log of more than one block.
  TClipSpec spec = TClipSpec::Tiny(60);
  spec.AudioCodec.clear();
  MakeClip(in, spec);
  struct TRun {
    std::string Out;
    std::string Watched;
    long long Limit;
    int StopAt;
  };
  auto firstPass = [&](const TRun& ARun) {
    TCustomFFmpeg c(2);
    EXPECT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
    c.SetExtOption(u"vcodec", u"mpeg4");
    c.SetExtOption(u"b", u"100000");
    c.SetExtOption(u"pass", u"1");
    c.SetExtOption(u"passlogfile", W(Path("stats")));
    const int handle = ::open(ARun.Out.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    EXPECT_EQ(c.OpenOutputFile(W(ARun.Out), false, handle), 1) << S(c.LastErrMsg());
    ::close(handle);
    if (ARun.StopAt > 0) {
      c.ReportInterval = 0;
      // Called on the converting thread: the stop is seen at the next packet.
      c.FOnProgress = [&](TObject*, Integer, Integer frame, Integer, Single, Single, Int64, Int64, Int64) {
        if (frame >= ARun.StopAt) c.Stop(false);
      };
    }
    TWriteWatch watch(ARun.Watched, ARun.Limit);
    c.StartConvert(false);
    return TOutcome{c.Finished(), c.FatalException(), S(c.FatalMessage())};
  };
  const TOutcome first = firstPass({Path("first.avi"), Path("nothing"), -1, 0});
  ASSERT_TRUE(first.Finished) << first.Message;
  const std::string good = qvTest::ReadFile(logName);
  ASSERT_EQ(std::count(good.begin(), good.end(), ';'), 600);
  ASSERT_GT(good.size(), 65536u);

  const std::string logFull = "Cannot write log file " + logName + " for pass-1 encoding: No space left on device";
  const struct {
    const char* Name;
    TRun Run;
    std::string Fatal;
  } cases[] = {
      {"the output's disk full", {Path("full.avi"), Path("full.avi"), 20000, 0}, ": No space left on device"},
      {"the log's disk full", {Path("a.avi"), logName, 0, 0}, logFull},
      {"the log's disk full at its close", {Path("b.avi"), logName, 65536, 0}, logFull},
      {"stopped", {Path("stopped.avi"), Path("nothing"), -1, 100}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TOutcome run = firstPass(c.Run);
    EXPECT_FALSE(run.Finished);
    EXPECT_TRUE(EndsWith(run.Message, c.Fatal)) << run.Message;
    EXPECT_EQ(run.Fatal, !c.Fatal.empty()) << run.Message;
    EXPECT_TRUE(qvTest::ReadFile(logName) == good);
    for (const auto& entry : fs::directory_iterator(Dir))
      EXPECT_NE(entry.path().filename().string().rfind("stats-0.log.", 0), 0u) << entry.path();
  }
  // A whole pass replaces the log.
  qvTest::WriteFile(logName, "earlier");
  const TOutcome again = firstPass({Path("again.avi"), Path("nothing"), -1, 0});
  ASSERT_TRUE(again.Finished) << again.Message;
  const std::string replaced = qvTest::ReadFile(logName);
  EXPECT_EQ(std::count(replaced.begin(), replaced.end(), ';'), 600);
}

}  // namespace
