#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "JobRoadTest.h"
#include "MediaTestSupport.h"
#include "app/DVDAuthoring.h"
#include "app/JobStarter.h"
#include "app/JobTable.h"
#include "app/ProfileGrid.h"
#include "app/ProfileTable.h"
#include "app/Settings.h"
#include "core/Streams.h"
#include "core/Strings.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFEncoder.h"
#include "framework/Graphics.h"
#include "media/FrameOutput.h"
#include "platform/ImageFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

// What a finished conversion of the 2-second clip should read back as.
struct TExpected {
  const char* Format;  // a name the container's format name holds
  const char* Video;   // decoder name; empty: no video stream
  const char* Audio;
};

// The engine's encoders as the decoders of their streams name them.
std::string DecoderName(const String& encoder) {
  const std::string e = S(encoder);
  if (e == "libx264") return "h264";
  if (e == "libxvid") return "mpeg4";
  if (e == "libmp3lame") return "mp3";
  if (e == "libopencore_amrnb") return "amr_nb";
  if (e == "libtheora") return "theora";
  if (e == "libvorbis") return "vorbis";
  if (e == "flv") return "flv1";
  return e;
}

class JobStarterTest : public TJobRoadTest {
 protected:
  std::string Clip(const char* AName, double ASeconds = 2) {
    const std::string path = Path(AName);
    TClipSpec spec;
    spec.Width = 64;
    spec.Height = 48;
    spec.Seconds = ASeconds;
    spec.Gop = 5;
    MakeClip(path, spec);
    return path;
  }

  // A job with a profile's default settings, its output named in the test's folder.
  Integer ProfileJob(const String& AProfile, const std::string& ASource, const std::string& AOutputBase) {
    return QueueJob(AProfile, W(ASource), W(OutputPath(AProfile, AOutputBase)));
  }
};

// One sweep case: an offered profile, with another of its video codec
// choices where one is named.
struct TSweepCase {
  Integer Profile;
  const char16_t* VideoCodec;
};

std::vector<TSweepCase> SweepCases() {
  std::vector<TSweepCase> cases;
  for (Integer i = 0; i < FormatComboCount; ++i) cases.push_back({i, nullptr});
  // Both H.264 choices of the profiles that offer them.
  for (const char16_t* name : {u"MP4", u"MOV"})
    for (Integer i = 0; i < FormatComboCount; ++i)
      if (ProfileTable::FormatComboItems(i) == name)
        for (const char16_t* codec : {u"h264(Normal)", u"h264(High)"}) cases.push_back({i, codec});
  return cases;
}

// ffprobe's entries of the first stream of a kind ("v" or "a"), by name.
std::map<std::string, std::string> StreamEntries(const std::string& APath, const char* AKind) {
  const TToolResult r =
      RunTool({"ffprobe", "-v", "error", "-select_streams", std::string(AKind) + ":0", "-show_entries",
               "stream=codec_name,profile,level,width,height,r_frame_rate,bit_rate,sample_rate,channels", "-of",
               "default=noprint_wrappers=1", APath});
  std::map<std::string, std::string> entries;
  size_t start = 0;
  while (r.Status == 0 && start < r.Output.size()) {
    size_t end = r.Output.find('\n', start);
    if (end == std::string::npos) end = r.Output.size();
    const std::string line = r.Output.substr(start, end - start);
    const size_t eq = line.find('=');
    if (eq != std::string::npos) entries[line.substr(0, eq)] = line.substr(eq + 1);
    start = end + 1;
  }
  return entries;
}

// The profile an H.264 choice asks of the encoder; a plain "h264" leaves
// it to the encoder, which writes High for 8-bit 4:2:0 pictures.
std::string AskedH264Profile(const String& AChoice) {
  if (LowerCase(AChoice) == u"h264(normal)") return "Main";
  return "High";
}

// The rate as ffprobe writes it ("30000/1001") for a profile's rate text.
double RateOf(const std::string& AText) {
  int num = 0, den = 1;
  if (std::sscanf(AText.c_str(), "%d/%d", &num, &den) != 2 || den == 0) return std::atof(AText.c_str());
  return static_cast<double>(num) / den;
}

class ProfileSweep : public JobStarterTest, public ::testing::WithParamInterface<TSweepCase> {};

