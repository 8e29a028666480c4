#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "MediaTestSupport.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "framework/Jpeg.h"
#include "media/FFAPI.h"
#include "media/FFDecoder.h"
#include "media/FFLoad.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

struct TDecoderProbe {
  static TBitmap* ConverterBitmap(const TFFDecoder& D) { return D.FFormatConv->Bitmap(); }
};

namespace {

class DecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadMediaLibraries();
    Dir = Temp.Path().string();
  }
  std::string Clip(const char* AName, TClipSpec ASpec) {
    const std::string path = Dir + "/" + AName;
    MakeClip(path, ASpec);
    return path;
  }
  static TClipSpec Small() {
    TClipSpec s;
    s.Width = 64;
    s.Height = 48;
    s.Seconds = 1;
    return s;
  }
  qvTest::TTempDir Temp;
  std::string Dir;
  TLogRecorder Log;
};

TEST_F(DecodeTest, AStillImageRepeatsItsPicture) {
  // A picture with a left-to-right ramp, saved as JPEG by the framework.
  TBitmap bmp(64, 48);
  bmp.SetPixelFormat(pf24bit);
  for (Integer y = 0; y < 48; ++y) {
    auto* row = static_cast<unsigned char*>(bmp.ScanLine(y));
    for (Integer x = 0; x < 64 * 3; ++x) row[x] = static_cast<unsigned char>(x);
  }
  TJPEGImage jpeg;
  jpeg.Assign(&bmp);
  const std::string jpg = Dir + "/still.jpg";
  jpeg.SaveToFile(W(jpg));

  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(jpg))) << S(d.LastErrMsg());
  ASSERT_TRUE(d.Decode()) << S(d.LastErrMsg());
  const std::vector<unsigned char> first = d.FrameInfo().Buffer;
  EXPECT_EQ(d.FrameInfo().Width, 64);
  EXPECT_EQ(S(d.FormatName()), "jpeg_pipe");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(d.Decode()) << i << " " << S(d.LastErrMsg());
    EXPECT_EQ(d.FrameInfo().Buffer, first);
  }
  // A still picture has no place to seek to, and keeps its picture.
  EXPECT_FALSE(d.Seek(0));
  EXPECT_EQ(S(d.LastErrMsg()), "\"image2\" format cannot to be seeked.");
  ASSERT_TRUE(d.Decode()) << S(d.LastErrMsg());
  EXPECT_EQ(d.FrameInfo().Buffer, first);
}

// A palette picture carries its colours beside its indices: the copy that
// the decoder keeps must hold both.
TEST_F(DecodeTest, APalettePictureKeepsItsColours) {
  const std::string png = Dir + "/palette.png";
  const TToolResult made = RunTool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=0xC02010:s=16x8",
                                    "-frames:v", "1", "-pix_fmt", "pal8", "-y", png});
  ASSERT_EQ(made.Status, 0) << made.Output;
  // The colour the palette holds, as ffmpeg reads it.
  const std::string rgb = Dir + "/palette.rgb";
  ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-i", png, "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", rgb}).Status, 0);
  const std::string bytes = qvTest::ReadFile(rgb);
  ASSERT_EQ(bytes.size(), 16u * 8 * 3);
  const size_t at = (3 * 16 + 5) * 3;
  const TColor expected = TColor(RGB(Byte(bytes[at]), Byte(bytes[at + 1]), Byte(bytes[at + 2])));
  ASSERT_NE(expected, TColor(RGB(0, 0, 0)));
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(png))) << S(d.LastErrMsg());
  ASSERT_TRUE(d.Decode()) << S(d.LastErrMsg());
  ASSERT_EQ(d.FrameInfo().PixFmt, AV_PIX_FMT_PAL8);
  TBitmap bmp;
  ASSERT_TRUE(d.CopyToBitmap(&bmp)) << S(d.LastErrMsg());
  EXPECT_EQ(bmp.Canvas()->Pixels(5, 3), expected);
}

// The description of the ready picture's pixels is made without the copy
// into the converter's bitmap: that keeps the picture last copied out.
TEST_F(DecodeTest, TheBitmapPointerDescribesThePicturesPixelsWithoutTheBitmapCopy) {
  TClipSpec spec = TClipSpec::Tiny(1);
  spec.AudioCodec.clear();
  const std::string in = Clip("dib.mkv", spec);
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  EXPECT_EQ(d.GetBitmapPtr(), nullptr);
  EXPECT_EQ(S(d.LastErrMsg()), "picture not ready, please decode first");
  const size_t rowBytes = 64 * 3;
  auto rowsOf = [&](TBitmap* ABitmap) {
    std::string rows;
    for (Integer y = 0; y < ABitmap->Height(); ++y)
      rows.append(static_cast<const char*>(ABitmap->ScanLine(y)), rowBytes);
    return rows;
  };
  ASSERT_TRUE(d.Decode());
  TBitmap first;
  ASSERT_TRUE(d.CopyToBitmap(&first));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(d.Decode());
  const TDIBInfo* dib = d.GetBitmapPtr();
  ASSERT_NE(dib, nullptr) << S(d.LastErrMsg());
  EXPECT_EQ(dib->bmWidth, 64);
  EXPECT_EQ(dib->bmHeight, 48);
  EXPECT_EQ(dib->bmPlanes, 1);
  EXPECT_EQ(dib->bmBitsPixel, 24);
  ASSERT_GE(size_t(dib->bmWidthBytes), rowBytes);
  std::string described;
  for (Integer y = 0; y < dib->bmHeight; ++y)
    described.append(static_cast<const char*>(dib->bmBits) + size_t(y) * dib->bmWidthBytes, rowBytes);
  // Strings of pixels: compared as a whole, not printed.
  EXPECT_TRUE(rowsOf(TDecoderProbe::ConverterBitmap(d)) == rowsOf(&first)) << "the bitmap was written";
  TBitmap later;
  ASSERT_TRUE(d.CopyToBitmap(&later));
  EXPECT_TRUE(rowsOf(&later) == described) << "not the picture's pixels";
  EXPECT_TRUE(described != rowsOf(&first)) << "the pictures do not differ";
}

