// Opening the inputs and outputs of a conversion and creating output streams.

#include <cinttypes>
#include <climits>
#include <cmath>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>

#include "core/Clock.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "media/FFHelpers.h"
#include "media/FFmpeg.h"
#include "media/FFmpegStreams.h"
#include "media/FFProbe.h"
#include "media/FrameOutput.h"
#include "media/StreamProtocol.h"
#include "media/UnicodeProtocol.h"
#include "media/DVDInput.h"

namespace {

using namespace FFHelpers;

constexpr Int64 Idle = std::numeric_limits<Int64>::max();

const char16_t* KindText(bool AEncoder) { return AEncoder ? u"encoder" : u"decoder"; }

// The file name as the libraries take it, whole: a name longer than the
// system takes fails their open with the system's own cause.
AnsiString LibraryName(const String& AName) { return StringToFileName(AName); }

// The readers of the kind the file's name says: those that claim its
// extension, and the one of the muxer that writes files of that name (a
// transport stream's reader claims none).
std::vector<const AVInputFormat*> NamedFormats(const char* AName) {
  std::vector<const AVInputFormat*> named;
  void* it = nullptr;
  while (const AVInputFormat* f = FFAPI::av_demuxer_iterate(&it))
    if (f->extensions && FFAPI::av_match_ext(AName, f->extensions)) named.push_back(f);
  if (const AVOutputFormat* muxer = FFAPI::av_guess_format(nullptr, AName, nullptr))
    if (const AVInputFormat* f = FFAPI::av_find_input_format(muxer->name))
      if (std::find(named.begin(), named.end(), f) == named.end()) named.push_back(f);
  return named;
}

// How sure the prober is of the file's kind, probing as the libraries do:
// ever more of its first bytes, until it is sure or has read its fill. Its
// reads end on the open's time-out and stop, as the open's own do; a read
// so ended gives AVERROR_EXIT in AError.
int ProbeScore(const char* AName, const AVIOInterruptCB& AInterrupt, int& AError) {
  AError = 0;
  AVIOContext* io = nullptr;
  const int opened = FFAPI::avio_open2(&io, AName, AVIO_FLAG_READ, &AInterrupt, nullptr);
  if (opened < 0) {
    if (opened == AVERROR_EXIT) AError = opened;
    return AVPROBE_SCORE_MAX;
  }
  constexpr int MostRead = 1 << 20;
  std::vector<unsigned char> buffer;
  int score = 0, got = 0;
  for (int size = 2048; size <= MostRead; size *= 2) {
    buffer.resize(static_cast<size_t>(size) + AVPROBE_PADDING_SIZE);
    while (got < size) {
      const int n = FFAPI::avio_read(io, buffer.data() + got, size - got);
      if (n == AVERROR_EXIT) AError = n;
      if (n <= 0) break;
      got += n;
    }
    if (AError) break;
    std::fill(buffer.begin() + got, buffer.end(), 0);
    AVProbeData probe{AName, buffer.data(), got, ""};
    score = 0;
    FFAPI::av_probe_input_format3(&probe, 1, &score);
    if (score > AVPROBE_SCORE_RETRY || got < size) break;
  }
  FFAPI::avio_closep(&io);
  return score;
}

// The streams of each kind (video, audio, subtitles) that a job can
// convert from the reader's view of a file: of a codec that a decoder here
// takes, with what that decoder needs to start found. A stream that a
// reader made of stray bytes has neither.
std::array<int, 3> ConvertibleStreams(const AVFormatContext* ic) {
  std::array<int, 3> counts{};
  for (unsigned i = 0; i < ic->nb_streams; ++i) {
    const AVStream* st = ic->streams[i];
    const AVCodecParameters* par = st->codecpar;
    if (par->codec_id == AV_CODEC_ID_NONE || par->codec_id == AV_CODEC_ID_PROBE ||
        !FFAPI::avcodec_find_decoder(par->codec_id))
      continue;
    switch (par->codec_type) {
      case AVMEDIA_TYPE_VIDEO:
        if (par->width > 0 && par->height > 0 && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) ++counts[0];
        break;
      case AVMEDIA_TYPE_AUDIO:
        if (par->sample_rate > 0 && par->ch_layout.nb_channels > 0) ++counts[1];
        break;
      case AVMEDIA_TYPE_SUBTITLE: ++counts[2]; break;
      default: break;
    }
  }
  return counts;
}

// The second view reads more of what a job converts: no fewer streams of
// any kind, and more of one.
bool ReadsMore(const std::array<int, 3>& AOther, const std::array<int, 3>& AFirst) {
  bool more = false;
  for (size_t k = 0; k < AOther.size(); ++k) {
    if (AOther[k] < AFirst[k]) return false;
    more = more || AOther[k] > AFirst[k];
  }
  return more;
}

// The libraries read a creation time as ISO 8601; a bare number of seconds
// is refused.
AnsiString CreationTimeText(Int64 ASeconds) {
  const std::time_t t = static_cast<std::time_t>(ASeconds);
  std::tm utc{};
  if (!gmtime_r(&t, &utc)) return AnsiString();
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000000Z", &utc);
  return text;
}

}  // namespace

// A run on the calling thread still honours the read time-out while it
// probes; a worker has its own handler listed for the run.
struct TCustomFFmpeg::TProbeTimeoutGuard {
  TCustomFFmpeg* Owner;
  bool Active;
  TInterruptProc Proc;
  explicit TProbeTimeoutGuard(TCustomFFmpeg* AOwner)
      : Owner(AOwner), Active(GetCurrentThreadId() == MainThreadID()), Proc(AOwner, &TCustomFFmpeg::CheckIOTimeout) {
    if (Active) FFLoad::InterruptList()->Add(GetCurrentThreadId(), Owner, Proc);
  }
  ~TProbeTimeoutGuard() {
    if (Active) FFLoad::InterruptList()->Remove(GetCurrentThreadId(), Owner, Proc);
  }
  TProbeTimeoutGuard(const TProbeTimeoutGuard&) = delete;
  TProbeTimeoutGuard& operator=(const TProbeTimeoutGuard&) = delete;
};

// FFmpeg 5.1 keeps the count of frames its probe decoded to itself, so the
// engine counts the frames it decodes itself from the first packets of each
// input (at most 128 packets, until every stream of the kinds asked for has
// shown a few frames). Only the kinds the outputs take are decoded: an
// audio output of a film decodes none of its pictures. The counts only
// choose among streams of one kind, so a kind that the inputs have one
// stream of (the usual film: one picture, one sound) is not decoded either.
void TCustomFFmpeg::ProbeInputFrames(const bool AKinds[]) {
  constexpr Integer Enough = 4;
  bool kinds[AVMEDIA_TYPE_NB] = {};
  bool any = false;
  for (int k = 0; k < AVMEDIA_TYPE_NB; ++k) {
    Integer streams = 0;
    for (const TAVInputStream* ist : Finput_streams)
      if (ist->discard && ist->st->discard != AVDISCARD_ALL && ist->st->codecpar->codec_type == k) ++streams;
    kinds[k] = AKinds[k] && streams > 1;
    any = any || kinds[k];
  }
  if (!any) return;
  const TProbeTimeoutGuard guard(this);
  for (Integer f = 0; f < Fnb_input_files; ++f) {
    TAVInputFile& file = Finput_files[f];
    TProbeDecoders decoders(file.ctx, kinds);
    const unsigned decodable = decoders.Opened();
    if (!decodable) continue;
    std::vector<Integer> probed(file.ctx->nb_streams, 0);
    unsigned satisfied = 0;
    BeginGuardedIO();
    ScanPackets(file.ctx, file.queued, file.queued_next, [&](const AVPacket* APacket) {
      const unsigned index = static_cast<unsigned>(APacket->stream_index);
      if (!decoders.At(index)) return true;
      const Integer before = probed[index];
      probed[index] += decoders.Decode(APacket);
      if (before < Enough && probed[index] >= Enough) ++satisfied;
      return satisfied < decodable;
    });
    EndGuardedIO();
    // Streams that the demuxer found while these packets were read are not
    // listed among the input's streams.
    const Integer listed = std::min<Integer>(file.nb_streams, static_cast<Integer>(probed.size()));
    for (Integer s = 0; s < listed; ++s) Finput_streams[file.ist_index + s]->probed_frames = probed[s];
  }
}

// A slide show (one picture in several seconds) beside its sound keeps its
// first picture past the window the library's probe reads, which then
// leaves the picture's format unknown. As the ffmpeg command does, the
// packets are read on (and kept for the run) until the decoder of each
// video stream in use knows its picture.
void TCustomFFmpeg::ProbePictureFormats() {
  // About a minute of a film's sound, and never more than this in memory.
  constexpr size_t MaxPackets = 4096;
  constexpr Int64 MaxBytes = Int64(64) << 20;
  for (Integer f = 0; f < Fnb_input_files; ++f) {
    TAVInputFile& file = Finput_files[f];
    std::vector<bool> wanted(file.ctx->nb_streams, false);
    unsigned pending = 0;
    for (Integer s = 0; s < file.nb_streams && s < static_cast<Integer>(wanted.size()); ++s) {
      const TAVInputStream* ist = Finput_streams[file.ist_index + s];
      const AVCodecParameters* par = ist->st->codecpar;
      if (ist->discard || par->codec_type != AVMEDIA_TYPE_VIDEO ||
          (ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC) ||
          (par->format >= 0 && par->width > 0 && par->height > 0))
        continue;
      wanted[s] = true;
      ++pending;
    }
    if (!pending) continue;
    bool kinds[AVMEDIA_TYPE_NB] = {};
    kinds[AVMEDIA_TYPE_VIDEO] = true;
    TProbeDecoders decoders(file.ctx, kinds);
    if (!decoders.Opened()) continue;
    const TProbeTimeoutGuard guard(this);
    auto known = [&](unsigned AIndex) {
      const AVCodecContext* dec = decoders.At(AIndex);
      return dec && dec->pix_fmt >= 0 && dec->width > 0 && dec->height > 0;
    };
    Int64 bytes = 0;
    BeginGuardedIO();
    ScanPackets(
        file.ctx, file.queued, file.queued_next,
        [&](const AVPacket* APacket) {
          bytes += APacket->size;
          if (bytes > MaxBytes) return false;
          const unsigned index = static_cast<unsigned>(APacket->stream_index);
          if (index >= wanted.size() || !wanted[index]) return true;
          decoders.Decode(APacket);
          if (known(index)) {
            wanted[index] = false;
            --pending;
          }
          return pending > 0;
        },
        MaxPackets);
    EndGuardedIO();
    for (Integer s = 0; s < file.nb_streams && s < static_cast<Integer>(file.ctx->nb_streams); ++s) {
      const AVCodecContext* dec = decoders.At(static_cast<unsigned>(s));
      AVCodecParameters* par = file.ctx->streams[s]->codecpar;
      if (!dec || !known(static_cast<unsigned>(s)) || par->codec_type != AVMEDIA_TYPE_VIDEO ||
          (par->format >= 0 && par->width > 0 && par->height > 0))
        continue;
      par->format = dec->pix_fmt;
      par->width = dec->width;
      par->height = dec->height;
      if (par->sample_aspect_ratio.num == 0) par->sample_aspect_ratio = dec->sample_aspect_ratio;
    }
  }
}

