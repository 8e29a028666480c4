// The decoder's picture and audio decoding, seeking and stepping.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "framework/Graphics.h"
#include "media/FFAPI.h"
#include "media/FFDecoder.h"
#include "media/FFHelpers.h"
#include "media/FFProbe.h"
#include "media/FFUtils.h"

QV_CLASS_IMPL(TFFDecoder, TCustomDecoder)

namespace {

using FFHelpers::NoPts;
const AVRational Microseconds = {1, 1000000};

String FramesU(const char* AText) { return AText ? String(AText, AText + std::strlen(AText)) : String(); }

// A still picture opens through "image2" or one of the image pipes
// ("jpeg_pipe", "png_pipe", ...), whichever the library picks.
bool IsStillImage(const AVFormatContext* AContext) {
  const char* name = AContext && AContext->iformat ? AContext->iformat->name : nullptr;
  if (!name) return false;
  const std::string n = name;
  return SameText(FramesU(name), u"image2") || (n.size() > 5 && n.compare(n.size() - 5, 5, "_pipe") == 0);
}

struct TPacketHolder {
  AVPacket* P = FFAPI::av_packet_alloc();
  ~TPacketHolder() { FFAPI::av_packet_free(&P); }
};
struct TFrameHolder {
  AVFrame* F = FFAPI::av_frame_alloc();
  ~TFrameHolder() { FFAPI::av_frame_free(&F); }
};

}  // namespace

TFFDecoder::TFFDecoder(TComponent* AOwner) : TCustomDecoder(AOwner), FFormatConv(new TFormatConverter) {}

TFFDecoder::~TFFDecoder() {
  CloseFile();
  delete FFormatConv;
}

void TFFDecoder::CountStreams() { TCustomDecoder::CountStreams(); }

void TFFDecoder::CloseFile() {
  FreeDeinterlacer();
  ResetPicture();
  // A time of the file closed must not steer the stepping in the next one.
  FLastPTS = NoPts;
  ResetWave();
  FreeResampler();
  if (FFAPI::avcodec_free_context) {
    FFAPI::avcodec_free_context(&FCodec);
    FFAPI::avcodec_free_context(&FAudioCodec);
  }
  FreeQueued();
  FDesireVideoIndex = FDesireAudioIndex = FSeekIndex = -1;
  FEOF = FEOFpkt = false;
  TCustomDecoder::CloseFile();
}

Integer TFFDecoder::BitmapBitsPixel() const { return FFormatConv->BitsPixel(); }
void TFFDecoder::SetBitmapBitsPixel(Integer AValue) { FFormatConv->SetBitsPixel(AValue); }

void TFFDecoder::SetDesireAudioChannels(Integer AValue) {
  if (AValue != FDesireAudioChannels) FreeResampler();
  FDesireAudioChannels = AValue;
}
void TFFDecoder::SetDesireAudioSampleRate(Integer AValue) {
  if (AValue != FDesireAudioSampleRate) FreeResampler();
  FDesireAudioSampleRate = AValue;
}
void TFFDecoder::SetDesireAudioSampleFormat(Integer AValue) {
  if (AValue != FDesireAudioSampleFormat) FreeResampler();
  FDesireAudioSampleFormat = AValue;
}

void TFFDecoder::FreeQueued() {
  for (AVPacket*& p : FQueued) FFAPI::av_packet_free(&p);
  FQueued.clear();
}

void TFFDecoder::ResetPicture(bool AEndsRun) {
  if (FPicture.PTS != NoPts) FLastPTS = FPicture.PTS;
  if (AEndsRun) FRunPTS = FRunPrevPTS = NoPts;
  std::vector<unsigned char> buffer = std::move(FPicture.Buffer);
  FPicture = TFrameInfo();
  FPicture.Buffer = std::move(buffer);
}

void TFFDecoder::ResetWave() {
  FWaveInfo = TWaveInfo();
  FRemainsAudioSize = 0;
}

void TFFDecoder::FreeResampler() {
  if (FAudioResampler && FFAPI::swr_free) FFAPI::swr_free(&FAudioResampler);
  FAudioResampler = nullptr;
}

Int64 TFFDecoder::Position() {
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return -1;
  }
  if (!FFileHandle->pb) {
    Report(llWarning, u"cannot get position");
    return -1;
  }
  return FFAPI::avio_seek(FFileHandle->pb, 0, SEEK_CUR);
}

bool TFFDecoder::CheckOwnFile() {
  if (!FFileHandle) {
    Report(llWarning, u"file not loaded.");
    return false;
  }
  if (!FOwnHandle) {
    Report(llError, u"file cannot be seeked, handle is readonly.");
    throw Exception(u"file cannot be seeked, handle is readonly.");
  }
  return true;
}

