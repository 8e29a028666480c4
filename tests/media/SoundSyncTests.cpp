// The sound stays in step with the picture through a conversion, measured
// by content: a clip whose one white picture and one beep come at the same
// time must keep them together. And an output without a frame of what it
// is made for is no success.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "MediaTestSupport.h"
#include "core/NumConv.h"
#include "core/Utf.h"
#include "media/FFEncoder.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

namespace fs = std::filesystem;

// Two pictures at 25 a second: the flash of a picture is placed to the
// frame, the beep to the sample.
constexpr double SyncTolerance = 0.08;

class SoundSyncTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadMediaLibraries(); }

  std::string Path(const std::string& AName) const { return (Temp.Path() / AName).string(); }

  // A 64x48 clip at 25 pictures a second with its mark.
  static TClipSpec MarkedSpec(const std::string& AAudioCodec, double ASeconds, double AMark) {
    TClipSpec spec = TClipSpec::Tiny(ASeconds);
    spec.RateNum = 25;
    spec.Gop = 25;
    spec.VideoCodec = "mpeg4";
    spec.AudioCodec = AAudioCodec;
    spec.Mark = AMark;
    return spec;
  }

  // Converts the source as one task; the end notice of the task.
  TTerminateInfo Convert(const std::string& ASource, const String& AInputOptions, const std::string& AOutput,
                         const String& AOutputOptions) {
    TFFEncoder e;
    std::vector<TTerminateInfo> notices;
    e.OnTerminate = [&](TObject*, const TTerminateInfo& AInfo) { notices.push_back(AInfo); };
    EXPECT_EQ(e.AddTask(W(ASource), AInputOptions), 0) << S(e.LastErrMsg());
    EXPECT_TRUE(e.SetOutputFile(0, W(AOutput), AOutputOptions)) << S(e.LastErrMsg());
    e.Start(0);
    for (const TTerminateInfo& n : notices)
      if (n.TaskIndex == 0) return n;
    ADD_FAILURE() << "no notice of the task";
    return TTerminateInfo();
  }

  qvTest::TTempDir Temp;
};

// Lossless sources whose decoders work on several frames at once give each
// frame back a few packets late; the sound must still come at its time.
TEST_F(SoundSyncTest, FrameThreadedDecodersKeepTheSoundWithThePicture) {
  const struct {
    const char* Output;
    const char16_t* Options;
  } outputs[] = {
      {"mkv", u"vcodec=mpeg4<CRLF>acodec=aac"},
      {"mp4", u"vcodec=mpeg4<CRLF>acodec=aac"},
  };
  for (const char* codec : {"flac", "alac", "wavpack"}) {
    const std::string source = Path(std::string("src_") + codec + ".mkv");
    MakeClip(source, MarkedSpec(codec, 3, 1.6));
    const TMarkTimes in = MarkTimes(source);
    ASSERT_NEAR(in.Flash, 1.6, 1e-6) << codec;
    ASSERT_NEAR(in.Beep, 1.6, 1e-3) << codec;
    for (const int threads : {1, 2, 4})
      for (const auto& o : outputs) {
        SCOPED_TRACE(std::string(codec) + " on " + std::to_string(threads) + " threads to " + o.Output);
        const std::string out = Path(std::string(codec) + "_" + std::to_string(threads) + "." + o.Output);
        const TTerminateInfo end = Convert(source, u"threads=" + IntToStr(threads), out, o.Options);
        ASSERT_TRUE(end.Finished) << S(end.ExceptionMsg);
        const TMarkTimes got = MarkTimes(out);
        ASSERT_GE(got.Flash, 0);
        ASSERT_GE(got.Beep, 0);
        EXPECT_NEAR(got.Beep - got.Flash, 0, SyncTolerance) << "flash " << got.Flash << ", beep " << got.Beep;
        // Nor is any of it written twice.
        const TFileReport r = ReadBack(out);
        ASSERT_TRUE(r.Find(1));
        EXPECT_NEAR(r.Find(1)->Duration, 3, 0.1);
      }
  }
}

