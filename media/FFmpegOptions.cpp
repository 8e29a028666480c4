// The converter's option table: one handler per named option, the generic
// option set for every other name.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/DateTime.h"
#include "core/Files.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFLog.h"
#include "media/FFHelpers.h"
#include "media/FFmpeg.h"
#include "media/FFmpegStreams.h"
#include "media/FrameHook.h"
#include "media/MyUtils.h"

namespace {

using namespace FFHelpers;

String OptionsU(const AnsiString& AText) { return AnsiToString(AText); }

// Only the exact text "0" turns a switch off; an empty value, "00" or "false" turns it on.
bool Switch(const String& AValue) { return AValue != u"0"; }

// Decimal values are written with "." by the application whatever the
// user's locale, so they are read that way too.
Double Decimal(const String& AValue) { return StrToFloat(AValue, InvariantFormatSettings()); }

void Log(TLogLevel ALevel, const String& AText) { FFLog::FFLogger()->Log(nullptr, ALevel, AText); }

// A search backwards from position 0 can match at position 0 alone, so this tests the head without
// scanning the rest of the text.
bool StartsWith(const String& s, const char16_t* head) { return s.rfind(head, 0) == 0; }

}  // namespace

// Yields microseconds: the duration "1.5" gives 1500000, while a date gives microseconds since the
// Unix epoch. ADuration picks the syntax the library expects and the word in the error text;
// AContext, the option's name, serves that message alone.
Int64 ParseTimeOrDie(const String& AContext, const String& AText, bool ADuration) {
  int64_t us = 0;
  if (FFAPI::av_parse_time(&us, A(AText).c_str(), ADuration ? 1 : 0) < 0)
    Fail(Format(u"Invalid %s specification for %s: %s", {String(ADuration ? u"duration" : u"date"), AContext, AText}));
  return us;
}

// A false result means refused, with the reason left in FOptions.LastError. Raising is up to the
// caller: some check HaltOnInvalidOption first, others drop the result.
bool TCustomFFmpeg::OptDefault(const AnsiString& AName, const AnsiString& AValue) {
  return FFUtils::OptDefault(FOptions, AName, AValue);
}

// Call it right after a failed OptDefault, while LastError still belongs to that refusal.
void TCustomFFmpeg::RaiseRefusal() { Fail(FOptions.LastError); }