TEST_F(DecodeTest, PicturesComeInOrderThenTheEndIsReported) {
  const std::string in = Clip("in.mkv", Small());
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  EXPECT_FALSE(d.CopyToBitmap(nullptr));
  EXPECT_EQ(S(d.LastErrMsg()), "picture not ready, please decode first");
  int pictures = 0;
  Int64 last = -1;
  while (d.Decode()) {
    EXPECT_GT(d.FrameInfo().PTS, last);
    last = d.FrameInfo().PTS;
    ++pictures;
  }
  EXPECT_EQ(pictures, 25);
  EXPECT_EQ(S(d.LastErrMsg()), "stream eof reached.");
  EXPECT_TRUE(d.Eof());
  EXPECT_FALSE(d.Decode());

  // Back to the start: the first picture again, and into a bitmap. The seek
  // first tells where the reading stood: at the end of the file by now.
  FFLog::FFLogger()->SetLogLevel(llDebug);
  Log.Clear();
  ASSERT_TRUE(d.Seek(0)) << S(d.LastErrMsg());
  const std::string where = "current position " + std::to_string(std::filesystem::file_size(in)) + " bytes";
  const std::vector<TLogLine> lines = Log.Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const TLogLine& l) {
    return l.Level == llDebug && S(l.Text) == where;
  })) << where;
  ASSERT_TRUE(d.Decode()) << S(d.LastErrMsg());
  EXPECT_EQ(d.FrameInfo().PTS, 0);
  TBitmap bmp;
  ASSERT_TRUE(d.CopyToBitmap(&bmp));
  EXPECT_EQ(bmp.Width(), 64);
  EXPECT_EQ(bmp.Height(), 48);
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);
}

// A stream without an average rate takes the container's real base rate;
// a codec rate other than that is noted, learnt from a picture decoded
// ahead, whose packets are decoded again and none lost.
TEST_F(DecodeTest, WithoutAnAverageRateACodecRateThatDiffersIsNoted) {
  TClipSpec ntsc = Small();
  ntsc.AudioCodec.clear();
  ntsc.RateNum = 30000;
  ntsc.RateDen = 1001;
  TClipSpec pal = Small();
  pal.AudioCodec.clear();
  // Two ticks a frame: its time base matches the real rate doubled.
  TClipSpec mpeg2 = pal;
  mpeg2.VideoCodec = "mpeg2video";
  const struct {
    const char* File;
    TClipSpec Spec;
    const char16_t* Note;
  } rows[] = {
      {"pal.avi", pal, nullptr},
      {"mpeg2.mkv", mpeg2, nullptr},
      {"ntsc.avi", ntsc,
       u"Seems stream 0 codec frame rate differs from container frame rate: 30000.00 (30000/1) -> 29.97 (30000/1001)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.File);
    const std::string in = Clip(row.File, row.Spec);
    TFFDecoder plain, unrated;
    ASSERT_TRUE(plain.LoadFile(W(in))) << S(plain.LastErrMsg());
    ASSERT_TRUE(unrated.LoadFile(W(in))) << S(unrated.LastErrMsg());
    unrated.FileHandle()->streams[0]->avg_frame_rate = AVRational{0, 1};
    Log.Clear();
    std::vector<Int64> expected, got;
    while (plain.Decode()) expected.push_back(plain.FrameInfo().PTS);
    while (unrated.Decode()) got.push_back(unrated.FrameInfo().PTS);
    EXPECT_EQ(got, expected);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), 0);
    std::vector<String> notes;
    for (const String& text : Log.Texts())
      if (text.rfind(u"Seems stream", 0) == 0) notes.push_back(text);
    EXPECT_EQ(notes, row.Note ? std::vector<String>{row.Note} : std::vector<String>{});
  }
}

TEST_F(DecodeTest, StreamChoiceErrors) {
  TClipSpec spec = Small();
  spec.VideoCodec.clear();
  const std::string in = Clip("audio.mkv", spec);
  TFFDecoder d;
  EXPECT_FALSE(d.Decode());
  EXPECT_EQ(S(d.LastErrMsg()), "file not loaded.");
  ASSERT_TRUE(d.LoadFile(W(in)));
  const struct {
    Integer Index;
    const char* Text;
  } cases[] = {{-1, "no video stream."}, {5, "stream index #5 is invalid."}, {0, "stream #0 is not video stream."}};
  for (const auto& c : cases) {
    EXPECT_FALSE(d.Decode(c.Index));
    EXPECT_EQ(S(d.LastErrMsg()), c.Text);
  }
  // A decoder bound to a context someone else opened only answers questions.
  TFFDecoder adopted;
  adopted.SetFileHandle(d.FileHandle());
  EXPECT_EQ(qvTest::MessageOf<Exception>([&] { adopted.Seek(0); }), "file cannot be seeked, handle is readonly.");
  adopted.SetFileHandle(nullptr);
}

