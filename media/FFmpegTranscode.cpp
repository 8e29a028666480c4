// The run of a conversion: output set-up and stream mapping, the packet
// loop with joining, packet output and the progress report.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/Clock.h"
#include "core/Files.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/SyncObjs.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/DVDInput.h"
#include "media/FFAPI.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "media/FFHelpers.h"
#include "media/FFmpeg.h"
#include "media/FFmpegStreams.h"
#include "media/FrameOutput.h"
#include "media/NativeStage.h"
#include "media/SourceTail.h"
#include "media/StreamProtocol.h"
#include "media/UnicodeProtocol.h"

namespace {

using namespace FFHelpers;

Integer KindOf(const TAVOutputStream* AOst) { return AOst->Enc() ? AOst->Enc()->codec_type : AVMEDIA_TYPE_UNKNOWN; }

// Output position in seconds: the end of the last packet written.
double OutputPosition(const TAVOutputStream* AOst) {
  if (AOst->last_written == NoPts) return 0;
  return AOst->last_written * av_q2d(AOst->st->time_base);
}

// Where the reader is in the file's bytes; -1 when it does not say. A
// reader that buffers gives back packets from before it.
Int64 ReadPlace(const AVFormatContext* AContext) {
  return AContext->pb ? FFAPI::avio_seek(AContext->pb, 0, SEEK_CUR) : -1;
}

AnsiString FileNameOf(const AVFormatContext* AContext) { return AContext && AContext->url ? AContext->url : ""; }

// A file's name for a message, as the file dialogs show it: the system's
// bytes, which need not be UTF-8.
String NameOf(const AVFormatContext* AContext) { return FileNameToString(FileNameOf(AContext)); }

// Encoders of this generation say it through their codec's properties.
bool IsLosslessEncoder(const AVCodec* ACodec) {
  if (ACodec->capabilities & AV_CODEC_CAP_LOSSLESS) return true;
  const AVCodecDescriptor* d = FFAPI::avcodec_descriptor_get(ACodec->id);
  return d && (d->props & AV_CODEC_PROP_LOSSLESS) && !(d->props & AV_CODEC_PROP_LOSSY);
}

// Errors of the file rather than of the stream's parameters.
bool IsWriteError(int ACode) {
  for (int e : {ENOSPC, EIO, EFBIG, EDQUOT, EROFS, EPIPE, EACCES, EPERM})
    if (ACode == AVERROR(e)) return true;
  return false;
}

// The encoder's refusal as a sentence that names the cause: a picture size
// the codec does not take, or the settings it refused and its own words.
String EncoderRefusal(const TAVOutputStream* AOst, const String& AReason) {
  const AVCodecContext* enc = AOst->Enc();
  const String codec = AOst->enc && AOst->enc->name ? U(AOst->enc->name) : String(u"?");
  String reason = AReason;
  while (!reason.empty() && (reason.back() == u'.' || reason.back() == u' ')) reason.pop_back();
  const String lower = LowerCase(reason);
  const bool size = enc && enc->codec_type == AVMEDIA_TYPE_VIDEO &&
                    (lower.find(u"width") != String::npos || lower.find(u"height") != String::npos ||
                     lower.find(u"size") != String::npos || lower.find(u"dimension") != String::npos ||
                     lower.find(u"resolution") != String::npos);
  if (size)
    return Format(u"\nThe size %dx%d is not allowed by the codec \"%s\": %s.",
                  {enc->width, enc->height, codec, reason});
  return Format(u"\nThe codec \"%s\" refused its settings: %s.", {codec, reason});
}

// Takes an opened codec off the run's list and frees it; the caller holds
// the codec lock.
void CloseCodec(std::vector<AVCodecContext*>& AList, AVCodecContext*& AContext) {
  AList.erase(std::remove(AList.begin(), AList.end(), AContext), AList.end());
  FFAPI::avcodec_free_context(&AContext);
}

// Place in the order u8, s16, s32, flt, dbl (then s64), planar or not; a
// lossless encoder whose format comes before the requested one loses detail.
Integer SampleFormatRank(AVSampleFormat AFormat) {
  switch (AFormat) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P: return 0;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P: return 1;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P: return 2;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP: return 3;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP: return 4;
    default: return 5;
  }
}

}  // namespace

// ---- codec parameter choices

void TCustomFFmpeg::ChooseSampleFormat(AVCodecContext* AContext, const AVCodec* ACodec) {
  const AVSampleFormat* p = ACodec->sample_fmts;
  if (!p) return;
  for (; *p != AV_SAMPLE_FMT_NONE; ++p)
    if (*p == AContext->sample_fmt) return;
  const AVSampleFormat first = ACodec->sample_fmts[0];
  // No format asked (no sound input was open yet): nothing is changed.
  if (AContext->sample_fmt == AV_SAMPLE_FMT_NONE) {
    AContext->sample_fmt = first;
    return;
  }
  if (IsLosslessEncoder(ACodec) && SampleFormatRank(first) < SampleFormatRank(AContext->sample_fmt))
    Log(this, llError, u"Convertion will not be lossless");
  Log(this, llWarning,
      Format(u"Incompatible sample format \"%s\" for codec \"%s\", auto-selecting format \"%s\"",
             {U(FFAPI::av_get_sample_fmt_name(AContext->sample_fmt)), U(ACodec->name),
              U(FFAPI::av_get_sample_fmt_name(first))}));
  AContext->sample_fmt = first;
}

void TCustomFFmpeg::ChooseChannelLayout(AVCodecContext* AContext, const AVCodec* ACodec) {
  const AVChannelLayout* list = ACodec->ch_layouts;
  if (!list || !list[0].nb_channels) return;
  for (const AVChannelLayout* p = list; p->nb_channels; ++p)
    if (FFAPI::av_channel_layout_compare(p, &AContext->ch_layout) == 0) return;
  // As the command's filters do: the layout that keeps the most of the
  // source's channels and adds the fewest, a downmix of 7.1 to 5.1.
  const uint64_t want = AContext->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? AContext->ch_layout.u.mask : 0;
  const AVChannelLayout* best = nullptr;
  int bestKept = -1, bestAdded = 0;
  for (const AVChannelLayout* p = list; p->nb_channels; ++p) {
    const uint64_t has = p->order == AV_CHANNEL_ORDER_NATIVE ? p->u.mask : 0;
    const int kept =
        want ? __builtin_popcountll(has & want) : std::min(p->nb_channels, AContext->ch_layout.nb_channels);
    const int added =
        want ? __builtin_popcountll(has & ~want) : std::max(p->nb_channels - AContext->ch_layout.nb_channels, 0);
    if (kept > bestKept || (kept == bestKept && added < bestAdded)) {
      best = p;
      bestKept = kept;
      bestAdded = added;
    }
  }
  if (!best) return;
  char from[64] = "", to[64] = "";
  FFAPI::av_channel_layout_describe(&AContext->ch_layout, from, sizeof from);
  FFAPI::av_channel_layout_describe(best, to, sizeof to);
  Log(this, llWarning,
      Format(u"Channel layout \"%s\" not supported by codec \"%s\", mixing down to \"%s\"",
             {U(from), U(ACodec->name), U(to)}));
  FFAPI::av_channel_layout_uninit(&AContext->ch_layout);
  FFAPI::av_channel_layout_copy(&AContext->ch_layout, best);
}

void TCustomFFmpeg::ChooseSampleRate(AVCodecContext* AContext, const AVCodec* ACodec) {
  const int* p = ACodec->supported_samplerates;
  if (!p) return;
  int best = 0, bestDist = std::numeric_limits<int>::max();
  for (; *p; ++p) {
    const int dist = std::abs(AContext->sample_rate - *p);
    if (dist < bestDist) {
      bestDist = dist;
      best = *p;
    }
  }
  if (bestDist)
    Log(this, llWarning, Format(u"Requested sampling rate unsupported using closest supported (%d)", {best}));
  AContext->sample_rate = best;
}

void TCustomFFmpeg::ChoosePixelFormat(AVCodecContext* AContext, const AVCodec* ACodec) {
  const AVPixelFormat* list = ACodec->pix_fmts;
  static const AVPixelFormat mjpeg[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV420P,
                                        AV_PIX_FMT_YUV422P, AV_PIX_FMT_NONE};
  static const AVPixelFormat ljpeg[] = {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P,
                                        AV_PIX_FMT_YUV420P,  AV_PIX_FMT_YUV422P,  AV_PIX_FMT_YUV444P,
                                        AV_PIX_FMT_BGRA,     AV_PIX_FMT_NONE};
  // The JPEG encoders of this generation list limited-range YUV too, yet
  // refuse it at the normal compliance: their list then goes without it,
  // as the list of the JPEG encoders of old did.
  std::vector<AVPixelFormat> normal;
  if (AContext->strict_std_compliance <= FF_COMPLIANCE_UNOFFICIAL) {
    if (AContext->codec_id == AV_CODEC_ID_MJPEG) list = mjpeg;
    if (AContext->codec_id == AV_CODEC_ID_LJPEG) list = ljpeg;
  } else if (list && (AContext->codec_id == AV_CODEC_ID_MJPEG || AContext->codec_id == AV_CODEC_ID_LJPEG)) {
    for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; ++p)
      if (*p != AV_PIX_FMT_YUV420P && *p != AV_PIX_FMT_YUV422P && *p != AV_PIX_FMT_YUV444P) normal.push_back(*p);
    normal.push_back(AV_PIX_FMT_NONE);
    list = normal.data();
  }
  if (!list) return;
  for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; ++p)
    if (*p == AContext->pix_fmt) return;
  if (AContext->pix_fmt != AV_PIX_FMT_NONE)
    Log(this, llWarning,
        Format(u"Incompatible pixel format \"%s\" for codec \"%s\", auto-selecting format \"%s\"",
               {U(FFAPI::av_get_pix_fmt_name(AContext->pix_fmt)), U(ACodec->name),
                U(FFAPI::av_get_pix_fmt_name(list[0]))}));
  AContext->pix_fmt = list[0];
}

// ---- set-up

namespace {

void DumpOutputs(TCustomFFmpeg* AOwner, AVFormatContext* const* AOutputs, Integer ACount, bool AJoin) {
  for (Integer i = 0; i < (AJoin ? std::min<Integer>(ACount, 1) : ACount); ++i)
    FFAPI::av_dump_format(AOutputs[i], i, AOutputs[i]->url ? AOutputs[i]->url : "", 1);
}

void CopyChapters(AVFormatContext* AIn, AVFormatContext* AOut, Int64 AOffset, Int64 ARecordingTime,
                  bool ACopyMetadata) {
  for (unsigned i = 0; i < AIn->nb_chapters; ++i) {
    const AVChapter* in = AIn->chapters[i];
    const Int64 offset = FFAPI::av_rescale_q(AOffset, AV_TIME_BASE_Q, in->time_base);
    const Int64 rt = ARecordingTime == std::numeric_limits<Int64>::max()
                         ? std::numeric_limits<Int64>::max()
                         : FFAPI::av_rescale_q(ARecordingTime, AV_TIME_BASE_Q, in->time_base);
    if (in->end < offset) continue;
    if (rt != std::numeric_limits<Int64>::max() && in->start > offset + rt) break;
    auto** list = static_cast<AVChapter**>(FFAPI::av_malloc(sizeof(AVChapter*) * (AOut->nb_chapters + 1)));
    auto* out = static_cast<AVChapter*>(FFAPI::av_mallocz(sizeof(AVChapter)));
    if (!list || !out) {
      FFAPI::av_free(list);
      FFAPI::av_free(out);
      Fail(u"Could not alloc buffer.");
    }
    out->id = in->id;
    out->time_base = in->time_base;
    out->start = std::max<Int64>(0, in->start - offset);
    out->end = std::min(rt, in->end - offset);
    if (ACopyMetadata) FFAPI::av_dict_copy(&out->metadata, in->metadata, 0);
    if (AOut->nb_chapters) std::memcpy(list, AOut->chapters, sizeof(AVChapter*) * AOut->nb_chapters);
    FFAPI::av_free(AOut->chapters);
    list[AOut->nb_chapters++] = out;
    AOut->chapters = list;
  }
}

// A raw video encoder's packet from its pool (the context's opaque); one
// larger than the pool's buffers, as the library's own.
int PooledPacket(AVCodecContext* AContext, AVPacket* APacket, int AFlags) {
  auto* pool = static_cast<AVBufferPool*>(AContext->opaque);
  AVBufferRef* buffer = pool ? FFAPI::av_buffer_pool_get(pool) : nullptr;
  if (buffer && buffer->size >= static_cast<size_t>(APacket->size) + AV_INPUT_BUFFER_PADDING_SIZE) {
    APacket->buf = buffer;
    APacket->data = buffer->data;
    return 0;
  }
  FFAPI::av_buffer_unref(&buffer);
  return FFAPI::avcodec_default_get_encode_buffer(AContext, APacket, AFlags);
}

}  // namespace

bool TCustomFFmpeg::OpenEncoder(TAVOutputStream* AOst, String& AError) {
  AVCodecContext* enc = AOst->enc_ctx;
  const AVCodec* codec = AOst->enc;
  // A raw picture is a packet of the picture's size, freed once written:
  // each fresh one (2.7 MB for 1280 x 720) lands at the top of the heap,
  // which the C library hands back to the system when it is freed and
  // fetches again for the next, page fault by page fault. From a pool the
  // packets take the same memory frame after frame.
  if (codec && codec->id == AV_CODEC_ID_RAWVIDEO && (codec->capabilities & AV_CODEC_CAP_DR1) &&
      enc->codec_type == AVMEDIA_TYPE_VIDEO && !AOst->packet_pool) {
    const int size = FFAPI::av_image_get_buffer_size(enc->pix_fmt, enc->width, enc->height, 1);
    if (size > 0) AOst->packet_pool = FFAPI::av_buffer_pool_init(size + AV_INPUT_BUFFER_PADDING_SIZE, nullptr);
    if (AOst->packet_pool) {
      enc->opaque = AOst->packet_pool;
      enc->get_encode_buffer = PooledPacket;
    }
  }
  // The stream's codec options reach the encoder as the command hands them
  // over: its own options (a profile, a preset) are set before it opens.
  AVDictionary* opts = nullptr;
  FFAPI::av_dict_copy(&opts, AOst->encoder_opts, 0);
  // Encoders of this generation pick their own thread count when asked with 0.
  FFLog::TLibraryErrorCapture refusal;
  const int ret = FFAPI::avcodec_open2(enc, codec, &opts);
  const AVDictionaryEntry* left = FFAPI::av_dict_get(opts, "", nullptr, AV_DICT_IGNORE_SUFFIX);
  const String unknown = left ? Format(u"Option %s not found.", {U(left->key)}) : String();
  FFAPI::av_dict_free(&opts);
  if (ret < 0) {
    // The codec's own words say what it refused (a size, a rate).
    AError = refusal.LastError().empty() ? FFUtils::ErrorText(u"avcodec_open2", ret) : refusal.LastError();
    return false;
  }
  if (!unknown.empty()) {
    AError = unknown;
    return false;
  }
  if (AOst->file_index == 0 || !FJoinMode) {
    FFAPI::avcodec_parameters_from_context(AOst->st->codecpar, enc);
    AOst->st->time_base = enc->time_base;
  }
  TCriticalSection& lock = FFmpeg::CodecLock();
  std::lock_guard hold(lock);
  FEncoderList.push_back(enc);
  return true;
}

void TCustomFFmpeg::CollectOutputStreams() {
  Fost_table.clear();
  for (Integer i = 0; i < Fnb_output_files; ++i) {
    AVFormatContext* oc = Foutput_files[i];
    if (oc->nb_streams == 0 && !(oc->oformat->flags & AVFMT_NOSTREAMS)) {
      DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
      Fail(Format(u"Output file #%d does not contain any stream", {i}));
    }
    if (i == 0) Fnb_first_output_streams = static_cast<Integer>(oc->nb_streams);
    for (TAVOutputStream* ost : Foutput_streams_for_file[i])
      if (ost) Fost_table.push_back(ost);
  }
  if (!Fstream_maps.empty()) {
    if (Fstream_maps.size() != Fost_table.size()) Fail(u"Number of stream maps must match number of output streams");
    for (const TAVStreamMap& m : Fstream_maps) {
      if (m.file_index < 0 || m.file_index >= Fnb_input_files || m.stream_index < 0 ||
          m.stream_index >= Finput_files[m.file_index].nb_streams)
        Fail(Format(u"Could not find input stream #%d.%d", {m.file_index, m.stream_index}));
      if (m.sync_file_index < 0 || m.sync_file_index >= Fnb_input_files || m.sync_stream_index < 0 ||
          m.sync_stream_index >= Finput_files[m.sync_file_index].nb_streams)
        Fail(Format(u"Could not find sync stream #%d.%d", {m.sync_file_index, m.sync_stream_index}));
    }
  }
}

bool TCustomFFmpeg::InProgram(const TAVInputStream* ist) const {
  if (!Fopt_programid) return true;
  const AVFormatContext* ic = Finput_files[ist->file_index].ctx;
  for (unsigned p = 0; p < ic->nb_programs; ++p) {
    if (ic->programs[p]->id != Fopt_programid) continue;
    for (unsigned s = 0; s < ic->programs[p]->nb_stream_indexes; ++s)
      if (static_cast<int>(ic->programs[p]->stream_index[s]) == ist->st->index) return true;
  }
  return false;
}

// Frame thresholds: per kind, the largest probed frame count that enough
// unused streams reach.
void TCustomFFmpeg::ChooseFrameThresholds(Integer threshold[]) {
  Integer needed[AVMEDIA_TYPE_NB] = {};
  for (TAVOutputStream* ost : Fost_table)
    if (KindOf(ost) >= 0 && KindOf(ost) < AVMEDIA_TYPE_NB) ++needed[KindOf(ost)];
  if (Fstream_maps.empty()) {
    // Maps name their streams: only a choice by kind needs the counts, and
    // only of the kinds that the outputs take.
    bool kinds[AVMEDIA_TYPE_NB] = {};
    for (const AVMediaType kind : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_SUBTITLE})
      kinds[kind] = needed[kind] > 0;
    ProbeInputFrames(kinds);
  }
  for (Integer step = 1 << 30; step; step >>= 1) {
    Integer found[AVMEDIA_TYPE_NB] = {};
    for (int k = 0; k < AVMEDIA_TYPE_NB; ++k) threshold[k] += step;
    for (const TAVInputStream* ist : Finput_streams) {
      const Integer kind = ist->st->codecpar->codec_type;
      if (kind < 0 || kind >= AVMEDIA_TYPE_NB) continue;
      if (ist->discard && ist->st->discard != AVDISCARD_ALL && InProgram(ist) && ist->probed_frames >= threshold[kind])
        ++found[kind];
    }
    for (int k = 0; k < AVMEDIA_TYPE_NB; ++k)
      if (found[k] < needed[k]) threshold[k] -= step;
  }
}