// Looks the name up in the table by exact, case-sensitive comparison and runs its handler. A name
// not in the table goes to OptDefault, where a refusal raises only with HaltOnInvalidOption set.
// Handlers that validate their value raise whatever that switch says.
void TCustomFFmpeg::SetExtOption(const String& AName, const String& AValue) {
  using THandler = void (*)(TCustomFFmpeg & c, const String& n, const String& v);
  // Handler is a plain function pointer, so a handler can capture nothing: the converter, the
  // option's name and its value all arrive as parameters.
  struct TOption {
    const char16_t* Name;
    THandler Handler;
  };
  // The handlers named here are shared by several table rows, or simply forward to a method. This
  // one accepts the name and merely logs it, which keeps such options from reaching the generic
  // set and being refused there.
  static const THandler ignored = [](TCustomFFmpeg&, const String& n, const String&) {
    Log(llInfo, u"Do nothing: option - " + n);
  };
  static const THandler cropRemoved = [](TCustomFFmpeg&, const String&, const String&) {
    Fail(u"Removed, use the crop filter instead");
  };
  static const THandler padRemoved = [](TCustomFFmpeg&, const String&, const String&) {
    Fail(u"Removed, use the pad filter instead");
  };
  // One handler serves acodec, vcodec, scodec and dcodec; the name is passed along because
  // SetCodecName chooses the fields by it. The bit rate, tag, bitstream filter and preset handlers
  // pass it on too.
  static const THandler codec = [](TCustomFFmpeg& c, const String& n, const String& v) { c.SetCodecName(n, v); };
  static const THandler bitRate = [](TCustomFFmpeg& c, const String& n, const String& v) { c.SetBitRate(n, v); };
  static const THandler tag = [](TCustomFFmpeg& c, const String& n, const String& v) { c.SetCodecTag(n, v); };
  static const THandler bsf = [](TCustomFFmpeg& c, const String& n, const String& v) { c.AddBitstreamFilter(n, v); };
  static const THandler preset = [](TCustomFFmpeg& c, const String& n, const String& v) { c.ApplyPreset(n, v); };
  static const THandler metadataMap = [](TCustomFFmpeg& c, const String&, const String& v) { c.AddMetaDataMap(v); };
  static const THandler filters = [](TCustomFFmpeg& c, const String&, const String& v) { c.SetVideoFilters(v); };
  // Built once, on the first call, and searched from the top, so with a name listed twice the
  // first row would win. A row here also hides a generic option of the same name unless its
  // handler calls OptDefault itself.
  static const TOption table[] = {
      {u"L", ignored}, {u"h", ignored}, {u"version", ignored}, {u"formats", ignored}, {u"codecs", ignored},
      {u"bsfs", ignored}, {u"protocols", ignored}, {u"filters", ignored},
      {u"loglevel", [](TCustomFFmpeg&, const String&, const String& v) { FFLog::FFLogger()->OptLogLevel(v); }},
      {u"f", [](TCustomFFmpeg& c, const String&, const String& v) { if (!v.empty()) c.Flast_asked_format = v; }},
      {u"i", ignored}, {u"y", ignored},
      {u"map", [](TCustomFFmpeg& c, const String&, const String& v) { c.AddStreamMap(v); }},
      {u"map_meta_data", [](TCustomFFmpeg& c, const String&, const String& v) {
         Log(llWarning, u"-map_meta_data is deprecated and will be removed soon. Use -map_metadata instead.");
         c.AddMetaDataMap(v);
       }},
      {u"map_metadata", metadataMap},
      {u"map_chapters", [](TCustomFFmpeg& c, const String&, const String& v) { c.AddChapterMap(v); }},
      {u"t", [](TCustomFFmpeg& c, const String& n, const String& v) {
         // The limit is kept twice, in microseconds: as the recording time and as the total output
         // duration.
         c.Frecording_time = ParseTimeOrDie(n, v, true);
         c.FTotalOutputDuration = c.Frecording_time;
       }},
      {u"fs", [](TCustomFFmpeg& c, const String&, const String& v) { c.Flimit_filesize = StrToInt64(v); }},
      {u"ss", [](TCustomFFmpeg& c, const String& n, const String& v) { c.Fstart_time = ParseTimeOrDie(n, v, true); }},
      {u"itsoffset", [](TCustomFFmpeg& c, const String& n, const String& v) { c.Finput_ts_offset = ParseTimeOrDie(n, v, true); }},
      {u"itsscale", [](TCustomFFmpeg& c, const String&, const String& v) { c.SetTsScale(v); }},
      {u"timestamp", [](TCustomFFmpeg& c, const String& n, const String& v) {
         // The parsed date is in microseconds and the field takes whole seconds, rounded to the
         // nearest: 1500000 becomes 2.
         c.Frecording_timestamp = static_cast<Int64>(std::llround(ParseTimeOrDie(n, v, false) / 1000000.0));
       }},
      {u"metadata", [](TCustomFFmpeg& c, const String&, const String& v) { c.SetMetadata(v); }},
      {u"dframes", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fmax_frames[2] = StrToInt(v); }},
      {u"benchmark", ignored},
      {u"timelimit", [](TCustomFFmpeg&, const String&, const String&) { Log(llWarning, u"Warning: -timelimit not implemented on Windows"); }},
      {u"dump", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fdo_pkt_dump = Switch(v); }},
      {u"hex", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fdo_hex_dump = Switch(v); }},
      {u"re", [](TCustomFFmpeg& c, const String&, const String& v) { c.Frate_emu = Switch(v); }},
      {u"loop_input", [](TCustomFFmpeg& c, const String&, const String& v) { c.Floop_input = Switch(v); }},
      {u"loop_output", [](TCustomFFmpeg& c, const String&, const String& v) { c.Floop_output = StrToInt(v); }},
      {u"v", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fverbose = StrToInt(v); }},
      {u"target", [](TCustomFFmpeg& c, const String&, const String& v) {
         // An optional norm prefix is split off: "pal-dvd" gives type "dvd" with norm "pal", while
         // plain "dvd" gets the norm "auto".
         const String value = Trim(v);
         for (const char16_t* norm : {u"pal", u"ntsc", u"film"}) {
           const String prefix = String(norm) + u"-";
           if (StartsWith(value, prefix.c_str())) {
             // The prefix includes the dash, so cutting its length leaves the bare type. SetTarget
             // checks that type; nothing is checked here.
             c.SetTarget(value.substr(prefix.size()), norm, u"ntsc");
             return;
           }
         }
         // "auto" is no norm NamedNorm knows, which is what makes SetTarget guess one; "ntsc"
         // holds if the guess finds nothing.
         c.SetTarget(value, u"auto", u"ntsc");
       }},
      {u"threads", [](TCustomFFmpeg& c, const String&, const String& v) {
         // "auto" as the command takes it: the codecs choose.
         c.Fthread_count = SameText(Trim(v), u"auto") ? 0 : StrToInt(v);
         if (c.Fverbose >= 0)
           Log(llVerbose, u"Warning: if the ffmpeg libraries were not compiled with thread support, it would be using thread emulation.");
       }},
      {u"vsync", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fvideo_sync_method = StrToInt(v); }},
      {u"async", [](TCustomFFmpeg& c, const String&, const String& v) { c.Faudio_sync_method = StrToInt(v); }},
      {u"adrift_threshold", [](TCustomFFmpeg& c, const String&, const String& v) { c.Faudio_drift_threshold = static_cast<Single>(Decimal(v)); }},
      {u"copyts", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fcopy_ts = Switch(v); }},
      {u"copytb", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fcopy_tb = Switch(v); }},
      {u"shortest", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fopt_shortest = Switch(v); }},
      {u"dts_delta_threshold", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fdts_delta_threshold = static_cast<Single>(Decimal(v)); }},
      {u"programid", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fopt_programid = StrToInt(v); }},
      {u"xerror", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fexit_on_error = Switch(v); }},
      {u"copyinkf", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fcopy_initial_nonkeyframes = StrToInt(v); }},
      {u"b", bitRate}, {u"vb", bitRate},
      {u"vframes", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fmax_frames[0] = StrToInt(v); }},
      {u"r", [](TCustomFFmpeg& c, const String&, const String& v) {
         // An empty value leaves the frame rate as it was.
         if (v.empty()) return;
         // Parsed into a local first, so a refused text leaves Fframe_rate untouched. The fraction
         // is kept exact: "30000/1001" stays 30000 over 1001.
         AVRational rate{0, 0};
         if (FFAPI::av_parse_video_rate(&rate, A(v).c_str()) < 0) Fail(u"Incorrect frame rate");
         c.Fframe_rate.num = rate.num;
         c.Fframe_rate.den = rate.den;
       }},
      {u"s", [](TCustomFFmpeg& c, const String&, const String& v) { c.SetFrameSize(v); }},
      {u"aspect", [](TCustomFFmpeg& c, const String&, const String& v) { c.SetAspectRatio(v); }},
      {u"pix_fmt", [](TCustomFFmpeg& c, const String&, const String& v) { c.SetPixelFormat(v); }},
      {u"bits_per_raw_sample", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fframe_bits_per_raw_sample = StrToInt(v); }},
      {u"croptop", cropRemoved}, {u"cropbottom", cropRemoved}, {u"cropleft", cropRemoved}, {u"cropright", cropRemoved},
      {u"padtop", padRemoved}, {u"padbottom", padRemoved}, {u"padleft", padRemoved}, {u"padright", padRemoved},
      {u"padcolor", padRemoved},
      {u"intra", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fintra_only = Switch(v); }},
      {u"vn", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fvideo_disable = Switch(v); }},
      {u"vdt", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fvideo_discard = StrToInt(v); }},
      {u"qscale", [](TCustomFFmpeg& c, const String&, const String& v) {
         const Double q = Decimal(v);
         // Zero is refused and 255 is accepted. The check runs on the Double, before the value is
         // narrowed to Single.
         if (q <= 0 || q > 255) Fail(u"qscale must be > 0.0 and <= 255");
         c.Fvideo_qscale = static_cast<Single>(q);
       }},
      {u"rc_override", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fvideo_rc_override_string = A(v); }},
      {u"vcodec", codec},
      // Kept for its callers: the libraries of today have neither a motion
      // estimation threshold nor the motion-vector debug flag it set.
      {u"me_threshold", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fme_threshold = StrToInt(v); }},
      {u"sameq", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fsame_quality = Switch(v); }},
      {u"pass", [](TCustomFFmpeg& c, const String&, const String& v) {
         const Integer pass = StrToInt(v);
         // Checked before the field is written, so a refused number leaves the earlier pass
         // setting in place.
         if (pass != 1 && pass != 2) Fail(u"pass number can be only 1 or 2");
         c.Fdo_pass = pass;
       }},
      {u"passlogfile", [](TCustomFFmpeg& c, const String& n, const String& v) {
         // The prefix is needed in two places: the converter's own field, as a file name, and the
         // generic option set under the same option name. The result of the second is dropped, so
         // a refusal there raises nothing.
         c.Fpass_logfilename_prefix = StringToFileName(v);
         c.OptDefault(A(n), A(v));
       }},
      {u"deinterlace", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fdo_deinterlace = Switch(v); }},
      {u"psnr", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fdo_psnr = Switch(v); }},
      {u"vstats", [](TCustomFFmpeg& c, const String&, const String& v) { c.SetVStats(v); }},
      {u"vstats_file", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fvstats_filename = StringToFileName(v); }},
      {u"vhook", [](TCustomFFmpeg& c, const String&, const String& v) { c.AddFrameHook(v); }},
      {u"vfilters", filters}, {u"vf", filters},
      {u"intra_matrix", [](TCustomFFmpeg& c, const String& n, const String& v) { c.ParseMatrix(n, v, c.Fintra_matrix); }},
      {u"inter_matrix", [](TCustomFFmpeg& c, const String& n, const String& v) { c.ParseMatrix(n, v, c.Finter_matrix); }},
      {u"top", [](TCustomFFmpeg& c, const String& n, const String& v) {
         // The number is stored and then written out afresh for the generic set, so " 1" or "01"
         // would not reach it in that form. A refusal there is ignored.
         c.Ftop_field_first = StrToInt(v);
         c.OptDefault(A(n), A(IntToStr(c.Ftop_field_first)));
       }},
      {u"dc", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fintra_dc_precision = StrToInt(v); }},
      {u"vtag", tag},
      {u"newvideo", [](TCustomFFmpeg& c, const String&, const String& v) { c.NewStream(0, v); }},
      {u"vlang", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fvideo_language = v; }},
      {u"qphist", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fqp_hist = Switch(v); }},
      {u"force_fps", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fforce_fps = Switch(v); }},
      {u"streamid", [](TCustomFFmpeg& c, const String& n, const String& v) { c.SetStreamId(n, v); }},
      {u"force_key_frames", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fforced_key_frames = v; }},
      {u"ab", bitRate},
      {u"aframes", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fmax_frames[1] = StrToInt(v); }},
      {u"aq", [](TCustomFFmpeg& c, const String&, const String& v) { c.Faudio_qscale = static_cast<Single>(Decimal(v)); }},
      {u"ar", [](TCustomFFmpeg& c, const String&, const String& v) {
         const Integer rate = StrToInt(v);
         // Zero or a negative rate leaves the current one in force instead of raising.
         if (rate > 0) c.Faudio_sample_rate = rate;
       }},
      {u"ac", [](TCustomFFmpeg& c, const String&, const String& v) {
         const Integer channels = StrToInt(v);
         // As with the sample rate, zero or a negative count changes nothing.
         if (channels > 0) c.Faudio_channels = channels;
       }},
      {u"an", [](TCustomFFmpeg& c, const String&, const String& v) { c.Faudio_disable = Switch(v); }},
      {u"acodec", codec},
      {u"atag", tag},
      {u"vol", [](TCustomFFmpeg& c, const String&, const String& v) { c.Faudio_volume = StrToInt(v); }},
      {u"newaudio", [](TCustomFFmpeg& c, const String&, const String& v) { c.NewStream(1, v); }},
      {u"alang", [](TCustomFFmpeg& c, const String&, const String& v) { c.Faudio_language = v; }},
      {u"sample_fmt", [](TCustomFFmpeg& c, const String&, const String& v) { c.SetSampleFormat(v); }},
      {u"sn", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fsubtitle_disable = Switch(v); }},
      {u"scodec", codec},
      {u"newsubtitle", [](TCustomFFmpeg& c, const String&, const String& v) { c.NewStream(3, v); }},
      {u"slang", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fsubtitle_language = v; }},
      {u"stag", tag},
      {u"vc", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fvideo_channel = StrToInt(v); }},
      {u"tvstd", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fvideo_standard = A(v); }},
      {u"isync", [](TCustomFFmpeg& c, const String&, const String& v) { c.Finput_sync = Switch(v); }},
      {u"muxdelay", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fmux_max_delay = static_cast<Single>(Decimal(v)); }},
      {u"muxpreload", [](TCustomFFmpeg& c, const String&, const String& v) { c.Fmux_preload = static_cast<Single>(Decimal(v)); }},
      {u"absf", bsf}, {u"vbsf", bsf}, {u"sbsf", bsf},
      {u"apre", preset}, {u"vpre", preset}, {u"spre", preset}, {u"fpre", preset},
      {u"dcodec", codec},
      {u"newdata", [](TCustomFFmpeg& c, const String&, const String& v) { c.NewStream(2, v); }},
  };
  // A linear search is enough here: the table is short and options are set a few at a time.
  for (const TOption& option : table)
    if (AName == option.Name) {
      option.Handler(*this, AName, AValue);
      return;
    }
  // OptDefault is called in either case, since the order of the two conditions matters: with
  // HaltOnInvalidOption off, the option is still applied if it is known and a refusal passes
  // without a raise.
  if (!OptDefault(A(AName), A(AValue)) && HaltOnInvalidOption) RaiseRefusal();
}