TEST_F(DecodeTest, AudioDecodedTo16BitHasTheExpectedBytesPerSecond) {
  TClipSpec spec = Small();
  spec.VideoCodec.clear();
  spec.SampleRate = 48000;
  spec.Seconds = 2;
  const std::string in = Clip("audio.mkv", spec);
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  ASSERT_TRUE(d.DecodeAudio()) << S(d.LastErrMsg());
  const TWaveInfo& w = d.WaveInfo();
  EXPECT_EQ(w.SampleRate, 44100);
  EXPECT_EQ(w.Channels, 2);
  EXPECT_EQ(w.SampleFormat, AV_SAMPLE_FMT_S16);
  EXPECT_EQ(w.BytesPerSample, 2);
  EXPECT_EQ(w.BytesPerSecond, 44100 * 2 * 2);
  EXPECT_GT(w.Size, 0);
  EXPECT_NEAR(double(w.Duration), 1e6 * w.Size / w.BytesPerSecond, 1000);

  // Without a buffer nothing is taken; the block is then read in pieces.
  const Integer available = d.ReadAudio(nullptr, 1 << 20);
  EXPECT_EQ(available, w.Size);
  EXPECT_EQ(d.ReadAudio(nullptr, 1 << 20), available);
  Int64 total = 0;
  std::vector<unsigned char> buf(1000);
  Integer n;
  while ((n = d.ReadAudio(buf.data(), 1000)) > 0) total += n;
  EXPECT_EQ(n, -1);
  EXPECT_TRUE(d.Eof());
  // Two seconds within one codec frame of 1152 samples.
  EXPECT_NEAR(double(total), 2.0 * 44100 * 4, 1152.0 * 4 * 44100 / 48000 + 64);
}

}  // namespace

namespace {

// A broadcast may change its sound midway, between one channel and six
// here: every block is converted from what it holds, not from what the
// first one held.
TEST_F(DecodeTest, AudioThatChangesItsChannelsMidwayIsConvertedThroughout) {
  const std::string one = Dir + "/one.ts", six = Dir + "/six.ts";
  for (const auto& part : {std::make_pair(one, "1"), std::make_pair(six, "6")})
    ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=f=440:r=48000:d=1", "-ac", part.second,
                       "-c:a", "ac3", "-f", "mpegts", "-y", part.first})
                  .Status,
              0);
  for (const std::string& order : {one + "|" + six, six + "|" + one}) {
    SCOPED_TRACE(order);
    const std::string both = Dir + "/both.ts";
    ASSERT_EQ(
        RunTool({"ffmpeg", "-v", "error", "-i", "concat:" + order, "-c", "copy", "-f", "mpegts", "-y", both}).Status,
        0);
    TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(W(both))) << S(d.LastErrMsg());
    Int64 total = 0;
    int loud = 0, blocks = 0;
    while (d.DecodeAudio()) {
      const TWaveInfo& w = d.WaveInfo();
      ASSERT_EQ(w.Channels, 2);
      total += w.Size;
      // The tone is in every block, left and right alike.
      const auto* samples = reinterpret_cast<const int16_t*>(w.Buffer);
      int peak = 0;
      for (Integer i = 0; i + 1 < w.Size / 2; i += 2) {
        EXPECT_NEAR(samples[i], samples[i + 1], 2) << "block " << blocks;
        peak = std::max(peak, std::abs(int(samples[i])));
      }
      loud += peak > 1000;
      ++blocks;
    }
    EXPECT_TRUE(d.Eof()) << S(d.LastErrMsg());
    EXPECT_NEAR(double(total), 2.0 * 44100 * 4, 44100 * 4 * 0.1);
    EXPECT_GE(loud, blocks - 4);
  }
}

TEST_F(DecodeTest, SteppingBackLandsBeforeThePictureAndForwardOnTheNextKeyFrame) {
  TClipSpec spec = Small();
  spec.AudioCodec.clear();
  spec.Seconds = 2;
  spec.Gop = 10;
  const std::string in = Clip("gop.mkv", spec);
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(d.Decode());
  const Int64 here = d.FrameInfo().PTS;
  ASSERT_EQ(here, 960000);
  ASSERT_TRUE(d.DecodePreviousKeyFrame()) << S(d.LastErrMsg());
  EXPECT_LT(d.FrameInfo().PTS, here);
  EXPECT_TRUE(d.FrameInfo().IsKeyFrame);

  // One picture back: from the key frame before, forward to the one before.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.Decode());
  const Int64 later = d.FrameInfo().PTS;
  ASSERT_TRUE(d.DecodePreviousFrame()) << S(d.LastErrMsg());
  EXPECT_EQ(d.FrameInfo().PTS, later - 40000);

  ASSERT_TRUE(d.DecodeNextKeyFrame()) << S(d.LastErrMsg());
  EXPECT_TRUE(d.FrameInfo().IsKeyFrame);
}

