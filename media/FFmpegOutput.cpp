// The output stages of a run: audio (resampling, FIFO, volume), video
// (filter graph, native stages, frame-rate sync, scaling, hooks) and
// subtitles, and the encoders' packets.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <utility>

#include "core/Clock.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/SyncObjs.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFLog.h"
#include "media/FFHelpers.h"
#include "media/FFmpeg.h"
#include "framework/Graphics.h"
#include "media/FFUtils.h"
#include "media/FFmpegStreams.h"
#include "media/FrameHook.h"
#include "media/NativeStage.h"

namespace {

using namespace FFHelpers;

struct TFrameRef {
  AVFrame* F = nullptr;
  explicit TFrameRef(AVFrame* AFrame) : F(AFrame) {}
  ~TFrameRef() { FFAPI::av_frame_free(&F); }
  TFrameRef(const TFrameRef&) = delete;
  TFrameRef& operator=(const TFrameRef&) = delete;
};

struct TPacketRef {
  AVPacket* P = nullptr;
  TPacketRef() : P(FFAPI::av_packet_alloc()) {
    if (!P) Fail(u"Could not alloc buffer.");
  }
  ~TPacketRef() { FFAPI::av_packet_free(&P); }
};

TAVPicture PictureOf(AVFrame* AFrame) {
  TAVPicture p;
  for (int i = 0; i < 4; ++i) {
    p.data[i] = AFrame->data[i];
    p.linesize[i] = AFrame->linesize[i];
  }
  return p;
}

void SetPicture(AVFrame* AFrame, const TAVPicture& APicture) {
  for (int i = 0; i < 4; ++i) {
    AFrame->data[i] = APicture.data[i];
    AFrame->linesize[i] = APicture.linesize[i];
  }
}

// A frame of its own in the given format and size; nullptr when memory runs out.
AVFrame* NewVideoFrame(Integer AWidth, Integer AHeight, Integer APixFmt) {
  AVFrame* f = FFAPI::av_frame_alloc();
  if (!f) return nullptr;
  f->width = AWidth;
  f->height = AHeight;
  f->format = APixFmt;
  if (FFAPI::av_frame_get_buffer(f, 0) < 0) FFAPI::av_frame_free(&f);
  return f;
}

// Makes the stream's frame for the scaled picture one that nothing else
// reads. A frame-threaded encoder (raw video runs a thread a core) still
// holds the last few pictures it was handed, and copying the frame out of
// its way (av_frame_make_writable) took fresh memory (2.7 MB at 1280 x 720)
// and a copy of what the scaler is about to write over, at every frame. A
// frame that the encoder has let go serves instead, a new one only while
// all are held: no more than the encoder's threads. False when memory runs
// out.
bool TakeWritableResampleFrame(TAVOutputStream* AOst) {
  AVFrame*& current = AOst->resample_frame;
  if (!current) return false;
  if (FFAPI::av_frame_is_writable(current)) return true;
  for (AVFrame*& spare : AOst->resample_spares)
    if (FFAPI::av_frame_is_writable(spare)) {
      std::swap(spare, current);
      return true;
    }
  AVFrame* fresh = NewVideoFrame(current->width, current->height, current->format);
  if (!fresh) return false;
  AOst->resample_spares.push_back(current);
  current = fresh;
  return true;
}

// The frame's channel layout as the resampler takes it: a layout of no
// known order becomes the usual one of its channel count.
struct TFrameLayout {
  AVChannelLayout L{};
  explicit TFrameLayout(const AVFrame* AFrame) {
    if (AFrame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
      FFAPI::av_channel_layout_copy(&L, &AFrame->ch_layout);
    else
      FFAPI::av_channel_layout_default(&L, AFrame->ch_layout.nb_channels);
  }
  ~TFrameLayout() { FFAPI::av_channel_layout_uninit(&L); }
  TFrameLayout(const TFrameLayout&) = delete;
  TFrameLayout& operator=(const TFrameLayout&) = delete;
};

}  // namespace

// ---- audio

void TCustomFFmpeg::ApplyVolume(AVFrame* AFrame) {
  if (FFAPI::av_frame_make_writable(AFrame) < 0) return;
  const AVSampleFormat fmt = static_cast<AVSampleFormat>(AFrame->format);
  const bool planar = FFAPI::av_sample_fmt_is_planar(fmt);
  const int channels = AFrame->ch_layout.nb_channels;
  const int planes = planar ? channels : 1;
  const int count = planar ? AFrame->nb_samples : AFrame->nb_samples * channels;
  const int volume = Faudio_volume;
  const double gain = volume / 256.0;
  for (int p = 0; p < planes; ++p) {
    uint8_t* data = AFrame->extended_data[p];
    switch (fmt) {
      case AV_SAMPLE_FMT_U8:
      case AV_SAMPLE_FMT_U8P:
        for (int i = 0; i < count; ++i) {
          const int s = ((data[i] - 128) * volume + 128) >> 8;
          data[i] = static_cast<uint8_t>(std::clamp(s, -128, 127) + 128);
        }
        break;
      case AV_SAMPLE_FMT_S16:
      case AV_SAMPLE_FMT_S16P: {
        auto* d = reinterpret_cast<int16_t*>(data);
        for (int i = 0; i < count; ++i)
          d[i] = static_cast<int16_t>(std::clamp((d[i] * volume + 128) >> 8, -32768, 32767));
        break;
      }
      case AV_SAMPLE_FMT_S32:
      case AV_SAMPLE_FMT_S32P: {
        auto* d = reinterpret_cast<int32_t*>(data);
        for (int i = 0; i < count; ++i)
          d[i] = static_cast<int32_t>(
              std::clamp<int64_t>((static_cast<int64_t>(d[i]) * volume + 128) >> 8, INT32_MIN, INT32_MAX));
        break;
      }
      case AV_SAMPLE_FMT_FLT:
      case AV_SAMPLE_FMT_FLTP: {
        auto* d = reinterpret_cast<float*>(data);
        for (int i = 0; i < count; ++i) d[i] = static_cast<float>(d[i] * gain);
        break;
      }
      case AV_SAMPLE_FMT_DBL:
      case AV_SAMPLE_FMT_DBLP: {
        auto* d = reinterpret_cast<double*>(data);
        for (int i = 0; i < count; ++i) d[i] = d[i] * gain;
        break;
      }
      default: break;
    }
  }
}

void TCustomFFmpeg::EncodeAudioFrame(TAVOutputStream* AOst, AVFrame* AFrame) {
  AVCodecContext* enc = AOst->Enc();
  const int sent = FFAPI::avcodec_send_frame(enc, AFrame);
  // A drained encoder has nothing more to give when asked once again.
  if (sent < 0 && !(sent == AVERROR_EOF && !AFrame)) Fail(u"Audio encoding failed");
  TPacketRef pkt;
  for (;;) {
    const int ret = FFAPI::avcodec_receive_packet(enc, pkt.P);
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
    if (ret < 0) Fail(u"Audio encoding failed");
    AOst->coded = true;
    pkt.P->stream_index = AOst->index;
    FFAPI::av_packet_rescale_ts(pkt.P, enc->time_base, AOst->st->time_base);
    Faudio_size += pkt.P->size;
    WriteFrame(Foutput_files[AOst->file_index], pkt.P, AOst);
    FFAPI::av_packet_unref(pkt.P);
  }
}

bool TCustomFFmpeg::NoteAudioChange(TAVOutputStream* AOst, TAVInputStream* AIst, const AVFrame* AFrame,
                                    int inChannels) {
  bool changed = false;
  if (AFrame->sample_rate != AOst->resample_sample_rate || AFrame->format != AOst->resample_sample_fmt ||
      inChannels != AOst->resample_channels) {
    const Integer local = AOst->source_index - Finput_files[AIst->file_index].ist_index;
    Log(this, llInfo,
        Format(u"Input stream #%d.%d frame changed from rate:%d fmt:%s ch:%d to rate:%d fmt:%s ch:%d",
               {AIst->file_index, local, AOst->resample_sample_rate,
                U(FFAPI::av_get_sample_fmt_name(static_cast<AVSampleFormat>(AOst->resample_sample_fmt))),
                AOst->resample_channels, AFrame->sample_rate,
                U(FFAPI::av_get_sample_fmt_name(static_cast<AVSampleFormat>(AFrame->format))), inChannels}));
    AOst->resample_sample_rate = AFrame->sample_rate;
    AOst->resample_sample_fmt = AFrame->format;
    AOst->resample_channels = inChannels;
    FFAPI::swr_free(&AOst->resample);
    changed = true;
  }
  return changed;
}

String TCustomFFmpeg::OpenAudioResampler(TAVOutputStream* AOst, const AVFrame* AFrame, AVChannelLayout& inLayout) {
  AVCodecContext* enc = AOst->Enc();
  const int inChannels = inLayout.nb_channels;
  // One converter covers rate, layout and sample format: the planar formats
  // that this generation's encoders want are a conversion like any other.
  const bool same = AFrame->sample_rate == enc->sample_rate && AFrame->format == enc->sample_fmt &&
                    FFAPI::av_channel_layout_compare(&inLayout, &enc->ch_layout) == 0 && Faudio_sync_method <= 1;
  if (!same && !AOst->resample) {
    SwrContext* swr = nullptr;
    int ret = FFAPI::swr_alloc_set_opts2(&swr, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &inLayout,
                                         static_cast<AVSampleFormat>(AFrame->format), AFrame->sample_rate, 0, nullptr);
    if (ret >= 0) ret = FFUtils::InitResampler(swr);
    if (ret < 0) {
      FFAPI::swr_free(&swr);
      // With the rate and the channels alike, only the sample format was to change.
      if (AFrame->format != enc->sample_fmt && AFrame->sample_rate == enc->sample_rate &&
          FFAPI::av_channel_layout_compare(&inLayout, &enc->ch_layout) == 0)
        return Format(u"Cannot convert %s sample format to %s sample format",
                      {U(FFAPI::av_get_sample_fmt_name(static_cast<AVSampleFormat>(AFrame->format))),
                       U(FFAPI::av_get_sample_fmt_name(enc->sample_fmt))});
      return Format(u"Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                    {inChannels, AFrame->sample_rate, enc->ch_layout.nb_channels, enc->sample_rate});
    }
    AOst->resample = swr;
  }
  return String();
}

void TCustomFFmpeg::SyncAudioClock(TAVOutputStream* AOst, TAVInputStream* AIst, int& dropOut, int& silence) {
  AVCodecContext* enc = AOst->Enc();
  // Clock sync in samples of the output rate.
  const double position = (AOst->sync_ist->pts - Fstart_time) / 1000000.0;
  const int fifoSamples = FFAPI::av_audio_fifo_size(AOst->fifo);
  if (AOst->continuous_audio && Faudio_sync_method == 0) {
    // The sound starts where the picture does: what comes before is silence,
    // and a hole or an overlap beyond the drift allowed is filled or cut.
    const double delta = std::clamp<double>(position * enc->sample_rate - AOst->sync_opts - fifoSamples,
                                            -std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    const bool start = !AOst->audio_started;
    if (std::fabs(delta) <= 50 || (!start && std::fabs(delta) <= Faudio_drift_threshold * enc->sample_rate)) {
      AOst->audio_started = true;
      return;
    }
    // A drop starts the sound only once a block keeps some of its samples
    // (see AudioOut): a lead longer than a block is cut off whole.
    if (delta < 0) {
      dropOut = static_cast<int>(-delta);
    } else {
      silence = static_cast<int>(delta);
      AOst->audio_started = true;
    }
    if (Fverbose > 2)
      Log(this, llVerbose,
          Format(delta < 0 ? u"discarding %d audio samples" : u"adding %d audio samples of silence",
                 {static_cast<Integer>(std::fabs(delta))}));
    return;
  }
  if (Faudio_sync_method != 0) {
    const double delta = position * enc->sample_rate - AOst->sync_opts - fifoSamples;
    if (std::fabs(delta) > 50 && (AIst->is_start || std::fabs(delta) > Faudio_drift_threshold * enc->sample_rate)) {
      if (delta < 0) {
        dropOut = static_cast<int>(-delta);
        if (Fverbose > 2) Log(this, llVerbose, Format(u"discarding %d audio samples", {dropOut}));
      } else {
        silence = static_cast<int>(delta);
        if (Fverbose > 2) Log(this, llVerbose, Format(u"adding %d audio samples of silence", {silence}));
        AIst->is_start = false;
      }
    } else if (std::fabs(delta) > 50 && Faudio_sync_method > 1 && AOst->resample) {
      const int comp = std::clamp(static_cast<int>(delta), -Faudio_sync_method, Faudio_sync_method);
      if (Fverbose > 2)
        Log(this, llVerbose,
            Format(u"compensating audio timestamp drift:%f compensation:%d in:%d", {delta, comp, enc->sample_rate}));
      FFAPI::swr_set_compensation(AOst->resample, comp, enc->sample_rate);
    }
  } else {
    AOst->sync_opts = std::llround(position * enc->sample_rate) - fifoSamples;
  }
}

void TCustomFFmpeg::QueueAudioSilence(TAVOutputStream* AOst, int silence) {
  AVCodecContext* enc = AOst->Enc();
  // A second at a time, encoded as it goes: a long hole never sits in memory whole.
  const int chunk = std::max(enc->sample_rate, 1);
  AVFrame* s = FFAPI::av_frame_alloc();
  TFrameRef guard(s);
  if (!s) Fail(u"Out of memory in do_audio_out");
  s->nb_samples = std::min(silence, chunk);
  s->format = enc->sample_fmt;
  FFAPI::av_channel_layout_copy(&s->ch_layout, &enc->ch_layout);
  if (FFAPI::av_frame_get_buffer(s, 0) < 0) Fail(u"Out of memory in do_audio_out");
  FFAPI::av_samples_set_silence(s->extended_data, 0, s->nb_samples, enc->ch_layout.nb_channels, enc->sample_fmt);
  while (silence > 0) {
    const int n = std::min(silence, s->nb_samples);
    if (FFAPI::av_audio_fifo_write(AOst->fifo, reinterpret_cast<void**>(s->extended_data), n) < n)
      Fail(u"av_fifo_realloc2() failed");
    silence -= n;
    if (silence > 0) EncodeQueuedAudio(AOst);
  }
}

void TCustomFFmpeg::EncodeQueuedAudio(TAVOutputStream* AOst) {
  AVCodecContext* enc = AOst->Enc();
  const int frameSize = enc->frame_size > 1 ? enc->frame_size : 0;
  for (;;) {
    const int available = FFAPI::av_audio_fifo_size(AOst->fifo);
    const int take = frameSize ? frameSize : available;
    if (take <= 0 || available < take) break;
    AVFrame* f = FFAPI::av_frame_alloc();
    TFrameRef guard(f);
    if (!f) Fail(u"Out of memory in do_audio_out");
    f->nb_samples = take;
    f->format = enc->sample_fmt;
    f->sample_rate = enc->sample_rate;
    FFAPI::av_channel_layout_copy(&f->ch_layout, &enc->ch_layout);
    if (FFAPI::av_frame_get_buffer(f, 0) < 0) Fail(u"Out of memory in do_audio_out");
    FFAPI::av_audio_fifo_read(AOst->fifo, reinterpret_cast<void**>(f->extended_data), take);
    f->pts = AOst->sync_opts;
    AOst->sync_opts += take;
    EncodeAudioFrame(AOst, f);
  }
}

bool TCustomFFmpeg::OutputsTake(TAVInputStream* AIst, Integer AIstIndex, const AVFrame* AFrame) {
  const AVCodecParameters* par = AIst->st->codecpar;
  if (par->codec_type != AVMEDIA_TYPE_AUDIO) return true;
  // A frame of the shape its stream declares that cannot be converted is
  // the run's set-up at fault, not damage: that fails the run.
  const bool declared =
      AFrame->sample_rate == par->sample_rate && AFrame->ch_layout.nb_channels == par->ch_layout.nb_channels;
  for (TAVOutputStream* ost : Fost_table) {
    if (ost->source_index != AIstIndex || !ost->encoding_needed || (FJoinMode && ost->file_index != FCurrentInput) ||
        ost->Enc()->codec_type != AVMEDIA_TYPE_AUDIO)
      continue;
    TFrameLayout layout(AFrame);
    const bool changed = NoteAudioChange(ost, AIst, AFrame, layout.L.nb_channels);
    const String refused = OpenAudioResampler(ost, AFrame, layout.L);
    if (refused.empty()) continue;
    if (declared) Fail(refused);
    if (changed) Log(this, llWarning, refused + u": the frame is left out as damage");
    return false;
  }
  return true;
}

void TCustomFFmpeg::AudioOut(TAVOutputStream* AOst, TAVInputStream* AIst, AVFrame* AFrame) {
  AVCodecContext* enc = AOst->Enc();
  TFrameLayout layout(AFrame);
  AVChannelLayout& inLayout = layout.L;
  const int inChannels = inLayout.nb_channels;
  NoteAudioChange(AOst, AIst, AFrame, inChannels);
  const String refused = OpenAudioResampler(AOst, AFrame, inLayout);
  if (!refused.empty()) Fail(refused);
  int dropOut = 0;
  int silence = 0;
  SyncAudioClock(AOst, AIst, dropOut, silence);
  if (silence > 0) QueueAudioSilence(AOst, silence);

  uint8_t** data = AFrame->extended_data;
  int samples = AFrame->nb_samples;
  AVFrame* converted = nullptr;
  TFrameRef convertedGuard(nullptr);
  if (AOst->resample) {
    converted = FFAPI::av_frame_alloc();
    convertedGuard.F = converted;
    if (!converted) Fail(u"Out of memory in do_audio_out");
    converted->nb_samples = FFAPI::swr_get_out_samples(AOst->resample, AFrame->nb_samples) + 16;
    converted->format = enc->sample_fmt;
    FFAPI::av_channel_layout_copy(&converted->ch_layout, &enc->ch_layout);
    if (FFAPI::av_frame_get_buffer(converted, 0) < 0) Fail(u"Out of memory in do_audio_out");
    samples = FFAPI::swr_convert(AOst->resample, converted->extended_data, converted->nb_samples,
                                 const_cast<const uint8_t**>(AFrame->extended_data), AFrame->nb_samples);
    if (samples < 0) {
      if (Fexit_on_error) Fail(u"av_audio_convert() failed");
      Log(this, llError, u"av_audio_convert() failed");
      return;
    }
    data = converted->extended_data;
  }
  if (dropOut > 0) {
    const int drop = std::min(dropOut, samples);
    const int bytes = FFAPI::av_get_bytes_per_sample(enc->sample_fmt);
    const bool planar = FFAPI::av_sample_fmt_is_planar(enc->sample_fmt);
    const int channels = enc->ch_layout.nb_channels;
    // Moves the plane pointers past the dropped samples.
    static thread_local std::vector<uint8_t*> shifted;
    shifted.assign(data, data + (planar ? channels : 1));
    for (uint8_t*& p : shifted) p += static_cast<size_t>(drop) * bytes * (planar ? 1 : channels);
    data = shifted.data();
    samples -= drop;
    // A block dropped whole leaves the stream at its start, so that the
    // next block is cut too however small the lead left is.
    if (samples <= 0) return;
    AOst->audio_started = true;
    AIst->is_start = false;
  }
  if (FFAPI::av_audio_fifo_write(AOst->fifo, reinterpret_cast<void**>(data), samples) < samples)
    Fail(u"av_fifo_realloc2() failed");
  EncodeQueuedAudio(AOst);
}

void TCustomFFmpeg::DrainEncoder(TAVOutputStream* AOst) {
  if (AOst->drained || !AOst->encoding_needed) return;
  AVCodecContext* enc = AOst->Enc();
  if (!enc) return;
  AOst->drained = true;
  if (enc->codec_type == AVMEDIA_TYPE_AUDIO) {
    if (AOst->resample) {
      // What the resampler still holds.
      for (;;) {
        AVFrame* f = FFAPI::av_frame_alloc();
        TFrameRef guard(f);
        if (!f) Fail(u"Out of memory in do_audio_out");
        f->nb_samples = 4096;
        f->format = enc->sample_fmt;
        FFAPI::av_channel_layout_copy(&f->ch_layout, &enc->ch_layout);
        if (FFAPI::av_frame_get_buffer(f, 0) < 0) Fail(u"Out of memory in do_audio_out");
        const int n = FFAPI::swr_convert(AOst->resample, f->extended_data, 4096, nullptr, 0);
        if (n <= 0) break;
        FFAPI::av_audio_fifo_write(AOst->fifo, reinterpret_cast<void**>(f->extended_data), n);
      }
    }
    const int frameSize = enc->frame_size > 1 ? enc->frame_size : 0;
    while (AOst->fifo && FFAPI::av_audio_fifo_size(AOst->fifo) > 0) {
      const int available = FFAPI::av_audio_fifo_size(AOst->fifo);
      const bool shortOk =
          !frameSize || (enc->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE));
      const int take = frameSize ? std::min(available, frameSize) : available;
      AVFrame* f = FFAPI::av_frame_alloc();
      TFrameRef guard(f);
      if (!f) Fail(u"Out of memory in do_audio_out");
      f->nb_samples = shortOk ? take : frameSize;
      f->format = enc->sample_fmt;
      f->sample_rate = enc->sample_rate;
      FFAPI::av_channel_layout_copy(&f->ch_layout, &enc->ch_layout);
      if (FFAPI::av_frame_get_buffer(f, 0) < 0) Fail(u"frame_bytes invalid.");
      FFAPI::av_samples_set_silence(f->extended_data, 0, f->nb_samples, enc->ch_layout.nb_channels, enc->sample_fmt);
      FFAPI::av_audio_fifo_read(AOst->fifo, reinterpret_cast<void**>(f->extended_data), take);
      f->pts = AOst->sync_opts;
      AOst->sync_opts += take;
      EncodeAudioFrame(AOst, f);
    }
    EncodeAudioFrame(AOst, nullptr);
    return;
  }
  if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
    FlushVideoFilters(AOst);
    HoldLastPicture(AOst);
    EncodeVideoFrame(AOst, nullptr);
  } else if (enc->codec_type == AVMEDIA_TYPE_SUBTITLE) {
    WritePendingClear(AOst, NoPts);
  }
}

// ---- video

void TCustomFFmpeg::EncodeVideoFrame(TAVOutputStream* AOst, AVFrame* AFrame) {
  AVCodecContext* enc = AOst->Enc();
  // Joined segments feed the first one's encoder, which read the log or
  // writes it.
  TAVOutputStream* owner = AOst->master ? AOst->master : AOst;
  if (AFrame && owner->pass_log_frames > 0) {
    ++owner->pass_log_pictures;
    const String unused = PassLogLengthReason(owner, false);
    if (!unused.empty()) Fail(unused);
  }
  const int sent = FFAPI::avcodec_send_frame(enc, AFrame);
  if (sent < 0 && !(sent == AVERROR_EOF && !AFrame)) Fail(u"Video encoding failed");
  TPacketRef pkt;
  for (;;) {
    const int ret = FFAPI::avcodec_receive_packet(enc, pkt.P);
    if (ret == AVERROR_EOF && owner->logfile >= 0 && enc->stats_out && owner->logfile_last != enc->stats_out) {
      // Encoders with a rate control of their own (libvpx, libtheora) give
      // their first pass's statistics at the end, with no packet. A text
      // left from the last packet, written already, is not written twice.
      owner->logfile_last = enc->stats_out;
      WritePassLog(owner, enc->stats_out);
    }
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
    if (ret < 0) Fail(u"Video encoding failed");
    AOst->coded = true;
    pkt.P->stream_index = AOst->index;
    size_t statsSize = 0;
    if (const uint8_t* stats = FFAPI::av_packet_get_side_data(pkt.P, AV_PKT_DATA_QUALITY_STATS, &statsSize);
        stats && statsSize >= 5) {
      AOst->quality =
          static_cast<Single>(stats[0] | stats[1] << 8 | stats[2] << 16 | static_cast<uint32_t>(stats[3]) << 24);
      AOst->pict_type = stats[4];
      // The errors of the frame's planes follow, as the encoder computed them.
      // Their count is the sixth byte, which a shorter block does not hold.
      const size_t errorCount = statsSize > 5 ? std::min<size_t>(stats[5], 3) : 0;
      for (size_t j = 0; j < errorCount && statsSize >= 8 + 8 * (j + 1); ++j) {
        uint64_t e = 0;
        for (int b = 7; b >= 0; --b) e = e << 8 | stats[8 + 8 * j + b];
        AOst->last_error[j] = e;
      }
    }
    Fvideo_size += pkt.P->size;
    if (!Fvstats_filename.empty()) WriteVideoStats(AOst, pkt.P);
    FFAPI::av_packet_rescale_ts(pkt.P, enc->time_base, AOst->st->time_base);
    WriteFrame(Foutput_files[AOst->file_index], pkt.P, AOst);
    FFAPI::av_packet_unref(pkt.P);
    if (owner->logfile >= 0 && enc->stats_out) {
      owner->logfile_last = enc->stats_out;
      WritePassLog(owner, enc->stats_out);
    }
  }
}

// ---- deinterlacing, before the input hooks

TAVInputStream::~TAVInputStream() {
  FreeDeinterlacer();
  if (deint_next) FFAPI::av_frame_free(&deint_next);
}

void TAVInputStream::FreeDeinterlacer() {
  if (deint_graph) FFAPI::avfilter_graph_free(&deint_graph);
  deint_graph = nullptr;
  deint_source = deint_sink = nullptr;
  deint_draining = false;
}

// The library's deinterlacer stands in for the removed picture call. It
// gives one picture for each it takes, in the picture's own format and
// size, so that the hooks and the outputs get the pictures they would
// have got from the decoder.
bool TCustomFFmpeg::OpenDeinterlacer(TAVInputStream* AIst, const AVFrame* AFrame) {
  AIst->FreeDeinterlacer();
  AVFilterGraph* graph = FFAPI::avfilter_graph_alloc();
  if (!graph) return false;
  AIst->deint_graph = graph;
  AVRational sar = AFrame->sample_aspect_ratio;
  if (sar.num <= 0 || sar.den <= 0) sar = AVRational{0, 1};
  char args[256];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", AFrame->width,
                AFrame->height, AFrame->format, AIst->st->time_base.num, AIst->st->time_base.den, sar.num, sar.den);
  AVFilterContext* yadif = nullptr;
  const AVFilter* deint = FFAPI::avfilter_get_by_name("yadif");
  int ret = deint ? 0 : AVERROR_FILTER_NOT_FOUND;
  if (ret >= 0)
    ret = FFAPI::avfilter_graph_create_filter(&AIst->deint_source, FFAPI::avfilter_get_by_name("buffer"), "in", args,
                                              nullptr, graph);
  if (ret >= 0) ret = FFAPI::avfilter_graph_create_filter(&yadif, deint, "deint", nullptr, nullptr, graph);
  if (ret >= 0)
    ret = FFAPI::avfilter_graph_create_filter(&AIst->deint_sink, FFAPI::avfilter_get_by_name("buffersink"), "out",
                                              nullptr, nullptr, graph);
  // A format the deinterlacer does not read is converted for it and back.
  const AVPixelFormat formats[] = {static_cast<AVPixelFormat>(AFrame->format), AV_PIX_FMT_NONE};
  if (ret >= 0)
    ret = FFAPI::av_opt_set_bin(AIst->deint_sink, "pix_fmts", reinterpret_cast<const uint8_t*>(formats),
                                sizeof(AVPixelFormat), AV_OPT_SEARCH_CHILDREN);
  if (ret >= 0) ret = FFAPI::avfilter_link(AIst->deint_source, 0, yadif, 0);
  if (ret >= 0) ret = FFAPI::avfilter_link(yadif, 0, AIst->deint_sink, 0);
  if (ret >= 0) ret = FFAPI::avfilter_graph_config(graph, nullptr);
  if (ret < 0) {
    AIst->FreeDeinterlacer();
    return false;
  }
  AIst->deint_width = AFrame->width;
  AIst->deint_height = AFrame->height;
  AIst->deint_format = AFrame->format;
  return true;
}