// The option's name selects a pair of fields, a codec name and a stream copy flag. The value
// "copy" raises the flag and leaves the name empty; another value becomes the codec name. An empty
// value changes nothing.
void TCustomFFmpeg::SetCodecName(const String& AName, const String& AValue) {
  if (AValue.empty()) return;
  AnsiString* name;
  Integer* copy;
  if (AName == u"acodec") {
    name = &Faudio_codec_name;
    copy = &Faudio_stream_copy;
  } else if (AName == u"vcodec") {
    name = &Fvideo_codec_name;
    copy = &Fvideo_stream_copy;
  } else if (AName == u"scodec") {
    name = &Fsubtitle_codec_name;
    copy = &Fsubtitle_stream_copy;
  } else if (AName == u"dcodec") {
    name = &Fdata_codec_name;
    copy = &Fdata_stream_copy;
  } else {
    // The code below relies on Fail not returning: on this path neither pointer has been given a
    // target.
    Fail(Format(u"Invalid parameter \"%s\"", {AName}));
  }
  // Cleared before the value is looked at, so that "copy" does not leave an earlier codec name
  // behind.
  name->clear();
  if (AValue == u"copy")
    *copy = 1;
  else
    *name = A(AValue);
}

// Accepts what the library's size parser does: "352x288" as well as names such as "cif". Width and
// height are stored together after a successful parse, so a refused text leaves both as they were.
void TCustomFFmpeg::SetFrameSize(const String& AValue) {
  if (AValue.empty()) return;
  int w = 0, h = 0;
  if (FFAPI::av_parse_video_size(&w, &h, A(AValue).c_str()) < 0) Fail(u"Incorrect frame size");
  Fframe_width = w;
  Fframe_height = h;
}