// While it lives, the video decoder's pictures come out without a time once
// the decoder has been told the stream ended (as from a stream whose last
// packets carry none), and so does the picture numbered AUntimed (from 0)
// before that.
class TUntimedPictures {
 public:
  explicit TUntimedPictures(int AUntimed) {
    sUntimed = AUntimed;
    sPictures = sAfterFlush = 0;
    sFlushed = false;
    sSend = FFAPI::avcodec_send_packet;
    sReceive = FFAPI::avcodec_receive_frame;
    FFAPI::avcodec_send_packet = [](AVCodecContext* c, const AVPacket* pkt) {
      if (!pkt && c->codec_type == AVMEDIA_TYPE_VIDEO) sFlushed = true;
      return sSend(c, pkt);
    };
    FFAPI::avcodec_receive_frame = [](AVCodecContext* c, AVFrame* f) {
      const int ret = sReceive(c, f);
      if (ret < 0 || c->codec_type != AVMEDIA_TYPE_VIDEO) return ret;
      if (sFlushed) ++sAfterFlush;
      if (sFlushed || sPictures++ == sUntimed) f->pkt_dts = f->pts = f->best_effort_timestamp = AV_NOPTS_VALUE;
      return ret;
    };
  }
  ~TUntimedPictures() {
    FFAPI::avcodec_send_packet = sSend;
    FFAPI::avcodec_receive_frame = sReceive;
  }
  static int AfterFlush() { return sAfterFlush; }

 private:
  static inline decltype(FFAPI::avcodec_send_packet) sSend = nullptr;
  static inline decltype(FFAPI::avcodec_receive_frame) sReceive = nullptr;
  static inline bool sFlushed = false;
  static inline int sUntimed = -1, sPictures = 0, sAfterFlush = 0;
};

// A picture that the decoder hands out only after the end of the stream
// (one it held back for the B-frames) and has no time goes on at the step
// of the two pictures before it; one without a time before the end stays
// without.
TEST_F(DecodeTest, AnUntimedPictureOutOfTheFinalFlushGoesOnAtThePicturesStep) {
  TClipSpec spec = TClipSpec::Tiny(1);
  spec.AudioCodec.clear();
  spec.BFrames = 2;
  const std::string in = Clip("bframes.mkv", spec);
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  FFLog::FFLogger()->SetLogLevel(llDebug);
  std::vector<Int64> times;
  {
    TUntimedPictures untimed(3);
    while (d.Decode()) times.push_back(d.FrameInfo().PTS);
    ASSERT_GE(TUntimedPictures::AfterFlush(), 1);
  }
  std::vector<Int64> expected;
  for (Int64 i = 0; i < 10; ++i) expected.push_back(i == 3 ? AV_NOPTS_VALUE : i * 100000);
  EXPECT_EQ(times, expected);
  // Only a time of the picture's own is told as decoded.
  const std::vector<String> texts = Log.Texts();
  const long told =
      std::count_if(texts.begin(), texts.end(), [](const String& t) { return S(t).rfind("decode PTS: ", 0) == 0; });
  EXPECT_EQ(told, 10 - 1 - TUntimedPictures::AfterFlush());
}

// A decoder that loads the libraries itself can convert audio and
// deinterlace: what those need is in its set.
TEST_F(DecodeTest, ADecoderLoadingItsOwnLibrariesDecodesAudioAndDeinterlaces) {
  const std::string in = Clip("own.mkv", TClipSpec::Tiny(1));
  FFLoad::Loader()->Unload(AllLibraries);
  {
    TFFDecoder d;
    ASSERT_TRUE(d.LoadAVLib()) << S(d.LastErrMsg());
    EXPECT_TRUE(d.AVLibLoaded());
    ASSERT_TRUE(FFLoad::Loader()->Loaded(TLibraries{swResample, avFilter}));
    ASSERT_TRUE(d.LoadFile(W(in))) << S(d.LastErrMsg());
    d.SetDesireAudioSampleRate(22050);
    EXPECT_TRUE(d.DecodeAudio()) << S(d.LastErrMsg());
    d.SetDeinterlace(true);
    EXPECT_TRUE(d.Decode()) << S(d.LastErrMsg());
  }
  LoadMediaLibraries();
}

// A seek says where in the file it landed.
TEST_F(DecodeTest, ASeekLogsTheBytePositionItLandedOn) {
  const std::string in = Clip("seek.mkv", TClipSpec::Tiny(3));
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  ASSERT_TRUE(d.Decode());
  FFLog::FFLogger()->SetLogLevel(llDebug);
  Log.Clear();
  ASSERT_TRUE(d.Seek(2000000)) << S(d.LastErrMsg());
  const String landed = u"seek to position " + IntToStr(d.Position()) + u" bytes";
  EXPECT_EQ(S(Log.Last().Text), S(landed));
  EXPECT_EQ(Log.Last().Level, llDebug);
}

// Decoding audio forgets the picture before the last seek: stepping back
// afterwards starts from the end of the file, not from that picture.
TEST_F(DecodeTest, AudioDecodedAfterASeekForgetsThePictureBefore) {
  const std::string in = Clip("av.mkv", TClipSpec::Tiny(3));
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(d.Decode());
  ASSERT_EQ(d.FrameInfo().PTS, 1500000);
  ASSERT_TRUE(d.Seek(500000));
  ASSERT_TRUE(d.DecodeAudio()) << S(d.LastErrMsg());
  ASSERT_TRUE(d.DecodePreviousKeyFrame()) << S(d.LastErrMsg());
  EXPECT_EQ(d.FrameInfo().PTS, 2000000);
}

// What a search for the previous key frame did: its seeks, and the pictures
// it decoded.
struct TSearchSteps {
  int Seeks = 0;
  int Pictures = 0;
};
TSearchSteps StepsOf(const std::vector<String>& ALines) {
  TSearchSteps steps;
  for (const String& line : ALines) {
    steps.Seeks += S(line).rfind("seek to position ", 0) == 0;
    steps.Pictures += S(line).rfind("pkt.st_idx=", 0) == 0;
  }
  return steps;
}