void TCustomFFmpeg::MapOutputStreams(const Integer threshold[]) {
  for (size_t n = 0; n < Fost_table.size(); ++n) {
    TAVOutputStream* ost = Fost_table[n];
    const Integer kind = KindOf(ost);
    TAVInputStream* ist = nullptr;
    if (!Fstream_maps.empty()) {
      const TAVStreamMap& m = Fstream_maps[n];
      ist = Finput_streams[Finput_files[m.file_index].ist_index + m.stream_index];
      ost->sync_ist = Finput_streams[Finput_files[m.sync_file_index].ist_index + m.sync_stream_index];
      if (ist->st->codecpar->codec_type != kind) {
        DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
        Fail(Format(u"Codec type mismatch for mapping #%d.%d (%s) -> #%d.%d (%s)",
                    {m.file_index, m.stream_index, FFUtils::MediaTypeText(ist->st->codecpar->codec_type),
                     ost->file_index, ost->index, FFUtils::MediaTypeText(kind)}));
      }
    } else {
      for (TAVInputStream* cand : Finput_streams) {
        if (cand->discard && cand->st->discard != AVDISCARD_ALL && InProgram(cand) &&
            cand->st->codecpar->codec_type == kind && (!FJoinMode || cand->file_index == ost->file_index) &&
            kind >= 0 && cand->probed_frames >= threshold[kind]) {
          ist = cand;
          break;
        }
      }
      if (!ist && !Fopt_programid) {
        for (TAVInputStream* cand : Finput_streams) {
          if (cand->st->codecpar->codec_type != kind || cand->st->discard == AVDISCARD_ALL) continue;
          if (FJoinMode) {
            if (cand->file_index == ost->file_index && cand->discard) {
              ist = cand;
              break;
            }
          } else {
            ist = cand;
          }
        }
      }
      if (!ist) {
        DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
        Fail(Format(u"Could not find input stream matching output stream #%d.%d (%s)",
                    {ost->file_index, ost->index, FFUtils::MediaTypeText(kind)}));
      }
      ost->sync_ist = ist;
    }
    ist->discard = false;
    ost->source_index =
        static_cast<Integer>(std::find(Finput_streams.begin(), Finput_streams.end(), ist) - Finput_streams.begin());
    ost->show_fps = true;
  }
}

namespace {

// The time base a copied stream hands its muxer. Unless the input's own is
// asked for, a stream clock finer than 2 ms whose codec counts coarser ticks
// gives way to the codec's frame time base: a muxer that counts in its
// stream's units (AVI) then writes one tick a picture, not dozens of empty
// ones. The libraries make the choice from the demuxer's codec state; a
// format without a name or flags of its own keeps their special cases for
// some muxers out, so that every muxer gets the same choice.
AVRational CopiedTimeBase(const AVStream* AInput, AVStream* AOutput, bool AInputTimeBase) {
  AVOutputFormat neutral{};
  neutral.name = "";
  if (FFAPI::avformat_transfer_internal_stream_timing_info(&neutral, AOutput, AInput,
                                                           AInputTimeBase ? AVFMT_TBCF_DEMUXER : AVFMT_TBCF_AUTO) < 0)
    return AInput->time_base;
  const AVRational tb = FFAPI::av_stream_get_codec_timebase(AOutput);
  return tb.num > 0 && tb.den > 0 ? tb : AInput->time_base;
}

}  // namespace

void TCustomFFmpeg::SetupStreamCopy(TAVOutputStream* ost, TAVInputStream* ist, bool shared) {
  const AVCodecParameters* ipar = ist->st->codecpar;
  AVStream* st = ost->st;
  if (ipar->extradata_size > std::numeric_limits<Integer>::max() - AV_INPUT_BUFFER_PADDING_SIZE)
    Fail(u"icodec.extradata_size is invalid (too large)");
  if (ipar->codec_type == AVMEDIA_TYPE_VIDEO) {
    if (Assigned(FOnInputVideoHook) || Assigned(FOnOutputVideoHook))
      Fail(u"-vcodec copy and VideoHook are incompatible (frames are not decoded)");
    if (Assigned(FOnInputFrameHook) || Assigned(FOnOutputFrameHook))
      Fail(u"-vcodec copy and FrameHook are incompatible (frames are not decoded)");
    if (Fusing_vhook) Fail(u"-vcodec copy and -vhook are incompatible (frames are not decoded)");
    if (!PostHooks().Empty()) Fail(u"-vcodec copy and PostHooks are incompatible (frames are not decoded)");
  } else if (ipar->codec_type == AVMEDIA_TYPE_AUDIO) {
    if (Faudio_volume != 256) Fail(u"-acodec copy and -vol are incompatible (frames are not decoded)");
    if (Assigned(FOnAudioHook)) Fail(u"-acodec copy and AudioHook are incompatible (frames are not decoded)");
  } else if (ipar->codec_type != AVMEDIA_TYPE_SUBTITLE && ipar->codec_type != AVMEDIA_TYPE_DATA &&
             ipar->codec_type != AVMEDIA_TYPE_ATTACHMENT) {
    Fail(u"invalid codec_type of output stream");
  }
  if (shared) return;
  const uint32_t forcedTag = ost->enc_ctx ? ost->enc_ctx->codec_tag : 0;
  if (FFAPI::avcodec_parameters_copy(st->codecpar, ipar) < 0) Fail(u"av_mallocz fail");
  const AVOutputFormat* of = Foutput_files[ost->file_index]->oformat;
  if (forcedTag) {
    st->codecpar->codec_tag = forcedTag;
  } else if (of->codec_tag && FFAPI::av_codec_get_id(of->codec_tag, ipar->codec_tag) != ipar->codec_id &&
             FFAPI::av_codec_get_tag(of->codec_tag, ipar->codec_id) != 0) {
    st->codecpar->codec_tag = 0;
  }
  // What the stream states beside its packets goes along with them: the
  // display's turn, the decoder's buffer and peak rate.
  for (int i = 0; i < ist->st->nb_side_data; ++i) {
    const AVPacketSideData& data = ist->st->side_data[i];
    uint8_t* copy = FFAPI::av_stream_new_side_data(st, data.type, data.size);
    if (!copy) Fail(u"Could not alloc buffer.");
    std::memcpy(copy, data.data, data.size);
  }
  st->time_base = CopiedTimeBase(ist->st, st, Fcopy_tb);
  // The rates go along with every kind: a timecode track (data) counts
  // its frames at its stream's rate, which MOV writes with it.
  st->avg_frame_rate = ist->st->avg_frame_rate;
  st->r_frame_rate = ist->st->r_frame_rate;
  if (ipar->codec_type == AVMEDIA_TYPE_VIDEO) {
    // An aspect ratio asked for goes over the source's. Without a size
    // given it is reckoned on the pictures' own size, not on a 4:3 picture
    // assumed, which would give a 16:9 picture asked for as 16:9 another
    // shape. The muxer gets the same ratio in both places: one that differs
    // from the stream's own refuses the header.
    AVRational sar = ost->enc_ctx ? ost->enc_ctx->sample_aspect_ratio : AVRational{0, 1};
    if (!sar.num && ost->frame_aspect_ratio > 0 && ipar->width > 0 && ipar->height > 0)
      sar = SampleAspectOf(ost->frame_aspect_ratio, ipar->width, ipar->height);
    if (!sar.num)
      sar = ist->st->sample_aspect_ratio.num ? ist->st->sample_aspect_ratio
            : ipar->sample_aspect_ratio.num  ? ipar->sample_aspect_ratio
                                             : AVRational{0, 1};
    st->sample_aspect_ratio = st->codecpar->sample_aspect_ratio = sar;
  } else if (ipar->codec_type == AVMEDIA_TYPE_AUDIO) {
    if ((ipar->codec_id == AV_CODEC_ID_MP3 && ipar->block_align == 1) || ipar->codec_id == AV_CODEC_ID_AC3)
      st->codecpar->block_align = 0;
  }
}

void TCustomFFmpeg::SetupAudioEncoder(TAVOutputStream* ost, TAVInputStream* ist) {
  AVCodecContext* enc = ost->Enc();
  const AVCodecParameters* ipar = ist->st->codecpar;
  // The source's rate, not halved for a low resolution: no sound decoder of
  // these libraries decodes at one (they bound "lowres" at 0 for sound), so
  // halving would only resample sound that came at its full rate.
  if (enc->sample_rate == 0) enc->sample_rate = ipar->sample_rate;
  if (ost->enc) ChooseSampleRate(enc, ost->enc);
  enc->time_base = AVRational{1, enc->sample_rate};
  if (enc->ch_layout.nb_channels == 0) {
    // No count was given: the source's, laid out as given when that fits.
    const Integer channels = ist->asked_channels ? ist->asked_channels : ipar->ch_layout.nb_channels;
    const Int64 own = ipar->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? static_cast<Int64>(ipar->ch_layout.u.mask) : 0;
    SetChannels(
        enc, channels,
        __builtin_popcountll(static_cast<uint64_t>(ost->channel_layout)) == channels ? ost->channel_layout : own);
  }
  if (enc->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || enc->ch_layout.order == AV_CHANNEL_ORDER_CUSTOM) {
    const int channels = enc->ch_layout.nb_channels;
    FFAPI::av_channel_layout_uninit(&enc->ch_layout);
    FFAPI::av_channel_layout_default(&enc->ch_layout, channels);
  }
  if (ost->enc) ChooseChannelLayout(enc, ost->enc);
  if (enc->sample_fmt == AV_SAMPLE_FMT_NONE) enc->sample_fmt = static_cast<AVSampleFormat>(ipar->format);
  if (ost->enc) ChooseSampleFormat(enc, ost->enc);
  // Samples made narrower keep no more bits than they hold.
  enc->bits_per_raw_sample = std::min(enc->bits_per_raw_sample, FFAPI::av_get_bytes_per_sample(enc->sample_fmt) * 8);
  // The decoder is not asked for the output's channel count: the resampler
  // mixes every source down alike, as the command of today does.
  ost->audio_resample = enc->sample_rate != ipar->sample_rate || Faudio_sync_method > 1;
  ost->resample_sample_fmt = ipar->format;
  ost->resample_channels = ipar->ch_layout.nb_channels;
  ost->resample_sample_rate = ipar->sample_rate;
}

void TCustomFFmpeg::SetupVideoEncoder(TAVOutputStream* ost, TAVInputStream* ist) {
  AVCodecContext* enc = ost->Enc();
  const AVCodecParameters* ipar = ist->st->codecpar;
  AVStream* st = ost->st;
  if (enc->pix_fmt == AV_PIX_FMT_NONE) enc->pix_fmt = static_cast<AVPixelFormat>(ipar->format);
  if (ost->enc) ChoosePixelFormat(enc, ost->enc);
  if (enc->pix_fmt == AV_PIX_FMT_NONE) Fail(u"Video pixel format is unknown, stream cannot be encoded");
  // A picture the display turns sideways is written upright: its size
  // is the turned one.
  bool sideways = false;
  const bool turned = !FFUtils::UprightFilters(ist->st, &sideways).empty();
  const Integer width = ist->DecodedWidth(), height = ist->DecodedHeight();
  if (enc->width == 0) enc->width = sideways ? height : width;
  if (enc->height == 0) enc->height = sideways ? width : height;
  ost->video_resample = turned || enc->width != width || enc->height != height || enc->pix_fmt != ipar->format;
  if (ost->video_resample) enc->bits_per_raw_sample = Fframe_bits_per_raw_sample;
  ost->resample_width = width;
  ost->resample_height = height;
  ost->resample_pix_fmt = ipar->format;
  // A cover picture's stated rate is its clock's (90000): a still has none.
  const bool still = ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC;
  if (!ost->frame_rate.num) {
    ost->frame_rate =
        ist->st->r_frame_rate.num && ist->st->r_frame_rate.den && !still ? ist->st->r_frame_rate : AVRational{25, 1};
  }
  if (ost->enc && ost->enc->supported_framerates && !Fforce_fps) {
    const AVRational* best = nullptr;
    double bestDist = 1e300;
    for (const AVRational* r = ost->enc->supported_framerates; r->num; ++r) {
      const double d = std::fabs(av_q2d(*r) - av_q2d(ost->frame_rate));
      if (d < bestDist) {
        bestDist = d;
        best = r;
      }
    }
    if (best) ost->frame_rate = *best;
  }
  enc->time_base = AVRational{ost->frame_rate.den, ost->frame_rate.num};
  enc->framerate = ost->frame_rate;
  st->avg_frame_rate = ost->frame_rate;
  const AVOutputFormat* of = Foutput_files[ost->file_index]->oformat;
  if (av_q2d(enc->time_base) < 0.001 &&
      (Fvideo_sync_method == 1 || (Fvideo_sync_method == -1 && !(of->flags & AVFMT_VARIABLE_FPS))))
    FFLog::LibraryLog(
        nullptr, AV_LOG_WARNING,
        "Frame rate very high for a muxer not effciciently supporting it.\nPlease consider specifiying a lower "
        "framerate, a different muxer or -vsync 2\n");
  const AVRational sar = ist->st->sample_aspect_ratio.num ? ist->st->sample_aspect_ratio : ipar->sample_aspect_ratio;
  if (ost->frame_aspect_ratio != 0) {
    enc->sample_aspect_ratio = {0, 1};
    FFAPI::av_reduce(&enc->sample_aspect_ratio.num, &enc->sample_aspect_ratio.den,
                     static_cast<int64_t>(ost->frame_aspect_ratio * enc->height * 10000),
                     static_cast<int64_t>(enc->width) * 10000, 255);
  } else if (sar.num) {
    enc->sample_aspect_ratio = sar;
  }
  // The turn was shown by the picture itself: a tag would turn it again.
  FFAPI::av_dict_set(&st->metadata, "rotate", nullptr, 0);
  OpenVideoFilters(ost, ist);
  st->sample_aspect_ratio = enc->sample_aspect_ratio;
  for (Int64& t : ost->forced_kf_pts) t = FFAPI::av_rescale_q(t, AV_TIME_BASE_Q, enc->time_base);
}

void TCustomFFmpeg::OpenVideoFilters(TAVOutputStream* ost, TAVInputStream* ist) {
  if (!FEnableFilter && !ost->has_filter_chain && FFUtils::UprightFilters(ist->st).empty()) return;
  // The message names what the filters reported, never an earlier failure.
  const String earlier = FLastErrMsg;
  FLastErrMsg.clear();
  if (ConfigureVideoFilters(ist, ost) == 0) {
    FLastErrMsg = earlier;
    return;
  }
  // A stream whose picture the probe never saw has no packet to show.
  const AVCodecParameters* ipar = ist->st->codecpar;
  if (ipar->format < 0 || ipar->width <= 0 || ipar->height <= 0)
    Fail(u"The video stream of \"" + NameOf(Finput_files[ist->file_index].ctx) + u"\" holds no picture.");
  FLastErrMsg = FLastErrMsg.empty() ? String(u"Error opening filters!") : u"Error opening filters: " + FLastErrMsg;
  Fail(FLastErrMsg);
}

namespace {

// Lines of a log gather up to this much before they are written.
constexpr size_t PassLogBlock = 65536;

String PassLogFailure(const TAVOutputStream* AOst, int AError) {
  return Format(u"Cannot write log file %s for pass-1 encoding: %s",
                {FileNameToString(AOst->logfile_name), SysErrorMessage(AError)});
}

// 0, or the system's cause of the write that failed.
int FlushPassLog(TAVOutputStream* AOst) {
  if (AOst->logfile_buffer.empty()) return 0;
  UnicodeProtocol::TUnicodeContext file;
  file.Handle = AOst->logfile;
  const int written = UnicodeProtocol::Write(file, reinterpret_cast<const unsigned char*>(AOst->logfile_buffer.data()),
                                             static_cast<int>(AOst->logfile_buffer.size()));
  AOst->logfile_buffer.clear();
  return written < 0 ? file.Error : 0;
}

}  // namespace

void WritePassLog(TAVOutputStream* AOst, const char* AText) {
  AOst->logfile_buffer += AText;
  if (AOst->logfile_buffer.size() < PassLogBlock) return;
  if (const int error = FlushPassLog(AOst)) Fail(PassLogFailure(AOst, error));
}

String KeepPassLogs(const std::vector<std::vector<TAVOutputStream*>>& AStreams) {
  // Every log is whole on the disk before the first one replaces its name.
  for (const auto& list : AStreams)
    for (TAVOutputStream* ost : list) {
      if (!ost || ost->logfile < 0) continue;
      int error = FlushPassLog(ost);
      if (!error && ::fsync(ost->logfile) != 0 && errno != EINVAL) error = errno;
      // The handle is gone whatever close() says.
      if (::close(ost->logfile) != 0 && !error) error = errno;
      ost->logfile = -1;
      if (error) return PassLogFailure(ost, error);
    }
  for (const auto& list : AStreams)
    for (TAVOutputStream* ost : list) {
      if (!ost || ost->logfile_temporary.empty()) continue;
      if (std::rename(ost->logfile_temporary.c_str(), ost->logfile_name.c_str()) != 0)
        return PassLogFailure(ost, errno);
      ost->logfile_temporary.clear();
    }
  return String();
}

String PassLogLengthReason(const TAVOutputStream* AOst, bool AFinal) {
  const Int64 frames = AOst->pass_log_frames, pictures = AOst->pass_log_pictures;
  if (frames <= 0) return String();
  String why;
  if (!AFinal && pictures > frames)
    why = Format(u"it holds %d frames, fewer than the source", {static_cast<Integer>(std::min<Int64>(frames, MaxInt))});
  // Frames a little off are some other pass's of nearly the same pictures,
  // which the rate control still spreads well.
  else if (AFinal && frames * 10 > pictures * 11 + 20)
    why = Format(u"it holds %d frames for %d of the source", {static_cast<Integer>(std::min<Int64>(frames, MaxInt)),
                                                              static_cast<Integer>(std::min<Int64>(pictures, MaxInt))});
  if (why.empty()) return why;
  return Format(u"Unusable log file \"%s\" for pass-2 encoding: %s", {FileNameToString(AOst->logfile_name), why});
}

void DropPassLog(TAVOutputStream* AOst) {
  if (AOst->logfile >= 0) ::close(AOst->logfile);
  AOst->logfile = -1;
  AOst->logfile_buffer.clear();
  if (!AOst->logfile_temporary.empty()) ::unlink(AOst->logfile_temporary.c_str());
  AOst->logfile_temporary.clear();
}