void TCustomFFmpeg::SetVideoFilters(const String& AValue) {
  if (!AValue.empty()) Fvfilters = AValue;
}

// Hands the value to the generic option set first and then looks at the number held in the codec
// defaults, so the text is not parsed a second time here. A low rate is only warned about and
// stays in effect.
void TCustomFFmpeg::SetBitRate(const String& AName, const String& AValue) {
  if (!OptDefault(A(AName), A(AValue))) {
    // With HaltOnInvalidOption off a refusal ends here quietly, and the check for a low rate is
    // skipped since no new rate was taken.
    if (HaltOnInvalidOption) RaiseRefusal();
    return;
  }
  // The first letter tells audio from video: "ab" reads slot 1, while "b" and "vb" read slot 0.
  // The slot may be null, hence the test below.
  AVCodecContext* defaults = FOptions.avcodec_opts[!AName.empty() && AName[0] == u'a' ? 1 : 0];
  if (defaults && defaults->bit_rate < 1000)
    Log(llWarning, u"WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s");
}

// Takes a pair such as "16:9", stored as about 1.778, or a decimal such as "1.3333". Zero stands
// for an unreadable ratio, and SetTarget takes a zero field to mean that no ratio was set, so zero
// is never stored here.
void TCustomFFmpeg::SetAspectRatio(const String& AValue) {
  if (AValue.empty()) return;
  Double ratio;
  const auto colon = AValue.find(u':');
  if (colon != String::npos) {
    // An unreadable half becomes 0 rather than raising on its own, so "16:x" and "x:9" both end in
    // the single error below.
    const Integer x = StrToIntDef(AValue.substr(0, colon), 0);
    const Integer y = StrToIntDef(AValue.substr(colon + 1), 0);
    // The cast comes before the division; in integers 4:3 would give 1. A zero or negative second
    // half gives 0, which is refused below and avoids dividing by zero.
    ratio = y > 0 ? static_cast<Double>(x) / y : 0;
  } else {
    ratio = StrToFloatDef(AValue, 0, InvariantFormatSettings());
  }
  if (ratio == 0) Fail(u"Incorrect aspect ratio specification.");
  Fframe_aspect_ratio = static_cast<Single>(ratio);
}

void TCustomFFmpeg::SetPixelFormat(const String& AValue) {
  // The listings name every format the loaded libraries know, many more
  // than the older generation's 79 pixel and 5 sample formats.
  if (AValue == u"list") {
    // The library writes its text into this buffer and returns it; each line is logged before the
    // next call overwrites it.
    char line[256];
    // Given no format, the library writes the heading of the listing.
    Log(llInfo, Trim(OptionsU(FFAPI::av_get_pix_fmt_string(line, sizeof line, AV_PIX_FMT_NONE))));
    // Walks the library's own descriptors from null to null, so the listing needs no count of
    // formats and follows whatever library is loaded.
    for (const AVPixFmtDescriptor* d = FFAPI::av_pix_fmt_desc_next(nullptr); d; d = FFAPI::av_pix_fmt_desc_next(d))
      Log(llInfo, Trim(OptionsU(FFAPI::av_get_pix_fmt_string(line, sizeof line, FFAPI::av_pix_fmt_desc_get_id(d)))));
    // A listing request leaves the chosen pixel format as it was.
    return;
  }
  const AVPixelFormat fmt = FFAPI::av_get_pix_fmt(A(AValue).c_str());
  // Checked before the field is set, so an unknown name does not replace a format given earlier.
  if (fmt == AV_PIX_FMT_NONE) Fail(Format(u"Unknown pixel format requested: %s", {AValue}));
  Fframe_pix_fmt = fmt;
}

// Works like SetPixelFormat: "list" logs the formats and changes nothing, while another value must
// be a sample format the library knows.
void TCustomFFmpeg::SetSampleFormat(const String& AValue) {
  if (AValue == u"list") {
    char line[128];
    // Starts at -1, for which the library writes the heading; the formats themselves run from 0 to
    // AV_SAMPLE_FMT_NB - 1.
    for (int i = -1; i < AV_SAMPLE_FMT_NB; ++i)
      Log(llInfo, Trim(OptionsU(FFAPI::av_get_sample_fmt_string(line, sizeof line, static_cast<AVSampleFormat>(i)))));
    return;
  }
  const AVSampleFormat fmt = FFAPI::av_get_sample_fmt(A(AValue).c_str());
  if (fmt == AV_SAMPLE_FMT_NONE) Fail(Format(u"Invalid sample format \"%s\"", {AValue}));
  Faudio_sample_fmt = fmt;
}