// Every offered profile (and both H.264 choices) converts a 2-second clip
// with its default settings and reads back as the profile promises: what
// ffprobe reads of the streams is what the job asked of the encoders.
TEST_P(ProfileSweep, ConvertsAGeneratedClipWithTheProfileDefaults) {
  const String name = ProfileTable::FormatComboItems(GetParam().Profile);
  SCOPED_TRACE(S(name) + (GetParam().VideoCodec ? " " + S(GetParam().VideoCodec) : std::string()));
  const std::string source = Clip("clip.mkv");
  const Integer row = ProfileJob(name, source, "out");
  if (GetParam().VideoCodec) JobTable::Job(row).VideoCodec = GetParam().VideoCodec;
  const ListviewItemsInfo& job = JobTable::Job(row);
  const String format = JobTable::Record(row).Output;
  TJobStarter starter(&Encoder);
  ASSERT_TRUE(starter.StartConvert(row)) << "profile \"" << S(name) << "\" did not start: " << S(starter.Message());
  ASSERT_TRUE(WaitForEnd()) << "profile \"" << S(name) << "\" failed: " << LastError;
  if (format == u"BMP" || format == u"JPEG") {
    const std::filesystem::path dir = Temp.Path() / "clip";
    EXPECT_EQ(S(starter.JPEGBmpDir()), dir.string());
    EXPECT_FALSE(std::filesystem::exists(S(job.OutputFile)));
    for (int i = 1; i <= 50; ++i) {
      const std::string file = (dir / (std::to_string(i) + "." + S(starter.CurrentFileExtension()))).string();
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / ("51." + S(starter.CurrentFileExtension()))));
    const std::string first = qvTest::ReadFile(dir / "1.bmp");
    ASSERT_GT(first.size(), 54u);
    EXPECT_EQ(first.substr(0, 2), "BM");
    return;
  }

  const TOutputOptions& o = starter.OutputOptions();
  const TFileReport r = ReadBack(S(job.OutputFile));
  ASSERT_TRUE(r.Opened) << r.Error;
  const bool audioOnly = format == u"MP3" || format == u"WAV" || format == u"AC3" || format == u"WMA";
  const TStreamReport* v = r.Find(0);
  const TStreamReport* a = r.Find(1);
  ASSERT_TRUE(a) << "no audio stream";
  if (audioOnly) {
    EXPECT_FALSE(v) << "an audio profile wrote video";
  } else {
    ASSERT_TRUE(v) << "no video stream";
  }
  const bool disc = ProfileTable::Traits(name).Disc;
  if (!disc) {
    EXPECT_EQ(a->Codec, DecoderName(o.AudioCodec));
    EXPECT_EQ(a->SampleRate, o.AudioSampleRate);
    EXPECT_EQ(a->Channels, o.AudioChannels);
  }
  EXPECT_NEAR(a->Duration, 2.0, 0.1);
  const std::string out = S(job.OutputFile);
  std::map<std::string, std::string> pa = StreamEntries(out, "a"), pv = v ? StreamEntries(out, "v") : decltype(pa)();
  std::cout << "[ probe    ] " << S(name) << (GetParam().VideoCodec ? " " + S(GetParam().VideoCodec) : std::string())
            << " | " << pv["codec_name"] << " | " << pv["profile"] << " | " << pv["level"] << " | " << pv["width"]
            << "x" << pv["height"] << " | " << pv["r_frame_rate"] << " | " << pv["bit_rate"] << " | "
            << pa["codec_name"] << " | " << pa["profile"] << " | " << pa["sample_rate"] << " | " << pa["channels"]
            << " | " << pa["bit_rate"] << std::endl;
  if (!disc) {
    EXPECT_EQ(pa["sample_rate"], std::to_string(o.AudioSampleRate));
    EXPECT_EQ(pa["channels"], std::to_string(o.AudioChannels));
    // The constant-rate encoders write the asked rate into every frame.
    const std::string ac = S(o.AudioCodec);
    if (ac == "libmp3lame" || ac == "mp2" || ac == "ac3" || ac == "wmav2") {
      EXPECT_NEAR(std::atof(pa["bit_rate"].c_str()), o.AudioBitrate, o.AudioBitrate * 0.02) << ac;
    }
  }
  if (!v) return;
  if (!disc) {
    EXPECT_EQ(v->Codec, DecoderName(o.VideoCodec));
  }
  String size = o.FrameSize;
  if (disc) {
    TDiscTarget target;
    ASSERT_TRUE(DVDAuthoring::DiscTargetOf(format, job.VideoSize, target));
    size = target.FrameSize;
  }
  Integer w = 0, h = 0;
  ASSERT_EQ(sscanf(S(size).c_str(), "%dx%d", &w, &h), 2) << S(size);
  EXPECT_EQ(v->Width, w);
  EXPECT_EQ(v->Height, h);
  EXPECT_EQ(pv["width"], std::to_string(w));
  EXPECT_EQ(pv["height"], std::to_string(h));
  double rate = 0;
  if (disc)
    rate = o.NormType == ntNTSC ? 30000.0 / 1001 : 25;
  else
    rate = std::stod(S(o.FrameRate));
  EXPECT_NEAR(RateOf(pv["r_frame_rate"]), rate, rate * 0.002) << pv["r_frame_rate"];
  if (o.VideoCodec == u"libx264") {
    EXPECT_EQ(pv["profile"], AskedH264Profile(job.VideoCodec));
    EXPECT_GT(std::atoi(pv["level"].c_str()), 0);
    // The encoder writes the settings it ran with into the stream.
    EXPECT_NE(qvTest::ReadFile(out).find("bitrate=" + std::to_string(o.VideoBitrate / 1000) + " "), std::string::npos)
        << "the encoder did not run at " << o.VideoBitrate;
  }
  const double frame = 1 / rate;
  if (r.Format == "ogg") {
    // Ogg keeps variable timestamps: frames are not repeated to fill the
    // rate, but each sits on its grid and the last one ends the clip.
    const std::vector<double> times = PacketTimes(S(job.OutputFile), 0);
    ASSERT_FALSE(times.empty());
    for (double t : times) EXPECT_NEAR(t * rate, std::round(t * rate), 0.01) << t;
    EXPECT_NEAR(times.back() + frame, 2.0, frame + 0.001);
  } else {
    // Frames at the asked rate make the length; some containers keep no
    // duration for the last packet, so their times may fall a frame shorter.
    EXPECT_NEAR(v->Packets / rate, 2.0, frame + 0.001) << v->Packets << " frames";
  }
  EXPECT_NEAR(v->Duration, 2.0, 2 * frame + 0.001);
}