void TCustomFFmpeg::OpenPassLog(TAVOutputStream* ost) {
  AVCodecContext* enc = ost->Enc();
  if (ost->enc && ost->enc->id != AV_CODEC_ID_H264 && (enc->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2))) {
    const size_t position = std::find(Fost_table.begin(), Fost_table.end(), ost) - Fost_table.begin();
    AnsiString name = (Fpass_logfilename_prefix.empty() ? AnsiString("ffmpeg2pass") : Fpass_logfilename_prefix) + "-" +
                      std::to_string(position) + ".log";
    if (name.size() > 1023) name.resize(1023);
    const String shown = FileNameToString(name);
    if (enc->flags & AV_CODEC_FLAG_PASS1) {
      // Written as a new file of this run beside the log, which it replaces
      // only when the pass ends whole: another run with the same log name
      // at the same time never mixes its lines into this one's, and a pass
      // that fails or is stopped leaves an earlier log as it was.
      std::string temporary = name + ".XXXXXX";
      ost->logfile = ::mkostemp(temporary.data(), O_CLOEXEC);
      if (ost->logfile < 0) Fail(Format(u"Cannot write log file %s for pass-1 encoding", {shown}));
      ost->logfile_name = name;
      ost->logfile_temporary = temporary;
    } else {
      std::string contents;
      const Integer r = FFUtils::ReadFile(shown, contents);
      if (r == -12)
        Fail(Format(u"Could not allocate file buffer: Error reading log file \"%s\" for pass-2 encoding", {shown}));
      if (r != 0) Fail(Format(u"Cannot read file: Error reading log file \"%s\" for pass-2 encoding", {shown}));
      // Only the rate control of the library's own encoders (those with a
      // rate equation) reads the frame lines checked here; the others
      // (libvpx, libtheora, ffv1) read their log in words of their own.
      if (!enc->priv_data || !FFAPI::av_opt_find(enc->priv_data, "rc_eq", nullptr, 0, 0)) {
        enc->stats_in = FFAPI::av_strdup(contents.c_str());
        return;
      }
      AnsiString stats;
      String reason;
      if (!PassTwoStats(contents, enc, stats, reason))
        Fail(Format(u"Unusable log file \"%s\" for pass-2 encoding: %s", {shown, reason}));
      enc->stats_in = FFAPI::av_strdup(stats.c_str());
      // Whose log it is shows only in the pictures the pass encodes: the
      // source's stated length and rate do not tell how many the first
      // pass had (a variable-rate output takes each picture once).
      ost->logfile_name = name;
      ost->pass_log_frames = static_cast<Int64>(std::count(stats.begin(), stats.end(), ';'));
    }
  }
}

bool TCustomFFmpeg::SoundWithoutTimes(const TAVOutputStream* ost) const {
  const Integer file = FJoinMode ? 0 : ost->file_index;
  const AVOutputFormat* of = Foutput_files[file]->oformat;
  // AVI times its sound by the samples written, whatever the packets say.
  if (std::strcmp(of->name, "avi") != 0 && !(of->flags & AVFMT_NOTIMESTAMPS)) return false;
  // Sound alone has no picture to keep in step with.
  for (const TAVOutputStream* other : Foutput_streams_for_file[ost->file_index])
    if (other && KindOf(other) == AVMEDIA_TYPE_VIDEO) return true;
  return false;
}

void TCustomFFmpeg::SetupStreamParameters(TAVOutputStream* ost) {
  TAVInputStream* ist = Finput_streams[ost->source_index];
  const AVCodecParameters* ipar = ist->st->codecpar;
  const bool shared = FJoinMode && ost->file_index > 0;
  AVStream* st = ost->st;
  if (!shared) {
    if (Fmetadata_streams_autocopy) FFAPI::av_dict_copy(&st->metadata, ist->st->metadata, AV_DICT_DONT_OVERWRITE);
    st->disposition = ist->st->disposition;
  }
  if (ost->stream_copy) {
    SetupStreamCopy(ost, ist, shared);
    return;
  }

  // An encoded cover picture is the output's video, shown for the sound's
  // length: marked as a cover, a muxer would take it for a picture to store.
  st->disposition &= ~AV_DISPOSITION_ATTACHED_PIC;
  AVCodecContext* enc = ost->Enc();
  ost->encoding_needed = true;
  ist->decoding_needed = true;
  ost->resample_sample_fmt = ost->resample_pix_fmt = ipar->format;
  ost->resample_channels = ipar->ch_layout.nb_channels;
  ost->resample_sample_rate = ipar->sample_rate;
  ost->resample_width = ist->DecodedWidth();
  ost->resample_height = ist->DecodedHeight();
  if (enc->codec_type == AVMEDIA_TYPE_AUDIO) ost->continuous_audio = SoundWithoutTimes(ost);
  if (shared) {
    // Each segment filters its own input into the shared encoder.
    if (enc->codec_type == AVMEDIA_TYPE_VIDEO) OpenVideoFilters(ost, ist);
    return;
  }
  if (!ost->enc) ost->enc = FFAPI::avcodec_find_encoder(enc->codec_id);
  // Where the source's chroma lies and how many bits of its samples count
  // go on to the encoder, which writes them (a 10-bit source in 16-bit
  // samples stays 10-bit); a size or a format changed (see
  // SetupVideoEncoder) or a depth given by the caller outrank the source's.
  enc->chroma_sample_location = ipar->chroma_location;
  if (!enc->bits_per_raw_sample) enc->bits_per_raw_sample = ipar->bits_per_raw_sample;
  switch (enc->codec_type) {
    case AVMEDIA_TYPE_AUDIO: SetupAudioEncoder(ost, ist); break;
    case AVMEDIA_TYPE_VIDEO: SetupVideoEncoder(ost, ist); break;
    case AVMEDIA_TYPE_SUBTITLE:
      enc->time_base = AV_TIME_BASE_Q;
      if (!enc->width) enc->width = ipar->width;
      if (!enc->height) enc->height = ipar->height;
      break;
    default: Fail(u"invalid codec_type of output stream");
  }
  OpenPassLog(ost);
}

namespace {

// A subtitle encoder writes the script header (the styles) that the source's
// decoder makes; decoders open after the encoders, so one is opened for it.
void CopySubtitleHeader(TCustomFFmpeg* AOwner, TAVOutputStream* AOst, const TAVInputStream* AIst) {
  AVCodecContext* enc = AOst->enc_ctx;
  if (enc->codec_type != AVMEDIA_TYPE_SUBTITLE || enc->subtitle_header) return;
  const AVCodec* codec = AIst->dec ? AIst->dec : FFAPI::avcodec_find_decoder(AIst->st->codecpar->codec_id);
  if (!codec) return;  // the decoders' opening says so
  AVCodecContext* dec = FFAPI::avcodec_alloc_context3(codec);
  if (!dec) Fail(u"avcodec_alloc_context failed");
  auto freeDecoder = ScopeExit([&] { FFAPI::avcodec_free_context(&dec); });
  FFAPI::avcodec_parameters_to_context(dec, AIst->st->codecpar);
  dec->pkt_timebase = AIst->st->time_base;
  if (FFAPI::avcodec_open2(dec, codec, nullptr) < 0 || !dec->subtitle_header || dec->subtitle_header_size <= 0) return;
  // Text encoders read the header as a C string.
  enc->subtitle_header = static_cast<uint8_t*>(FFAPI::av_mallocz(dec->subtitle_header_size + 1));
  if (!enc->subtitle_header) {
    FFHelpers::Log(AOwner, llError, u"av_malloc failed");
    Fail(u"av_malloc failed");
  }
  std::memcpy(enc->subtitle_header, dec->subtitle_header, dec->subtitle_header_size);
  enc->subtitle_header_size = dec->subtitle_header_size;
}

}  // namespace

void TCustomFFmpeg::OpenEncoders() {
  for (TAVOutputStream* ost : Fost_table) {
    if (!ost->encoding_needed || (FJoinMode && ost->file_index > 0)) continue;
    if (!ost->enc) {
      DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
      Fail(Format(u"Encoder (codec id %d) not found for output stream #%d.%d (%s)",
                  {static_cast<Integer>(ost->enc_ctx->codec_id), ost->file_index, ost->index,
                   FFUtils::MediaTypeText(KindOf(ost))}));
    }
    CopySubtitleHeader(this, ost, Finput_streams[ost->source_index]);
    if (FJoinMode) ost->join_codec_id = ost->enc_ctx->codec_id;
    String error;
    if (!OpenEncoder(ost, error)) {
      // The codec's own reason replaces the old advice to read the log,
      // which the user of a job never sees.
      DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
      Fail(Format(u"Error while opening encoder for output stream #%d.%d (%s): %s",
                  {ost->file_index, ost->index, FFUtils::MediaTypeText(KindOf(ost)), error}) +
           EncoderRefusal(ost, error));
    }
    Fextra_size += ost->enc_ctx->extradata_size;
    if (ost->enc_ctx->codec_type == AVMEDIA_TYPE_AUDIO) {
      ost->fifo = FFAPI::av_audio_fifo_alloc(ost->enc_ctx->sample_fmt, ost->enc_ctx->ch_layout.nb_channels, 1024);
      if (!ost->fifo) Fail(u"av_fifo_alloc fail");
    }
  }
  for (TAVOutputStream* ost : Fost_table)
    if (ost->master && ost->Enc() && ost->Enc()->codec_type == AVMEDIA_TYPE_AUDIO && ost->encoding_needed) {
      ost->fifo = FFAPI::av_audio_fifo_alloc(ost->Enc()->sample_fmt, ost->Enc()->ch_layout.nb_channels, 1024);
      if (!ost->fifo) Fail(u"av_fifo_alloc fail");
    }
}

void TCustomFFmpeg::OpenDecoders() {
  for (size_t i = 0; i < Finput_streams.size(); ++i) {
    TAVInputStream* ist = Finput_streams[i];
    if (!ist->decoding_needed) continue;
    const AVCodec* codec = ist->dec ? ist->dec : FFAPI::avcodec_find_decoder(ist->st->codecpar->codec_id);
    const Integer localIndex = static_cast<Integer>(i) - Finput_files[ist->file_index].ist_index;
    if (!codec) {
      DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
      const String text = Format(u"Decoder (codec id %d) not found for input stream #%d.%d (%s)",
                                 {static_cast<Integer>(ist->st->codecpar->codec_id), ist->file_index, localIndex,
                                  FFUtils::MediaTypeText(ist->st->codecpar->codec_type)});
      Log(this, llError, text);
      Fail(text);
    }
    ist->dec = codec;
    AVCodecContext* dec = FFAPI::avcodec_alloc_context3(codec);
    if (!dec) Fail(u"avcodec_alloc_context failed");
    ist->dec_ctx = dec;
    FFAPI::avcodec_parameters_to_context(dec, ist->st->codecpar);
    dec->pkt_timebase = ist->st->time_base;
    dec->thread_count = ist->thread_count;
    for (const auto& [name, value] : ist->decoder_options) FFAPI::av_opt_set(dec, name.c_str(), value.c_str(), 0);
    FFUtils::KeepExplodingDecoderOffFrameThreads(dec, nullptr);
    if (FFAPI::avcodec_open2(dec, codec, nullptr) < 0) {
      DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
      const String text = Format(u"Error while opening decoder for input stream #%d.%d (%s)",
                                 {ist->file_index, localIndex, FFUtils::MediaTypeText(ist->st->codecpar->codec_type)});
      Log(this, llError, text);
      Fail(text);
    }
    TCriticalSection& lock = FFmpeg::CodecLock();
    std::lock_guard hold(lock);
    FDecoderList.push_back(dec);
  }
}

void TCustomFFmpeg::ResetInputClocks() {
  for (TAVInputStream* ist : Finput_streams) {
    const AVRational rate = ist->st->avg_frame_rate;
    ist->pts = rate.num && rate.den
                   ? -static_cast<Int64>(ist->st->codecpar->video_delay * 1000000.0 * rate.den / rate.num)
                   : 0;
    ist->next_pts = NoPts;
    ist->is_start = true;
  }
}

void TCustomFFmpeg::ApplyMetadataMaps(Integer realOutputs) {
  for (const TAVMetaDataMap& m : Fmeta_data_maps) {
    auto bad = [this](const char16_t* what, Integer index) {
      const String text = Format(u"Invalid %s index %d while processing metadata maps", {String(what), index});
      Log(this, llError, text);
      DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
      Fail(text);
    };
    if (m.out.file < 0 || m.out.file >= realOutputs) bad(u"output file", m.out.file);
    if (m.in.file < 0 || m.in.file >= Fnb_input_files) bad(u"input file", m.in.file);
    auto pick = [&](const TAVMetaDataMapSpec& spec, AVFormatContext* ctx) -> AVDictionary** {
      switch (spec.type) {
        case 's':
          if (spec.index < 0 || spec.index >= static_cast<Integer>(ctx->nb_streams)) bad(u"stream", spec.index);
          return &ctx->streams[spec.index]->metadata;
        case 'c':
          if (spec.index < 0 || spec.index >= static_cast<Integer>(ctx->nb_chapters)) bad(u"chapter", spec.index);
          return &ctx->chapters[spec.index]->metadata;
        case 'p':
          if (spec.index < 0 || spec.index >= static_cast<Integer>(ctx->nb_programs)) bad(u"program", spec.index);
          return &ctx->programs[spec.index]->metadata;
        default: return &ctx->metadata;
      }
    };
    AVDictionary** out = pick(m.out, Foutput_files[m.out.file]);
    AVDictionary** in = pick(m.in, Finput_files[m.in.file].ctx);
    FFAPI::av_dict_copy(out, *in, AV_DICT_DONT_OVERWRITE);
  }
  if (Fmetadata_global_autocopy && Fnb_input_files > 0)
    for (Integer i = 0; i < realOutputs; ++i)
      FFAPI::av_dict_copy(&Foutput_files[i]->metadata, Finput_files[0].ctx->metadata, AV_DICT_DONT_OVERWRITE);
}

void TCustomFFmpeg::ApplyChapterMaps(Integer realOutputs) {
  for (const TAVChapterMap& m : Fchapter_maps) {
    if (m.in_file < 0 || m.in_file >= Fnb_input_files) {
      const String text = Format(u"Invalid input file index %d in chapter mapping.", {m.in_file});
      Log(this, llError, text);
      DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
      Fail(text);
    }
    if (m.out_file < 0 || m.out_file >= realOutputs) {
      const String text = Format(u"Invalid output file index %d in chapter mapping.", {m.out_file});
      Log(this, llError, text);
      DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
      Fail(text);
    }
    CopyChapters(Finput_files[m.in_file].ctx, Foutput_files[m.out_file],
                 Fstart_time - Finput_files_ts_offset[m.in_file], Frecording_time, Fmetadata_chapters_autocopy);
  }
  if (Fchapter_maps.empty())
    for (Integer i = 0; i < Fnb_input_files; ++i) {
      if (!Finput_files[i].ctx->nb_chapters) continue;
      for (Integer j = 0; j < realOutputs; ++j)
        CopyChapters(Finput_files[i].ctx, Foutput_files[j], Fstart_time - Finput_files_ts_offset[i], Frecording_time,
                     Fmetadata_chapters_autocopy);
      break;
    }
}

void TCustomFFmpeg::InitBitstreamFilters() {
  for (TAVOutputStream* ost : Fost_table) {
    if (FJoinMode && ost->file_index > 0) continue;
    std::vector<AnsiString> names = ost->bitstream_filters;
    // AVI takes H.264 with start codes only; a copy from MP4 or Matroska
    // carries the lengths of its units instead, which the muxer refuses.
    const AVOutputFormat* of = Foutput_files[ost->file_index]->oformat;
    if (ost->stream_copy && ost->st->codecpar->codec_id == AV_CODEC_ID_H264 && std::strcmp(of->name, "avi") == 0 &&
        std::find(names.begin(), names.end(), AnsiString("h264_mp4toannexb")) == names.end())
      names.insert(names.begin(), AnsiString("h264_mp4toannexb"));
    for (const AnsiString& name : names) {
      const AVBitStreamFilter* filter = FFAPI::av_bsf_get_by_name(name.c_str());
      AVBSFContext* bsf = nullptr;
      if (!filter || FFAPI::av_bsf_alloc(filter, &bsf) < 0)
        Fail(Format(u"Unknown bitstream filter %s", {U(name.c_str())}));
      ost->bsfs.push_back(bsf);
      const AVCodecParameters* in = ost->bsfs.size() > 1 ? ost->bsfs[ost->bsfs.size() - 2]->par_out : ost->st->codecpar;
      FFAPI::avcodec_parameters_copy(bsf->par_in, in);
      bsf->time_base_in = ost->st->time_base;
      const int ret = FFAPI::av_bsf_init(bsf);
      if (ret < 0) Fail(FFUtils::ErrorText(U(name.c_str()), ret));
    }
    if (!ost->bsfs.empty()) FFAPI::avcodec_parameters_copy(ost->st->codecpar, ost->bsfs.back()->par_out);
  }
}

void TCustomFFmpeg::WriteHeaders(Integer realOutputs) {
  for (Integer i = 0; i < realOutputs; ++i) {
    AVFormatContext* oc = Foutput_files[i];
    if (TOutputFrameInfo* info = RawOutput(i)) {
      info->FormatContext = oc;
      info->FrameNumber = 0;
      for (TAVOutputStream* ost : Foutput_streams_for_file[i]) {
        if (!ost || ost->index != 0) continue;
        // Copied packets keep the source's pictures, which the stream states.
        if (ost->stream_copy) {
          info->PixelFormat = ost->st->codecpar->format;
          info->Width = ost->st->codecpar->width;
          info->Height = ost->st->codecpar->height;
        } else if (ost->Enc()) {
          info->PixelFormat = ost->Enc()->pix_fmt;
          info->Width = ost->Enc()->width;
          info->Height = ost->Enc()->height;
        }
      }
      if (!FrameOutput::Attach(info, NameOf(oc))) {
        FFLog::LibraryLog(nullptr, AV_LOG_ERROR, "Invalid FrameOutputAdapter\n");
        DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
        Fail(Format(u"Could not write header for output file #%d (incorrect codec parameters ?)", {i}));
      }
      FrameOutput::Write(info, FrameOutput::wsHeader);
      continue;
    }
    // An AVI keeps no time for its sound, which starts with its file: the
    // library's shift of an encoder's early start, rounded up to a whole
    // picture, would only move the pictures against the sound (by 5 s in a
    // slide show).
    if (oc->avoid_negative_ts == AVFMT_AVOID_NEG_TS_AUTO && std::strcmp(oc->oformat->name, "avi") == 0)
      oc->avoid_negative_ts = AVFMT_AVOID_NEG_TS_DISABLED;
    BeginGuardedIO();
    const int ret = FFAPI::avformat_write_header(oc, nullptr);
    EndGuardedIO();
    if (ret == AVERROR_EXIT && FBroken) throw TRunStopped();
    if (ret < 0) {
      // A header that the file refused (a full disk) is no fault of the
      // codec parameters: the file's own error is the message.
      const int ioError = oc->pb && oc->pb->error < 0 ? oc->pb->error : IsWriteError(ret) ? ret : 0;
      const String text =
          ioError ? OutputErrorText(NameOf(oc), ioError)
                  : Format(u"Could not write header for output file #%d (incorrect codec parameters ?)", {i});
      Log(this, llError, OutputErrorText(NameOf(oc), ret));
      DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
      Fail(text);
    }
  }
  bool allRtp = realOutputs > 0;
  for (Integer i = 0; i < realOutputs; ++i) allRtp &= std::strcmp(Foutput_files[i]->oformat->name, "rtp") == 0;
  if (allRtp) {
    char sdp[2048];
    FFAPI::av_sdp_create(Foutput_files.data(), realOutputs, sdp, sizeof sdp);
    Log(this, llInfo, u"SDP:\r\n" + Trim(U(sdp)));
  }
}

