#include <gtest/gtest.h>

#include <cmath>

#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"
#include "core/Utf.h"
#include "media/FFmpeg.h"

namespace {

std::string S(const String& AText) { return StringToUTF8(AText); }
String W(const std::string& AText) { return UTF8ToString(AText); }

class TranscodeTest : public ::testing::Test {
 protected:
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
  ASSERT_TRUE(c.OpenInputFile(W(in))) << S(c.LastErrMsg());
  c.SetExtOption(u"vcodec", u"msmpeg4v2");
  c.SetExtOption(u"acodec", u"libmp3lame");
  c.SetExtOption(u"s", u"96x72");
  c.SetExtOption(u"ar", u"22050");
  ASSERT_EQ(c.OpenOutputFile(W(out)), 1) << S(c.LastErrMsg());
  Run(c);
  EXPECT_TRUE(c.Finished()) << S(c.FatalMessage());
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

}  // namespace