String OutputErrorText(const String& AName, Integer ACode) {
  if (ACode == AVERROR(EINVAL)) return Format(u"%s: %s", {AName, String(u"Invalid argument")});
  return FFUtils::ErrorText(AName, ACode);
}

bool TCustomFFmpeg::FindCodec(const AnsiString& AName, Integer AKind, Integer& ACodecId, Integer AStrict,
                              bool AEncoder) {
  ACodecId = AV_CODEC_ID_NONE;
  if (AName.empty()) return true;
  const String kind = KindText(AEncoder);
  const AVCodec* codec = AEncoder ? FFAPI::avcodec_find_encoder_by_name(AName.c_str())
                                  : FFAPI::avcodec_find_decoder_by_name(AName.c_str());
  if (!codec) {
    FLastErrMsg = Format(u"Unknown %s '%s'", {kind, U(AName.c_str())});
    return false;
  }
  if (codec->type != AKind) {
    FLastErrMsg = Format(u"Invalid %s type '%s'", {kind, U(AName.c_str())});
    return false;
  }
  if ((codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL) && AStrict > FF_COMPLIANCE_EXPERIMENTAL) {
    FLastErrMsg = Format(
        u"%s '%s' is experimental and might produce bad results.\r\nAdd '-strict experimental' if you want to use it.",
        {kind, U(codec->name)});
    const AVCodec* other = AEncoder ? FFAPI::avcodec_find_encoder(codec->id) : FFAPI::avcodec_find_decoder(codec->id);
    if (other && !(other->capabilities & AV_CODEC_CAP_EXPERIMENTAL))
      FLastErrMsg += Format(u"\r\nOr use the non experimental %s '%s'.", {kind, U(other->name)});
    return false;
  }
  ACodecId = codec->id;
  return true;
}

void TCustomFFmpeg::InputOpenCleanup() {
  FLastRead = Idle;
  FFLoad::InterruptList()->Remove(GetCurrentThreadId(), this, TInterruptProc(this, &TCustomFFmpeg::CheckIOTimeout));
  Fvideo_codec_name.clear();
  Faudio_codec_name.clear();
  Fsubtitle_codec_name.clear();
  Fvideo_channel = 0;
}

AVDictionary* TCustomFFmpeg::InputOpenParameters(AVFormatContext* ic) {
  // The open parameters of the old API are the demuxer options of today.
  AVDictionary* params = nullptr;
  if (Faudio_sample_rate) FFAPI::av_dict_set(&params, "sample_rate", A(IntToStr(Faudio_sample_rate)).c_str(), 0);
  if (Faudio_channels) FFAPI::av_dict_set(&params, "channels", A(IntToStr(Faudio_channels)).c_str(), 0);
  if (Fframe_rate.num && Fframe_rate.den)
    FFAPI::av_dict_set(&params, "framerate", A(Format(u"%d/%d", {Fframe_rate.num, Fframe_rate.den})).c_str(), 0);
  if (Fframe_width && Fframe_height)
    FFAPI::av_dict_set(&params, "video_size", A(Format(u"%dx%d", {Fframe_width, Fframe_height})).c_str(), 0);
  if (Fframe_pix_fmt >= 0)
    if (const char* name = FFAPI::av_get_pix_fmt_name(static_cast<AVPixelFormat>(Fframe_pix_fmt)))
      FFAPI::av_dict_set(&params, "pixel_format", name, 0);
  if (Fvideo_channel) FFAPI::av_dict_set(&params, "channel", A(IntToStr(Fvideo_channel)).c_str(), 0);
  if (!Fvideo_standard.empty()) FFAPI::av_dict_set(&params, "standard", Fvideo_standard.c_str(), 0);
  // The old loop switch of a context is the image demuxer's "loop" option
  // today; formats without it leave it unused.
  if (Floop_input) FFAPI::av_dict_set(&params, "loop", "1", 0);
  FFUtils::ApplyOptions(FOptions, nullptr, ic, FOptions.avformat_opts, nullptr, FFUtils::OptDecoding);
  if (FOptions.format_opts) FFAPI::av_dict_copy(&params, FOptions.format_opts, AV_DICT_DONT_OVERWRITE);
  return params;
}

// A reader's context for the input, with the open's format options, its
// forced codecs and its interrupt, and in params the open's parameters;
// nullptr, all freed, where a forced codec is unknown.
AVFormatContext* TCustomFFmpeg::NewInputContext(AVDictionary*& params) {
  AVFormatContext* ic = FFAPI::avformat_alloc_context();
  if (!ic) Fail(u"avformat_alloc_context failed");
  params = InputOpenParameters(ic);
  if (!ForceInputCodecs(ic, params)) return nullptr;
  // The private options reach the demuxer through the open's dictionary;
  // the old flag that delayed them would only leave the data offset unset.
  ic->flags |= AVFMT_FLAG_NONBLOCK;
  ic->interrupt_callback.callback = FFLoad::InterruptCallback;
  ic->interrupt_callback.opaque = nullptr;
  return ic;
}

bool TCustomFFmpeg::ForceInputCodecs(AVFormatContext* ic, AVDictionary*& params) {
  struct TForced {
    const AnsiString* Name;
    AVMediaType Kind;
    AVCodecID* Slot;
  } forced[] = {{&Fvideo_codec_name, AVMEDIA_TYPE_VIDEO, &ic->video_codec_id},
                {&Faudio_codec_name, AVMEDIA_TYPE_AUDIO, &ic->audio_codec_id},
                {&Fsubtitle_codec_name, AVMEDIA_TYPE_SUBTITLE, &ic->subtitle_codec_id}};
  for (const TForced& f : forced) {
    Integer id = 0;
    const AVCodecContext* defaults = FOptions.avcodec_opts[f.Kind == AVMEDIA_TYPE_SUBTITLE ? 3 : f.Kind];
    if (!FindCodec(*f.Name, f.Kind, id, defaults ? defaults->strict_std_compliance : 0, false)) {
      FFAPI::av_dict_free(&params);
      FFAPI::avformat_free_context(ic);
      InputOpenCleanup();
      return false;
    }
    *f.Slot = static_cast<AVCodecID>(id);
  }
  return true;
}

bool TCustomFFmpeg::SelectInputProgram(AVFormatContext* ic) {
  bool found = false;
  for (unsigned i = 0; i < ic->nb_streams; ++i) ic->streams[i]->discard = AVDISCARD_ALL;
  for (unsigned i = 0; i < ic->nb_programs; ++i) {
    AVProgram* p = ic->programs[i];
    if (p->id != Fopt_programid) {
      p->discard = AVDISCARD_ALL;
    } else {
      found = true;
      for (unsigned j = 0; j < p->nb_stream_indexes; ++j) ic->streams[p->stream_index[j]]->discard = AVDISCARD_DEFAULT;
    }
  }
  return found;
}

Int64 TCustomFFmpeg::SeekInputStart(AVFormatContext* ic, const String& AFileName) {
  Int64 timestamp = Fstart_time;
  if (ic->start_time != AV_NOPTS_VALUE) timestamp += ic->start_time;
  if (Fstart_time != 0) {
    // After a stop the open ends at its next step: no seek.
    int ret = AVERROR_EXIT;
    if (RestartReadWatch())
      ret = ic->iformat->read_seek2 ? FFAPI::avformat_seek_file(ic, -1, std::numeric_limits<Int64>::min(), timestamp,
                                                                std::numeric_limits<Int64>::max(), 0)
                                    : FFAPI::av_seek_frame(ic, -1, timestamp, AVSEEK_FLAG_BACKWARD);
    if (ret < 0 && Fverbose > 0)
      FFLog::FFLogger()->Log(this, llVerbose,
                             Format(u"%s: could not seek to position %0.3f", {AFileName, timestamp / 1000000.0}));
    Fstart_time = 0;
  }
  return timestamp;
}

namespace {

// The recorded options that the decoding defaults of the kind know, each
// with its text there. A name some codec or format also has as its own is
// held in the kind's dictionary instead, and the defaults never saw it.
std::vector<std::pair<std::string, std::string>> DecodingOptions(const TFFOptions& AOptions, Integer AKind,
                                                                 Integer AFlags) {
  std::vector<std::pair<std::string, std::string>> result;
  AVCodecContext* defaults = AOptions.avcodec_opts[AKind];
  if (!defaults) return result;
  const AVDictionary* held = AKind == 0 ? AOptions.video_opts : AOptions.audio_opts;
  for (const std::string& name : AOptions.opt_names) {
    if (!FFAPI::av_opt_find(defaults, name.c_str(), nullptr, AFlags, 0)) continue;
    if (const AVDictionaryEntry* e = FFAPI::av_dict_get(held, name.c_str(), nullptr, 0)) {
      result.emplace_back(name, e->value);
      continue;
    }
    uint8_t* text = nullptr;
    if (FFAPI::av_opt_get(defaults, name.c_str(), 0, &text) >= 0 && text)
      result.emplace_back(name, reinterpret_cast<const char*>(text));
    FFAPI::av_free(text);
  }
  return result;
}

}  // namespace