void TCustomFFmpeg::LogStreamMapping() {
  Log(this, llVerbose, u"Stream mapping:");
  for (TAVOutputStream* ost : Fost_table) {
    const TAVInputStream* ist = Finput_streams[ost->source_index];
    const Integer local = ost->source_index - Finput_files[ist->file_index].ist_index;
    String line = Format(u"  Stream #%d.%d -> #%d.%d (%s)", {ist->file_index, local, FJoinMode ? 0 : ost->file_index,
                                                             ost->index, FFUtils::MediaTypeText(KindOf(ost))});
    if (ost->sync_ist != ist) {
      const Integer syncIndex = static_cast<Integer>(
          std::find(Finput_streams.begin(), Finput_streams.end(), ost->sync_ist) - Finput_streams.begin());
      line += Format(u" [sync #%d.%d (%s)]",
                     {ost->sync_ist->file_index, syncIndex - Finput_files[ost->sync_ist->file_index].ist_index,
                      FFUtils::MediaTypeText(ost->sync_ist->st->codecpar->codec_type)});
    }
    Log(this, llVerbose, line);
  }
}

void TCustomFFmpeg::SetupOutputs() {
  // The outputs' times start at the start time: the progress runs against
  // what they will hold, unless a recording time gave that length already.
  if (Fstart_time > 0 && Frecording_time == std::numeric_limits<Int64>::max() && FTotalOutputDuration > 0)
    FTotalOutputDuration = std::max<Int64>(FTotalOutputDuration - Fstart_time, 0);
  if (Frate_emu)
    for (TAVInputStream* ist : Finput_streams) ist->start = ClockMicroseconds();

  CollectOutputStreams();
  Integer threshold[AVMEDIA_TYPE_NB] = {};
  ChooseFrameThresholds(threshold);
  MapOutputStreams(threshold);
  ProbePictureFormats();
  // Codec parameters; in join mode the shared streams are set up once, by
  // the first segment.
  for (TAVOutputStream* ost : Fost_table) SetupStreamParameters(ost);
  // No shared encode buffer is sized for the pictures: each encoded packet
  // brings a buffer of its own size.
  OpenEncoders();
  OpenDecoders();
  ResetInputClocks();
  // Metadata maps and chapters.
  const Integer realOutputs = FJoinMode ? 1 : Fnb_output_files;
  ApplyMetadataMaps(realOutputs);
  ApplyChapterMaps(realOutputs);
  // Bitstream filters take the stream's final parameters.
  InitBitstreamFilters();
  WriteHeaders(realOutputs);
  DumpOutputs(this, Foutput_files.data(), Fnb_output_files, FJoinMode);
  if (Fverbose >= 0) LogStreamMapping();
}

// ---- the run

void TCustomFFmpeg::Transcode() {
  Fvideo_size = Faudio_size = Fextra_size = 0;
  Fnb_frames_dup = Fnb_frames_drop = 0;
  std::fill(std::begin(Fqp_histogram), std::end(Fqp_histogram), 0);
  auto cleanUp = ScopeExit([&] { CleanupRun(); });
  SetupOutputs();
  TranscodeLoop();
  FinishRun();
}

Integer TCustomFFmpeg::ChooseInputFile(const std::vector<bool>& notReady) {
  Integer fileIndex = -1;
  if (!FJoinMode) {
    double ipts_min = 1e100, opts_min = 1e100;
    for (TAVOutputStream* ost : Fost_table) {
      TAVInputStream* ist = Finput_streams[ost->source_index];
      if (ist->is_past_recording_time || notReady[ist->file_index]) continue;
      const double ipts = ist->pts / 1000000.0;
      // A decoder of a thread a core gives its pictures back as many
      // packets late: by what has come out alone, a stream would be read
      // ahead by as much, and the reading would depend on the machine.
      double opts = OutputPosition(ost);
      if (ost->encoding_needed && ist->read_dts != NoPts)
        opts = std::max(opts, (ist->read_dts - Fstart_time) / 1000000.0);
      if (!Finput_eof[ist->file_index]) {
        if (ipts < ipts_min) {
          ipts_min = ipts;
          if (Finput_sync) fileIndex = ist->file_index;
        }
        if (opts < opts_min) {
          opts_min = opts;
          if (!Finput_sync) fileIndex = ist->file_index;
        }
      }
      const Integer kind = KindOf(ost);
      if (kind >= 0 && kind < 4 && ost->frame_number >= Fmax_frames[kind]) {
        fileIndex = -1;
        break;
      }
    }
  } else {
    fileIndex = FCurrentInput;
    // Once every stream of the segment is past the recording time, so are
    // the later segments, whose times come after it: reading on would only
    // drop their packets.
    bool recording = false;
    for (TAVOutputStream* ost : Fost_table) {
      if (ost->file_index != FCurrentInput) continue;
      recording = recording || !Finput_streams[ost->source_index]->is_past_recording_time;
      const Integer kind = KindOf(ost);
      if (kind >= 0 && kind < 4 && ost->frame_number >= Fmax_frames[kind]) {
        fileIndex = -1;
        break;
      }
    }
    if (!recording) fileIndex = -1;
  }
  return fileIndex;
}

namespace {

// A leap of the packets' own times after a sign of damage, or of one
// stream's over another's loss, of at least this is a stretch lost; a
// shorter one may be the reordering of the stream's pictures. The decoded
// frames, in their order, show a loss of any length (see NoteDecoded).
constexpr Int64 DamagedStretch = 1000000;

}  // namespace

int TCustomFFmpeg::ReadInputPacket(TAVInputFile& source, AVFormatContext* ic, AVPacket* pkt) {
  int ret = 0;
  if (source.queued_next < source.queued.size()) {
    AVPacket*& queued = source.queued[source.queued_next++];
    FFAPI::av_packet_move_ref(pkt, queued);
    FFAPI::av_packet_free(&queued);
  } else {
    const FFLog::TContextWarningWatch watch(ic);
    BeginGuardedIO();
    ret = FFAPI::av_read_frame(ic, pkt);
    EndGuardedIO();
    // The warning may tell of bytes lost inside the packet read, before the
    // stream's next one.
    if (watch.Warned()) NoteReadDamage(static_cast<Integer>(&source - Finput_files.data()), ReadPlace(ic));
  }
  return ret;
}

void TCustomFFmpeg::NoteInputReach(TAVInputFile& source, const AVFormatContext* ic, const AVPacket* pkt) {
  // A stream the demuxer found while reading has no input stream of its own.
  if (pkt->stream_index >= 0 && pkt->stream_index < static_cast<int>(ic->nb_streams) &&
      pkt->stream_index < source.nb_streams) {
    const Int64 at = pkt->pts != NoPts ? pkt->pts : pkt->dts;
    if (at != NoPts && !Finput_streams[source.ist_index + pkt->stream_index]->place_only) {
      const Int64 end = FFAPI::av_rescale_q(at + std::max<Int64>(pkt->duration, 0),
                                            ic->streams[pkt->stream_index]->time_base, AV_TIME_BASE_Q);
      if (source.reached == NoPts || end > source.reached) source.reached = end;
      TAVInputStream* ist = Finput_streams[source.ist_index + pkt->stream_index];
      if (ist->read_end == NoPts || end > ist->read_end) ist->read_end = end;
    }
    if (source.clock_base == NoPts) source.clock_base = Finput_files_ts_offset[&source - Finput_files.data()];
    TAVInputStream* ist = Finput_streams[source.ist_index + pkt->stream_index];
    ist->furthest_pos = std::max(ist->furthest_pos, pkt->pos);
    ist->corrupt_from = NoPts;
    if ((pkt->flags & AV_PKT_FLAG_CORRUPT) && at != NoPts)
      ist->corrupt_from = FFAPI::av_rescale_q(at, ic->streams[pkt->stream_index]->time_base, AV_TIME_BASE_Q);
  }
}

void TCustomFFmpeg::AdjustInputTimestamps(Integer fileIndex, const AVFormatContext* ic, TAVInputStream* ist,
                                          AVPacket* pkt) {
  const Int64 offset = FFAPI::av_rescale_q(Finput_files_ts_offset[fileIndex], AV_TIME_BASE_Q, ist->st->time_base);
  if (pkt->dts != NoPts) pkt->dts += offset;
  if (pkt->pts != NoPts) pkt->pts += offset;
  const std::vector<Double>& scales = Finput_files_ts_scale[fileIndex];
  if (pkt->stream_index < static_cast<int>(scales.size()) && scales[pkt->stream_index] != 0) {
    const double scale = scales[pkt->stream_index];
    if (pkt->dts != NoPts) pkt->dts = static_cast<Int64>(pkt->dts * scale);
    if (pkt->pts != NoPts) pkt->pts = static_cast<Int64>(pkt->pts * scale);
  }
  if (ist->leap_from != NoPts && pkt->dts != NoPts) {
    // The stream's first packet past another's leap over lost bytes, on the file's clock.
    const Int64 at =
        FFAPI::av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q) - Finput_files_ts_offset[fileIndex];
    if (at - ist->leap_from >= DamagedStretch && ist->hole_from == NoPts) {
      ist->hole_from = ist->leap_from;
      ist->hole_to = at;
    }
    ist->leap_from = NoPts;
  }
  if ((ic->iformat->flags & AVFMT_TS_DISCONT) && pkt->dts != NoPts && ist->read_next_dts != NoPts && !Fcopy_ts) {
    const Int64 pktDts = FFAPI::av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
    const Int64 delta = pktDts - ist->read_next_dts;
    if (std::llabs(delta) > static_cast<Int64>(Fdts_delta_threshold * 1000000.0) || pktDts + 1 < ist->read_dts) {
      // A leap ahead past bytes the reader lost is the loss, not a new clock.
      // Two recordings joined end to end leap too, and the reader sees the
      // join as damage (their continuity counters restart), but no bytes
      // lie between them that could have held the time leapt over.
      if (delta > 0 && ist->read_damage && ist->hole_from == NoPts && CouldHoldLeap(fileIndex, ist, pkt, delta)) {
        ist->hole_from = ist->read_next_dts - Finput_files_ts_offset[fileIndex];
        ist->hole_to = pktDts - Finput_files_ts_offset[fileIndex];
        // The file's other streams lost those bytes too, but the offset
        // this leap moves hides their leap: each measures its own at its
        // next packet.
        const TAVInputFile& file = Finput_files[fileIndex];
        for (Integer i = file.ist_index; i < file.ist_index + file.nb_streams; ++i) {
          TAVInputStream* other = Finput_streams[i];
          if (other != ist && other->hole_from == NoPts && other->read_next_dts != NoPts)
            other->leap_from = other->read_next_dts - Finput_files_ts_offset[fileIndex];
        }
      }
      Finput_files_ts_offset[fileIndex] -= delta;
      const Int64 back = FFAPI::av_rescale_q(delta, AV_TIME_BASE_Q, ist->st->time_base);
      pkt->dts -= back;
      if (pkt->pts != NoPts) pkt->pts -= back;
      if (Fverbose > 2)
        Log(this, llVerbose,
            Format(u"timestamp discontinuity %d, new offset= %d", {delta, Finput_files_ts_offset[fileIndex]}));
    }
  }
  if (pkt->dts != NoPts) {
    ist->read_dts = FFAPI::av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
    ist->read_next_dts =
        ist->read_dts +
        (pkt->duration > 0 ? FFAPI::av_rescale_q(pkt->duration, ist->st->time_base, AV_TIME_BASE_Q) : 0);
    if (pkt->pos >= 0) {
      ist->read_pos = pkt->pos;
      TAVInputFile& file = Finput_files[fileIndex];
      if (file.first_pos < 0) {
        file.first_pos = pkt->pos;
        file.first_time = ist->read_dts;
      }
    }
  }
}

// Marks the stream done when its packet lies past the recording time.
bool TCustomFFmpeg::PastRecordingTime(TAVInputStream* ist, const AVPacket* pkt) {
  Int64 at = NoPts;
  if (pkt->pts != NoPts)
    at = FFAPI::av_rescale_q(pkt->pts, ist->st->time_base, AV_TIME_BASE_Q);
  else if (pkt->dts != NoPts)
    at = FFAPI::av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
  else if (ist->next_pts != NoPts)
    at = ist->pts;
  if (at == NoPts) {
    Log(this, llDebug, u"no timestamp information to check whether recording time exhausted or not.");
  } else if (at >= Fstart_time + Frecording_time) {
    ist->is_past_recording_time = true;
    return true;
  }
  return false;
}

// A failed read: damaged data is passed over (up to a run of 1000 reads), a
// time-out fails the run, anything else ends the file, which in a join
// moves on to the next segment. True when the loop ends.
bool TCustomFFmpeg::InputReadFailed(Integer fileIndex, AVFormatContext* ic, int ret, Integer& damagedReads) {
  if (FBroken) return true;
  if (ret == AVERROR_INVALIDDATA && ++damagedReads < 1000) {
    // Damaged data inside the file: the demuxer resynchronises on the next read.
    Log(this, llWarning, FFUtils::ErrorText(NameOf(ic), ret));
    const TAVInputFile& file = Finput_files[fileIndex];
    for (Integer i = file.ist_index; i < file.ist_index + file.nb_streams; ++i) Finput_streams[i]->damage_seen = true;
    NoteReadDamage(fileIndex, ReadPlace(ic));
    return false;
  }
  // A time-out is no end of the input, nor a damage of it.
  if (ret == AVERROR_EXIT) Fail(FFUtils::ErrorText(NameOf(ic), ret));
  NoteInputEnd(fileIndex, ret == AVERROR_EOF || ret == AVERROR_INVALIDDATA ? 0 : ret);
  Finput_eof[fileIndex] = true;
  if (FJoinMode) {
    bool end = false;
    SwitchJoinSegment(fileIndex, end);
    return end;
  }
  if (Fopt_shortest && Finput_files[fileIndex].reached != NoPts)
    FShortestEnd = Finput_files[fileIndex].reached + Finput_files_ts_offset[fileIndex];
  return Fopt_shortest;
}

// Hands a packet of a stream in use, its times made the run's, to the
// outputs; false when it was none of theirs (an unknown or discarded
// stream, or past the recording time). The caller lets the packet go.
bool TCustomFFmpeg::ForwardInputPacket(Integer fileIndex, AVFormatContext* ic, AVPacket* pkt) {
  const TAVInputFile& file = Finput_files[fileIndex];
  if (pkt->stream_index >= file.nb_streams) return false;
  const Integer istIndex = file.ist_index + pkt->stream_index;
  TAVInputStream* ist = Finput_streams[istIndex];
  if (ist->discard) return false;
  NoteIndexedPlace(ist, pkt);
  AdjustInputTimestamps(fileIndex, ic, ist, pkt);
  NotePacketJump(fileIndex, ist, pkt);
  if (Frecording_time != std::numeric_limits<Int64>::max() && PastRecordingTime(ist, pkt)) return false;
  if (OutputPacket(ist, istIndex, pkt)) return true;
  const String text =
      Format(u"Error while decoding stream #%d.%d (%s)",
             {ist->file_index, pkt->stream_index, FFUtils::MediaTypeText(ist->st->codecpar->codec_type)});
  if (Fexit_on_error) {
    FFAPI::av_packet_unref(pkt);
    Fail(text);
  }
  // Broadcast captures hold many such damaged pictures: the run goes on,
  // and the line is one of the run's details, not a warning for each.
  if (Fverbose >= 0) Log(this, llVerbose, text);
  return true;
}

// A reader that takes the file in its order passes over the packets of a
// stream discarded at the input (the video, sound or subtitles turned off
// before it, another program, a disc title's streams not chosen), and
// bytes passed over count as lost. For the run, the reader hands them on
// too, for their places only; they go no further. A stream the reader
// thins (its packets but the key ones) leaves no sign in the places.
void TCustomFFmpeg::ReadDiscardedForPlace(bool ARead) {
  for (Integer f = 0; f < Fnb_input_files; ++f) {
    TAVInputFile& file = Finput_files[f];
    AVFormatContext* ic = file.ctx;
    for (Integer i = 0; i < file.nb_streams && i < static_cast<Integer>(ic->nb_streams); ++i) {
      TAVInputStream* ist = Finput_streams[file.ist_index + i];
      AVStream* st = ic->streams[i];
      if (!ARead) {
        if (ist->place_only) st->discard = AVDISCARD_ALL;
        ist->place_only = false;
      } else if (st->discard == AVDISCARD_ALL && ist->discard) {
        st->discard = AVDISCARD_DEFAULT;
        ist->place_only = true;
      } else if (st->discard > AVDISCARD_DEFAULT) {
        file.in_file_order = false;
      }
    }
    for (unsigned p = 0; p < ic->nb_programs; ++p) {
      AVProgram* program = ic->programs[p];
      if (ARead && program->discard == AVDISCARD_ALL) {
        program->discard = AVDISCARD_DEFAULT;
        file.programs_read.push_back(p);
      }
    }
    if (!ARead) {
      for (const unsigned p : file.programs_read) ic->programs[p]->discard = AVDISCARD_ALL;
      file.programs_read.clear();
    }
  }
}