// Splits at the first "=", so the value may hold more of them: "title=a=b" sets "title" to "a=b".
// A missing "=" or an empty key raises; an empty value is passed on as empty text.
void TCustomFFmpeg::SetMetadata(const String& AValue) {
  const auto eq = AValue.find(u'=');
  if (eq == String::npos) Fail(u"Missing =");
  const String key = AValue.substr(0, eq);
  if (key.empty()) Fail(u"wrong parameter of metadata");
  // Flags of 0 make the library copy both strings and replace an entry that has the same key, so
  // the temporaries may end with this statement and the last value given wins.
  FFAPI::av_dict_set(&Fmetadata, A(key).c_str(), A(AValue.substr(eq + 1)).c_str(), 0);
}

// Reads file and stream numbers with an optional second pair for sync. "0:1" syncs to itself, and
// "0:1:0:2" maps stream 1 of file 0 synced to stream 2 of that file.
void TCustomFFmpeg::AddStreamMap(const String& AValue) {
  const AnsiString text = A(AValue);
  // The cast only satisfies strtol's end pointer; the text is not written to. Base 0 also accepts
  // "0x" for hexadecimal and a leading 0 for octal, so "010" reads as 8.
  char* p = const_cast<char*>(text.c_str());
  TAVStreamMap m;
  m.file_index = static_cast<Integer>(std::strtol(p, &p, 0));
  // One character of whatever kind serves as the separator. At the end of the text the pointer
  // stays put, and the next strtol then yields 0 instead of reading past the terminator.
  if (*p) ++p;
  m.stream_index = static_cast<Integer>(std::strtol(p, &p, 0));
  if (*p) {
    ++p;
    m.sync_file_index = static_cast<Integer>(std::strtol(p, &p, 0));
    if (*p) ++p;
    m.sync_stream_index = static_cast<Integer>(std::strtol(p, &p, 0));
  } else {
    // Without a sync pair the stream is its own sync reference.
    m.sync_file_index = m.file_index;
    m.sync_stream_index = m.stream_index;
  }
  Fstream_maps.push_back(m);
}

namespace {
// A file number, then optionally "," and a type letter with its index.
void ParseMetaSpec(char*& p, TAVMetaDataMapSpec& spec) {
  // Leaves p on the first character after the specification, which AddMetaDataMap relies on to
  // find the second one. "0,s1" gives file 0, type 's', index 1; a bare "0" gives the global type
  // 'g'.
  spec.file = static_cast<Integer>(std::strtol(p, &p, 0));
  spec.type = 'g';
  spec.index = 0;
  if (*p != ',') return;
  // Steps over the comma onto the type letter; the cases below then step over the letter itself.
  spec.type = *++p;
  switch (spec.type) {
    // The global type has no index, so only the letter is passed and the index stays 0.
    case 'g': ++p; break;
    case 's':
    case 'c':
    case 'p': spec.index = static_cast<Integer>(std::strtol(++p, &p, 0)); break;
    default:
      // Going through unsigned char keeps a byte above 127 from being sign-extended into an
      // unrelated wide character.
      Fail(Format(u"Invalid metadata type %s.", {String(1, static_cast<Char>(static_cast<unsigned char>(spec.type)))}));
  }
}
}  // namespace

// The output comes first, then the input: "0,s1:1,s0" sends the metadata of stream 0 in file 1 to
// stream 1 of file 0. Both halves are parsed before the map is stored, so a bad type letter adds
// nothing.
void TCustomFFmpeg::AddMetaDataMap(const String& AValue) {
  const AnsiString text = A(AValue);
  char* p = const_cast<char*>(text.c_str());
  TAVMetaDataMap m;
  ParseMetaSpec(p, m.out);
  if (*p) ++p;
  ParseMetaSpec(p, m.in);
  Fmeta_data_maps.push_back(m);
  // An explicit map on either side switches off the automatic copy of that kind of metadata, for
  // both types when they differ. Type 'p' has no such flag here.
  for (char type : {m.out.type, m.in.type}) {
    if (type == 'g') Fmetadata_global_autocopy = 0;
    if (type == 's') Fmetadata_streams_autocopy = 0;
    if (type == 'c') Fmetadata_chapters_autocopy = 0;
  }
}

// The output file comes first: "0:1" stores output 0 and input 1. Without a second number the
// input file is 0.
void TCustomFFmpeg::AddChapterMap(const String& AValue) {
  const AnsiString text = A(AValue);
  char* p = const_cast<char*>(text.c_str());
  TAVChapterMap m;
  m.out_file = static_cast<Integer>(std::strtol(p, &p, 0));
  if (*p) ++p;
  m.in_file = static_cast<Integer>(std::strtol(p, &p, 0));
  Fchapter_maps.push_back(m);
}

// The scale is for the input file opened next, so it has to be set before that file:
// Fnb_input_files, the count so far, is the next file's index. "1:0.5" stores 0.5 for stream 1.
void TCustomFFmpeg::SetTsScale(const String& AValue) {
  const AnsiString text = A(AValue);
  char* p = const_cast<char*>(text.c_str());
  const long index = std::strtol(p, &p, 0);
  if (*p) ++p;
  // What follows the separator is the scale, read with "." as the decimal point; unreadable text
  // gives 0.
  const Double scale = StrToFloatDef(OptionsU(p), 0, InvariantFormatSettings());
  // Checked before the index sizes a vector below: a negative one would point outside it, and a
  // huge one would allocate needlessly.
  if (index < 0 || index > 1023) Fail(Format(u"stream index over MAX_STREAMS(%d)", {1024}));
  // The next input may be the one past the last slot; its scales are
  // refused by the opener like the file itself.
  if (Fnb_input_files >= static_cast<Integer>(Finput_files_ts_scale.size()))
    Finput_files_ts_scale.resize(Fnb_input_files + 1);
  std::vector<Double>& scales = Finput_files_ts_scale[Fnb_input_files];
  // Grows the list to reach the index and fills the gap with 0: index 2 on an empty list gives
  // three entries, the first two 0. A longer list is not cut.
  if (static_cast<long>(scales.size()) < index + 1) scales.resize(index + 1, 0);
  scales[index] = scale;
}