// Stepping back from a picture while the reading stands before it (a seek
// went there): a seek that lands past where the reading stood has found no
// key frame before the picture, so nothing is decoded there and the next
// round reaches further back; it lands on the same key frame and decodes it.
TEST_F(DecodeTest, SteppingBackDecodesNothingWhereASeekLandedPastTheReading) {
  TClipSpec spec = Small();
  spec.AudioCodec.clear();
  spec.Seconds = 6;
  spec.Gop = 25;
  const std::string in = Clip("back.mkv", spec);
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  for (int i = 0; i <= 100; ++i) ASSERT_TRUE(d.Decode());
  ASSERT_EQ(d.FrameInfo().PTS, 4000000);
  ASSERT_TRUE(d.Seek(500000));
  FFLog::FFLogger()->SetLogLevel(llDebug);
  Log.Clear();
  ASSERT_TRUE(d.DecodePreviousKeyFrame()) << S(d.LastErrMsg());
  EXPECT_EQ(d.FrameInfo().PTS, 3000000);
  EXPECT_TRUE(d.FrameInfo().IsKeyFrame);
  const TSearchSteps steps = StepsOf(Log.Texts());
  EXPECT_EQ(steps.Seeks, 2);
  EXPECT_EQ(steps.Pictures, 1);
}

// From the end of a file just opened no picture tells where the reading
// stood: the reading is where probing left it, every seek lands past it,
// and stepping back must not walk the file frame by frame to its start.
TEST_F(DecodeTest, SteppingBackFromTheEndOfAFileJustOpenedFindsAPictureNearTheEnd) {
  TClipSpec spec = Small();
  spec.AudioCodec.clear();
  spec.Seconds = 6;
  spec.Gop = 25;
  const std::string in = Clip("fresh.ts", spec);
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  FFLog::FFLogger()->SetLogLevel(llDebug);
  Log.Clear();
  ASSERT_TRUE(d.DecodePreviousKeyFrame()) << S(d.LastErrMsg());
  EXPECT_GE(d.FrameInfo().PTS, 5000000);
  EXPECT_LT(d.FrameInfo().PTS, 6000000);
  EXPECT_LE(StepsOf(Log.Texts()).Seeks, 2);
}

// The share of luma samples that stand out from both rows around them in
// the same direction: the teeth of two moments woven into one picture.
double Combing(const TFrameInfo& AInfo) {
  const unsigned char* plane = AInfo.Picture.data[0];
  const Integer stride = AInfo.Picture.linesize[0];
  size_t combed = 0, all = 0;
  for (Integer y = 1; y + 1 < AInfo.Height; ++y)
    for (Integer x = 0; x < AInfo.Width; ++x, ++all) {
      const int above = plane[(y - 1) * stride + x], here = plane[y * stride + x], below = plane[(y + 1) * stride + x];
      combed += (here - above) * (here - below) > 24 * 24;
    }
  return all ? double(combed) / double(all) : 0;
}

struct TDeinterlaceRun {
  std::vector<double> Combing;
  std::vector<Int64> Times;
};

TDeinterlaceRun DecodeWith(const std::string& APath, bool ADeinterlace) {
  TDeinterlaceRun run;
  TFFDecoder d;
  EXPECT_TRUE(d.LoadFile(W(APath))) << S(d.LastErrMsg());
  d.SetDeinterlace(ADeinterlace);
  while (d.Decode()) {
    EXPECT_EQ(d.FrameInfo().Width, 720);
    EXPECT_EQ(d.FrameInfo().Height, 576);
    run.Combing.push_back(Combing(d.FrameInfo()));
    run.Times.push_back(d.FrameInfo().PTS);
  }
  EXPECT_EQ(S(d.LastErrMsg()), "stream eof reached.");
  EXPECT_EQ(d.Deinterlace(), ADeinterlace);
  return run;
}

TEST_F(DecodeTest, DeinterlacingTakesTheCombingOutOfAnInterlacedPalClip) {
  // 50 pictures a second woven field by field into 25 interlaced ones.
  const std::string in = Dir + "/pal.mkv";
  const TToolResult made = RunTool({"ffmpeg",    "-v",
                                    "error",     "-y",
                                    "-f",        "lavfi",
                                    "-i",        "testsrc2=size=720x576:rate=50",
                                    "-vf",       "tinterlace=mode=interleave_top,setfield=tff",
                                    "-frames:v", "12",
                                    "-c:v",      "mpeg2video",
                                    "-q:v",      "2",
                                    "-flags",    "+ildct+ilme",
                                    "-top",      "1",
                                    in});
  ASSERT_EQ(made.Status, 0) << made.Output;
  const TDeinterlaceRun woven = DecodeWith(in, false);
  Log.Clear();
  const TDeinterlaceRun progressive = DecodeWith(in, true);
  for (const String& text : Log.Texts()) EXPECT_EQ(text.find(u"deinterlac"), String::npos) << S(text);
  // Every picture comes out once, at its own time.
  ASSERT_EQ(woven.Times.size(), 12u);
  EXPECT_EQ(progressive.Times, woven.Times);
  double before = 0, after = 0;
  for (size_t i = 0; i < woven.Combing.size(); ++i) {
    before = std::max(before, woven.Combing[i]);
    after = std::max(after, progressive.Combing[i]);
  }
  std::printf("combing: %.4f woven, %.4f deinterlaced\n", before, after);
  EXPECT_GT(before, 0.01);
  EXPECT_LT(after, before / 5);
}