INSTANTIATE_TEST_SUITE_P(EveryOfferedProfile, ProfileSweep, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<TSweepCase>& info) {
                           std::string n;
                           String text = ProfileTable::FormatComboItems(info.param.Profile);
                           if (info.param.VideoCodec) text += String(u" ") + info.param.VideoCodec;
                           for (char c : S(text)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n + "_" + std::to_string(info.index);
                         });

}  // namespace

namespace {

// File names are the system's bytes: a source and a folder named with a
// byte that is not UTF-8 are converted and authored as any other.
TEST_F(JobStarterTest, ADvdJobConvertsAndIsAuthoredIntoAFolderWithOneTitleOfTheClipsLength) {
  for (const std::string& name : {std::string("movie"), std::string("latin1_caf\xe9")}) {
    SCOPED_TRACE(name);
    const std::string source = Clip((name + ".mkv").c_str());
    const std::string folder = Path(name + "_dir/" + name + "_new");
    std::filesystem::create_directories(Path(name + "_dir"));
    JobTable::ClearJobTables();
    const Integer row = QueueJob(u"DVD", FileNameToString(source), FileNameToString(folder + ".mpg"));
    JobTable::Job(row).VideoSize = u"DVD(PAL 4:3)";
    TJobStarter starter(&Encoder);
    Notices.clear();
    ASSERT_TRUE(starter.StartConvert(row)) << S(starter.Message());
    ASSERT_TRUE(WaitForEnd()) << LastError;
    const String mpeg = JobTable::Job(row).OutputFile;
    EXPECT_EQ(mpeg, FileNameToString(folder + ".mpg"));
    const TDVDAuthoringResult authored = DVDAuthoring::AuthorDVDJob(row);
    ASSERT_TRUE(authored.Succeeded) << S(authored.ErrorText);
    EXPECT_EQ(DVDAuthoring::FinishDVDAuthoring(authored, mpeg), u"Success");
    EXPECT_FALSE(std::filesystem::exists(folder + ".mpg"));

    Integer exitCode = -1;
    String output, error;
    ASSERT_TRUE(DVDAuthoring::ExecuteAndWait(u"lsdvd", {FileNameToString(folder)}, exitCode, output, error))
        << "lsdvd: " << S(error);
    const std::string text = S(output);
    EXPECT_NE(text.find("Title: 01, Length: 00:00:02"), std::string::npos) << text;
    EXPECT_EQ(text.find("Title: 02"), std::string::npos) << text;
  }
}

TEST_F(JobStarterTest, ACodecThatNamesNoEncoderIsRefusedWhenTheJobStarts) {
  const std::string source = Clip("clip.mkv", 0.4);
  const Integer row = ProfileJob(u"RM", source, "out");
  JobTable::Job(row).VideoCodec = u"rm10";
  TJobStarter starter(&Encoder);
  EXPECT_FALSE(starter.StartConvert(row));
  EXPECT_NE(S(starter.Message()).find("\"rm10\""), std::string::npos) << S(starter.Message());
  EXPECT_EQ(Encoder.TasksCount(), 0);
}

// The H.264 encoder of a job picks its own thread count, as the library's
// command lets it: more than one wherever there is more than one core.
TEST_F(JobStarterTest, AnH264JobsEncoderRunsTheThreadsItChooses) {
  const std::string source = (Temp.Path() / "clip.mkv").string();
  TClipSpec spec;
  spec.Width = 160;  // x264 takes at most a thread for two rows of blocks
  spec.Height = 120;
  MakeClip(source, spec);
  const Integer row = ProfileJob(u"MKV", source, "out");
  TJobStarter starter(&Encoder);
  ASSERT_TRUE(starter.StartConvert(row)) << S(starter.Message());
  ASSERT_TRUE(WaitForEnd()) << LastError;
  const std::string bytes = qvTest::ReadFile(S(JobTable::Job(row).OutputFile));
  const size_t at = bytes.find(" threads=");
  ASSERT_NE(at, std::string::npos) << "no x264 header";
  // One thread on one core, more on more: what x264 chooses for the cores
  // the process may run on.
  const int threads = std::atoi(bytes.c_str() + at + 9);
  if (qvTest::UsableCores() == 1)
    EXPECT_EQ(threads, 1);
  else
    EXPECT_GT(threads, 1);
}

TEST_F(JobStarterTest, SourcesThatCannotBeOpenedFailTheStart) {
  const std::string missing = (Temp.Path() / "missing.mkv").string();
  TJobStarter starter(&Encoder);
  const Integer single = ProfileJob(u"MP4", missing, "out");
  EXPECT_FALSE(starter.StartConvert(single));
  const std::string said = "The source file \"" + missing + "\" is missing.";
  EXPECT_EQ(S(starter.Message()), said);

  const std::string good = Clip("good.mkv", 0.4);
  const Integer join = ProfileJob(u"MKV", good, "joined");
  JobTable::Record(join).Kind = TJobKind::Join;
  String message;
  ASSERT_TRUE(JobTable::SaveJoinList({W(missing), W(good)}, join, message)) << S(message);
  EXPECT_FALSE(starter.StartConvert(join));
  EXPECT_EQ(S(starter.Message()), said);
  EXPECT_EQ(Encoder.TasksCount(), 0);
  // the missing one second in the list
  ASSERT_TRUE(JobTable::SaveJoinList({W(good), W(missing)}, join, message)) << S(message);
  EXPECT_FALSE(starter.StartConvert(join));
  EXPECT_EQ(S(starter.Message()), said);
  EXPECT_EQ(Encoder.TasksCount(), 0);
}

TEST_F(JobStarterTest, AJoinWritesItsSourcesOneAfterAnotherIntoOneOutput) {
  const std::string a = Clip("a.mkv", 1), b = Clip("b.mkv", 1), c = Clip("c.mkv", 1);
  const Integer row = ProfileJob(u"MKV", a, "joined");
  JobTable::Record(row).Kind = TJobKind::Join;
  String message;
  ASSERT_TRUE(JobTable::SaveJoinList({W(a), W(b), W(c)}, row, message)) << S(message);
  TJobStarter starter(&Encoder);
  ASSERT_TRUE(starter.StartConvert(row)) << S(starter.Message());
  EXPECT_EQ(Encoder.TasksCount(), 1);
  EXPECT_TRUE(starter.OutputOptions().Join);
  EXPECT_EQ(starter.Source().Width, 64);
  ASSERT_TRUE(WaitForEnd()) << LastError;
  const TFileReport r = ReadBack(S(JobTable::Job(row).OutputFile));
  ASSERT_TRUE(r.Opened) << r.Error;
  ASSERT_TRUE(r.Find(0));
  EXPECT_NEAR(r.Find(0)->Packets, 75, 1);
}

TEST_F(JobStarterTest, EachJobStartsFromFreshOptions) {
  const std::string source = Clip("clip.mkv", 0.4);
  TJobStarter starter(&Encoder);
  const Integer divx = ProfileJob(u"AVI", source, "first");
  JobTable::Job(divx).VideoCodec = u"divx";
  ASSERT_TRUE(starter.StartConvert(divx)) << S(starter.Message());
  EXPECT_EQ(S(starter.OutputOptions().VideoTag), "DIVX");
  ASSERT_TRUE(WaitForEnd()) << LastError;
  Notices.clear();
  const Integer mp3 = ProfileJob(u"MP3", source, "second");
  ASSERT_TRUE(starter.StartConvert(mp3)) << S(starter.Message());
  EXPECT_EQ(S(starter.OutputOptions().VideoTag), "");
  EXPECT_EQ(S(starter.OutputOptions().ExtOptions), "vn=1");
  ASSERT_TRUE(WaitForEnd()) << LastError;
}

}  // namespace