void TCustomFFmpeg::AddInputStream(AVStream* st, unsigned i, const std::vector<TCodecTimeBase>& codecTimeBases) {
  AVCodecParameters* par = st->codecpar;
  auto* ist = new TAVInputStream;
  ist->st = st;
  ist->file_index = Fnb_input_files;
  ist->discard = true;
  ist->thread_count = Fthread_count;
  Finput_streams.push_back(ist);
  const AnsiString* forcedName = nullptr;
  switch (par->codec_type) {
    case AVMEDIA_TYPE_VIDEO: {
      forcedName = &Fvideo_codec_name;
      ist->decoder_options = DecodingOptions(FOptions, 0, FFUtils::OptVideo | FFUtils::OptDecoding);
      // No motion-vector debug flag exists any more for Fme_threshold to set.
      // The codec's time base against the container's frame rate.
      if (CodecRateDiffers(codecTimeBases[i], st->r_frame_rate) && Fverbose >= 0)
        FFLog::FFLogger()->Log(this, llInfo,
                               CodecRateNote(static_cast<Integer>(i), codecTimeBases[i], st->r_frame_rate));
      if (Fvideo_disable)
        st->discard = AVDISCARD_ALL;
      else if (Fvideo_discard)
        st->discard = static_cast<AVDiscard>(Fvideo_discard);
      break;
    }
    case AVMEDIA_TYPE_AUDIO:
      forcedName = &Faudio_codec_name;
      ist->decoder_options = DecodingOptions(FOptions, 1, FFUtils::OptAudio | FFUtils::OptDecoding);
      Fchannel_layout = par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? static_cast<Int64>(par->ch_layout.u.mask) : 0;
      Faudio_sample_fmt = par->format;
      if (Faudio_disable) st->discard = AVDISCARD_ALL;
      break;
    case AVMEDIA_TYPE_SUBTITLE:
      forcedName = &Fsubtitle_codec_name;
      if (Fsubtitle_disable) st->discard = AVDISCARD_ALL;
      break;
    default: break;
  }
  if (forcedName && !forcedName->empty()) ist->dec = FFAPI::avcodec_find_decoder_by_name(forcedName->c_str());
  if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
    // The decoder opens with the same bound.
    const AVCodec* decoder = ist->dec ? ist->dec : FFAPI::avcodec_find_decoder(par->codec_id);
    for (const auto& [name, value] : ist->decoder_options)
      if (name == "lowres") ist->lowres = std::clamp(std::atoi(value.c_str()), 0, decoder ? decoder->max_lowres : 0);
  }
}

void TCustomFFmpeg::ApplyDVDTitle(AVFormatContext* ic, Integer firstStream, const DVDInput::TDVDOpened& dvd) {
  // the title's audio is decoded to the name's channel count; the
  // resampler downmixes
  for (unsigned i = 0; i < ic->nb_streams; ++i)
    if (ic->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && ic->streams[i]->discard != AVDISCARD_ALL) {
      AVChannelLayout layout{};
      FFAPI::av_channel_layout_default(&layout, dvd.Name.AudioChannels);
      Fchannel_layout = layout.order == AV_CHANNEL_ORDER_NATIVE ? static_cast<Int64>(layout.u.mask) : 0;
      Faudio_sample_fmt = ic->streams[i]->codecpar->format;
      Finput_streams[firstStream + i]->asked_channels = dvd.Name.AudioChannels;
    }
  if (dvd.Name.Deinterlace == -1) Fdo_deinterlace = true;
}

void TCustomFFmpeg::AddInputFile(AVFormatContext* ic, Integer firstStream, AVIOContext* customIO,
                                 std::vector<AVPacket*>& queued) {
  TAVInputFile& file = Finput_files[Fnb_input_files];
  file.ctx = ic;
  file.ist_index = firstStream;
  file.nb_streams = static_cast<Integer>(ic->nb_streams);
  file.custom_io = customIO;
  file.eof_reached = false;
  file.queued = std::move(queued);
  file.queued_next = 0;
  ++Fnb_input_files;
}

void TCustomFFmpeg::ResetInputOptions() {
  Ftop_field_first = -1;
  Fvideo_channel = 0;
  Fframe_rate = TAVRational();
  Fframe_pix_fmt = -1;
  Fframe_width = Fframe_height = 0;
  Faudio_sample_rate = Faudio_channels = 0;
  Fvideo_codec_name.clear();
  Faudio_codec_name.clear();
  Fsubtitle_codec_name.clear();
  FFUtils::InitOptions(FOptions, 4);
}

// The demuxer the caller asked for, once: the next file is probed again.
const AVInputFormat* TCustomFFmpeg::AskedInputFormat() {
  if (Flast_asked_format.empty()) return nullptr;
  const AVInputFormat* fmt = FFAPI::av_find_input_format(A(Flast_asked_format).c_str());
  if (!fmt) Fail(Format(u"Unknown input format: \"%s\"", {Flast_asked_format}));
  Flast_asked_format.clear();
  return fmt;
}

// Opens the demuxer on the file, through the DVD reader or the engine's own
// I/O where the name asks for them. On failure all of the open so far is
// freed (params always are) and the reason kept.
bool TCustomFFmpeg::OpenInputContext(AVFormatContext*& ic, AVDictionary*& params, const AVInputFormat* fmt,
                                     const String& AFileName, const AnsiString& name, bool isDVD,
                                     DVDInput::TDVDOpened& dvd, AVIOContext*& customIO) {
  int err = 0;
  if (isDVD) {
    String dvdError;
    customIO = DVDInput::OpenIO(name.c_str(), dvd, dvdError);
    if (!customIO) {
      FFAPI::av_dict_free(&params);
      FFAPI::avformat_free_context(ic);
      FLastErrMsg = Format(u"%s: %s", {AFileName, dvdError});
      InputOpenCleanup();
      return false;
    }
    fmt = DVDInput::InputFormat();
  } else {
    const String refused = UnicodeProtocol::RefusedSource(AFileName, name.c_str());
    if (!refused.empty()) {
      FFAPI::av_dict_free(&params);
      FFAPI::avformat_free_context(ic);
      FLastErrMsg = refused;
      InputOpenCleanup();
      return false;
    }
    customIO = StreamProtocol::OpenEngineIO(name.c_str(), false, err);
  }
  if (customIO) {
    ic->pb = customIO;
    ic->flags |= AVFMT_FLAG_CUSTOM_IO;
  }
  if (err == 0) err = FFAPI::avformat_open_input(&ic, name.c_str(), fmt, &params);
  FFAPI::av_dict_free(&params);
  if (err < 0) {
    if (ic) FFAPI::avformat_free_context(ic);
    StreamProtocol::CloseEngineIO(customIO);
    FLastErrMsg = FFUtils::ErrorText(AFileName, err);
    InputOpenCleanup();
    return false;
  }
  return true;
}

bool TCustomFFmpeg::RestartReadWatch() {
  // A stop marks the watch with 0; one that comes between the look and the
  // new start is seen by the exchange.
  Int64 last = FLastRead;
  while (last != 0)
    if (FLastRead.compare_exchange_weak(last, ClockMicroseconds())) {
      FReadTimedOut = false;
      return true;
    }
  return false;
}

// The libraries answer a probe that was ended with the streams it had
// found: an open whose read was ended fails, as a blocked one does.
bool TCustomFFmpeg::OpenStopped(const String& AFileName) {
  if (FLastRead != 0 && !FReadTimedOut) return false;
  FLastErrMsg = FFUtils::ErrorText(AFileName, AVERROR_EXIT);
  return true;
}

// A file whose name says one kind and that the prober took for another may
// have lost its first bytes: the reader of its kind, resynchronising past
// them, then finds streams that the other leaves out (a transport stream's
// sound, past a raw reader of its pictures), and reads it instead. Streams
// that reader cannot decode count for nothing: a transport stream's reader
// forced on a program stream takes stray bytes for packets of streams of no
// known codec. Where that reader refuses it and the prober barely knew it,
// AMisread says so: what the other reads is not the file its name says.
// Each reader is opened and probed as the first was (the open's options,
// the asked program, FOnBeforeFindStreamInfo), and the one kept takes over
// AWatch. AFirstUnread: the first lacks the asked program, and any reader
// that finds it and a stream to convert is kept.
int TCustomFFmpeg::ReadAsNamed(AVFormatContext*& ic, const AnsiString& name, const String& AFileName,
                               FFLog::TContextWarningWatch& AWatch, bool AFirstUnread, bool& ASwapped,
                               String& AMisread) {
  ASwapped = false;
  const std::vector<const AVInputFormat*> named = NamedFormats(name.c_str());
  if (named.empty() || std::find(named.begin(), named.end(), ic->iformat) != named.end()) return 0;
  const AVIOInterruptCB interrupt = ic->interrupt_callback;
  // Each reading again is a read of the file, ended by the time-out and a
  // stop as the open's own are.
  auto interrupted = [&] { return interrupt.callback && interrupt.callback(interrupt.opaque); };
  const std::array<int, 3> first = AFirstUnread ? std::array<int, 3>{} : ConvertibleStreams(ic);
  for (const AVInputFormat* f : named) {
    if (!RestartReadWatch()) return AVERROR_EXIT;
    AVDictionary* params = nullptr;
    // The codecs forced, if any, were found for the first reader.
    AVFormatContext* other = NewInputContext(params);
    if (!other) return 0;
    const FFLog::TContextWarningWatch watch(other);
    const int opened = FFAPI::avformat_open_input(&other, name.c_str(), f, &params);
    FFAPI::av_dict_free(&params);
    if (opened < 0) {
      if (interrupted()) return AVERROR_EXIT;
      continue;
    }
    // What this reader misses is no reason of the open's.
    const String reason = FLastErrMsg;
    bool missing = false;
    const bool found = FindInputStreamInfo(other, AFileName, missing);
    if (interrupted() || (!found && OpenStopped(AFileName))) {
      FFAPI::avformat_close_input(&other);
      return AVERROR_EXIT;
    }
    FLastErrMsg = reason;
    if (found && ReadsMore(ConvertibleStreams(other), first)) {
      Log(this, llWarning,
          Format(u"%s: read as %s, which its name says, rather than as %s",
                 {U(name.c_str()), U(f->name), U(ic->iformat->name)}));
      FFAPI::avformat_close_input(&ic);
      ic = other;
      AWatch.Follow(watch);
      ASwapped = true;
      return 0;
    }
    FFAPI::avformat_close_input(&other);
  }
  if (AFirstUnread) return 0;
  if (!RestartReadWatch()) return AVERROR_EXIT;
  int err = 0;
  const int score = ProbeScore(name.c_str(), interrupt, err);
  if (err < 0) return err;
  if (score > AVPROBE_SCORE_RETRY) return 0;
  const char* dot = std::strrchr(name.c_str(), '.');
  AMisread = Format(u"it could not be read as the \"%s\" file its name says, only as %s.",
                    {U(dot ? dot : ""), U(ic->iformat->long_name ? ic->iformat->long_name : ic->iformat->name)});
  return 0;
}

