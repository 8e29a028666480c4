/*
 * Turns the text cells of a job into values and filter strings for the encoder, in one of two
 * ways. Ordinary profiles go through ApplyJobToOutputOptions, which maps codec names, parses sizes
 * and rates, then appends picture filters one after another. Disc profiles go through
 * ApplyDiscTarget, which sets a target and norm, sizes the picture and leaves the job's codec,
 * rate, volume, rotate and flip cells unread. Both write into options the caller has already
 * initialised, so a field left alone keeps its default. OutputHasVideo and MissingEncoder then
 * read the filled options.
 */
#include "app/JobOutputOptions.h"

#include <cmath>

#include "app/DVDAuthoring.h"
#include "app/JobTable.h"
#include "app/ProfileTable.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "media/FFAPI.h"
#include "media/FFEncode.h"
#include "core/Utf.h"

namespace JobOutputOptions {
namespace {

// The text before the first occurrence of ch (all of it when absent).
String CutAt(const String& s, Char ch) {
  const size_t at = s.find(ch);
  return at == String::npos ? s : s.substr(0, at);
}

// "640x480" into its two integers; EConvertError without an "x".
void SplitSize(const String& text, Integer& w, Integer& h) {
  const size_t x = text.find(u'x');
  if (x == String::npos) throw EConvertError(u"'" + text + u"' is not a frame size");
  // A missing number, as in "640x", is left to StrToInt to refuse.
  w = StrToInt(Trim(text.substr(0, x)));
  h = StrToInt(Trim(text.substr(x + 1)));
}

// Invariant settings keep the decimal point a point whatever the user's locale, as the encoder
// reads this text.
String AspectText(double aspect) { return FloatToStr(aspect, InvariantFormatSettings()); }

// Odd numbers ending in 1 go up, the other odd ones go down: 361 and 363 both become 362, 365
// becomes 364.
Int64 MakeEven(Int64 n) {
  if (n % 2 == 0) return n;
  return (n % 10 == 1 || n % 10 == -1) ? n + 1 : n - 1;
}

// Thousands from a "128K" / "12.2K" text: its last character dropped.
Integer Kilo(const String& text) {
  const String t = Trim(text);
  // The last character goes whatever it is, so the text must carry its unit: "128K" gives 128000,
  // but a bare "128" would be read as 12 and give 12000.
  const String number = t.empty() ? t : t.substr(0, t.size() - 1);
  // Rounded rather than truncated, so that a product falling just under 12200 for "12.2K" still
  // gives 12200.
  return static_cast<Integer>(RoundEven(StrToFloat(number, InvariantFormatSettings()) * 1000));
}

}  // namespace

// nearbyint follows the thread's rounding mode; the default one takes 2.5 to 2 and 3.5 to 4.
Int64 RoundEven(double value) { return static_cast<Int64>(std::nearbyint(value)); }

// Matching ignores case and outer blanks. A name without a branch comes back in lower case with no
// extras, and MissingEncoder later decides whether it exists.
TRealCodec GetRealVideoCodec(const String& gridCodec) {
  const String c = LowerCase(Trim(gridCodec));
  TRealCodec r;
  // The two H.264 choices of the MP4 and MOV profiles are the encoder's
  // Main and High profiles; as bare names they would reach no encoder.
  if (c == u"h264")
    r.Codec = u"libx264";
  else if (c == u"h264(normal)") {
    r.Codec = u"libx264";
    r.ExtOptions = u"profile=main";
  } else if (c == u"h264(high)") {
    r.Codec = u"libx264";
    r.ExtOptions = u"profile=high";
  } else if (c == u"xvid")
    r.Codec = u"libxvid";
  else if (c == u"wmv2x")
    r.Codec = u"wmv2";
  else if (c == u"mpeg4_qt")
    r.Codec = u"mpeg4";
  else if (c == u"divx") {
    r.Codec = u"mpeg4";
    // The stream is plain MPEG-4; only the tag written with it says DIVX.
    r.VideoTag = u"DIVX";
  } else if (c == u"uncompressed")
    r.Codec = u"rawvideo";
  else if (c == u"mpeg1" || c == u"mpeg 1")
    r.Codec = u"mpeg1video";
  else if (c == u"mpeg2" || c == u"mpeg 2")
    r.Codec = u"mpeg2video";
  else if (c == u"bmp") {
    r.Codec = u"rawvideo";
    // The job starter registers the program's own output formats when it sees "rawrgb" or
    // "rawmjpeg" here, so these names must match its check.
    r.ForceFormat = u"rawrgb";
    r.ExtOptions = u"pix_fmt=bgr24";
  } else if (c == u"mjpeg") {
    // The encoder takes full-range pictures only, as a JPEG holds them.
    r.Codec = u"mjpeg";
    r.ExtOptions = u"pix_fmt=yuvj420p";
  } else if (c == u"jpeg") {
    r.Codec = u"mjpeg";
    r.ForceFormat = u"rawmjpeg";
    r.ExtOptions = u"pix_fmt=yuvj422p";
  } else
    r.Codec = c;
  return r;
}

String GetRealAudioCodec(const String& gridCodec) {
  const String c = LowerCase(Trim(gridCodec));
  // The old AAC encoders are gone; the engine's own "aac" writes the same.
  if (c == u"aac" || c == u"m4a" || c == u"mpeg4aac" || c == u"mpeg4aac_qt" || c == u"libfaac") return u"aac";
  if (c == u"asf" || c == u"mp3") return u"libmp3lame";
  if (c == u"ra") return u"ac3";
  if (c == u"wma7x") return u"wmav2";
  if (c == u"wav") return u"pcm_s16le";
  if (c == u"amr_nb" || c == u"amr") return u"libopencore_amrnb";
  return c;
}

Integer MapAudioVolume(const String& percentText) {
  Integer percent = 0;
  if (!TryStrToInt(Trim(CutAt(percentText, u'%')), percent)) return 256;
  // 250% lies between its neighbours (500 and 525), not back at 200%'s 450:
  // a louder setting never gives a quieter output.
  static const Integer table[][2] = {{10, 10},   {25, 50},   {50, 100},  {75, 175},  {125, 300}, {150, 350},
                                     {175, 400}, {200, 450}, {225, 500}, {250, 512}, {275, 525}, {300, 600}};
  // Only exact rows count, with nothing interpolated: "125%" gives 300, while "100%" and "110%"
  // have no row and give 256.
  for (const auto& e : table)
    if (e[0] == percent) return e[1];
  return 256;
}

// Filters run in the order they are added, so the order of calls decides the picture. An empty
// filter is skipped and leaves no stray comma.
void AddVideoFilter(TOutputOptions& options, const String& filter) {
  if (filter.empty()) return;
  options.VideoFilters = options.VideoFilters.empty() ? filter : options.VideoFilters + u"," + filter;
}

// Fits the picture inside W x H, then fills the rest with black bars. For "640x480" and a 16:9
// source, h0 is 360: the frame size becomes 640x360, bar is 60, and the filters are
// "pad=640:480:0:60:black" and "scale=640:480".
void BuildLetterBox(TOutputOptions& options, const String& sizeText, double sourceAspect) {
  if (sizeText == u"Original Size") return;
  try {
    const String size = CutAt(sizeText, u' ');
    const size_t x = size.find(u'x');
    if (x == String::npos) return;
    const String ws = Trim(size.substr(0, x)), hs = Trim(size.substr(x + 1));
    const Integer W = StrToInt(ws), H = StrToInt(hs);
    // Set before the checks below, so a zero side or an unknown aspect still leaves the plain
    // size, without bars.
    options.FrameSize = IntToStr(W) + u"x" + IntToStr(H);
    if (ws.empty() || hs.empty() || ws == u"0" || hs == u"0") return;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!(sourceAspect > 0) || !std::isfinite(sourceAspect)) return;
    const Int64 h0 = RoundEven(W / sourceAspect);
    if (h0 < H) {
      const Int64 h = MakeEven(h0);
      const Int64 bar = RoundEven(std::abs(static_cast<double>(H - h)) / 2);
      options.FrameSize = IntToStr(W) + u"x" + IntToStr(h);
      if (bar > 0) {
        AddVideoFilter(options,
                       u"pad=" + IntToStr(W) + u":" + IntToStr(h + 2 * bar) + u":0:" + IntToStr(bar) + u":black");
        // Two equal bars can miss an odd height by one: for H 481 and h 360, bar is 60 and the
        // padded frame 480 high. The scale brings it back to H.
        AddVideoFilter(options, u"scale=" + IntToStr(W) + u":" + IntToStr(H));
      }
    } else if (H < h0) {
      // The source is narrower than the frame, so the bars go left and right: 640x480 at aspect
      // 1.25 gives w 600 and bars of 20.
      const Int64 w = MakeEven(RoundEven(H * sourceAspect));
      const Int64 bar = RoundEven(std::abs(static_cast<double>(W - w)) / 2);
      options.FrameSize = IntToStr(w) + u"x" + IntToStr(H);
      if (bar > 0) {
        AddVideoFilter(options,
                       u"pad=" + IntToStr(w + 2 * bar) + u":" + IntToStr(H) + u":" + IntToStr(bar) + u":0:black");
        AddVideoFilter(options, u"scale=" + IntToStr(W) + u":" + IntToStr(H));
      }
    }
  } catch (const Exception&) {
  }
}