namespace {

TEST_F(JobStarterTest, TheJpegImageRoadWritesNumberedJpegFrames) {
  const std::string source = Clip("shots.mkv", 0.4);
  const Integer row = ProfileJob(u"Images/Pictures", source, "frames");
  JobTable::Record(row).Output = u"JPEG";
  TJobStarter starter(&Encoder);
  ASSERT_TRUE(starter.StartConvert(row)) << S(starter.Message());
  ASSERT_TRUE(WaitForEnd()) << LastError;
  const std::filesystem::path dir = Temp.Path() / "shots";
  for (int i = 1; i <= 10; ++i) {
    const std::string data = qvTest::ReadFile(dir / (std::to_string(i) + ".jpg"));
    ASSERT_GT(data.size(), 2u) << i;
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(data[1]), 0xD8);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "11.jpg"));
}

// BMP frames are the frames' rows written bottom row first, each padded to
// four bytes, after the headers the bitmap's own BMP writer writes: a file
// loaded into a bitmap and saved again comes back byte for byte, and its
// rows are the decoder's. Widths of every padding, from a GIF, whose
// pictures the engine keeps at their odd width and turns into 24-bit rows
// exactly; and a frame far larger than one write takes, cut in rows and
// padding.
TEST_F(JobStarterTest, TheBmpImageRoadWritesEachFrameAsTheBitmapWriterWouldBottomRowFirst) {
  const struct { int Width, Height; } sizes[] = {{320, 7}, {321, 7}, {322, 7}, {323, 7}, {1279, 240}};
  for (const auto [width, height] : sizes) {
    SCOPED_TRACE(width);
    const std::string name = "odd" + std::to_string(width);
    const std::string source = Path(name + ".gif"), raw = Path(name + ".raw");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=10", "-t",
                       "0.3", "-c:v", "gif", source})
                  .Status,
              0);
    ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-i", source, "-f", "rawvideo", "-pix_fmt", "bgr24", raw}).Status,
              0);
    const std::string rows = qvTest::ReadFile(raw);
    const size_t rowBytes = size_t(width) * 3, frameBytes = rowBytes * height, stride = (rowBytes + 3) / 4 * 4;
    ASSERT_EQ(rows.size(), frameBytes * 3);
    TJobStarter starter(&Encoder);
    ASSERT_EQ(Run(starter, ProfileJob(u"Images/Pictures", source, name)),
              std::make_pair(std::string("Success"), std::string()));
    const std::filesystem::path dir = Temp.Path() / name;
    EXPECT_FALSE(std::filesystem::exists(dir / "4.bmp"));
    for (int f = 0; f < 3; ++f) {
      const std::string file = qvTest::ReadFile(dir / (std::to_string(f + 1) + ".bmp"));
      const std::vector<unsigned char> head = qvGdi::BmpHeaders(width, height, 24);
      ASSERT_EQ(file.size(), head.size() + stride * height) << f;
      EXPECT_EQ(file.substr(0, head.size()), std::string(head.begin(), head.end()));
      for (size_t y = 0; y < size_t(height); ++y) {
        const std::string line = file.substr(head.size() + (height - 1 - y) * stride, stride);
        EXPECT_EQ(line.substr(0, rowBytes), rows.substr(f * frameBytes + y * rowBytes, rowBytes)) << f << " " << y;
        EXPECT_EQ(line.substr(rowBytes), std::string(stride - rowBytes, '\0')) << f << " " << y;
      }
      TBitmap bitmap;
      TMemoryStream in;
      in.WriteBuffer(file.data(), Integer(file.size()));
      in.SetPosition(0);
      bitmap.LoadFromStream(&in);
      TMemoryStream again;
      bitmap.SaveToStream(&again);
      EXPECT_EQ(std::string(static_cast<const char*>(again.Memory()), size_t(again.Size())), file) << f;
    }
  }
}