TEST_F(DecodeTest, APictureTheDeinterlacerCannotTakeGoesOutAsItIs) {
  // PNG pictures are packed RGB, which the deinterlacer does not read.
  const std::string in = Dir + "/rgb.mkv";
  const TToolResult made = RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25",
                                    "-frames:v", "5", "-c:v", "png", in});
  ASSERT_EQ(made.Status, 0) << made.Output;
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  d.SetDeinterlace(true);
  ASSERT_TRUE(d.Decode());
  EXPECT_EQ(S(d.LastErrMsg()), "deinterlacing failed.");
  EXPECT_FALSE(d.Deinterlace());
  EXPECT_EQ(d.FrameInfo().PixFmt, AV_PIX_FMT_RGB24);
  int pictures = 1;
  while (d.Decode()) ++pictures;
  EXPECT_EQ(pictures, 5);
}

}  // namespace

namespace {

// A clip of 25 pictures a second with a key picture every tenth: key
// pictures at 0, 0.4, 0.8, 1.2 and 1.6 s.
TClipSpec GopTen() {
  TClipSpec spec;
  spec.Width = 64;
  spec.Height = 48;
  spec.Gop = 10;
  spec.Seconds = 2;
  spec.AudioCodec.clear();
  return spec;
}

// None of these demuxers seeks by a range of times: a seek without the
// backward flag must still go forward there, to the next key picture.
TEST_F(DecodeTest, KeyFramesAreSteppedAndSeeksGoTheirWayInEveryContainer) {
  struct TCase {
    Int64 Target;
    TSeekFlags Flags;
    Int64 Landed;
  };
  const TCase seeks[] = {
      {500000, TSeekFlags(), 800000}, {500000, TSeekFlags{sfBackward}, 400000},
      {800000, TSeekFlags(), 800000}, {800000, TSeekFlags{sfBackward}, 800000},
      {0, TSeekFlags(), 0},           {1300000, TSeekFlags(), 1600000},
  };
  for (const char* name : {"gop.mkv", "gop.avi", "gop.mp4"}) {
    SCOPED_TRACE(name);
    const std::string in = Clip(name, GopTen());
    TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(W(in))) << S(d.LastErrMsg());
    ASSERT_TRUE(d.Decode());
    ASSERT_EQ(d.FrameInfo().PTS, 0);
    for (Int64 key : {400000, 800000, 1200000}) {
      ASSERT_TRUE(d.DecodeNextKeyFrame()) << S(d.LastErrMsg());
      EXPECT_EQ(d.FrameInfo().PTS, key);
      EXPECT_TRUE(d.FrameInfo().IsKeyFrame);
    }
    for (const TCase& c : seeks) {
      SCOPED_TRACE(c.Target);
      ASSERT_TRUE(d.Seek(c.Target, c.Flags)) << S(d.LastErrMsg());
      ASSERT_TRUE(d.Decode()) << S(d.LastErrMsg());
      EXPECT_EQ(d.FrameInfo().PTS, c.Landed) << (c.Flags.Contains(sfBackward) ? "backward" : "forward");
    }
  }
}

// The debug line of each picture carries the flags of its packet: the key
// bit on the key pictures alone, also where the codec hands the pictures
// out in another order than their packets came.
TEST_F(DecodeTest, APicturesLogLineCarriesItsPacketsFlags) {
  FFLog::FFLogger()->SetLogLevel(llDebug);
  auto pictureLines = [&](const TClipSpec& ASpec, const char* AName) {
    TFFDecoder d;
    EXPECT_TRUE(d.LoadFile(W(Clip(AName, ASpec))));
    Log.Clear();
    while (d.Decode()) {
    }
    std::vector<std::string> lines;
    for (const String& text : Log.Texts())
      if (S(text).rfind("pkt.st_idx=", 0) == 0) lines.push_back(S(text));
    return lines;
  };
  const std::vector<std::string> lines = pictureLines(GopTen(), "flags.mkv");
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[0], "pkt.st_idx=0, dts=0, pts=0, flags=1, pict_type=1(Intra)");
  EXPECT_EQ(lines[1], "pkt.st_idx=0, dts=40, pts=40, flags=0, pict_type=2(Predicted)");
  EXPECT_EQ(lines[10], "pkt.st_idx=0, dts=400, pts=400, flags=1, pict_type=1(Intra)");

  TClipSpec reordered = GopTen();
  reordered.BFrames = 2;
  int keys = 0;
  for (const std::string& line : pictureLines(reordered, "bframes.mkv")) {
    const bool intra = line.find("pict_type=1(") != std::string::npos;
    EXPECT_EQ(line.find(", flags=1,") != std::string::npos, intra) << line;
    keys += intra;
  }
  EXPECT_GE(keys, 5);
}