AVStream* TFFDecoder::ChooseVideoStream(Integer AIndex) {
  if (!CheckOwnFile()) return nullptr;
  if (AIndex < 0) AIndex = FDesireVideoIndex >= 0 ? FDesireVideoIndex : FFirstVideoStreamIndex;
  if (AIndex < 0) {
    Report(llError, u"no video stream.");
    return nullptr;
  }
  if (AIndex >= FStreamCount) {
    Report(llError, Format(u"stream index #%d is invalid.", {AIndex}));
    return nullptr;
  }
  AVStream* st = FFileHandle->streams[AIndex];
  if (st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
    Report(llError, Format(u"stream #%d is not video stream.", {AIndex}));
    return nullptr;
  }
  if (AIndex != FDesireVideoIndex) {
    FreeDeinterlacer();
    ResetPicture();
    if (st->avg_frame_rate.num && st->avg_frame_rate.den) {
      FFrameRateNum = st->avg_frame_rate.num;
      FFrameRateDen = st->avg_frame_rate.den;
    } else {
      // The real base rate, also where the codec's time base matches it:
      // a codec that counts a frame in several ticks (H.264, MPEG-2) has
      // ticks times the real rate as its inverted time base. The codec's
      // rate only makes the note, and learning it decodes a picture, so
      // not for a note that nobody hears.
      FFrameRateNum = st->r_frame_rate.num;
      FFrameRateDen = st->r_frame_rate.den;
      if (FFLog::FFLogger()->Delivers(llInfo)) {
        std::vector<TCodecTimeBase> rates;
        ProbeCodecRates(FFileHandle, rates, FQueued);
        if (AIndex < static_cast<Integer>(rates.size()) && CodecRateDiffers(rates[AIndex], st->r_frame_rate))
          FFLog::FFLogger()->Log(this, llInfo, CodecRateNote(AIndex, rates[AIndex], st->r_frame_rate));
      }
    }
    FDesireVideoIndex = AIndex;
    FSeekIndex = AIndex;
  }
  return st;
}

AVStream* TFFDecoder::ChooseAudioStream(Integer AIndex) {
  if (!CheckOwnFile()) return nullptr;
  if (AIndex < 0) AIndex = FDesireAudioIndex >= 0 ? FDesireAudioIndex : FFirstAudioStreamIndex;
  if (AIndex < 0) {
    Report(llError, u"no audio stream.");
    return nullptr;
  }
  if (AIndex >= FStreamCount) {
    Report(llError, Format(u"stream index #%d is invalid.", {AIndex}));
    return nullptr;
  }
  AVStream* st = FFileHandle->streams[AIndex];
  if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
    Report(llError, Format(u"stream #%d is not audio stream.", {AIndex}));
    return nullptr;
  }
  if (AIndex != FDesireAudioIndex) {
    ResetWave();
    FreeResampler();
    FDesireAudioIndex = AIndex;
  }
  return st;
}

bool TFFDecoder::OpenCodec(AVStream* AStream, AVCodecContext*& AContext, bool AVideo) {
  const AVCodecParameters* par = AStream->codecpar;
  if (AVideo && (par->width == 0 || par->height == 0)) {
    Report(llError, u"frame size of codec is invalid.");
    return false;
  }
  // The open context belongs to this stream when its opaque says so.
  if (AContext && AContext->opaque == AStream) return true;
  FFAPI::avcodec_free_context(&AContext);
  const AVCodec* codec = FFAPI::avcodec_find_decoder(par->codec_id);
  if (!codec) {
    Report(llError,
           Format(u"Unsupported codec (id=%d) for input file stream #%d", {Integer(par->codec_id), AStream->index}));
    return false;
  }
  AContext = FFAPI::avcodec_alloc_context3(codec);
  if (!AContext || FFAPI::avcodec_parameters_to_context(AContext, par) < 0 ||
      (AContext->pkt_timebase = AStream->time_base, FFAPI::avcodec_open2(AContext, codec, nullptr) < 0)) {
    FFAPI::avcodec_free_context(&AContext);
    Report(llError, Format(u"Error while opening codec for input file stream #%d", {AStream->index}));
    return false;
  }
  AContext->opaque = AStream;
  return true;
}