// Serves the main thread until the condition holds; false after 20 s.
bool WaitUntilServing(const std::function<bool()>& ACondition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ACondition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    CheckSynchronize(1);
  }
  return true;
}

// The first frame of a job held inside the adapter's call until its
// starter goes; the closure of the call keeps its captures on the heap, so
// that one cleared under the call shows as a use after free.
struct THeldFrame {
  std::atomic<bool> Inside{false}, Going{false};
  void Hold() {
    if (Inside.exchange(true)) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Going && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The starter's destructor goes on meanwhile as far as it goes without
    // the encoder's thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
};

// A starter destroyed while its image job runs, with the window's adapter or
// with its own: the job stops, the frame being written as the starter goes
// is written whole, and nothing calls the starter afterwards.
TEST_F(JobStarterTest, AStarterDestroyedWhileItsImageJobRunsStopsItAndIsCalledNoMore) {
  const std::string source = Clip("held.mkv", 8);
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(windows ? "the window's adapter" : "the starter's own adapter");
    {
      std::lock_guard<std::mutex> g(Mutex);
      Notices.clear();
    }
    const Integer row = ProfileJob(u"Images/Pictures", source, "frames");
    JobTable::Record(row).Output = u"JPEG";
    TFrameOutputAdapter adapter;
    auto starter = std::make_unique<TJobStarter>(&Encoder, windows ? &adapter : nullptr);
    auto held = std::make_shared<THeldFrame>();
    if (windows) {
      const TWriteFrameEvent write = adapter.OnWriteFrame;
      adapter.OnWriteFrame = [write, held, text = std::string(40, 'x')](TObject* ASender, POutputFrameInfo AInfo) {
        held->Hold();
        write(ASender, AInfo);
        EXPECT_EQ(text.size(), 40u);
      };
    }
    ASSERT_TRUE(starter->StartConvert(row)) << S(starter->Message());
    const std::filesystem::path folder = S(starter->JPEGBmpDir());
    // Its own adapter is out of reach: the starter goes once a frame is out.
    const bool running =
        WaitUntilServing([&] { return windows ? held->Inside.load() : std::filesystem::exists(folder / "1.jpg"); });
    held->Going = true;
    starter.reset();
    ASSERT_TRUE(running);
    EXPECT_TRUE(Encoder.Terminated());
    ASSERT_TRUE(WaitUntilServing([&] {
      std::lock_guard<std::mutex> g(Mutex);
      return !Notices.empty() && Notices.back().TaskIndex == -1;
    }));
    EXPECT_FALSE(Assigned(adapter.OnWriteFrame));
    EXPECT_FALSE(Assigned(adapter.OnWriteClose));
    // The frames kept are whole and numbered from 1 without a gap.
    int frames = 0;
    while (std::filesystem::exists(folder / (std::to_string(frames + 1) + ".jpg"))) ++frames;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
              frames);
    for (int i = 1; i <= frames; ++i) {
      const std::string data = qvTest::ReadFile(folder / (std::to_string(i) + ".jpg"));
      ASSERT_GT(data.size(), 4u) << i;
      EXPECT_EQ(static_cast<unsigned char>(data[data.size() - 2]), 0xFF) << i;
      EXPECT_EQ(static_cast<unsigned char>(data[data.size() - 1]), 0xD9) << i;
    }
    EXPECT_GE(frames, 1);
    if (windows) {
      // Held at its first frame, the job was stopped long before its 200th.
      EXPECT_LT(frames, 200);
      std::lock_guard<std::mutex> g(Mutex);
      EXPECT_FALSE(Notices.front().Finished);
    }
  }
}