// The asked program chosen and the streams' parameters read; false with the
// reason kept, or with AProgramMissing where the reader has no such program.
bool TCustomFFmpeg::FindInputStreamInfo(AVFormatContext* ic, const String& AFileName, bool& AProgramMissing) {
  AProgramMissing = false;
  if (Fopt_programid && !SelectInputProgram(ic)) {
    AProgramMissing = true;
    return false;
  }
  if (Assigned(FOnBeforeFindStreamInfo)) FOnBeforeFindStreamInfo(this, ic);

  // A stop given since the last step ends the open before this read.
  if (OpenStopped(AFileName)) return false;
  RestartReadWatch();
  const int err = FFAPI::avformat_find_stream_info(ic, nullptr);
  // An interrupted probe may still answer with the streams it has.
  if (OpenStopped(AFileName)) return false;
  if (err < 0 && Fverbose >= 0) {
    FLastErrMsg = Format(u"%s: could not find codec parameters", {AFileName});
    FFLog::FFLogger()->Log(this, llVerbose, FLastErrMsg);
    return false;
  }
  return true;
}

// Lists the file's streams, ends the watch on its reads and keeps in queued
// the packets that probing read. AVERROR_EXIT where a stop ended the reads,
// AVERROR_INVALIDDATA on a stream of no known kind, with what this open
// listed undone and queued freed.
int TCustomFFmpeg::ListInputStreams(AVFormatContext* ic, std::vector<AVPacket*>& queued, const String& AFileName) {
  std::vector<TCodecTimeBase> codecTimeBases;
  // Only the note of a differing rate needs the codecs' rates, and learning
  // them decodes a picture: not for a note that nobody hears.
  if (RestartReadWatch() && Fverbose >= 0 && FFLog::FFLogger()->Delivers(llInfo))
    ProbeCodecRates(ic, codecTimeBases, queued);
  if (OpenStopped(AFileName)) {
    for (AVPacket*& q : queued) FFAPI::av_packet_free(&q);
    return AVERROR_EXIT;
  }
  // A stream that the demuxer found while the packets were read has no
  // stated rate.
  codecTimeBases.resize(ic->nb_streams);
  FLastRead = Idle;
  FFLoad::InterruptList()->Remove(GetCurrentThreadId(), this, TInterruptProc(this, &TCustomFFmpeg::CheckIOTimeout));

  const size_t firstStream = Finput_streams.size();
  for (unsigned i = 0; i < ic->nb_streams; ++i) {
    AVStream* st = ic->streams[i];
    AVCodecParameters* par = st->codecpar;
    if (par->codec_type < AVMEDIA_TYPE_UNKNOWN || par->codec_type > AVMEDIA_TYPE_ATTACHMENT) {
      for (size_t k = firstStream; k < Finput_streams.size(); ++k) delete Finput_streams[k];
      Finput_streams.resize(firstStream);
      for (AVPacket*& q : queued) FFAPI::av_packet_free(&q);
      return AVERROR_INVALIDDATA;
    }
    AddInputStream(st, i, codecTimeBases);
  }
  return 0;
}

bool TCustomFFmpeg::OpenInputFile(const String& AFileName) {
  if (Fnb_input_files >= FMaxFiles) {
    FLastErrMsg = u"Too many input files.";
    return false;
  }
  const AVInputFormat* fmt = AskedInputFormat();
  AVDictionary* params = nullptr;
  AVFormatContext* ic = NewInputContext(params);
  if (!ic) return false;

  // The packets that probing reads come to the run without the reader's
  // warnings again.
  FFLog::TContextWarningWatch probeWatch(ic);

  // From here on a stop marks the watch for good: every later step of the
  // open sees it, not only the read under way when it came.
  FLastRead = Idle;
  FFLoad::InterruptList()->Add(GetCurrentThreadId(), this, TInterruptProc(this, &TCustomFFmpeg::CheckIOTimeout));
  RestartReadWatch();

  const AnsiString name = LibraryName(AFileName);
  AVIOContext* customIO = nullptr;
  DVDInput::TDVDOpened dvd;
  const bool isDVD = DVDInput::IsDVDName(name.c_str());
  if (!OpenInputContext(ic, params, fmt, AFileName, name, isDVD, dvd, customIO)) return false;
  auto closeInput = [&]() {
    FFAPI::avformat_close_input(&ic);
    StreamProtocol::CloseEngineIO(customIO);
  };
  const bool mayReadAsNamed = !fmt && !isDVD && !customIO && ic->video_codec_id == AV_CODEC_ID_NONE &&
                              ic->audio_codec_id == AV_CODEC_ID_NONE && ic->subtitle_codec_id == AV_CODEC_ID_NONE;
  // The asked program may be one that only the reader of the file's name
  // finds: the prober's pick of a stream that lost its first bytes has none.
  bool programMissing = false;
  if (!FindInputStreamInfo(ic, AFileName, programMissing) && !(programMissing && mayReadAsNamed)) {
    if (programMissing)
      FLastErrMsg = u"Specified program id not found";
    else
      Fopt_programid = 0;
    closeInput();
    InputOpenCleanup();
    return false;
  }
  String misread;
  bool swapped = false;
  if (mayReadAsNamed)
    if (const int err = ReadAsNamed(ic, name, AFileName, probeWatch, programMissing, swapped, misread); err < 0) {
      closeInput();
      FLastErrMsg = FFUtils::ErrorText(AFileName, err);
      InputOpenCleanup();
      return false;
    }
  if (programMissing && !swapped) {
    closeInput();
    FLastErrMsg = u"Specified program id not found";
    InputOpenCleanup();
    return false;
  }
  Fopt_programid = 0;

  if (isDVD) DVDInput::SelectStreams(ic, dvd);
  const bool sought = Fstart_time != 0;
  const Int64 timestamp = SeekInputStart(ic, AFileName);
  const Integer firstStream = static_cast<Integer>(Finput_streams.size());
  std::vector<AVPacket*> queued;
  if (const int listed = ListInputStreams(ic, queued, AFileName); listed < 0) {
    closeInput();
    // The codec names given for this input must not carry over to the next.
    InputOpenCleanup();
    if (listed == AVERROR_EXIT) return false;
    Fail(u"invalid codec_type");
  }

  if (isDVD) ApplyDVDTitle(ic, firstStream, dvd);
  Finput_files_ts_offset[Fnb_input_files] = Fcopy_ts ? Finput_ts_offset : Finput_ts_offset - timestamp;
  if (Fverbose >= 0) FFAPI::av_dump_format(ic, Fnb_input_files, name.c_str(), 0);

  AddInputFile(ic, firstStream, customIO, queued);
  TAVInputFile& added = Finput_files[Fnb_input_files - 1];
  added.sought = sought ? timestamp : NoPts;
  added.misread = misread;
  // The outputs' times start at the place sought, and so does the progress
  // against this length: the whole file's would never be reached.
  const Int64 length = added.Length();
  if (length != NoPts && length > FTotalOutputDuration) FTotalOutputDuration = length;
  // A broadcast's clock may leap anywhere, so a jump among those packets
  // is loss only when the reader warned while it read them.
  if (probeWatch.Warned() && ic->pb && (ic->iformat->flags & AVFMT_TS_DISCONT))
    Finput_files[Fnb_input_files - 1].probe_damage_end = FFAPI::avio_seek(ic->pb, 0, SEEK_CUR);
  ResetInputOptions();
  return true;
}

Int64 TAVInputFile::Length() const {
  if (!ctx || ctx->duration == AV_NOPTS_VALUE) return FFUtils::NoTimestamp;
  if (sought == FFUtils::NoTimestamp) return ctx->duration;
  const Int64 start = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
  return std::max<Int64>(ctx->duration - (sought - start), 0);
}

void TCustomFFmpeg::CheckInputs(bool& AHasVideo, bool& AHasAudio, bool& AHasSubtitle, bool& AHasData, bool AJoin) {
  AHasVideo = AHasAudio = AHasSubtitle = AHasData = false;
  if (Fnb_input_files == 0) return;
  bool allVideo = true, allAudio = true, allSub = true, allData = true, allAttach = true, allUnknown = true;
  for (Integer f = 0; f < Fnb_input_files; ++f) {
    bool v = false, a = false, s = false, d = false, at = false, un = false;
    AVFormatContext* ic = Finput_files[f].ctx;
    // a discarded stream (a DVD title's unchosen ones) is no source
    for (unsigned i = 0; i < ic->nb_streams; ++i)
      if (ic->streams[i]->discard != AVDISCARD_ALL) switch (ic->streams[i]->codecpar->codec_type) {
          case AVMEDIA_TYPE_VIDEO: v = true; break;
          case AVMEDIA_TYPE_AUDIO: a = true; break;
          case AVMEDIA_TYPE_SUBTITLE: s = true; break;
          case AVMEDIA_TYPE_DATA: d = true; break;
          case AVMEDIA_TYPE_ATTACHMENT: at = true; break;
          default: un = true; break;
        }
    AHasVideo |= v;
    AHasAudio |= a;
    AHasSubtitle |= s;
    AHasData |= d || at || un;
    allVideo &= v;
    allAudio &= a;
    allSub &= s;
    allData &= d;
    allAttach &= at;
    allUnknown &= un;
  }
  if (AJoin) {
    AHasVideo = allVideo;
    AHasAudio = allAudio;
    AHasSubtitle = allSub;
    AHasData = allData || allAttach || allUnknown;
  }
}