Integer TFFDecoder::ReadPacket(Integer AStreamIndex, AVPacket* APacket) {
  while (!FQueued.empty()) {
    AVPacket* queued = FQueued.front();
    FQueued.erase(FQueued.begin());
    const bool mine = queued->stream_index == AStreamIndex;
    if (mine) FFAPI::av_packet_move_ref(APacket, queued);
    FFAPI::av_packet_free(&queued);
    if (mine) return 1;
  }
  while (true) {
    const int ret = FFAPI::av_read_frame(FFileHandle, APacket);
    if (ret == AVERROR(EAGAIN)) {
      Report(llInfo, u"no data, please try again.");
      return -1;
    }
    if (ret < 0) {
      if (ret != AVERROR_EOF && ret != AVERROR(EPIPE) && !(FFileHandle->pb && FFileHandle->pb->eof_reached)) {
        // No flush here: the reading may go on past a damaged packet, and
        // the pictures the codec holds come out with the next call.
        Report(llInfo, Format(u"unknown error #%d.", {ret}));
        return -1;
      }
      return 0;
    }
    if (APacket->stream_index == AStreamIndex) return 1;
    FFAPI::av_packet_unref(APacket);
  }
}

void TFFDecoder::FillPicture(AVStream* AStream, AVFrame* AFrame) {
  const Integer size =
      FFAPI::av_image_get_buffer_size(static_cast<AVPixelFormat>(AFrame->format), AFrame->width, AFrame->height, 1);
  if (size > static_cast<Integer>(FPicture.Buffer.size())) FPicture.Buffer.resize(size);
  FPicture.PixFmt = AFrame->format;
  FPicture.Width = AFrame->width;
  FPicture.Height = AFrame->height;
  FPicture.IsKeyFrame = AFrame->key_frame != 0;
  FPicture.PictureType = AFrame->pict_type;
  // The decoder hands each picture the times of the packet it came of (the
  // packet just sent is another picture's where pictures are reordered):
  // its dts, else its reordered pts, else the decoder's best guess, which
  // is the packet's pts wherever it had one.
  Int64 t = AFrame->pkt_dts != NoPts ? AFrame->pkt_dts
            : AFrame->pts != NoPts   ? AFrame->pts
                                     : AFrame->best_effort_timestamp;
  Int64 pts = NoPts;
  if (t != NoPts) {
    if (AStream->start_time != NoPts) t -= AStream->start_time;
    pts = FFAPI::av_rescale_q(t, AStream->time_base, Microseconds);
    FFLog::FFLogger()->Log(this, llDebug, Format(u"decode PTS: %0.3f", {pts / 1000000.0}));
  } else if (FEOFpkt && FRunPTS != NoPts && FRunPrevPTS != NoPts) {
    pts = FRunPTS + (FRunPTS - FRunPrevPTS);
  }
  FRunPrevPTS = FRunPTS;
  FRunPTS = pts;
  FPicture.PTS = pts;
  FPicture.OriginalDTS = AFrame->pkt_dts;
  FPicture.OriginalPTS = AFrame->pts;
  FPicture.StreamIndex = AStream->index;
  FPicture.Position = AFrame->pkt_pos;
  TAVPicture& pic = FPicture.Picture;
  pic = TAVPicture();
  FFAPI::av_image_fill_arrays(pic.data, pic.linesize, FPicture.Buffer.data(),
                              static_cast<AVPixelFormat>(AFrame->format), AFrame->width, AFrame->height, 1);
  const AVPixFmtDescriptor* desc = FFAPI::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(AFrame->format));
  const bool palette = desc && (desc->flags & AV_PIX_FMT_FLAG_PAL);
  for (int i = 0; i < 4 && pic.data[i]; ++i) {
    if (palette && i == 1) {
      // Colours, not a plane: the indices of plane 0 mean nothing without them.
      if (AFrame->data[1]) std::memcpy(pic.data[1], AFrame->data[1], AVPALETTE_SIZE);
      break;
    }
    const int rows = (i == 1 || i == 2) && desc ? -((-AFrame->height) >> desc->log2_chroma_h) : AFrame->height;
    const int bytes = std::min(pic.linesize[i], std::abs(AFrame->linesize[i]));
    for (int y = 0; y < rows; ++y)
      std::memcpy(pic.data[i] + static_cast<size_t>(y) * pic.linesize[i],
                  AFrame->data[i] + static_cast<ptrdiff_t>(y) * AFrame->linesize[i], bytes);
  }
  FPicture.Ready = true;
}

void TFFDecoder::SetDeinterlace(bool AValue) {
  FDeinterlace = AValue;
  if (!AValue) FreeDeinterlacer();
}

void TFFDecoder::FreeDeinterlacer() {
  if (FDeintGraph && FFAPI::avfilter_graph_free) FFAPI::avfilter_graph_free(&FDeintGraph);
  FDeintGraph = nullptr;
  FDeintSource = FDeintSink = nullptr;
  FDeintDrained = false;
}