// Parses "index:value" strictly: "2:300" on an empty map gives 0, 0, 300. Setting the same index
// again replaces its value.
void TCustomFFmpeg::SetStreamId(const String& AName, const String& AValue) {
  if (AName.empty() || AValue.empty()) return;
  const auto colon = AValue.find(u':');
  Integer index = 0, value = 0;
  // The tests run left to right, so without a colon neither substr is reached and index is
  // compared only once it has been read.
  if (colon == String::npos || !TryStrToInt(AValue.substr(0, colon), index) ||
      !TryStrToInt(AValue.substr(colon + 1), value) || index < 0)
    Fail(Format(u"Invalid value \"%s\" for option \"%s\", required syntax is \"index:value\"", {AValue, AName}));
  // Stream numbers of a file stay below the library's stream limit; a larger
  // index would only allocate a huge, useless map.
  if (index > 1023) Fail(Format(u"stream index over MAX_STREAMS(%d)", {1024}));
  if (static_cast<Integer>(Fstreamid_map.size()) < index + 1) Fstreamid_map.resize(index + 1, 0);
  Fstreamid_map[index] = value;
}

// A tag may be a number or four characters, and the number is tried first: "1234" is the number
// 1234, not four digits packed as text. The option's name selects the audio, video or subtitle
// field.
void TCustomFFmpeg::SetCodecTag(const String& AName, const String& AValue) {
  if (AValue.empty()) return;
  Cardinal* tag;
  if (AName == u"atag")
    tag = &Faudio_codec_tag;
  else if (AName == u"vtag")
    tag = &Fvideo_codec_tag;
  else if (AName == u"stag")
    tag = &Fsubtitle_codec_tag;
  else
    Fail(Format(u"Invalid tag parmeter %s", {AName}));
  // Read as 64 bits because a tag can use all 32 unsigned bits: 4294967295 would not fit a signed
  // 32-bit integer.
  Int64 number;
  if (TryStrToInt64(AValue, number)) {
    *tag = static_cast<Cardinal>(number);
    return;
  }
  const AnsiString text = A(AValue);
  // The length is counted in bytes after conversion, not in characters of the original text. The
  // first byte goes lowest, so "XVID" becomes 0x44495658; the unsigned casts below keep bytes
  // above 127 from spilling into the higher ones.
  if (text.size() != 4) Fail(u"tag parameter must be 4 chars or int value");
  *tag = static_cast<Cardinal>(static_cast<unsigned char>(text[0])) |
         static_cast<Cardinal>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<Cardinal>(static_cast<unsigned char>(text[2])) << 16 |
         static_cast<Cardinal>(static_cast<unsigned char>(text[3])) << 24;
}

// Reads 64 comma-separated coefficients into a local matrix and hands it over only when the last
// one has passed. AName plays no part in the parsing; the handlers choose the target through
// AMatrix.
void TCustomFFmpeg::ParseMatrix(const String& AName, const String& AValue, std::vector<Word>& AMatrix) {
  const AnsiString text = A(AValue);
  const char* p = text.c_str();
  std::vector<Word> matrix(64, 0);
  const char16_t* const refused = u"Syntax error in matrix \"%s\" at coeff %d";
  for (int i = 0;; ++i) {
    // The encoders divide by each coefficient (a zero stops the process)
    // and write it as one byte: a coefficient outside 1..255 is refused,
    // and a refused matrix leaves the one given before.
    const long coeff = std::strtol(p, nullptr, 10);
    // The number in the message counts from 0. An empty or non-numeric field reads as 0 and is
    // refused here as well.
    if (coeff < 1 || coeff > 255) Fail(Format(refused, {AValue, i}));
    matrix[i] = static_cast<Word>(coeff);
    // Leaves before a comma is looked for, since the 64th coefficient needs none; text after it is
    // not read.
    if (i == 63) break;
    p = std::strchr(p, ',');
    // Too few coefficients end here: "8,16" is refused at coefficient 1, where no further comma
    // follows.
    if (!p) Fail(Format(refused, {AValue, i}));
    ++p;
  }
  AMatrix = std::move(matrix);
}

// Splits the value into words like a command line and passes them to the hook as an argument count
// and array. Runs of separators count as one, so an empty word cannot be passed.
void TCustomFFmpeg::AddFrameHook(const String& AValue) {
  // Its first word names the hook's library: a file name, so its bytes.
  AnsiString text = StringToFileName(AValue);
  // A "|" anywhere replaces the blank as separator, which lets words contain blanks: "hook.dll|a
  // b" gives "hook.dll" and "a b".
  const char* separators = text.find('|') != AnsiString::npos ? "|" : " ";
  // The argument array holds 64 words; further words are dropped.
  std::vector<char*> argv;
  char* save = nullptr;
  // strtok_r cuts the words by writing terminators into text, which is why text is a local,
  // writable copy. The pointers in argv refer to its storage, so text must neither change nor go
  // away before AddHook returns.
  for (char* word = strtok_r(text.data(), separators, &save); word && argv.size() < 64;
       word = strtok_r(nullptr, separators, &save))
    argv.push_back(word);
  if (FrameHook::AddHook(FFirstHook, static_cast<int>(argv.size()), argv.data()) < 0)
    Fail(u"Failed to add video hook function: " + AValue);
  // Set only after the hook was accepted.
  Fusing_vhook = true;
}

// Takes the name up to an "=", so "name=args" is looked up and stored as "name". An empty value,
// or one that begins with "=", is ignored.
void TCustomFFmpeg::AddBitstreamFilter(const String& AName, const String& AValue) {
  if (AValue.empty() || AValue[0] == u'=') return;
  const auto eq = AValue.find(u'=');
  const String name = eq == String::npos ? AValue : AValue.substr(0, eq);
  // The name is checked against the library now, so an unknown filter is reported while the option
  // is set.
  if (!FFAPI::av_bsf_get_by_name(A(name).c_str())) Fail(Format(u"Unknown bitstream filter %s", {Trim(AValue)}));
  // The first letter of the option picks the list: vbsf is video, absf is audio and the remaining
  // sbsf is subtitle.
  std::vector<AnsiString>& chain = AName[0] == u'v'   ? Fvideo_bitstream_filters
                                   : AName[0] == u'a' ? Faudio_bitstream_filters
                                                      : Fsubtitle_bitstream_filters;
  // Appended, so repeated options build a chain in the order they were given.
  chain.push_back(A(name));
}