void TCustomFFmpeg::TranscodeLoop() {
  Ftimer_start = ClockMicroseconds();
  Int64 reportClock = Ftimer_start;
  FCurrentInput = 0;
  FShortestEnd = NoPts;
  Finput_eof.assign(Fnb_input_files, false);
  std::vector<bool> notReady(Fnb_input_files, false);
  Integer notReadyCount = 0;
  // A run on the calling thread still honours the read time-out.
  const bool mainThread = GetCurrentThreadId() == MainThreadID();
  const TInterruptProc timeout(this, &TCustomFFmpeg::CheckIOTimeout);
  if (mainThread) FFLoad::InterruptList()->Add(GetCurrentThreadId(), this, timeout);
  auto unwatch = ScopeExit([&] {
    if (mainThread) FFLoad::InterruptList()->Remove(GetCurrentThreadId(), this, timeout);
  });
  AVPacket* pkt = FFAPI::av_packet_alloc();
  if (!pkt) Fail(u"Could not alloc buffer.");
  auto freePacket = ScopeExit([&] { FFAPI::av_packet_free(&pkt); });
  Integer damagedReads = 0;
  ReadDiscardedForPlace(true);
  auto discardAgain = ScopeExit([&] { ReadDiscardedForPlace(false); });

  while (!FBroken) {
    HoldPoint();
    const Integer fileIndex = ChooseInputFile(notReady);
    if (fileIndex < 0) {
      if (FJoinMode || notReadyCount == 0) break;
      notReady.assign(Fnb_input_files, false);
      notReadyCount = 0;
      Sleep(10);
      continue;
    }
    if (Flimit_filesize != 0 && Foutput_files[0]->pb &&
        FFAPI::avio_seek(Foutput_files[0]->pb, 0, SEEK_CUR) >= Flimit_filesize)
      break;

    AVFormatContext* ic = Finput_files[fileIndex].ctx;
    const int ret = ReadInputPacket(Finput_files[fileIndex], ic, pkt);
    if (ret == AVERROR(EAGAIN)) {
      notReady[fileIndex] = true;
      ++notReadyCount;
      continue;
    }
    if (ret < 0) {
      if (InputReadFailed(fileIndex, ic, ret, damagedReads)) break;
      continue;
    }
    damagedReads = 0;
    NoteInputReach(Finput_files[fileIndex], ic, pkt);
    NoteLostBytes(fileIndex, pkt);
    notReady.assign(Fnb_input_files, false);
    notReadyCount = 0;
    if (Fdo_pkt_dump && pkt->stream_index >= 0 && pkt->stream_index < static_cast<int>(ic->nb_streams))
      FFAPI::av_pkt_dump_log2(nullptr, AV_LOG_DEBUG, pkt, Fdo_hex_dump, ic->streams[pkt->stream_index]);

    // A packet dropped (of a stream no output takes, or past the recording
    // time) still moves the reading on, and the report with it.
    ForwardInputPacket(fileIndex, ic, pkt);
    FFAPI::av_packet_unref(pkt);
    if (ClockMicroseconds() - reportClock > ReportInterval) {
      // The file the packet came from; a join reads one segment at a time.
      PrintReport(false, FJoinMode ? FCurrentInput : fileIndex);
      reportClock = ClockMicroseconds();
    }
  }
}

namespace {

// The longest length the file states in its headers, in microseconds; 0
// when it states none. Only a stated length is a promise; one guessed from
// the bit rate or from the last time stamps is not. A container whose index
// is gone has its length guessed from what is left, but a video stream
// timed in whole frames (its time base one frame, as AVI's headers give
// it) still states its length by its frame count.
Int64 DeclaredLength(const AVFormatContext* AContext) {
  Int64 length = 0;
  if (AContext->duration != NoPts && AContext->duration > 0 &&
      AContext->duration_estimation_method == AVFMT_DURATION_FROM_STREAM)
    length = AContext->duration;
  for (unsigned i = 0; i < AContext->nb_streams; ++i) {
    const AVStream* st = AContext->streams[i];
    const AVRational tb = st->time_base, rate = st->avg_frame_rate;
    if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || (st->disposition & AV_DISPOSITION_ATTACHED_PIC) ||
        st->nb_frames <= 0)
      continue;
    if (tb.num <= 0 || tb.den <= 0 || rate.num <= 0 || rate.den <= 0) continue;
    if (static_cast<Int64>(tb.num) * rate.num != static_cast<Int64>(tb.den) * rate.den) continue;
    length = std::max<Int64>(length, FFAPI::av_rescale(st->nb_frames, static_cast<Int64>(tb.num) * 1000000, tb.den));
  }
  return length;
}

// The stated length counted from the file's first time stamp. Some
// muxers state the end time as the length: a file whose times start late
// (a recording of 10 h on) then states more than it can hold.
Int64 DeclaredFromStart(const AVFormatContext* AContext) {
  const Int64 length = DeclaredLength(AContext);
  const Int64 start = AContext->start_time != NoPts ? AContext->start_time : 0;
  return start > 0 && length > start ? length - start : length;
}

// More bytes between two packets read in the file's order than a container
// puts between its packets (headers, padding, an index chunk) were passed
// over by the reader.
constexpr Int64 ContainerOverhead = 4096;

}  // namespace

void TCustomFFmpeg::NoteReadDamage(Integer fileIndex, Int64 AAt) {
  TAVInputFile& file = Finput_files[fileIndex];
  file.damage_at = file.damage_open ? std::max(file.damage_at, AAt) : AAt;
  file.damage_open = true;
  file.damage_packets = 0;
  for (Integer i = file.ist_index; i < file.ist_index + file.nb_streams; ++i) {
    TAVInputStream* ist = Finput_streams[i];
    ist->damage_pos = ist->read_damage ? std::max(ist->damage_pos, AAt) : AAt;
    ist->read_damage = true;
    ist->damage_packets = 0;
  }
}

// Whether the bytes between the stream's last packet and this one could
// hold ALeap of time, at the rate at which the bytes read so far held
// theirs. A reader that lost bytes resynchronises past them, so a loss
// leaps over about the time they held, while the damage the reader sees
// at a join spans no bytes at all. Generous, as a rate varies along a
// file; true when there is no rate to tell by.
bool TCustomFFmpeg::CouldHoldLeap(Integer fileIndex, const TAVInputStream* ist, const AVPacket* pkt,
                                  Int64 ALeap) const {
  const TAVInputFile& file = Finput_files[fileIndex];
  if (pkt->pos < 0 || ist->read_pos < 0 || file.first_pos < 0 || ist->read_dts == NoPts) return true;
  const Int64 bytes = ist->read_pos - file.first_pos, time = ist->read_dts - file.first_time;
  if (bytes <= 0 || time <= 0) return true;
  const Int64 held = FFAPI::av_rescale(std::max<Int64>(pkt->pos - ist->read_pos, 0), time, bytes);
  constexpr Int64 RateSpread = 8;
  return ALeap <= held * RateSpread + DamagedStretch;
}

// The reader's signs in the packet itself: marked corrupt (a transport
// stream's lost packets), read while the reader warned as the file was
// probed, or lying past bytes that no packet took. Packets of one block
// (laced sound) share its place.
void TCustomFFmpeg::NoteLostBytes(Integer fileIndex, const AVPacket* pkt) {
  TAVInputFile& file = Finput_files[fileIndex];
  // A packet from past the loss, of any stream: the file goes on there.
  if (file.damage_open && ((pkt->pos >= 0 && pkt->pos > file.damage_at) || ++file.damage_packets > 64))
    file.damage_open = false;
  const Int64 at = pkt->pos >= 0 ? pkt->pos : file.last_pos;
  if (pkt->flags & AV_PKT_FLAG_CORRUPT) NoteReadDamage(fileIndex, std::max(at, ReadPlace(file.ctx)));
  if (at >= 0 && at < file.probe_damage_end) NoteReadDamage(fileIndex, file.probe_damage_end);
  if (pkt->pos < 0) return;
  file.furthest_pos = std::max(file.furthest_pos, pkt->pos);
  if (pkt->pos < file.last_pos) file.in_file_order = false;
  Int64 passedOver = 0;
  if (file.in_file_order && file.bytes_end >= 0 && pkt->pos - file.bytes_end > ContainerOverhead) {
    NoteReadDamage(fileIndex, pkt->pos - 1);
    passedOver = pkt->pos - file.bytes_end;
  }
  NoteBytesLost(fileIndex, pkt, passedOver);
  file.block_end = pkt->pos == file.last_pos ? file.block_end + pkt->size : pkt->pos + pkt->size;
  file.last_pos = pkt->pos;
  file.bytes_end = std::max(file.bytes_end, file.block_end);
}

namespace {

// The zero bytes in the packet that lie inside its units. The byte-stream
// format lets zeros stand only before a start code (writers pad to blocks
// so, between pictures or after the last), and H.264's and H.265's syntax
// lets no run of three occur inside a unit: a run that a start code or the
// packet's end (the next packet starts with one) does not follow took the
// bytes of the unit it stands in, as an unfinished download leaves them.
// MPEG video may pad with zeros anywhere between its units.
Int64 ZerosInsideUnits(const AVPacket* APacket) {
  Int64 lost = 0, run = 0;
  for (int i = 0; i < APacket->size; ++i) {
    if (APacket->data[i] == 0) {
      ++run;
      continue;
    }
    if (run >= 3 && APacket->data[i] != 1) lost += run;
    run = 0;
  }
  return lost;
}

}  // namespace

// A stream whose packets show no times of their own (an elementary
// stream) is timed by counting its frames: the bytes it lost show no jump
// in its times. The bytes passed over before the packet and those zeroed
// in it are counted, from the first packet that lost any.
void TCustomFFmpeg::NoteBytesLost(Integer fileIndex, const AVPacket* pkt, Int64 APassedOver) {
  const TAVInputFile& file = Finput_files[fileIndex];
  if (pkt->stream_index < 0 || pkt->stream_index >= file.nb_streams) return;
  TAVInputStream* ist = Finput_streams[file.ist_index + pkt->stream_index];
  if (pkt->pts != NoPts) {
    ist->shows_times = true;
    ist->lost_bytes = 0;
  }
  if (ist->shows_times) return;
  ++ist->untimed_packets;
  const AVCodecID codec = ist->st->codecpar->codec_id;
  // Units that carry their lengths (a configuration record for extra data)
  // start with zeros of their own.
  const AVCodecParameters* par = ist->st->codecpar;
  const bool byteStream = par->extradata_size < 1 || par->extradata[0] != 1;
  const Int64 zeros =
      (codec == AV_CODEC_ID_H264 || codec == AV_CODEC_ID_HEVC) && byteStream ? ZerosInsideUnits(pkt) : 0;
  const Int64 lost = (APassedOver > ContainerOverhead ? APassedOver : 0) + zeros;
  if (lost == 0) return;
  ist->lost_bytes += lost;
  if (ist->lost_bytes_at != NoPts) return;
  const AVRational rate = ist->st->avg_frame_rate.num > 0 ? ist->st->avg_frame_rate : ist->st->r_frame_rate;
  if (pkt->dts != NoPts)
    ist->lost_bytes_at = FFAPI::av_rescale_q(pkt->dts, ist->st->time_base, AV_TIME_BASE_Q);
  else if (rate.num > 0 && rate.den > 0)
    ist->lost_bytes_at = FFAPI::av_rescale(ist->untimed_packets - 1, static_cast<Int64>(rate.den) * 1000000, rate.num);
  else
    ist->lost_bytes_at = ist->decoded_end != NoPts ? ist->decoded_end : 0;
}

// The packets of a stream jump a second or more ahead after a sign that
// bytes were lost: that stretch of the source was lost. Without one the
// jump is the source's own, and a recording paused with its clocks
// running jumps picture and sound at once. Measured after the times were
// made continuous, so a reset of a broadcast's clock is no jump.
void TCustomFFmpeg::NotePacketJump(Integer fileIndex, TAVInputStream* ist, const AVPacket* pkt) {
  const AVMediaType type = ist->st->codecpar->codec_type;
  const bool warned = ist->read_damage;
  // A stream whose packets tell no place is watched for a few packets.
  if (warned && ((pkt->pos >= 0 && pkt->pos > ist->damage_pos) || ++ist->damage_packets > 64)) ist->read_damage = false;
  if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) return;
  // By the time shown: a reader that stores none for decoding (MKV) makes
  // one up from the times before, so the first picture past the loss is
  // given one from before it, and the leap shows only a packet later,
  // when the warning was spent.
  const Int64 at = pkt->pts != NoPts ? pkt->pts : pkt->dts;
  if (at == NoPts) return;
  // On the run's clock, where a corrected leap of the clock is none; the
  // stretch is kept on the file's, as the decoded times are.
  const Int64 from = FFAPI::av_rescale_q(at, ist->st->time_base, AV_TIME_BASE_Q);
  const Int64 to = from + FFAPI::av_rescale_q(std::max<Int64>(pkt->duration, 0), ist->st->time_base, AV_TIME_BASE_Q);
  const Int64 end = ist->packet_end;
  // A packet the reader marks corrupt lost bytes: its time is part of the
  // stretch lost, not of what was kept. A parser gives the mark of the
  // data it was fed to the packet that data completed, the one before, so
  // the packet after a marked one counts as lost too.
  const bool corrupt = (pkt->flags & AV_PKT_FLAG_CORRUPT) || ist->after_corrupt;
  ist->after_corrupt = (pkt->flags & AV_PKT_FLAG_CORRUPT) != 0;
  const Int64 reach = corrupt ? from : to;
  if (end == NoPts || reach > end) ist->packet_end = reach;
  if (!warned || end == NoPts || from <= end) return;
  ist->lost_from = end;
  ist->lost_to = from;
  if (from - end < DamagedStretch || ist->hole_from != NoPts) return;
  const Int64 offset = Finput_files_ts_offset[fileIndex];
  ist->hole_from = end - offset;
  ist->hole_to = from - offset;
}

namespace {

// A frame's length as the stream's rate gives it, for a frame that tells
// none of its own; a second where the stream states no rate.
Int64 FrameLength(const TAVInputStream* AIst) {
  const AVRational rate = AIst->st->avg_frame_rate.num > 0 ? AIst->st->avg_frame_rate : AIst->st->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) return DamagedStretch;
  return FFAPI::av_rescale(1000000, rate.den, rate.num);
}

}  // namespace

// A reader that resynchronises past damage and counts its packets (AVI)
// times the packets after it too early, with no jump. The file's index
// says where each packet lies: a packet found there (at its place or its
// chunk header's) later than the time it was given, by more than half of
// its own length (the rest is slack for the rounding of the times), lost
// the packets between.
void TCustomFFmpeg::NoteIndexedPlace(TAVInputStream* ist, const AVPacket* pkt) {
  const AVMediaType type = ist->st->codecpar->codec_type;
  if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) || pkt->pos < 0 || ist->hole_from != NoPts) return;
  AVStream* st = ist->st;
  const int count = FFAPI::avformat_index_get_entries_count(st);
  const Int64 at = pkt->dts != NoPts ? pkt->dts : pkt->pts;
  if (count <= 0 || at == NoPts) return;
  // An index that plays a place twice or goes back (an MP4's edit list)
  // cannot tell a packet's time by its place.
  if (ist->index_in_order < 0) {
    ist->index_in_order = 1;
    Int64 before = -1;
    for (int i = 0; i < count && ist->index_in_order; ++i) {
      const AVIndexEntry* e = FFAPI::avformat_index_get_entry(st, i);
      if (e && e->pos <= before) ist->index_in_order = 0;
      if (e) before = e->pos;
    }
  }
  if (!ist->index_in_order) return;
  // The first entry at or past the packet's header; the places rise with the times.
  constexpr Int64 ChunkHeader = 8;
  int lo = 0, hi = count - 1;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    const AVIndexEntry* e = FFAPI::avformat_index_get_entry(st, mid);
    if (e && e->pos < pkt->pos - ChunkHeader)
      lo = mid + 1;
    else
      hi = mid;
  }
  const AVIndexEntry* e = FFAPI::avformat_index_get_entry(st, lo);
  if (!e || (e->pos != pkt->pos && e->pos != pkt->pos - ChunkHeader)) return;
  const Int64 given = FFAPI::av_rescale_q(at, st->time_base, AV_TIME_BASE_Q);
  const Int64 indexed = FFAPI::av_rescale_q(e->timestamp, st->time_base, AV_TIME_BASE_Q);
  const Int64 length =
      pkt->duration > 0 ? FFAPI::av_rescale_q(pkt->duration, st->time_base, AV_TIME_BASE_Q) : FrameLength(ist);
  if ((indexed - given) * 2 <= length) return;
  ist->hole_from = given;
  ist->hole_to = indexed;
}

void TCustomFFmpeg::NoteDecoded(TAVInputStream* AIst, const AVFrame* AFrame) {
  const AVMediaType type = AIst->st->codecpar->codec_type;
  if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) return;
  if (!AFrame) {
    if (!AIst->damage_seen) AIst->damage_reach = AIst->packet_end;
    AIst->damage_seen = true;
    AIst->last_broken = true;
    return;
  }
  // On the run's clock, where a leap of the file's clock is none.
  Int64 from = AIst->pts, to = AIst->next_pts;
  if (type == AVMEDIA_TYPE_AUDIO) {
    if (AFrame->best_effort_timestamp != NoPts)
      from = FFAPI::av_rescale_q(AFrame->best_effort_timestamp, AIst->st->time_base, AV_TIME_BASE_Q);
    to = from + (AFrame->sample_rate > 0 ? static_cast<Int64>(AFrame->nb_samples) * 1000000 / AFrame->sample_rate : 0);
  }
  const bool broken = AFrame->decode_error_flags != 0 || (AFrame->flags & AV_FRAME_FLAG_CORRUPT) != 0;
  const bool heldFromBefore = AIst->damage_seen && AIst->damage_reach != NoPts && from < AIst->damage_reach;
  AIst->last_broken = heldFromBefore ? AIst->last_broken || broken : broken;
  const Int64 end = AIst->decoded_run_end;
  // Past packets lost to damage, the decoder may lose the frames up to the
  // next key frame too.
  const bool lostBefore =
      AIst->lost_from != NoPts && end != NoPts && std::max(AIst->lost_from, end) < std::min(AIst->lost_to, from);
  // Frames are missing where the gap before this one could hold one at the
  // stream's own length (half of it is slack for the rounding of the
  // times): after damage, however few went, they were lost.
  const Int64 length = to > from ? to - from : FrameLength(AIst);
  const bool missing = end != NoPts && from > end && (from - end) * 2 > length;
  // Named on the file's clock, as the packets were read.
  const Int64 offset = Finput_files_ts_offset[AIst->file_index];
  if ((AIst->damage_seen || lostBefore) && missing && AIst->hole_from == NoPts) {
    AIst->hole_from = end - offset;
    AIst->hole_to = from - offset;
  }
  if (missing) AIst->leaps.emplace_back(end - offset, from - offset);
  if (AIst->damage_reach == NoPts || from >= AIst->damage_reach) {
    AIst->damage_seen = false;
    AIst->damage_reach = NoPts;
  }
  if (end == NoPts || to > end) AIst->decoded_run_end = to;
  if (AIst->decoded_end == NoPts || to - offset > AIst->decoded_end) AIst->decoded_end = to - offset;
}

