// Odd inputs through the converter's profiles: each row ends as the row says,
// with its message, an output as long as the source within a frame, and a
// file that ffmpeg decodes without a complaint.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "tests/support/RealClock.h"
#include "tests/support/TestSupport.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFmpeg.h"
#include "media/FFmpegStreams.h"
#include "media/StreamProtocol.h"
#include "core/Exceptions.h"
#include "core/Streams.h"
#include "tests/support/TextOf.h"

namespace {

// The engine options of a profile, given before the output is opened.
struct TProfile {
  const char* Name;
  const char* Extension;
  std::vector<std::pair<const char16_t*, const char16_t*>> Options;
  double FrameRate;
};

const TProfile Avi30{"AVI at 30 fps", ".avi", {{u"vcodec", u"mpeg4"}, {u"acodec", u"libmp3lame"}, {u"r", u"30"}}, 30};
const TProfile PalDvd{"PAL DVD", ".vob", {{u"target", u"pal-dvd"}}, 25};
const TProfile NtscDvd{"NTSC DVD", ".vob", {{u"target", u"ntsc-dvd"}}, 30000.0 / 1001};
const TProfile Mp4{"MP4", ".mp4", {{u"vcodec", u"mpeg4"}, {u"acodec", u"aac"}}, 25};
const TProfile PalVcd{"PAL VCD", ".mpg", {{u"target", u"pal-vcd"}}, 25};

enum TOddInputKind { ikOneFps, ikAc3, ikTruncated, ikNoIndex, ikEmpty, ikGarbage, ikWmv };

struct TOddCase {
  const char* Name;
  TOddInputKind Input;
  const TProfile* Profile;
  // The end: a finished run, or an input that is refused.
  bool Finished;
  // The message, after the input's name for a refusal; empty for none;
  // "cut short" for a source that ends before its declared end.
  const char* Message;
};

class OddInputTest : public ::testing::Test {
 protected:
  // Conversions run on worker threads at the machine's pace, and their
  // progress reports and previews are paced by the clock: real time.
  qvTest::TRealClock FRealClock;
  void SetUp() override {
    LoadMediaLibraries();
    Dir = Temp.Path().string();
  }