// A start while the job before still runs is refused and leaves that job
// writing its frames where it did.
TEST_F(JobStarterTest, AStartWhileTheJobBeforeRunsIsRefusedAndThatJobGoesOn) {
  const std::string source = Clip("busy.mkv", 4);
  const Integer row = ProfileJob(u"Images/Pictures", source, "busy");
  JobTable::Record(row).Output = u"JPEG";
  const Integer next = ProfileJob(u"Images/Pictures", source, "next");
  JobTable::Record(next).Output = u"JPEG";
  TFrameOutputAdapter adapter;
  TJobStarter starter(&Encoder, &adapter);
  auto held = std::make_shared<THeldFrame>();
  const TWriteFrameEvent write = adapter.OnWriteFrame;
  adapter.OnWriteFrame = [write, held](TObject* ASender, POutputFrameInfo AInfo) {
    held->Hold();
    write(ASender, AInfo);
  };
  ASSERT_TRUE(starter.StartConvert(row)) << S(starter.Message());
  const String folder = starter.JPEGBmpDir();
  ASSERT_TRUE(WaitUntilServing([&] { return held->Inside.load(); }));
  EXPECT_FALSE(starter.StartConvert(next));
  EXPECT_EQ(starter.Message(), TJobStarter::StillRunningMessage);
  EXPECT_EQ(starter.JPEGBmpDir(), folder);
  held->Going = true;
  ASSERT_TRUE(WaitUntilServing([&] {
    std::lock_guard<std::mutex> g(Mutex);
    return !Notices.empty() && Notices.back().TaskIndex == -1;
  }));
  {
    std::lock_guard<std::mutex> g(Mutex);
    EXPECT_TRUE(Notices.front().Finished) << S(Notices.front().ExceptionMsg);
  }
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(S(folder)) / "1.jpg"));
}

}  // namespace

namespace {

// Every file under a folder with a hash of its content, by relative path.
std::map<std::string, size_t> Snapshot(const std::filesystem::path& AFolder) {
  std::map<std::string, size_t> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(AFolder))
    if (e.is_regular_file())
      files[std::filesystem::relative(e.path(), AFolder).string()] =
          std::hash<std::string>()(qvTest::ReadFile(e.path()));
  return files;
}

class JobEndTest : public JobStarterTest {
 protected:
  void SetUp() override {
    JobStarterTest::SetUp();
    Saved = Settings::ConverterSettings();
    Settings::ConverterSettings().Overwrite = false;
  }
  void TearDown() override {
    Settings::ConverterSettings() = Saved;
    JobStarterTest::TearDown();
  }
  std::string Make(const char* AName, const char* AVideo, const char* AAudio) {
    const std::string path = (Temp.Path() / AName).string();
    TClipSpec spec;
    spec.Width = 64;
    spec.Height = 48;
    spec.Seconds = 0.4;
    spec.VideoCodec = AVideo;
    spec.AudioCodec = AAudio;
    MakeClip(path, spec);
    return path;
  }
  void Plant(const char* AName, const std::string& AContent) {
    std::filesystem::create_directories((Temp.Path() / AName).parent_path());
    qvTest::WriteFile(Temp.Path() / AName, AContent);
  }
  // The end word of the job and the message its row shows.
  std::pair<String, String> Run(Integer ARow) {
    TJobStarter starter(&Encoder);
    if (!starter.StartConvert(ARow)) return {u"Fail", starter.Message()};
    if (!WaitForEnd()) return {u"Fail", W(LastError)};
    return {u"Success", String()};
  }
  qvApp::TConverterSettings Saved;
};