void TCustomFFmpeg::NoteDecodedEnds() {
  if (!FCutShort.empty() || FBroken) return;
  // A run cut to a length stops decoding before the packets it read end.
  const bool toTheEnd = Frecording_time == std::numeric_limits<Int64>::max() && Flimit_filesize == 0;
  auto startOf = [this](const TAVInputStream* AIst) {
    const AVFormatContext* ic = Finput_files[AIst->file_index].ctx;
    return ic->start_time != NoPts ? ic->start_time : 0;
  };
  // Where decoding stopped for good short of the stream's packets' end;
  // NoPts where it did not.
  auto stoppedAt = [&](const TAVInputStream* AIst) {
    if (!toTheEnd || AIst->read_end == NoPts) return NoPts;
    const Int64 start = startOf(AIst);
    const Int64 decoded = AIst->decoded_end == NoPts ? start : AIst->decoded_end;
    const Int64 slack = std::max<Int64>(DamagedStretch, (AIst->read_end - start) / 50);
    return decoded + slack < AIst->read_end ? decoded : NoPts;
  };
  // The stretch a stream lost, as text: a hole inside, on to the end of
  // its packets where decoding never came back past it (the pictures
  // after it wait in vain for a key picture); else from where decoding
  // stopped for good.
  auto stretch = [&](const TAVInputStream* AIst) {
    const Int64 start = startOf(AIst), stopped = stoppedAt(AIst);
    Int64 from = AIst->hole_from, to = AIst->hole_to;
    if (from == NoPts) from = stopped;
    if (stopped != NoPts && (AIst->hole_from == NoPts || stopped < AIst->hole_to + DamagedStretch)) to = AIst->read_end;
    return u"from " + FFUtils::TimeToText(std::max<Int64>(from - start, 0)) + u" to " +
           FFUtils::TimeToText(std::max<Int64>(to - start, 0));
  };
  // A stream of the file that leapt across the stretch another lost, with
  // no sign of its own (a reader that passes over bytes without a word, a
  // decoder that takes the pictures after them), lost it too.
  for (const TAVInputStream* ist : Finput_streams) {
    if (ist->hole_from == NoPts) continue;
    for (TAVInputStream* o : Finput_streams) {
      if (o->file_index != ist->file_index || o->hole_from != NoPts) continue;
      for (const auto& [from, to] : o->leaps)
        if (o->hole_from == NoPts && std::max(from, ist->hole_from) < std::min(to, ist->hole_to)) {
          o->hole_from = from;
          o->hole_to = to;
        }
    }
  }
  // A stretch lost inside is named before a stream that decoding lost from
  // there on.
  std::vector<TAVInputStream*> order;
  for (TAVInputStream* ist : Finput_streams)
    if (ist->hole_from != NoPts) order.push_back(ist);
  for (TAVInputStream* ist : Finput_streams)
    if (ist->hole_from == NoPts) order.push_back(ist);
  for (TAVInputStream* ist : order) {
    const AVMediaType type = ist->st->codecpar->codec_type;
    if (!ist->decoding_needed || (ist->read_end == NoPts && ist->lost_bytes == 0) ||
        (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO))
      continue;
    const AVFormatContext* ic = Finput_files[ist->file_index].ctx;
    const Int64 start = startOf(ist);
    const Int64 declared = DeclaredFromStart(ic);
    // A file that states no length is measured by what it holds.
    const Int64 reached = Finput_files[ist->file_index].reached;
    const Int64 end = reached != NoPts ? reached : ist->read_end != NoPts ? ist->read_end : ist->decoded_end;
    const Int64 held = end != NoPts ? std::max<Int64>(end - start, 0) : 0;
    const String name = u"The source \"" + NameOf(ic) + u"\" is damaged or cut short: ";
    const String of = declared > 0 ? u" of the " + FFUtils::TimeToText(declared) + u" it declares."
                                   : u" of the " + FFUtils::TimeToText(held) + u" it holds.";
    const String what = type == AVMEDIA_TYPE_VIDEO ? u"its video" : u"its sound";
    if (ist->hole_from != NoPts) {
      // Picture and sound that were both lost are both named, the picture
      // first: either alone would hide how much of the other went.
      const AVMediaType otherType = type == AVMEDIA_TYPE_VIDEO ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
      const TAVInputStream* other = nullptr;
      for (const TAVInputStream* o : Finput_streams)
        if (!other && o->file_index == ist->file_index && o->decoding_needed &&
            o->st->codecpar->codec_type == otherType && (o->hole_from != NoPts || stoppedAt(o) != NoPts))
          other = o;
      if (!other)
        FCutShort = name + what + u" could not be decoded " + stretch(ist) + of;
      else if (type == AVMEDIA_TYPE_VIDEO)
        FCutShort = name + u"its video could not be decoded " + stretch(ist) + u" and its sound " + stretch(other) + of;
      else
        FCutShort = name + u"its video could not be decoded " + stretch(other) + u" and its sound " + stretch(ist) + of;
      FDamageInside = true;
    } else if (ist->lost_bytes > 0) {
      FCutShort = name + what + u" lost " + IntToStr(ist->lost_bytes) + u" bytes at " +
                  FFUtils::TimeToText(std::max<Int64>(ist->lost_bytes_at - start, 0)) + of;
      FDamageInside = true;
    } else {
      const Int64 stopped = stoppedAt(ist);
      if (stopped == NoPts) continue;
      FCutShort = name + what + u" could be decoded only up to " +
                  FFUtils::TimeToText(std::max<Int64>(stopped - start, 0)) + of;
    }
    Log(this, llWarning, FCutShort);
    return;
  }
  if (toTheEnd && !NoteCutPackets()) NoteBrokenEnds();
}

void TCustomFFmpeg::NoteMisreadInputs() {
  if (!FCutShort.empty() || FBroken) return;
  for (Integer i = 0; i < Fnb_input_files; ++i) {
    const TAVInputFile& file = Finput_files[i];
    if (file.misread.empty()) continue;
    // What it held may be all there is: it is kept, and the job fails.
    FCutShort = u"The source \"" + NameOf(file.ctx) + u"\" is damaged or cut short: " + file.misread;
    FDamageInside = true;
    Log(this, llWarning, FCutShort);
    return;
  }
}

// The end of a file shows where it was cut or stopped: the reader's sign
// of lost bytes that no packet was read past (the file ending inside a
// packet), or the last sound frame broken. A file that states
// its length and ends inside a packet was cut short of it. One that
// states none (a transport or program stream, an elementary stream) has
// simply ended there, as a recorder stops amid a packet: what it held is
// converted, and the run says where it ended. Without a sign the end
// cannot be told from the file's own.
namespace {
// Whether the stream's last frame decoded broken. A threaded decoder (the
// pictures') flags a frame concealed or not by how its threads ran, so
// only the sound's, decoded in order, is a sign; the picture's end shows
// in the reader's.
bool EndsBroken(const TAVInputStream* AIst) {
  return AIst->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && AIst->last_broken;
}
}  // namespace

void TCustomFFmpeg::NoteBrokenEnds() {
  for (const TAVInputStream* ist : Finput_streams) {
    const AVMediaType type = ist->st->codecpar->codec_type;
    if (!ist->decoding_needed || (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)) continue;
    const TAVInputFile& file = Finput_files[ist->file_index];
    // A sign a stream kept from a loss the file's later packets went past
    // is no cut at its end.
    if (!file.damage_open && !file.ends_inside && file.trailing == 0 && !EndsBroken(ist)) continue;
    const AVFormatContext* ic = file.ctx;
    // A disc title's chapters end with their last cell, amid the packets
    // of the picture and sound that run on into the next: no cut.
    if (DVDInput::OwnsIO(ic->pb)) continue;
    const Int64 start = ic->start_time != NoPts ? ic->start_time : 0;
    const Int64 reached = file.reached == NoPts ? 0 : std::max<Int64>(file.reached - start, 0);
    const Int64 promised = DeclaredFromStart(ic);
    const String at = FFUtils::TimeToText(reached);
    if (promised <= 0) {
      // The picture's loss before the sound's, before a packet's whose
      // stream the run does not decode.
      bool picture = false, sound = false;
      for (const TAVInputStream* o : Finput_streams)
        if (o->file_index == ist->file_index && o->decoding_needed && EndsBroken(o))
          (o->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? picture : sound) = true;
      const char16_t* what = picture ? u"picture" : sound ? u"sound" : u"packet";
      const String in = FFUtils::TimeToText(ReachedInFile(ist->file_index));
      // Bytes after the last whole packet that begin none are no packet cut off.
      if (!picture && !sound && !file.ends_inside && !file.damage_open)
        FEndNote = u"The source \"" + NameOf(ic) + u"\" ends at " + in + u", with " + IntToStr(file.trailing) +
                   u" bytes after it that are none of its packets.";
      else
        FEndNote = u"The source \"" + NameOf(ic) + u"\" ends at " + in + u": its last " + what + u" was incomplete.";
      Log(this, llInfo, FEndNote);
      return;
    }
    // Whether a threaded decoder flags the last picture of a cut varies
    // from run to run: only the reader's sign fails a file. One that holds
    // all it declares is whole, though bytes after its last packet (its
    // index) are missing.
    if (!file.damage_open || reached >= promised) continue;
    FCutShort = u"The source \"" + NameOf(ic) + u"\" is damaged or cut short: it ends at " + at + u" of the " +
                FFUtils::TimeToText(promised) + u" it declares, its last packet cut off.";
    Log(this, llWarning, FCutShort);
    return;
  }
}

Int64 TCustomFFmpeg::ReachedInFile(Integer AFile) const {
  const TAVInputFile& file = Finput_files[AFile];
  const AVFormatContext* ic = file.ctx;
  const Int64 start = ic->start_time != NoPts ? ic->start_time : 0;
  // Where the clock leapt, by the streams the run takes, as the run's clock
  // made them continuous.
  Int64 end = NoPts;
  if (file.clock_base != NoPts && Finput_files_ts_offset[AFile] != file.clock_base)
    for (Integer i = file.ist_index; i < file.ist_index + file.nb_streams; ++i)
      if (Finput_streams[i]->packet_end != NoPts) end = std::max(end, Finput_streams[i]->packet_end);
  if (end != NoPts) return std::max<Int64>(end - file.clock_base - start, 0);
  return file.reached == NoPts ? 0 : std::max<Int64>(file.reached - start, 0);
}

void TCustomFFmpeg::NoteInputEnd(Integer AFile, int ARead) {
  if (!FCutShort.empty()) return;
  const TAVInputFile& file = Finput_files[AFile];
  // A stretch lost inside, which ends the file early when the reader counts
  // its packets, is the cause to name.
  for (Integer i = file.ist_index; i < file.ist_index + file.nb_streams; ++i)
    if (Finput_streams[i]->decoding_needed && Finput_streams[i]->hole_from != NoPts) return;
  const AVFormatContext* ic = file.ctx;
  const Int64 promised = DeclaredFromStart(ic);
  const bool declared = promised > 0;
  const Int64 start = ic->start_time != NoPts ? ic->start_time : 0;
  const Int64 reached = file.reached == NoPts ? 0 : std::max<Int64>(file.reached - start, 0);
  // Streams of one file rarely end together: a second, or 2 % of a long
  // file, is still its end.
  const Int64 slack = declared ? std::max<Int64>(1000000, promised / 50) : 0;
  if (ARead == 0 && !declared) {
    NoteUnreadTail(AFile, ReachedInFile(AFile));
    return;
  }
  if (ARead == 0 && declared) NoteCutBlock(AFile);
  if (ARead == 0 && reached + slack >= promised) return;
  const String name = NameOf(ic);
  const String length = declared ? u" of the " + FFUtils::TimeToText(promised) + u" it declares" : String();
  String cause = FFUtils::ErrorText(String(), ARead);
  cause.erase(0, 2);
  if (ARead == 0)
    FCutShort = u"The source \"" + name + u"\" is damaged or cut short: it ends at " + FFUtils::TimeToText(reached) +
                length + u".";
  else
    FCutShort = u"The source \"" + name + u"\" is damaged or cut short: it could not be read past " +
                FFUtils::TimeToText(reached) + length + u" (" + cause + u").";
  Log(this, llWarning, FCutShort);
}

namespace {

// Reads the file's bytes for a walk of its tail; the caller guards the I/O.
SourceTail::TReadAt TailReader(AVFormatContext* AContext) {
  return [AContext](Int64 AAt, uint8_t* ATo, Integer ACount) {
    if (FFAPI::avio_seek(AContext->pb, AAt, SEEK_SET) < 0) return 0;
    return std::max(FFAPI::avio_read(AContext->pb, ATo, ACount), 0);
  };
}

// Whether the stream's index holds packets past the furthest that were
// read: a file that states its length and holds an index of every packet
// (MP4's), or of its key pictures' clusters (Matroska's), lost those.
// The places rise with the packets in the file, whatever their times.
bool IndexGoesPast(const TAVInputStream* AIst) {
  const int count = FFAPI::avformat_index_get_entries_count(AIst->st);
  Int64 furthest = -1;
  for (int i = 0; i < count; ++i)
    if (const AVIndexEntry* e = FFAPI::avformat_index_get_entry(AIst->st, i)) furthest = std::max(furthest, e->pos);
  return furthest >= 0 && AIst->furthest_pos < furthest;
}

}  // namespace

// A Matroska file cut inside its last cluster ends inside a block, or a
// cluster that says more was to come. One that lost only its index (the
// Cues after its last cluster) ends on a whole one.
void TCustomFFmpeg::NoteCutBlock(Integer AFile) {
  TAVInputFile& file = Finput_files[AFile];
  AVFormatContext* ic = file.ctx;
  if (!ic->iformat || std::strcmp(ic->iformat->name, "matroska,webm") != 0) return;
  if (!ic->pb || file.furthest_pos < 0 || FFAPI::avio_size(ic->pb) <= 0) return;
  BeginGuardedIO();
  auto endIO = ScopeExit([this] { EndGuardedIO(); });
  const SourceTail::TTail tail = SourceTail::Measure(SourceTail::TContainer::Matroska, file.furthest_pos,
                                                     FFAPI::avio_size(ic->pb), TailReader(ic));
  if (tail.Known && tail.Partial) file.cut_track = tail.Track;
}

// A file that states its length holds all of every stream it carries,
// though its streams end apart. Its reader shows one cut short of that: a
// block or cluster the file ends inside, a last packet marked corrupt (the
// file ended inside it), or packets its index holds that were never read.
// A stream the job does not take lost nothing of the job's.
bool TCustomFFmpeg::NoteCutPackets() {
  for (Integer i = 0; i < Fnb_input_files; ++i) {
    const TAVInputFile& file = Finput_files[i];
    const AVFormatContext* ic = file.ctx;
    if (!Finput_eof[i] || DVDInput::OwnsIO(ic->pb)) continue;
    const Int64 promised = DeclaredFromStart(ic);
    if (promised <= 0) continue;
    const char* format = ic->iformat ? ic->iformat->name : "";
    const bool indexed =
        std::strcmp(format, "matroska,webm") == 0 || std::strcmp(format, "mov,mp4,m4a,3gp,3g2,mj2") == 0;
    Int64 at = NoPts;
    for (Integer s = file.ist_index; s < file.ist_index + file.nb_streams; ++s) {
      const TAVInputStream* ist = Finput_streams[s];
      const AVMediaType type = ist->st->codecpar->codec_type;
      if (ist->discard || (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)) continue;
      // Muxers number a Matroska file's tracks from 1, as its streams run.
      const bool cut = (file.cut_track >= 0 && (file.cut_track == 0 || ist->st->index + 1 == file.cut_track)) ||
                       ist->corrupt_from != NoPts || (indexed && IndexGoesPast(ist));
      if (!cut) continue;
      // Where its whole packets end: a packet cut off holds none of its time.
      Int64 end = ist->corrupt_from != NoPts ? ist->corrupt_from : ist->read_end;
      if (end == NoPts) end = file.reached != NoPts ? file.reached : 0;
      if (at == NoPts || end < at) at = end;
    }
    if (at == NoPts) continue;
    const Int64 start = ic->start_time != NoPts ? ic->start_time : 0;
    FCutShort = u"The source \"" + NameOf(ic) + u"\" is damaged or cut short: it ends at " +
                FFUtils::TimeToText(std::max<Int64>(at - start, 0)) + u" of the " + FFUtils::TimeToText(promised) +
                u" it declares, its last packet cut off.";
    Log(this, llWarning, FCutShort);
    return true;
  }
  return false;
}

// A recorder that stops leaves at most part of one packet after its last
// whole one: more than that was never read (an unfinished download's
// zeros, bytes no packet could be made of), and the file is damaged.
void TCustomFFmpeg::NoteUnreadTail(Integer AFile, Int64 AReached) {
  TAVInputFile& file = Finput_files[AFile];
  AVFormatContext* ic = file.ctx;
  const char* format = ic->iformat ? ic->iformat->name : "";
  SourceTail::TContainer container;
  if (std::strcmp(format, "mpegts") == 0)
    container = SourceTail::TContainer::Transport;
  else if (std::strcmp(format, "mpeg") == 0)
    container = SourceTail::TContainer::Program;
  else
    return;
  if (!ic->pb || DVDInput::OwnsIO(ic->pb) || file.furthest_pos < 0) return;
  BeginGuardedIO();
  auto endIO = ScopeExit([this] { EndGuardedIO(); });
  const Int64 size = FFAPI::avio_size(ic->pb);
  if (size <= 0) return;
  const SourceTail::TReadAt read = TailReader(ic);
  // A video CD's file wraps its packs in sectors of its own.
  uint8_t head[4] = {};
  if (container == SourceTail::TContainer::Program && read(0, head, 4) == 4 && std::memcmp(head, "RIFF", 4) == 0)
    return;
  const SourceTail::TTail tail = SourceTail::Measure(container, file.furthest_pos, size, read);
  // Less than one of the stream's own packets (a sector, for a program
  // stream) is no loss, whatever it holds.
  if (!tail.Known) return;
  if (tail.Left < tail.Packet || tail.Partial) {
    file.ends_inside = tail.Partial;
    if (!tail.Partial) file.trailing = tail.Left;
    return;
  }
  FCutShort = u"The source \"" + NameOf(ic) + u"\" is damaged or cut short: it ends at " +
              FFUtils::TimeToText(AReached) + u", with " + IntToStr(tail.Left) + u" bytes of the file after it unread.";
  Log(this, llWarning, FCutShort);
}