  // The input of the kind, and the seconds of video it holds (decoded).
  std::string MakeInput(TOddInputKind AKind, double& ASeconds) {
    ASeconds = 0;
    TClipSpec spec;
    switch (AKind) {
      case ikOneFps: {
        const std::string path = Dir + "/one-fps.mkv";
        spec.Width = spec.Height = 16;
        spec.RateNum = 1;
        spec.Gop = 1;
        spec.Seconds = 3;
        spec.AudioCodec.clear();
        MakeClip(path, spec);
        ASeconds = 3;
        return path;
      }
      case ikAc3: {
        const std::string path = Dir + "/surround.mkv";
        spec.AudioCodec = "ac3";
        spec.SampleRate = 48000;
        spec.Channels = 6;
        spec.Seconds = 3;
        MakeClip(path, spec);
        ASeconds = 3;
        return path;
      }
      case ikTruncated: {
        const std::string whole = Dir + "/whole.mkv", path = Dir + "/truncated.mkv";
        spec.Seconds = 3;
        MakeClip(whole, spec);
        const std::string bytes = qvTest::ReadFile(whole);
        qvTest::WriteFile(path, bytes.substr(0, bytes.size() * 6 / 10));
        ASeconds = DecodeAll(path, 0).Pictures.size() / 25.0;
        return path;
      }
      case ikNoIndex: {
        // An AVI keeps its index in an "idx1" chunk at its end.
        const std::string whole = Dir + "/indexed.avi", path = Dir + "/no-index.avi";
        spec.Seconds = 2;
        MakeClip(whole, spec);
        const std::string bytes = qvTest::ReadFile(whole);
        const size_t index = bytes.rfind("idx1");
        EXPECT_NE(index, std::string::npos);
        qvTest::WriteFile(path, bytes.substr(0, index));
        ASeconds = 2;
        return path;
      }
      case ikWmv: {
        // Its millisecond clock meets the program stream's fixed rate.
        const std::string path = Dir + "/clip.wmv";
        spec.VideoCodec = "wmv2";
        spec.AudioCodec = "wmav2";
        spec.Seconds = 3;
        MakeClip(path, spec);
        ASeconds = 3;
        return path;
      }
      case ikEmpty: {
        const std::string path = Dir + "/empty.mkv";
        qvTest::WriteFile(path, "");
        return path;
      }
      case ikGarbage: {
        const std::string path = Dir + "/garbage.mp4";
        std::string bytes(65536, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
        qvTest::WriteFile(path, bytes);
        return path;
      }
    }
    return std::string();
  }

  qvTest::TTempDir Temp;
  std::string Dir;
};

TEST_F(OddInputTest, EachInputEndsAsItShouldThroughTheProfiles) {
  const TOddCase cases[] = {
      {"1 fps 16x16 to 30 fps AVI", ikOneFps, &Avi30, true, ""},
      {"1 fps 16x16 to PAL DVD", ikOneFps, &PalDvd, true, ""},
      {"1 fps 16x16 to NTSC DVD", ikOneFps, &NtscDvd, true, ""},
      {"5.1 AC-3 to PAL DVD", ikAc3, &PalDvd, true, ""},
      {"5.1 AC-3 to MP4", ikAc3, &Mp4, true, ""},
      {"5.1 AC-3 to PAL VCD", ikAc3, &PalVcd, true, ""},
      {"truncated to AVI", ikTruncated, &Avi30, false, "cut short"},
      {"truncated to PAL DVD", ikTruncated, &PalDvd, false, "cut short"},
      {"without its index to MP4", ikNoIndex, &Mp4, true, ""},
      {"3 s WMV to PAL DVD", ikWmv, &PalDvd, true, ""},
      {"empty", ikEmpty, &Mp4, false, ": Invalid data found when processing input"},
      {"garbage", ikGarbage, &Avi30, false, ": Invalid data found when processing input"},
  };
  int n = 0;
  for (const TOddCase& row : cases) {
    SCOPED_TRACE(row.Name);
    TLogRecorder log;
    double seconds = 0;
    const std::string in = MakeInput(row.Input, seconds);
    const std::string out = Dir + "/out" + std::to_string(n++) + row.Profile->Extension;
    TCustomFFmpeg c(4);
    if (!c.OpenInputFile(W(in))) {
      EXPECT_FALSE(row.Finished) << S(c.LastErrMsg());
      EXPECT_EQ(S(c.LastErrMsg()), in + row.Message);
      continue;
    }
    const bool cutShort = std::string(row.Message) == "cut short";
    ASSERT_TRUE(row.Finished || cutShort) << "the input was not refused";
    for (const auto& o : row.Profile->Options) c.SetExtOption(o.first, o.second);
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
    c.StartConvert(false);
    if (cutShort) {
      // A source that ends before its declared end fails the run, which
      // keeps what it converted up to there.
      EXPECT_FALSE(c.Finished());
      EXPECT_TRUE(c.FatalException());
      const std::string message = S(c.FatalMessage());
      EXPECT_EQ(message.rfind("The source \"" + in + "\" is damaged or cut short: it ends at 00:00:0", 0), 0u)
          << message;
      EXPECT_NE(message.find(" of the 00:00:03.0"), std::string::npos) << message;
      EXPECT_NE(message.find(" it declares. What was converted up to there is kept in \"" + out + "\"."),
                std::string::npos)
          << message;
    } else {
      EXPECT_TRUE(c.Finished()) << S(c.FatalMessage());
      EXPECT_EQ(S(c.FatalMessage()), row.Message);
    }
    for (const String& line : log.Texts())
      EXPECT_EQ(S(line).find("non monotonically increasing dts"), std::string::npos) << S(line);

    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    const TStreamReport* v = r.Find(0);
    ASSERT_TRUE(v);
    const double frame = 1 / row.Profile->FrameRate;
    const double duration = v->Packets * frame;
    EXPECT_NEAR(duration, seconds, frame + 1e-6) << v->Packets << " frames";
    // The length that players read. A program stream stores a time only where
    // a picture starts a 2 KB pack, and the probe estimates from the last one
    // it finds: a slide show's pictures are so small that several share the
    // last pack, and which ones do varies with the encoder's threads. There
    // the count of pictures above is the length.
    const std::string ext = row.Profile->Extension;
    if (ext != ".vob" && ext != ".mpg") {
      const std::string probed = ProbeEntry(out, "format=duration");
      EXPECT_NEAR(std::atof(probed.c_str()), seconds, 2 * frame + 0.05) << probed;
    }
    const TToolResult check = RunTool({"ffmpeg", "-v", "error", "-i", out, "-f", "null", "-"});
    EXPECT_EQ(check.Status, 0);
    EXPECT_EQ(check.Output, "");
  }
}

// The codecs take as many threads as the processors the process may use; a
// DVD of a slide show keeps every picture up to its source's end with any
// count of them.
TEST_F(OddInputTest, ADvdLastsItsSourceWhateverTheProcessorCount) {
  // FFmpeg's own way to set what its automatic thread counts see.
  void* avutil = dlopen("libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_TRUE(avutil);
  using TForceCount = void (*)(int);
  const auto force = reinterpret_cast<TForceCount>(dlsym(avutil, "av_cpu_force_count"));
  ASSERT_TRUE(force);
  const std::unique_ptr<void, void (*)(void*)> closer(avutil, [](void* h) { dlclose(h); });
  struct TCountReset {
    TForceCount Force;
    ~TCountReset() { Force(0); }
  } reset{force};
  double seconds = 0;
  const std::string in = MakeInput(ikOneFps, seconds);
  for (const int cpus : {1, 3, 5, 6}) {
    SCOPED_TRACE(std::to_string(cpus) + " processors");
    force(cpus);
    const std::string out = Dir + "/cpus" + std::to_string(cpus) + ".vob";
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
    for (const auto& o : PalDvd.Options) c.SetExtOption(o.first, o.second);
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
    c.StartConvert(false);
    EXPECT_TRUE(c.Finished()) << S(c.FatalMessage());
    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    const TStreamReport* v = r.Find(0);
    ASSERT_TRUE(v);
    // Three seconds at 25 pictures a second, each one decoded.
    EXPECT_EQ(v->Packets, 75);
    EXPECT_EQ(DecodeAll(out, 0).Pictures.size(), 75u);
    const TToolResult check = RunTool({"ffmpeg", "-v", "error", "-i", out, "-f", "null", "-"});
    EXPECT_EQ(check.Status, 0);
    EXPECT_EQ(check.Output, "");
  }
}

// Writes packets into an opened output as the encoders' stages do.
class TPacketWriter : public TCustomFFmpeg {
 public:
  TPacketWriter() : TCustomFFmpeg(4) {}
  AVFormatContext* Output() { return Foutput_files[0]; }
  void Write(Int64 ADts) {
    AVPacket* p = FFAPI::av_packet_alloc();
    FFAPI::av_new_packet(p, 16);
    std::memset(p->data, 0, 16);
    p->pts = p->dts = ADts;
    p->duration = 1;
    WriteFrame(Output(), p, Foutput_streams_for_file[0][0]);
    FFAPI::av_packet_free(&p);
  }
};

// A muxer that tolerates equal decode times (framecrc, as the MPEG program
// streams of DVD) still gets none: each one is after the one before.
TEST_F(OddInputTest, DecodeTimesOnlyGrowEvenWhereTheMuxerToleratesEqualOnes) {
  const std::string out = Dir + "/times.crc";
  TPacketWriter w;
  w.SetExtOption(u"f", u"framecrc");
  w.SetExtOption(u"vn", u"1");
  ASSERT_EQ(w.OpenOutputFile(W(out)), 1) << S(w.LastErrMsg());
  AVStream* st = w.Output()->streams[0];
  st->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
  st->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
  st->codecpar->sample_rate = 1000;
  FFAPI::av_channel_layout_default(&st->codecpar->ch_layout, 1);
  st->time_base = AVRational{1, 1000};
  ASSERT_GE(FFAPI::avformat_write_header(w.Output(), nullptr), 0);
  for (Int64 dts : {0, 10, 10, 5, 20}) w.Write(dts);
  ASSERT_GE(FFAPI::av_write_trailer(w.Output()), 0);
  FFAPI::avio_closep(&w.Output()->pb);
  // framecrc lines: stream, dts, pts, duration, size, crc.
  std::vector<long> times;
  const std::string text = qvTest::ReadFile(out);
  for (size_t at = 0; (at = text.find("\n0,", at)) != std::string::npos; ++at)
    times.push_back(std::strtol(text.c_str() + at + 3, nullptr, 10));
  EXPECT_EQ(times, (std::vector<long>{0, 10, 11, 12, 20}));
}

// A source that fails to be read from some byte on, as a failing disk does.
class TFailingStream : public TBytesStream {
 public:
  TFailingStream(const std::string& ABytes, Int64 AFailAt)
      : TBytesStream(ABytes.data(), static_cast<Int64>(ABytes.size())), FFailAt(AFailAt) {}
  Integer Read(void* ABuffer, Integer ACount) override {
    if (Position() + ACount > FFailAt) throw EReadError(u"Stream read error");
    return TBytesStream::Read(ABuffer, ACount);
  }

 private:
  Int64 FFailAt;
};

// A read error is no end of the source: the run fails naming where the
// reading stopped, and keeps what it converted up to there.
TEST_F(OddInputTest, AReadErrorFailsTheRunAndKeepsWhatWasConverted) {
  const std::string whole = Dir + "/whole.mkv", out = Dir + "/read-error.avi";
  TClipSpec spec;
  spec.Seconds = 3;
  MakeClip(whole, spec);
  const std::string bytes = qvTest::ReadFile(whole);
  TFailingStream stream(bytes, static_cast<Int64>(bytes.size() / 2));
  StreamProtocol::Enter(&stream);
  const String name = StreamProtocol::StreamName(&stream, u"in.mkv");
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(name)) << S(c.LastErrMsg());
  for (const auto& o : Avi30.Options) c.SetExtOption(o.first, o.second);
  ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
  c.StartConvert(false);
  StreamProtocol::Remove(&stream);
  EXPECT_FALSE(c.Finished());
  const std::string message = S(c.FatalMessage());
  EXPECT_EQ(
      message.rfind("The source \"" + S(name) + "\" is damaged or cut short: it could not be read past 00:00:0", 0), 0u)
      << message;
  EXPECT_NE(message.find(" of the 00:00:03.0"), std::string::npos) << message;
  EXPECT_NE(message.find(" it declares (I/O error). What was converted up to there is kept in \"" + out + "\"."),
            std::string::npos)
      << message;
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Opened) << r.Error;
  ASSERT_TRUE(r.Find(0));
  EXPECT_GT(r.Find(0)->Packets, 10);
}

// An encoder that refuses its parameters is named with what it refused, in
// its own words, not with a guess at the usual suspects.
TEST_F(OddInputTest, AnEncodersRefusalNamesTheParameter) {
  const std::string in = Dir + "/in.mkv", out = Dir + "/odd.mp4";
  MakeClip(in, TClipSpec::Tiny(0.5));
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
  c.SetExtOption(u"vcodec", u"libx264");
  c.SetExtOption(u"pix_fmt", u"yuv420p");
  c.SetExtOption(u"s", u"63x48");
  c.SetExtOption(u"an", u"1");
  ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
  c.StartConvert(false);
  EXPECT_FALSE(c.Finished());
  EXPECT_EQ(S(c.FatalMessage()),
            "Error while opening encoder for output stream #0.0 (Video): width not divisible by 2 (63x48)\n"
            "The size 63x48 is not allowed by the codec \"libx264\": width not divisible by 2 (63x48).");
}

}  // namespace