// Odd inputs and odd timing: each row ends as stated, says why when it
// fails, writes only the files it names, and never changes a file that
// was there before the job.
TEST_F(JobEndTest, NoJobChangesAFileThatWasThereAndEveryFailureSaysWhy) {
  std::vector<std::string> frames;
  for (int i = 1; i <= 10; ++i) frames.push_back("shots_1/" + std::to_string(i) + ".bmp");
  struct Case {
    const char* Name;
    std::function<Integer()> Queue;     // makes the sources and queues the job
    std::function<void()> BeforeStart;  // what happens between queueing and start
    std::function<std::pair<String, String>(Integer)> Run;
    const char* End;
    std::string Message;               // "<dir>" stands for the test folder
    std::vector<std::string> Written;  // the only new files
    std::string Target;
  };
  const std::string dir = Temp.Path().string();
  auto run = [this](Integer r) { return Run(r); };
  // a join of a and b into "a_new.mkv"
  auto JoinJob = [this](const std::string& a, const std::string& b) {
    const Integer row = ProfileJob(u"MKV", a, "a_new");
    JobTable::Record(row).Kind = TJobKind::Join;
    String why;
    EXPECT_TRUE(JobTable::SaveJoinList({W(a), W(b)}, row, why)) << S(why);
    return row;
  };
  const std::vector<Case> cases = {
      {"a file planted at the output name after queueing",
       [&] { return ProfileJob(u"MP4", Make("clip.mkv", "mpeg4", "mp2"), "clip_new"); },
       [&] { Plant("clip_new.mp4", "the user's own clip"); },
       run,
       "Success",
       "",
       {"clip_new_1.mp4"},
       "<dir>/clip_new_1.mp4"},
      {"a picture folder of the source's name holding the user's pictures",
       [&] { return ProfileJob(u"Images/Pictures", Make("shots.mkv", "mpeg4", "mp2"), "shots_new"); },
       [&] { Plant("shots/1.bmp", "the user's picture"); }, run, "Success", "", frames, ""},
      {"a source without video given a video profile",
       [&] { return ProfileJob(u"MP4", Make("tone.mka", "", "mp2"), "tone_new"); },
       [] {},
       run,
       "Fail",
       "The file \"<dir>/tone.mka\" has no video stream.\n\rThe \"MP4\" output needs one.",
       {},
       ""},
      {"a source without video given the DVD profile",
       [&] { return ProfileJob(u"DVD", Make("tone.mka", "", "mp2"), "tone_new"); },
       [] {},
       run,
       "Fail",
       "The file \"<dir>/tone.mka\" has no video stream.\n\rThe \"DVD\" output needs one.",
       {},
       ""},
      {"a silent video given an audio-only profile",
       [&] { return ProfileJob(u"MP3", Make("silent.mkv", "mpeg4", ""), "silent_new"); },
       [] {},
       run,
       "Fail",
       "The file \"<dir>/silent.mkv\" has no audio stream.\n\rThe \"MP3\" output needs one.",
       {},
       ""},
      {"a join whose second source has no video",
       [&] { return JoinJob(Make("a.mkv", "mpeg4", "mp2"), Make("b.mka", "", "mp2")); },
       [] {},
       run,
       "Fail",
       "The file \"<dir>/b.mka\" has no video stream.\n\rThe \"MKV\" output needs one.",
       {},
       ""},
      {"a silent video given a video profile",
       [&] { return ProfileJob(u"MKV", Make("silent.mkv", "mpeg4", ""), "silent_new"); },
       [] {},
       run,
       "Success",
       "",
       {"silent_new.mkv"},
       "<dir>/silent_new.mkv"},
      // With leave to overwrite, a file that a job reads is still kept: the
      // join's own second source, and another row's source.
      {"a join whose second source lies at its output name, overwriting allowed",
       [&] { return JoinJob(Make("a.mkv", "mpeg4", "mp2"), Make("a_new.mkv", "mpeg4", "mp2")); },
       [] { Settings::ConverterSettings().Overwrite = true; },
       run,
       "Success",
       "",
       {"a_new_1.mkv"},
       "<dir>/a_new_1.mkv"},
      {"another row's source at the output name, overwriting allowed",
       [&] {
         const Integer row = ProfileJob(u"MP4", Make("clip.mkv", "mpeg4", "mp2"), "clip_new");
         Plant("clip_new.mp4", "the source of the next row");
         JobTable::Job(1).SourceFile = W((Temp.Path() / "clip_new.mp4").string());
         return row;
       },
       [] { Settings::ConverterSettings().Overwrite = true; },
       run,
       "Success",
       "",
       {"clip_new_1.mp4"},
       "<dir>/clip_new_1.mp4"},
      {"dvdauthor given a stream it refuses",
       [&] {
         const Integer row = ProfileJob(u"DVD", Make("movie.mkv", "mpeg4", "mp2"), "movie_new");
         Plant("movie_new.mpg", "not an MPEG program stream");
         return row;
       },
       [] {},
       [](Integer r) {
         const TDVDAuthoringResult a = DVDAuthoring::AuthorDVDJob(r);
         EXPECT_NE(S(a.Log).find("DVDAuthor::dvdauthor, version"), std::string::npos) << "the log keeps it all";
         return std::make_pair(DVDAuthoring::FinishDVDAuthoring(a, JobTable::Job(r).OutputFile), a.ErrorText);
       },
       "Fail",
       "ERR:  Partial sector read (26 bytes at inoffset 0)",
       {},
       ""},
  };
  auto expand = [&](std::string s) {
    for (size_t at; (at = s.find("<dir>")) != std::string::npos;) s.replace(at, 5, dir);
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(Temp.Path());
    std::filesystem::create_directories(Temp.Path());
    JobTable::ClearJobTables();
    Settings::ConverterSettings().Overwrite = false;
    Notices.clear();
    LastError.clear();
    const Integer row = c.Queue();
    c.BeforeStart();
    const auto before = Snapshot(Temp.Path());
    const auto [end, message] = c.Run(row);
    const auto after = Snapshot(Temp.Path());
    EXPECT_EQ(S(end), c.End) << S(message);
    EXPECT_EQ(S(message), expand(c.Message));
    for (const auto& [name, hash] : before) {
      const auto now = after.find(name);
      EXPECT_TRUE(now != after.end() && now->second == hash) << name << " was changed or removed";
    }
    std::vector<std::string> written;
    for (const auto& f : after)
      if (!before.count(f.first)) written.push_back(f.first);
    std::vector<std::string> expected = c.Written;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
    if (!c.Target.empty()) {
      EXPECT_EQ(S(JobTable::Record(row).Target), expand(c.Target));
      EXPECT_EQ(S(JobTable::Job(row).OutputFile), expand(c.Target));
    }
  }
}

