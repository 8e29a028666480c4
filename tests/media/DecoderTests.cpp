/*
 * Checks how the decoder describes media files, both in its info records and in its formatted
 * text, and how it reports queries it cannot answer. A shared fixture writes a small clip with one
 * video and one audio stream before each test, so the expected indexes, sizes and rates follow
 * from that clip. Tests load it by path, except where a context opened directly through the
 * library is handed to the decoder. Failed queries are judged by LastErrMsg, which is read right
 * after the call that sets it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaTestSupport.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFDecoder.h"
#include "tests/support/TestSupport.h"

namespace {

class DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMediaLibraries();
    Clip = Temp.Path().string() + "/clip.mkv";
    TClipSpec spec;
    spec.Width = 176;
    spec.Height = 144;
    spec.SampleRate = 48000;
    spec.Channels = 1;
    MakeClip(Clip, spec);
  }
  qvTest::TTempDir Temp;
  std::string Clip;
  TLogRecorder Log;
};

TEST_F(DecoderTest, StreamInfoRecordsDescribeTheClip) {
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(UTF8ToString(Clip))) << StringToUTF8(d.LastErrMsg());
  EXPECT_EQ(d.StreamCount(), 2);
  EXPECT_EQ(d.VideoStreamCount(), 1);
  EXPECT_EQ(d.AudioStreamCount(), 1);
  EXPECT_EQ(d.SubtitleStreamCount(), 0);
  EXPECT_EQ(d.FirstVideoStreamIndex(), 0);
  EXPECT_EQ(d.FirstAudioStreamIndex(), 1);
  EXPECT_EQ(d.FormatName(), u"matroska,webm");
  EXPECT_GT(d.FileSize(), 0);

  const TVideoStreamInfo v = d.FirstVideoStreamInfo();
  EXPECT_EQ(v.Width, 176);
  EXPECT_EQ(v.Height, 144);
  EXPECT_EQ(v.PixFmt, AV_PIX_FMT_YUV420P);
  EXPECT_EQ(v.FrameRate.num, 25);
  EXPECT_EQ(v.FrameRate.den, 1);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test:
  // text after the codec's short name is allowed.
  EXPECT_EQ(v.CodecName.rfind(u"mpeg4", 0), 0u);

  const TAudioStreamInfo a = d.FirstAudioStreamInfo();
  EXPECT_EQ(a.SampleRate, 48000);
  EXPECT_EQ(a.Channels, 1);
  EXPECT_EQ(a.CodecName.rfind(u"mp2", 0), 0u);

  const TFileStreamInfo f = d.FileStreamInfo();
  // Duration is in microseconds, so 2000000 reads as 2.0; anything within 0.05 seconds passes.
  EXPECT_NEAR(f.Duration / 1e6, 2.0, 0.05);
}

TEST_F(DecoderTest, QueriesOutOfRangeReportAndLeaveRecordsReset) {
  TFFDecoder d;
  EXPECT_FALSE(d.IsVideoStream(0));
  EXPECT_EQ(d.LastErrMsg(), u"file not loaded.");
  ASSERT_TRUE(d.LoadFile(UTF8ToString(Clip)));
  // With two streams the valid indexes are 0 and 1, so the count itself is the first one out of
  // range.
  EXPECT_FALSE(d.IsVideoStream(d.StreamCount()));
  EXPECT_EQ(d.LastErrMsg(), u"stream index #2 is invalid.");
  // Stream 1 exists but is audio; the record still comes back, with its fields at -1.
  const TVideoStreamInfo v = d.GetVideoStreamInfos(1);
  EXPECT_EQ(d.LastErrMsg(), u"stream #1 is not video stream.");
  EXPECT_EQ(v.Width, -1);
  EXPECT_EQ(v.FrameRate.num, -1);
  // With no subtitle streams at all, the message reports that rather than the bad index -1.
  d.GetSubtitleStreamInfos(-1);
  EXPECT_EQ(d.LastErrMsg(), u"no subtitle stream.");
  d.GetProgrames(0);
  EXPECT_EQ(d.LastErrMsg(), u"no program found.");
}

TEST_F(DecoderTest, FileInfoTextListsFileAndStreams) {
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(UTF8ToString(Clip)));
  const std::string text = StringToUTF8(d.FileInfoText());
  EXPECT_NE(text.find("File Name: " + Clip + "\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Format Name: matroska,webm\r\n"), std::string::npos);
  // The text stops after the tenths digit, so 2.00 and 2.09 seconds both match.
  EXPECT_NE(text.find("Duration: 00:00:02.0"), std::string::npos);
  EXPECT_NE(text.find("Stream #0, 1/1000: Video: mpeg4"), std::string::npos) << text;
  EXPECT_NE(text.find(", 25 fps, 25 tbr, 1k tbn"), std::string::npos) << text;
  EXPECT_NE(text.find("Stream #1, 1/1000: Audio: mp2"), std::string::npos) << text;
}

// An ID3v2 title frame reads as "title"; a container that keeps the frame's
// own key (Matroska) is listed under the same name.
TEST_F(DecoderTest, FileInfoTextListsATitleFrameAsTitleUnderMetadata) {
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    const char* Value;
  } cases[] = {
      {"tagged.mp3", {"-metadata", "title=Hello", "-id3v2_version", "3"}, "Hello"},
      {"tagged.mka", {"-metadata", "TIT2=Raw", "-c:a", "mp2"}, "Raw"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Name);
    const std::string path = Temp.Path().string() + "/" + row.Name;
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=0.5"};
    // ffmpeg applies options to the next file named, so the row's arguments must precede the
    // output path.
    args.insert(args.end(), row.Args.begin(), row.Args.end());
    args.push_back(path);
    const TToolResult made = RunTool(args);
    ASSERT_EQ(made.Status, 0) << made.Output;
    TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(UTF8ToString(path))) << StringToUTF8(d.LastErrMsg());
    const std::string text = StringToUTF8(d.FileInfoText());
    const size_t block = text.find("\r\nMetadata:\r\n");
    ASSERT_NE(block, std::string::npos) << text;
    const size_t title = text.find(std::string("\r\n  title           : ") + row.Value + "\r\n");
    EXPECT_GT(title, block) << text;
    // A missing title gives npos, the largest size_t, which passes the check above but fails here.
    EXPECT_LT(title, text.find("\r\nStream #0")) << text;
    EXPECT_EQ(text.find("TIT2"), std::string::npos) << text;
  }
}

TEST_F(DecoderTest, MissingFileAndAdoptedContexts) {
  TFFDecoder d;
  const String missing = UTF8ToString(Temp.Path().string() + "/none.mkv");
  EXPECT_FALSE(d.LoadFile(missing));
  EXPECT_EQ(d.LastErrMsg(), missing + u": No such file or directory");
  EXPECT_EQ(d.FileHandle(), nullptr);
  // Without a file the count is -1, which keeps it distinct from a file with zero streams.
  EXPECT_EQ(d.StreamCount(), -1);

  AVFormatContext* ic = nullptr;
  ASSERT_GE(FFAPI::avformat_open_input(&ic, Clip.c_str(), nullptr, nullptr), 0);
  ASSERT_GE(FFAPI::avformat_find_stream_info(ic, nullptr), 0);
  d.SetFileHandle(ic);
  EXPECT_EQ(d.StreamCount(), 2);
  // Adopting the context already held must leave it usable.
  d.SetFileHandle(ic);
  EXPECT_EQ(d.StreamCount(), 2);
  d.CloseFile();
  EXPECT_EQ(d.FileHandle(), nullptr);
  // Still ours to close: the decoder never closes an adopted context.
  EXPECT_EQ(ic->nb_streams, 2u);
  FFAPI::avformat_close_input(&ic);
}

}  // namespace