void TCustomFFmpeg::DropOutputStreams(Integer index) {
  for (TAVOutputStream* ost : Foutput_streams_for_file[index]) {
    if (ost->enc_ctx) FFAPI::avcodec_free_context(&ost->enc_ctx);
    delete ost;
  }
  Foutput_streams_for_file[index].clear();
}

void TCustomFFmpeg::RemoveOutputEntry(Integer index, AVFormatContext* oc) {
  --Fnb_output_files;
  delete Fraw_outputs[index];
  Fraw_outputs[index] = nullptr;
  Foutput_files[index] = nullptr;
  DropOutputStreams(index);
  FFAPI::avformat_free_context(oc);
}

bool TCustomFFmpeg::WantedOutputKinds(const AVOutputFormat* of, bool AJoin, bool& useVideo, bool& useAudio,
                                      bool& useSub, bool& useData) {
  useVideo = Fvideo_stream_copy || of->video_codec != AV_CODEC_ID_NONE || !Fvideo_codec_name.empty();
  useAudio = Faudio_stream_copy || of->audio_codec != AV_CODEC_ID_NONE || !Faudio_codec_name.empty();
  useSub = Fsubtitle_stream_copy || of->subtitle_codec != AV_CODEC_ID_NONE || !Fsubtitle_codec_name.empty();
  useData = !Fdata_codec_name.empty() || Fdata_stream_copy;
  if (Fnb_input_files > 0) {
    bool v, a, s, d;
    try {
      CheckInputs(v, a, s, d, AJoin);
    } catch (const Exception& e) {
      FLastErrMsg = Format(u"check_inputs fail: %s", {e.Message()});
      return false;
    }
    useVideo &= v;
    useAudio &= a;
    useSub &= s;
    useData &= d;
  }
  if (Fvideo_disable) useVideo = false;
  if (Faudio_disable) useAudio = false;
  if (Fsubtitle_disable) useSub = false;
  if (Fdata_disable) useData = false;
  return true;
}

bool TCustomFFmpeg::AddOutputStreams(AVFormatContext* oc, Integer index, bool useVideo, bool useAudio, bool useSub,
                                     bool useData) {
  struct TStep {
    bool Use;
    const char16_t* Text;
    void (TCustomFFmpeg::*Make)(AVFormatContext*, Integer);
  } steps[] = {{useVideo, u"new_video_stream fail: %s", &TCustomFFmpeg::NewVideoStream},
               {useAudio, u"new_audio_stream fail: %s", &TCustomFFmpeg::NewAudioStream},
               {useSub, u"new_subtitle_stream fail: %s", &TCustomFFmpeg::NewSubtitleStream},
               {useData, u"new_data_stream fail: %s", &TCustomFFmpeg::NewDataStream}};
  for (const TStep& step : steps) {
    if (!step.Use) continue;
    try {
      (this->*step.Make)(oc, index);
    } catch (const Exception& e) {
      FLastErrMsg = Format(step.Text, {e.Message()});
      return false;
    }
  }
  return true;
}

bool TCustomFFmpeg::OpenOutputIO(AVFormatContext* oc, const AnsiString& name, const String& AFileName, Integer index,
                                 int AHandle) {
  int err = 0;
  struct stat st;
  const bool existed = AHandle < 0 && ::stat(name.c_str(), &st) == 0;
  FLastRead = Idle;
  FFLoad::InterruptList()->Add(GetCurrentThreadId(), this, TInterruptProc(this, &TCustomFFmpeg::CheckIOTimeout));
  if (!RestartReadWatch()) {
    err = AVERROR_EXIT;
  } else if (AHandle >= 0) {
    // The caller's file, created in one step with its name: opening the
    // name again could reach another file put there since.
    oc->pb = UnicodeProtocol::HandleIO(::fcntl(AHandle, F_DUPFD_CLOEXEC, 0), err);
    oc->flags |= AVFMT_FLAG_CUSTOM_IO;
  } else if (StreamProtocol::IsStreamURL(name.c_str()) || UnicodeProtocol::IsProtocolURL(name.c_str())) {
    oc->pb = StreamProtocol::OpenEngineIO(name.c_str(), true, err);
    oc->flags |= AVFMT_FLAG_CUSTOM_IO;
  } else {
    err = FFAPI::avio_open2(&oc->pb, name.c_str(), AVIO_FLAG_WRITE, &oc->interrupt_callback, nullptr);
  }
  FLastRead = Idle;
  FFLoad::InterruptList()->Remove(GetCurrentThreadId(), this, TInterruptProc(this, &TCustomFFmpeg::CheckIOTimeout));
  if (err < 0 || !oc->pb) {
    FLastErrMsg = OutputErrorText(AFileName, err < 0 ? err : AVERROR(EIO));
    return false;
  }
  Foutput_state[index].Created = !existed;
  return true;
}

