/*
 * Checks the helper functions around the media libraries: texts for errors, times and codecs,
 * reading of whole files, number handles for objects, and the thread choice for decoders that stop
 * at errors. The option tests follow one path: InitOptions prepares the default contexts,
 * OptDefault checks and records an option, ApplyOptions carries the records to a real codec
 * context, and FreeOptions releases everything. Tests that work on library contexts load the
 * libraries first; the plain text, file and handle tests do without them.
 */
#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"
#include "core/Files.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFUtils.h"

namespace {

// Codes come from several families, the system's errno, Winsock numbers and the libraries' own
// tags, and one condition may have two codes: -111 and -10061 both read "Connection refused". -22
// and -12 carry two joined texts. A code without a text, 0 included, falls back to its number.
TEST(FFUtilsTest, ErrorTextTable) {
  const struct {
    Integer Code;
    const char16_t* Text;
  } table[] = {{-2, u"f.mp4: No such file or directory"},
               {-999, u"f.mp4: Error number -999 occurred"},
               {AVERROR_EOF, u"f.mp4: End of file"},
               {AVERROR_INVALIDDATA, u"f.mp4: Invalid data found when processing input"},
               {AVERROR_ENCODER_NOT_FOUND, u"f.mp4: Encoder not found"},
               {AVERROR_MUXER_NOT_FOUND, u"f.mp4: Muxer not found"},
               {AVERROR_EXIT, u"f.mp4: Immediate exit requested"},
               {-10061, u"f.mp4: Connection refused"},
               {-111, u"f.mp4: Connection refused"},
               {-22, u"f.mp4: Invalid argument / Invalid data found when processing input"},
               {-12, u"f.mp4: Not enough space / Out of memory"},
               {-11004, u"f.mp4: WSANO_DATA"},
               {0, u"f.mp4: Error number 0 occurred"}};
  for (const auto& row : table) EXPECT_EQ(FFUtils::ErrorText(u"f.mp4", row.Code), row.Text) << row.Code;
}

TEST(FFUtilsTest, TimeFrameAndKindTexts) {
  // Microseconds are cut to milliseconds, not rounded: 3723456789 is 1 h, 2 min and 3.456789 s and
  // shows .456, and 999 shows .000. Hours run on past a day, so 90000 s is 25:00:00.
  const struct {
    Int64 Us;
    const char16_t* Text;
  } times[] = {{3723456789LL, u"01:02:03.456"},
               {0, u"00:00:00.000"},
               {90000000000LL, u"25:00:00.000"},
               {FFUtils::NoTimestamp, u"N/A"},
               {999, u"00:00:00.000"}};
  for (const auto& row : times) EXPECT_EQ(FFUtils::TimeToText(row.Us), row.Text) << row.Us;

  // The duration is 1000000 * denominator / rate in whole microseconds: 30000/1001 gives 33366.67,
  // cut to 33366. A zero in either place would leave no usable rate, and the result is then that
  // of 25 frames a second, 40000.
  EXPECT_EQ(FFUtils::FrameDuration(25, 1), 40000);
  EXPECT_EQ(FFUtils::FrameDuration(30000, 1001), 33366);
  EXPECT_EQ(FFUtils::FrameDuration(0, 1), 40000);
  EXPECT_EQ(FFUtils::FrameDuration(25, 0), 40000);

  // The array is shifted by one because the library's kinds start at -1 for unknown. The last
  // entry, for 5, lies just past the attachment kind.
  const char16_t* kinds[] = {u"Unknown", u"Video", u"Audio", u"Data", u"Subtitle", u"Attachment", u"Unknown"};
  for (int k = -1; k <= 5; ++k) EXPECT_EQ(FFUtils::MediaTypeText(k), kinds[k + 1]);
  // Both ends are out of range: 0 means no picture type and 8 is one past the last.
  const char16_t* pictures[] = {u"Unknown",          u"Intra",           u"Predicted",           u"Bi-dir predicted",
                                u"S(GMC)-VOP MPEG4", u"Switching Intra", u"Switching Predicted", u"BI type",
                                u"Unknown"};
  for (int t = 0; t <= 8; ++t) EXPECT_EQ(FFUtils::PictureTypeText(t), pictures[t]);
}

TEST(FFUtilsTest, CodecTexts) {
  LoadMediaLibraries();
  // Allocated without a codec, so the text can come only from the id and tag set by hand below.
  AVCodecContext* ctx = FFAPI::avcodec_alloc_context3(nullptr);
  ctx->codec_id = AV_CODEC_ID_MPEG4;
  EXPECT_EQ(FFUtils::CodecText(ctx, false), u"mpeg4(MPEG-4 part 2)");
  ctx->codec_id = AV_CODEC_ID_MPEG2TS;
  EXPECT_EQ(FFUtils::CodecText(ctx, true), u"mpeg2ts");
  ctx->codec_id = AV_CODEC_ID_NONE;
  // With no codec id the tag is shown instead. MKTAG puts the first letter in the lowest byte, so
  // 'X' (0x58) ends up last in 0x44495658.
  ctx->codec_tag = MKTAG('X', 'V', 'I', 'D');
  EXPECT_EQ(FFUtils::CodecText(ctx, false), u"XVID / 0x44495658");
  // The tag's lowest byte is a control character, so there are no four letters to show and only
  // the number is left.
  ctx->codec_tag = 0x1F;
  // The framework pads a width with blanks.
  EXPECT_EQ(FFUtils::CodecText(ctx, false), u"0x  1F");
  FFAPI::avcodec_free_context(&ctx);
}

TEST(FFUtilsTest, OptDefaultAcceptsRecordsAndRefuses) {
  LoadMediaLibraries();
  TLogRecorder rec;
  TFFOptions opts;
  FFUtils::InitOptions(opts, 4);
  // An accepted option has two effects: the value is set on the default context, and name and text
  // are recorded at the same index of two lists for later use.
  EXPECT_TRUE(FFUtils::OptDefault(opts, "b", "800000"));
  EXPECT_EQ(opts.avcodec_opts[0]->bit_rate, 800000);
  EXPECT_EQ(opts.opt_names, (std::vector<AnsiString>{"b"}));
  EXPECT_EQ(opts.opt_values, (std::vector<AnsiString>{"800000"}));

  // A refusal returns false, keeps its message in LastError and logs the same text at llError.
  EXPECT_FALSE(FFUtils::OptDefault(opts, "nonsense", "1"));
  EXPECT_EQ(opts.LastError, u"Unrecognized option \"nonsense\"");
  EXPECT_EQ(rec.Last().Text, u"Unrecognized option \"nonsense\"");
  EXPECT_EQ(rec.Last().Level, llError);
  // A blank name is refused without a text, not with the last one.
  EXPECT_FALSE(FFUtils::OptDefault(opts, "  ", "1"));
  EXPECT_EQ(opts.LastError, u"");
  // The leading "v" could be a kind letter, but the rest is unknown too, and the message quotes
  // the name as it was given.
  EXPECT_FALSE(FFUtils::OptDefault(opts, "vnonsense", "1"));
  EXPECT_EQ(opts.LastError, u"Unrecognized option \"vnonsense\"");
  // "g" exists and only its value is wrong, so the message differs from that for an unknown name.
  EXPECT_FALSE(FFUtils::OptDefault(opts, "g", "many"));
  EXPECT_EQ(opts.LastError, u"Invalid value \"many\" for option \"g\"");
  // The scaler's defaults refuse a value of their own the same way.
  EXPECT_FALSE(FFUtils::OptDefault(opts, "sws_flags", "nonsense"));
  EXPECT_EQ(opts.LastError, u"Invalid value \"nonsense\" for option \"sws_flags\"");
  EXPECT_EQ(rec.Last().Text, opts.LastError);

  // A name with a kind letter in front reaches that kind's defaults.
  EXPECT_TRUE(FFUtils::OptDefault(opts, "vqmin", "3"));
  EXPECT_EQ(opts.avcodec_opts[0]->qmin, 3);
  EXPECT_EQ(opts.opt_names.back(), "qmin");

  // A format option and the older spelling of an encoder's private flag.
  EXPECT_TRUE(FFUtils::OptDefault(opts, "packetsize", "2324"));
  EXPECT_EQ(opts.avformat_opts->packet_size, 2324u);
  // scan_offset is no longer one of the generic flags, so it is kept as a private option with the
  // value 1 in the video dictionary.
  EXPECT_TRUE(FFUtils::OptDefault(opts, "flags", "+scan_offset"));
  EXPECT_EQ(FFUtils::MetadataValue(opts.video_opts, "scan_offset", u"none"), u"1");
  EXPECT_EQ(FFUtils::MetadataValue(opts.video_opts, "absent", u"none"), u"none");
  // The four accepted calls, b, vqmin, packetsize and flags, left one name each; the five refused
  // ones recorded nothing.
  EXPECT_EQ(opts.opt_names.size(), 4u);
  FFUtils::FreeOptions(opts);
  EXPECT_TRUE(opts.opt_names.empty());
  EXPECT_EQ(opts.video_opts, nullptr);
}

TEST(FFUtilsTest, ReadFileWholeOrMissing) {
  // Filled beforehand, so the check below shows that a failed read clears the string and does not
  // leave old text behind.
  std::string contents = "stale";
  EXPECT_EQ(FFUtils::ReadFile(u"/nonexistent/file", contents), -1);
  EXPECT_TRUE(contents.empty());
  qvTest::TTempDir dir;
  const String name = dir.File("qv_readfile.txt");
  // Binary mode writes the bytes unchanged, so the comparison also covers the line ends.
  std::FILE* f = std::fopen(StringToUTF8(name).c_str(), "wb");
  std::fputs("a=1\nb=2\n", f);
  std::fclose(f);
  EXPECT_EQ(FFUtils::ReadFile(name, contents), 0);
  EXPECT_EQ(contents, "a=1\nb=2\n");
  DeleteFile(name);
  // A folder opens as a stream but holds no contents.
  EXPECT_EQ(FFUtils::ReadFile(dir.File(""), contents), -1);
  EXPECT_TRUE(contents.empty());
}

}  // namespace

