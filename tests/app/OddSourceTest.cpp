// Odd sources made with the ffmpeg command, through the job road of five
// profile families: each job ends as it should and says why it fails, its
// output is as long as the ffmpeg command's within a frame, a picture the
// display turns comes out upright, and a device gets what it plays. Full
// disks end with their cause and leave no half-written file.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <numeric>
#include <sstream>
#include <sys/mount.h>
#include <unistd.h>

#include "JobRoadTest.h"
#include "MediaTestSupport.h"
#include "SmallDisk.h"
#include "app/DVDAuthoring.h"
#include "app/JobStarter.h"
#include "app/JobTable.h"
#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"
#include "core/ScopeGuard.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFEncoder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

namespace fs = std::filesystem;

// Runs the ffmpeg command; fails the test when it fails.
void Ffmpeg(std::vector<std::string> AArgs) {
  AArgs.insert(AArgs.begin(), {"ffmpeg", "-v", "error", "-y"});
  const TToolResult r = RunTool(AArgs);
  ASSERT_EQ(r.Status, 0) << r.Output;
}

// A 64x48 picture whose top left corner is white and the rest black,
// and a tone.
std::vector<std::string> MarkedClip(double ASeconds, const std::string& ARate = "25") {
  const std::string t = std::to_string(ASeconds);
  return {"-f", "lavfi", "-i", "color=c=black:s=64x48:r=" + ARate + ",drawbox=x=0:y=0:w=16:h=12:c=white:t=fill",
          "-f", "lavfi", "-i", "sine=f=440:sample_rate=44100",
          "-t", t};
}

// The quarter (0 top left, 1 top right, 2 bottom left, 3 bottom right)
// that is brightest in the first picture of a file.
int MarkedQuarter(const std::string& APath) {
  const TDecoded d = DecodeAll(APath, 0, 1);
  if (d.Pictures.empty() || d.Width <= 0 || d.Height <= 0) return -1;
  double sum[4] = {};
  const std::vector<unsigned char>& y = d.Pictures.front();
  for (Integer row = 0; row < d.Height; ++row)
    for (Integer col = 0; col < d.Width; ++col)
      sum[(row * 2 / d.Height) * 2 + col * 2 / d.Width] += y[static_cast<size_t>(row) * d.Width + col];
  return static_cast<int>(std::max_element(sum, sum + 4) - sum);
}