bool TFFDecoder::FeedDeinterlacer(AVStream* AStream, AVFrame* AFrame) {
  // A change of size or format midway needs a deinterlacer of its own.
  if (FDeintGraph && (AFrame->width != FDeintWidth || AFrame->height != FDeintHeight || AFrame->format != FDeintPixFmt))
    FreeDeinterlacer();
  if (!FDeintGraph) {
    FDeintGraph = FFAPI::avfilter_graph_alloc();
    if (!FDeintGraph) {
      Report(llError, u"deinterlace buffer malloc error.");
      return false;
    }
    // The picture keeps the decoder's pixel format: a format the
    // deinterlacer cannot take is a failure, not a silent conversion.
    FFAPI::avfilter_graph_set_auto_convert(FDeintGraph, AVFILTER_AUTO_CONVERT_NONE);
    AVRational sar = AFrame->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0) sar = AVRational{0, 1};
    char args[256];
    std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", AFrame->width,
                  AFrame->height, AFrame->format, AStream->time_base.num, AStream->time_base.den, sar.num, sar.den);
    AVFilterContext* yadif = nullptr;
    const AVFilter* buffer = FFAPI::avfilter_get_by_name("buffer");
    const AVFilter* sink = FFAPI::avfilter_get_by_name("buffersink");
    const AVFilter* deint = FFAPI::avfilter_get_by_name("yadif");
    // One picture out for each picture in, every picture deinterlaced.
    int ret = buffer && sink && deint ? 0 : AVERROR_FILTER_NOT_FOUND;
    if (ret >= 0) ret = FFAPI::avfilter_graph_create_filter(&FDeintSource, buffer, "in", args, nullptr, FDeintGraph);
    if (ret >= 0)
      ret = FFAPI::avfilter_graph_create_filter(&yadif, deint, "deint", "mode=send_frame:deint=all", nullptr,
                                                FDeintGraph);
    if (ret >= 0) ret = FFAPI::avfilter_graph_create_filter(&FDeintSink, sink, "out", nullptr, nullptr, FDeintGraph);
    if (ret >= 0) ret = FFAPI::avfilter_link(FDeintSource, 0, yadif, 0);
    if (ret >= 0) ret = FFAPI::avfilter_link(yadif, 0, FDeintSink, 0);
    if (ret >= 0) ret = FFAPI::avfilter_graph_config(FDeintGraph, nullptr);
    if (ret < 0) {
      FreeDeinterlacer();
      Report(llError, u"deinterlacing failed.");
      return false;
    }
    FDeintWidth = AFrame->width;
    FDeintHeight = AFrame->height;
    FDeintPixFmt = AFrame->format;
  }
  if (FFAPI::av_buffersrc_add_frame_flags(FDeintSource, AFrame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
    FreeDeinterlacer();
    Report(llError, u"deinterlacing failed.");
    return false;
  }
  return true;
}

bool TFFDecoder::Decode(Integer AStreamIndex) {
  AVStream* st = ChooseVideoStream(AStreamIndex);
  if (!st) return false;
  // A still picture is its one picture, again and again.
  if (FPicture.Ready && IsStillImage(FFileHandle)) return true;
  if (FEOF && FEOFpkt) {
    Report(llInfo, u"stream eof reached.");
    return false;
  }
  if (!OpenCodec(st, FCodec, true)) return false;
  TPacketHolder pkt;
  TFrameHolder frame;
  while (true) {
    if (FDeintGraph) {
      // A deinterlaced picture waiting in the graph comes first.
      const int out = FFAPI::av_buffersink_get_frame(FDeintSink, frame.F);
      if (out == 0) {
        // The graph counts in half the stream's time base; the picture's
        // other times are the packet's own.
        if (frame.F->pts != NoPts)
          frame.F->pts =
              FFAPI::av_rescale_q(frame.F->pts, FFAPI::av_buffersink_get_time_base(FDeintSink), st->time_base);
        ResetPicture(false);
        FillPicture(st, frame.F);
        FFAPI::av_frame_unref(frame.F);
        return true;
      }
      if (out == AVERROR_EOF) break;
    }
    const int got = FFAPI::avcodec_receive_frame(FCodec, frame.F);
    if (got == 0) {
      FFLog::FFLogger()->Log(this, llDebug,
                             Format(u"pkt.st_idx=%d, dts=%d, pts=%d, flags=%d, pict_type=%d(%s)",
                                    {st->index, frame.F->pkt_dts, frame.F->pts, frame.F->reordered_opaque,
                                     Integer(frame.F->pict_type), FFUtils::PictureTypeText(frame.F->pict_type)}));
      if (FDeinterlace) {
        const bool fed = FeedDeinterlacer(st, frame.F);
        if (fed) {
          FFAPI::av_frame_unref(frame.F);
          continue;
        }
        // The picture goes out as it is, and so do the next ones.
        FDeinterlace = false;
      }
      ResetPicture(false);
      FillPicture(st, frame.F);
      return true;
    }
    if (got == AVERROR_EOF) {
      if (FDeintGraph && !FDeintDrained) {
        // The decoder is empty: the deinterlacer gives up what it holds.
        FDeintDrained = true;
        if (FFAPI::av_buffersrc_add_frame_flags(FDeintSource, nullptr, 0) >= 0) continue;
      }
      break;
    }
    if (FEOFpkt) break;
    const Integer r = ReadPacket(st->index, pkt.P);
    if (r < 0) return false;
    if (r == 0) {
      // Lets the decoder hand out the pictures it still holds.
      FEOFpkt = true;
      FFAPI::avcodec_send_packet(FCodec, nullptr);
      continue;
    }
    // The packet's flags come out with the picture it holds, however late
    // the codec hands that one out.
    FCodec->reordered_opaque = pkt.P->flags;
    FFAPI::avcodec_send_packet(FCodec, pkt.P);
    FFAPI::av_packet_unref(pkt.P);
  }
  Report(llInfo, u"stream eof reached.");
  FEOF = true;
  return false;
}