TEST_F(SoundSyncTest, ADvdOutputKeepsTheSoundOfAFrameThreadedDecoderWithThePicture) {
  const std::string source = Path("src.mkv");
  MakeClip(source, MarkedSpec("flac", 3, 1.6));
  const std::string out = Path("dvd.mpg");
  TOutputOptions o;
  o.TargetType = ttDVD;
  o.NormType = ntPAL;
  o.FrameAspectRatio = u"4:3";
  TFFEncoder e;
  ASSERT_EQ(e.AddTask(W(source), u"threads=4"), 0) << S(e.LastErrMsg());
  ASSERT_TRUE(e.SetOutputFile(0, W(out), &o)) << S(e.LastErrMsg());
  e.Start(0);
  const TMarkTimes got = MarkTimes(out);
  ASSERT_GE(got.Flash, 0);
  ASSERT_GE(got.Beep, 0);
  EXPECT_NEAR(got.Beep - got.Flash, 0, SyncTolerance) << "flash " << got.Flash << ", beep " << got.Beep;
}

// AVI plays its sound sample after sample, whatever the packets' times: a
// late start or a hole is silence written out, or the sound runs ahead.
TEST_F(SoundSyncTest, AviOutputsKeepALateStartAndAHoleOfTheSoundAsSilence) {
  const struct {
    const char* Name;
    double AudioStart, HoleAt, HoleLength;
  } cases[] = {
      {"sound from 2 s on", 2, -1, 0},
      {"a 1 s hole in the sound", 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TClipSpec spec = MarkedSpec("mp2", 3.6, 2.6);
    spec.AudioStart = c.AudioStart;
    spec.HoleAt = c.HoleAt;
    spec.HoleLength = c.HoleLength;
    const std::string source = Path("src.mkv");
    MakeClip(source, spec);
    const TMarkTimes in = MarkTimes(source);
    ASSERT_NEAR(in.Beep - in.Flash, 0, 1e-3);
    for (const char* output : {"avi", "mkv"}) {
      SCOPED_TRACE(output);
      const std::string out = Path(std::string("out.") + output);
      const TTerminateInfo end = Convert(source, u"", out, u"vcodec=msmpeg4v2<CRLF>acodec=libmp3lame");
      ASSERT_TRUE(end.Finished) << S(end.ExceptionMsg);
      const TMarkTimes got = MarkTimes(out);
      ASSERT_GE(got.Flash, 0);
      ASSERT_GE(got.Beep, 0);
      EXPECT_NEAR(got.Beep - got.Flash, 0, SyncTolerance) << "flash " << got.Flash << ", beep " << got.Beep;
    }
    // The silence is written out: the sound lasts to the picture's end.
    const TFileReport avi = ReadBack(Path("out.avi"));
    ASSERT_TRUE(avi.Find(0) && avi.Find(1));
    EXPECT_NEAR(avi.Find(1)->Start + avi.Find(1)->Duration, avi.Find(0)->Duration, 0.1);
  }
}

// An audio stream without a packet beside 4 s of picture: a sound output
// would be a header without a sample; a video output still has its picture.
TEST_F(SoundSyncTest, AnOutputWithoutAFrameOfWhatItIsForFails) {
  TClipSpec spec = TClipSpec::Tiny(4);
  spec.AudioStart = 10;
  const std::string source = Path("silent.mkv");
  MakeClip(source, spec);
  ASSERT_EQ(ReadBack(source).Find(1)->Packets, 0);
  const struct {
    const char* Output;
    const char16_t* Options;
  } sound[] = {
      {"out.mp3", u"acodec=libmp3lame<CRLF>vn"},
      {"out.wav", u"acodec=pcm_s16le<CRLF>vn"},
  };
  for (const auto& c : sound) {
    SCOPED_TRACE(c.Output);
    const std::string out = Path(c.Output);
    const TTerminateInfo end = Convert(source, u"", out, c.Options);
    EXPECT_FALSE(end.Finished);
    EXPECT_EQ(S(end.ExceptionMsg), "Nothing was written to \"" + out + "\": the audio stream of \"" + source +
                                       "\" gave no sound to convert.");
    EXPECT_FALSE(fs::exists(out)) << "an empty output is left behind";
  }
  const std::string avi = Path("out.avi");
  const TTerminateInfo end = Convert(source, u"", avi, u"vcodec=mpeg4<CRLF>acodec=libmp3lame");
  EXPECT_TRUE(end.Finished) << S(end.ExceptionMsg);
  const TFileReport r = ReadBack(avi);
  ASSERT_TRUE(r.Find(0));
  EXPECT_EQ(r.Find(0)->Packets, 40);
}

}  // namespace