// ffprobe's values of entries of the first video stream by key ("pix_fmt",
// "TAG:rotate", ...), read with one run of it; a key it does not print is
// missing.
std::map<std::string, std::string> VideoEntries(const std::string& APath, const std::string& AEntries) {
  const TToolResult r = RunTool({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", AEntries, "-of",
                                 "default=noprint_wrappers=1", APath});
  std::map<std::string, std::string> values;
  if (r.Status != 0) return values;
  std::istringstream lines(r.Output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

std::string Entry(const std::map<std::string, std::string>& AValues, const std::string& AKey) {
  const auto it = AValues.find(AKey);
  return it == AValues.end() ? std::string() : it->second;
}

double Number(const std::string& AText) { return AText.empty() ? -1 : std::atof(AText.c_str()); }

enum TFamily { pfAvi, pfDevice, pfDvd, pfMp3, pfJpeg };
const char* const FamilyNames[] = {"AVI", "iPad HD", "DVD", "MP3", "JPEG frames"};

class OddSourceTest : public TJobRoadTest {
 protected:
  Integer Queue(TFamily AFamily, const std::string& ASource, const std::string& AOutputBase) {
    return Queue(AFamily == pfJpeg ? String(u"Images/Pictures") : W(FamilyNames[AFamily]), ASource, AOutputBase);
  }
  // Queues row 0 with the profile; a DVD job in PAL, a frames job writing
  // JPEG pictures.
  Integer Queue(const String& profileName, const std::string& ASource, const std::string& AOutputBase) {
    const Integer row = QueueJob(profileName, W(ASource), W(OutputPath(profileName, AOutputBase)));
    if (profileName == u"DVD") JobTable::Job(row).VideoSize = u"DVD(PAL 4:3)";
    if (profileName == u"Images/Pictures") JobTable::Record(row).Output = u"JPEG";
    return row;
  }
};

struct TSource {
  const char* Name;
  std::function<void(const std::string&)> Make;  // writes the source
  const char* Extension;
  bool CutShort;
  int Turn;  // the display's turn, degrees clockwise
};

// One source per test, so that the table's cells run side by side.
class OddSourceTable : public OddSourceTest, public ::testing::WithParamInterface<int> {};

TEST_P(OddSourceTable, EndsAsItShouldInEveryProfileFamily) {
  auto cut = [](const std::string& AWhole, const std::string& APath, double AFraction) {
    const std::string bytes = qvTest::ReadFile(AWhole);
    qvTest::WriteFile(APath, bytes.substr(0, static_cast<size_t>(bytes.size() * AFraction)));
  };
  auto rotated = [this](int ATurn) {
    return [this, ATurn](const std::string& APath) {
      const std::string plain = Path("plain.mp4");
      std::vector<std::string> a = MarkedClip(1);
      for (const char* s : {"-c:v", "mpeg4", "-c:a", "aac"}) a.push_back(s);
      a.push_back(plain);
      Ffmpeg(a);
      Ffmpeg({"-i", plain, "-c", "copy", "-metadata:s:v:0", "rotate=" + std::to_string(ATurn), APath});
    };
  };
  const std::vector<TSource> sources = {
      {"an MP4 cut to 40 %",
       [&](const std::string& APath) {
         std::vector<std::string> a = MarkedClip(3);
         for (const char* s : {"-c:v", "mpeg4", "-g", "25", "-c:a", "aac", "-movflags", "+faststart"}) a.push_back(s);
         a.push_back(Path("whole.mp4"));
         Ffmpeg(a);
         cut(Path("whole.mp4"), APath, 0.4);
       },
       ".mp4", true, 0},
      {"a Matroska file holding less than it declares",
       [&](const std::string& APath) {
         std::vector<std::string> a = MarkedClip(3);
         for (const char* s : {"-c:v", "mpeg4", "-g", "25", "-c:a", "mp2"}) a.push_back(s);
         a.push_back(Path("whole.mkv"));
         Ffmpeg(a);
         cut(Path("whole.mkv"), APath, 0.5);
       },
       ".mkv", true, 0},
      {"an AVI cut to 40 % (its index gone)",
       [&](const std::string& APath) {
         std::vector<std::string> a = MarkedClip(3);
         for (const char* s : {"-c:v", "mpeg4", "-g", "25", "-c:a", "libmp3lame"}) a.push_back(s);
         a.push_back(Path("whole.avi"));
         Ffmpeg(a);
         cut(Path("whole.avi"), APath, 0.4);
       },
       ".avi", true, 0},
      {"an MP4 the display turns 90 degrees", rotated(90), ".mp4", false, 90},
      {"an MP4 the display turns 270 degrees", rotated(270), ".mp4", false, 270},
      {"7.1 AAC",
       [&](const std::string& APath) {
         std::vector<std::string> a = MarkedClip(1);
         for (const char* s : {"-c:v", "mpeg4", "-c:a", "aac", "-ac", "8", "-channel_layout", "7.1"}) a.push_back(s);
         a.push_back(APath);
         Ffmpeg(a);
       },
       ".mkv", false, 0},
      {"10-bit HEVC",
       [&](const std::string& APath) {
         std::vector<std::string> a = MarkedClip(1);
         for (const char* s : {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
                               "log-level=error", "-c:a", "aac"})
           a.push_back(s);
         a.push_back(APath);
         Ffmpeg(a);
       },
       ".mkv", false, 0},
      {"4:4:4 H.264",
       [&](const std::string& APath) {
         std::vector<std::string> a = MarkedClip(1);
         for (const char* s : {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p", "-c:a", "aac"})
           a.push_back(s);
         a.push_back(APath);
         Ffmpeg(a);
       },
       ".mkv", false, 0},
      {"a 3 s WMV at 30 pictures a second",
       [&](const std::string& APath) {
         std::vector<std::string> a = MarkedClip(3, "30");
         a.push_back(APath);
         Ffmpeg(a);
       },
       ".wmv", false, 0},
  };
  const std::vector<TFamily> families = {pfAvi, pfDevice, pfDvd, pfMp3, pfJpeg};
  // What the ffmpeg command makes with each family's settings: one run with
  // an output per family, as its start-up costs more than these short
  // conversions.
  auto references = [&](const std::string& ASource, const std::function<std::string(TFamily)>& AOut) {
    std::vector<std::string> a = {"-i", ASource};
    for (TFamily family : families) {
      switch (family) {
        case pfAvi: a.insert(a.end(), {"-c:v", "msmpeg4v2", "-c:a", "libmp3lame", "-ac", "2"}); break;
        case pfDevice:
          // Its length is all that is compared: the quickest preset serves.
          a.insert(a.end(), {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-s", "960x540", "-r",
                             "30", "-b:v", "1500k", "-c:a", "aac", "-ac", "2"});
          break;
        case pfDvd: a.insert(a.end(), {"-target", "pal-dvd", "-aspect", "4:3"}); break;
        case pfMp3: a.insert(a.end(), {"-vn", "-c:a", "libmp3lame"}); break;
        case pfJpeg: fs::create_directories(AOut(family)); break;
      }
      a.push_back(family == pfJpeg ? AOut(family) + "/%d.jpg" : AOut(family));
    }
    Ffmpeg(a);
  };

  ASSERT_LT(static_cast<size_t>(GetParam()), sources.size());
  const int n = GetParam() + 1;
  {
    const TSource& source = sources[static_cast<size_t>(GetParam())];
    const std::string src = Path("src" + std::to_string(n) + source.Extension);
    source.Make(src);
    auto referenceOf = [&](TFamily AFamily) {
      const std::string ext = AFamily == pfAvi      ? ".avi"
                              : AFamily == pfDevice ? ".mp4"
                              : AFamily == pfDvd    ? ".vob"
                              : AFamily == pfMp3    ? ".mp3"
                                                    : "";
      return Path("ref" + std::to_string(n) + "_" + std::to_string(AFamily) + ext);
    };
    references(src, referenceOf);
    for (TFamily family : families) {
      SCOPED_TRACE(std::string(source.Name) + " with " + FamilyNames[family]);
      const std::string base = "out" + std::to_string(n) + "_" + std::to_string(family);
      const Integer row = Queue(family, src, base);
      TJobStarter starter(&Encoder);
      const auto [end, reason] = Run(starter, row);
      const std::string output = S(JobTable::Job(0).OutputFile);
      const std::string ref = referenceOf(family);
      // Where the job's video or sound is to be read.
      std::string written = output;
      if (family == pfJpeg) written = S(starter.JPEGBmpDir());
      if (source.CutShort) {
        EXPECT_EQ(end, "Fail");
        EXPECT_NE(reason.find("\" is damaged or cut short: it ends at 00:00:0"), std::string::npos) << reason;
        EXPECT_NE(reason.find(" of the 00:00:03."), std::string::npos) << reason;
        EXPECT_NE(reason.find(" it declares. What was converted up to there is kept in \"" + written + "\"."),
                  std::string::npos)
            << reason;
      } else {
        ASSERT_EQ(end, "Success") << reason;
        if (family == pfDvd) written = Path(base + "/VIDEO_TS/VTS_01_1.VOB");
      }
      ASSERT_TRUE(fs::exists(written)) << written;

      if (family == pfJpeg) {
        size_t ours = 0, theirs = 0;
        for (const auto& e : fs::directory_iterator(written)) ours += e.path().extension() == ".jpg";
        for (const auto& e : fs::directory_iterator(ref)) theirs += e.path().extension() == ".jpg";
        EXPECT_NEAR(static_cast<double>(ours), static_cast<double>(theirs), 1.0);
        EXPECT_EQ(MarkedQuarter(written + "/1.jpg"), MarkedQuarter(ref + "/1.jpg"));
        const TDecoded first = DecodeAll(written + "/1.jpg", 0), theirFirst = DecodeAll(ref + "/1.jpg", 0);
        EXPECT_EQ(first.Width, theirFirst.Width);
        EXPECT_EQ(first.Height, theirFirst.Height);
        continue;
      }
      const TFileReport ours = ReadBack(written), theirs = ReadBack(ref);
      ASSERT_TRUE(ours.Opened) << ours.Error;
      ASSERT_TRUE(theirs.Opened) << theirs.Error;
      if (family == pfMp3) {
        ASSERT_TRUE(ours.Find(1) && theirs.Find(1));
        EXPECT_FALSE(ours.Find(0));
        EXPECT_NEAR(ours.Find(1)->Duration, theirs.Find(1)->Duration, 1152.0 / 44100 + 1e-3);
        continue;
      }
      const TStreamReport* v = ours.Find(0);
      const TStreamReport* tv = theirs.Find(0);
      ASSERT_TRUE(v && tv);
      const double rate = family == pfDevice ? 30 : 25;
      EXPECT_NEAR(v->Packets / rate, tv->Packets / rate, 1 / rate + 1e-6) << v->Packets << " against " << tv->Packets;
      // The length players read from the authored title.
      if (family == pfDvd) {
        EXPECT_NEAR(Number(ProbeEntry(written, "format=duration")), Number(ProbeEntry(ref, "format=duration")),
                    1 / rate + 1e-3);
      }
      EXPECT_EQ(v->Width, tv->Width);
      EXPECT_EQ(v->Height, tv->Height);
      EXPECT_EQ(MarkedQuarter(written), MarkedQuarter(ref));
      if (const TStreamReport* a = ours.Find(1); a && theirs.Find(1)) {
        EXPECT_EQ(a->Channels, theirs.Find(1)->Channels);
      }
      if (source.Turn == 0 && family != pfDevice) continue;
      const auto entries =
          VideoEntries(written, "stream=pix_fmt,profile,level:stream_side_data=rotation:stream_tags=rotate");
      if (source.Turn) {
        std::string turn;  // whatever ffprobe tells of a rotation
        for (const auto& [key, value] : entries)
          if (key != "pix_fmt" && key != "profile" && key != "level") turn += key + "=" + value + " ";
        EXPECT_EQ(turn, "") << "a player would turn it again";
      }
      if (family == pfDevice) {
        EXPECT_EQ(Entry(entries, "pix_fmt"), "yuv420p");
        const std::string profile = Entry(entries, "profile");
        EXPECT_TRUE(profile == "High" || profile == "Main" || profile == "Constrained Baseline") << profile;
        // The profile's level: what the encoder writes for the device's size
        // and rate from a plain 8-bit 4:2:0 picture.
        EXPECT_EQ(Entry(entries, "level"), Entry(VideoEntries(ref, "stream=level"), "level"));
      }
    }
  }
}

// The sources of the table above, by index.
INSTANTIATE_TEST_SUITE_P(Sources, OddSourceTable, ::testing::Range(0, 9));

using qvTest::TSmallDisk;

// JPEG frames, and BMP frames written in pieces (the headers, then each
// row), of which the disk takes part before it is full.
TEST_F(OddSourceTest, FramesOnAFullDiskNameTheFileAndTheCauseAndLeaveNoHalfFrame) {
  const std::string src = Path("shots.mkv");
  Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t", "3", "-c:v", "mpeg4", "-q:v", "2", src});
  for (const std::string kind : {"jpg", "bmp"}) {
    SCOPED_TRACE(kind);
    const std::string disk = Path("disk-" + kind);
    // Room for a few frames and part of one more.
    TSmallDisk small(disk, kind == "bmp" ? "256k" : "96k");
    if (!small.Mounted()) GTEST_SKIP() << "a small tmpfs needs root: the full-disk case of the frames is not run";
    const Integer row = Queue(pfJpeg, src, "disk-" + kind + "/shots");
    if (kind == "bmp") JobTable::Record(row).Output = u"BMP";
    TJobStarter starter(&Encoder);
    const auto [end, reason] = Run(starter, row);
    const std::string dir = disk + "/shots";
    EXPECT_EQ(S(starter.JPEGBmpDir()), dir);
    EXPECT_EQ(end, "Fail");
    const std::string head = "Cannot write the frame \"" + dir + "/";
    ASSERT_EQ(reason.compare(0, head.size(), head), 0) << reason;
    const int failed = std::atoi(reason.c_str() + head.size());
    EXPECT_EQ(reason, head + std::to_string(failed) + "." + kind + "\": no space left on the device. The folder \"" +
                          dir + "\" keeps the " + std::to_string(failed - 1) + " frames written before it.");
    EXPECT_GT(failed, 1);
    // The frames before it are whole; the one that failed is gone.
    int frames = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string data = qvTest::ReadFile(e.path());
      ++frames;
      if (kind == "bmp") {
        EXPECT_EQ(data.size(), 54u + 160 * 3 * 120) << e.path() << " is cut short";
      } else {
        ASSERT_GE(data.size(), 4u) << e.path();
        EXPECT_EQ(data.substr(data.size() - 2), "\xFF\xD9") << e.path() << " is cut short";
      }
    }
    EXPECT_EQ(frames, failed - 1);
  }
}

TEST_F(OddSourceTest, AuthoringOnAFullDiskNamesTheCauseAndLeavesNothingInTheFolder) {
  const std::string src = Path("movie.mkv");
  std::vector<std::string> a = MarkedClip(2);
  for (const char* s : {"-c:v", "mpeg4", "-c:a", "mp2"}) a.push_back(s);
  a.push_back(src);
  Ffmpeg(a);
  // The conversion itself goes to a disk with room; the DVD folder to a full one.
  const Integer row = Queue(pfDvd, src, "movie_new");
  TJobStarter starter(&Encoder);
  Notices.clear();
  ASSERT_TRUE(starter.StartConvert(row)) << S(starter.Message());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::mutex> g(Mutex);
      if (!Notices.empty() && Notices.back().TaskIndex == -1) break;
    }
    CheckSynchronize(10);
  }
  const std::string mpeg = S(JobTable::Job(0).OutputFile);
  ASSERT_GT(fs::file_size(mpeg), 128u * 1024);
  const std::string disk = Path("disk");
  TSmallDisk small(disk, "64k");
  if (!small.Mounted()) GTEST_SKIP() << "a small tmpfs needs root: the full-disk case of the authoring is not run";
  const std::string folder = disk + "/movie_new";
  const TDVDAuthoringResult r = DVDAuthoring::RunDVDAuthoring(W(folder), W(mpeg), u"PAL");
  EXPECT_FALSE(r.Succeeded);
  EXPECT_EQ(S(r.ErrorText), "Cannot write the DVD folder \"" + folder + "\": no space left on the device.");
  EXPECT_FALSE(fs::exists(folder)) << "the failed authoring left its folder";
  EXPECT_TRUE(fs::is_empty(disk));
  EXPECT_EQ(DVDAuthoring::FinishDVDAuthoring(r, W(mpeg)), u"Fail");
  EXPECT_TRUE(fs::exists(mpeg)) << "the converted video is kept";
}

// A 3.6 s clip, black and silent but for one white picture and one beep
// at 2.6 s.
TClipSpec MarkedSpec(const std::string& AAudioCodec) {
  TClipSpec spec = TClipSpec::Tiny(3.6);
  spec.RateNum = spec.Gop = 25;
  spec.AudioCodec = AAudioCodec;
  spec.Mark = 2.6;
  return spec;
}

// The flash and the beep come out together, within two pictures at 25 a
// second. The lossless sources are decoded on as many threads as the
// machine has CPUs, each frame given back some packets after its own.
TEST_F(OddSourceTest, TheSoundStaysWithThePictureByContent) {
  const struct {
    const char* Name;
    const char* Codec;
    double AudioStart, HoleAt;
    std::vector<const char*> Profiles;
  } cases[] = {
      {"FLAC", "flac", 0, -1, {"MKV", "iPad HD", "DVD"}},       {"ALAC", "alac", 0, -1, {"MKV", "iPad HD"}},
      {"WavPack", "wavpack", 0, -1, {"MKV", "iPad HD"}},        {"sound from 2 s on", "mp2", 2, -1, {"AVI", "MKV"}},
      {"a 1 s hole in the sound", "mp2", 0, 1, {"AVI", "MKV"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    TClipSpec spec = MarkedSpec(c.Codec);
    spec.AudioStart = c.AudioStart;
    spec.HoleAt = c.HoleAt;
    spec.HoleLength = c.HoleAt >= 0 ? 1 : 0;
    const std::string src = Path("marked" + std::to_string(++n) + ".mkv");
    MakeClip(src, spec);
    int k = 0;
    for (const char* profile : c.Profiles) {
      SCOPED_TRACE(std::string(c.Name) + " with " + profile);
      const std::string base = "marked" + std::to_string(n) + "_" + std::to_string(++k);
      const Integer row = Queue(W(profile), src, base);
      TJobStarter starter(&Encoder);
      const auto [end, reason] = Run(starter, row);
      ASSERT_EQ(end, "Success") << reason;
      const std::string written =
          std::string(profile) == "DVD" ? Path(base + "/VIDEO_TS/VTS_01_1.VOB") : S(JobTable::Job(0).OutputFile);
      const TMarkTimes got = MarkTimes(written);
      ASSERT_GE(got.Flash, 0);
      ASSERT_GE(got.Beep, 0);
      EXPECT_NEAR(got.Beep - got.Flash, 0, 0.08) << "flash " << got.Flash << ", beep " << got.Beep;
    }
  }
}

// An audio stream without a packet beside 4 s of picture: the sound
// families would write a header without a sample; a video keeps its picture.
TEST_F(OddSourceTest, AnOutputWithoutAFrameOfWhatItIsForFailsAndSaysWhy) {
  TClipSpec spec = TClipSpec::Tiny(4);
  spec.AudioStart = 10;
  const std::string src = Path("no sound.mkv");
  MakeClip(src, spec);
  for (const std::string profile : {"MP3", "WAV", "AVI"}) {
    SCOPED_TRACE(profile);
    const Integer row = Queue(W(profile), src, "no sound_" + profile);
    TJobStarter starter(&Encoder);
    const auto [end, reason] = Run(starter, row);
    const std::string output = S(JobTable::Job(0).OutputFile);
    if (profile == "AVI") {
      EXPECT_EQ(end, "Success") << reason;
      continue;
    }
    EXPECT_EQ(end, "Fail");
    EXPECT_EQ(reason, "Nothing was written to \"" + output + "\": the audio stream of \"" + src +
                          "\" gave no sound to convert.");
    EXPECT_FALSE(fs::exists(output));
  }
}

// An elementary stream carries no times: its pictures come out of the
// decoder in the order they are shown, some packets after their own when
// it has B-frames. Every one of them is in the output, the first one first.
// The encoders run on one thread, so the streams are the same on every
// machine.
TEST_F(OddSourceTest, AnElementaryStreamWithBFramesKeepsEveryPicture) {
  // 2 s of a moving pattern at 25 a second whose first picture alone is white.
  const std::vector<std::string> pattern = {
      "-f", "lavfi", "-i",  "testsrc2=size=160x120:rate=25,drawbox=c=white:t=fill:enable=eq(n\\,0)",
      "-t", "2",     "-bf", "3"};
  struct {
    const char* Name;
    std::vector<std::string> Codec;
  } const sources[] = {
      {"stream.h264", {"-c:v", "libx264", "-preset", "ultrafast", "-threads", "1", "-f", "h264"}},
      {"stream.h265",
       {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "pools=none:frame-threads=1:log-level=error", "-f",
        "hevc"}},
  };
  struct {
    const char* Profile;
    const char* VideoCodec;  // empty: the profile's
  } const families[] = {{"MKV", ""}, {"MP4", "h264(Normal)"}, {"AVI", ""}};
  int n = 0;
  for (const auto& source : sources) {
    std::vector<std::string> a = pattern;
    a.insert(a.end(), source.Codec.begin(), source.Codec.end());
    const std::string src = Path(source.Name);
    a.push_back(src);
    Ffmpeg(a);
    ASSERT_EQ(ReadBack(src).Find(0)->Packets, 50) << "the source's pictures";
    for (const auto& family : families) {
      SCOPED_TRACE(std::string(source.Name) + " to " + family.Profile + " " + family.VideoCodec);
      const Integer row = Queue(W(family.Profile), src, "es" + std::to_string(++n));
      if (*family.VideoCodec) JobTable::Job(row).VideoCodec = W(family.VideoCodec);
      TJobStarter starter(&Encoder);
      const auto [end, reason] = Run(starter, row);
      ASSERT_EQ(end, "Success") << reason;
      const std::string out = S(JobTable::Job(0).OutputFile);
      const TFileReport r = ReadBack(out);
      ASSERT_TRUE(r.Opened) << r.Error;
      ASSERT_TRUE(r.Find(0));
      EXPECT_EQ(r.Find(0)->Packets, 50);
      const TDecoded first = DecodeAll(out, 0, 1);
      ASSERT_EQ(first.Pictures.size(), 1u);
      const std::vector<unsigned char>& y = first.Pictures.front();
      const double mean =
          std::accumulate(y.begin(), y.begin() + first.Width * first.Height, 0.0) / (first.Width * first.Height);
      EXPECT_GT(mean, 200) << "the first picture is not the white one";
    }
  }
}

// The frames' times make an image job's progress, as a file's do.
TEST_F(OddSourceTest, AnImageJobsProgressCarriesTheFramesTime) {
  const std::string src = Path("shots.mkv");
  std::vector<std::string> a = MarkedClip(2);
  for (const char* s : {"-c:v", "mpeg4", "-c:a", "mp2"}) a.push_back(s);
  a.push_back(src);
  Ffmpeg(a);
  Int64 latest = -1, total = -1;
  Encoder.OnProgress = [&](TObject*, PProgressInfo AInfo) {
    latest = std::max(latest, AInfo->CurrentDuration);
    total = AInfo->TotalDuration;
  };
  auto unhook = ScopeExit([&] {
    Encoder.Stop(true);
    Encoder.OnProgress = nullptr;
  });
  const Integer row = Queue(pfJpeg, src, "shots");
  TJobStarter starter(&Encoder);
  const auto [end, reason] = Run(starter, row);
  EXPECT_EQ(end, "Success") << reason;
  EXPECT_GT(total, 0);
  EXPECT_NEAR(latest / 1e6, 2.0, 0.05);
}

}  // namespace