Int64 TFFDecoder::FrameDuration() const {
  if (FFrameRateNum && FFrameRateDen) return Int64(1000000) * FFrameRateDen / FFrameRateNum;
  return 1000000 / 25;
}

bool TFFDecoder::Seek(Int64 APTS, const TSeekFlags& ASeekFlags) {
  if (!CheckOwnFile()) return false;
  // The image pipes too: they are still pictures as much as "image2" is.
  if (IsStillImage(FFileHandle)) {
    Report(llInfo, u"\"image2\" format cannot to be seeked.");
    return false;
  }
  if (FFileHandle->pb)
    FFLog::FFLogger()->Log(this, llDebug,
                           Format(u"current position %d bytes", {FFAPI::avio_seek(FFileHandle->pb, 0, SEEK_CUR)}));
  Int64 target = APTS;
  const bool videoSeek = FSeekIndex >= 0 && FSeekIndex < FStreamCount &&
                         FFileHandle->streams[FSeekIndex]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
  // Half a frame before the start, so that the first picture comes again.
  if (APTS == 0 && FFrameRateDen != 0 && videoSeek) target = -FrameDuration() / 2;
  if (!ASeekFlags.Contains(sfByte)) {
    Int64 base;
    if (FSeekIndex < 0) {
      base = FFileHandle->start_time;
    } else {
      AVStream* st = FFileHandle->streams[FSeekIndex];
      target = FFAPI::av_rescale_q(target, Microseconds, st->time_base);
      base = st->start_time;
    }
    if (base != NoPts) target += base;
  }
  if (FCodec) FFAPI::avcodec_flush_buffers(FCodec);
  if (FAudioCodec) FFAPI::avcodec_flush_buffers(FAudioCodec);
  // The pictures the deinterlacer holds, and the samples the resampler
  // holds back, are of the old place.
  FreeDeinterlacer();
  FreeResampler();
  FreeQueued();
  FEOF = FEOFpkt = false;
  ResetPicture();
  ResetWave();
  const int flags = FFBaseComponent::SeekFlagsToInt(ASeekFlags);
  // Only a demuxer that seeks by a range of times takes the range: for the
  // others the library drops the backward flag and picks the way from the
  // range's ends, which is backward for every target past the start.
  int ret = -1;
  if (FFileHandle->iformat->read_seek2)
    ret = FFAPI::avformat_seek_file(FFileHandle, FSeekIndex, INT64_MIN, target, INT64_MAX, flags);
  if (ret < 0) ret = FFAPI::av_seek_frame(FFileHandle, FSeekIndex, target, flags);
  if (ret < 0) ret = FFAPI::av_seek_frame(FFileHandle, FSeekIndex, target, flags ^ AVSEEK_FLAG_BACKWARD);
  if (ret < 0) {
    if (ASeekFlags.Contains(sfByte))
      Report(llError, Format(u"could not seek to position %d bytes", {APTS}));
    else
      Report(llError, Format(u"could not seek to position %0.3f seconds", {APTS / 1000000.0}));
    return false;
  }
  if (FFileHandle->pb)
    FFLog::FFLogger()->Log(this, llDebug,
                           Format(u"seek to position %d bytes", {FFAPI::avio_seek(FFileHandle->pb, 0, SEEK_CUR)}));
  return true;
}

bool TFFDecoder::DecodeNextKeyFrame(Integer AStreamIndex) {
  if (!ChooseVideoStream(AStreamIndex)) return false;
  const Int64 target = FPicture.PTS != NoPts && FPicture.PTS > 0 ? FPicture.PTS + FrameDuration() : FrameDuration();
  return Seek(target) && Decode(AStreamIndex);
}

