/*
 * Checks how the texts of a job record become the numbers, filter chain and codec names the
 * encoder takes. A record filled with working values is altered in a few fields, passed with facts
 * about the source through the conversion, and the resulting options are compared. Ordinary
 * outputs and disc targets have separate entry points: the first throws on text it cannot read,
 * while the second returns false when the output or the size names no disc preset.
 */
#include <gtest/gtest.h>

#include "app/JobOutputOptions.h"
#include "app/JobTable.h"
#include "core/Exceptions.h"
#include "core/Utf.h"
#include "media/FFEncode.h"
#include "tests/support/TextOf.h"

namespace {

// A complete record that converts as it stands, so a test alters only the fields it is about. The
// frame rate "Original Value" takes over the source's rate: with a source of 30 the option becomes
// "30".
ListviewItemsInfo BaseJob() {
  ListviewItemsInfo j;
  j.VideoSize = u"320x240";
  j.VideoCodec = u"mpeg4";
  j.VideoBitrate = u"6000K";
  j.FrameRate = u"Original Value";
  j.Contrast = u"0";
  j.Brightness = u"0";
  j.Rotate = u"None";
  j.Flip = u"None";
  j.EnableVideo = u"Yes";
  j.KeepAspect = u"No";
  j.AudioCodec = u"aac";
  j.AudioBitrate = u"128K";
  j.SamplingRate = u"44100";
  j.AudioChannel = u"2 (Stereo)";
  j.AudioVolume = u"100%";
  return j;
}

// Size to Contrast are what goes in, with Aspect belonging to the source and the other texts to
// the job. FrameSize is the expected picture without its bars; the bars show up only in Filters.
struct TCase {
  const char* Name;
  const char16_t* Size;
  const char16_t* Keep;
  double Aspect;
  const char16_t* Rotate;
  const char16_t* Flip;
  const char16_t* Brightness;
  const char16_t* Contrast;
  const char* FrameSize;
  const char* Filters;
};

// The whole filter text is compared, so the order counts too: pad, scale, nativeeq, rotation,
// flip. For bars above and below, 320 / (16 / 9) gives a height of 180, and (240 - 180) / 2 puts
// the picture 30 down. For bars at the sides, 480 * 1.0 gives a width of 480, and (640 - 480) / 2
// is 80.
TEST(JobOutputOptions, SizesLetterboxAndFiltersFollowTheJob) {
  const TCase cases[] = {
      {"plain scale", u"320x240", u"No", 4.0 / 3, u"None", u"None", u"0", u"0", "320x240",
       "scale=320:240,nativeeq=0:0"},
      {"named size cut", u"320x240 (VGA)", u"No", 4.0 / 3, u"None", u"None", u"0", u"0", "320x240",
       "scale=320:240,nativeeq=0:0"},
      {"bars above and below", u"320x240", u"Yes", 16.0 / 9, u"None", u"None", u"0", u"0", "320x180",
       "pad=320:240:0:30:black,scale=320:240,nativeeq=0:0"},
      {"same aspect", u"320x240", u"Yes", 4.0 / 3, u"None", u"None", u"0", u"0", "320x240", "nativeeq=0:0"},
      {"bars left and right", u"640x480", u"Yes", 1.0, u"None", u"None", u"0", u"0", "480x480",
       "pad=640:480:80:0:black,scale=640:480,nativeeq=0:0"},
      // 320 / 1.3278 = 241 → 242; 320 / 1.3169 = 243 → 242.
      {"odd height ending in 1 goes up", u"320x300", u"Yes", 320.0 / 241, u"None", u"None", u"0", u"0", "320x242",
       "pad=320:300:0:29:black,scale=320:300,nativeeq=0:0"},
      {"odd height goes down", u"320x300", u"Yes", 320.0 / 243, u"None", u"None", u"0", u"0", "320x242",
       "pad=320:300:0:29:black,scale=320:300,nativeeq=0:0"},
      {"rotate left and hflip", u"320x240", u"No", 1, u"Left", u"Horizontally", u"+50", u"-50", "320x240",
       "scale=320:240,nativeeq=50:-50,rotate=270,hflip"},
      {"right and vflip", u"320x240", u"No", 1, u"Right", u"Vertically", u"-100", u"+100", "320x240",
       "scale=320:240,nativeeq=-100:100,rotate=90,vflip"},
      {"upside down", u"320x240", u"No", 1, u"Upside down", u"None", u"0", u"0", "320x240",
       "scale=320:240,nativeeq=0:0,rotate=180"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ListviewItemsInfo j = BaseJob();
    j.VideoSize = c.Size;
    j.KeepAspect = c.Keep;
    j.Rotate = c.Rotate;
    j.Flip = c.Flip;
    j.Brightness = c.Brightness;
    j.Contrast = c.Contrast;
    TSourceFacts src;
    // These pixel counts are 16:9 in each case, yet "same aspect" expects no bars in a 4:3 frame:
    // the shape is taken from Aspect, not from width and height.
    src.Width = 640;
    src.Height = 360;
    src.Aspect = c.Aspect;
    TOutputOptions o;
    JobOutputOptions::ApplyJobToOutputOptions(j, src, o);
    EXPECT_EQ(S(o.FrameSize), c.FrameSize);
    EXPECT_EQ(S(o.VideoFilters), c.Filters);
  }
}

TEST(JobOutputOptions, NumbersCodecsAndRatesOfAJob) {
  ListviewItemsInfo j = BaseJob();
  j.AudioBitrate = u"12.2K";
  j.TimeStart = u"90000000";
  j.TimeLength = u"3000000000";
  j.EnableVideo = u"No";
  TSourceFacts src;
  src.FrameRate = 30;
  TOutputOptions o;
  JobOutputOptions::ApplyJobToOutputOptions(j, src, o);
  EXPECT_EQ(o.VideoBitrate, 6000000);
  // The K multiplies by 1000 after the fraction is read: 12.2 * 1000 is 12200.
  EXPECT_EQ(o.AudioBitrate, 12200);
  EXPECT_EQ(o.AudioChannels, 2);
  EXPECT_EQ(o.AudioSampleRate, 44100);
  EXPECT_EQ(o.AudioVolume, 256);
  EXPECT_EQ(o.TimeStart, 90000000);
  // Above 2147483647, the most a signed 32-bit number holds, so the length has to stay 64 bits
  // wide all the way.
  EXPECT_EQ(o.TimeLength, 3000000000LL);
  EXPECT_EQ(S(o.FrameRate), "30");
  EXPECT_EQ(S(o.FrameAspectRatio), "1.33333333333333");
  // Switching video off only raises this flag; the video bitrate, frame rate and aspect checked
  // above are filled in all the same.
  EXPECT_TRUE(o.DisableVideo);
  EXPECT_EQ(S(o.AudioCodec), "aac");

  // A rate given in the job wins over the source's 30.
  j.FrameRate = u"29.97";
  j.VideoSize = u"Original Size";
  src.Width = 176;
  src.Height = 144;
  src.Aspect = 11.0 / 9;
  // Fresh options for each call, so a value left by the previous call cannot satisfy a check.
  TOutputOptions o2;
  JobOutputOptions::ApplyJobToOutputOptions(j, src, o2);
  EXPECT_EQ(S(o2.FrameRate), "29.97");
  EXPECT_EQ(S(o2.FrameSize), "176x144");
  EXPECT_EQ(S(o2.VideoFilters), "scale=176:144,nativeeq=0:0");
  // the original size keeps the source's own shape, a wide one on narrow pixels too
  src.Aspect = 16.0 / 9;
  TOutputOptions o3;
  JobOutputOptions::ApplyJobToOutputOptions(j, src, o3);
  // 176 / 144 would be 1.22, so this value can only come from the source's Aspect.
  EXPECT_EQ(S(o3.FrameAspectRatio), "1.77777777777778");
}

// Grid names are matched whatever their case here ("MPEG 1", "mpeg 2") and with outer blanks cut,
// as " wmv2 " shows. Several names may share an encoder and differ only in the extra options, as
// the h264 profiles do.
TEST(JobOutputOptions, CodecNamesMapToTheEncodersOfTheEngine) {
  const std::pair<const char16_t*, const char*> video[] = {
      {u"h264", "libx264"},      {u"h264(Normal)", "libx264"}, {u"h264(High)", "libx264"}, {u"MPEG 1", "mpeg1video"},
      {u"mpeg 2", "mpeg2video"}, {u"xvid", "libxvid"},         {u"divx", "mpeg4"},         {u"rm10", "rm10"},
      {u" wmv2 ", "wmv2"},
  };
  for (const auto& [grid, real] : video) EXPECT_EQ(S(JobOutputOptions::GetRealVideoCodec(grid).Codec), real) << S(grid);
  EXPECT_EQ(S(JobOutputOptions::GetRealVideoCodec(u"h264(High)").ExtOptions), "profile=high");
  EXPECT_EQ(S(JobOutputOptions::GetRealVideoCodec(u"h264(Normal)").ExtOptions), "profile=main");
  // divx is encoded by mpeg4, so the tag is what still tells it from plain mpeg4.
  EXPECT_EQ(S(JobOutputOptions::GetRealVideoCodec(u"divx").VideoTag), "DIVX");
  const TRealCodec jpeg = JobOutputOptions::GetRealVideoCodec(u"JPEG");
  EXPECT_EQ(S(jpeg.ForceFormat), "rawmjpeg");
  EXPECT_EQ(S(jpeg.ExtOptions), "pix_fmt=yuvj422p");

  const std::pair<const char16_t*, const char*> audio[] = {
      {u"aac", "aac"},     {u"libfaac", "aac"},    {u"mpeg4aac", "aac"},
      {u"m4a", "aac"},     {u"mp3", "libmp3lame"}, {u"amr_nb", "libopencore_amrnb"},
      {u"wma7x", "wmav2"}, {u"ra", "ac3"},         {u"wav", "pcm_s16le"},
  };
  for (const auto& [grid, real] : audio) EXPECT_EQ(S(JobOutputOptions::GetRealAudioCodec(grid)), real) << S(grid);
}

// The map is not proportional: 100% gives 256, but 10% gives 10 rather than 25.6. Text it does not
// know counts as 100% instead of throwing.
TEST(JobOutputOptions, VolumeMapPutsTwoHundredFiftyBetweenItsNeighbours) {
  EXPECT_EQ(JobOutputOptions::MapAudioVolume(u"10%"), 10);
  EXPECT_EQ(JobOutputOptions::MapAudioVolume(u"100%"), 256);
  EXPECT_EQ(JobOutputOptions::MapAudioVolume(u"junk"), 256);
  // Only the order is fixed here, so the exact number for 250% may change as long as it stays
  // strictly between the two.
  const Integer v = JobOutputOptions::MapAudioVolume(u"250%");
  EXPECT_GT(v, JobOutputOptions::MapAudioVolume(u"225%"));
  EXPECT_LT(v, JobOutputOptions::MapAudioVolume(u"275%"));
}

TEST(JobOutputOptions, TextsThatAreNoNumbersRefuseTheJob) {
  ListviewItemsInfo j = BaseJob();
  j.VideoSize = u"large";
  TOutputOptions o;
  EXPECT_THROW(JobOutputOptions::ApplyJobToOutputOptions(j, TSourceFacts(), o), EConvertError);
  // Starts from a working record again; otherwise the bad size would still throw and hide whether
  // the bitrate does.
  j = BaseJob();
  j.AudioBitrate = u"Auto";
  EXPECT_THROW(JobOutputOptions::ApplyJobToOutputOptions(j, TSourceFacts(), o), EConvertError);
}

// The variant text in the size field picks norm, frame and, for DVD, the aspect; VCD and SVCD
// leave the aspect empty. The filter has no nativeeq part, unlike that of ordinary outputs.
TEST(JobOutputOptions, DiscTargetsNameTheirPresetAndKeepTheVariant) {
  struct TDiscCase {
    const char16_t* Output;
    const char16_t* Variant;
    TOptionTargetType Type;
    TOptionNormType Norm;
    const char* Filter;
    const char* Aspect;
  };
  const TDiscCase cases[] = {
      {u"DVD", u"DVD(NTSC 16:9)", ttDVD, ntNTSC, "scale=720:480", "16:9"},
      {u"DVD", u"DVD(NTSC 4:3)", ttDVD, ntNTSC, "scale=720:480", "4:3"},
      {u"DVD", u"DVD(PAL 16:9)", ttDVD, ntPAL, "scale=720:576", "16:9"},
      {u"DVD", u"DVD(PAL 4:3)", ttDVD, ntPAL, "scale=720:576", "4:3"},
      {u"VCD", u"VCD(NTSC)", ttVCD, ntNTSC, "scale=352:240", ""},
      {u"VCD", u"VCD(PAL)", ttVCD, ntPAL, "scale=352:288", ""},
      {u"SVCD", u"SVCD(NTSC)", ttSVCD, ntNTSC, "scale=480:480", ""},
      {u"SVCD", u"SVCD(PAL)", ttSVCD, ntPAL, "scale=480:576", ""},
  };
  for (const TDiscCase& c : cases) {
    SCOPED_TRACE(S(c.Variant));
    ListviewItemsInfo j = BaseJob();
    j.VideoSize = c.Variant;
    // Run twice: the record keeps its variant, so a second batch gets the same.
    for (int run = 0; run < 2; ++run) {
      TOutputOptions o;
      // The source is 4:3 even for the 16:9 variants, but the base record does not keep the
      // aspect, so the picture is stretched and no pad is expected.
      ASSERT_TRUE(JobOutputOptions::ApplyDiscTarget(c.Output, j, 4.0 / 3, o));
      EXPECT_EQ(o.TargetType, c.Type);
      EXPECT_EQ(o.NormType, c.Norm);
      EXPECT_EQ(S(o.FrameAspectRatio), c.Aspect);
      EXPECT_EQ(S(o.VideoFilters), c.Filter);
      EXPECT_EQ(S(j.VideoSize), S(c.Variant));
    }
  }
  ListviewItemsInfo j = BaseJob();
  TOutputOptions v;
  // False covers two cases: an output that is no disc, and below, a disc output whose size is not
  // one of its variants.
  EXPECT_FALSE(JobOutputOptions::ApplyDiscTarget(u"MP4", j, 1, v));
  j.VideoSize = u"320x240";
  EXPECT_FALSE(JobOutputOptions::ApplyDiscTarget(u"DVD", j, 1, v));
}

// A kept aspect letterboxes into the disc's frame, and a split job's marked
// stretch reaches the engine as for any other profile.
TEST(JobOutputOptions, DiscTargetsLetterboxAndConvertOnlyTheMarkedStretch) {
  ListviewItemsInfo j = BaseJob();
  j.VideoSize = u"DVD(PAL 4:3)";
  j.KeepAspect = u"Yes";
  j.TimeStart = u"2000000";
  j.TimeLength = u"5000000";
  TOutputOptions o;
  ASSERT_TRUE(JobOutputOptions::ApplyDiscTarget(u"DVD", j, 16.0 / 9, o));
  // 720 / (16 / 9) is 405, made even as 404, and (576 - 404) / 2 leaves 86 above. The bars are
  // reckoned in the stored 720x576 pixels, not in the 4:3 shape the variant names, which would
  // give 432.
  EXPECT_EQ(S(o.FrameSize), "720x404");
  EXPECT_EQ(S(o.VideoFilters), "pad=720:576:0:86:black,scale=720:576");
  EXPECT_EQ(o.TimeStart, 2000000);
  EXPECT_EQ(o.TimeLength, 5000000);
}

}  // namespace