namespace {
// A split job's stretch, in microseconds from the start of the source.
void ApplyTimeWindow(const ListviewItemsInfo& job, TOutputOptions& options) {
  // An empty start means the whole source; once a start is given, the length must be a number too.
  if (job.TimeStart.empty()) return;
  options.TimeStart = StrToInt64(Trim(job.TimeStart));
  options.TimeLength = StrToInt64(Trim(job.TimeLength));
}
}  // namespace

void ApplyJobToOutputOptions(const ListviewItemsInfo& job, const TSourceFacts& source, TOutputOptions& options) {
  const TRealCodec realVideo = GetRealVideoCodec(job.VideoCodec);
  options.VideoCodec = realVideo.Codec;
  // Only extras the codec choice really has are copied, so the caller's defaults survive an empty
  // one.
  if (!realVideo.ForceFormat.empty()) options.ForceFormat = realVideo.ForceFormat;
  if (!realVideo.ExtOptions.empty()) options.ExtOptions = realVideo.ExtOptions;
  if (!realVideo.VideoTag.empty()) options.VideoTag = realVideo.VideoTag;
  // A device plays 8-bit 4:2:0 H.264 only, and a named H.264 profile holds
  // no more: a deeper or fuller source would be written as High 10 or
  // High 4:4:4.
  if (options.VideoCodec == u"libx264" &&
      (!realVideo.ExtOptions.empty() || ProfileTable::IsDeviceProfile(StrToIntDef(Trim(job.MagicTableIndex), -1))))
    options.ExtOptions =
        options.ExtOptions.empty() ? String(u"pix_fmt=yuv420p") : options.ExtOptions + u"\npix_fmt=yuv420p";
  options.AudioCodec = GetRealAudioCodec(job.AudioCodec);

  // The audio profiles have no video rows: nothing of the picture is set.
  const bool video = !Trim(job.VideoSize).empty();
  const bool original = job.VideoSize == u"Original Size";
  Integer w = source.Width, h = source.Height;
  // Cuts away a remark after the size, whether set off by a blank or a bracket: "720x480 (16:9)"
  // and "720x480(16:9)" both give 720 and 480.
  if (video && !original) SplitSize(CutAt(CutAt(job.VideoSize, u' '), u'('), w, h);
  if (video) options.FrameSize = IntToStr(w) + u"x" + IntToStr(h);

  const String vb = Trim(job.VideoBitrate);
  // "Auto" keeps the initial bitrate. An empty text is accepted only without video rows; with them
  // it reaches Kilo and raises.
  if (vb != u"Auto" && !(vb.empty() && !video)) options.VideoBitrate = Kilo(vb);
  options.AudioChannels = StrToInt(Trim(CutAt(CutAt(job.AudioChannel, u' '), u'(')));
  // AMR narrow band is mono only; its profiles promise a mono phone video.
  if (options.AudioCodec == u"libopencore_amrnb") options.AudioChannels = 1;
  ApplyTimeWindow(job, options);
  // "Original Value" takes the probed rate, already rounded to a whole number (29.97 arrives as
  // 30), or the fraction when rounding gave 0.
  if (job.FrameRate != u"Original Value")
    options.FrameRate = job.FrameRate;
  else if (source.FrameRate == 0 && !source.SlowFrameRate.empty())
    options.FrameRate = source.SlowFrameRate;
  else
    options.FrameRate = IntToStr(source.FrameRate);
  if (job.EnableVideo == u"No") options.DisableVideo = true;
  if (!video) {
  } else if (!original) {
    // Checked before the division below, which would otherwise yield an infinite or undefined
    // aspect.
    if (h == 0) throw EConvertError(u"'" + job.VideoSize + u"' has no height");
    options.FrameAspectRatio = AspectText(static_cast<double>(w) / h);
  } else {
    // The probed aspect is used, not w / h, because the two differ when the source's pixels are
    // not square.
    options.FrameAspectRatio = AspectText(source.Aspect);
  }
  if (!video) {
  } else if (job.KeepAspect == u"Yes") {
    // At "Original Size" this returns at once and adds no filter.
    BuildLetterBox(options, job.VideoSize, source.Aspect);
  } else {
    // Without keep-aspect the picture is stretched to the chosen size.
    AddVideoFilter(options, u"scale=" + IntToStr(w) + u":" + IntToStr(h));
  }
  options.AudioBitrate = Kilo(job.AudioBitrate);
  options.AudioSampleRate = StrToInt(Trim(job.SamplingRate));
  options.AudioVolume = MapAudioVolume(job.AudioVolume);
  // Signed: a darker or flatter setting reaches the filter as negative.
  AddVideoFilter(
      options, u"nativeeq=" + IntToStr(StrToInt(Trim(job.Brightness))) + u":" + IntToStr(StrToInt(Trim(job.Contrast))));
  const String rotate = Trim(job.Rotate);
  // A number in the cell is taken as degrees; other unknown text, even an empty one, still adds
  // "rotate=0". The turn comes after sizing and before the flip, which therefore mirrors the
  // turned picture.
  if (rotate != u"None") {
    Integer n = 0;
    if (rotate == u"Right")
      n = 90;
    else if (rotate == u"Left")
      n = 270;
    else if (rotate == u"Upside down")
      n = 180;
    else if (!TryStrToInt(rotate, n))
      n = 0;
    AddVideoFilter(options, u"rotate=" + IntToStr(n));
  }
  const String flip = Trim(job.Flip);
  if (flip != u"None") AddVideoFilter(options, flip == u"Vertically" ? u"vflip" : u"hflip");
}