bool TFFDecoder::DecodePreviousKeyFrame(Integer AStreamIndex) {
  if (!ChooseVideoStream(AStreamIndex)) return false;
  Int64 reference = FPicture.PTS != NoPts ? FPicture.PTS : FLastPTS != NoPts ? FLastPTS : 0;
  if (reference == 0 && FPicture.PTS == NoPts && FLastPTS == NoPts && FFileHandle->duration != NoPts)
    reference = FFileHandle->duration;
  const Int64 duration = FrameDuration();
  auto bytePosition = [this]() -> Int64 {
    return FFileHandle->pb ? FFAPI::avio_seek(FFileHandle->pb, 0, SEEK_CUR) : -1;
  };
  // Where the reading stood tells where a picture was only when there was
  // one: from the end of a file just opened (the reading still where probing
  // left it) every seek lands past it, and the walk would go back frame by
  // frame to the first picture.
  const bool fromPicture = FPicture.PTS != NoPts || FLastPTS != NoPts;
  const Int64 start = fromPicture ? bytePosition() : -1;
  for (Int64 k = 1;; ++k) {
    const Int64 before = bytePosition();
    if (!Seek(reference - k * duration, TSeekFlags{sfBackward})) break;
    // Reading that went no further back than where it stood has found no
    // key frame before that picture yet: the next round reaches back
    // further. A seek that lands where the last one did goes on to decode.
    const Int64 after = bytePosition();
    if (start > 0 && after >= start && after != before && reference >= k * duration) continue;
    if (Decode(AStreamIndex)) {
      if (FPicture.PTS == NoPts || FPicture.PTS < reference || FPicture.PTS <= 0) return true;
    } else if (reference < k * duration || FEOF) {
      break;
    }
    // Past the file's start every seek lands on its first picture again:
    // the walk ends there rather than go on for ever.
    if (reference < k * duration) break;
  }
  FLastErrMsg = u"Could not seek to the previous key-frame. " + FLastErrMsg;
  return false;
}

bool TFFDecoder::DecodePreviousFrame(Integer AStreamIndex) {
  const Int64 from = FPicture.PTS != NoPts ? FPicture.PTS : FLastPTS != NoPts ? FLastPTS : 0;
  const Int64 goal = from - 2 * FrameDuration();
  if (!DecodePreviousKeyFrame(AStreamIndex)) return false;
  while (FPicture.PTS == NoPts || FPicture.PTS <= goal)
    if (!Decode(AStreamIndex)) return false;
  return true;
}

const TDIBInfo* TFFDecoder::GetBitmapPtr() {
  if (!FPicture.Ready) {
    Report(llError, u"picture not ready, please decode first");
    return nullptr;
  }
  if (!FFormatConv->PictureToRGB(&FPicture.Picture, FPicture.PixFmt, false, FPicture.Height, FPicture.Width)) {
    Report(llError, FFormatConv->LastErrMsg());
    return nullptr;
  }
  return FFormatConv->DIB();
}

bool TFFDecoder::CopyToBitmap(TBitmap* ABitmap) {
  if (!FPicture.Ready) {
    Report(llError, u"picture not ready, please decode first");
    return false;
  }
  if (!FFormatConv->PictureToRGB(&FPicture.Picture, FPicture.PixFmt, true, FPicture.Height, FPicture.Width)) {
    ABitmap->SetSize(FPicture.Width, FPicture.Height);
    ABitmap->Canvas()->Brush()->SetColor(clBlack);
    ABitmap->Canvas()->FillRect(Rect(0, 0, FPicture.Width, FPicture.Height));
    Report(llError, FFormatConv->LastErrMsg());
    return false;
  }
  ABitmap->Assign(FFormatConv->Bitmap());
  return true;
}

bool TFFDecoder::GrowAudioBuffer(size_t ABytes) {
  try {
    FResampledAudioBuffer.resize(ABytes);
  } catch (const std::bad_alloc&) {
    Report(llError, u"Out of memory in DecodeAudio");
    return false;
  }
  return true;
}

