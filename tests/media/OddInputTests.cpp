// Odd inputs through the converter's profiles: each row ends as the row says,
// with its message, an output as long as the source within a frame, and a
// file that ffmpeg decodes without a complaint.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFmpeg.h"
#include "media/FFmpegStreams.h"

namespace {

std::string S(const String& AText) { return StringToUTF8(AText); }
String W(const std::string& AText) { return UTF8ToString(AText); }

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

enum TInputKind { ikOneFps, ikAc3, ikTruncated, ikNoIndex, ikEmpty, ikGarbage };

struct TOddCase {
  const char* Name;
  TInputKind Input;
  const TProfile* Profile;
  // The end: a finished run, or an input that is refused.
  bool Finished;
  // The message, after the input's name for a refusal; empty for none.
  const char* Message;
};

class OddInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMediaLibraries();
    Dir = Temp.Path().string();
  }

  // The input of the kind, and the seconds of video it holds (decoded).
  std::string MakeInput(TInputKind AKind, double& ASeconds) {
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
      {"truncated to AVI", ikTruncated, &Avi30, true, ""},
      {"truncated to PAL DVD", ikTruncated, &PalDvd, true, ""},
      {"without its index to MP4", ikNoIndex, &Mp4, true, ""},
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
    ASSERT_TRUE(row.Finished) << "the input was not refused";
    for (const auto& o : row.Profile->Options) c.SetExtOption(o.first, o.second);
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
    c.StartConvert(false);
    EXPECT_TRUE(c.Finished()) << S(c.FatalMessage());
    EXPECT_EQ(S(c.FatalMessage()), row.Message);
    for (const String& line : log.Texts()) EXPECT_EQ(S(line).find("non monotonically increasing dts"), std::string::npos) << S(line);

    const TFileReport r = ReadBack(out);
    ASSERT_TRUE(r.Opened) << r.Error;
    const TStreamReport* v = r.Find(0);
    ASSERT_TRUE(v);
    const double frame = 1 / row.Profile->FrameRate;
    const double duration = v->Packets * frame;
    EXPECT_NEAR(duration, seconds, frame + 1e-6) << v->Packets << " frames";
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
  for (size_t at = 0; (at = text.find("\n0,", at)) != std::string::npos; ++at) times.push_back(std::strtol(text.c_str() + at + 3, nullptr, 10));
  EXPECT_EQ(times, (std::vector<long>{0, 10, 11, 12, 20}));
}

}  // namespace