namespace {

TEST(FFUtilsTest, ObjectHandlesNameOnlyRegisteredObjects) {
  int a = 0, b = 0;
  const Integer ha = FFUtils::RegisterObjectHandle(&a);
  const Integer hb = FFUtils::RegisterObjectHandle(&b);
  // Handles are positive, which leaves 0 free to mean "no object".
  EXPECT_GT(ha, 0);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(FFUtils::FindObjectHandle(ha), &a);
  EXPECT_EQ(FFUtils::FindObjectHandle(hb), &b);
  EXPECT_EQ(FFUtils::FindObjectHandle(0), nullptr);
  EXPECT_EQ(FFUtils::FindObjectHandle(hb + 1000), nullptr);
  FFUtils::UnregisterObjectHandle(ha);
  EXPECT_EQ(FFUtils::FindObjectHandle(ha), nullptr);
  // A number is not given out again, so a stale text names nothing.
  EXPECT_NE(FFUtils::RegisterObjectHandle(&a), ha);
  // A live integer and an object are found only as what they are.
  Integer live = 0;
  // Both kinds draw on the same handles, but a lookup also checks the kind, so a number passed to
  // the wrong finder gives null and not a pointer of the wrong type. UnregisterObjectHandle serves
  // both.
  const Integer hl = FFUtils::RegisterLiveInteger(&live);
  EXPECT_EQ(FFUtils::FindLiveInteger(hl), &live);
  EXPECT_EQ(FFUtils::FindObjectHandle(hl), nullptr);
  EXPECT_EQ(FFUtils::FindLiveInteger(hb), nullptr);
  FFUtils::UnregisterObjectHandle(hl);
  EXPECT_EQ(FFUtils::FindLiveInteger(hl), nullptr);
}

// The libraries abort the program when a frame-threaded decoder told to
// stop at errors meets a damaged picture: such a decoder, whether told on
// its context or in the options it opens with, keeps to slice threads.
TEST(FFUtilsTest, ADecoderThatStopsAtErrorsLeavesFrameThreads) {
  LoadMediaLibraries();
  const AVCodec* codec = FFAPI::avcodec_find_decoder_by_name("mpeg4");
  ASSERT_NE(codec, nullptr);
  // OnContext and InOptions are the two places err_detect can be set, and null leaves that place
  // alone. The "other checks" row sets flags without explode, to show that error detection as such
  // does not cost frame threads.
  struct TCase {
    const char* Name;
    const char* OnContext;
    const char* InOptions;
    bool FrameThreads;
  } cases[] = {
      {"none", nullptr, nullptr, true},
      {"other checks", "crccheck+bitstream", nullptr, true},
      {"on the context", "explode", nullptr, false},
      {"in the options", nullptr, "+explode", false},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    AVCodecContext* ctx = FFAPI::avcodec_alloc_context3(codec);
    ASSERT_NE(ctx, nullptr);
    if (t.OnContext) {
      ASSERT_GE(FFAPI::av_opt_set(ctx, "err_detect", t.OnContext, 0), 0);
    }
    AVDictionary* opts = nullptr;
    // These options are not applied to the context yet, so the helper has to look for explode
    // inside the dictionary's text.
    if (t.InOptions) FFAPI::av_dict_set(&opts, "err_detect", t.InOptions, 0);
    // The context is not open yet, and it must not be: the thread type is read when the codec is
    // opened, so a later change would have no effect.
    FFUtils::KeepExplodingDecoderOffFrameThreads(ctx, opts);
    EXPECT_EQ((ctx->thread_type & FF_THREAD_FRAME) != 0, t.FrameThreads);
    // A new context allows both frame and slice threads, and only the frame bit may be cleared.
    EXPECT_TRUE(ctx->thread_type & FF_THREAD_SLICE);
    FFAPI::av_dict_free(&opts);
    FFAPI::avcodec_free_context(&ctx);
  }
}

TEST(FFUtilsTest, ApplyOptionsSetsRecordedOptionsOnContextAndPrivateData) {
  LoadMediaLibraries();
  TFFOptions opts;
  FFUtils::InitOptions(opts, 4);
  ASSERT_TRUE(FFUtils::OptDefault(opts, "g", "25"));
  ASSERT_TRUE(FFUtils::OptDefault(opts, "flags", "+scan_offset"));
  const AVCodec* codec = FFAPI::avcodec_find_encoder_by_name("mpeg2video");
  ASSERT_NE(codec, nullptr);
  // Passing the codec makes the library allocate the encoder's private data, which scan_offset
  // needs as its target.
  AVCodecContext* ctx = FFAPI::avcodec_alloc_context3(codec);
  // The recorded names are split by where they belong: "g" goes to the context itself, scan_offset
  // to the encoder's private data.
  FFUtils::ApplyOptions(opts, ctx, nullptr, opts.avcodec_opts[0], codec, FFUtils::OptEncoding | FFUtils::OptVideo);
  EXPECT_EQ(ctx->gop_size, 25);
  int64_t scanOffset = 0;
  // Search flags of 0 look at the private data alone, so the value read is the encoder's own.
  ASSERT_GE(FFAPI::av_opt_get_int(ctx->priv_data, "scan_offset", 0, &scanOffset), 0);
  EXPECT_EQ(scanOffset, 1);
  FFAPI::avcodec_free_context(&ctx);
  FFUtils::FreeOptions(opts);
}

}  // namespace