namespace {

// Seconds as the muxer's microseconds, truncated. A time past what the
// field holds is held at its largest: cast as it is, it would wrap to a
// negative delay, which the muxer reads as no bound at all.
template <typename T>
T MuxerMicroseconds(Single ASeconds) {
  const Single us = ASeconds * 1000000;
  if (std::isnan(us)) return 0;
  if (static_cast<double>(us) >= static_cast<double>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  if (static_cast<double>(us) <= static_cast<double>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  return static_cast<T>(us);
}

}  // namespace

void TCustomFFmpeg::ApplyMuxerOptions(AVFormatContext* oc) {
  oc->max_delay = MuxerMicroseconds<int>(Fmux_max_delay);
  // The preload of the old contexts is a private option of the muxers that
  // know it (MPEG program streams); the loop count only GIF and APNG know.
  FFAPI::av_opt_set_int(oc, "preload", MuxerMicroseconds<int64_t>(Fmux_preload), AV_OPT_SEARCH_CHILDREN);
  if (Floop_output >= 0 && oc->priv_data && FFAPI::av_opt_find(oc->priv_data, "loop", nullptr, 0, 0))
    FFAPI::av_opt_set_int(oc->priv_data, "loop", Floop_output, 0);
  FFUtils::ApplyOptions(FOptions, nullptr, oc, FOptions.avformat_opts, nullptr, FFUtils::OptEncoding);
}

namespace {

// The image-sequence muxer of today also takes a name without a number,
// then fails at the second picture, unless it is told to overwrite one file
// or to read the name as a time pattern: such a name is refused at once,
// as the sequence formats of the older libraries refused it.
bool NeedsFrameNumber(const AVFormatContext* oc) {
  if (oc->oformat->flags & AVFMT_NEEDNUMBER) return true;
  if (std::strcmp(oc->oformat->name, "image2") != 0 || !oc->priv_data) return false;
  int64_t update = 0, timePattern = 0;
  FFAPI::av_opt_get_int(oc->priv_data, "update", 0, &update);
  FFAPI::av_opt_get_int(oc->priv_data, "strftime", 0, &timePattern);
  return !update && !timePattern;
}

}  // namespace

void TCustomFFmpeg::ResetOutputOptions() {
  Fframe_rate = TAVRational();
  Fframe_width = Fframe_height = 0;
  Faudio_sample_rate = Faudio_channels = 0;
  Fforced_key_frames.clear();
  FFUtils::InitOptions(FOptions, 4);
}

Integer TCustomFFmpeg::OpenOutputFile(const String& AFileName, bool AJoin, int AHandle) {
  // A join writes every segment through the first output's streams and
  // header: it is the only output, not one beside another.
  if (FJoinMode || (AJoin && Fnb_input_files > 1 && Fnb_output_files > 0)) {
    FLastErrMsg = u"Cannot join more than one output file.";
    return -1;
  }
  if (Fnb_output_files >= FMaxFiles) {
    FLastErrMsg = u"Too many output files.";
    return -1;
  }
  if (!Fvfilters.empty()) FEnableFilter = true;
  const AnsiString name = LibraryName(AFileName);
  AVFormatContext* oc = nullptr;
  // A raw output is a stage of the engine: no muxer and no file; its frames
  // go to the adapter that its name names.
  const bool raw = FrameOutput::IsRawFormat(Flast_asked_format);
  if (raw) {
    if (Fvideo_codec_name.empty() && !Fvideo_stream_copy)
      Fvideo_codec_name = FrameOutput::RawCodecName(Flast_asked_format);
    if (Fframe_pix_fmt < 0) Fframe_pix_fmt = FrameOutput::RawPixelFormat(Flast_asked_format);
    Flast_asked_format = u"null";
    Faudio_disable = Fsubtitle_disable = Fdata_disable = true;
  }
  const AnsiString asked = A(Flast_asked_format);
  Flast_asked_format.clear();
  int err = FFAPI::avformat_alloc_output_context2(&oc, nullptr, asked.empty() ? nullptr : asked.c_str(), name.c_str());
  if (!oc) {
    FLastErrMsg = OutputErrorText(AFileName, err < 0 ? err : AVERROR(EINVAL));
    return -1;
  }
  // Every I/O of this output, its open included, goes through the thread's
  // interrupt checks, so a stop or the time-out can end a blocked call.
  oc->interrupt_callback.callback = FFLoad::InterruptCallback;
  oc->interrupt_callback.opaque = nullptr;
  const Integer index = Fnb_output_files;
  Foutput_streams_for_file.resize(std::max<size_t>(Foutput_streams_for_file.size(), index + 1));

  // A streaming server's feed ("ffm" over http:) would take its streams from
  // the feed here. The FFmpeg 5.1 libraries have no such format, so no name
  // reaches this point with it and the feed is not read.
  const AVOutputFormat* of = oc->oformat;
  bool useVideo = false, useAudio = false, useSub = false, useData = false;
  if (!WantedOutputKinds(of, AJoin, useVideo, useAudio, useSub, useData)) {
    FFAPI::avformat_free_context(oc);
    return -1;
  }
  if (!AddOutputStreams(oc, index, useVideo, useAudio, useSub, useData)) {
    DropOutputStreams(index);
    FFAPI::avformat_free_context(oc);
    return -1;
  }
  // Kinds not wanted here stay pending for no one: a disabled kind is reset.
  Fvideo_disable = Faudio_disable = Fsubtitle_disable = Fdata_disable = false;
  std::vector<const AVDictionary*> used;
  for (const TAVOutputStream* ost : Foutput_streams_for_file[index])
    if (ost) used.push_back(ost->encoder_opts);
  const String unused = FFUtils::ReportUnusedCodecOptions(FOptions, used, index, AFileName);
  if (!unused.empty()) {
    FLastErrMsg = unused;
    FFLog::FFLogger()->Log(this, llError, unused);
    DropOutputStreams(index);
    FFAPI::avformat_free_context(oc);
    return -1;
  }

  if (Frecording_timestamp)
    FFAPI::av_dict_set(&oc->metadata, "creation_time", CreationTimeText(Frecording_timestamp).c_str(), 0);
  if (Fmetadata) {
    FFAPI::av_dict_copy(&oc->metadata, Fmetadata, 0);
    FFAPI::av_dict_free(&Fmetadata);
  }
  Foutput_files[index] = oc;
  Foutput_state[index] = TOutputFileState();
  if (Fraw_outputs.size() < static_cast<size_t>(FMaxFiles)) Fraw_outputs.resize(FMaxFiles, nullptr);
  delete Fraw_outputs[index];
  Fraw_outputs[index] = raw ? new TOutputFrameInfo : nullptr;
  ++Fnb_output_files;

  // The muxer's own options tell whether it writes a numbered sequence.
  // Its stream parameters are checked with the header (see WriteHeaders):
  // the libraries have no step before that to refuse them.
  ApplyMuxerOptions(oc);
  if (NeedsFrameNumber(oc) && !FFAPI::av_filename_number_test(name.c_str())) {
    FLastErrMsg = OutputErrorText(AFileName, AVERROR(EINVAL));
    RemoveOutputEntry(index, oc);
    return -1;
  }
  if (!(of->flags & AVFMT_NOFILE)) {
    if (!OpenOutputIO(oc, name, AFileName, index, AHandle)) {
      RemoveOutputEntry(index, oc);
      return -1;
    }
  }

  ResetOutputOptions();
  if (AJoin && Fnb_input_files > 1) FJoinMode = true;
  return Fnb_output_files;
}

TAVOutputStream::~TAVOutputStream() {
  if (encoder_opts) FFAPI::av_dict_free(&encoder_opts);
  if (packet_pool) FFAPI::av_buffer_pool_uninit(&packet_pool);
  FreeResampleFrames();
}

void TAVOutputStream::FreeResampleFrames() {
  if (resample_frame) FFAPI::av_frame_free(&resample_frame);
  for (AVFrame*& f : resample_spares) FFAPI::av_frame_free(&f);
  resample_spares.clear();
}

TAVOutputStream* TCustomFFmpeg::NewOutputStream(AVStream* AStream, Integer AFileIndex) {
  std::vector<TAVOutputStream*>& list = Foutput_streams_for_file[AFileIndex];
  TAVOutputStream* ost = nullptr;
  try {
    if (static_cast<Integer>(list.size()) < AStream->index + 1) list.resize(AStream->index + 1, nullptr);
    ost = new TAVOutputStream;
  } catch (const std::bad_alloc&) {
    Fail(u"Could not alloc output stream");
  }
  ost->file_index = AFileIndex;
  ost->index = AStream->index;
  ost->st = AStream;
  int64_t flags = 4;
  if (FOptions.sws_opts && FFAPI::av_opt_get_int(FOptions.sws_opts, "sws_flags", 0, &flags) >= 0)
    ost->sws_flags = static_cast<Integer>(flags);
  list[AStream->index] = ost;
  return ost;
}

void SetChannels(AVCodecContext* AContext, Integer AChannels, Int64 ALayout) {
  FFAPI::av_channel_layout_uninit(&AContext->ch_layout);
  if (ALayout && __builtin_popcountll(static_cast<uint64_t>(ALayout)) == AChannels) {
    AContext->ch_layout.order = AV_CHANNEL_ORDER_NATIVE;
    AContext->ch_layout.nb_channels = AChannels;
    AContext->ch_layout.u.mask = static_cast<uint64_t>(ALayout);
  } else {
    FFAPI::av_channel_layout_default(&AContext->ch_layout, AChannels);
  }
}

AVRational SampleAspectOf(double AFrameAspect, Integer AWidth, Integer AHeight) {
  AVRational r{0, 1};
  FFAPI::av_reduce(&r.num, &r.den, static_cast<int64_t>(AFrameAspect * AHeight / AWidth * 10000 + 0.5), 10000, 255);
  return r;
}

namespace {

// Entries "start,end,quality" separated by "/".
std::vector<RcOverride> ReadRcOverride(const AnsiString& AText, AnsiString& ACodecName) {
  std::vector<RcOverride> list;
  const char* p = AText.c_str();
  while (p && *p) {
    int start, end, q, n = 0;
    if (std::sscanf(p, "%d,%d,%d%n", &start, &end, &q, &n) != 3) {
      ACodecName.clear();
      Fail(u"error parsing rc_override");
    }
    RcOverride o{};
    o.start_frame = start;
    o.end_frame = end;
    if (q > 0) {
      o.qscale = q;
      o.quality_factor = 1.0f;
    } else {
      o.qscale = 0;
      // In floating point: the lowest integer has no positive counterpart.
      o.quality_factor = -static_cast<float>(q) / 100.0f;
    }
    list.push_back(o);
    p = std::strchr(p + n, '/');
    if (p) ++p;
  }
  return list;
}

void StoreRcOverride(const std::vector<RcOverride>& list, AVCodecContext* AContext) {
  if (list.empty()) return;  // text that ends at once, as at a NUL byte
  AContext->rc_override = static_cast<RcOverride*>(FFAPI::av_mallocz(sizeof(RcOverride) * list.size()));
  if (!AContext->rc_override) Fail(u"Could not alloc buffer.");
  std::memcpy(AContext->rc_override, list.data(), sizeof(RcOverride) * list.size());
  AContext->rc_override_count = static_cast<int>(list.size());
}

}  // namespace

void ParseRcOverride(const AnsiString& AText, AVCodecContext* AContext, AnsiString& ACodecName) {
  StoreRcOverride(ReadRcOverride(AText, ACodecName), AContext);
}

namespace {

// The quantiser ceiling of a picture type as the rate control clips to it,
// in lambda units.
double PassTwoCeiling(const AVCodecContext* AEncoder, int AType) {
  const int lmax = std::clamp(AEncoder->qmax, 1, 31) * FF_QP2LAMBDA;
  double q = lmax;
  if (AType == AV_PICTURE_TYPE_B)
    q = static_cast<int>(lmax * std::fabs(AEncoder->b_quant_factor) + AEncoder->b_quant_offset + 0.5);
  else if (AType == AV_PICTURE_TYPE_I)
    q = static_cast<int>(lmax * std::fabs(AEncoder->i_quant_factor) + AEncoder->i_quant_offset + 0.5);
  return std::clamp(q, 1.0, double(FF_LAMBDA_MAX));
}

}  // namespace

bool PassTwoStats(const std::string& ALog, const AVCodecContext* AEncoder, AnsiString& AStats, String& AReason) {
  AStats.assign(ALog.c_str());
  AReason.clear();
  auto refuse = [&](const String& AWhy) {
    AReason = AWhy;
    return false;
  };
  // One entry per ";"; the library reads every field of each and trusts
  // them: a picture number out of range stops the program, a picture type
  // past B indexes past its tables.
  const size_t entries = static_cast<size_t>(std::count(AStats.begin(), AStats.end(), ';'));
  if (entries == 0) return refuse(u"it holds no frame");
  std::vector<bool> seen(entries, false);
  uint64_t constBits = 0;
  double leastBits = 0;
  size_t start = 0;
  for (size_t i = 0; i < entries; ++i) {
    const size_t end = AStats.find(';', start);
    const AnsiString line = AStats.substr(start, end - start);
    start = end + 1;
    int picture = -1, out = 0, type = 0, itex = 0, ptex = 0, mv = 0, misc = 0, fcode = 0, bcode = 0, icount = 0,
        skip = 0, hbits = 0;
    float q = 0;
    int64_t mcVar = 0, var = 0;
    const int read = std::sscanf(line.c_str(),
                                 " in:%d out:%d type:%d q:%f itex:%d ptex:%d mv:%d misc:%d fcode:%d bcode:%d "
                                 "mc-var:%" SCNd64 " var:%" SCNd64 " icount:%d skipcount:%d hbits:%d",
                                 &picture, &out, &type, &q, &itex, &ptex, &mv, &misc, &fcode, &bcode, &mcVar, &var,
                                 &icount, &skip, &hbits);
    const Integer lineNo = static_cast<Integer>(i + 1);
    if (read != 15) return refuse(Format(u"frame %d is damaged", {lineNo}));
    if (picture < 0 || static_cast<size_t>(picture) >= entries || seen[static_cast<size_t>(picture)])
      return refuse(Format(u"frame %d names picture %d", {lineNo, picture}));
    seen[static_cast<size_t>(picture)] = true;
    if (type < AV_PICTURE_TYPE_I || type > AV_PICTURE_TYPE_S || !std::isfinite(q) || q <= 0 || q > FF_LAMBDA_MAX ||
        out < 0 || itex < 0 || ptex < 0 || mv < 0 || misc < 0 || fcode < 0 || bcode < 0 || mcVar < 0 || var < 0 ||
        icount < 0 || skip < 0 || hbits < 0)
      return refuse(Format(u"frame %d holds a value out of range", {lineNo}));
    if (type != AV_PICTURE_TYPE_S) constBits += static_cast<uint64_t>(mv) + static_cast<uint64_t>(misc);
    if (AEncoder) leastBits += (double(itex) + ptex + 1) * q / PassTwoCeiling(AEncoder, type) + mv + misc;
  }
  if (!AEncoder) return true;
  // The rate control fails when the bit rate cannot carry the log's frames
  // even at its coarsest quantiser, and libavcodec 5.1 then frees its rate
  // expression twice: such a log never reaches it.
  AVRational fps = AEncoder->framerate;
  if (fps.num <= 0 || fps.den <= 0) fps = AVRational{AEncoder->time_base.den, AEncoder->time_base.num};
  if (fps.num <= 0 || fps.den <= 0) return refuse(u"the encoder has no frame rate");
  const Int64 pictures = static_cast<Int64>(entries) + std::max(AEncoder->max_b_frames, 0);
  // Frames the log lacks for the B-frame delay count as skipped P-frames.
  const Int64 blocks = Int64((AEncoder->width + 15) / 16) * ((AEncoder->height + 15) / 16);
  const Int64 padding = pictures - static_cast<Int64>(entries);
  constBits += static_cast<uint64_t>(padding * (blocks + 10));
  leastBits += double(padding) * (blocks + 10 + 2.0 * FF_QP2LAMBDA / PassTwoCeiling(AEncoder, AV_PICTURE_TYPE_P));
  const Int64 available = AEncoder->bit_rate > 0 && pictures < INT_MAX
                              ? FFAPI::av_rescale_q(AEncoder->bit_rate, AVRational{int(pictures), 1}, fps)
                              : 0;
  // A margin above the least bits, so that the curve has room to settle.
  if (available <= 0 || static_cast<uint64_t>(available) < constBits || leastBits * 1.05 > double(available))
    return refuse(u"the bit rate is too low for its frames");
  return true;
}

void TCustomFFmpeg::AddStreamCommon(AVFormatContext* AContext, Integer AFileIndex, Integer AKind,
                                    TAVOutputStream*& AOst, AVStream*& AStream) {
  AnsiString* codecName = AKind == AVMEDIA_TYPE_VIDEO      ? &Fvideo_codec_name
                          : AKind == AVMEDIA_TYPE_AUDIO    ? &Faudio_codec_name
                          : AKind == AVMEDIA_TYPE_SUBTITLE ? &Fsubtitle_codec_name
                                                           : &Fdata_codec_name;
  AStream = FFAPI::avformat_new_stream(AContext, nullptr);
  if (!AStream) {
    codecName->clear();
    Fail(u"Could not alloc stream");
  }
  const Integer count = static_cast<Integer>(AContext->nb_streams) - 1;
  AStream->id = count < static_cast<Integer>(Fstreamid_map.size()) ? Fstreamid_map[count] : 0;
  AOst = NewOutputStream(AStream, AFileIndex);
}

namespace {

// The frame aspect ratio and filters given before a video stream are its
// own: the next stream starts without them.
void TakePendingVideoFilters(TConverterSettings& s, TAVOutputStream* ost) {
  ost->frame_aspect_ratio = s.Fframe_aspect_ratio;
  s.Fframe_aspect_ratio = 0;
  ost->avfilter = s.Fvfilters;
  ost->has_filter_chain = !s.Fvfilters.empty();
  s.Fvfilters.clear();
}

AVCodecContext* NewVideoEncoderContext(TConverterSettings& s, AVFormatContext* AContext, TAVOutputStream* ost,
                                       const AVCodec* codec, AVCodecContext* ADefaults) {
  AVCodecContext* enc = FFAPI::avcodec_alloc_context3(codec);
  if (!enc) Fail(u"Could not alloc stream");
  ost->enc_ctx = enc;
  enc->codec_type = AVMEDIA_TYPE_VIDEO;
  ost->bitstream_filters = std::move(s.Fvideo_bitstream_filters);
  s.Fvideo_bitstream_filters.clear();
  enc->thread_count = s.Fthread_count;
  if (s.Fvideo_codec_tag) enc->codec_tag = s.Fvideo_codec_tag;
  if (AContext->oformat->flags & AVFMT_GLOBALHEADER) {
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (ADefaults) ADefaults->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  return enc;
}

// A copied stream keeps its pictures as they are; only the aspect ratio
// asked for is stored with it. Without a size given, the pictures' own size
// is known once the stream's source is (see SetupStreamCopy).
void SetupVideoStreamCopy(const TConverterSettings& s, TAVOutputStream* ost, AVStream* st, AVCodecContext* enc) {
  ost->stream_copy = true;
  if (s.Fframe_width && s.Fframe_height)
    st->sample_aspect_ratio = enc->sample_aspect_ratio =
        SampleAspectOf(s.Fframe_aspect_ratio, s.Fframe_width, s.Fframe_height);
  else
    ost->frame_aspect_ratio = s.Fframe_aspect_ratio;
}

// The encoder frees its matrices, so they are copied into its allocator.
uint16_t* EncoderMatrix(const std::vector<Word>& AMatrix) {
  if (AMatrix.empty()) return nullptr;
  auto* m = static_cast<uint16_t*>(FFAPI::av_malloc(64 * sizeof(uint16_t)));
  if (m) std::memcpy(m, AMatrix.data(), 64 * sizeof(uint16_t));
  return m;
}

// Quality, quantiser matrices, rate control and pass flags of an encoded
// video stream.
void SetVideoRateControl(TConverterSettings& s, TAVOutputStream* ost, AVCodecContext* enc,
                         const std::vector<RcOverride>& AOverrides) {
  if (s.Fintra_only) enc->gop_size = 0;
  if (s.Fvideo_qscale != 0 || s.Fsame_quality) {
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = static_cast<int>(FF_QP2LAMBDA * s.Fvideo_qscale);
    ost->quality = FF_QP2LAMBDA * s.Fvideo_qscale;
  }
  enc->intra_matrix = EncoderMatrix(s.Fintra_matrix);
  enc->inter_matrix = EncoderMatrix(s.Finter_matrix);
  StoreRcOverride(AOverrides, enc);
  if (enc->rc_initial_buffer_occupancy == 0) enc->rc_initial_buffer_occupancy = enc->rc_buffer_size * 3 / 4;
  // Fme_threshold has no encoder field to go to in the libraries of today.
  enc->intra_dc_precision = s.Fintra_dc_precision - 8;
  if (s.Fdo_psnr) enc->flags |= AV_CODEC_FLAG_PSNR;
  if (s.Fdo_pass == 1) enc->flags |= AV_CODEC_FLAG_PASS1;
  if (s.Fdo_pass == 2) enc->flags |= AV_CODEC_FLAG_PASS2;
}

// "force_key_frames": times separated by ",", in microseconds; turned into
// encoder ticks at set-up.
std::vector<Int64> ParseForcedKeyFrames(const String& AText) {
  std::vector<Int64> result;
  if (AText.empty()) return result;
  const AnsiString text = A(AText);
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == AnsiString::npos) comma = text.size();
    const AnsiString item = text.substr(start, comma - start);
    const Int64 us = ParseTimeOrDie(u"force_key_frames", U(item.c_str()), true);
    try {
      result.push_back(us);
    } catch (const std::bad_alloc&) {
      Fail(u"Could not allocate forced key frames array.");
    }
    start = comma + 1;
  }
  return result;
}

// What an encoded video stream reads from the pending texts. It is read
// before the stream is added, so that a text refused leaves the output as
// it was.
struct TVideoTexts {
  std::vector<RcOverride> Overrides;
  std::vector<Int64> KeyFrames;
};

TVideoTexts ReadVideoTexts(TConverterSettings& s) {
  TVideoTexts t;
  t.Overrides = ReadRcOverride(s.Fvideo_rc_override_string, s.Fvideo_codec_name);
  try {
    t.KeyFrames = ParseForcedKeyFrames(s.Fforced_key_frames);
  } catch (...) {
    // As with a refused override: the codec named for this stream must not
    // become the next output's.
    s.Fvideo_codec_name.clear();
    throw;
  }
  return t;
}

void SetupVideoEncoding(TConverterSettings& s, TFFOptions& AOptions, TAVOutputStream* ost, AVStream* st,
                        AVCodecContext* enc, const AVCodec* codec, AVCodecID id, TVideoTexts& ATexts) {
  if (s.Fframe_rate.num) ost->frame_rate = AVRational{s.Fframe_rate.num, s.Fframe_rate.den};
  enc->codec_id = id;
  FFUtils::ApplyOptions(AOptions, enc, nullptr, AOptions.avcodec_opts[0], codec,
                        FFUtils::OptVideo | FFUtils::OptEncoding);
  ost->encoder_opts = FFUtils::StreamCodecOptions(AOptions.video_opts, codec, FFUtils::OptVideo | FFUtils::OptEncoding);
  enc->width = s.Fframe_width;
  enc->height = s.Fframe_height;
  enc->pix_fmt = static_cast<AVPixelFormat>(s.Fframe_pix_fmt);
  enc->bits_per_raw_sample = s.Fframe_bits_per_raw_sample;
  st->sample_aspect_ratio = enc->sample_aspect_ratio;
  SetVideoRateControl(s, ost, enc, ATexts.Overrides);
  ost->forced_kf_pts = std::move(ATexts.KeyFrames);
}

// The settings given for one video stream do not carry over to the next.
void ClearVideoStreamSettings(TConverterSettings& s, AVStream* st) {
  if (!s.Fvideo_language.empty()) {
    FFAPI::av_dict_set(&st->metadata, "language", A(s.Fvideo_language).c_str(), 0);
    s.Fvideo_language.clear();
  }
  s.Fvideo_disable = false;
  s.Fvideo_codec_name.clear();
  s.Fforced_key_frames.clear();
  s.Fvideo_stream_copy = 0;
  s.Fframe_pix_fmt = -1;
}

}  // namespace

// The encoder of a new stream: the one named, else the format's guess for
// the file name. It is chosen before the stream is added, so that a name
// refused leaves the output as it was and the output still converts.
const AVCodec* TCustomFFmpeg::StreamEncoder(AVFormatContext* AContext, AnsiString& AName, int AKindValue, int& AId) {
  const auto AKind = static_cast<AVMediaType>(AKindValue);
  if (AName.empty()) {
    AId = FFAPI::av_guess_codec(AContext->oformat, nullptr, AContext->url, nullptr, AKind);
    return FFAPI::avcodec_find_encoder(static_cast<AVCodecID>(AId));
  }
  Integer found = 0;
  const AVCodecContext* defaults = FOptions.avcodec_opts[AKind == AVMEDIA_TYPE_SUBTITLE ? 3 : AKind];
  if (!FindCodec(AName, AKind, found, defaults ? defaults->strict_std_compliance : 0, true)) {
    AName.clear();
    Fail(FLastErrMsg);
  }
  const AVCodec* codec = FFAPI::avcodec_find_encoder_by_name(AName.c_str());
  AId = codec->id;
  return codec;
}

void TCustomFFmpeg::NewVideoStream(AVFormatContext* AContext, Integer AFileIndex) {
  const AVCodec* codec = nullptr;
  AVCodecID id = AV_CODEC_ID_NONE;
  TVideoTexts texts;
  if (!Fvideo_stream_copy) {
    int encoderId = AV_CODEC_ID_NONE;
    codec = StreamEncoder(AContext, Fvideo_codec_name, AVMEDIA_TYPE_VIDEO, encoderId);
    id = static_cast<AVCodecID>(encoderId);
    texts = ReadVideoTexts(*this);
  }
  TAVOutputStream* ost;
  AVStream* st;
  AddStreamCommon(AContext, AFileIndex, AVMEDIA_TYPE_VIDEO, ost, st);
  if (!Fvideo_stream_copy) TakePendingVideoFilters(*this, ost);
  ost->enc = codec;
  AVCodecContext* enc = NewVideoEncoderContext(*this, AContext, ost, codec, FOptions.avcodec_opts[0]);
  if (Fvideo_stream_copy)
    SetupVideoStreamCopy(*this, ost, st, enc);
  else
    SetupVideoEncoding(*this, FOptions, ost, st, enc, codec, id, texts);
  ClearVideoStreamSettings(*this, st);
}

void TCustomFFmpeg::NewAudioStream(AVFormatContext* AContext, Integer AFileIndex) {
  int encoderId = AV_CODEC_ID_NONE;
  const AVCodec* codec =
      Faudio_stream_copy ? nullptr : StreamEncoder(AContext, Faudio_codec_name, AVMEDIA_TYPE_AUDIO, encoderId);
  const auto id = static_cast<AVCodecID>(encoderId);
  TAVOutputStream* ost;
  AVStream* st;
  AddStreamCommon(AContext, AFileIndex, AVMEDIA_TYPE_AUDIO, ost, st);
  ost->enc = codec;
  AVCodecContext* enc = FFAPI::avcodec_alloc_context3(codec);
  if (!enc) Fail(u"Could not alloc stream");
  ost->enc_ctx = enc;
  enc->codec_type = AVMEDIA_TYPE_AUDIO;
  ost->bitstream_filters = std::move(Faudio_bitstream_filters);
  Faudio_bitstream_filters.clear();
  enc->thread_count = Fthread_count;
  if (Faudio_codec_tag) enc->codec_tag = Faudio_codec_tag;
  if (AContext->oformat->flags & AVFMT_GLOBALHEADER) {
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (FOptions.avcodec_opts[1]) FOptions.avcodec_opts[1]->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (Faudio_stream_copy) {
    ost->stream_copy = true;
  } else {
    enc->codec_id = id;
    FFUtils::ApplyOptions(FOptions, enc, nullptr, FOptions.avcodec_opts[1], codec,
                          FFUtils::OptAudio | FFUtils::OptEncoding);
    ost->encoder_opts =
        FFUtils::StreamCodecOptions(FOptions.audio_opts, codec, FFUtils::OptAudio | FFUtils::OptEncoding);
    if (Faudio_qscale > -99999) {
      enc->flags |= AV_CODEC_FLAG_QSCALE;
      enc->global_quality = static_cast<int>(FF_QP2LAMBDA * Faudio_qscale);
    }
    if (Faudio_sample_rate) enc->sample_rate = Faudio_sample_rate;
    enc->sample_fmt = static_cast<AVSampleFormat>(Faudio_sample_fmt);
    // The layout is the last input's; without a channel count given, the
    // count is the source stream's, known once it is chosen (see
    // SetupAudioEncoder): the last input need not be the source.
    ost->channel_layout = Fchannel_layout;
    if (Faudio_channels) SetChannels(enc, Faudio_channels, Fchannel_layout);
    if (codec) ChooseSampleFormat(enc, codec);
  }
  if (!Faudio_language.empty()) {
    FFAPI::av_dict_set(&st->metadata, "language", A(Faudio_language).c_str(), 0);
    Faudio_language.clear();
  }
  Faudio_disable = false;
  Faudio_codec_name.clear();
  Faudio_stream_copy = 0;
}

void TCustomFFmpeg::NewSubtitleStream(AVFormatContext* AContext, Integer AFileIndex) {
  int encoderId = AV_CODEC_ID_NONE;
  const AVCodec* codec =
      Fsubtitle_stream_copy ? nullptr : StreamEncoder(AContext, Fsubtitle_codec_name, AVMEDIA_TYPE_SUBTITLE, encoderId);
  const auto id = static_cast<AVCodecID>(encoderId);
  TAVOutputStream* ost;
  AVStream* st;
  AddStreamCommon(AContext, AFileIndex, AVMEDIA_TYPE_SUBTITLE, ost, st);
  ost->enc = codec;
  AVCodecContext* enc = FFAPI::avcodec_alloc_context3(codec);
  if (!enc) Fail(u"Could not alloc stream");
  ost->enc_ctx = enc;
  enc->codec_type = AVMEDIA_TYPE_SUBTITLE;
  ost->bitstream_filters = std::move(Fsubtitle_bitstream_filters);
  Fsubtitle_bitstream_filters.clear();
  enc->thread_count = Fthread_count;
  if (Fsubtitle_codec_tag) enc->codec_tag = Fsubtitle_codec_tag;
  // The defaults too: given flags are copied from them onto the encoder.
  if (AContext->oformat->flags & AVFMT_GLOBALHEADER) {
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (FOptions.avcodec_opts[3]) FOptions.avcodec_opts[3]->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (Fsubtitle_stream_copy) {
    ost->stream_copy = true;
  } else {
    enc->codec_id = id;
    FFUtils::ApplyOptions(FOptions, enc, nullptr, FOptions.avcodec_opts[3], codec,
                          FFUtils::OptSubtitle | FFUtils::OptEncoding);
    ost->encoder_opts =
        FFUtils::StreamCodecOptions(FOptions.sub_opts, codec, FFUtils::OptSubtitle | FFUtils::OptEncoding);
  }
  if (!Fsubtitle_language.empty()) {
    FFAPI::av_dict_set(&st->metadata, "language", A(Fsubtitle_language).c_str(), 0);
    Fsubtitle_language.clear();
  }
  Fsubtitle_disable = false;
  Fsubtitle_codec_name.clear();
  Fsubtitle_stream_copy = 0;
}

void TCustomFFmpeg::NewDataStream(AVFormatContext* AContext, Integer AFileIndex) {
  if (!Fdata_stream_copy) {
    // The refused codec must not refuse the next output's data again.
    Fdata_codec_name.clear();
    FFLog::FFLogger()->Log(this, llError, u"Data stream encoding not supported yet (only streamcopy)");
    Fail(u"Data stream encoding not supported yet (only streamcopy)");
  }
  TAVOutputStream* ost;
  AVStream* st;
  AddStreamCommon(AContext, AFileIndex, AVMEDIA_TYPE_DATA, ost, st);
  AVCodecContext* enc = FFAPI::avcodec_alloc_context3(nullptr);
  if (!enc) Fail(u"Could not alloc stream");
  ost->enc_ctx = enc;
  enc->codec_type = AVMEDIA_TYPE_DATA;
  if (Fdata_codec_tag) enc->codec_tag = Fdata_codec_tag;
  if (AContext->oformat->flags & AVFMT_GLOBALHEADER) {
    enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (FOptions.avcodec_opts[2]) FOptions.avcodec_opts[2]->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  ost->stream_copy = true;
  Fdata_disable = false;
  Fdata_codec_name.clear();
  Fdata_stream_copy = 0;
}

void TCustomFFmpeg::NewStream(Integer AKind, const String& AValue) {
  if (Fnb_output_files == 0) Fail(u"At least one output file must be specified");
  AVFormatContext* oc = Foutput_files[Fnb_output_files - 1];
  // A raw output hands its adapter each packet as a picture of its first
  // stream's size and format: the packets of another stream would come to
  // it as pictures too.
  if (RawOutput(Fnb_output_files - 1) && (AKind != 0 || oc->nb_streams > 0)) {
    AnsiString* names[] = {&Fvideo_codec_name, &Faudio_codec_name, &Fdata_codec_name, &Fsubtitle_codec_name};
    if (AKind >= 0 && AKind < 4) names[AKind]->clear();
    Fail(u"A raw output carries one picture stream only");
  }
  switch (AKind) {
    case 0: NewVideoStream(oc, Fnb_output_files - 1); break;
    case 1: NewAudioStream(oc, Fnb_output_files - 1); break;
    case 3: NewSubtitleStream(oc, Fnb_output_files - 1); break;
    default: NewDataStream(oc, Fnb_output_files - 1); break;
  }
}

void TCustomFFmpeg::SetupJoinOutputs() {
  if (!FJoinMode) return;
  Int64 total = 0;
  for (Integer i = 0; i < Fnb_input_files; ++i)
    if (Finput_files[i].Length() != NoPts) total += Finput_files[i].Length();
  FTotalOutputDuration = total == 0 ? -1 : total;
  AVFormatContext* oc = Foutput_files[Fnb_output_files - 1];
  const std::vector<TAVOutputStream*> first = Foutput_streams_for_file[0];
  for (Integer i = 1; i < Fnb_input_files && Fnb_output_files < FMaxFiles; ++i) {
    const Integer index = Fnb_output_files;
    Foutput_files[index] = oc;
    Foutput_streams_for_file.resize(std::max<size_t>(Foutput_streams_for_file.size(), index + 1));
    for (unsigned k = 0; k < oc->nb_streams; ++k) {
      TAVOutputStream* ost = NewOutputStream(oc->streams[k], index);
      const TAVOutputStream* src = k < first.size() ? first[k] : nullptr;
      if (!src) continue;
      ost->master = const_cast<TAVOutputStream*>(src);
      ost->sws_flags = src->sws_flags;
      ost->enc = src->enc;
      ost->frame_aspect_ratio = src->frame_aspect_ratio;
      ost->avfilter = src->avfilter;
      ost->has_filter_chain = src->has_filter_chain;
      ost->bitstream_filters = src->bitstream_filters;
      ost->frame_rate = src->frame_rate;
      ost->stream_copy = src->stream_copy;
    }
    ++Fnb_output_files;
  }
}