// "0" leaves the file name empty. Another value builds a name from the time of day: at 14:05:09
// the file is "vstats_140509.log". The folder is joined as it comes, with no separator added.
void TCustomFFmpeg::SetVStats(const String& AValue) {
  Fvstats_filename.clear();
  if (!Switch(AValue)) return;
  Fvstats_filename =
      StringToFileName(Format(u"%svstats_%s.log", {MyUtils::GetExeFolder(), FormatDateTime(u"hhnnss", Now())}));
}

// Applies a text file of "key=value" lines in order, so a later line can override an earlier one.
// Codec names go through SetCodecName; other keys go straight to OptDefault and not through the
// table in SetExtOption. A failing line raises, with the lines before it already applied.
void TCustomFFmpeg::ApplyPreset(const String& AName, const String& AValue) {
  if (AName.empty() || AValue.empty()) return;
  if (!FileExists(AValue)) Fail(Format(u"Preset file \"%s\" not found", {AValue}));
  std::string bytes;
  // A file that exists can still fail to be read; both cases give the same message.
  if (FFUtils::ReadFile(AValue, bytes) != 0) Fail(Format(u"Preset file \"%s\" not found", {AValue}));
  String text = Trim(AnsiToString(bytes));
  // The pair is replaced first; the other way round, one Windows line end would turn into two
  // breaks.
  text = StringReplace(text, u"\r\n", u"\n", TReplaceFlags{rfReplaceAll});
  text = StringReplace(text, u"\r", u"\n", TReplaceFlags{rfReplaceAll});
  size_t start = 0;
  // Equality is allowed so that the last line, or an empty file, gets its pass. With no break
  // left, end is the text's size and start moves one beyond it, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == String::npos) end = text.size();
    const String line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == u'#') continue;
    const auto eq = line.find(u'=');
    // A line without "=" becomes a key with an empty value and is refused below. Only the whole
    // line was trimmed, so blanks beside the "=" stay in the key and the value.
    const String key = eq == String::npos ? line : line.substr(0, eq);
    const String value = eq == String::npos ? String() : line.substr(eq + 1);
    if (key.empty() || value.empty()) Fail(Format(u"%s: Invalid syntax: \"%s\"", {AValue, line}));
    if (SameText(key, u"acodec") || SameText(key, u"vcodec") || SameText(key, u"scodec") || SameText(key, u"dcodec")) {
      SetCodecName(key, value);
    } else if (!OptDefault(A(key), A(value)) && HaltOnInvalidOption) {
      Fail(Format(u"%s\r\n%s: Invalid option or argument: \"%s\", parsed as \"%s\" = \"%s\"",
                  {FOptions.LastError, AValue, line, key, value}));
    }
  }
}

namespace {

enum TTargetNorm { tnPAL, tnNTSC, tnFILM, tnUnknown };

// The comparison is exact, in lower case. A type added here also needs its own branch in
// SetTarget, whose last one takes whatever remains as DV.
bool IsTargetType(const String& AType) {
  return AType == u"vcd" || AType == u"svcd" || AType == u"dvd" || AType == u"dv" || AType == u"dv50";
}

// Any other name, "auto" included, gives tnUnknown and so starts the guess in SetTarget.
TTargetNorm NamedNorm(const String& AName) {
  if (AName == u"pal") return tnPAL;
  if (AName == u"ntsc") return tnNTSC;
  if (AName == u"film") return tnFILM;
  return tnUnknown;
}

// A rate in thousandths of a frame a second.
TTargetNorm NormOfRate(Int64 ARate) {
  // 24000/1001 rounds to 23976 and 30000/1001 to 29970. Both count as NTSC, so a guess never
  // yields film; that norm has to be named.
  if (ARate == 23976 || ARate == 29970) return tnNTSC;
  if (ARate == 25000) return tnPAL;
  return tnUnknown;
}

// The norm the first video stream of the inputs with a known frame rate
// suggests. The libraries of today keep no codec time base with a stream's
// parameters; the stream's own frame rate tells the norm instead.
TTargetNorm NormOfInputs(const std::vector<TAVInputFile>& AFiles, Integer ACount) {
  TTargetNorm norm = tnUnknown;
  // A rate that fits no norm does not end the search: with streams at 60 and then 25 frames a
  // second, the second one decides for PAL.
  for (Integer i = 0; norm == tnUnknown && i < ACount; ++i) {
    AVFormatContext* ctx = AFiles[i].ctx;
    for (unsigned j = 0; ctx && norm == tnUnknown && j < ctx->nb_streams; ++j) {
      const AVStream* st = ctx->streams[j];
      // A zero denominator marks an unknown rate and would divide by zero below.
      if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || st->r_frame_rate.den == 0) continue;
      norm = NormOfRate(std::llround(st->r_frame_rate.num * 1000.0 / st->r_frame_rate.den));
    }
  }
  return norm;
}

// A guessed norm is told of; without a guess the default one holds.
TTargetNorm ConfirmGuessedNorm(TObject* ASender, TTargetNorm AGuess, Integer AVerbose, const String& ADefaultNorm) {
  // A default name other than "ntsc" and "film" means PAL.
  if (AGuess == tnUnknown) return ADefaultNorm == u"ntsc" ? tnNTSC : ADefaultNorm == u"film" ? tnFILM : tnPAL;
  if (AVerbose > 0)
    FFLog::FFLogger()->Log(ASender, llVerbose, u"Assuming %s for target.",
                           {String(AGuess == tnPAL ? u"PAL" : u"NTSC")});
  return AGuess;
}

// What the norm fixes in every target.
struct TTargetNormValues {
  // False for film as well as NTSC, so both get the frame sizes with 240 or 480 lines, apart from
  // their rates.
  bool Pal;
  String Rate;
  String Gop;
};

TTargetNormValues NormValues(TTargetNorm ANorm) {
  const bool pal = ANorm == tnPAL;
  // PAL pairs 25 frames a second with a group of 15 pictures, and the other two norms use 18. The
  // rates stay texts because they are passed on as option values, which keeps 30000/1001 exact.
  return {pal, pal ? u"25" : ANorm == tnNTSC ? u"30000/1001" : u"24000/1001", pal ? u"15" : u"18"};
}