// Each block of sound is logged once decoded, with the size it decoded to:
// 1152 samples of two channels a packet here, not the packet's own bytes.
TEST_F(DecodeTest, ASoundBlocksLogLineCarriesItsDecodedSize) {
  TClipSpec spec = Small();
  spec.VideoCodec.clear();
  spec.SampleRate = 48000;
  const std::string in = Clip("sound.mkv", spec);
  const AVCodec* mp2 = FFAPI::avcodec_find_decoder(AV_CODEC_ID_MP2);
  ASSERT_TRUE(mp2 && mp2->sample_fmts);
  const Integer decoded = 1152 * 2 * FFAPI::av_get_bytes_per_sample(mp2->sample_fmts[0]);
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  FFLog::FFLogger()->SetLogLevel(llDebug);
  Log.Clear();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(d.DecodeAudio()) << S(d.LastErrMsg());
  std::vector<std::string> lines;
  std::vector<String> texts = Log.Texts();
  for (size_t i = 0; i < texts.size(); ++i)
    if (S(texts[i]).rfind("pkt.st_idx=", 0) == 0) {
      lines.push_back(S(texts[i]));
      // Before the block's time, which comes with the block delivered.
      ASSERT_LT(i + 1, texts.size());
      EXPECT_EQ(S(texts[i + 1]).rfind("decode PTS: ", 0), 0u) << S(texts[i + 1]);
    }
  ASSERT_EQ(lines.size(), 3u);
  const std::string size = ", samples data size=" + std::to_string(decoded);
  EXPECT_EQ(lines[0], "pkt.st_idx=0, dts=0, pts=0, flags=1" + size);
  EXPECT_EQ(lines[1], "pkt.st_idx=0, dts=24, pts=24, flags=1" + size);
}

// Stands in for the reading of packets: from the given one on, the audio
// packets come without times, as from a stream that carries none.
class TUntimedSound {
 public:
  explicit TUntimedSound(int AFrom) {
    sFrom = AFrom;
    sPackets = 0;
    sRead = FFAPI::av_read_frame;
    FFAPI::av_read_frame = [](AVFormatContext* s, AVPacket* pkt) {
      const int ret = sRead(s, pkt);
      if (ret == 0 && s->streams[pkt->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && sPackets++ >= sFrom)
        pkt->pts = pkt->dts = AV_NOPTS_VALUE;
      return ret;
    };
  }
  ~TUntimedSound() { FFAPI::av_read_frame = sRead; }

 private:
  static inline decltype(FFAPI::av_read_frame) sRead = nullptr;
  static inline int sFrom = 0, sPackets = 0;
};

// Stands in for an audio decoder with a delay: each block of sound comes
// out with the next packet, the last one out of the final flush.
class TDelayedSound {
 public:
  TDelayedSound() {
    sHeld = FFAPI::av_frame_alloc();
    sHolding = false;
    sReceive = FFAPI::avcodec_receive_frame;
    FFAPI::avcodec_receive_frame = [](AVCodecContext* c, AVFrame* f) {
      if (c->codec_type != AVMEDIA_TYPE_AUDIO) return sReceive(c, f);
      const int ret = sReceive(c, f);
      if (ret == 0) {
        if (!sHolding) {
          FFAPI::av_frame_move_ref(sHeld, f);
          sHolding = true;
          return AVERROR(EAGAIN);
        }
        AVFrame* next = FFAPI::av_frame_alloc();
        FFAPI::av_frame_move_ref(next, f);
        FFAPI::av_frame_move_ref(f, sHeld);
        FFAPI::av_frame_move_ref(sHeld, next);
        FFAPI::av_frame_free(&next);
        return 0;
      }
      if (ret == AVERROR_EOF && sHolding) {
        FFAPI::av_frame_move_ref(f, sHeld);
        sHolding = false;
        return 0;
      }
      return ret;
    };
  }
  ~TDelayedSound() {
    FFAPI::avcodec_receive_frame = sReceive;
    FFAPI::av_frame_free(&sHeld);
  }

 private:
  static inline decltype(FFAPI::avcodec_receive_frame) sReceive = nullptr;
  static inline AVFrame* sHeld = nullptr;
  static inline bool sHolding = false;
};

// A block's original times are its packet's, unknown when the packet had
// none; its time is the packet's, else the one the decoder carried with
// the sound from an earlier packet, else unknown.
TEST_F(DecodeTest, ABlockWithoutPacketTimesTakesTheDecodersTimeAndNoOriginals) {
  TClipSpec spec = Small();
  spec.VideoCodec.clear();
  spec.SampleRate = 48000;
  const std::string in = Clip("delayed.mkv", spec);
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  std::vector<TWaveInfo> blocks;
  {
    TDelayedSound delayed;
    TUntimedSound untimed(3);
    while (d.DecodeAudio()) {
      blocks.push_back(d.WaveInfo());
      blocks.back().Buffer = nullptr;
    }
  }
  EXPECT_TRUE(d.Eof());
  ASSERT_GE(blocks.size(), 5u);
  // Block i comes with packet i + 1 and holds the sound of packet i.
  EXPECT_EQ(blocks[0].OriginalPTS, 24);
  EXPECT_EQ(blocks[0].PTS, 24000);
  EXPECT_EQ(blocks[1].OriginalDTS, 48);
  EXPECT_EQ(blocks[1].OriginalPTS, 48);
  for (size_t i = 2; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i].OriginalDTS, AV_NOPTS_VALUE) << i;
    EXPECT_EQ(blocks[i].OriginalPTS, AV_NOPTS_VALUE) << i;
    // Packet 2's time came through the decoder; packet 3 on had none.
    EXPECT_EQ(blocks[i].PTS, i == 2 ? 48000 : AV_NOPTS_VALUE) << i;
  }
}

