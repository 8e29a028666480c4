/*
 * Drives TCustomFFmpeg through SetExtOption and ApplyPreset and checks the fields, messages and
 * log lines that result. Most cases are rows of one table: RunRow gives a fresh converter the
 * row's options in order, and the last one must either be accepted or be refused with an exact
 * message. The remaining tests cover what a row cannot express: conversion errors, refusals that
 * do not throw, log output, generated file names, preset files and the decimal separator. Their
 * fixtures load the media libraries before each test, and PresetTest adds a temporary directory
 * for the preset files it writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

#include "MediaTestSupport.h"
#include "tests/support/TestSupport.h"
#include "core/Files.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFmpeg.h"
#include "media/FrameHook.h"
#include "media/MyUtils.h"

namespace {

using TOptions = std::vector<std::pair<String, String>>;

// Options are applied in order and only the last is on trial, so the list must hold at least one
// pair. Without an Error, Check must be set, because calling an empty std::function throws. With
// an Error, Check is optional and runs after the refusal, to show what state was kept. Error is a
// bare pointer, so a message built at run time has to outlive its row.
struct TRow {
  TOptions Options;
  std::function<void(TCustomFFmpeg&)> Check;  // for accepted options
  const char16_t* Error = nullptr;            // the exact message of the last option's refusal
};

// Coefficients 1, 2, ... of which the one at index AAt, when given, is AValue.
String Matrix(int count, int AAt = -1, int AValue = 0) {
  // The loop counts values from 1 while AAt counts positions from 0, hence i - 1. Matrix(64, 1, 0)
  // gives "1,0,3,...,64"; the default of -1 matches no position and leaves the run unbroken.
  String text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? u"," : u"") + IntToStr(i - 1 == AAt ? AValue : i);
  return text;
}

// MKTAG puts the first character in the lowest byte. The text must have at least four characters,
// as four are read unconditionally.
Cardinal Tag(const char* four) { return MKTAG(four[0], four[1], four[2], four[3]); }

AnsiString Dict(AVDictionary* dict, const char* key) {
  const AVDictionaryEntry* e = FFAPI::av_dict_get(dict, key, nullptr, 0);
  return e ? e->value : "<none>";
}

class OptionTableTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadMediaLibraries(); }

  // A row's position in the table and its last option are put in the trace, since all rows run
  // inside one test and a failure would otherwise not say which row it belongs to.
  void RunRow(const TRow& row, size_t index) {
    SCOPED_TRACE(::testing::Message() << "row " << index << ": " << StringToUTF8(row.Options.back().first) << " "
                                      << StringToUTF8(row.Options.back().second));
    // A new converter for each row keeps options set by one row from reaching the next.
    TCustomFFmpeg c(2);
    // Applies all but the last pair. These are preparation and must be accepted: an exception here
    // is not caught and ends the whole table. Writing i + 1 < size() avoids subtracting from an
    // unsigned size.
    for (size_t i = 0; i + 1 < row.Options.size(); ++i) c.SetExtOption(row.Options[i].first, row.Options[i].second);
    const auto& last = row.Options.back();
    if (row.Error) {
      // Only FFmpegException counts as a refusal. Another exception type leaves RunRow and ends
      // the test, so a conversion error cannot pass for the expected message.
      try {
        c.SetExtOption(last.first, last.second);
        ADD_FAILURE() << "accepted";
      } catch (const FFmpegException& e) {
        EXPECT_EQ(StringToUTF8(e.Message()), StringToUTF8(row.Error));
      }
      // Runs after the refusal, so it sees what the refused option left behind, such as the matrix
      // given earlier.
      if (row.Check) row.Check(c);
    } else {
      c.SetExtOption(last.first, last.second);
      row.Check(c);
    }
  }
};

TEST_F(OptionTableTest, OptionsSetTheirFieldsOrAreRefusedWithTheirMessages) {
  // These two strings must stay alive until the loop at the end has run, because rows hold only
  // their c_str(). The message quotes the whole matrix and counts coefficients from 0, so the 0
  // that takes the place of 2 is reported at coeff 1.
  const String zeroCoeff = u"Syntax error in matrix \"" + Matrix(64, 1, 0) + u"\" at coeff 1";
  const String largeCoeff = u"Syntax error in matrix \"" + Matrix(64, 63, 256) + u"\" at coeff 63";
  const TRow rows[] = {
      {{{u"vn", u""}}, [](TCustomFFmpeg& c) { EXPECT_TRUE(c.Fvideo_disable); }},
      {{{u"vn", u""}, {u"vn", u"0"}}, [](TCustomFFmpeg& c) { EXPECT_FALSE(c.Fvideo_disable); }},
      {{{u"vcodec", u"copy"}, {u"vcodec", u"mpeg4"}},
       [](TCustomFFmpeg& c) {
         // The copy flag from the first option stays set when a codec is named afterwards; both
         // facts are kept side by side.
         EXPECT_EQ(c.Fvideo_stream_copy, 1);
         EXPECT_EQ(c.Fvideo_codec_name, "mpeg4");
       }},
      {{{u"acodec", u""}}, [](TCustomFFmpeg& c) { EXPECT_EQ(c.Faudio_codec_name, ""); }},
      {{{u"target", u"pal-dvd"}},
       [](TCustomFFmpeg& c) {
         // One target fills in size, rate, container, codecs and rates together. The pal- prefix
         // decides 576 lines, 25/1 and a GOP of 15; the aspect ratio becomes 16:9 because none was
         // given.
         EXPECT_EQ(c.Fframe_width, 720);
         EXPECT_EQ(c.Fframe_height, 576);
         EXPECT_EQ(c.Fframe_rate.num, 25);
         EXPECT_EQ(c.Fframe_rate.den, 1);
         EXPECT_FLOAT_EQ(c.Fframe_aspect_ratio, 16.0f / 9.0f);
         EXPECT_EQ(c.Flast_asked_format, u"dvd");
         EXPECT_EQ(c.Fvideo_codec_name, "mpeg2video");
         EXPECT_EQ(c.Faudio_codec_name, "ac3");
         EXPECT_EQ(c.Fframe_pix_fmt, AV_PIX_FMT_YUV420P);
         EXPECT_EQ(c.Faudio_sample_rate, 48000);
         // Entry 0 holds the video settings and entry 1 the audio ones, in the order of FFmpeg's
         // media types.
         EXPECT_EQ(c.Options().avcodec_opts[0]->gop_size, 15);
         EXPECT_EQ(c.Options().avcodec_opts[0]->bit_rate, 6000000);
         EXPECT_EQ(c.Options().avcodec_opts[1]->bit_rate, 448000);
         EXPECT_EQ(c.Options().avformat_opts->packet_size, 2048u);
         EXPECT_EQ(Dict(c.Options().format_opts, "muxrate"), "10080000");
       }},
      {{{u"r", u"30000/1001"}, {u"target", u"dvd"}},
       [](TCustomFFmpeg& c) {
         // The target has no norm prefix, so the rate given before it decides: 30000/1001 leads to
         // 480 lines and a GOP of 18, against 576 and 15 for pal-dvd.
         EXPECT_EQ(c.Fframe_height, 480);
         EXPECT_EQ(c.Options().avcodec_opts[0]->gop_size, 18);
       }},
      {{{u"target", u"dvd"}},
       [](TCustomFFmpeg& c) {
         // With neither a prefix nor a rate, the outcome is the 480-line norm, and the target sets
         // the rate itself.
         EXPECT_EQ(c.Fframe_height, 480);
         EXPECT_EQ(c.Fframe_rate.num, 30000);
         EXPECT_EQ(c.Fframe_rate.den, 1001);
       }},
      {{{u"target", u"cd"}}, [](TCustomFFmpeg& c) { EXPECT_EQ(c.Flast_asked_format, u""); }, u"Unknown target type"},
      {{{u"ac", u"1"}, {u"target", u"pal-svcd"}},
       [](TCustomFFmpeg& c) {
         // The target overrides the single channel asked for earlier.
         EXPECT_EQ(c.Faudio_channels, 2);
         EXPECT_EQ(c.Fframe_width, 480);
         EXPECT_EQ(c.Fframe_height, 576);
         EXPECT_EQ(Dict(c.Options().video_opts, "scan_offset"), "1");
         EXPECT_FLOAT_EQ(c.Fframe_aspect_ratio, 4.0f / 3.0f);
       }},
      {{{u"aspect", u"16:9"}, {u"target", u"ntsc-vcd"}},
       [](TCustomFFmpeg& c) {
         EXPECT_EQ(c.Faudio_channels, 2);
         EXPECT_FLOAT_EQ(c.Fmux_preload, 0.44f);
         EXPECT_EQ(c.Fframe_height, 240);
         // Unlike the channel count, an aspect ratio given before the target is kept; without one,
         // this would be 4:3, as in the svcd row.
         EXPECT_FLOAT_EQ(c.Fframe_aspect_ratio, 16.0f / 9.0f);
       }},
      {{{u"target", u"pal-dv"}},
       [](TCustomFFmpeg& c) {
         EXPECT_EQ(c.Fframe_pix_fmt, AV_PIX_FMT_YUV420P);
         EXPECT_EQ(c.Flast_asked_format, u"dv");
       }},
      {{{u"target", u"ntsc-dv"}}, [](TCustomFFmpeg& c) { EXPECT_EQ(c.Fframe_pix_fmt, AV_PIX_FMT_YUV411P); }},
      {{{u"aspect", u"16:9"}}, [](TCustomFFmpeg& c) { EXPECT_FLOAT_EQ(c.Fframe_aspect_ratio, 16.0f / 9.0f); }},
      {{{u"aspect", u"1.33333333333333"}},
       [](TCustomFFmpeg& c) { EXPECT_NEAR(c.Fframe_aspect_ratio, 4.0 / 3.0, 1e-6); }},
      {{{u"aspect", u"4:0"}}, nullptr, u"Incorrect aspect ratio specification."},
      {{{u"aspect", u"abc"}}, nullptr, u"Incorrect aspect ratio specification."},
      {{{u"qscale", u"255"}}, [](TCustomFFmpeg& c) { EXPECT_FLOAT_EQ(c.Fvideo_qscale, 255.0f); }},
      {{{u"qscale", u"0"}}, nullptr, u"qscale must be > 0.0 and <= 255"},
      {{{u"qscale", u"256"}}, nullptr, u"qscale must be > 0.0 and <= 255"},
      {{{u"metadata", u"title="}}, [](TCustomFFmpeg& c) { EXPECT_EQ(Dict(c.Fmetadata, "title"), ""); }},
      {{{u"metadata", u"title"}}, nullptr, u"Missing ="},
      {{{u"metadata", u"=x"}}, nullptr, u"wrong parameter of metadata"},
      {{{u"vtag", u"DIVX"}}, [](TCustomFFmpeg& c) { EXPECT_EQ(c.Fvideo_codec_tag, Tag("DIVX")); }},
      {{{u"vtag", u"123"}}, [](TCustomFFmpeg& c) { EXPECT_EQ(c.Fvideo_codec_tag, 123u); }},
      {{{u"vtag", u"XVI"}}, nullptr, u"tag parameter must be 4 chars or int value"},
      {{{u"intra_matrix", Matrix(64)}},
       [](TCustomFFmpeg& c) {
         // ASSERT guards the indexing below. It returns only from this lambda, so the rows after
         // it still run.
         ASSERT_EQ(c.Fintra_matrix.size(), 64u);
         EXPECT_EQ(c.Fintra_matrix[0], 1);
         EXPECT_EQ(c.Fintra_matrix[63], 64);
       }},
      // A zero coefficient would stop the process in the encoder; a refused
      // matrix keeps the one given before.
      {{{u"intra_matrix", Matrix(64)}, {u"intra_matrix", Matrix(64, 1, 0)}},
       [](TCustomFFmpeg& c) {
         // Position 1 still holds 2 from the first matrix, not the refused 0.
         ASSERT_EQ(c.Fintra_matrix.size(), 64u);
         EXPECT_EQ(c.Fintra_matrix[1], 2);
       },
       zeroCoeff.c_str()},
      {{{u"inter_matrix", Matrix(64, 63, 256)}},
       [](TCustomFFmpeg& c) { EXPECT_TRUE(c.Finter_matrix.empty()); },
       largeCoeff.c_str()},
      {{{u"inter_matrix", Matrix(63)}},
       nullptr,
       u"Syntax error in matrix "
       u"\"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,"
       u"40,41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63\" at coeff 62"},
      {{{u"streamid", u"1:200"}},
       [](TCustomFFmpeg& c) {
         // The map is indexed by stream, so setting index 1 makes it two entries long, with entry
         // 0 as filler.
         ASSERT_EQ(c.Fstreamid_map.size(), 2u);
         EXPECT_EQ(c.Fstreamid_map[1], 200);
       }},
      {{{u"streamid", u"x:1"}},
       nullptr,
       u"Invalid value \"x:1\" for option \"streamid\", required syntax is \"index:value\""},
      {{{u"streamid", u"5"}},
       nullptr,
       u"Invalid value \"5\" for option \"streamid\", required syntax is \"index:value\""},
      {{{u"streamid", u"5000000:1"}}, nullptr, u"stream index over MAX_STREAMS(1024)"},
      {{{u"nonsense", u"1"}}, nullptr, u"Unrecognized option \"nonsense\""},
      {{{u"g", u"x"}}, nullptr, u"Invalid value \"x\" for option \"g\""},
      {{{u"newdata", u""}}, nullptr, u"At least one output file must be specified"},
      {{{u"newvideo", u"mpeg4"}}, nullptr, u"At least one output file must be specified"},
      {{{u"map", u"0:1"}},
       [](TCustomFFmpeg& c) {
         ASSERT_EQ(c.StreamMaps().size(), 1u);
         const TAVStreamMap& m = c.StreamMaps()[0];
         // With no sync pair given, the sync source is the mapped stream itself, 0:1.
         EXPECT_EQ(std::vector<int>({m.file_index, m.stream_index, m.sync_file_index, m.sync_stream_index}),
                   std::vector<int>({0, 1, 0, 1}));
       }},
      {{{u"map", u"0x1:010:2:3"}},
       [](TCustomFFmpeg& c) {
         const TAVStreamMap& m = c.StreamMaps()[0];
         // Numbers follow C notation: 0x1 is hexadecimal 1 and 010 is octal 8, not 10.
         EXPECT_EQ(std::vector<int>({m.file_index, m.stream_index, m.sync_file_index, m.sync_stream_index}),
                   std::vector<int>({1, 8, 2, 3}));
       }},
      {{{u"map_metadata", u"0,s1:0"}},
       [](TCustomFFmpeg& c) {
         ASSERT_EQ(c.Fmeta_data_maps.size(), 1u);
         // In "0,s1:0" the output side names stream 1, while the input side has no type and so
         // counts as global, 'g'.
         EXPECT_EQ(c.Fmeta_data_maps[0].out.type, 's');
         EXPECT_EQ(c.Fmeta_data_maps[0].out.index, 1);
         EXPECT_EQ(c.Fmeta_data_maps[0].in.type, 'g');
         // Automatic copying is switched off just for the two kinds the map mentions, global and
         // stream; chapters keep theirs.
         EXPECT_EQ(c.Fmetadata_global_autocopy, 0);
         EXPECT_EQ(c.Fmetadata_streams_autocopy, 0);
         EXPECT_EQ(c.Fmetadata_chapters_autocopy, 1);
       }},
      {{{u"map_metadata", u"0,x:0"}}, nullptr, u"Invalid metadata type x."},
      {{{u"map_chapters", u"1:0"}},
       [](TCustomFFmpeg& c) {
         ASSERT_EQ(c.Fchapter_maps.size(), 1u);
         EXPECT_EQ(c.Fchapter_maps[0].out_file, 1);
         EXPECT_EQ(c.Fchapter_maps[0].in_file, 0);
       }},
      {{{u"itsscale", u"1:0.5"}},
       [](TCustomFFmpeg& c) {
         // The scale is stored by stream index within file 0, so stream 0 appears as 0 ahead of
         // the 0.5 for stream 1.
         EXPECT_EQ(c.InputTsScale(0), std::vector<Double>({0, 0.5}));
       }},
      {{{u"itsscale", u"1024:2"}}, nullptr, u"stream index over MAX_STREAMS(1024)"},
      {{{u"t", u"00:01:00.5"}},
       [](TCustomFFmpeg& c) {
         // Times are in microseconds: 1 minute and 0.5 s make 60.5 s, or 60500000.
         EXPECT_EQ(c.Frecording_time, 60500000);
         EXPECT_EQ(c.TotalOutputDuration(), 60500000);
       }},
      {{{u"t", u"abc"}}, nullptr, u"Invalid duration specification for t: abc"},
      {{{u"timestamp", u"yesterday"}}, nullptr, u"Invalid date specification for timestamp: yesterday"},
      {{{u"pass", u"2"}}, [](TCustomFFmpeg& c) { EXPECT_EQ(c.Fdo_pass, 2); }},
      {{{u"pass", u"3"}}, nullptr, u"pass number can be only 1 or 2"},
      {{{u"cropleft", u"8"}}, nullptr, u"Removed, use the crop filter instead"},
      {{{u"padcolor", u"000000"}}, nullptr, u"Removed, use the pad filter instead"},
      {{{u"s", u"vga"}},
       [](TCustomFFmpeg& c) {
         EXPECT_EQ(c.Fframe_width, 640);
         EXPECT_EQ(c.Fframe_height, 480);
       }},
      {{{u"s", u"huge"}}, nullptr, u"Incorrect frame size"},
      {{{u"r", u"fast"}}, nullptr, u"Incorrect frame rate"},
      {{{u"pix_fmt", u"rgb24"}}, [](TCustomFFmpeg& c) { EXPECT_EQ(c.Fframe_pix_fmt, AV_PIX_FMT_RGB24); }},
      {{{u"pix_fmt", u"nope"}}, nullptr, u"Unknown pixel format requested: nope"},
      {{{u"sample_fmt", u"s16"}}, [](TCustomFFmpeg& c) { EXPECT_EQ(c.Faudio_sample_fmt, AV_SAMPLE_FMT_S16); }},
      {{{u"sample_fmt", u"nope"}}, nullptr, u"Invalid sample format \"nope\""},
      {{{u"absf", u"aac_adtstoasc"}, {u"vbsf", u"=x"}},
       [](TCustomFFmpeg& c) {
         EXPECT_EQ(c.Faudio_bitstream_filters, std::vector<AnsiString>({"aac_adtstoasc"}));
         // A filter with an empty name, "=x", is skipped without an error, whereas an unknown name
         // is refused.
         EXPECT_TRUE(c.Fvideo_bitstream_filters.empty());
       }},
      {{{u"vbsf", u"nope=1"}}, nullptr, u"Unknown bitstream filter nope=1"},
      {{{u"ar", u"0"}, {u"ac", u"-1"}},
       [](TCustomFFmpeg& c) {
         EXPECT_EQ(c.Faudio_sample_rate, 0);
         EXPECT_EQ(c.Faudio_channels, 0);
       }},
      {{{u"f", u"mp4"}, {u"f", u""}}, [](TCustomFFmpeg& c) { EXPECT_EQ(c.Flast_asked_format, u"mp4"); }},
      {{{u"muxdelay", u"1.5"}, {u"adrift_threshold", u"0.25"}},
       [](TCustomFFmpeg& c) {
         EXPECT_FLOAT_EQ(c.Fmux_max_delay, 1.5f);
         EXPECT_FLOAT_EQ(c.Faudio_drift_threshold, 0.25f);
       }},
      {{{u"vhook", u"/nonexistent/hook.so"}}, nullptr, u"Failed to add video hook function: /nonexistent/hook.so"},
      {{{u"vhook", UTF8ToString(QV_TEST_FRAMEHOOK) + u"|add|3"}},
       [](TCustomFFmpeg& c) {
         EXPECT_TRUE(c.Fusing_vhook);
         EXPECT_NE(c.FirstHook(), nullptr);
       }},
      {{{u"scodec", u"copy"}, {u"dcodec", u"copy"}},
       [](TCustomFFmpeg& c) {
         EXPECT_EQ(c.Fsubtitle_stream_copy, 1);
         EXPECT_EQ(c.Fdata_stream_copy, 1);
       }},
  };
  for (size_t i = 0; i < std::size(rows); ++i) RunRow(rows[i], i);
}

TEST_F(OptionTableTest, ValuesThatAreNoNumbersRaiseConversionErrors) {
  TCustomFFmpeg c(1);
  // Text that is no number raises EConvertError, not FFmpegException. For qscale the two differ:
  // "many" fails here, while "256" converts and is then refused by the range check in the table.
  for (const char16_t* name : {u"dframes", u"threads", u"vsync", u"loop_output", u"qscale", u"fs"})
    EXPECT_THROW(c.SetExtOption(name, u"many"), EConvertError) << StringToUTF8(name);
}

TEST_F(OptionTableTest, RefusedGenericOptionsAreDroppedWhenNotHalting) {
  TCustomFFmpeg c(1);
  c.HaltOnInvalidOption = false;
  c.SetExtOption(u"nonsense", u"1");
  c.SetExtOption(u"b", u"lots");
  // Neither option was recorded, though no exception was thrown. LastError holds the later
  // refusal, so the one for "nonsense" has been overwritten.
  EXPECT_TRUE(c.Options().opt_names.empty());
  EXPECT_EQ(c.Options().LastError, u"Invalid value \"lots\" for option \"b\"");
}

TEST_F(OptionTableTest, ListsAndNotesGoToTheLog) {
  TLogRecorder rec;
  TCustomFFmpeg c(1);
  c.SetExtOption(u"pix_fmt", u"list");
  auto texts = rec.Texts();
  int formats = 0;
  // Counts the formats by walking the library's own list, so the expected number follows whichever
  // FFmpeg is loaded.
  for (const AVPixFmtDescriptor* d = FFAPI::av_pix_fmt_desc_next(nullptr); d; d = FFAPI::av_pix_fmt_desc_next(d))
    ++formats;
  // One line for each format plus the heading. ASSERT, because the next lines index into texts.
  ASSERT_EQ(static_cast<int>(texts.size()), formats + 1);
  // rfind with position 0 can match only at the start, so this is a "begins with" test.
  EXPECT_EQ(texts[0].rfind(u"name", 0), 0u);
  EXPECT_EQ(texts[1].rfind(u"yuv420p", 0), 0u);
  // Asking for the list selects nothing: the format stays at -1, which is AV_PIX_FMT_NONE.
  EXPECT_EQ(c.Fframe_pix_fmt, -1);

  rec.Clear();
  c.SetExtOption(u"sample_fmt", u"list");
  ASSERT_EQ(rec.Texts().size(), static_cast<size_t>(AV_SAMPLE_FMT_NB + 1));
  EXPECT_EQ(rec.Texts()[1].rfind(u"u8", 0), 0u);

  rec.Clear();
  c.SetExtOption(u"b", u"800");
  c.SetExtOption(u"version", u"");
  c.SetExtOption(u"timelimit", u"10");
  EXPECT_EQ(rec.Texts(), (std::vector<String>{
                             u"WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s",
                             u"Do nothing: option - version", u"Warning: -timelimit not implemented on Windows"}));

  // A norm found from the rate is told of when verbose; a named one never.
  for (const auto& [verbose, target, notes] : std::vector<std::tuple<String, String, std::vector<String>>>{
           {u"1", u"dvd", {u"Assuming PAL for target.", u"Assuming 16:9 for aspect ratio"}},
           {u"0", u"dvd", {u"Assuming 16:9 for aspect ratio"}},
           {u"1", u"pal-vcd", {u"Assuming 4:3 for aspect ratio"}},
           {u"1", u"pal-dv", {}}}) {
    TCustomFFmpeg t(1);
    t.SetExtOption(u"v", verbose);
    t.SetExtOption(u"r", u"25");
    // Drops whatever the first two options logged, so only the notes of the target are compared.
    // The rate of 25 is what makes a bare "dvd" resolve to PAL.
    rec.Clear();
    t.SetExtOption(u"target", target);
    EXPECT_EQ(rec.Texts(), notes) << StringToUTF8(verbose + u" " + target);
  }
}

TEST_F(OptionTableTest, VideoStatisticsGoToATimedFileBesideTheProgram) {
  TCustomFFmpeg c(1);
  c.SetExtOption(u"vstats", u"");
  const String name = FileNameToString(c.Fvstats_filename);
  const String head = MyUtils::GetExeFolder() + u"vstats_";
  // The 10 extra characters are six digits and ".log". ASSERT keeps the substr and index calls
  // below within the name.
  ASSERT_EQ(name.size(), head.size() + 10) << StringToUTF8(name);
  EXPECT_EQ(name.substr(0, head.size()), head);
  EXPECT_EQ(name.substr(name.size() - 4), u".log");
  for (size_t i = head.size(); i < head.size() + 6; ++i) EXPECT_TRUE(name[i] >= u'0' && name[i] <= u'9') << i;
  c.SetExtOption(u"vstats", u"0");
  EXPECT_TRUE(c.Fvstats_filename.empty());
}

class PresetTest : public OptionTableTest {
 protected:
  String Write(const char* text) {
    // Each call writes to the same name, so a new preset replaces the last one, and a path
    // returned earlier then leads to the new text. Use a preset before writing the next.
    const String name = Dir.File("qv_test.ffpreset");
    // Binary mode keeps the line ends exactly as given, since the tests mix "\r\n" and "\n".
    std::FILE* f = std::fopen(StringToUTF8(name).c_str(), "wb");
    std::fputs(text, f);
    std::fclose(f);
    return name;
  }
  qvTest::TTempDir Dir{"qv-preset"};
};

TEST_F(PresetTest, PresetLinesSetCodecsAndGenericOptions) {
  TCustomFFmpeg c(1);
  // Covers a comment, an empty line, spaces around an entry and both kinds of line end, then a
  // line that must fail.
  const String path = Write("# comment\r\nvcodec=libx264\r\n\r\n  g=25  \r\nAcodec=mp2\n");
  try {
    c.SetExtOption(u"vpre", path);
    ADD_FAILURE();
  } catch (const FFmpegException& e) {
    // Only the exact name picks the codec handler.
    EXPECT_EQ(e.Message(), u"Invalid parameter \"Acodec\"");
  }
  // Lines take effect one by one: the two before the bad line stay applied although the preset as
  // a whole threw.
  EXPECT_EQ(c.Fvideo_codec_name, "libx264");
  EXPECT_EQ(c.Options().avcodec_opts[0]->gop_size, 25);

  const String bad = Write("b\n");
  try {
    c.SetExtOption(u"fpre", bad);
    ADD_FAILURE();
  } catch (const FFmpegException& e) {
    EXPECT_EQ(e.Message(), bad + u": Invalid syntax: \"b\"");
  }
  const String unknown = Write("nonsense=1\n");
  try {
    c.ApplyPreset(u"apre", unknown);
    ADD_FAILURE();
  } catch (const FFmpegException& e) {
    // The option's own refusal comes first, then a second line with the preset's path, the raw
    // line and how it was split.
    EXPECT_EQ(e.Message(), u"Unrecognized option \"nonsense\"\r\n" + unknown +
                               u": Invalid option or argument: \"nonsense=1\", parsed as \"nonsense\" = \"1\"");
  }
  try {
    c.SetExtOption(u"spre", u"/nonexistent/x.ffpreset");
    ADD_FAILURE();
  } catch (const FFmpegException& e) {
    EXPECT_EQ(e.Message(), u"Preset file \"/nonexistent/x.ffpreset\" not found");
  }
  c.ApplyPreset(u"", u"/nonexistent");  // an empty name changes nothing
}

}  // namespace

namespace {

TEST_F(OptionTableTest, DecimalValuesUseAPointInACommaLocale) {
  // Taken by reference, so the change below reaches the settings that other code reads, not a
  // copy.
  TFormatSettings& settings = FormatSettings();
  const Char saved = settings.DecimalSeparator;
  settings.DecimalSeparator = u',';
  TCustomFFmpeg c(1);
  c.SetExtOption(u"aspect", u"1.33333333333333");
  c.SetExtOption(u"qscale", u"2.5");
  c.SetExtOption(u"muxpreload", u"0.25");
  // Put back before the checks, so that later tests in this process do not read the comma.
  settings.DecimalSeparator = saved;
  EXPECT_NEAR(c.Fframe_aspect_ratio, 4.0 / 3.0, 1e-6);
  EXPECT_FLOAT_EQ(c.Fvideo_qscale, 2.5f);
  EXPECT_FLOAT_EQ(c.Fmux_preload, 0.25f);
}

}  // namespace