void TCustomFFmpeg::SwitchJoinSegment(Integer AFile, bool& AEnd) {
  const TAVInputFile& file = Finput_files[AFile];
  for (Integer i = file.ist_index; i < file.ist_index + file.nb_streams; ++i) {
    TAVInputStream* ist = Finput_streams[i];
    if (!ist->decoding_needed || ist->flushed) continue;
    OutputPacket(ist, i, nullptr);
    ist->flushed = true;
    // A segment's decoders are done with: a join of many files holds no
    // more than one segment's decoders (and their frame buffers) at a time.
    std::lock_guard hold(FFmpeg::CodecLock());
    if (ist->dec_ctx) CloseCodec(FDecoderList, ist->dec_ctx);
  }
  const bool last = AFile + 1 >= Fnb_input_files;
  // The encoders stay open across the seam: an encoder opened anew would
  // bring headers of its own that the output, written once, cannot carry
  // (an H.264 stream in MP4 is undecodable after such a seam). They are
  // drained once, after the last segment. What the segment's audio stages
  // still hold moves on to the next segment.
  for (TAVOutputStream* ost : Fost_table) {
    if (ost->file_index != AFile || !ost->encoding_needed) continue;
    if (last) {
      DrainEncoder(ost);
      continue;
    }
    TAVOutputStream* next = nullptr;
    for (TAVOutputStream* n : Fost_table)
      if (n->file_index == AFile + 1 && n->index == ost->index) next = n;
    if (!next) continue;
    FlushVideoFilters(ost);
    HoldLastPicture(ost);
    // The page of the segment's last subtitle is cleared in its time, or
    // when the next segment's first subtitle replaces it.
    if (ost->pending_clear) {
      FFAPI::av_packet_free(&next->pending_clear);
      std::swap(next->pending_clear, ost->pending_clear);
    }
    if (!ost->fifo || !next->fifo) continue;
    AVCodecContext* enc = ost->Enc();
    if (ost->resample) {
      for (;;) {
        AVFrame* f = FFAPI::av_frame_alloc();
        if (!f) Fail(u"Could not alloc buffer.");
        f->nb_samples = 4096;
        f->format = enc->sample_fmt;
        FFAPI::av_channel_layout_copy(&f->ch_layout, &enc->ch_layout);
        int n = -1;
        if (FFAPI::av_frame_get_buffer(f, 0) >= 0)
          n = FFAPI::swr_convert(ost->resample, f->extended_data, 4096, nullptr, 0);
        if (n > 0) FFAPI::av_audio_fifo_write(ost->fifo, reinterpret_cast<void**>(f->extended_data), n);
        FFAPI::av_frame_free(&f);
        if (n <= 0) break;
      }
    }
    const int samples = FFAPI::av_audio_fifo_size(ost->fifo);
    if (samples > 0) {
      AVFrame* f = FFAPI::av_frame_alloc();
      if (!f) Fail(u"Could not alloc buffer.");
      f->nb_samples = samples;
      f->format = enc->sample_fmt;
      FFAPI::av_channel_layout_copy(&f->ch_layout, &enc->ch_layout);
      if (FFAPI::av_frame_get_buffer(f, 0) >= 0) {
        FFAPI::av_audio_fifo_read(ost->fifo, reinterpret_cast<void**>(f->extended_data), samples);
        FFAPI::av_audio_fifo_write(next->fifo, reinterpret_cast<void**>(f->extended_data), samples);
      }
      FFAPI::av_frame_free(&f);
    }
  }
  double end = 0;
  for (TAVOutputStream* ost : Fost_table) {
    if (ost->file_index != AFile) continue;
    // What an encoder was handed counts, not what it has given back yet:
    // the encoders hold frames across the seam.
    const AVCodecContext* enc = ost->Enc();
    if (ost->encoding_needed && enc && enc->time_base.den) {
      Int64 next = ost->sync_opts;
      if (ost->fifo && enc->codec_type == AVMEDIA_TYPE_AUDIO) next += FFAPI::av_audio_fifo_size(ost->fifo);
      end = std::max(end, next * av_q2d(enc->time_base));
    } else {
      end = std::max(end, OutputPosition(ost));
    }
    ost->show_fps = false;
  }
  for (TAVOutputStream* next : Fost_table) {
    if (next->file_index != AFile + 1) continue;
    for (TAVOutputStream* prev : Fost_table)
      if (prev->file_index == AFile && prev->index == next->index) {
        next->sync_opts = prev->sync_opts;
        next->frame_number = prev->frame_number;
        next->last_written = prev->last_written;
        // The encoder is the one of the first segment, and so is its quality.
        next->quality = prev->quality;
        next->coded = prev->coded;
      }
  }
  if (last) {
    AEnd = true;
    return;
  }
  Finput_files_ts_offset[AFile + 1] += std::llround(1000000.0 * end);
  FCurrentInput = AFile + 1;
}

bool TCustomFFmpeg::Serves(TAVInputStream* AIst, Int64 AAt) {
  if (Fstart_time != 0 && AIst->pts < Fstart_time) return false;
  // The pictures a decoder still holds when the shortest input ends would
  // lengthen the output by its delay, which grows with the processors it
  // decodes on.
  if (FShortestEnd != NoPts && AAt >= FShortestEnd) return false;
  if (AIst->serving) return true;
  // A file sought before it was opened is read from the key picture before
  // the place sought: what lies before that place is decoded, not served,
  // or the output would start early with the sound alone (the pictures
  // before it fall to the video sync), or with the packets copied from there.
  const Int64 sought = Finput_files[AIst->file_index].sought;
  if (sought != NoPts && AAt < sought + Finput_files_ts_offset[AIst->file_index]) return false;
  AIst->serving = true;
  return true;
}

bool TCustomFFmpeg::CopyInputPacket(TAVInputStream* AIst, Integer AIstIndex, const AVPacket* APacket) {
  const AVCodecParameters* par = AIst->st->codecpar;
  if (!APacket) return true;
  AIst->pts = AIst->next_pts;
  if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate > 0 && par->frame_size > 0) {
    AIst->next_pts += static_cast<Int64>(1000000) * par->frame_size / par->sample_rate;
  } else if (APacket->duration > 0) {
    AIst->next_pts += FFAPI::av_rescale_q(APacket->duration, AIst->st->time_base, AV_TIME_BASE_Q);
  } else if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
    const AVRational r = AIst->st->avg_frame_rate.num ? AIst->st->avg_frame_rate : AIst->st->r_frame_rate;
    AIst->next_pts += r.num ? FFAPI::av_rescale_q(1, AVRational{r.den, r.num}, AV_TIME_BASE_Q) : 40000;
  }
  PaceRealTime(AIst);
  // A picture's place is its presentation: a key picture at the place
  // sought is decoded before it.
  const Int64 at =
      APacket->pts != NoPts ? FFAPI::av_rescale_q(APacket->pts, AIst->st->time_base, AV_TIME_BASE_Q) : AIst->pts;
  if (Serves(AIst, at))
    for (TAVOutputStream* ost : Fost_table)
      if (ost->source_index == AIstIndex && ost->stream_copy && (!FJoinMode || ost->file_index == FCurrentInput))
        CopyPacket(AIst, ost, APacket);
  return true;
}

bool TCustomFFmpeg::DecodeSubtitlePacket(TAVInputStream* AIst, Integer AIstIndex, const AVPacket* APacket) {
  AVCodecContext* dec = AIst->dec_ctx;
  AVPacket* empty = nullptr;
  if (!APacket) {
    empty = FFAPI::av_packet_alloc();
    if (!empty) return false;
  }
  bool ok = true;
  for (;;) {
    AVSubtitle sub{};
    int got = 0;
    const int ret = FFAPI::avcodec_decode_subtitle2(dec, &sub, &got, APacket ? const_cast<AVPacket*>(APacket) : empty);
    if (ret < 0) {
      ok = false;
      break;
    }
    if (!got) break;
    const Int64 pts = APacket && APacket->pts != NoPts ? APacket->pts : NoPts;
    PaceRealTime(AIst);
    if (Serves(AIst, AIst->pts))
      for (TAVOutputStream* ost : Fost_table)
        if (ost->source_index == AIstIndex && ost->encoding_needed && (!FJoinMode || ost->file_index == FCurrentInput))
          SubtitleOut(ost, AIst, &sub, pts);
    FFAPI::avsubtitle_free(&sub);
    if (APacket) break;
  }
  FFAPI::av_packet_free(&empty);
  if (!APacket && !FJoinMode)
    for (TAVOutputStream* ost : Fost_table)
      if (ost->source_index == AIstIndex && ost->encoding_needed) DrainEncoder(ost);
  return ok;
}

void TCustomFFmpeg::PrepareDecodedFrame(TAVInputStream* AIst, AVFrame* frame) {
  const AVCodecParameters* par = AIst->st->codecpar;
  AIst->pts = AIst->next_pts;
  if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
    // Decoders that work on several frames at once give a frame back some
    // packets after its own: its time is the frame's, not the latest packet's.
    const Int64 ts = frame->best_effort_timestamp;
    if (ts != NoPts) AIst->pts = FFAPI::av_rescale_q(ts, AIst->st->time_base, AV_TIME_BASE_Q);
    AIst->next_pts = AIst->pts;
    if (frame->sample_rate > 0) AIst->next_pts += static_cast<Int64>(frame->nb_samples) * 1000000 / frame->sample_rate;
    if (Assigned(FOnAudioHook)) CallAudioHook(AIst, frame);
    if (Faudio_volume != 256) ApplyVolume(frame);
  } else {
    const Int64 ts = frame->best_effort_timestamp;
    if (ts != NoPts) AIst->pts = FFAPI::av_rescale_q(ts, AIst->st->time_base, AV_TIME_BASE_Q);
    // A decoder's codec time base no longer tells its frames' length: the
    // packet's duration does, else the stream's frame rate.
    Int64 duration;
    if (frame->pkt_duration > 0) {
      duration = FFAPI::av_rescale_q(frame->pkt_duration, AIst->st->time_base, AV_TIME_BASE_Q);
    } else {
      const AVRational r = AIst->st->avg_frame_rate.num ? AIst->st->avg_frame_rate : AIst->st->r_frame_rate;
      duration = r.num ? FFAPI::av_rescale_q(1, AVRational{r.den, r.num}, AV_TIME_BASE_Q) : 40000;
    }
    AIst->next_pts = AIst->pts + duration * (frame->repeat_pict + 1);
    AIst->quality = frame->quality;
    PreProcessVideoFrame(AIst, frame);
  }
  PaceRealTime(AIst);
}

// A real-time input (-re) is read no faster than it plays: each stream,
// decoded or copied, waits until its position is due. The wait comes in
// short steps, so that a stop is seen while a far time stamp is awaited.
void TCustomFFmpeg::PaceRealTime(const TAVInputStream* AIst) {
  if (!Frate_emu) return;
  while (!FBroken) {
    const Int64 ahead = AIst->pts - (ClockMicroseconds() - AIst->start);
    if (ahead <= 1000) break;
    WaitMicroseconds(std::min<Int64>(ahead / 1000 * 1000, 50000));
  }
}

bool TCustomFFmpeg::OutputPacket(TAVInputStream* AIst, Integer AIstIndex, const AVPacket* APacket) {
  if (AIst->next_pts == NoPts) {
    AIst->next_pts = AIst->pts;
    // The clock starts a B-frame delay early for the packets' decode times.
    // A stream that carries no times (an elementary stream, a cover
    // picture) gives none to set it by: its pictures come out in the order
    // they are shown, the first one at the file's start (or the place it
    // was sought to), and each takes the clock in turn.
    if (APacket && APacket->dts == NoPts && APacket->pts == NoPts) {
      const TAVInputFile& file = Finput_files[AIst->file_index];
      const Int64 start = file.sought != NoPts ? file.sought : file.ctx->start_time != NoPts ? file.ctx->start_time : 0;
      AIst->next_pts = AIst->pts = start + Finput_files_ts_offset[AIst->file_index];
    }
  }
  if (APacket && APacket->dts != NoPts)
    AIst->next_pts = AIst->pts = FFAPI::av_rescale_q(APacket->dts, AIst->st->time_base, AV_TIME_BASE_Q);
  const AVCodecParameters* par = AIst->st->codecpar;

  if (!AIst->decoding_needed) return CopyInputPacket(AIst, AIstIndex, APacket);

  AVCodecContext* dec = AIst->dec_ctx;
  if (par->codec_type == AVMEDIA_TYPE_SUBTITLE) return DecodeSubtitlePacket(AIst, AIstIndex, APacket);

  // A decoder takes the packet whole or refuses it: a damaged sound packet
  // is a decoding error, not a call that consumes nothing.
  int ret = FFAPI::avcodec_send_packet(dec, APacket);
  bool ok = true;
  if (ret < 0 && ret != AVERROR_EOF && ret != AVERROR(EAGAIN)) {
    NoteDecoded(AIst, nullptr);
    // The end is taken all the same: the pictures the decoder still holds
    // come out below, and the encoders are drained.
    if (APacket) return false;
    ok = false;
  }
  AVFrame* frame = FFAPI::av_frame_alloc();
  if (!frame) Fail(u"Could not alloc buffer.");
  struct TFrameGuard {
    AVFrame*& F;
    ~TFrameGuard() { FFAPI::av_frame_free(&F); }
  } frameGuard{frame};
  Integer frames = 0;
  // A decoder being drained goes on past a picture it cannot decode to
  // those after it; the library ends a drain that only fails.
  Integer drainErrors = 0;
  constexpr Integer MaxDrainErrors = 64;
  for (;;) {
    ret = ReceiveDecodedFrame(AIst, frame);
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
    if (ret < 0) {
      NoteDecoded(AIst, nullptr);
      ok = false;
      if (APacket || ++drainErrors > MaxDrainErrors) break;
      continue;
    }
    if (++frames == 2 && APacket && Fverbose > 0 && (!AIst->multiple_frames_logged || Fverbose > 1)) {
      Log(this, llError, Format(u"Multiple frames in a packet from stream %d", {APacket->stream_index}));
      AIst->multiple_frames_logged = true;
    }
    PrepareDecodedFrame(AIst, frame);
    // Damage decoded as a frame of another shape is a frame lost.
    if (!OutputsTake(AIst, AIstIndex, frame)) {
      NoteDecoded(AIst, nullptr);
      ok = false;
      FFAPI::av_frame_unref(frame);
      continue;
    }
    NoteDecoded(AIst, frame);
    if (Serves(AIst, AIst->pts))
      for (TAVOutputStream* ost : Fost_table)
        if (ost->source_index == AIstIndex && ost->encoding_needed &&
            (!FJoinMode || ost->file_index == FCurrentInput)) {
          if (ost->Enc()->codec_type == AVMEDIA_TYPE_AUDIO)
            AudioOut(ost, AIst, frame);
          else
            VideoOut(ost, AIst, frame);
        }
    FFAPI::av_frame_unref(frame);
  }
  if (!APacket && !FJoinMode) {
    // The end of this input: what the encoders still hold goes out. Joined
    // segments share their encoders, which the last segment drains.
    for (TAVOutputStream* ost : Fost_table)
      if (ost->source_index == AIstIndex && ost->encoding_needed) DrainEncoder(ost);
  }
  return ok;
}

// Hook handlers take one buffer of interleaved samples, as the decoders of
// old gave them; planar frames are interleaved into a buffer kept for it.
void TCustomFFmpeg::CallAudioHook(TAVInputStream* AIst, AVFrame* AFrame) {
  const AVSampleFormat format = static_cast<AVSampleFormat>(AFrame->format);
  const int channels = AFrame->ch_layout.nb_channels;
  const int bytes = FFAPI::av_get_bytes_per_sample(format);
  const size_t size = static_cast<size_t>(AFrame->nb_samples) * channels * bytes;
  if (bytes <= 0 || channels <= 0 || size > static_cast<size_t>(std::numeric_limits<Integer>::max())) return;
  void* samples = AFrame->extended_data[0];
  Integer packed = format;
  if (FFAPI::av_sample_fmt_is_planar(format) && channels > 1) {
    try {
      if (FAudioHookBuf.size() < size) FAudioHookBuf.resize(size);
    } catch (const std::bad_alloc&) {
      Fail(u"Could not alloc buffer.");
    }
    unsigned char* out = FAudioHookBuf.data();
    const size_t stride = static_cast<size_t>(channels) * bytes;
    for (int c = 0; c < channels; ++c) {
      const unsigned char* in = AFrame->extended_data[c];
      unsigned char* o = out + static_cast<size_t>(c) * bytes;
      for (int i = 0; i < AFrame->nb_samples; ++i, in += bytes, o += stride) std::memcpy(o, in, bytes);
    }
    samples = out;
  }
  switch (format) {
    case AV_SAMPLE_FMT_U8P: packed = AV_SAMPLE_FMT_U8; break;
    case AV_SAMPLE_FMT_S16P: packed = AV_SAMPLE_FMT_S16; break;
    case AV_SAMPLE_FMT_S32P: packed = AV_SAMPLE_FMT_S32; break;
    case AV_SAMPLE_FMT_FLTP: packed = AV_SAMPLE_FMT_FLT; break;
    case AV_SAMPLE_FMT_DBLP: packed = AV_SAMPLE_FMT_DBL; break;
    case AV_SAMPLE_FMT_S64P: packed = AV_SAMPLE_FMT_S64; break;
    default: break;
  }
  FOnAudioHook(this, AIst->pts, samples, static_cast<Integer>(size), AFrame->sample_rate, channels, packed);
}

namespace {

// MP4 and MOV name every MPEG audio layer MP3, so a copy of layer I or II
// sound out of them is labelled MP3. FLV holds layer III only: it would
// store the frames as MP3, and a reader that finds layer II in them takes
// each packet for a new stream. The frame header tells the layer.
const char16_t* LayerFlvCannotHold(const AVFormatContext* AOutput, const AVCodecParameters* APar,
                                   const AVPacket* APacket) {
  if (APar->codec_id != AV_CODEC_ID_MP3 || std::strcmp(AOutput->oformat->name, "flv") != 0 || APacket->size < 2 ||
      APacket->data[0] != 0xFF || (APacket->data[1] & 0xE0) != 0xE0)
    return nullptr;
  switch ((APacket->data[1] >> 1) & 3) {
    case 2: return u"mp2";
    case 3: return u"mp1";
    default: return nullptr;
  }
}

}  // namespace