// The samples the resampler holds back to filter the ones before come out
// at the end: the sound converted to another rate is as long as it was.
TEST_F(DecodeTest, TheEndOfTheSoundComesOutOfTheResampler) {
  TClipSpec spec = Small();
  spec.VideoCodec.clear();
  spec.SampleRate = 48000;
  const std::string in = Clip("tail.mkv", spec);
  auto samplesAt = [&](Integer ARate) {
    TFFDecoder d;
    EXPECT_TRUE(d.LoadFile(W(in)));
    d.SetDesireAudioSampleRate(ARate);
    Int64 total = 0;
    while (d.DecodeAudio()) total += d.WaveInfo().Size / 4;
    EXPECT_TRUE(d.Eof()) << S(d.LastErrMsg());
    return total;
  };
  const Int64 source = samplesAt(48000);
  ASSERT_GT(source, 40000);
  for (const Integer rate : {44100, 22050, 96000})
    EXPECT_NEAR(double(samplesAt(rate)), double(source) * rate / 48000, 1.0) << rate;
}

// The wave record holds interleaved samples: a planar format of two
// channels is refused with the conversion's words, one channel is taken.
TEST_F(DecodeTest, APlanarSampleFormatIsTakenForOneChannelOnly) {
  TClipSpec spec = Small();
  spec.VideoCodec.clear();
  const std::string in = Clip("planar.mkv", spec);
  for (const Integer channels : {2, 1}) {
    SCOPED_TRACE(channels);
    TFFDecoder d;
    ASSERT_TRUE(d.LoadFile(W(in)));
    d.SetDesireAudioChannels(channels);
    d.SetDesireAudioSampleFormat(AV_SAMPLE_FMT_FLTP);
    if (channels == 2) {
      EXPECT_FALSE(d.DecodeAudio());
      EXPECT_EQ(S(d.LastErrMsg()).rfind("Cannot convert ", 0), 0u) << S(d.LastErrMsg());
      EXPECT_NE(S(d.LastErrMsg()).find(" to fltp sample format"), std::string::npos) << S(d.LastErrMsg());
    } else {
      ASSERT_TRUE(d.DecodeAudio()) << S(d.LastErrMsg());
      EXPECT_GT(d.WaveInfo().Size, 0);
    }
  }
}

// A file opened after another steps back from its own pictures: no time
// of the one closed steers it.
TEST_F(DecodeTest, SteppingBackInAFileOpenedAfterAnotherStartsFromItsOwnEnd) {
  const std::string in = Clip("again.mkv", Small());
  TFFDecoder fresh;
  ASSERT_TRUE(fresh.LoadFile(W(in)));
  ASSERT_TRUE(fresh.DecodePreviousKeyFrame()) << S(fresh.LastErrMsg());
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(d.Decode()) << S(d.LastErrMsg());
  ASSERT_TRUE(d.LoadFile(W(in)));
  ASSERT_TRUE(d.DecodePreviousKeyFrame()) << S(d.LastErrMsg());
  EXPECT_EQ(d.FrameInfo().PTS, fresh.FrameInfo().PTS);
  EXPECT_GT(d.FrameInfo().PTS, 0);
}

// After a seek the sound starts afresh: nothing the resampler held back
// from before the seek comes out with it.
TEST_F(DecodeTest, AfterASeekNoSoundFromBeforeItComesOut) {
  TClipSpec spec = Small();
  spec.VideoCodec.clear();
  spec.SampleRate = 48000;
  const std::string in = Clip("seek.mkv", spec);
  auto firstBlock = [&](bool ASeekAfterSome) {
    TFFDecoder d;
    EXPECT_TRUE(d.LoadFile(W(in)));
    d.SetDesireAudioSampleRate(44100);
    if (ASeekAfterSome) {
      for (int i = 0; i < 10; ++i) EXPECT_TRUE(d.DecodeAudio()) << S(d.LastErrMsg());
      EXPECT_TRUE(d.Seek(0)) << S(d.LastErrMsg());
    }
    EXPECT_TRUE(d.DecodeAudio()) << S(d.LastErrMsg());
    const TWaveInfo& w = d.WaveInfo();
    return std::string(reinterpret_cast<const char*>(w.Buffer), w.Size);
  };
  const std::string fresh = firstBlock(false);
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(firstBlock(true), fresh);
}

// The resampler that converts a decoded block filters as the converter's
// does.
TEST_F(DecodeTest, TheResamplerIsMadeWithTheEnginesFilter) {
  static std::vector<std::string> settings;
  settings.clear();
  const auto saved = FFAPI::swr_init;
  static decltype(FFAPI::swr_init) sInit = nullptr;
  sInit = saved;
  FFAPI::swr_init = [](SwrContext* s) {
    std::string got;
    for (const char* name : {"filter_size", "phase_shift", "linear_interp"}) {
      int64_t v = -1;
      FFAPI::av_opt_get_int(s, name, 0, &v);
      got += std::string(name) + "=" + std::to_string(v) + " ";
    }
    uint8_t* cutoff = nullptr;
    FFAPI::av_opt_get(s, "cutoff", 0, &cutoff);
    got += "cutoff=" + std::string(cutoff ? reinterpret_cast<char*>(cutoff) : "?");
    FFAPI::av_free(cutoff);
    settings.push_back(got);
    return sInit(s);
  };
  auto restore = ScopeExit([&] { FFAPI::swr_init = saved; });
  TClipSpec spec = Small();
  spec.VideoCodec.clear();
  spec.SampleRate = 48000;
  const std::string in = Clip("rate.mkv", spec);
  TFFDecoder d;
  ASSERT_TRUE(d.LoadFile(W(in)));
  ASSERT_TRUE(d.DecodeAudio()) << S(d.LastErrMsg());
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_EQ(settings[0], "filter_size=16 phase_shift=10 linear_interp=0 cutoff=0.800000");
}

}  // namespace
