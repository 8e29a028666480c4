/*
 * Checks the video, audio and subtitle output of the converter against real FFmpeg libraries, from
 * filter arithmetic on a single frame up to whole converted files. Stage tests create a stage from
 * its argument string, configure it for a frame and process that frame, often through RunStage.
 * Conversion tests make a clip in the fixture's temporary folder, open it, set options, open the
 * output and convert, then decode or read back the result and search the recorded log. The order
 * of these calls matters, because options for an input or output are set before that file is
 * opened. Hooks and adapter callbacks collect what they see in local variables, and the checks
 * read those after the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "MediaTestSupport.h"
#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFUtils.h"
#include "media/FFmpeg.h"
#include "media/FrameOutput.h"
#include "media/NativeStage.h"
#include "media/vf_eq.h"
#include "media/vf_hue.h"
#include "media/vf_rotate.h"
#include "framework/Graphics.h"
#include "tests/support/RealClock.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

// googletest builds a new fixture object for every test, so each one starts with its own temporary
// folder and log recorder, and file names such as in.mkv can be used again from test to test.
class OutputStageTest : public ::testing::Test {
 protected:
  // Conversions run on worker threads at the machine's pace, and their
  // progress reports and previews are paced by the clock: real time.
  qvTest::TRealClock FRealClock;
  // The libraries have to be loaded before a test body runs, because the helpers call FFmpeg
  // through the function pointers in FFAPI.
  void SetUp() override {
    LoadMediaLibraries();
    Dir = Temp.Path().string();
  }
  std::string Path(const char* AName) const { return Dir + "/" + AName; }
  qvTest::TTempDir Temp;
  std::string Dir;
  TLogRecorder Log;
};

// A clip of pictures alone, ASeconds long.
void MakePictureClip(const std::string& APath, double ASeconds) {
  // An empty audio codec leaves the sound stream out. The tests rely on 25 pictures a second here:
  // 0.4 seconds give 10 pictures and 0.2 seconds give 5.
  TClipSpec spec;
  spec.AudioCodec.clear();
  spec.Seconds = ASeconds;
  MakeClip(APath, spec);
}

// A small yuv420p frame whose luma is its column and chroma fixed.
AVFrame* TestFrame(int AWidth, int AHeight) {
  // The luma sample is 16 + x + 10 * y, so neighbours differ and a moved pixel shows: in an 8x4
  // frame, column 3 of row 2 holds 16 + 3 + 20 = 39. The largest value there is 53, far from
  // wrapping round a byte. The caller frees the frame.
  AVFrame* f = FFAPI::av_frame_alloc();
  f->width = AWidth;
  f->height = AHeight;
  f->format = AV_PIX_FMT_YUV420P;
  FFAPI::av_frame_get_buffer(f, 0);
  for (int y = 0; y < AHeight; ++y)
    for (int x = 0; x < AWidth; ++x) f->data[0][y * f->linesize[0] + x] = static_cast<uint8_t>(16 + x + 10 * y);
  // The halves are rounded down, so for an odd width or height the last chroma column or row is
  // not written here. A test with such a size fills the chroma planes itself.
  for (int y = 0; y < AHeight / 2; ++y)
    for (int x = 0; x < AWidth / 2; ++x) {
      f->data[1][y * f->linesize[1] + x] = 90;
      f->data[2][y * f->linesize[2] + x] = 200;
    }
  return f;
}

// Runs one stage over one frame and returns its output (owned by the caller).
AVFrame* RunStage(TNativeVideoStage* AStage, const AVFrame* AFrame, Integer ASarNum = 1, Integer ASarDen = 1) {
  // Configure runs on every call, so using one stage twice through this helper also configures it
  // twice. The checks are EXPECT ones because googletest's ASSERT macros need a function that
  // returns void.
  String error;
  EXPECT_TRUE(AStage->Configure(AFrame->width, AFrame->height, AFrame->format, ASarNum, ASarDen, error)) << S(error);
  std::vector<AVFrame*> out;
  EXPECT_TRUE(AStage->Process(AFrame, out));
  // One frame in must give one frame out, so this helper does not suit a stage that holds frames
  // back. With no output the result is null, which callers that dereference it can test first.
  EXPECT_EQ(out.size(), 1u);
  return out.empty() ? nullptr : out[0];
}

// Calls the arithmetic functions directly, without frames or stages, so a wrong table entry shows
// up as a wrong number and not as a wrong picture.
TEST_F(OutputStageTest, NativeFilterArithmeticFollowsItsIntegerTables) {
  // The rows cover both clamping ends as well as the middle. Brightness 50 lifts 100 to 227, a
  // step of 127, while brightness -100 keeps 0 at 0 where an unclamped sum would go below it.
  // Contrast 100 spreads values away from the centre: 100 falls to 71 and 200 stops at 255.
  struct {
    Byte In;
    Integer Brightness, Contrast;
    Byte Out;
  } eq[] = {{100, 0, 100, 71}, {128, 0, 100, 127}, {200, 0, 100, 255}, {100, 50, 0, 227},
            {0, -100, 0, 0},   {77, 0, 0, 77},     {0, 0, 0, 0},       {255, 0, 0, 255}};
  for (const auto& c : eq) EXPECT_EQ(vf_eq::EqualizeLuma(c.In, c.Brightness, c.Contrast), c.Out) << int(c.In);

  // With saturation at -100 both chroma values must land on the neutral 128 whatever they were.
  // The two inputs mirror each other, so the pairs include the extremes (0, 255) and (255, 0).
  for (Byte u : {0, 60, 128, 255}) {
    Byte a = u, b = static_cast<Byte>(255 - u);
    vf_hue::AdjustChroma(a, b, vf_hue::Factors(0, -100));
    EXPECT_EQ(a, 128);
    EXPECT_EQ(b, 128);
  }
  // Zero hue and zero saturation have to give back the same bytes, with no rounding loss on the
  // way through the factors.
  Byte u = 100, v = 150;
  vf_hue::AdjustChroma(u, v, vf_hue::Factors(0, 0));
  EXPECT_EQ(u, 100);
  EXPECT_EQ(v, 150);

  // At 45 degrees the canvas holds the turned corners: (320 + 240) * 0.7071 is about 395.98, cut
  // down to 395 in both directions. A quarter turn swaps the sides, while 0 and 180 keep them.
  struct {
    Integer W, H, Angle, OutW, OutH;
  } sizes[] = {{320, 240, 90, 240, 320}, {320, 240, 45, 395, 395}, {320, 240, 180, 320, 240}, {320, 240, 0, 320, 240}};
  for (const auto& c : sizes) {
    Integer w, h;
    vf_rotate::OutputSize(c.W, c.H, c.Angle, w, h);
    EXPECT_EQ(w, c.OutW) << c.Angle;
    EXPECT_EQ(h, c.OutH) << c.Angle;
  }
}

// A stage whose settings change nothing should hand on a frame that refers to the same picture
// memory. The test first proves the arithmetic neutral for all 256 luma values, then looks at the
// data pointer of the output.
TEST_F(OutputStageTest, NeutralEqualiserLeavesEveryPixelAndSharesTheFramesBuffer) {
  for (Integer v = 0; v < 256; ++v) EXPECT_EQ(vf_eq::EqualizeLuma(Byte(v), 0, 0), v);
  Integer live[2] = {0, 0};
  // Registering turns the address of a variable into an integer that fits in an argument string.
  // The variables must stay alive for as long as a stage may look them up, so both numbers are
  // unregistered before this array goes out of scope.
  const Integer handles[2] = {FFUtils::RegisterLiveInteger(&live[0]), FFUtils::RegisterLiveInteger(&live[1])};
  AVFrame* frame = TestFrame(8, 4);
  // A copy of the luma bytes is needed because the output is expected to share the frame's memory.
  // Comparing the two frames with each other would then compare the bytes with themselves and miss
  // a change made in place.
  const std::string before(reinterpret_cast<const char*>(frame->data[0]), size_t(frame->linesize[0]) * 4);
  String error;
  // Three ways to write neutral settings: two fields, four fields whose zeros are padded with a
  // digit or a space, and four fields whose last two name live variables that hold 0.
  for (const String& args : {String(u"0:0"), String(u"0:0:00: 00"), Format(u"0:0:%d:%d", {handles[0], handles[1]})}) {
    SCOPED_TRACE(S(args));
    std::unique_ptr<TNativeVideoStage> stage(vf_eq::CreateStage(args, error));
    ASSERT_TRUE(stage) << S(error);
    AVFrame* out = RunStage(stage.get(), frame);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->data[0], frame->data[0]) << "no copy";
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(out->data[0]), before.size()));
    // Frees the output's own reference. The picture memory stays valid because the input frame
    // still refers to it, so the next argument string can use the same frame.
    FFAPI::av_frame_free(&out);
  }
  FFUtils::UnregisterObjectHandle(handles[0]);
  FFUtils::UnregisterObjectHandle(handles[1]);
  FFAPI::av_frame_free(&frame);
}

// Goes through the life of a stage's parameters: rejected text, values clamped when the stage is
// created, how often they are reported, values followed through a handle while frames run, and
// handles that belong to something else.
TEST_F(OutputStageTest, NativeStagesParseClampAndFollowLiveValues) {
  // The blocks below search for the messages the stages write about their parameters, so the level
  // is set to debug before the stages are created.
  FFLog::FFLogger()->SetLogLevel(llDebug);
  String error;
  EXPECT_EQ(vf_eq::CreateStage(u"abc", error), nullptr);
  // Calling rfind with position 0 can match only at the start, which makes it a test for a prefix.
  // The rest of the message is left free.
  EXPECT_EQ(error.rfind(u"failed to parsing parameters: ", 0), 0u) << S(error);

  AVFrame* frame = TestFrame(8, 4);
  {
    // 0:0 does nothing to the picture.
    std::unique_ptr<TNativeVideoStage> stage(vf_eq::CreateStage(u"0:0", error));
    AVFrame* out = RunStage(stage.get(), frame);
    EXPECT_EQ(out->data[0][3], frame->data[0][3]);
    FFAPI::av_frame_free(&out);
  }
  {
    // Emptying the recorder first ensures that a match found below comes from the creation of this
    // stage.
    Log.Clear();
    std::unique_ptr<TNativeVideoStage> stage(vf_eq::CreateStage(u"150:0", error));
    ASSERT_TRUE(stage);
    bool logged = false;
    for (const String& line : Log.Texts())
      logged |= line.find(u"Invalid brightness value 150, force to 100") != String::npos;
    EXPECT_TRUE(logged);
    AVFrame* out = RunStage(stage.get(), frame);
    // The expected byte is computed with brightness 100, the clamped value, which shows that the
    // stage works with the value it logged and not with the 150 it was given.
    EXPECT_EQ(out->data[0][0], vf_eq::EqualizeLuma(frame->data[0][0], 100, 0));
    FFAPI::av_frame_free(&out);
  }
  {
    // A set-up reports its values once: two stages alike make one repeat,
    // which the log folds without a note.
    Log.Clear();
    std::unique_ptr<TNativeVideoStage> one(vf_eq::CreateStage(u"37:-21", error));
    std::unique_ptr<TNativeVideoStage> two(vf_eq::CreateStage(u"37:-21", error));
    // A line that differs from a repeated one is the point where a log that folds repeats could
    // add its note about them. That is why a third stage with another brightness follows the two
    // equal ones.
    std::unique_ptr<TNativeVideoStage> other(vf_eq::CreateStage(u"36:-21", error));
    std::vector<String> texts = Log.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"brightness:37, contrast:-21"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"brightness:36, contrast:-21"), 1);
    for (const String& line : texts) EXPECT_EQ(line.find(u"Last message repeated"), String::npos) << S(line);
  }
  {
    Integer live = 0;
    const Integer handle = FFUtils::RegisterLiveInteger(&live);
    // The third field holds the handle for brightness. The stage starts from the 0 in the first
    // field and looks at the variable again as frames come through.
    std::unique_ptr<TNativeVideoStage> stage(vf_eq::CreateStage(Format(u"0:0:%d", {handle}), error));
    ASSERT_TRUE(stage) << S(error);
    AVFrame* out = RunStage(stage.get(), frame);
    EXPECT_EQ(out->data[0][5], frame->data[0][5]);
    FFAPI::av_frame_free(&out);
    // The variable changes between frames, as a slider would change it during a run, and to a
    // value outside the accepted range.
    live = 300;
    Log.Clear();
    out = RunStage(stage.get(), frame);
    // The clamped value is written back into the caller's variable, so 300 has become 100. This is
    // also why the next frame finds a valid value and has nothing to warn about.
    EXPECT_EQ(live, 100);
    EXPECT_EQ(out->data[0][5], vf_eq::EqualizeLuma(frame->data[0][5], 100, 0));
    FFAPI::av_frame_free(&out);
    // The change is reported once, and a frame at the same values says nothing.
    out = RunStage(stage.get(), frame);
    FFAPI::av_frame_free(&out);
    const std::vector<String> texts = Log.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"Invalid brightness value 300, force to 100"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"brightness:100, contrast:0"), 1);
    FFUtils::UnregisterObjectHandle(handle);
  }
  {
    // The number of another object (a frame-output adapter) names no live
    // value: the filter would write its clamped value into that object.
    TFrameOutputAdapter adapter(nullptr);
    // The value lies outside the filter's range on purpose. If the filter took this number for a
    // live value it would clamp it to 100 and write it back, so finding 1000 unchanged proves that
    // nothing was written.
    Integer foreign = 1000;
    // The variable is an Integer like a live value but is registered as a plain object. The lookup
    // therefore has to tell the kinds of registration apart and cannot go by the number alone.
    const Integer handle = FFUtils::RegisterObjectHandle(&foreign);
    for (Integer other : {handle, adapter.Handle()}) {
      std::unique_ptr<TNativeVideoStage> stage(vf_eq::CreateStage(Format(u"0:0:0:%d", {other}), error));
      EXPECT_FALSE(stage) << other;
      EXPECT_EQ(error.rfind(u"failed to parsing parameters: ", 0), 0u) << S(error);
    }
    EXPECT_EQ(foreign, 1000);
    FFUtils::UnregisterObjectHandle(handle);
  }
  {
    // The second field is the saturation. At -100 both chroma planes become 128 and the luma must
    // pass through unchanged.
    std::unique_ptr<TNativeVideoStage> stage(vf_hue::CreateStage(u"0:-100", error));
    AVFrame* out = RunStage(stage.get(), frame);
    EXPECT_EQ(out->data[1][0], 128);
    EXPECT_EQ(out->data[2][1], 128);
    EXPECT_EQ(out->data[0][2], frame->data[0][2]);
    FFAPI::av_frame_free(&out);
  }
  FFAPI::av_frame_free(&frame);
}

// Compares every output pixel with the source pixel it should come from, so an error of one row or
// column at an edge is caught as well as a turn in the wrong direction.
TEST_F(OutputStageTest, RotateTurnsThePictureAndItsPixelShape) {
  String error;
  AVFrame* frame = TestFrame(8, 4);
  std::unique_ptr<TNativeVideoStage> half(vf_rotate::CreateStage(u"180", error));
  AVFrame* out = RunStage(half.get(), frame, 10, 11);
  EXPECT_EQ(out->width, 8);
  EXPECT_EQ(out->height, 4);
  EXPECT_EQ(half->OutSarNum, 11);
  EXPECT_EQ(half->OutSarDen, 10);
  // Upside down, every pixel of it: no black line along an edge.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(out->data[0][y * out->linesize[0] + x], frame->data[0][(3 - y) * frame->linesize[0] + (7 - x)])
          << x << "," << y;
  // An 8x4 frame in 4:2:0 has chroma planes of 4x2. They hold a constant each, so what is tested
  // is that the turn reaches every chroma sample and does not mix up the two planes.
  for (int plane = 1; plane <= 2; ++plane)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(out->data[plane][y * out->linesize[plane] + x], plane == 1 ? 90 : 200) << x << "," << y;
  FFAPI::av_frame_free(&out);

  // A quarter turn clockwise: the input's left column becomes the top row;
  // turned the other way (the job's "Left"), its right column.
  for (const bool clockwise : {true, false}) {
    SCOPED_TRACE(clockwise ? "90" : "270");
    std::unique_ptr<TNativeVideoStage> quarter(vf_rotate::CreateStage(clockwise ? u"90" : u"270", error));
    out = RunStage(quarter.get(), frame);
    EXPECT_EQ(out->width, 4);
    EXPECT_EQ(out->height, 8);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 4; ++j) {
        // Finds the source pixel for output column j of row i. Clockwise, the top left output
        // pixel comes from column 0 of row 3, whose luma is 16 + 0 + 30 = 46. The other way it
        // comes from column 7 of row 0, whose luma is 23.
        const int x = clockwise ? i : 7 - i, y = clockwise ? 3 - j : j;
        EXPECT_EQ(out->data[0][i * out->linesize[0] + j], frame->data[0][y * frame->linesize[0] + x]) << j << "," << i;
      }
    FFAPI::av_frame_free(&out);
  }

  // Empty arguments must still give a working stage. Its canvas for 320x240 is 395x395, the same
  // as for an explicit 45 degrees.
  std::unique_ptr<TNativeVideoStage> defaults(vf_rotate::CreateStage(u"", error));
  String e2;
  ASSERT_TRUE(defaults->Configure(320, 240, AV_PIX_FMT_YUV420P, 1, 1, e2));
  EXPECT_EQ(defaults->OutWidth, 395);
  EXPECT_EQ(defaults->OutHeight, 395);
  FFAPI::av_frame_free(&frame);
}

// At 9x5 the chroma planes are 5x3, as halves are rounded up. Code that divides by two and rounds
// down would stop at 4x2 and leave the last column and row untouched.
TEST_F(OutputStageTest, NativeStagesReachTheLastChromaRowAndColumnOfAnOddSize) {
  AVFrame* frame = TestFrame(9, 5);
  // Fills the full 5x3 planes, because TestFrame writes just 4x2 of them for this size and the
  // remaining samples would have no defined value to compare.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      frame->data[1][y * frame->linesize[1] + x] = 90;
      frame->data[2][y * frame->linesize[2] + x] = 200;
    }
  String error;
  // The table holds bare pointers to stages made here. The loop body puts each one into a
  // unique_ptr as its first step, so the pointer in the table must not be used after that.
  struct {
    const char* Name;
    TNativeVideoStage* Stage;
    Byte U, V;
  } rows[] = {{"rotate 0", vf_rotate::CreateStage(u"0", error), 90, 200},
              {"grey", vf_hue::CreateStage(u"0:-100", error), 128, 128}};
  for (const auto& row : rows) {
    std::unique_ptr<TNativeVideoStage> stage(row.Stage);
    AVFrame* out = RunStage(stage.get(), frame);
    ASSERT_EQ(out->width, 9) << row.Name;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(out->data[1][y * out->linesize[1] + x], row.U) << row.Name << " " << x << "," << y;
        EXPECT_EQ(out->data[2][y * out->linesize[2] + x], row.V) << row.Name << " " << x << "," << y;
      }
    FFAPI::av_frame_free(&out);
  }
  FFAPI::av_frame_free(&frame);
}

// Every chroma pair through "nativehue" at a spread of settings: the planes'
// bytes are pinned by their hash, and a few pairs by value.
TEST_F(OutputStageTest, HueAndSaturationKeepTheirOutputForEveryChromaPair) {
  AVFrame* frame = FFAPI::av_frame_alloc();
  frame->width = 256;
  frame->height = 256;
  // Without chroma subsampling each pixel has a chroma pair of its own. With U equal to the column
  // and V to the row, the 256x256 picture holds each of the 65536 pairs exactly once.
  frame->format = AV_PIX_FMT_YUV444P;
  ASSERT_GE(FFAPI::av_frame_get_buffer(frame, 0), 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      frame->data[0][y * frame->linesize[0] + x] = 16;
      frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(x);
      frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(y);
    }
  struct {
    const char16_t* Args;
    uint64_t Hash;
  } cases[] = {{u"50:0", 85672270772595749ULL},      {u"-100:0", 4098380272660048933ULL},
               {u"25:-50", 7778704200215570672ULL},  {u"-37:80", 4276334545264028508ULL},
               {u"100:100", 7027048125559811109ULL}, {u"13:-100", 9117597835121533733ULL},
               {u"0:37", 3784015196073277221ULL},    {u"-1:-1", 12976104753253169157ULL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(S(c.Args));
    String error;
    std::unique_ptr<TNativeVideoStage> stage(vf_hue::CreateStage(c.Args, error));
    ASSERT_TRUE(stage) << S(error);
    AVFrame* out = RunStage(stage.get(), frame);
    ASSERT_TRUE(out);
    // A 64-bit FNV-1a hash: each byte is xored in, then the hash is multiplied. The result depends
    // on the order, so the planes must be walked U first, row by row, and without the padding at
    // the end of the lines.
    uint64_t hash = 14695981039346656037ull;
    for (int plane = 1; plane <= 2; ++plane)
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) hash = (hash ^ out->data[plane][y * out->linesize[plane] + x]) * 1099511628211ull;
    EXPECT_EQ(hash, c.Hash);
    // A quarter turn takes (200, 128) to (128, 200); a half turn to (56, 128).
    if (c.Args == String(u"50:0")) {
      // Column 200 of row 128 holds the pair (200, 128), an offset of (72, 0) from neutral. The
      // quarter turn makes that (0, 72), which is 128 and 200. The half turn below makes it (-72,
      // 0), which is 56 and 128.
      EXPECT_EQ(out->data[1][128 * out->linesize[1] + 200], 128);
      EXPECT_EQ(out->data[2][128 * out->linesize[2] + 200], 200);
    }
    if (c.Args == String(u"-100:0")) {
      EXPECT_EQ(out->data[1][128 * out->linesize[1] + 200], 56);
      EXPECT_EQ(out->data[2][128 * out->linesize[2] + 200], 128);
    }
    // Hue and saturation belong to chroma alone, so a luma sample must still have the 16 it was
    // filled with.
    EXPECT_EQ(out->data[0][77], 16);
    FFAPI::av_frame_free(&out);
  }
  FFAPI::av_frame_free(&frame);
}

// The filters ahead of the first native one are returned as text for the library. From the native
// filter on, each piece becomes a stage, because running the later vflip together with the leading
// segment would change the order of the chain.
TEST_F(OutputStageTest, ChainsSplitIntoLibrarySegmentsAndNativeStagesInOrder) {
  std::vector<TNativeVideoStage*> stages;
  String library, error;
  ASSERT_TRUE(NativeStage::SplitFilterChain(u"scale=80:60,pad=100:60:10:0,rotate=90,vflip", library, stages, error));
  EXPECT_EQ(library, u"scale=80:60,pad=100:60:10:0");
  EXPECT_EQ(stages.size(), 2u);
  // The split hands over bare pointers and the caller deletes them. The vector is cleared as well,
  // since it is reused and would otherwise keep pointers to deleted stages.
  for (TNativeVideoStage* s : stages) delete s;
  stages.clear();
  ASSERT_TRUE(NativeStage::SplitFilterChain(u"hflip,vflip", library, stages, error));
  EXPECT_EQ(library, u"hflip,vflip");
  EXPECT_TRUE(stages.empty());
  // An argument that a native filter cannot parse makes the whole split fail, instead of leaving
  // that filter out of the chain.
  EXPECT_FALSE(NativeStage::SplitFilterChain(u"nativeeq=x", library, stages, error));
}

// Quotes, an escaped colon, a space after a comma and an instance name after @ are all part of
// FFmpeg's way to write a filter chain. The native filters must read them the same way the library
// would.
TEST_F(OutputStageTest, NativeArgumentsLoseTheirQuotesAndInstanceNamesKeepTheNativeFilter) {
  std::vector<TNativeVideoStage*> stages;
  String library, error;
  ASSERT_TRUE(
      NativeStage::SplitFilterChain(u"nativeeq='150:-20', nativehue=0\\:-100,rotate@turn='90'", library, stages, error))
      << S(error);
  // Ownership is taken before the first ASSERT that may leave the function, so the stages are
  // deleted on each way out.
  std::vector<std::unique_ptr<TNativeVideoStage>> owned(stages.begin(), stages.end());
  EXPECT_TRUE(library.empty()) << S(library);
  ASSERT_EQ(owned.size(), 3u);
  // The casts confirm the kind of the first two stages and give access to the parsed values. Both
  // are tested before use, because dynamic_cast yields null for a stage of another type.
  auto* eq = dynamic_cast<TTwoValueStage*>(owned[0].get());
  auto* hue = dynamic_cast<TTwoValueStage*>(owned[1].get());
  ASSERT_TRUE(eq && hue);
  // The brightness of 150 is already clamped to 100 when the chain is split, before a frame or
  // even a size is known.
  EXPECT_EQ(eq->Values.Last[0], 100);
  EXPECT_EQ(eq->Values.Last[1], -20);
  EXPECT_EQ(hue->Values.Last[1], -100);
  // Whole degrees onto a canvas of its own, not the library's radians.
  ASSERT_TRUE(owned[2]->Configure(8, 4, AV_PIX_FMT_YUV420P, 1, 1, error));
  EXPECT_EQ(owned[2]->OutWidth, 4);
  EXPECT_EQ(owned[2]->OutHeight, 8);
}

// Frames of a format the stages do not take are turned into the planar YUV
// format of their own chroma resolution, the same one Configure announces.
TEST_F(OutputStageTest, NativeStagesKeepTheChromaResolutionOfOtherFormats) {
  // The output format follows the chroma layout of the input: RGB has full chroma and becomes
  // 4:4:4, packed 4:2:2 becomes planar 4:2:2, and NV12 becomes planar 4:2:0. Grey has no chroma
  // and is given 4:2:0. The last row is planar already and must come through with its format
  // unchanged.
  struct {
    AVPixelFormat In, Out;
  } cases[] = {{AV_PIX_FMT_RGB24, AV_PIX_FMT_YUV444P},
               {AV_PIX_FMT_YUYV422, AV_PIX_FMT_YUV422P},
               {AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P},
               {AV_PIX_FMT_GRAY8, AV_PIX_FMT_YUV420P},
               {AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV422P}};
  for (const auto& c : cases) {
    SCOPED_TRACE(FFAPI::av_get_pix_fmt_name(c.In));
    AVFrame* frame = FFAPI::av_frame_alloc();
    frame->width = 8;
    frame->height = 4;
    frame->format = c.In;
    ASSERT_GE(FFAPI::av_frame_get_buffer(frame, 0), 0);
    // The RGB frame alone is painted, as it is the one whose colours are examined below. For the
    // other formats the checks look at the format and not at the samples.
    if (c.In == AV_PIX_FMT_RGB24)
      // Red and blue columns by turns: each keeps a colour of its own.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
          uint8_t* px = frame->data[0] + y * frame->linesize[0] + 3 * x;
          px[0] = x % 2 ? 0 : 255;
          px[1] = 0;
          px[2] = x % 2 ? 255 : 0;
        }
    // Neutral settings are tried beside real ones because a neutral equaliser can hand on the
    // input frame as it is. For a format the stage does not take, the conversion must happen all
    // the same.
    for (const char16_t* args : {u"0:0", u"10:0"}) {
      String error;
      std::unique_ptr<TNativeVideoStage> stages[] = {
          std::unique_ptr<TNativeVideoStage>(vf_eq::CreateStage(args, error)),
          std::unique_ptr<TNativeVideoStage>(vf_rotate::CreateStage(u"0", error))};
      for (auto& stage : stages) {
        AVFrame* out = RunStage(stage.get(), frame);
        ASSERT_TRUE(out);
        // The format of the delivered frame and the one announced by Configure must agree, since
        // the next stage in a chain is configured from the announced one before a frame arrives.
        EXPECT_EQ(out->format, c.Out);
        EXPECT_EQ(stage->OutPixFmt, c.Out);
        // Plane 1 is the blue difference, so red lies below 128 and blue above it. With chroma at
        // half width the two neighbouring columns would share one sample and could not pass both
        // checks.
        if (c.In == AV_PIX_FMT_RGB24) {
          EXPECT_LT(out->data[1][0], 128) << "red";
          EXPECT_GT(out->data[1][1], 128) << "blue";
        }
        FFAPI::av_frame_free(&out);
      }
    }
    FFAPI::av_frame_free(&frame);
  }
}

// A stage keeps one scaler for a run of frames of one size and format and
// makes a new one at a change; each output is the one a stage meeting that
// frame first would give.
TEST_F(OutputStageTest, AStageKeepsItsScalerUntilTheFramesSizeOrFormatChanges) {
  struct TFrameSpec {
    AVPixelFormat Format;
    int Width, Height, Seed;
  };
  const TFrameSpec frames[] = {{AV_PIX_FMT_RGB24, 8, 4, 1},        {AV_PIX_FMT_RGB24, 8, 4, 2},
                               {AV_PIX_FMT_RGB24, 16, 6, 3},       {AV_PIX_FMT_YUV420P10LE, 16, 6, 4},
                               {AV_PIX_FMT_YUV420P10LE, 16, 6, 5}, {AV_PIX_FMT_RGB24, 8, 4, 6}};
  // Frames 1, 3, 4 and 6 differ in size or format from the frame before them, while 2 and 5 do
  // not. The last frame returns to the first one's size and format and still counts, because one
  // scaler is kept and not a set of them.
  const int scalersMade = 4;
  auto make = [](const TFrameSpec& ASpec) {
    AVFrame* f = FFAPI::av_frame_alloc();
    f->width = ASpec.Width;
    f->height = ASpec.Height;
    f->format = ASpec.Format;
    EXPECT_GE(FFAPI::av_frame_get_buffer(f, 0), 0);
    const AVPixFmtDescriptor* d = FFAPI::av_pix_fmt_desc_get(ASpec.Format);
    // Samples of more than 8 bits take two bytes each, which halves the number of samples in a
    // line of the same length and selects the 16-bit writes below.
    const bool wide = d->comp[0].depth > 8;
    // A packed format such as RGB24 keeps everything in plane 0. For the planar one the two chroma
    // planes are filled too, with their heights rounded up as the library does.
    for (int plane = 0; plane < (d->flags & AV_PIX_FMT_FLAG_PLANAR ? 3 : 1); ++plane) {
      const int rows = plane ? AV_CEIL_RSHIFT(ASpec.Height, d->log2_chroma_h) : ASpec.Height;
      // The loop covers the whole line including its padding, so the bytes are the same on every
      // run even if the scaler reads past the visible width.
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < f->linesize[plane] / (wide ? 2 : 1); ++x) {
          // The seed shifts the pattern, so a frame left over from an earlier step would not
          // match. The sum grows beyond a sample's range and is cut below, to 10 bits for the wide
          // format and to 8 bits otherwise.
          const int v = ASpec.Seed * 37 + x * (7 + plane) + y * 13;
          uint8_t* at = f->data[plane] + y * f->linesize[plane];
          if (wide)
            reinterpret_cast<uint16_t*>(at)[x] = static_cast<uint16_t>(v & 0x3FF);
          else
            at[x] = static_cast<uint8_t>(v);
        }
    }
    return f;
  };
  // Gathers just the visible bytes of the three planes, because the padding after each line is not
  // part of the picture and may differ between two equal frames. It counts one byte for each
  // sample, which suits the 8-bit planar formats the stages put out.
  auto pixels = [](const AVFrame* AFrame) {
    const AVPixFmtDescriptor* d = FFAPI::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(AFrame->format));
    std::string bytes;
    for (int plane = 0; plane < 3; ++plane) {
      const int rows = plane ? AV_CEIL_RSHIFT(AFrame->height, d->log2_chroma_h) : AFrame->height;
      const int cols = plane ? AV_CEIL_RSHIFT(AFrame->width, d->log2_chroma_w) : AFrame->width;
      for (int y = 0; y < rows; ++y)
        bytes.append(reinterpret_cast<const char*>(AFrame->data[plane] + y * AFrame->linesize[plane]), cols);
    }
    return bytes;
  };
  // Both variables are static because the replacement below becomes a plain function pointer, and
  // a lambda that captures something cannot be converted to one.
  static int made;
  static decltype(FFAPI::sws_getCachedContext) real;
  // The original has to be saved before the pointer is replaced. In the other order the
  // replacement would call itself without end.
  real = FFAPI::sws_getCachedContext;
  // The guard puts the library's function back on every way out, including an ASSERT that returns
  // early. Without it later tests would go on calling the counting version.
  auto restore = ScopeExit([] { FFAPI::sws_getCachedContext = real; });
  FFAPI::sws_getCachedContext = [](SwsContext* AContext, int ASrcW, int ASrcH, AVPixelFormat ASrcFormat, int ADstW,
                                   int ADstH, AVPixelFormat ADstFormat, int AFlags, SwsFilter* ASrcFilter,
                                   SwsFilter* ADstFilter, const double* AParam) {
    // Calls are counted, not contexts. The library function hands back the old context when
    // nothing has changed, so a stage that asked for each frame would look right in its output but
    // give 6 here instead of 4.
    ++made;
    return real(AContext, ASrcW, ASrcH, ASrcFormat, ADstW, ADstH, ADstFormat, AFlags, ASrcFilter, ADstFilter, AParam);
  };
  String error;
  for (const char16_t* filter : {u"nativeeq", u"rotate"}) {
    SCOPED_TRACE(S(filter));
    auto create = [&] {
      return std::unique_ptr<TNativeVideoStage>(filter == String(u"rotate") ? vf_rotate::CreateStage(u"90", error)
                                                                            : vf_eq::CreateStage(u"20:10", error));
    };
    // This stage lives through all six frames and is not configured beforehand, so it has to take
    // size and format from each frame it is given.
    std::unique_ptr<TNativeVideoStage> kept = create();
    made = 0;
    for (const TFrameSpec& spec : frames) {
      SCOPED_TRACE(spec.Seed);
      AVFrame* in = make(spec);
      std::vector<AVFrame*> out;
      ASSERT_TRUE(kept->Process(in, out));
      // The new stage used for comparison calls the same replaced function. The count is saved
      // before it runs and restored after, so that just the calls of the kept stage add up.
      const int keptMade = made;
      std::unique_ptr<TNativeVideoStage> fresh = create();
      AVFrame* expected = RunStage(fresh.get(), in);
      made = keptMade;
      ASSERT_EQ(out.size(), 1u);
      ASSERT_TRUE(expected);
      EXPECT_EQ(out[0]->format, expected->format);
      EXPECT_EQ(out[0]->format, NativeStage::PlanarFormatFor(spec.Format));
      EXPECT_EQ(out[0]->width, expected->width);
      EXPECT_EQ(out[0]->height, expected->height);
      EXPECT_EQ(pixels(out[0]), pixels(expected));
      FFAPI::av_frame_free(&out[0]);
      FFAPI::av_frame_free(&expected);
      FFAPI::av_frame_free(&in);
    }
    EXPECT_EQ(made, scalersMade);
  }
}

// The fps filter counts its output in fifths of a second, while the stages pass stamps in
// microseconds. The test sends a second of frames through a native stage and then the library
// segment and looks at the stamps that come out.
TEST_F(OutputStageTest, ASegmentThatChangesTheTimeBaseKeepsTheStagesStamps) {
  std::vector<TNativeVideoStage*> stages;
  String library, error;
  ASSERT_TRUE(NativeStage::SplitFilterChain(u"rotate=0,fps=5", library, stages, error));
  ASSERT_EQ(stages.size(), 2u);
  std::vector<std::unique_ptr<TNativeVideoStage>> owned(stages.begin(), stages.end());
  // These values start as the input's and are replaced after each step by what the stage
  // announces. The second stage is thus configured for the frames the first one will really give
  // it.
  Integer w = 8, h = 4, fmt = AV_PIX_FMT_YUV420P, sarNum = 1, sarDen = 1;
  for (auto& stage : owned) {
    ASSERT_TRUE(stage->Configure(w, h, fmt, sarNum, sarDen, error)) << S(error);
    w = stage->OutWidth;
    h = stage->OutHeight;
    fmt = stage->OutPixFmt;
    sarNum = stage->OutSarNum;
    sarDen = stage->OutSarDen;
  }
  // One second at 25 frames a second, stamped in microseconds.
  AVFrame* frame = TestFrame(8, 4);
  std::vector<AVFrame*> out;
  for (int k = 0; k < 25; ++k) {
    // At 25 frames a second the pictures are 40000 microseconds apart, so the last of the 25 is
    // stamped 960000.
    frame->pts = k * 40000;
    std::vector<AVFrame*> turned;
    ASSERT_TRUE(owned[0]->Process(frame, turned));
    // Process takes its input as const and leaves it with the caller, so the frames between the
    // two stages are freed here once the second stage has seen them.
    for (AVFrame* f : turned) {
      ASSERT_TRUE(owned[1]->Process(f, out));
      FFAPI::av_frame_free(&f);
    }
  }
  // Frames the segment still holds come out on a flush. Without this call the last of them could
  // be absent from the count below.
  owned[1]->Flush(out);
  ASSERT_GE(out.size(), 5u);
  // Five frames a second are 200000 microseconds apart. Stamps left in the filter's own time base
  // would read 0, 1, 2 instead.
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i]->pts, static_cast<Int64>(i) * 200000) << i;
  for (AVFrame*& f : out) FFAPI::av_frame_free(&f);
  FFAPI::av_frame_free(&frame);
}

// Follows one picture through a chain that mixes library filters with a native one. The scaled
// 80x60 picture sits in the middle of a 100x60 canvas, and the quarter turn makes that 60x100.
TEST_F(OutputStageTest, AScaledLetterboxedRotatedAndFlippedOutput) {
  const std::string in = Path("in.mkv"), out = Path("out.mkv");
  MakePictureClip(in, 0.4);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(
      OpenConversion(c, in, {{u"vcodec", u"ffv1"}, {u"vf", u"scale=80:60,pad=100:60:10:0,rotate=90,vflip"}}, out));
  ASSERT_TRUE(Converted(c));
  const TDecoded d = DecodeAll(out, 0);
  ASSERT_EQ(d.Width, 60);
  ASSERT_EQ(d.Height, 100);
  ASSERT_EQ(d.Pictures.size(), 10u);
  const std::vector<unsigned char>& y = d.Pictures[0];
  // The letterbox bars now lie across the top and the bottom.
  for (int row : {1, 5, 91, 98}) EXPECT_EQ(y[row * 60 + 30], 16) << row;
  EXPECT_GT(y[50 * 60 + 30], 40);
  // The quarter turn puts the padded picture's column c on row c, where the
  // pattern's luma grows; the flip then reverses the rows.
  EXPECT_GT(y[20 * 60 + 30], y[80 * 60 + 30] + 10);
}

// Converts one clip with three filter arrangements and expects the 10 pictures that went in. A
// deinterlacer that holds a picture back and is not drained at the end would leave 9.
TEST_F(OutputStageTest, NativeStagesTakePlanarYuvAndDeinterlacingKeepsTheFrames) {
  const std::string in = Path("in.mkv");
  MakePictureClip(in, 0.4);
  struct {
    const char* Out;
    std::vector<std::pair<const char16_t*, const char16_t*>> Options;
    bool Grey;
  } cases[] = {
      // The library segment hands over RGB; the native stage converts it first.
      {"grey.mkv", {{u"vf", u"format=rgb24,nativehue=0:-100"}}, true},
      {"deinterlaced.mkv", {{u"deinterlace", u"1"}}, false},
      // The deinterlacer after a native stage gives its last frame at the end.
      {"held.mkv", {{u"vf", u"nativeeq=10:0,yadif"}}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Out);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"vcodec", u"ffv1");
    for (const auto& o : k.Options) c.SetExtOption(o.first, o.second);
    ASSERT_EQ(c.OpenOutputFile(W(Path(k.Out))), 1);
    ASSERT_TRUE(Converted(c));
    const TDecoded d = DecodeAll(Path(k.Out), 0);
    ASSERT_EQ(d.Pictures.size(), 10u);
    ASSERT_EQ(d.Width, 160);
    if (!k.Grey) continue;
    const std::vector<unsigned char>& p = d.Pictures[2];
    // The luma plane is 160 * 120 bytes long and each chroma plane a quarter of that. The first
    // two positions therefore lie in U, and the third lies in V, which starts at 5/4 of the luma
    // size.
    for (size_t at : {size_t(160 * 120), size_t(160 * 120 + 77), size_t(160 * 120 * 5 / 4 + 123)})
      EXPECT_NEAR(p[at], 128, 1) << at;
  }
}

// With deinterlacing the input hooks get the deinterlaced picture, the very
// one the output shows: deinterlaced once, as a chain of the deinterlacer
// alone makes it. A picture the deinterlacer cannot take (fewer than three
// lines) goes on as decoded, and the run with it.
TEST_F(OutputStageTest, InputHooksSeeTheDeinterlacedPictureTheOutputShows) {
  // Makes interlaced material: tinterlace weaves two pictures of the 50 a second source into one,
  // so moving parts differ between odd and even lines, and setfield marks the top field as first.
  auto weave = [&](const std::string& APath, const char* ASize) {
    const TToolResult made =
        RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", std::string("testsrc2=rate=50:size=") + ASize,
                 "-vf", "tinterlace=mode=interleave_top,setfield=tff", "-frames:v", "8", "-pix_fmt", "yuv420p", "-c:v",
                 "ffv1", APath});
    ASSERT_EQ(made.Status, 0) << made.Output;
  };
  const std::string in = Path("woven.mkv"), flat = Path("flat.mkv");
  weave(in, "160x120");
  // Two lines are too few for the deinterlacer, which makes this the clip for the case where it
  // has to be passed over.
  weave(flat, "160x2");
  // The luma planes the input hook saw.
  std::vector<std::vector<unsigned char>> hooked;
  // Converts a clip with the lossless ffv1 codec and returns the luma of the decoded output. The
  // vector of hooked pictures is emptied at the start of each run, so it must be compared before
  // the next one.
  auto run = [&](const std::string& AIn, const char* AOut, TExtOptions AOptions) {
    hooked.clear();
    AOptions.push_back({u"vcodec", u"ffv1"});
    TCustomFFmpeg c(4);
    EXPECT_TRUE(OpenConversion(c, AIn, AOptions, Path(AOut)));
    c.FOnInputFrameHook = [&](TObject*, TAVPicture* APicture, Integer, Integer, Integer AWidth, Integer AHeight,
                              Int64) {
      std::vector<unsigned char> luma;
      // Lines are copied one at a time because linesize may be larger than the width, and the
      // padding would not match the decoded pictures.
      for (Integer y = 0; y < AHeight; ++y)
        luma.insert(luma.end(), APicture->data[0] + y * APicture->linesize[0],
                    APicture->data[0] + y * APicture->linesize[0] + AWidth);
      hooked.push_back(std::move(luma));
    };
    EXPECT_TRUE(Converted(c));
    std::vector<std::vector<unsigned char>> shown = DecodeAll(Path(AOut), 0).Pictures;
    // A 4:2:0 picture is one and a half times its luma plane, so keeping two thirds leaves the
    // luma: 28800 bytes become 19200 for 160x120.
    for (auto& picture : shown) picture.resize(picture.size() * 2 / 3);
    return shown;
  };
  // The run without deinterlacing shows that hook and output agree in the plain case, and gives
  // the woven pictures to compare with later.
  const auto woven = run(in, "woven-out.mkv", {});
  ASSERT_EQ(woven.size(), 8u);
  EXPECT_EQ(hooked, woven);
  const auto chained = run(in, "chained.mkv", {{u"vf", u"yadif"}});
  Log.Clear();
  const auto deinterlaced = run(in, "deinterlaced.mkv", {{u"deinterlace", u"1"}});
  ASSERT_EQ(deinterlaced.size(), 8u);
  EXPECT_EQ(hooked, deinterlaced);
  EXPECT_EQ(deinterlaced, chained);
  // Makes sure that deinterlacing changed something. If the source had no combing, the equalities
  // above would hold even with the deinterlacer left out.
  EXPECT_NE(deinterlaced, woven);
  for (const String& text : Log.Texts()) EXPECT_NE(text, u"Deinterlacing failed.");

  const auto asDecoded = run(flat, "flat-out.mkv", {});
  Log.Clear();
  // Asking for deinterlacing on the two-line clip must give the same output as not asking for it,
  // because the decoded pictures go on unchanged.
  EXPECT_EQ(run(flat, "flat-deinterlaced.mkv", {{u"deinterlace", u"1"}}), asDecoded);
  EXPECT_EQ(hooked.size(), 8u);
  const std::vector<TLogLine> lines = Log.Lines();
  // There are eight pictures but one error line, so the failure is reported once for the run and
  // not again for each picture.
  EXPECT_EQ(std::count_if(
                lines.begin(), lines.end(),
                [](const TLogLine& ALine) { return ALine.Text == u"Deinterlacing failed." && ALine.Level == llError; }),
            1);
}

// Checks the dropped pictures in two places that have to agree: the packets in the file and the
// drop counter in the progress report.
TEST_F(OutputStageTest, ThirtyIntoTwentyFiveFramesASecondDropsTheCountedFrames) {
  const std::string in = Path("in.mkv"), out = Path("out.avi");
  TClipSpec spec;
  spec.AudioCodec.clear();
  spec.RateNum = 30;
  MakeClip(in, spec);
  FFLog::FFLogger()->SetLogLevel(llVerbose);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"r", u"25"}}, out));
  ASSERT_TRUE(Converted(c));
  const TFileReport r = ReadBack(out);
  const Integer written = r.Find(0)->Packets;
  EXPECT_NEAR(written, 50, 1);
  // Later lines overwrite earlier ones, so what remains is the last report of the run, which
  // carries the full counts.
  String report;
  for (const String& line : Log.Texts())
    if (line.find(u" drop=") != String::npos) report = line;
  // The source has 60 pictures, so the expected counter follows from the packets found: 50 written
  // means drop=10, and 49 means drop=11.
  EXPECT_NE(report.find(Format(u"dup=0 drop=%d", {60 - written})), String::npos) << S(report);
}

// A source whose pictures change size midway (two streams end to end) is
// noted once, and every picture is scaled to the output's size, the one the
// source started with.
TEST_F(OutputStageTest, APictureSizeChangeMidStreamIsNotedAndScaledToTheOutputsSize) {
  const std::string first = Path("first.m2v"), second = Path("second.m2v"), in = Path("in.m2v"), out = Path("out.mkv");
  // MPEG-2 elementary streams have no container around them, so two of them written one after the
  // other form a single stream whose size changes in the middle.
  for (const auto& [path, size] : {std::pair(first, "64x48"), std::pair(second, "80x64")})
    ASSERT_EQ(RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", std::string("testsrc=rate=25:size=") + size,
                       "-t", "1", "-c:v", "mpeg2video", path})
                  .Status,
              0);
  {
    // The inner block closes the joined file before the converter opens it, so that its last bytes
    // are on disk.
    std::ofstream joined(in, std::ios::binary);
    for (const std::string& part : {first, second}) joined << std::ifstream(part, std::ios::binary).rdbuf();
  }
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"ffv1"}}, out));
  ASSERT_TRUE(Converted(c));
  std::vector<String> changes;
  for (const TLogLine& line : Log.Lines())
    if (line.Text.find(u"frame changed from size") != String::npos) {
      EXPECT_EQ(line.Level, llInfo);
      changes.push_back(line.Text);
    }
  // Comparing the whole list checks the wording and also that the change was noted exactly once.
  EXPECT_EQ(changes, std::vector<String>{
                         u"Input stream #0.0 frame changed from size:64x48 fmt:yuv420p to size:80x64 fmt:yuv420p"});
  const TDecoded d = DecodeAll(out, 0);
  EXPECT_EQ(d.Width, 64);
  EXPECT_EQ(d.Height, 48);
  // Each part has 25 pictures, and two of the 50 may be lost at the seam or the ends. Each picture
  // decoded must have the first size: 64 * 48 * 3 / 2 = 4608 bytes.
  EXPECT_GE(d.Pictures.size(), 48u);
  for (const auto& picture : d.Pictures) EXPECT_EQ(picture.size(), 64u * 48 * 3 / 2);
}

// A second without pictures in a 25 fps source: constant-rate sync writes
// the picture after the gap 25 times (24 duplicates) and the output lasts
// the source's 75 pictures; variable-rate sync writes each picture once.
TEST_F(OutputStageTest, AGapInThePicturesIsFilledOnlyAtAConstantRate) {
  const std::string in = Path("gap.mkv");
  // The select filter keeps the pictures before second 1 and from second 2 on, 25 + 25 of the 75.
  // Passing the stamps through keeps the hole, which a constant rate would fill while the source
  // is being made.
  const TToolResult made =
      RunTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=3", "-vf",
               "select='lt(t\\,1)+gte(t\\,2)'", "-fps_mode", "passthrough", "-c:v", "mpeg4", in});
  ASSERT_EQ(made.Status, 0) << made.Output;
  ASSERT_EQ(ReadBack(in).Find(0)->Packets, 50);
  FFLog::FFLogger()->SetLogLevel(llVerbose);
  // AVI is written at a constant rate and Matroska at a variable one. Making 75 packets from 50
  // pictures needs 25 duplicates, and the message for the gap accounts for 24 of them. A null text
  // marks the row in which no duplicates are expected.
  for (const auto& [name, packets, counted] :
       {std::tuple<const char*, Integer, const char16_t*>{"out.avi", 75, u"dup=25 drop=0"}, {"out.mkv", 50, nullptr}}) {
    SCOPED_TRACE(name);
    Log.Clear();
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"mpeg4"}, {u"v", u"3"}}, Path(name)));
    ASSERT_TRUE(Converted(c));
    Integer gapFills = 0;
    String report;
    for (const String& line : Log.Texts()) {
      if (line.find(u"frame=") == 0) report = line;
      if (line == u"*** 24 dup!") ++gapFills;
    }
    EXPECT_EQ(gapFills, counted ? 1 : 0);
    if (counted)
      EXPECT_NE(report.find(counted), String::npos) << S(report);
    else
      EXPECT_EQ(report.find(u"dup="), String::npos) << S(report);
    EXPECT_EQ(ReadBack(Path(name)).Find(0)->Packets, packets);
  }
}

// Reads the statistics in both places they appear: the PSNR values in the final progress report
// and one line for each picture in the statistics file.
TEST_F(OutputStageTest, VideoStatisticsHaveALinePerEncodedFrame) {
  const std::string in = Path("in.mkv"), out = Path("out.avi"), stats = Path("vstats.log");
  MakePictureClip(in, 0.4);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(W(in)));
  c.SetExtOption(u"vstats_file", W(stats));
  // A fixed quantiser makes the quality in the statistics predictable, so the first line can be
  // compared with "q= 4.0".
  c.SetExtOption(u"qscale", u"4");
  c.SetExtOption(u"psnr", u"1");
  FFLog::FFLogger()->SetLogLevel(llVerbose);
  ASSERT_EQ(c.OpenOutputFile(W(out)), 1);
  ASSERT_TRUE(Converted(c));
  // The final report carries the whole run's PSNR.
  String final;
  // Selects the report lines that count all 10 pictures and keeps the last. The L expected in it
  // marks the closing report, and the value after the star is the PSNR over all planes.
  for (const String& line : Log.Texts())
    if (line.rfind(u"frame=   10 fps=", 0) == 0) final = line;
  EXPECT_NE(final.find(u" L"), String::npos) << S(final);
  EXPECT_NE(final.find(u"PSNR=Y:"), String::npos) << S(final);
  EXPECT_NE(final.find(u" *:"), String::npos) << S(final);
  const std::string text = qvTest::ReadFile(stats);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
  EXPECT_EQ(text.rfind("frame=     1 q= 4.0 PSNR= ", 0), 0u) << text;
  EXPECT_NE(text.find("type= I\n"), std::string::npos);
  EXPECT_NE(text.find("type= P\n"), std::string::npos);
}

// Changes channel count and sample rate in one conversion, and compares the length of the result
// with that of the source.
TEST_F(OutputStageTest, SurroundAt48kHzIntoStereoAt44kHzKeepsItsDuration) {
  const std::string in = Path("in.mkv"), out = Path("out.mkv");
  TClipSpec spec;
  spec.VideoCodec.clear();
  spec.AudioCodec = "ac3";
  spec.SampleRate = 48000;
  spec.Channels = 6;
  MakeClip(in, spec);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"acodec", u"mp2"}, {u"ar", u"44100"}, {u"ac", u"2"}}, out));
  ASSERT_TRUE(Converted(c));
  const TFileReport src = ReadBack(in), dst = ReadBack(out);
  // The number passed to Find is FFmpeg's media type and not the place in the file: 0 is video, 1
  // sound and 3 subtitles. This file holds nothing but sound, and the sound is still asked for as
  // 1.
  const TStreamReport* a = dst.Find(1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->SampleRate, 44100);
  EXPECT_EQ(a->Channels, 2);
  // The tolerance is one MP2 frame of 1152 samples, about 26 ms at 44100 Hz, because the encoder
  // can write whole frames only.
  EXPECT_NEAR(a->Duration, src.Find(1)->Duration, 1152.0 / 44100);
}

// Applies the volume to decoders that give different sample formats and compares each sample with
// half of the source's, so a format scaled wrongly or left out would show.
TEST_F(OutputStageTest, AVolumeOfHalfHalvesTheSamplesInTheirOwnFormat) {
  // The decoders give 16-bit, float and planar samples.
  const char* codecs[][2] = {
      {"pcm_s16le", "pcm_s16le"}, {"pcm_f32le", "pcm_f32le"}, {"mp2", "pcm_s16le"}, {"aac", "pcm_f32le"}};
  int n = 0;
  for (const auto& codec : codecs) {
    SCOPED_TRACE(codec[0]);
    // The counter is raised while the second name is built, after the first has used it, so both
    // names carry the same number and the next codec gets new files.
    const std::string in = Dir + "/in" + std::to_string(n) + ".mkv", out = Dir + "/out" + std::to_string(n++) + ".mkv";
    TClipSpec spec;
    spec.VideoCodec.clear();
    spec.AudioCodec = codec[0];
    spec.Amplitude = 0.8;
    spec.Seconds = 0.5;
    MakeClip(in, spec);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {{u"acodec", W(codec[1])}, {u"vol", u"128"}}, out));
    ASSERT_TRUE(Converted(c));
    const TDecoded a = DecodeAll(in, 1), b = DecodeAll(out, 1);
    ASSERT_GT(a.Samples.size(), 1000u);
    // The loop below runs over the source's samples and uses the same index on the output, which
    // must therefore be at least as long.
    ASSERT_GE(b.Samples.size(), a.Samples.size());
    double peakA = 0, peakB = 0;
    for (size_t i = 0; i < a.Samples.size(); ++i) {
      peakA = std::max(peakA, std::fabs(static_cast<double>(a.Samples[i])));
      peakB = std::max(peakB, std::fabs(static_cast<double>(b.Samples[i])));
      EXPECT_NEAR(b.Samples[i], a.Samples[i] / 2, 0.002) << i;
      // Stops at the first failure, because a wrong volume would otherwise print a message for
      // thousands of samples. It looks at the whole test, so once one codec has failed, the loops
      // of the later ones end after one sample.
      if (HasFailure()) break;
    }
    EXPECT_NEAR(peakB, peakA / 2, 0.01);
  }
}

// An output name can carry the handle of an adapter object instead of naming a file, and the
// frames then arrive in callbacks. The test goes through a normal run, refused extra streams,
// copied packets and names that lead to no adapter.
TEST_F(OutputStageTest, TheFrameOutputAdapterNumbersFramesAndHandsOverRgbRows) {
  const std::string in = Path("in.mkv");
  TClipSpec spec;
  spec.Seconds = 0.4;
  MakeClip(in, spec);
  TFrameOutputAdapter adapter;
  std::vector<Integer> numbers;
  std::vector<Integer> sizes;
  bool header = false, closed = false;
  Integer width = 0, height = 0, format = -1;
  POutputFrameInfo bound = nullptr;
  // The header callback is where the frame record becomes available. Its address is kept so that
  // the frame callback can check that it is handed the same record each time.
  adapter.OnWriteHeader = [&](TObject*) {
    header = true;
    bound = adapter.FrameInfo();
  };
  adapter.OnWriteClose = [&](TObject*) { closed = true; };
  adapter.OnWriteFrame = [&](TObject*, POutputFrameInfo info) {
    EXPECT_EQ(info, bound);
    numbers.push_back(info->FrameNumber);
    sizes.push_back(info->Packet->size);
    width = info->Width;
    height = info->Height;
    format = info->PixelFormat;
  };
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(W(in)));
  c.SetExtOption(u"f", u"rawrgb");
  c.SetExtOption(u"s", u"64x48");
  ASSERT_EQ(c.OpenOutputFile(Format(u"ADAPTER=%d", {adapter.Handle()})), 1) << S(c.LastErrMsg());
  ASSERT_TRUE(Converted(c));
  EXPECT_TRUE(header);
  EXPECT_TRUE(closed);
  // From here on the pointer is only compared with null and must not be read through, because the
  // record it pointed to ends with the run.
  ASSERT_NE(bound, nullptr);
  // The record goes with the run: the adapter keeps no pointer into it.
  EXPECT_EQ(adapter.FrameInfo(), nullptr);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  EXPECT_EQ(format, AV_PIX_FMT_BGR24);
  ASSERT_EQ(numbers.size(), 10u);
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<Integer>(i + 1));
  for (Integer size : sizes) EXPECT_EQ(size, 64 * 48 * 3);
  // The name with the handle must not have been taken for a file name as well, which would leave a
  // file of that name in the working folder.
  EXPECT_FALSE(std::ifstream("ADAPTER=" + std::to_string(adapter.Handle())).good());

  // Further streams would reach the adapter as pictures: sound, or pictures
  // of another size, are refused, and the frames stay the pictures alone.
  numbers.clear();
  sizes.clear();
  // The same adapter serves a second run. Its callbacks are still attached, and the numbering
  // starts again at 1, which is why ten frames must once more end at number 10.
  TCustomFFmpeg more(4);
  ASSERT_TRUE(more.OpenInputFile(W(in)));
  more.SetExtOption(u"f", u"rawrgb");
  more.SetExtOption(u"s", u"64x48");
  ASSERT_EQ(more.OpenOutputFile(Format(u"ADAPTER=%d", {adapter.Handle()})), 1) << S(more.LastErrMsg());
  more.SetExtOption(u"acodec", u"mp2");
  for (const char16_t* kind : {u"newaudio", u"newvideo", u"newsubtitle"}) {
    SCOPED_TRACE(S(kind));
    try {
      // The refusal is expected as an exception, so reaching the line after the call is the
      // failure.
      more.SetExtOption(kind, u"");
      ADD_FAILURE() << "accepted";
    } catch (const FFmpegException& e) {
      EXPECT_EQ(e.Message(), u"A raw output carries one picture stream only");
    }
  }
  // A refused stream must leave nothing behind: the audio codec set just before is cleared and the
  // output still has its single stream. The conversion can then go on as if the extra streams had
  // not been asked for.
  EXPECT_TRUE(more.Faudio_codec_name.empty());
  EXPECT_EQ(more.Get_output_files(0)->nb_streams, 1u);
  ASSERT_TRUE(Converted(more));
  ASSERT_EQ(numbers.size(), 10u);
  EXPECT_EQ(numbers.back(), 10);
  for (Integer size : sizes) EXPECT_EQ(size, 64 * 48 * 3);

  // Copied packets reach it with the stream's own size and format.
  numbers.clear();
  // Resets the values left by the earlier runs, so that the checks below can succeed only with
  // what this run reports.
  width = height = 0;
  format = -1;
  TCustomFFmpeg copy(4);
  ASSERT_TRUE(copy.OpenInputFile(W(in)));
  copy.SetExtOption(u"f", u"rawh263");
  copy.SetExtOption(u"vcodec", u"copy");
  ASSERT_EQ(copy.OpenOutputFile(Format(u"a=%d;x=y", {adapter.Handle()})), 1) << S(copy.LastErrMsg());
  ASSERT_TRUE(Converted(copy));
  EXPECT_EQ(numbers.size(), 10u);
  EXPECT_EQ(width, 160);
  EXPECT_EQ(height, 120);
  EXPECT_EQ(format, AV_PIX_FMT_YUV420P);

  // Neither name leads to an adapter. Opening the output still succeeds, and the error comes when
  // the header is to be written: StartConvert returns, the run is not finished, and the reason is
  // in the fatal message and in the log.
  for (const char16_t* name : {u"a=0", u"x=1"}) {
    TCustomFFmpeg bad(4);
    ASSERT_TRUE(bad.OpenInputFile(W(in)));
    bad.SetExtOption(u"f", u"rawyuv");
    ASSERT_EQ(bad.OpenOutputFile(name), 1);
    Log.Clear();
    bad.StartConvert(false);
    EXPECT_FALSE(bad.Finished());
    EXPECT_EQ(bad.FatalMessage(), u"Could not write header for output file #0 (incorrect codec parameters ?)");
    bool logged = false;
    for (const String& line : Log.Texts()) logged |= line.find(u"Invalid FrameOutputAdapter") != String::npos;
    EXPECT_TRUE(logged);
  }
}

// Each raw format hands over the frames of its own codec: the start of an
// H.263 picture, an H.264 start code, a whole JPEG, or raw pictures whose
// rows run from the top (the test pattern grows lighter downwards).
TEST_F(OutputStageTest, EachRawFormatHandsOverFramesOfItsCodec) {
  const std::string in = Path("in.mkv");
  TClipSpec spec = TClipSpec::Tiny(1);
  // 128x96 is one of the fixed picture sizes of H.263, so the same clip can feed that encoder and
  // the others in the table without scaling.
  spec.Width = 128;
  spec.Height = 96;
  spec.VideoCodec = "ffv1";
  spec.AudioCodec.clear();
  MakeClip(in, spec);
  // An empty start or a size of 0 switches that check off, and a pixel format of -1 means that the
  // reported one is not compared.
  const struct {
    const char16_t* Format;
    std::vector<unsigned char> Start;
    Integer PixelFormat;
    Integer Size;  // of each frame; 0 for a compressed one
  } table[] = {
      {u"rawh263", {0x00, 0x00}, -1, 0},
      {u"rawh264", {0x00, 0x00, 0x00, 0x01}, -1, 0},
      {u"rawmjpeg", {0xFF, 0xD8}, -1, 0},
      {u"rawyuv", {}, AV_PIX_FMT_YUV420P, 128 * 96 * 3 / 2},
      {u"rawrgb", {}, AV_PIX_FMT_BGR24, 128 * 96 * 3},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(S(row.Format));
    TFrameOutputAdapter adapter;
    std::vector<std::vector<unsigned char>> frames;
    Integer format = -1;
    adapter.OnWriteFrame = [&](TObject*, POutputFrameInfo info) {
      // The bytes are copied out during the callback because the frames are examined after the
      // run, when the packet can no longer be relied on.
      frames.emplace_back(info->Packet->data, info->Packet->data + info->Packet->size);
      format = info->PixelFormat;
    };
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(in)));
    c.SetExtOption(u"f", row.Format);
    ASSERT_EQ(c.OpenOutputFile(Format(u"a=%d", {adapter.Handle()})), 1) << S(c.LastErrMsg());
    ASSERT_TRUE(Converted(c)) << S(c.FatalMessage());
    ASSERT_EQ(frames.size(), 10u);
    if (row.PixelFormat >= 0) {
      EXPECT_EQ(format, row.PixelFormat);
    }
    for (const auto& frame : frames) {
      if (row.Size) {
        EXPECT_EQ(static_cast<Integer>(frame.size()), row.Size);
      }
      // The two extra bytes make sure that the third byte of an H.263 frame and the last two of a
      // JPEG exist before they are read below.
      ASSERT_GE(frame.size(), row.Start.size() + 2);
      EXPECT_TRUE(std::equal(row.Start.begin(), row.Start.end(), frame.begin()));
    }
    // A string object lets the comparisons below look at the text. The table holds character
    // pointers, and comparing those would compare addresses.
    const std::u16string name = row.Format;
    if (name == u"rawh263") {
      // An H.263 picture starts with 22 fixed bits: sixteen zeros, then 100000. The mask keeps the
      // upper six bits of the third byte, since the two below them already belong to the next
      // field.
      EXPECT_EQ(frames[0][2] & 0xFC, 0x80);
    }
    if (name == u"rawmjpeg") {
      // A complete JPEG ends with the marker FF D9, so a frame cut short or joined with the next
      // one would be noticed.
      EXPECT_TRUE(frames[0][frames[0].size() - 2] == 0xFF && frames[0].back() == 0xD9);
    }
    if (name == u"rawrgb") {
      const std::vector<unsigned char>& f = frames[0];
      // One line of packed RGB without padding. The sum of the first line is compared with that of
      // the last, and a picture stored from the bottom up would give the opposite result.
      const size_t rowBytes = 128 * 3;
      long top = 0, bottom = 0;
      for (size_t x = 0; x < rowBytes; ++x) {
        top += f[x];
        bottom += f[f.size() - rowBytes + x];
      }
      EXPECT_LT(top, bottom);
    }
  }
}

// The last subtitle of a joined segment is cleared in its time, or when
// the next segment's first replaces it: no page stays on past the seam.
TEST_F(OutputStageTest, AJoinedSegmentsLastSubtitleIsCleared) {
  TClipSpec spec;
  spec.Subtitles = true;
  spec.AudioCodec.clear();
  TCustomFFmpeg c(4);
  for (const char* name : {"first.mkv", "second.mkv"}) {
    MakeClip(Path(name), spec);
    ASSERT_TRUE(c.OpenInputFile(W(Path(name))));
  }
  c.SetExtOption(u"scodec", u"dvbsub");
  ASSERT_EQ(c.OpenOutputFile(W(Path("joined.mkv")), true), 1) << S(c.LastErrMsg());
  c.SetupJoinOutputs();
  ASSERT_TRUE(Converted(c));
  const TFileReport sReport = ReadBack(Path("joined.mkv"));
  const TStreamReport* s = sReport.Find(3);
  ASSERT_TRUE(s);
  // Each page of the two seconds of each source, and its clearing.
  EXPECT_EQ(s->Packets, 8);
}

// The segments of a join write to the one adapter of its output: their
// frames go on numbering, and the adapter is closed once.
TEST_F(OutputStageTest, AJoinHandsEverySegmentsFramesToTheAdapter) {
  TClipSpec spec;
  spec.Seconds = 0.4;
  TFrameOutputAdapter adapter;
  std::vector<Integer> numbers;
  Integer closed = 0;
  adapter.OnWriteClose = [&](TObject*) { ++closed; };
  adapter.OnWriteFrame = [&](TObject*, POutputFrameInfo info) { numbers.push_back(info->FrameNumber); };
  TCustomFFmpeg c(4);
  for (const char* name : {"first.mkv", "second.mkv"}) {
    MakeClip(Path(name), spec);
    ASSERT_TRUE(c.OpenInputFile(W(Path(name))));
  }
  c.SetExtOption(u"f", u"rawrgb");
  ASSERT_EQ(c.OpenOutputFile(Format(u"ADAPTER=%d", {adapter.Handle()}), true), 1) << S(c.LastErrMsg());
  c.SetupJoinOutputs();
  ASSERT_TRUE(Converted(c));
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(numbers.size(), 20u);
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<Integer>(i + 1));
}

// Compares copying, which keeps the 3 packets as they are, with encoding afresh, where each page
// needs a second packet to take it off the screen and the count doubles to 6.
TEST_F(OutputStageTest, ADvbSubtitleStreamIsCarriedOver) {
  const std::string in = Path("in.mkv");
  TClipSpec spec;
  spec.Subtitles = true;
  spec.Seconds = 3;
  MakeClip(in, spec);
  const TFileReport src = ReadBack(in);
  ASSERT_TRUE(src.Find(3));
  ASSERT_EQ(src.Find(3)->Packets, 3);
  struct {
    const char* Out;
    const char16_t* Codec;
    Integer Packets;
  } cases[] = {{"copy.ts", u"copy", 3}, {"encoded.mkv", u"dvbsub", 6}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Out);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {{u"scodec", k.Codec}}, Path(k.Out)));
    ASSERT_TRUE(Converted(c));
    const TFileReport r = ReadBack(Path(k.Out));
    const TStreamReport* s = r.Find(3);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Codec, "dvb_subtitle");
    EXPECT_EQ(s->Packets, k.Packets);
    if (k.Packets == 6) {
      // Shown at its time, cleared at its end display time (DVB pages carry
      // 30 s) or when the next subtitle replaces it.
      const std::vector<double> t = PacketTimes(Path(k.Out), 3);
      ASSERT_EQ(t.size(), 6u);
      // Seconds from the first packet. Pages are shown at 0, 1 and 2. The first two are cleared
      // when the next one arrives, hence the repeated 1 and 2, and the last stays for its full 30
      // seconds until 32.
      const double expected[] = {0, 1, 1, 2, 2, 32};
      for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(t[i] - t[0], expected[i], 0.002) << i;
    }
  }
}

// A DVD subtitle page shown 409 ms after its packet and taken away at 921 ms
// becomes DVB pages shown and cleared at those times.
TEST_F(OutputStageTest, ADelayedSubtitleIsShownAndClearedAtItsOwnTimes) {
  const std::string in = Path("in.mkv"), out = Path("out.mkv");
  // A 2x2 page of colour 1: both lines run-length coded as "2 pixels of 1";
  // shown at date 36 and stopped at date 81 (1024/90 ms each).
  const unsigned char page[] = {0,    36,   0,    6,    0x90, 0x90,                    // size, control, lines
                                0,    36,   0,    30,   0x01, 0x03, 0x01, 0x23,        // start, palette
                                0x04, 0xFF, 0xF0, 0x05, 0,    0,    1,    0,    0, 1,  // alpha, 0..1 x 0..1
                                0x06, 0,    4,    0,    5,    0xFF,                    // fields
                                0,    81,   0,    30,   0x02, 0xFF};                   // stop
  // The file is written with the library's muxer directly, because the packets need to hold
  // exactly the bytes above.
  AVFormatContext* oc = nullptr;
  ASSERT_GE(FFAPI::avformat_alloc_output_context2(&oc, nullptr, "matroska", in.c_str()), 0);
  AVStream* st = FFAPI::avformat_new_stream(oc, nullptr);
  st->codecpar->codec_type = AVMEDIA_TYPE_SUBTITLE;
  st->codecpar->codec_id = AV_CODEC_ID_DVD_SUBTITLE;
  st->codecpar->width = 720;
  st->codecpar->height = 576;
  // This is a proposal to the muxer, which may choose another time base when the header is
  // written. The stamps below are therefore converted to whatever the stream has after that call.
  st->time_base = AVRational{1, 1000};
  ASSERT_GE(FFAPI::avio_open2(&oc->pb, in.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr), 0);
  ASSERT_GE(FFAPI::avformat_write_header(oc, nullptr), 0);
  for (int second = 0; second < 2; ++second) {
    AVPacket* pkt = FFAPI::av_packet_alloc();
    ASSERT_GE(FFAPI::av_new_packet(pkt, sizeof page), 0);
    std::memcpy(pkt->data, page, sizeof page);
    pkt->pts = pkt->dts = FFAPI::av_rescale_q(second * 1000, AVRational{1, 1000}, st->time_base);
    pkt->duration = FFAPI::av_rescale_q(1000, AVRational{1, 1000}, st->time_base);
    // The muxer takes over the packet's data and leaves the packet blank, so the call after this
    // one frees just the empty shell.
    EXPECT_GE(FFAPI::av_interleaved_write_frame(oc, pkt), 0);
    FFAPI::av_packet_free(&pkt);
  }
  // The trailer writes out what is still buffered and needs the file open, so it comes before
  // closing, and the context is freed last.
  FFAPI::av_write_trailer(oc);
  FFAPI::avio_closep(&oc->pb);
  FFAPI::avformat_free_context(oc);

  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"scodec", u"dvbsub"}}, out));
  ASSERT_TRUE(Converted(c));
  const std::vector<double> t = PacketTimes(out, 3);
  ASSERT_EQ(t.size(), 4u);
  // Date 36 is 36 * 1024 / 90, about 409 ms, and date 81 is about 921 ms. The second packet starts
  // a second later and repeats both, so there are two packets for each of the two pages.
  const double expected[] = {0.409, 0.921, 1.409, 1.921};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(t[i], expected[i], 0.002) << i;
}

// A text subtitle encoded afresh keeps the script header its decoder made:
// without it the track has no styles and players show nothing.
TEST_F(OutputStageTest, AnEncodedTextSubtitleCarriesTheDecodersHeader) {
  const std::string in = Path("in.srt"), out = Path("out.mkv");
  // The stream object lives for this one statement, so the file is closed and complete before the
  // converter opens it.
  std::ofstream(in) << "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n2\n00:00:02,000 --> 00:00:03,000\nWorld\n";
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"scodec", u"ass"}}, out));
  ASSERT_TRUE(Converted(c));
  AVFormatContext* ic = nullptr;
  ASSERT_GE(FFAPI::avformat_open_input(&ic, out.c_str(), nullptr, nullptr), 0);
  ASSERT_EQ(ic->nb_streams, 1u);
  const AVCodecParameters* par = ic->streams[0]->codecpar;
  EXPECT_EQ(par->codec_id, AV_CODEC_ID_ASS);
  // The script header of the track lies in the codec's extradata. The text is copied out because
  // closing the input frees the parameters, and without extradata the length is 0, so the checks
  // below fail without reading through a null pointer.
  const std::string header(reinterpret_cast<const char*>(par->extradata), par->extradata ? par->extradata_size : 0);
  FFAPI::avformat_close_input(&ic);
  EXPECT_NE(header.find("[Script Info]"), std::string::npos) << header;
  EXPECT_NE(header.find("[V4+ Styles]"), std::string::npos) << header;
  // Find may return null when there is no subtitle stream. The count is then taken as 0, which
  // fails the comparison instead of crashing the test.
  EXPECT_EQ(ReadBack(out).Find(3) ? ReadBack(out).Find(3)->Packets : 0, 2);
}

// A video hook that paints its bitmap but keeps the picture (Update False)
// leaves the preview showing the picture that is encoded, not the painting.
TEST_F(OutputStageTest, APreviewAfterAHookThatKeepsThePictureShowsThePicture) {
  const std::string in = Path("in.mkv");
  MakePictureClip(in, 0.2);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"ffv1"}}, Path("out.mkv")));
  // A row made of this one byte would be a flat grey line, which the test pattern does not give,
  // so it can be recognised if it turns up in a preview.
  const unsigned char paint = 0x5A;
  c.FOnOutputVideoHook = [&](TObject*, TObject* ABitmap, Integer, Int64, bool& AUpdate, bool&) {
    auto* bmp = static_cast<TBitmap*>(ABitmap);
    std::memset(bmp->ScanLine(0), paint, static_cast<size_t>(bmp->Width()) * 3);
    AUpdate = false;
  };
  std::vector<std::string> rows;
  c.FOnPreviewBitmap = [&](TObject*, TObject* ABitmap, Integer, Int64) {
    auto* bmp = static_cast<TBitmap*>(ABitmap);
    // Copies the same top row that the hook paints, at three bytes a pixel, so the two can be
    // compared after the run.
    rows.emplace_back(static_cast<const char*>(bmp->ScanLine(0)), static_cast<size_t>(bmp->Width()) * 3);
  };
  TPostHooks hooks;
  hooks.Include(phBitmap);
  c.SetPostHooks(hooks);
  // A negative interval has passed by the time each picture arrives, so the pacing holds none of
  // them back.
  c.PreviewInterval = -1;
  ASSERT_TRUE(Converted(c));
  ASSERT_FALSE(rows.empty());
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_FALSE(rows[i] == std::string(rows[i].size(), static_cast<char>(paint))) << "preview " << i;
}

// A video hook that raises, whatever it raises, is logged, keeps being
// called, and the picture it painted before raising is not encoded.
TEST_F(OutputStageTest, AVideoHookThatRaisesLeavesThePictureAndTheRun) {
  const std::string in = Path("in.mkv");
  MakePictureClip(in, 0.2);
  const TDecoded source = DecodeAll(in, 0);
  struct TCase {
    const char* Name;
    std::function<void()> Raise;
    const char16_t* Logged;
  };
  const TCase cases[] = {
      {"Exception", [] { throw Exception(u"hook broke"); }, u"Error occurs VideoHook event: hook broke"},
      {"std::exception", [] { throw std::runtime_error("out of range"); },
       u"Error occurs VideoHook event: out of range"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    Log.Clear();
    const std::string out = Path("out.mkv");
    TCustomFFmpeg c(4);
    ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"ffv1"}}, out));
    Integer calls = 0;
    c.FOnOutputVideoHook = [&](TObject*, TObject* ABitmap, Integer, Int64, bool&, bool&) {
      ++calls;
      auto* bmp = static_cast<TBitmap*>(ABitmap);
      // The whole bitmap is blackened before the exception is raised. If the painted bitmap were
      // still taken over, each picture would differ clearly from the source.
      for (Integer y = 0; y < bmp->Height(); ++y)
        std::memset(bmp->ScanLine(y), 0, static_cast<size_t>(bmp->Width()) * 3);
      t.Raise();
    };
    ASSERT_TRUE(Converted(c));
    // 0.2 seconds hold 5 pictures, so 5 calls mean that the hook is not dropped after its first
    // exception, and the 5 log lines mean that each one is reported.
    EXPECT_EQ(calls, 5);
    const std::vector<String> lines = Log.Texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), String(t.Logged)), 5);
    const TDecoded result = DecodeAll(out, 0);
    ASSERT_EQ(result.Pictures.size(), source.Pictures.size());
    for (size_t i = 0; i < result.Pictures.size(); ++i) EXPECT_TRUE(result.Pictures[i] == source.Pictures[i]) << i;
  }
}

// The previewer window reports itself closed while the user switches bitmap
// previews on: the window's preview ends for the rest of the run, the
// bitmaps come, and the output is whole.
class TClosingPreview : public TCustomFFmpeg {
 public:
  TClosingPreview() : TCustomFFmpeg(4) {}
  Integer Paints = 0;

 protected:
  void PaintPreview(TFormatConverter*, Integer, Int64, bool& AClosed) override {
    ++Paints;
    // The new set, with bitmaps added, is stored before the closing is reported. When the
    // converter then takes the window's preview out, it must work on the current set and not on
    // one it read before the call.
    TPostHooks both;
    both.Include(phPreview);
    both.Include(phBitmap);
    SetPostHooksLocked(both);
    AClosed = true;
  }
};

TEST_F(OutputStageTest, ClosingThePreviewKeepsAPreviewSwitchedOnMeanwhile) {
  const std::string in = Path("in.mkv"), out = Path("out.mkv");
  MakePictureClip(in, 0.4);
  TClosingPreview c;
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"ffv1"}}, out));
  Integer bitmaps = 0;
  c.FOnPreviewBitmap = [&](TObject*, TObject*, Integer, Int64) { ++bitmaps; };
  TPostHooks window;
  window.Include(phPreview);
  c.SetPostHooks(window);
  c.PreviewInterval = -1;
  ASSERT_TRUE(Converted(c));
  EXPECT_EQ(c.Paints, 1);
  // The first of the 10 pictures goes to the window while bitmaps are still off. The remaining 9
  // arrive as bitmaps, one each, since the interval of -1 puts no wait between them.
  EXPECT_EQ(bitmaps, 9);
  EXPECT_FALSE(c.PostHooks().Contains(phPreview));
  EXPECT_TRUE(c.PostHooks().Contains(phBitmap));
  EXPECT_EQ(DecodeAll(out, 0).Pictures.size(), 10u);
}

// Previews are paced by the clock, not by the pictures: with 100 ms between
// them and the clock moving 40 ms a picture (a 25 fps source converted in
// real time), every third picture is shown.
TEST_F(OutputStageTest, BitmapPreviewsComeAtThePreviewInterval) {
  const std::string in = Path("in.mkv");
  MakePictureClip(in, 1);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vcodec", u"ffv1"}}, Path("out.mkv")));
  // Each picture meets the output frame hook before the previews.
  c.FOnOutputFrameHook = [](TObject*, TAVPicture*, Integer, Integer, Integer, Integer, Int64) {
    qvClock::Advance(40000);
  };
  std::vector<Integer> shown;
  c.FOnPreviewBitmap = [&](TObject*, TObject*, Integer AFrameNumber, Int64) { shown.push_back(AFrameNumber); };
  TPostHooks hooks;
  hooks.Include(phBitmap);
  c.SetPostHooks(hooks);
  // The interval counts microseconds: 100000 is the 100 ms the expected spacing rests on.
  EXPECT_EQ(c.PreviewInterval, 100000);
  // The fixture's clock runs in real time. Driving it here lets the 40 ms steps of the hook set
  // the pace, so the result does not depend on how fast the machine converts.
  qvClock::Drive(true);
  ASSERT_TRUE(Converted(c));
  ASSERT_GE(shown.size(), 7u);
  // After two pictures 80 ms have passed, less than the 100 ms needed, and after three it is 120
  // ms. The 25 pictures of the clip thus give about 8 previews.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i] - shown[i - 1], 3) << i;
}

// Uses a plug-in and both frame hooks in one run and then checks three different rows of a decoded
// picture, so the effect of each can be told apart from the others and from the untouched source.
TEST_F(OutputStageTest, HooksSeeEveryPictureAndPlugInsChangeIt) {
  const std::string in = Path("in.mkv"), out = Path("out.mkv");
  MakePictureClip(in, 0.4);
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, in, {{u"vhook", W(QV_TEST_FRAMEHOOK " add 100")}, {u"vcodec", u"ffv1"}}, out));
  std::vector<Integer> inputNumbers, outputNumbers;
  std::vector<Int64> outputTimes;
  c.FOnInputFrameHook = [&](TObject*, TAVPicture*, Integer, Integer number, Integer, Integer, Int64) {
    inputNumbers.push_back(number);
  };
  c.FOnOutputFrameHook = [&](TObject*, TAVPicture* picture, Integer, Integer number, Integer width, Integer,
                             Int64 pts) {
    outputNumbers.push_back(number);
    outputTimes.push_back(pts);
    // The second row turns black in the output.
    std::memset(picture->data[0] + picture->linesize[0], 0, width);
  };
  ASSERT_TRUE(Converted(c));
  const std::vector<Integer> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(inputNumbers, expected);
  EXPECT_EQ(outputNumbers, expected);
  EXPECT_EQ(outputTimes[1], 40000);
  const TDecoded source = DecodeAll(in, 0), result = DecodeAll(out, 0);
  ASSERT_EQ(result.Pictures.size(), 10u);
  // The rows are 160 bytes long. Row 0 carries the plug-in's 100, added modulo 256 as the cast
  // shows (200 would become 44), row 1 the black from the output hook, and row 2 the source
  // unchanged.
  for (int x : {0, 7, 50}) {
    EXPECT_EQ(result.Pictures[3][x], static_cast<unsigned char>(source.Pictures[3][x] + 100)) << x;
    EXPECT_EQ(result.Pictures[3][160 + x], 0) << x;
    EXPECT_EQ(result.Pictures[3][320 + x], source.Pictures[3][320 + x]) << x;
  }

  TCustomFFmpeg copy(4);
  ASSERT_TRUE(
      OpenConversion(copy, in, {{u"vhook", W(QV_TEST_FRAMEHOOK " add 1")}, {u"vcodec", u"copy"}}, Path("copy.mkv")));
  // The conflict does not stop the output from being opened. It is found when the conversion
  // starts and is reported through the fatal message.
  copy.StartConvert(false);
  EXPECT_EQ(copy.FatalMessage(), u"-vcodec copy and -vhook are incompatible (frames are not decoded)");
}

// The sound is given a start half a second after the picture, and the same conversion is run
// without and with sound sync to show what the option adds.
TEST_F(OutputStageTest, AudioSyncFillsALateStartWithSilence) {
  const std::string video = Path("video.mkv"), audio = Path("audio.mkv");
  TClipSpec v;
  v.AudioCodec.clear();
  MakeClip(video, v);
  TClipSpec a;
  a.VideoCodec.clear();
  a.AudioCodec = "pcm_s16le";
  a.Seconds = 1.5;
  MakeClip(audio, a);
  for (const bool sync : {false, true}) {
    SCOPED_TRACE(sync ? "async 1" : "no sync");
    const std::string out = Dir + (sync ? "/synced.mkv" : "/plain.mkv");
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(video)));
    // The offset applies to the input opened after it, so it has to stand between the two calls to
    // delay the sound and leave the picture alone.
    c.SetExtOption(u"itsoffset", u"0.5");
    ASSERT_TRUE(c.OpenInputFile(W(audio)));
    if (sync) c.SetExtOption(u"async", u"1");
    c.SetExtOption(u"acodec", u"pcm_s16le");
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1);
    ASSERT_TRUE(Converted(c));
    const TFileReport r = ReadBack(out);
    const TStreamReport* s = r.Find(1);
    ASSERT_TRUE(s);
    // Without sync the sound keeps its 1.5 seconds and starts at 0.5. With sync it starts at 0 and
    // lasts 2.0 seconds, the added half second being silence.
    if (!sync) {
      EXPECT_NEAR(s->Start, 0.5, 0.03);
      EXPECT_NEAR(s->Duration, 1.5, 0.03);
      continue;
    }
    EXPECT_NEAR(s->Start, 0.0, 0.03);
    EXPECT_NEAR(s->Duration, 2.0, 0.03);
    const TDecoded d = DecodeAll(out, 1);
    // One second of interleaved stereo is 44100 * 2 samples. The loops below read up to 0.8
    // seconds, so this check keeps their indices inside the data.
    ASSERT_GT(d.Samples.size(), 44100u * 2);
    // The first 0.5 s are silence; the tone follows.
    float early = 0, late = 0;
    // Looks at the first 0.4 seconds here and at 0.6 to 0.8 below, leaving out the surroundings of
    // the 0.5 second edge, where the exact changeover is not under test.
    for (size_t i = 0; i < 44100 * 2 * 4 / 10; ++i) early = std::max(early, std::fabs(d.Samples[i]));
    for (size_t i = 44100 * 2 * 6 / 10; i < 44100 * 2 * 8 / 10; ++i) late = std::max(late, std::fabs(d.Samples[i]));
    EXPECT_EQ(early, 0.0f);
    EXPECT_GT(late, 0.4f);
  }
}

// A sound that starts half a second before the picture, many blocks early:
// it is cut from its front until its lead is gone, not only until the lead
// is below the drift allowed, with sound sync on and in AVI, which writes
// its sound sample after sample.
TEST_F(OutputStageTest, ASoundThatStartsEarlyIsCutUntilItsLeadIsGone) {
  const std::string video = Path("video.mkv"), audio = Path("audio.mkv");
  TClipSpec v = TClipSpec::Tiny(2);
  v.RateNum = v.Gop = 25;
  v.AudioCodec.clear();
  v.Mark = 0.5;
  MakeClip(video, v);
  const double flash = MarkTimes(video).Flash;
  TClipSpec a = TClipSpec::Tiny(2.5);
  a.VideoCodec.clear();
  // The beep lies at 1.0 and the offset of -0.5 moves it to 0.5, the time of the flash. The half
  // second of sound that would fall before the start of the output is what has to be cut.
  a.Mark = 1.0;
  MakeClip(audio, a);
  // Rounded to the encoder's frames.
  const double beep = MarkTimes(audio).Beep;
  ASSERT_NEAR(beep, 1.0, 0.03);
  const struct {
    const char* Output;
    bool Sync;
  } cases[] = {{"synced.mkv", true}, {"plain.avi", false}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Output);
    const std::string out = Path(row.Output);
    TCustomFFmpeg c(4);
    ASSERT_TRUE(c.OpenInputFile(W(video)));
    c.SetExtOption(u"itsoffset", u"-0.5");
    ASSERT_TRUE(c.OpenInputFile(W(audio)));
    if (row.Sync) c.SetExtOption(u"async", u"1");
    c.SetExtOption(u"vcodec", u"mpeg4");
    c.SetExtOption(u"acodec", u"pcm_s16le");
    ASSERT_EQ(c.OpenOutputFile(W(out)), 1);
    ASSERT_TRUE(Converted(c));
    const TMarkTimes got = MarkTimes(out);
    // The flash must stay where it was, which shows that the lead was removed by cutting the sound
    // and not by delaying the picture.
    EXPECT_NEAR(got.Flash, flash, 1e-3);
    EXPECT_NEAR(got.Beep, beep - 0.5, 0.01) << "flash " << got.Flash;
  }
}

// A sound whose rate changes in the middle: the change is logged and the
// resampler made anew for it, so the output keeps its rate and its length.
TEST_F(OutputStageTest, ASoundRateChangeMidStreamRebuildsTheResampler) {
  std::string joined;
  // Each part is encoded on its own and appended as bytes. MP2 frames carry their own header with
  // the sample rate, so the joined file reads as one stream that changes its rate halfway.
  for (const Integer rate : {44100, 48000}) {
    TClipSpec spec;
    spec.VideoCodec.clear();
    spec.SampleRate = rate;
    spec.Seconds = 1;
    const std::string part = Path(rate == 44100 ? "a.mp2" : "b.mp2");
    MakeClip(part, spec);
    std::ifstream in(part, std::ios::binary);
    joined.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string input = Path("joined.mp2"), out = Path("out.wav");
  std::ofstream(input, std::ios::binary) << joined;
  TCustomFFmpeg c(4);
  ASSERT_TRUE(OpenConversion(c, input, {{u"acodec", u"pcm_s16le"}, {u"ar", u"44100"}}, out));
  ASSERT_TRUE(Converted(c));
  int changes = 0;
  // The comparison adds 1 for each line that contains the message, so the total must be exactly 1
  // for a single change.
  for (const String& line : Log.Texts())
    changes += line.find(u"frame changed from rate:44100 fmt:s16p ch:2 to rate:48000 fmt:s16p ch:2") != String::npos;
  EXPECT_EQ(changes, 1);
  const TFileReport r = ReadBack(out);
  const TStreamReport* a = r.Find(1);
  ASSERT_TRUE(a);
  // The two seconds grow a little because MP2 is written in whole frames. If the 48000 Hz part
  // were not resampled, its second would last 48000 / 44100 = 1.088 seconds, and the total would
  // exceed the upper limit of 2.07.
  EXPECT_NEAR(a->Duration, 2.03, 0.04);
}

}  // namespace