bool TFFDecoder::ConvertAudio(AVFrame* AFrame) {
  const AVSampleFormat inFmt = static_cast<AVSampleFormat>(AFrame->format);
  const AVSampleFormat outFmt = static_cast<AVSampleFormat>(FDesireAudioSampleFormat);
  const Integer ci = AFrame->ch_layout.nb_channels, ri = AFrame->sample_rate;
  const Integer bo = FFAPI::av_get_bytes_per_sample(outFmt);
  // The wave record is one buffer of interleaved samples: a planar format
  // of more than one channel has no place in it.
  if (bo <= 0 || (FFAPI::av_sample_fmt_is_planar(outFmt) && FDesireAudioChannels > 1)) {
    const char* outName = bo > 0 ? FFAPI::av_get_sample_fmt_name(outFmt) : nullptr;
    Report(llError, Format(u"Cannot convert %s sample format to %s sample format",
                           {FramesU(FFAPI::av_get_sample_fmt_name(inFmt)),
                            outName ? FramesU(outName) : IntToStr(FDesireAudioSampleFormat)}));
    return false;
  }
  const uint64_t mask = AFrame->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? AFrame->ch_layout.u.mask : 0;
  if (FAudioResampler &&
      (inFmt != FResampleFormat || ri != FResampleRate || ci != FResampleChannels || mask != FResampleMask))
    FreeResampler();
  if (!FAudioResampler) {
    FResampleFormat = inFmt;
    FResampleRate = ri;
    FResampleChannels = ci;
    FResampleMask = mask;
    AVChannelLayout outLayout{}, inLayout{};
    FFAPI::av_channel_layout_default(&outLayout, FDesireAudioChannels);
    if (AFrame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      FFAPI::av_channel_layout_default(&inLayout, ci);
    else
      FFAPI::av_channel_layout_copy(&inLayout, &AFrame->ch_layout);
    const int ret = FFAPI::swr_alloc_set_opts2(&FAudioResampler, &outLayout, outFmt, FDesireAudioSampleRate, &inLayout,
                                               inFmt, ri, 0, nullptr);
    FFAPI::av_channel_layout_uninit(&inLayout);
    FFAPI::av_channel_layout_uninit(&outLayout);
    if (ret < 0 || FFUtils::InitResampler(FAudioResampler) < 0) {
      FreeResampler();
      Report(llError, Format(u"Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                             {ci, ri, FDesireAudioChannels, FDesireAudioSampleRate}));
      return false;
    }
    if (ci != FDesireAudioChannels || ri != FDesireAudioSampleRate)
      FFLog::FFLogger()->Log(this, llInfo,
                             Format(u"need resample %d channels @ %d Hz to %d channels @ %d Hz",
                                    {ci, ri, FDesireAudioChannels, FDesireAudioSampleRate}));
    else if (inFmt != outFmt)
      FFLog::FFLogger()->Log(
          this, llInfo,
          Format(u"need convert %s sample format to %s sample format",
                 {FramesU(FFAPI::av_get_sample_fmt_name(inFmt)), FramesU(FFAPI::av_get_sample_fmt_name(outFmt))}));
  }
  const int room = FFAPI::swr_get_out_samples(FAudioResampler, AFrame->nb_samples);
  const Int64 bytes = Int64(room) * bo * FDesireAudioChannels;
  if (room < 0 || bytes + FWaveInfo.Size > 0x7FFFFFFF) {
    Report(llError, u"Buffer sizes too large in DecodeAudio");
    return false;
  }
  if (!GrowAudioBuffer(static_cast<size_t>(FWaveInfo.Size + bytes))) return false;
  uint8_t* out = FResampledAudioBuffer.data() + FWaveInfo.Size;
  const int done = FFAPI::swr_convert(FAudioResampler, &out, room, const_cast<const uint8_t**>(AFrame->extended_data),
                                      AFrame->nb_samples);
  if (done < 0) {
    Report(llError, u"av_audio_convert() failed");
    return false;
  }
  FWaveInfo.Size += done * bo * FDesireAudioChannels;
  return true;
}

bool TFFDecoder::DecodeAudio(Integer AStreamIndex) {
  AVStream* st = ChooseAudioStream(AStreamIndex);
  if (!st) return false;
  if (FEOF && FEOFpkt) {
    Report(llInfo, u"stream eof reached.");
    return false;
  }
  if (!OpenCodec(st, FAudioCodec, false)) return false;
  // Audio between two pictures breaks the run that steps back from them,
  // and the one that a last picture without a time would go on from.
  FLastPTS = NoPts;
  FRunPTS = FRunPrevPTS = NoPts;
  TPacketHolder pkt;
  TFrameHolder frame;
  while (true) {
    ResetWave();
    Int64 dts = NoPts, pts = NoPts;
    Integer flags = 0;
    bool any = false;
    if (!FEOFpkt) {
      const Integer r = ReadPacket(st->index, pkt.P);
      if (r < 0) return false;
      if (r == 0) {
        FEOFpkt = true;
        FFAPI::avcodec_send_packet(FAudioCodec, nullptr);
      } else {
        dts = pkt.P->dts;
        pts = pkt.P->pts;
        flags = pkt.P->flags;
        FFAPI::avcodec_send_packet(FAudioCodec, pkt.P);
        FFAPI::av_packet_unref(pkt.P);
      }
    }
    int got;
    Int64 decoded = 0, decoderTime = NoPts;
    while ((got = FFAPI::avcodec_receive_frame(FAudioCodec, frame.F)) == 0) {
      if (!any) decoderTime = frame.F->pts;
      const int bi = FFAPI::av_get_bytes_per_sample(static_cast<AVSampleFormat>(frame.F->format));
      decoded += Int64(frame.F->nb_samples) * frame.F->ch_layout.nb_channels * std::max(bi, 0);
      const bool ok = ConvertAudio(frame.F);
      FFAPI::av_frame_unref(frame.F);
      if (!ok) return false;
      any = true;
    }
    if (any)
      FFLog::FFLogger()->Log(this, llDebug,
                             Format(u"pkt.st_idx=%d, dts=%d, pts=%d, flags=%d, samples data size=%d",
                                    {st->index, dts, pts, flags, decoded}));
    // At the end the resampler still holds the last samples its filter
    // needed to look ahead for: the end of the sound, out as a last block.
    // It is made again for any later sound, as a drained one is spent.
    if (FEOFpkt && got == AVERROR_EOF && !any && FAudioResampler) {
      const int room = FFAPI::swr_get_out_samples(FAudioResampler, 0);
      const Integer frameBytes =
          FFAPI::av_get_bytes_per_sample(static_cast<AVSampleFormat>(FDesireAudioSampleFormat)) * FDesireAudioChannels;
      if (room > 0 && frameBytes > 0) {
        if (!GrowAudioBuffer(static_cast<size_t>(room) * frameBytes)) return false;
        uint8_t* out = FResampledAudioBuffer.data();
        const int done = FFAPI::swr_convert(FAudioResampler, &out, room, nullptr, 0);
        if (done > 0) FWaveInfo.Size = done * frameBytes;
      }
      FreeResampler();
    }
    if (FWaveInfo.Size > 0) {
      const Integer bo = FFAPI::av_get_bytes_per_sample(static_cast<AVSampleFormat>(FDesireAudioSampleFormat));
      FWaveInfo.Channels = FDesireAudioChannels;
      FWaveInfo.SampleRate = FDesireAudioSampleRate;
      FWaveInfo.SampleFormat = FDesireAudioSampleFormat;
      FWaveInfo.BytesPerSample = bo;
      FWaveInfo.BytesPerSecond = bo * FDesireAudioSampleRate * FDesireAudioChannels;
      // A block whose packet had no time (every block out of the final flush
      // among them) takes the time the decoder carried with its sound from
      // the packet it came of: a true time that lets a caller place the
      // sound. The original values stay the packet's own.
      Int64 t = dts != NoPts ? dts : pts != NoPts ? pts : decoderTime;
      if (t != NoPts) {
        if (st->start_time != NoPts) t -= st->start_time;
        FWaveInfo.PTS = FFAPI::av_rescale_q(t, st->time_base, Microseconds);
        FFLog::FFLogger()->Log(this, llDebug, Format(u"decode PTS: %0.3f", {FWaveInfo.PTS / 1000000.0}));
      }
      FWaveInfo.OriginalDTS = dts;
      FWaveInfo.OriginalPTS = pts;
      FWaveInfo.StreamIndex = st->index;
      FWaveInfo.Buffer = FResampledAudioBuffer.data();
      FWaveInfo.Ready = true;
      FWaveInfo.Duration = Int64(1000000 / bo) * FWaveInfo.Size / (Int64(FWaveInfo.SampleRate) * FWaveInfo.Channels);
      return true;
    }
    if (got == AVERROR_EOF || (FEOFpkt && got != AVERROR(EAGAIN))) break;
    if (FEOFpkt && got == AVERROR(EAGAIN)) break;
  }
  Report(llInfo, u"stream eof reached.");
  FEOF = true;
  return false;
}

Integer TFFDecoder::ReadAudio(void* ABuffer, Integer ACount, Integer AStreamIndex) {
  if (FRemainsAudioSize <= 0) {
    if (!DecodeAudio(AStreamIndex)) return -1;
    Assert(FWaveInfo.Size > 0, u"empty audio block");
    FRemainsAudioSize = FWaveInfo.Size;
  }
  const Integer n = std::min(ACount, FRemainsAudioSize);
  if (ABuffer && n > 0) {
    std::memcpy(ABuffer, FWaveInfo.Buffer + (FWaveInfo.Size - FRemainsAudioSize), static_cast<size_t>(n));
    FRemainsAudioSize -= n;
  }
  return n;
}