int TCustomFFmpeg::ReceiveDecodedFrame(TAVInputStream* AIst, AVFrame* AFrame) {
  AVCodecContext* dec = AIst->dec_ctx;
  if (!Fdo_deinterlace || AIst->st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || AIst->deint_failed)
    return FFAPI::avcodec_receive_frame(dec, AFrame);
  for (;;) {
    // A deinterlaced picture waiting in the deinterlacer comes first.
    if (AIst->deint_graph) {
      const int out = FFAPI::av_buffersink_get_frame(AIst->deint_sink, AFrame);
      if (out >= 0) {
        // The deinterlacer counts in half the stream's time base.
        if (AFrame->pts != NoPts)
          AFrame->pts = FFAPI::av_rescale_q(AFrame->pts, FFAPI::av_buffersink_get_time_base(AIst->deint_sink),
                                            AIst->st->time_base);
        return 0;
      }
      // Drained: every picture it held is out.
      if (out != AVERROR(EAGAIN)) AIst->FreeDeinterlacer();
    }
    int ret = 0;
    if (AIst->deint_next) {
      FFAPI::av_frame_move_ref(AFrame, AIst->deint_next);
      FFAPI::av_frame_free(&AIst->deint_next);
    } else {
      ret = FFAPI::avcodec_receive_frame(dec, AFrame);
    }
    if (ret == AVERROR_EOF && AIst->deint_graph && !AIst->deint_draining) {
      // The decoder is empty: the deinterlacer gives up what it holds.
      AIst->deint_draining = true;
      if (FFAPI::av_buffersrc_add_frame_flags(AIst->deint_source, nullptr, 0) >= 0) continue;
    }
    if (ret < 0) return ret;
    if (AIst->deint_graph && (AFrame->width != AIst->deint_width || AFrame->height != AIst->deint_height ||
                              AFrame->format != AIst->deint_format)) {
      // A new size or format: the old deinterlacer gives up what it holds
      // first, and the picture waits for one of its own.
      AIst->deint_next = FFAPI::av_frame_alloc();
      if (!AIst->deint_next) Fail(u"Could not alloc buffer.");
      FFAPI::av_frame_move_ref(AIst->deint_next, AFrame);
      AIst->deint_draining = true;
      if (FFAPI::av_buffersrc_add_frame_flags(AIst->deint_source, nullptr, 0) >= 0) continue;
      FFAPI::av_frame_move_ref(AFrame, AIst->deint_next);
      FFAPI::av_frame_free(&AIst->deint_next);
      AIst->FreeDeinterlacer();
    }
    if ((AIst->deint_graph || OpenDeinterlacer(AIst, AFrame)) &&
        FFAPI::av_buffersrc_add_frame_flags(AIst->deint_source, AFrame, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0) {
      FFAPI::av_frame_unref(AFrame);
      continue;
    }
    // The picture goes on as it was decoded, and so do the stream's next.
    Log(this, llError, u"Deinterlacing failed.");
    AIst->deint_failed = true;
    AIst->FreeDeinterlacer();
    return 0;
  }
}

// With deinterlacing the picture comes deinterlaced (see
// ReceiveDecodedFrame), so the hooks see what the outputs get.
void TCustomFFmpeg::PreProcessVideoFrame(TAVInputStream* AIst, AVFrame* AFrame) {
  ++AIst->frame_number;
  const bool hooks = Assigned(FOnInputFrameHook) || Assigned(FOnInputVideoHook) || FFirstHook;
  if (!hooks) return;
  // Hooks never write into the decoder's own picture.
  if (FFAPI::av_frame_make_writable(AFrame) < 0) {
    Log(this, llError, u"hook buf malloc error.");
    return;
  }
  if (Assigned(FOnInputFrameHook)) {
    TAVPicture picture = PictureOf(AFrame);
    FOnInputFrameHook(this, &picture, AFrame->format, AIst->frame_number, AFrame->width, AFrame->height, AIst->pts);
    SetPicture(AFrame, picture);
  }
  if (Assigned(FOnInputVideoHook)) {
    CallVideoHook(FOnInputVideoHook, FInputVideoHook, AFrame, AIst->frame_number, AIst->pts);
  } else if (FFirstHook) {
    TAVPicture picture = PictureOf(AFrame);
    FrameHook::ProcessHooks(FFirstHook, &picture, AFrame->format, AIst->pts, AFrame->width, AFrame->height);
  }
}

bool TCustomFFmpeg::CallVideoHook(FFmpeg::TVideoHookEvent& AHook, TFormatConverter* AConverter, AVFrame* AFrame,
                                  Integer AFrameNumber, Int64 APts) {
  TAVPicture picture = PictureOf(AFrame);
  if (!AConverter->PictureToRGB(&picture, AFrame->format, true, AFrame->height, AFrame->width)) {
    Log(this, llError, AConverter->LastErrMsg());
    AHook = nullptr;
    return false;
  }
  bool update = true, stop = false;
  try {
    AHook(this, AConverter->Bitmap(), AFrameNumber, APts, update, stop);
  } catch (const Exception& e) {
    Log(this, llError, u"Error occurs VideoHook event: " + e.Message());
    update = false;
  } catch (const std::exception& e) {
    // A handler's library or its own code may raise what is no Exception:
    // the hook's failure still leaves the picture and the run as they are.
    Log(this, llError, u"Error occurs VideoHook event: " + U(e.what()));
    update = false;
  }
  if (update) AConverter->BitmapToRGB();
  if (update && !AConverter->RGBToPicture(&picture, AFrame->format, AFrame->height, AFrame->width)) {
    Log(this, llError, AConverter->LastErrMsg());
    AHook = nullptr;
    return false;
  }
  if (stop) AHook = nullptr;
  // A bitmap the hook kept to itself is not the picture: previews convert
  // the picture afresh.
  return update;
}

void TCustomFFmpeg::RunPostHooks(AVFrame* AFrame, Integer AFrameNumber, Int64 APts, bool AConverted) {
  TCriticalSection& lock = FFmpeg::PostHookLock();
  std::lock_guard hold(lock);
  TPostHooks hooks = FPostHooks;
  if (hooks.Empty()) return;
  const bool bitmap = hooks.Contains(phBitmap) && Assigned(FOnPreviewBitmap);
  const TPostHook used = bitmap ? phBitmap : phPreview;
  const Int64 now = ClockMicroseconds();
  if (now - FOutputVideoHook.preview_last_time > PreviewInterval && (bitmap || hooks.Contains(phPreview))) {
    FOutputVideoHook.preview_last_time = now;
    const bool fresh = !AConverted || FPostHooksChanged;
    bool ok = true;
    TBitmap* preview = FOutputVideoHook.Converter->Bitmap();
    if (bitmap && fresh) {
      preview = PreviewPicture(AFrame);
      ok = preview != nullptr;
    } else if (fresh) {
      TAVPicture picture = PictureOf(AFrame);
      ok = FOutputVideoHook.Converter->PictureToRGB(&picture, AFrame->format, true, AFrame->height, AFrame->width);
      if (!ok) Log(this, llError, FOutputVideoHook.Converter->LastErrMsg());
    }
    if (ok) {
      if (bitmap) {
        FOnPreviewBitmap(this, preview, AFrameNumber, APts);
      } else {
        bool closed = false;
        PaintPreview(FOutputVideoHook.Converter, AFrameNumber, APts, closed);
        ok = !closed;
      }
    }
    if (!ok) {
      // The painting left the lock for the main thread, which may have
      // switched previews meanwhile: only the failed one leaves the set.
      TPostHooks now = FPostHooks;
      now.Exclude(used);
      SetPostHooks(now);
    }
    FPostHooksChanged = false;
  }
}

// The frame scaled to the preview's size and converted to the hook
// bitmaps' format in one pass, then copied row by row into the reused
// bitmap: no picture of the full size is made for a preview. The scaler's
// fast paths write whole blocks of pixels past the end of a row, so it
// never writes into the bitmap itself, whose last row in memory ends its
// buffer.
TBitmap* TCustomFFmpeg::PreviewPicture(AVFrame* AFrame) {
  TPostHookContext& ctx = FOutputVideoHook;
  const bool sized = PreviewWidth > 0 && PreviewHeight > 0;
  const Integer width = sized ? PreviewWidth : AFrame->width;
  const Integer height = sized ? PreviewHeight : AFrame->height;
  const TFormatConverter* converter = ctx.Converter;
  const Integer pixFmt = converter->AVPixFmt();
  try {
    if (!ctx.Bitmap) ctx.Bitmap = new TBitmap;
    if (ctx.Bitmap->PixelFormat() != converter->BMPPixFmt()) ctx.Bitmap->SetPixelFormat(converter->BMPPixFmt());
    if (ctx.Bitmap->Width() != width || ctx.Bitmap->Height() != height) ctx.Bitmap->SetSize(width, height);
  } catch (const Exception& e) {
    Log(this, llError, e.Message());
    return nullptr;
  }
  if (ctx.Scaled && (ctx.Scaled->width != width || ctx.Scaled->height != height || ctx.Scaled->format != pixFmt))
    FFAPI::av_frame_free(&ctx.Scaled);
  if (!ctx.Scaled && !(ctx.Scaled = NewVideoFrame(width, height, pixFmt))) {
    Log(this, llError, u"Could not alloc buffer.");
    return nullptr;
  }
  // Smooth enough for a picture that is looked at, not kept.
  ctx.Scaler = FFAPI::sws_getCachedContext(ctx.Scaler, AFrame->width, AFrame->height,
                                           static_cast<AVPixelFormat>(AFrame->format), width, height,
                                           static_cast<AVPixelFormat>(pixFmt), SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!ctx.Scaler) {
    Log(this, llError, u"Cannot initialize the toRGB conversion context");
    return nullptr;
  }
  FFAPI::sws_scale(ctx.Scaler, AFrame->data, AFrame->linesize, 0, AFrame->height, ctx.Scaled->data,
                   ctx.Scaled->linesize);
  const size_t rowBytes =
      std::min<size_t>(ctx.Scaled->linesize[0], static_cast<size_t>(width * converter->BitsPixel() + 7) / 8);
  for (Integer y = 0; y < height; ++y)
    std::memcpy(ctx.Bitmap->ScanLine(y), ctx.Scaled->data[0] + static_cast<size_t>(y) * ctx.Scaled->linesize[0],
                rowBytes);
  return ctx.Bitmap;
}

// Frames between the filter stages carry their time in microseconds.
void TCustomFFmpeg::ServeStages(TAVOutputStream* AOst, TAVInputStream* AIst, size_t AStage, AVFrame* AFrame) {
  if (AStage == AOst->native_stages.size()) {
    const Int64 saved = AIst->pts;
    if (AFrame->pts != NoPts) AIst->pts = AFrame->pts;
    VideoOutPicture(AOst, AIst, AFrame);
    AIst->pts = saved;
    return;
  }
  std::vector<AVFrame*> produced;
  const bool ok = AOst->native_stages[AStage]->Process(AFrame, produced);
  ServeProduced(AOst, AIst, AStage + 1, produced);
  if (!ok) Fail(u"Could not alloc buffer.");
}

void TCustomFFmpeg::ServeProduced(TAVOutputStream* AOst, TAVInputStream* AIst, size_t AStage,
                                  std::vector<AVFrame*>& AFrames) {
  for (size_t i = 0; i < AFrames.size(); ++i) {
    if (!FBroken) {
      {
        auto undo = ScopeFail([&] {
          for (size_t k = i; k < AFrames.size(); ++k) FFAPI::av_frame_free(&AFrames[k]);
        });
        ServeStages(AOst, AIst, AStage, AFrames[i]);
      }
    }
    FFAPI::av_frame_free(&AFrames[i]);
  }
  AFrames.clear();
}

void TCustomFFmpeg::PullFilteredFrames(TAVOutputStream* AOst, TAVInputStream* AIst) {
  AVFrame* filtered = FFAPI::av_frame_alloc();
  TFrameRef guard(filtered);
  if (!filtered) Fail(u"Could not alloc buffer.");
  for (;;) {
    const int ret = FFAPI::av_buffersink_get_frame(AOst->output_video_filter, filtered);
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) break;
    if (ret < 0) Fail(u"Error while filtering");
    if (filtered->pts != NoPts)
      filtered->pts = FFAPI::av_rescale_q(filtered->pts, FFAPI::av_buffersink_get_time_base(AOst->output_video_filter),
                                          AV_TIME_BASE_Q);
    if (AOst->frame_aspect_ratio == 0 && filtered->sample_aspect_ratio.num && AOst->native_stages.empty() &&
        !AOst->master)
      AOst->Enc()->sample_aspect_ratio = filtered->sample_aspect_ratio;
    ServeStages(AOst, AIst, 0, filtered);
    FFAPI::av_frame_unref(filtered);
  }
}