bool ApplyDiscTarget(const String& outputCell, const ListviewItemsInfo& job, double sourceAspect,
                     TOutputOptions& options) {
  // The variant table is the one the authoring reads its norm from.
  TDiscTarget target;
  // Refused before the options are touched, so a false result leaves them as they were.
  if (!DVDAuthoring::DiscTargetOf(outputCell, job.VideoSize, target)) return false;
  options.TargetType = outputCell == u"DVD" ? ttDVD : outputCell == u"VCD" ? ttVCD : ttSVCD;
  options.NormType = target.NTSC ? ntNTSC : ntPAL;
  if (options.TargetType == ttDVD) options.FrameAspectRatio = target.FrameAspectRatio;
  // The letterbox is built for the disc's own frame size, since the job's size cell holds the
  // variant's name here.
  if (job.KeepAspect == u"Yes")
    BuildLetterBox(options, target.FrameSize, sourceAspect);
  else
    AddVideoFilter(options, target.ScaleFilter);
  ApplyTimeWindow(job, options);
  return true;
}

bool OutputHasVideo(const ListviewItemsInfo& job, const TOutputOptions& options) {
  // Disc targets answer first, before the size cell and the extra options are looked at.
  if (options.TargetType != ttIgnore) return true;
  if (Trim(job.VideoSize).empty() || options.DisableVideo) return false;
  return options.ExtOptions.find(u"vn=1") == String::npos;
}

String MissingEncoder(const TOutputOptions& options) {
  const String* names[] = {&options.VideoCodec, &options.AudioCodec};
  for (const String* n : names) {
    // An audio profile reaches this with its video codec cleared; an empty name asks for no
    // encoder.
    if (n->empty()) continue;
    // Comparing addresses tells the video entry from the audio one, even if both hold the same
    // text.
    if (n == &options.VideoCodec && options.DisableVideo) continue;
    if (!FFAPI::avcodec_find_encoder_by_name(StringToUTF8(*n).c_str()))
      return u"The codec \"" + *n + u"\" is not an encoder this converter has.";
  }
  return String();
}

}  // namespace JobOutputOptions