void TCustomFFmpeg::CopyPacket(TAVInputStream* AIst, TAVOutputStream* AOst, const AVPacket* APacket) {
  if (const char16_t* codec = LayerFlvCannotHold(Foutput_files[AOst->file_index], AIst->st->codecpar, APacket))
    Fail(Format(u"Audio codec '%s' not compatible with FLV", {String(codec)}));
  // Only pictures wait for a key one: readers mark the packets of sound and
  // subtitles key now and then only (a transport stream's subtitles), and
  // each of those stands on its own.
  if (!AOst->got_keyframe && !(APacket->flags & AV_PKT_FLAG_KEY) && !Fcopy_initial_nonkeyframes &&
      AIst->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
    return;
  AOst->got_keyframe = true;
  AVPacket* out = FFAPI::av_packet_alloc();
  if (!out || FFAPI::av_packet_ref(out, APacket) < 0) {
    FFAPI::av_packet_free(&out);
    Fail(u"Could not alloc buffer.");
  }
  struct TPacketGuard {
    AVPacket*& P;
    ~TPacketGuard() { FFAPI::av_packet_free(&P); }
  } guard{out};
  const AVRational otb = AOst->st->time_base;
  const Int64 startOffset = FFAPI::av_rescale_q(Fstart_time, AV_TIME_BASE_Q, otb);
  out->stream_index = AOst->index;
  out->pts = APacket->pts == NoPts ? NoPts : FFAPI::av_rescale_q(APacket->pts, AIst->st->time_base, otb) - startOffset;
  out->dts = (APacket->dts == NoPts ? FFAPI::av_rescale_q(AIst->pts, AV_TIME_BASE_Q, otb)
                                    : FFAPI::av_rescale_q(APacket->dts, AIst->st->time_base, otb)) -
             startOffset;
  out->duration = FFAPI::av_rescale_q(APacket->duration, AIst->st->time_base, otb);
  // Pictures sent out of order get decode times from before their first
  // presentation. AVI counts its pictures from its start and takes its
  // length from the last decode time, so the copy would come out short by
  // the reordering delay: its decode times start at 0 instead.
  TAVOutputStream* owner = AOst->master ? AOst->master : AOst;
  if (AIst->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
      std::strcmp(Foutput_files[AOst->file_index]->oformat->name, "avi") == 0) {
    if (owner->copy_shift == NoPts && out->dts != NoPts) owner->copy_shift = std::max<Int64>(-out->dts, 0);
    if (owner->copy_shift != NoPts && owner->copy_shift > 0) {
      if (out->dts != NoPts) out->dts += owner->copy_shift;
      if (out->pts != NoPts) out->pts += owner->copy_shift;
    }
  }
  // The packet goes as read: the libraries' parsers no longer rewrite a
  // copied packet, and the headers a format wants on key pictures come from
  // its muxer's own bitstream filters.
  if (AIst->st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
    Faudio_size += out->size;
  else if (AIst->st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
    Fvideo_size += out->size;
    ++AOst->sync_opts;
  }
  WriteFrame(Foutput_files[AOst->file_index], out, AOst);
  ++AOst->frame_number;
}

void TCustomFFmpeg::WriteFrame(AVFormatContext* AContext, AVPacket* APacket, TAVOutputStream* AOst) {
  const TAVOutputStream* owner = AOst->master ? AOst->master : AOst;
  std::vector<AVPacket*> ready;
  if (owner->bsfs.empty()) {
    AVPacket* copy = FFAPI::av_packet_alloc();
    if (!copy) Fail(u"Could not alloc buffer.");
    FFAPI::av_packet_ref(copy, APacket);
    ready.push_back(copy);
  } else {
    std::vector<AVPacket*> in{FFAPI::av_packet_alloc()};
    FFAPI::av_packet_ref(in[0], APacket);
    for (AVBSFContext* bsf : owner->bsfs) {
      std::vector<AVPacket*> out;
      for (size_t i = 0; i < in.size(); ++i) {
        AVPacket* p = in[i];
        int ret = FFAPI::av_bsf_send_packet(bsf, p);
        FFAPI::av_packet_free(&p);
        while (ret >= 0) {
          AVPacket* o = FFAPI::av_packet_alloc();
          ret = FFAPI::av_bsf_receive_packet(bsf, o);
          if (ret < 0) {
            FFAPI::av_packet_free(&o);
            break;
          }
          out.push_back(o);
        }
        if (ret < 0 && ret != AVERROR(EAGAIN) && ret != AVERROR_EOF) {
          const AVCodecContext* enc = AOst->Enc();
          const String codecName = AOst->stream_copy || !enc || !enc->codec ? String(u"copy") : U(enc->codec->name);
          const String text =
              Format(u"%s failed for stream %d, codec %s", {U(bsf->filter->name), APacket->stream_index, codecName}) +
              FFUtils::ErrorText(u"", ret);
          for (AVPacket* o : out) FFAPI::av_packet_free(&o);
          // The packets of this step the filter did not get yet go too.
          for (size_t j = i + 1; j < in.size(); ++j) FFAPI::av_packet_free(&in[j]);
          if (Fexit_on_error) Fail(text);
          Log(this, llError, text);
          return;
        }
      }
      in = std::move(out);
    }
    ready = std::move(in);
  }
  TAVOutputStream* stream = AOst->master ? AOst->master : AOst;
  if (TOutputFrameInfo* info = RawOutput(AOst->file_index)) {
    // Raw outputs carry no timestamps: each packet is one frame for the adapter.
    // The packets go however the adapter ends, a frame it cannot write included.
    auto freeReady = ScopeExit([&] {
      for (AVPacket*& p : ready) FFAPI::av_packet_free(&p);
    });
    for (AVPacket*& p : ready) {
      // The frames' times make the progress, as a file's packets do.
      const Int64 end = (p->pts != NoPts ? p->pts : p->dts) + std::max<Int64>(p->duration, 0);
      if ((p->pts != NoPts || p->dts != NoPts) && (AOst->last_written == NoPts || end > AOst->last_written))
        AOst->last_written = end;
      ++info->FrameNumber;
      info->Packet = p;
      ++AOst->frame_number;
      FrameOutput::Write(info, FrameOutput::wsFrame);
      info->Packet = nullptr;
      ++AOst->packets_written;
    }
    return;
  }
  for (size_t i = 0; i < ready.size(); ++i) {
    AVPacket* p = ready[i];
    // Decode times only ever grow, whatever the muxer tolerates: an input
    // whose times step back (an encoder's delay at a join seam, overlapping
    // audio) would otherwise give a file that players and ffmpeg reject.
    if (p->dts != NoPts && stream->last_dts != NoPts && p->dts <= stream->last_dts &&
        stream->st->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE) {
      const Int64 fixed = stream->last_dts + 1;
      if (p->pts != NoPts && p->pts < fixed) p->pts = fixed;
      p->dts = fixed;
    }
    if (p->dts != NoPts) stream->last_dts = p->dts;
    const Int64 end = (p->pts != NoPts ? p->pts : p->dts) + std::max<Int64>(p->duration, 0);
    if (p->pts != NoPts || p->dts != NoPts)
      if (AOst->last_written == NoPts || end > AOst->last_written) AOst->last_written = end;
    BeginGuardedIO();
    const int ret = FFAPI::av_interleaved_write_frame(AContext, p);
    EndGuardedIO();
    FFAPI::av_packet_free(&p);
    if (ret >= 0) {
      ++Foutput_state[FJoinMode ? 0 : AOst->file_index].Packets;
      ++AOst->packets_written;
    }
    if (ret == AVERROR_EXIT && FBroken) {
      for (size_t k = i + 1; k < ready.size(); ++k) FFAPI::av_packet_free(&ready[k]);
      throw TRunStopped();
    }
    if (ret < 0) {
      for (size_t k = i + 1; k < ready.size(); ++k) FFAPI::av_packet_free(&ready[k]);
      Fail(u"av_interleaved_write_frame(): " + OutputErrorText(NameOf(AContext), ret));
    }
  }
}

void TCustomFFmpeg::FinishRun() {
  const Integer lastSegment = FCurrentInput;
  for (size_t i = 0; i < Finput_streams.size(); ++i) {
    TAVInputStream* ist = Finput_streams[i];
    if (!ist->decoding_needed || ist->flushed) continue;
    // Segments after a stop never started: nothing of theirs to flush.
    if (FJoinMode && ist->file_index > lastSegment) continue;
    if (FJoinMode) FCurrentInput = ist->file_index;
    OutputPacket(ist, static_cast<Integer>(i), nullptr);
    ist->flushed = true;
  }
  NoteMisreadInputs();
  NoteDecodedEnds();
  if (FJoinMode)
    for (TAVOutputStream* ost : Fost_table)
      if (ost->file_index == FCurrentInput) DrainEncoder(ost);
  const Integer realOutputs = FJoinMode ? std::min<Integer>(Fnb_output_files, 1) : Fnb_output_files;
  for (Integer i = 0; i < realOutputs; ++i) {
    AVFormatContext* oc = Foutput_files[i];
    if (TOutputFrameInfo* info = RawOutput(i)) {
      FrameOutput::Write(info, FrameOutput::wsClose);
      continue;
    }
    BeginGuardedIO();
    const int ret = FFAPI::av_write_trailer(oc);
    EndGuardedIO();
    if (ret == AVERROR_EXIT && FBroken) throw TRunStopped();
    // The file's own cause (a full disk) before what the muxer made of it.
    if (ret < 0)
      Fail(u"av_write_trailer(): " + OutputErrorText(NameOf(oc), oc->pb && oc->pb->error < 0 ? oc->pb->error : ret));
    // An error kept in the I/O context (a full disk shows here) makes the
    // output unusable, so the run is not finished.
    if (oc->pb && !(oc->oformat->flags & AVFMT_NOFILE)) {
      BeginGuardedIO();
      const bool own = oc->flags & AVFMT_FLAG_CUSTOM_IO;
      const int closed = own ? StreamProtocol::FinishEngineIO(oc->pb) : FFAPI::avio_closep(&oc->pb);
      EndGuardedIO();
      if (closed == AVERROR_EXIT && FBroken) throw TRunStopped();
      if (closed < 0) Fail(OutputErrorText(NameOf(oc), closed));
    }
    Foutput_state[i].TrailerWritten = true;
  }
  PrintReport(true, -1);
  if (!FCutShort.empty() && !FBroken) {
    // What was read up to the damage is good and stays; the job still fails.
    Int64 packets = 0;
    for (Integer i = 0; i < realOutputs; ++i) packets += Foutput_state[i].Packets;
    if (TOutputFrameInfo* info = realOutputs > 0 ? RawOutput(0) : nullptr) packets += info->FrameNumber;
    String target;
    if (realOutputs > 0) {
      if (TOutputFrameInfo* info = RawOutput(0))
        target = FrameOutput::TargetOf(info);
      else
        target = NameOf(Foutput_files[0]);
    }
    const String kept = FDamageInside ? u" What was converted is kept" : u" What was converted up to there is kept";
    if (packets == 0)
      FCutShort += u" Nothing of it was converted.";
    else
      FCutShort += target.empty() ? kept + u"." : kept + u" in \"" + target + u"\".";
    FKeepCutShort = packets > 0;
  }
  {
    TCriticalSection& lock = FFmpeg::CodecLock();
    std::lock_guard hold(lock);
    for (TAVOutputStream* ost : Fost_table) {
      if (!ost->encoding_needed || ost->master || !ost->enc_ctx) continue;
      FFAPI::av_freep(&ost->enc_ctx->stats_in);
      CloseCodec(FEncoderList, ost->enc_ctx);
    }
    for (TAVInputStream* ist : Finput_streams)
      if (ist->dec_ctx) CloseCodec(FDecoderList, ist->dec_ctx);
  }
  FFinished = !FBroken;
  if (!FCutShort.empty() && !FBroken) {
    FFinished = false;
    RecordFatal(FCutShort);
  }
  if (FFinished) {
    const String empty = EmptyOutputReason(realOutputs);
    if (!empty.empty()) {
      FFinished = false;
      RecordFatal(empty);
    }
  }
  for (const TAVOutputStream* ost : Fost_table) {
    if (!FFinished) break;
    const String unused = PassLogLengthReason(ost, true);
    if (unused.empty()) continue;
    FFinished = false;
    RecordFatal(unused);
  }
  if (FFinished) {
    const String failure = KeepPassLogs(Foutput_streams_for_file);
    if (!failure.empty()) {
      FFinished = false;
      RecordFatal(failure);
    }
  }
}

String TCustomFFmpeg::EmptyOutputReason(Integer ARealOutputs) {
  for (Integer i = 0; i < ARealOutputs; ++i) {
    // An output is made for its picture, or for its sound when it has none.
    const TAVOutputStream* first = nullptr;
    Integer kind = AVMEDIA_TYPE_UNKNOWN;
    Int64 written = 0;
    for (const Integer wanted : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
      for (const TAVOutputStream* ost : Fost_table)
        if ((FJoinMode || ost->file_index == i) && ost->st && ost->st->codecpar->codec_type == wanted) {
          if (!first) first = ost;
          written += ost->packets_written;
          // A first pass's product is its log: some encoders (libvpx) give
          // no packet in that pass, only their statistics.
          if (!ost->logfile_temporary.empty()) written += ost->frame_number;
        }
      if (first) {
        kind = wanted;
        break;
      }
    }
    if (!first || written > 0) continue;
    String output;
    if (TOutputFrameInfo* info = RawOutput(i))
      output = FrameOutput::TargetOf(info);
    else
      output = NameOf(Foutput_files[i]);
    const TAVInputStream* ist = Finput_streams[first->source_index];
    const String source = NameOf(Finput_files[ist->file_index].ctx);
    const bool video = kind == AVMEDIA_TYPE_VIDEO;
    return u"Nothing was written to \"" + output + u"\": the " + (video ? u"video" : u"audio") + u" stream of \"" +
           source + u"\" gave no " + (video ? u"picture" : u"sound") + u" to convert.";
  }
  return String();
}

void TCustomFFmpeg::CleanupRun() {
  if (Fvstats_file) {
    std::fclose(Fvstats_file);
    Fvstats_file = nullptr;
  }
  TCriticalSection& lock = FFmpeg::CodecLock();
  {
    std::lock_guard hold(lock);
    for (TAVInputStream* ist : Finput_streams)
      if (ist->dec_ctx) CloseCodec(FDecoderList, ist->dec_ctx);
    for (auto& list : Foutput_streams_for_file)
      for (TAVOutputStream* ost : list)
        if (ost && !ost->master && ost->enc_ctx) {
          FFAPI::av_freep(&ost->enc_ctx->stats_in);
          CloseCodec(FEncoderList, ost->enc_ctx);
        }
  }
  for (auto& list : Foutput_streams_for_file) {
    for (TAVOutputStream* ost : list) {
      if (!ost) continue;
      DropPassLog(ost);
      if (ost->fifo) FFAPI::av_audio_fifo_free(ost->fifo);
      FFAPI::av_packet_free(&ost->pending_clear);
      FFAPI::swr_free(&ost->resample);
      if (ost->img_resample_ctx) FFAPI::sws_freeContext(ost->img_resample_ctx);
      ost->FreeResampleFrames();
      FFAPI::av_frame_free(&ost->last_picture);
      for (AVBSFContext*& bsf : ost->bsfs) FFAPI::av_bsf_free(&bsf);
      if (ost->graph) FFAPI::avfilter_graph_free(&ost->graph);
      FreeNativeStages(ost);
      delete ost;
    }
    list.clear();
  }
  Foutput_streams_for_file.clear();
  Fost_table.clear();
}

// ---- progress

void TCustomFFmpeg::PrintReport(bool AIsLastReport, Integer AFileIndex) {
  String text;
  auto append = [&text](const String& piece) {
    if (text.size() + piece.size() < 1024) text += piece;
  };
  Integer frameNumber = -1, fps = -1;
  double q = -1;
  Int64 minPosition = std::numeric_limits<Int64>::max(), lastPosition = 0;
  Int64 totalSize = 0;
  if (Fnb_output_files > 0 && Foutput_files[0] && Foutput_files[0]->pb) {
    totalSize = FFAPI::avio_size(Foutput_files[0]->pb);
    if (totalSize < 0) totalSize = FFAPI::avio_seek(Foutput_files[0]->pb, 0, SEEK_CUR);
    if (totalSize < 0) totalSize = 0;
  } else if (AIsLastReport && Fnb_output_files > 0 && Foutput_files[0] && Foutput_files[0]->url) {
    struct stat st;
    if (::stat(Foutput_files[0]->url, &st) == 0) totalSize = st.st_size;
  }
  bool videoShown = false;
  for (TAVOutputStream* ost : Fost_table) {
    if (FJoinMode && ost->file_index != FCurrentInput) continue;
    const AVCodecContext* enc = ost->Enc();
    q = ost->stream_copy || !enc || !ost->coded ? -1 : ost->quality / FF_QP2LAMBDA;
    if (enc && enc->codec_type == AVMEDIA_TYPE_VIDEO) {
      if (videoShown) {
        append(Format(u"q=%2.1f ", {q}));
      } else if (ost->show_fps || AIsLastReport) {
        if (ost->frame_number < 1) return;
        videoShown = true;
        frameNumber = ost->frame_number;
        const double t = (ClockMicroseconds() - Ftimer_start) / 1000000.0;
        fps = t > 1 ? static_cast<Integer>(frameNumber / t + 0.5) : 0;
        append(Format(u"frame=%5d fps=%3d q=%3.1f ", {frameNumber, fps, q}));
        if (AIsLastReport) append(u"L");
        if (enc->flags & AV_CODEC_FLAG_PSNR) {
          auto psnr = [](double d) { return -10.0 * std::log10(d); };
          append(u"PSNR=");
          double errors = 0, scales = 0;
          for (int j = 0; j < 3; ++j) {
            const double error = static_cast<double>(AIsLastReport ? enc->error[j] : ost->last_error[j]);
            double scale = static_cast<double>(enc->width) * enc->height * 255.0 * 255.0;
            if (j) scale /= 4;
            if (AIsLastReport) scale *= frameNumber;
            errors += error;
            scales += scale;
            append(Format(u"%s:%2.2f ", {String(1, u"YUV"[j]), psnr(error / scale)}));
          }
          append(Format(u"*:%2.2f ", {psnr(errors / scales)}));
        }
        if (Fqp_hist) {
          const long qi = std::lround(q);
          if (qi >= 0 && qi < 52) ++Fqp_histogram[qi];
          for (int j = 0; j < 32; ++j)
            append(Format(u"%X", {static_cast<Integer>(std::lround(std::log2(Fqp_histogram[j] + 1)))}));
        }
      }
    }
    const Int64 position =
        ost->last_written == NoPts ? 0 : FFAPI::av_rescale_q(ost->last_written, ost->st->time_base, AV_TIME_BASE_Q);
    minPosition = std::min(minPosition, position);
    lastPosition = position;
  }
  if (minPosition == std::numeric_limits<Int64>::max()) minPosition = 0;
  if (Assigned(FOnProgress) || Fverbose > 0 || AIsLastReport) {
    const Int64 secs = minPosition / 1000000;
    const Int64 hundredths = (minPosition % 1000000) * 100 / 1000000;
    const double bitrate = minPosition ? totalSize * 8 / (minPosition / 1000.0) : 0;
    append(Format(u"size=%8.0fkB time=%02d:%02d:%02d.%02d bitrate=%6.1fkbits/s",
                  {totalSize / 1024.0, static_cast<Integer>(secs / 3600), static_cast<Integer>((secs / 60) % 60),
                   static_cast<Integer>(secs % 60), static_cast<Integer>(hundredths), bitrate}));
    if (Fnb_frames_dup || Fnb_frames_drop) {
      append(Format(u" dup=%d drop=%d", {Fnb_frames_dup, Fnb_frames_drop}));
      if (FShowDupOrDrop && Fverbose >= 0 && Assigned(FOnProgress)) {
        Log(this, llVerbose, text);
        FShowDupOrDrop = false;
      }
    }
    if (Assigned(FOnProgress))
      FOnProgress(this, AIsLastReport ? -1 : AFileIndex, frameNumber, fps, static_cast<Single>(q),
                  static_cast<Single>(bitrate), totalSize, lastPosition, FTotalOutputDuration);
    else if (Fverbose >= 0)
      Log(this, llVerbose, text);
  }
  if (AIsLastReport && Fverbose >= 0) {
    const double sum = static_cast<double>(Fvideo_size + Faudio_size + Fextra_size);
    Log(this, llVerbose,
        Format(u"video:%1.0fkB audio:%1.0fkB global headers:%1.0fkB muxing overhead %f%%\r\n",
               {Fvideo_size / 1024.0, Faudio_size / 1024.0, Fextra_size / 1024.0,
                sum ? (totalSize - sum) * 100.0 / sum : 0.0}));
  }
}