void TCustomFFmpeg::VideoOut(TAVOutputStream* AOst, TAVInputStream* AIst, AVFrame* AFrame) {
  if (!AOst->graph && AOst->native_stages.empty()) {
    VideoOutPicture(AOst, AIst, AFrame);
    return;
  }
  AVFrame* in = FFAPI::av_frame_clone(AFrame);
  TFrameRef inGuard(in);
  if (!in) Fail(u"Could not alloc buffer.");
  in->pts = AIst->pts;
  if (!AOst->graph) {
    ServeStages(AOst, AIst, 0, in);
    return;
  }
  if (FFAPI::av_buffersrc_add_frame_flags(AOst->input_video_filter, in, AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
    Fail(u"Error while filtering");
  PullFilteredFrames(AOst, AIst);
}

void TCustomFFmpeg::FlushVideoFilters(TAVOutputStream* AOst) {
  if (AOst->filters_flushed || (!AOst->graph && AOst->native_stages.empty())) return;
  AOst->filters_flushed = true;
  TAVInputStream* ist = Finput_streams[AOst->source_index];
  // Filters with a delay (a deinterlacer, a frame-rate change) still hold
  // frames at the end of their input.
  if (AOst->graph) {
    if (FFAPI::av_buffersrc_add_frame_flags(AOst->input_video_filter, nullptr, 0) < 0) Fail(u"Error while filtering");
    PullFilteredFrames(AOst, ist);
  }
  for (size_t k = 0; k < AOst->native_stages.size(); ++k) {
    std::vector<AVFrame*> produced;
    AOst->native_stages[k]->Flush(produced);
    ServeProduced(AOst, ist, k + 1, produced);
  }
}

void TCustomFFmpeg::VideoOutPicture(TAVOutputStream* AOst, TAVInputStream* AIst, AVFrame* AFrame) {
  AVCodecContext* enc = AOst->Enc();
  AVFormatContext* oc = Foutput_files[AOst->file_index];
  const double ipts = (AIst->pts - Fstart_time) / 1000000.0 / av_q2d(enc->time_base);
  Integer n = 1;
  if (Fvideo_sync_method == 0) {
    AOst->sync_opts = std::llround(ipts);
  } else {
    const double d = ipts - AOst->sync_opts;
    const bool variable = !DuplicatesFrames(oc);
    if (d < -1.1) {
      n = 0;
    } else if (variable) {
      if (d <= -0.6)
        n = 0;
      else if (d > 0.6)
        AOst->sync_opts = std::llround(ipts);
    } else if (d > 1.1) {
      n = static_cast<Integer>(std::llround(d));
    }
  }
  if (n == 0) {
    ++Fnb_frames_drop;
    FShowDupOrDrop = true;
    if (Fverbose > 2) Log(this, llVerbose, u"*** drop!");
  } else if (n > 1) {
    Fnb_frames_dup += n - 1;
    FShowDupOrDrop = true;
    if (Fverbose > 2) Log(this, llVerbose, Format(u"*** %d dup!", {n - 1}));
  }
  n = std::min<Integer>(n, Fmax_frames[0] - AOst->frame_number);
  if (n <= 0) return;

  AVFrame* picture = AFrame;
  if (!AOst->graph && AOst->native_stages.empty()) {
    if (AFrame->width != AOst->resample_width || AFrame->height != AOst->resample_height ||
        AFrame->format != AOst->resample_pix_fmt) {
      const Integer local = AOst->source_index - Finput_files[AIst->file_index].ist_index;
      Log(this, llInfo,
          Format(u"Input stream #%d.%d frame changed from size:%dx%d fmt:%s to size:%dx%d fmt:%s",
                 {AIst->file_index, local, AOst->resample_width, AOst->resample_height,
                  U(FFAPI::av_get_pix_fmt_name(static_cast<AVPixelFormat>(AOst->resample_pix_fmt))), AFrame->width,
                  AFrame->height, U(FFAPI::av_get_pix_fmt_name(static_cast<AVPixelFormat>(AFrame->format)))}));
      AOst->resample_width = AFrame->width;
      AOst->resample_height = AFrame->height;
      AOst->resample_pix_fmt = AFrame->format;
      AOst->FreeResampleFrames();
    }
  }
  if (AFrame->width != enc->width || AFrame->height != enc->height || AFrame->format != enc->pix_fmt) {
    if (!AOst->resample_frame) {
      AOst->resample_frame = NewVideoFrame(enc->width, enc->height, enc->pix_fmt);
      if (!AOst->resample_frame) Fail(u"Cannot allocate temp picture, check pix fmt");
    }
    AOst->img_resample_ctx = FFAPI::sws_getCachedContext(
        AOst->img_resample_ctx, AFrame->width, AFrame->height, static_cast<AVPixelFormat>(AFrame->format), enc->width,
        enc->height, enc->pix_fmt, AOst->sws_flags, nullptr, nullptr, nullptr);
    if (!AOst->img_resample_ctx) Fail(u"Cannot get resampling context");
    if (!TakeWritableResampleFrame(AOst)) Fail(u"Cannot allocate temp picture, check pix fmt");
    FFAPI::sws_scale(AOst->img_resample_ctx, AFrame->data, AFrame->linesize, 0, AFrame->height,
                     AOst->resample_frame->data, AOst->resample_frame->linesize);
    picture = AOst->resample_frame;
  }
  // The decoded picture, not the scaled one, whose buffer is reused.
  if (DuplicatesFrames(oc) || (AIst->st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
    if (!AOst->last_picture) AOst->last_picture = FFAPI::av_frame_alloc();
    if (!AOst->last_picture) Fail(u"Could not alloc buffer.");
    FFAPI::av_frame_unref(AOst->last_picture);
    if (FFAPI::av_frame_ref(AOst->last_picture, AFrame) < 0) Fail(u"Could not alloc buffer.");
  }
  WritePicture(AOst, AIst, AFrame, picture, n);
}

bool TCustomFFmpeg::DuplicatesFrames(const AVFormatContext* AContext) const {
  return Fvideo_sync_method == 1 || (Fvideo_sync_method == -1 && !(AContext->oformat->flags & AVFMT_VARIABLE_FPS));
}

// At the input's end its last picture lasts its own duration, up to the
// input stream's end; a constant-rate output repeats it until then.
void TCustomFFmpeg::HoldLastPicture(TAVOutputStream* AOst) {
  AVFrame* last = AOst->last_picture;
  if (!last || FBroken || AOst->source_index < 0) return;
  TAVInputStream* ist = Finput_streams[AOst->source_index];
  AVCodecContext* enc = AOst->Enc();
  Int64 end = ist->next_pts;
  // Packets that gave no picture (undecodable to the end) moved the
  // stream's time on: the last picture is held to its own end, not over
  // what could not be decoded.
  if (end != NoPts && ist->decoded_run_end != NoPts) end = std::min(end, ist->decoded_run_end);
  // A cover picture is a still shown for as long as the sound lasts; as a
  // sequence of pictures, it is one.
  const bool still = ist->st->disposition & AV_DISPOSITION_ATTACHED_PIC;
  if (still && RawOutput(AOst->file_index)) return;
  const TAVInputFile& file = Finput_files[ist->file_index];
  if (still && file.reached != NoPts)
    end = std::max<Int64>(end == NoPts ? 0 : end, file.reached + Finput_files_ts_offset[ist->file_index]);
  if (end == NoPts || !enc || !enc->time_base.num) return;
  if (Frecording_time != std::numeric_limits<Int64>::max()) end = std::min(end, Fstart_time + Frecording_time);
  if (FShortestEnd != NoPts) end = std::min(end, FShortestEnd);
  const double endTicks = (end - Fstart_time) / 1000000.0 / av_q2d(enc->time_base);
  Integer n = static_cast<Integer>(std::max<Int64>(0, std::llround(endTicks - AOst->sync_opts)));
  n = std::min<Integer>(n, Fmax_frames[0] - AOst->frame_number);
  if (n <= 0) return;
  // A variable-rate output holds the still with one picture at its end.
  if (still && !DuplicatesFrames(Foutput_files[AOst->file_index]) && n > 1) {
    AOst->sync_opts += n - 1;
    n = 1;
  }
  Fnb_frames_dup += n;
  AVFrame* picture = last;
  if (last->width != enc->width || last->height != enc->height || last->format != enc->pix_fmt) {
    // The scaler was made for this picture's size when it was written.
    if (!AOst->img_resample_ctx || !TakeWritableResampleFrame(AOst)) return;
    FFAPI::sws_scale(AOst->img_resample_ctx, last->data, last->linesize, 0, last->height, AOst->resample_frame->data,
                     AOst->resample_frame->linesize);
    picture = AOst->resample_frame;
  }
  WritePicture(AOst, ist, last, picture, n);
  FFAPI::av_frame_unref(last);
}

// Encodes APicture (AFrame scaled for the encoder) ACount times. Every muxer
// takes encoded packets: a raw video output gets them from the raw video
// encoder, as no muxer of these libraries takes a picture record.
void TCustomFFmpeg::WritePicture(TAVOutputStream* AOst, TAVInputStream* AIst, AVFrame* AFrame, AVFrame* APicture,
                                 Integer ACount) {
  AVCodecContext* enc = AOst->Enc();
  for (Integer i = 0; i < ACount && !FBroken; ++i) {
    AVFrame* f = FFAPI::av_frame_clone(APicture);
    TFrameRef guard(f);
    if (!f) Fail(u"Could not alloc buffer.");
    f->interlaced_frame = AFrame->interlaced_frame;
    if (enc->flags & (AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME))
      f->top_field_first = Ftop_field_first != -1 ? Ftop_field_first : AFrame->top_field_first;
    f->quality = Fsame_quality ? AIst->quality : static_cast<int>(AOst->quality);
    f->pts = AOst->sync_opts;
    f->pict_type = AV_PICTURE_TYPE_NONE;
    f->key_frame = 0;
    if (AOst->forced_kf_index < AOst->forced_kf_pts.size() &&
        AOst->sync_opts >= AOst->forced_kf_pts[AOst->forced_kf_index]) {
      f->pict_type = AV_PICTURE_TYPE_I;
      ++AOst->forced_kf_index;
    }
    const Int64 hookTime = FFAPI::av_rescale_q(AOst->sync_opts, enc->time_base, AV_TIME_BASE_Q);
    bool converted = false;
    if (Assigned(FOnOutputVideoHook) || Assigned(FOnOutputFrameHook)) {
      if (FFAPI::av_frame_make_writable(f) < 0) {
        Log(this, llError, u"hook buf malloc error.");
      } else {
        if (Assigned(FOnOutputVideoHook)) {
          converted =
              CallVideoHook(FOnOutputVideoHook, FOutputVideoHook.Converter, f, AOst->frame_number + 1, hookTime);
        }
        if (Assigned(FOnOutputFrameHook)) {
          TAVPicture pic = PictureOf(f);
          FOnOutputFrameHook(this, &pic, f->format, AOst->frame_number + 1, f->width, f->height, hookTime);
          SetPicture(f, pic);
        }
      }
    }
    RunPostHooks(f, AOst->frame_number + 1, hookTime, converted);
    EncodeVideoFrame(AOst, f);
    ++AOst->sync_opts;
    ++AOst->frame_number;
  }
}

void TCustomFFmpeg::WriteVideoStats(TAVOutputStream* AOst, const AVPacket* APacket) {
  if (!Fvstats_file) {
    Fvstats_file = std::fopen(Fvstats_filename.c_str(), "w");
    if (!Fvstats_file) Fail(u"fopen fail: " + FileNameToString(Fvstats_filename));
  }
  const AVCodecContext* enc = AOst->Enc();
  const Integer frame = AOst->frame_number + 1;
  std::fprintf(Fvstats_file, "frame= %5d q= %2.1f ", frame, AOst->quality / FF_QP2LAMBDA);
  if (enc->flags & AV_CODEC_FLAG_PSNR)
    std::fprintf(Fvstats_file, "PSNR= %6.2f ",
                 -10.0 * std::log10(static_cast<double>(AOst->last_error[0]) /
                                    (static_cast<double>(enc->width) * enc->height * 255.0 * 255.0)));
  std::fprintf(Fvstats_file, "f_size= %6d ", APacket->size);
  const double tb = av_q2d(enc->time_base);
  const double time = std::max(frame * tb, 0.01);
  const double bitrate = APacket->size * 8 / tb / 1000.0;
  const double average = Fvideo_size * 8 / time / 1000.0;
  std::fprintf(Fvstats_file, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ", Fvideo_size / 1024.0,
               time, bitrate, average);
  std::fprintf(Fvstats_file, "type= %c\n",
               FFAPI::av_get_picture_type_char(static_cast<AVPictureType>(AOst->pict_type)));
}

// ---- subtitles

void TCustomFFmpeg::SubtitleOut(TAVOutputStream* AOst, TAVInputStream* AIst, AVSubtitle* ASub, Int64 APts) {
  if (APts == NoPts) {
    if (Fexit_on_error) Fail(u"Subtitle packets must have a pts");
    Log(this, llError, u"Subtitle packets must have a pts");
    return;
  }
  AVCodecContext* enc = AOst->Enc();
  if (FSubtitleBuf.size() < 1048576) FSubtitleBuf.resize(1048576);
  const bool dvb = enc->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
  const Int64 base = FFAPI::av_rescale_q(APts, AIst->st->time_base, AV_TIME_BASE_Q) - Fstart_time;
  const uint32_t start = ASub->start_display_time;
  const uint32_t end = ASub->end_display_time;
  for (int i = 0; i < (dvb ? 2 : 1); ++i) {
    AVSubtitle sub = *ASub;
    sub.pts = base + static_cast<Int64>(start) * 1000;
    sub.end_display_time = end - start;
    sub.start_display_time = 0;
    // The second DVB packet clears the screen.
    if (i == 1) sub.num_rects = 0;
    const int size =
        FFAPI::avcodec_encode_subtitle(enc, FSubtitleBuf.data(), static_cast<int>(FSubtitleBuf.size()), &sub);
    if (size < 0) Fail(u"Subtitle encoding failed");
    TPacketRef pkt;
    if (FFAPI::av_new_packet(pkt.P, size) < 0) Fail(u"Could not alloc buffer.");
    std::memcpy(pkt.P->data, FSubtitleBuf.data(), size);
    pkt.P->stream_index = AOst->index;
    pkt.P->pts = FFAPI::av_rescale_q(sub.pts, AV_TIME_BASE_Q, AOst->st->time_base);
    if (dvb) {
      // The display times are the relative ones the encoder was given: the
      // delay is in the subtitle's time already, and counted twice it would
      // show and clear each page late by as much.
      const AVRational ninety{1, 90000};
      pkt.P->pts += FFAPI::av_rescale_q(90 * static_cast<Int64>(i == 0 ? sub.start_display_time : sub.end_display_time),
                                        ninety, AOst->st->time_base);
    }
    pkt.P->dts = pkt.P->pts;
    if (i == 1) {
      // The clearing packet waits for its time: written now it would put
      // the stream's times out of order before the next subtitle.
      FFAPI::av_packet_free(&AOst->pending_clear);
      AOst->pending_clear = pkt.P;
      pkt.P = nullptr;
      continue;
    }
    WritePendingClear(AOst, pkt.P->dts);
    WriteFrame(Foutput_files[AOst->file_index], pkt.P, AOst);
  }
  ++AOst->frame_number;
}

void TCustomFFmpeg::WritePendingClear(TAVOutputStream* AOst, Int64 ANextDts) {
  if (!AOst->pending_clear) return;
  AVPacket* clear = AOst->pending_clear;
  AOst->pending_clear = nullptr;
  TPacketRef guard;
  FFAPI::av_packet_free(&guard.P);
  guard.P = clear;
  // A subtitle that comes before the clearing time replaces the page: the
  // old page is cleared right then.
  if (ANextDts != NoPts && clear->dts > ANextDts) clear->pts = clear->dts = ANextDts;
  WriteFrame(Foutput_files[AOst->file_index], clear, AOst);
}

// ---- filter graph

void TCustomFFmpeg::FreeNativeStages(TAVOutputStream* AOst) {
  for (TNativeVideoStage* stage : AOst->native_stages) delete stage;
  AOst->native_stages.clear();
}

int TCustomFFmpeg::LinkUprightFilters(AVFilterGraph* graph, const String& upright, AVFilterContext*& last) {
  int ret = 0;
  for (size_t at = 0; at < upright.size();) {
    size_t comma = upright.find(u',', at);
    if (comma == String::npos) comma = upright.size();
    const String step = upright.substr(at, comma - at);
    at = comma + 1;
    const size_t eq = step.find(u'=');
    const AnsiString name = StringToUTF8(step.substr(0, eq));
    const AnsiString args = eq == String::npos ? AnsiString() : StringToUTF8(step.substr(eq + 1));
    AVFilterContext* f = nullptr;
    ret = FFAPI::avfilter_graph_create_filter(&f, FFAPI::avfilter_get_by_name(name.c_str()), name.c_str(),
                                              args.empty() ? nullptr : args.c_str(), nullptr, graph);
    if (ret < 0) return ret;
    ret = FFAPI::avfilter_link(last, 0, f, 0);
    if (ret < 0) return ret;
    last = f;
  }
  return ret;
}

int TCustomFFmpeg::BuildVideoFilterGraph(TAVInputStream* AIst, TAVOutputStream* AOst, const String& library,
                                         bool natives, const String& upright, Integer uprightWidth,
                                         Integer uprightHeight, const AVRational& sar) {
  AVCodecContext* enc = AOst->Enc();
  const AVCodecParameters* par = AIst->st->codecpar;
  AVFilterGraph* graph = FFAPI::avfilter_graph_alloc();
  if (!graph) return AVERROR(ENOMEM);
  AOst->graph = graph;
  // The source takes its parameters by name: the library's buffer filter
  // no longer reads them by position.
  char args[256];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                AIst->DecodedWidth(), AIst->DecodedHeight(), par->format, 1, 1000000, sar.num, sar.den);
  AVFilterContext* src = nullptr;
  AVFilterContext* sink = nullptr;
  int ret =
      FFAPI::avfilter_graph_create_filter(&src, FFAPI::avfilter_get_by_name("buffer"), "src", args, nullptr, graph);
  if (ret < 0) return ret;
  ret = FFAPI::avfilter_graph_create_filter(&sink, FFAPI::avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                            graph);
  if (ret < 0) return ret;
  if (!natives) {
    const AVPixelFormat formats[] = {enc->pix_fmt, AV_PIX_FMT_NONE};
    ret = FFAPI::av_opt_set_bin(sink, "pix_fmts", reinterpret_cast<const uint8_t*>(formats), sizeof(AVPixelFormat),
                                AV_OPT_SEARCH_CHILDREN);
    if (ret < 0) return ret;
  }
  AVFilterContext* last = src;
  if (!upright.empty()) {
    ret = LinkUprightFilters(graph, upright, last);
    if (ret < 0) return ret;
  }
  // With native stages the chain decides the size; the rotated size
  // becomes the encoder's.
  if (!natives && (enc->width != uprightWidth || enc->height != uprightHeight)) {
    AVFilterContext* scale = nullptr;
    char scaleArgs[128];
    std::snprintf(scaleArgs, sizeof scaleArgs, "%d:%d:flags=0x%X", enc->width, enc->height, AOst->sws_flags);
    ret = FFAPI::avfilter_graph_create_filter(&scale, FFAPI::avfilter_get_by_name("scale"), "scale", scaleArgs, nullptr,
                                              graph);
    if (ret < 0) return ret;
    ret = FFAPI::avfilter_link(last, 0, scale, 0);
    if (ret < 0) return ret;
    last = scale;
  }
  char swsOpts[64];
  std::snprintf(swsOpts, sizeof swsOpts, "flags=0x%X", AOst->sws_flags);
  graph->scale_sws_opts = FFAPI::av_strdup(swsOpts);
  if (!library.empty()) {
    ret = NativeStage::ParseChainBetween(graph, last, sink, library);
    if (ret < 0) {
      FLastErrMsg = FFUtils::ErrorText(library, ret);
      return ret;
    }
  } else {
    ret = FFAPI::avfilter_link(last, 0, sink, 0);
    if (ret < 0) return ret;
  }
  ret = FFAPI::avfilter_graph_config(graph, nullptr);
  if (ret < 0) {
    FLastErrMsg = FFUtils::ErrorText(library, ret);
    return ret;
  }
  AOst->input_video_filter = src;
  AOst->output_video_filter = sink;
  return 0;
}

int TCustomFFmpeg::ConfigureNativeStages(TAVOutputStream* AOst, Integer& width, Integer& height, Integer& format,
                                         AVRational& outSar) {
  for (TNativeVideoStage* stage : AOst->native_stages) {
    String error;
    if (!stage->Configure(width, height, format, outSar.num, outSar.den ? outSar.den : 1, error)) {
      FLastErrMsg = error;
      return -1;
    }
    width = stage->OutWidth;
    height = stage->OutHeight;
    format = stage->OutPixFmt;
    outSar = AVRational{stage->OutSarNum, stage->OutSarDen};
  }
  return 0;
}

void TCustomFFmpeg::ApplyFilteredSize(TAVOutputStream* AOst, Integer width, Integer height, const AVRational& outSar) {
  AVCodecContext* enc = AOst->Enc();
  enc->width = width;
  enc->height = height;
  if (AOst->frame_aspect_ratio != 0) {
    FFAPI::av_reduce(&enc->sample_aspect_ratio.num, &enc->sample_aspect_ratio.den,
                     static_cast<int64_t>(AOst->frame_aspect_ratio * height * 10000),
                     static_cast<int64_t>(width) * 10000, 255);
  } else if (outSar.num) {
    enc->sample_aspect_ratio = outSar;
  }
  AOst->st->sample_aspect_ratio = enc->sample_aspect_ratio;
}

Integer TCustomFFmpeg::ConfigureVideoFilters(TAVInputStream* AIst, TAVOutputStream* AOst) {
  // Joined segments share the first segment's encoder, which is set already.
  const bool shared = AOst->master != nullptr;
  const AVCodecParameters* par = AIst->st->codecpar;
  AVRational sar = AIst->st->sample_aspect_ratio.num ? AIst->st->sample_aspect_ratio : par->sample_aspect_ratio;
  if (!sar.num) sar = AVRational{0, 1};
  // Pictures come here deinterlaced already (see ReceiveDecodedFrame).
  const String chain = AOst->avfilter;
  String library;
  FreeNativeStages(AOst);
  String splitError;
  if (!NativeStage::SplitFilterChain(chain, library, AOst->native_stages, splitError)) {
    FLastErrMsg = splitError;
    return -1;
  }
  AOst->avfilter.clear();
  const bool natives = !AOst->native_stages.empty();

  Integer width = AIst->DecodedWidth(), height = AIst->DecodedHeight(), format = par->format;
  AVRational outSar = sar;
  // The display matrix's turn comes before the job's own filters, which
  // then work on the upright picture.
  bool sideways = false;
  const String upright = FFUtils::UprightFilters(AIst->st, &sideways);
  const Integer uprightWidth = sideways ? height : width, uprightHeight = sideways ? width : height;
  // Native stages first in the chain take the decoded frames directly.
  if (!library.empty() || !natives || !upright.empty()) {
    const int ret = BuildVideoFilterGraph(AIst, AOst, library, natives, upright, uprightWidth, uprightHeight, sar);
    if (ret < 0) return ret;
    AVFilterContext* sink = AOst->output_video_filter;
    width = FFAPI::av_buffersink_get_w(sink);
    height = FFAPI::av_buffersink_get_h(sink);
    format = FFAPI::av_buffersink_get_format(sink);
    outSar = FFAPI::av_buffersink_get_sample_aspect_ratio(sink);
  }
  if (ConfigureNativeStages(AOst, width, height, format, outSar) < 0) return -1;
  if (shared) return 0;
  ApplyFilteredSize(AOst, width, height, outSar);
  return 0;
}