// One instance of the job road in a process of its own (the SameNameJob
// helper): a line to it runs one job, its answer is the job's end.
class TJobInstance {
 public:
  explicit TJobInstance(const std::string& ASource) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string program = QV_SAME_NAME_JOB;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(ASource.c_str()), nullptr};
    if (posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv, environ) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    FIn = ::fdopen(in[1], "w");
    FOut = ::fdopen(out[0], "r");
  }
  ~TJobInstance() {
    if (FIn) std::fclose(FIn);
    if (FOut) std::fclose(FOut);
    if (FPid > 0) ::waitpid(FPid, nullptr, 0);
  }
  bool Ready() const { return FPid > 0 && FIn && FOut; }
  void Send(const std::string& AOutput, bool AOverwrite) {
    std::fprintf(FIn, "%s\t%d\n", AOutput.c_str(), AOverwrite ? 1 : 0);
    std::fflush(FIn);
  }
  // End word, output and reason.
  std::vector<std::string> Receive() {
    char line[8192];
    if (!std::fgets(line, sizeof line, FOut)) return {"(no answer)", "", ""};
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
      const size_t tab = text.find('\t', start);
      fields.push_back(text.substr(start, tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    fields.resize(3);
    return fields;
  }

 private:
  pid_t FPid = -1;
  FILE* FIn = nullptr;
  FILE* FOut = nullptr;
};

// Two instances of the program that start same-named jobs into one folder
// at one moment: each takes its output name in one step with the file, so
// each writes a file of its own, whole. With leave to overwrite both keep
// the name they were given.
TEST_F(JobEndTest, TwoInstancesStartingSameNamedJobsAtOnceWriteOneFileEach) {
  // Sources of different lengths, so that an output holding the other
  // job's writing shows.
  TClipSpec spec;
  spec.VideoCodec.clear();
  spec.Seconds = 0.3;
  std::filesystem::create_directories(Temp.Path() / "a");
  std::filesystem::create_directories(Temp.Path() / "b");
  MakeClip(Path("a/clip.mkv"), spec);
  spec.Seconds = 0.9;
  MakeClip(Path("b/clip.mkv"), spec);
  TJobInstance a(Path("a/clip.mkv")), b(Path("b/clip.mkv"));
  ASSERT_TRUE(a.Ready() && b.Ready());
  Integer shared = 0;
  for (Integer round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    const std::string folder = Path("out" + std::to_string(round));
    std::filesystem::create_directories(folder);
    a.Send(folder + "/clip_new.mp3", false);
    b.Send(folder + "/clip_new.mp3", false);
    const std::vector<std::string> endA = a.Receive(), endB = b.Receive();
    ASSERT_EQ(endA[0], "Success") << endA[2];
    ASSERT_EQ(endB[0], "Success") << endB[2];
    if (endA[1] == endB[1]) {
      ++shared;
      continue;
    }
    const std::set<std::string> names = {endA[1], endB[1]};
    EXPECT_EQ(names, (std::set<std::string>{folder + "/clip_new.mp3", folder + "/clip_new_1.mp3"}));
    for (const auto& [end, seconds] : {std::make_pair(endA, 0.3), std::make_pair(endB, 0.9)}) {
      const TFileReport report = ReadBack(end[1]);
      const TStreamReport* sound = report.Find(1);
      ASSERT_TRUE(sound) << end[1];
      EXPECT_NEAR(sound->Duration, seconds, 0.06) << end[1];
    }
  }
  EXPECT_EQ(shared, 0) << "rounds in which both instances wrote one file";
  const std::string folder = Path("overwrite");
  std::filesystem::create_directories(folder);
  qvTest::WriteFile(folder + "/clip_new.mp3", "an earlier run's");
  a.Send(folder + "/clip_new.mp3", true);
  EXPECT_EQ(a.Receive()[1], folder + "/clip_new.mp3");
  const TFileReport replaced = ReadBack(folder + "/clip_new.mp3");
  ASSERT_TRUE(replaced.Find(1));
  EXPECT_NEAR(replaced.Find(1)->Duration, 0.3, 0.06);
}

}  // namespace