// Each target's settings return the aspect ratio it assumes, or nullptr.
const char16_t* SetVcdTarget(TCustomFFmpeg& c, const TTargetNormValues& n) {
  // The targets reuse SetExtOption, so "f", "s" and "r" reach the table's handlers, while names
  // such as "g", "maxrate" and "bufsize" fall through to the generic option set.
  c.SetCodecName(u"vcodec", u"mpeg1video");
  c.SetCodecName(u"acodec", u"mp2");
  c.SetExtOption(u"f", u"vcd");
  c.SetExtOption(u"s", n.Pal ? u"352x288" : u"352x240");
  c.SetExtOption(u"r", n.Rate);
  c.SetExtOption(u"g", n.Gop);
  c.SetExtOption(u"b", u"1150000");
  c.SetExtOption(u"maxrate", u"1150000");
  c.SetExtOption(u"minrate", u"1150000");
  c.SetExtOption(u"bufsize", u"327680");
  c.SetExtOption(u"ab", u"224000");
  // Written to the fields directly, replacing a rate or channel count set earlier.
  c.Faudio_sample_rate = 44100;
  c.Faudio_channels = 2;
  c.SetExtOption(u"packetsize", u"2324");
  c.SetExtOption(u"muxrate", u"1411200");
  c.Fmux_preload = 0.44f;
  return u"4:3";
}

const char16_t* SetSvcdTarget(TCustomFFmpeg& c, const TTargetNormValues& n) {
  c.SetCodecName(u"vcodec", u"mpeg2video");
  c.SetCodecName(u"acodec", u"mp2");
  c.SetExtOption(u"f", u"svcd");
  c.SetExtOption(u"s", n.Pal ? u"480x576" : u"480x480");
  c.SetExtOption(u"r", n.Rate);
  c.SetExtOption(u"pix_fmt", u"yuv420p");
  c.SetExtOption(u"g", n.Gop);
  c.SetExtOption(u"b", u"2040000");
  c.SetExtOption(u"maxrate", u"2516000");
  c.SetExtOption(u"minrate", u"0");
  c.SetExtOption(u"bufsize", u"1835008");
  c.SetExtOption(u"flags", u"+scan_offset");
  c.SetExtOption(u"ab", u"224000");
  c.Faudio_sample_rate = 44100;
  c.SetExtOption(u"packetsize", u"2324");
  // Only mono is raised to stereo; another count chosen earlier is kept, unlike in the VCD target,
  // which forces 2.
  if (c.Faudio_channels == 1) c.Faudio_channels = 2;
  return u"4:3";
}

const char16_t* SetDvdTarget(TCustomFFmpeg& c, const TTargetNormValues& n) {
  c.SetCodecName(u"vcodec", u"mpeg2video");
  c.SetCodecName(u"acodec", u"ac3");
  c.SetExtOption(u"f", u"dvd");
  c.SetExtOption(u"s", n.Pal ? u"720x576" : u"720x480");
  c.SetExtOption(u"r", n.Rate);
  c.SetExtOption(u"pix_fmt", u"yuv420p");
  c.SetExtOption(u"g", n.Gop);
  c.SetExtOption(u"b", u"6000000");
  c.SetExtOption(u"maxrate", u"9000000");
  c.SetExtOption(u"minrate", u"0");
  c.SetExtOption(u"bufsize", u"1835008");
  c.SetExtOption(u"packetsize", u"2048");
  c.SetExtOption(u"muxrate", u"10080000");
  c.SetExtOption(u"ab", u"448000");
  c.Faudio_sample_rate = 48000;
  // Mono becomes stereo here too, and other counts stay.
  if (c.Faudio_channels == 1) c.Faudio_channels = 2;
  return u"16:9";
}

// Sets neither codec names nor bit rates, and returns no aspect ratio, so SetTarget leaves that
// field alone.
const char16_t* SetDvTarget(TCustomFFmpeg& c, const TTargetNormValues& n, bool ADv50) {
  c.SetExtOption(u"f", u"dv");
  c.SetExtOption(u"s", n.Pal ? u"720x576" : u"720x480");
  // DV50 uses 4:2:2 in both norms; plain DV uses 4:2:0 for PAL and 4:1:1 otherwise.
  c.SetExtOption(u"pix_fmt", ADv50 ? u"yuv422p" : n.Pal ? u"yuv420p" : u"yuv411p");
  c.SetExtOption(u"r", n.Rate);
  c.Faudio_sample_rate = 48000;
  c.Faudio_channels = 2;
  return nullptr;
}

}  // namespace

// Settles the norm and then applies the target's settings at once, as if each option had been
// given at this point. Options set afterwards can therefore override the target, while those set
// before may be overwritten.
void TCustomFFmpeg::SetTarget(const String& AType, const String& ANorm, const String& ADefaultNorm) {
  // Checked first, so an unknown type raises before a setting has changed.
  if (!IsTargetType(AType)) Fail(u"Unknown target type");
  TTargetNorm norm = NamedNorm(ANorm);
  if (norm == tnUnknown) {
    // A frame rate already set outranks the inputs: 30000 over 1001 gives 29970 and so NTSC. This
    // has to run before the target's own "r" replaces Fframe_rate; a zero denominator means no
    // rate was set.
    if (Fframe_rate.den != 0) norm = NormOfRate(std::llround(Fframe_rate.num * 1000.0 / Fframe_rate.den));
    // The inputs can help only if they were opened before the target is set.
    if (norm == tnUnknown) norm = NormOfInputs(Finput_files, Fnb_input_files);
    norm = ConfirmGuessedNorm(this, norm, Fverbose, ADefaultNorm);
  }
  const TTargetNormValues values = NormValues(norm);
  const char16_t* aspect = AType == u"vcd"    ? SetVcdTarget(*this, values)
                           : AType == u"svcd" ? SetSvcdTarget(*this, values)
                           : AType == u"dvd"  ? SetDvdTarget(*this, values)
                                              : SetDvTarget(*this, values, AType == u"dv50");
  // A ratio the user set earlier is kept, and zero means none was set.
  if (!aspect || Fframe_aspect_ratio != 0) return;
  Log(llInfo, Format(u"Assuming %s for aspect ratio", {String(aspect)}));
  SetAspectRatio(aspect);
}
