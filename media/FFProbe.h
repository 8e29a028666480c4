#pragma once
// Private to media/: decoding an input's first packets to learn what its
// headers do not say (how many pictures a stream gives, a codec's own rate).

#include <vector>

#include "core/SyncObjs.h"
#include "core/Types.h"
#include "media/FFAPI.h"
#include "media/FFLog.h"

// A codec's own frame rate as the probe found it: its time base (the frame
// rate times the ticks per frame, inverted); 0/0 when unknown.
struct TCodecTimeBase {
  Int64 Num = 0, Den = 0;
  Integer Ticks = 1;
};

// Decoders for the streams a probe looks at; freed with the probe.
class TProbeDecoders {
 public:
  // Opens a decoder for each stream of the kinds asked for that is read.
  TProbeDecoders(AVFormatContext* AContext, const bool AKinds[AVMEDIA_TYPE_NB])
      : FDecoders(AContext->nb_streams, nullptr) {
    for (unsigned i = 0; i < AContext->nb_streams; ++i) {
      const AVStream* st = AContext->streams[i];
      const AVCodecParameters* par = st->codecpar;
      if (st->discard == AVDISCARD_ALL || par->codec_type < 0 || par->codec_type >= AVMEDIA_TYPE_NB ||
          !AKinds[par->codec_type])
        continue;
      const AVCodec* codec = FFAPI::avcodec_find_decoder(par->codec_id);
      AVCodecContext* dec = codec ? FFAPI::avcodec_alloc_context3(codec) : nullptr;
      if (!dec) continue;
      dec->thread_count = 1;
      if (FFAPI::avcodec_parameters_to_context(dec, par) < 0 || FFAPI::avcodec_open2(dec, codec, nullptr) < 0) {
        FFAPI::avcodec_free_context(&dec);
        continue;
      }
      FDecoders[i] = dec;
      ++FOpened;
    }
    if (FOpened) FFrame = FFAPI::av_frame_alloc();
  }
  ~TProbeDecoders() {
    FFAPI::av_frame_free(&FFrame);
    for (AVCodecContext*& dec : FDecoders)
      if (dec) FFAPI::avcodec_free_context(&dec);
  }
  TProbeDecoders(const TProbeDecoders&) = delete;
  TProbeDecoders& operator=(const TProbeDecoders&) = delete;

  unsigned Opened() const { return FFrame ? FOpened : 0; }
  AVCodecContext* At(unsigned AIndex) const { return AIndex < FDecoders.size() ? FDecoders[AIndex] : nullptr; }

  // The frames the packet's decoder gives back for it.
  Integer Decode(const AVPacket* APacket) {
    AVCodecContext* dec = At(static_cast<unsigned>(APacket->stream_index));
    if (!dec) return 0;
    Integer frames = 0;
    if (dec->codec_type == AVMEDIA_TYPE_SUBTITLE) {
      AVSubtitle sub{};
      int got = 0;
      if (FFAPI::avcodec_decode_subtitle2(dec, &sub, &got, const_cast<AVPacket*>(APacket)) >= 0 && got) {
        ++frames;
        FFAPI::avsubtitle_free(&sub);
      }
      return frames;
    }
    if (FFAPI::avcodec_send_packet(dec, APacket) < 0) return 0;
    while (FFAPI::avcodec_receive_frame(dec, FFrame) >= 0) {
      ++frames;
      FFAPI::av_frame_unref(FFrame);
    }
    return frames;
  }

 private:
  std::vector<AVCodecContext*> FDecoders;
  AVFrame* FFrame = nullptr;
  unsigned FOpened = 0;
};

// The input's next packets, kept for the run, which reads them first: the
// packets read so far, then new ones (at most 128 packets in all).
// AVisit sees each and says whether it wants more.
template <typename TVisit>
void ScanPackets(AVFormatContext* AContext, std::vector<AVPacket*>& AQueued, size_t AFrom, TVisit AVisit,
                 size_t MaxPackets = 128) {
  for (size_t k = AFrom; k < AQueued.size(); ++k)
    if (!AVisit(AQueued[k])) return;
  Integer retries = 0;
  while (AQueued.size() < MaxPackets) {
    AVPacket* pkt = FFAPI::av_packet_alloc();
    if (!pkt) return;
    const FFLog::TContextWarningWatch watch(AContext);
    const int ret = FFAPI::av_read_frame(AContext, pkt);
    if (ret == AVERROR(EAGAIN) && ++retries < 100) {
      FFAPI::av_packet_free(&pkt);
      Sleep(10);
      continue;
    }
    // The run takes these packets without reading them again: a warning
    // of the reader, or damage it resynchronised past, goes with the packet
    // it came with, or the last one before it.
    const bool damaged = watch.Warned() || ret == AVERROR_INVALIDDATA;
    if (ret < 0) {
      // The run reads on from here and meets the same end or error.
      if (damaged && !AQueued.empty()) AQueued.back()->flags |= AV_PKT_FLAG_CORRUPT;
      FFAPI::av_packet_free(&pkt);
      return;
    }
    if (damaged) pkt->flags |= AV_PKT_FLAG_CORRUPT;
    AQueued.push_back(pkt);
    if (!AVisit(pkt)) return;
  }
}

// Each video decoder's time base as the codec states it; 0/0 when
// unknown. Decoders learn their rate from the stream's headers, which come
// with its first picture: the packets are read (and kept in AQueued) until
// each video decoder has a rate or a picture.
void ProbeCodecRates(AVFormatContext* AContext, std::vector<TCodecTimeBase>& ATimeBases,
                     std::vector<AVPacket*>& AQueued);

// Whether the codec's time base, when known, is other than the container's
// real base rate ARate.
bool CodecRateDiffers(const TCodecTimeBase& ATimeBase, AVRational ARate);
// "Seems stream %d codec frame rate differs from container frame rate: ..."
String CodecRateNote(Integer AStream, const TCodecTimeBase& ATimeBase, AVRational ARate);
