// The player's pictures: the video thread with its filters, the ring of two
// pictures in SDL overlays, the refresh that shows them in time, and the
// hooks that let the host see or change them.

#include <cmath>

#include "core/Format.h"
#include "core/Utf.h"
#include "media/FFPlayPrivate.h"

namespace {

using namespace FFPlay;

struct TSDLLock {
  TSDLLock(const TSDLEntries& ASDL, SDL_mutex* AMutex) : SDL(ASDL), Mutex(AMutex) { SDL.SDL_LockMutex(Mutex); }
  ~TSDLLock() { Unlock(); }
  void Unlock() {
    if (Mutex) SDL.SDL_UnlockMutex(Mutex);
    Mutex = nullptr;
  }
  const TSDLEntries& SDL;
  SDL_mutex* Mutex;
};

void FreeNativeStages(TVideoState* is) {
  for (TNativeVideoStage* stage : is->native_stages) delete stage;
  is->native_stages.clear();
}

void FreeFilters(TVideoState* is) {
  {
    // The event thread reads the sink's size when it makes a picture's
    // overlay: the graph goes only while it cannot be read.
    const TSDLEntries& sdl = is->Owner->Priv().SDL;
    if (is->pictq_mutex) sdl.SDL_LockMutex(is->pictq_mutex);
    FFAPI::avfilter_graph_free(&is->video_graph);
    is->in_video_filter = is->out_video_filter = nullptr;
    if (is->pictq_mutex) sdl.SDL_UnlockMutex(is->pictq_mutex);
  }
  FreeNativeStages(is);
}

Int64 HookPTS(TVideoState* is, Double pts) { return std::llround(pts * 1000000.0) - is->StartTime; }

void CallVideoHook(TVideoState* is, TAVPicture& pict, Integer w, Integer h, Double pts) {
  TCustomPlayer* player = is->Owner;
  if (!player->VideoHook() || player->Priv().Closing || !Assigned(player->OnVideoHook)) return;
  TFormatConverter& conv = *player->Priv().HookConv;
  if (!conv.PictureToRGB(&pict, AV_PIX_FMT_YUV420P, true, h, w)) {
    Log(player, llError, conv.LastErrMsg());
    return;
  }
  TBitmap* bitmap = conv.Bitmap();
  bool update = true;
  bitmap->Canvas()->Lock();
  try {
    player->OnVideoHook(player, bitmap, HookPTS(is, pts), update);
  } catch (const std::exception& e) {
    bitmap->Canvas()->Unlock();
    Log(player, llError, u"Error occurs OnVideoHook: " + UTF8ToString(e.what()));
    return;
  } catch (...) {
    // A host handler may throw what is no std::exception: it must not leave
    // the player's thread, which would end the process.
    bitmap->Canvas()->Unlock();
    Log(player, llError, u"Error occurs OnVideoHook: unknown error");
    return;
  }
  bitmap->Canvas()->Unlock();
  if (!update) return;
  conv.BitmapToRGB();
  if (!conv.RGBToPicture(&pict, AV_PIX_FMT_YUV420P, h, w)) Log(player, llError, conv.LastErrMsg());
}

void CallFrameHook(TVideoState* is, TAVPicture& pict, Integer w, Integer h, Double pts) {
  TCustomPlayer* player = is->Owner;
  if (!player->FrameHook() || player->Priv().Closing || !Assigned(player->OnFrameHook)) return;
  try {
    player->OnFrameHook(player, &pict, AV_PIX_FMT_YUV420P, w, h, HookPTS(is, pts));
  } catch (const std::exception& e) {
    Log(player, llError, u"Error occurs OnFrameHook: " + UTF8ToString(e.what()));
  } catch (...) {
    Log(player, llError, u"Error occurs OnFrameHook: unknown error");
  }
}

// The picture under way, of the overlay's size and format; none when it
// cannot be had.
AVFrame* StagePicture(TVideoState* is, Integer w, Integer h) {
  AVFrame* stage = is->picture_stage.get();
  if (stage && stage->width == w && stage->height == h) return stage;
  is->picture_stage.reset(FFAPI::av_frame_alloc());
  stage = is->picture_stage.get();
  if (!stage) return nullptr;
  stage->format = AV_PIX_FMT_YUV420P;
  stage->width = w;
  stage->height = h;
  if (FFAPI::av_frame_get_buffer(stage, 0) < 0) {
    is->picture_stage.reset();
    return nullptr;
  }
  return stage;
}

// Drops every queued picture under the ring's lock and wakes the producer.
void AdvanceRing(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  if (++is->pictq_rindex == VideoPictureQueueSize) is->pictq_rindex = 0;
  TSDLLock lock(p.SDL, is->pictq_mutex);
  is->pictq_size--;
  p.SDL.SDL_CondSignal(is->pictq_cond);
}

// What GetVideoFrame gives.
enum TGotFrame { gfAborted = -1, gfNothing = 0, gfFrame = 1, gfEnd = 2, gfFlushed = 3 };

// A frame with its pts; nothing usable now; the queue was aborted; the end
// of input with every picture of the decoder out; or a flush (a seek): what
// lies behind the decoder is of the old position.
TGotFrame GetVideoFrame(TVideoState* is, AVFrame* frame, Int64& pts) {
  TPlayerPrivate& p = is->Owner->Priv();
  TCustomPlayer* player = is->Owner;
  AVCodecContext* dec = is->video_dec;
  for (;;) {
    // AVERROR_EOF: drained at the end of input, until a seek's flush.
    const int r = FFAPI::avcodec_receive_frame(dec, frame);
    if (r >= 0) {
      const Integer reorder = player->decoder_reorder_pts();
      pts = reorder == -1 ? frame->best_effort_timestamp : reorder != 0 ? frame->pts : frame->pkt_dts;
      is->skip_frames_index += 1;
      if (is->skip_frames_index >= is->skip_frames) {
        is->skip_frames_index -= std::max<Single>(is->skip_frames, 1.0f);
        return gfFrame;
      }
      FFAPI::av_frame_unref(frame);
      continue;
    }
    AVPacket pkt{};
    if (PacketQueueGet(p.SDL, is->videoq, &pkt, true) < 0) return gfAborted;
    if (IsFlushPacket(&pkt, p.flush_pkt)) {
      FFAPI::avcodec_flush_buffers(dec);
      {
        TSDLLock lock(p.SDL, is->pictq_mutex);
        // Pictures of the old position are due at once and dropped by the refresh.
        for (TVideoPicture& vp : is->pictq) vp.TargetClock = 0;
        while (is->pictq_size && !is->videoq.abort_request) p.SDL.SDL_CondWait(is->pictq_cond, is->pictq_mutex);
      }
      is->video_current_pos = -1;
      is->frame_last_pts = static_cast<Double>(AV_NOPTS_VALUE);
      is->frame_last_delay = 0;
      is->frame_timer = SystemSeconds();
      is->skip_frames = 1;
      is->skip_frames_index = 0;
      is->seek_flushed = 1;
      return gfFlushed;
    }
    const bool empty = pkt.size == 0 && !pkt.data;
    if (empty && r == AVERROR_EOF) {
      // Every picture the decoder held back is out: the end is near.
      if (!is->EventEOF) CheckPosition(is, false);
      return gfEnd;
    }
    // The end of input drains the decoder: the pictures it held back (to
    // reorder them, or on its threads) come out through the loop above.
    FFAPI::avcodec_send_packet(dec, empty ? nullptr : &pkt);
    FFAPI::av_packet_unref(&pkt);
  }
}

// Puts a picture into the ring: 0 queued, 1 not, -1 the queue was aborted.
int QueueOne(TVideoState* is, AVFrame* frame, Double pts) { return QueuePicture(is, frame, pts, frame->pkt_pos); }

// Runs frames through the native stages from AFirst on; the caller owns
// what comes out.
std::vector<AVFrame*> RunStages(TVideoState* is, size_t AFirst, std::vector<AVFrame*> AFrames) {
  for (size_t k = AFirst; k < is->native_stages.size(); ++k) {
    std::vector<AVFrame*> out;
    for (AVFrame* f : AFrames) {
      if (f) is->native_stages[k]->Process(f, out);
      FFAPI::av_frame_free(&f);
    }
    AFrames.swap(out);
  }
  return AFrames;
}

// At the end of input: what the native stages still hold, each stage's
// through the stages after it, in the chain's order.
std::vector<AVFrame*> FlushStages(TVideoState* is) {
  std::vector<AVFrame*> all;
  for (size_t k = 0; k < is->native_stages.size(); ++k) {
    std::vector<AVFrame*> held;
    is->native_stages[k]->Flush(held);
    held = RunStages(is, k + 1, std::move(held));
    all.insert(all.end(), held.begin(), held.end());
  }
  return all;
}

// Makes the graph of the host's chain, led by the deinterlacer when asked,
// for pictures like APicture (the decoder's when none); AReport logs why it
// could not be made.
int BuildVideoFilters(TVideoState* is, const AVFrame* APicture, bool ADeinterlace, bool AReport) {
  TCustomPlayer* player = is->Owner;
  AVCodecContext* dec = is->video_dec;
  String chain = player->VideoFilters();
  if (ADeinterlace) chain = chain.empty() ? String(u"yadif") : u"yadif," + chain;
  String library, error;
  FreeFilters(is);
  if (!NativeStage::SplitFilterChain(chain, library, is->native_stages, error)) {
    if (AReport) Log(player, llError, error);
    return -1;
  }
  AVFilterGraph* graph = FFAPI::avfilter_graph_alloc();
  if (!graph) return AVERROR(ENOMEM);
  is->video_graph = graph;
  char swsOpts[64];
  std::snprintf(swsOpts, sizeof swsOpts, "flags=%d", player->Priv().ScalerFlags);
  graph->scale_sws_opts = FFAPI::av_strdup(swsOpts);
  AVRational sar = is->video_st->sample_aspect_ratio.num ? is->video_st->sample_aspect_ratio : dec->sample_aspect_ratio;
  if (sar.num <= 0 || sar.den <= 0) sar = AVRational{0, 1};
  const AVRational tb = is->video_st->time_base;
  char args[256];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d",
                APicture ? APicture->width : dec->width, APicture ? APicture->height : dec->height,
                APicture ? APicture->format : static_cast<int>(dec->pix_fmt), tb.num, tb.den, sar.num, sar.den);
  AVFilterContext* src = nullptr;
  AVFilterContext* sink = nullptr;
  // This library takes no filter types of ours: the decoded pictures enter
  // through its own buffer source, by reference, in place of a source that
  // pulls them from the decoder and lends it the graph's buffers.
  int ret =
      FFAPI::avfilter_graph_create_filter(&src, FFAPI::avfilter_get_by_name("buffer"), "src", args, nullptr, graph);
  if (ret >= 0)
    ret = FFAPI::avfilter_graph_create_filter(&sink, FFAPI::avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                              graph);
  if (ret < 0) return ret;
  if (!library.empty()) {
    ret = NativeStage::ParseChainBetween(graph, src, sink, library);
  } else {
    ret = FFAPI::avfilter_link(src, 0, sink, 0);
  }
  if (ret >= 0) ret = FFAPI::avfilter_graph_config(graph, nullptr);
  if (ret < 0) {
    if (AReport) Log(player, llError, FFUtils::ErrorText(library.empty() ? chain : library, ret));
    return ret;
  }
  Integer w = FFAPI::av_buffersink_get_w(sink), h = FFAPI::av_buffersink_get_h(sink);
  Integer fmt = FFAPI::av_buffersink_get_format(sink);
  AVRational outSar = FFAPI::av_buffersink_get_sample_aspect_ratio(sink);
  for (TNativeVideoStage* stage : is->native_stages) {
    // Pictures leave the sink in the stream's time base.
    stage->TimeBaseNum = is->video_st->time_base.num;
    stage->TimeBaseDen = is->video_st->time_base.den;
    if (!stage->Configure(w, h, fmt, outSar.num, outSar.den ? outSar.den : 1, error)) {
      if (AReport) Log(player, llError, error);
      return -1;
    }
    w = stage->OutWidth;
    h = stage->OutHeight;
    fmt = stage->OutPixFmt;
    outSar = AVRational{stage->OutSarNum, stage->OutSarDen};
  }
  // The surface is sized by what comes out at the chain's end: read with
  // the graph, under the ring's lock.
  TSDLLock lock(player->Priv().SDL, is->pictq_mutex);
  is->in_video_filter = src;
  is->out_video_filter = sink;
  is->out_width = w;
  is->out_height = h;
  is->out_pix_fmt = fmt;
  is->out_sar = outSar;
  return 0;
}

}  // namespace

namespace FFPlay {

TAVPicture OverlayPicture(SDL_Overlay* overlay) {
  TAVPicture pict;
  pict.data[0] = overlay->pixels[0];
  pict.data[1] = overlay->pixels[2];
  pict.data[2] = overlay->pixels[1];
  pict.linesize[0] = overlay->pitches[0];
  pict.linesize[1] = overlay->pitches[2];
  pict.linesize[2] = overlay->pitches[1];
  return pict;
}

int ConfigureVideoFilters(TVideoState* is, const AVFrame* APicture) {
  TCustomPlayer* player = is->Owner;
  // The library's deinterlacer stands in for the removed picture call; a DVD
  // title whose name asks for it (Deinterlace -1) gets it as well.
  if (!player->Deinterlace() && is->dvd.Name.Deinterlace != -1) return BuildVideoFilters(is, APicture, false, true);
  const int ret = BuildVideoFilters(is, APicture, true, false);
  if (ret >= 0) return ret;
  // Without the deinterlacer the host's chain fails as well: that is its
  // own error, reported as such, and the switch stays.
  if (BuildVideoFilters(is, APicture, false, true) < 0) return ret;
  // The deinterlacer cannot take these pictures (fewer than three lines):
  // they are shown as they come.
  Log(player, llError, u"deinterlacing failed.");
  player->SetDeinterlace(false);
  if (is->dvd.Name.Deinterlace == -1) is->dvd.Name.Deinterlace = 0;
  return 0;
}

int SDLCALL VideoThread(void* arg) {
  auto* is = static_cast<TVideoState*>(arg);
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  const TSessionThreadMark mark(p, AVMEDIA_TYPE_VIDEO);
  AVFrame* decoded = FFAPI::av_frame_alloc();
  AVFrame* filtered = FFAPI::av_frame_alloc();
  std::vector<AVFrame*> staged;
  int ret = ConfigureVideoFilters(is);
  const AVRational tb = is->video_st->time_base;
  // The filters are spent once told of the end of input (they gave what
  // they kept back), or when a flush finds them holding pictures of the old
  // position (a deinterlacer keeps one until the next comes): either way
  // they are made anew for the next picture.
  bool filtersSpent = false;
  // A picture went into the filters since they were made.
  bool filtersFed = false;
  // The native stages gave what they held at the end of the filters' pictures.
  bool stagesFlushed = false;
  // The filters ended the pictures by themselves ("trim"): that is not the
  // end of the session. Pictures are decoded and dropped until a seek's
  // flush, and the filters are made anew for the next one.
  bool filtersEnded = false;
  // A picture of another size or format than the filters were made for,
  // kept while they give what they hold.
  bool held = false;
  while (ret >= 0) {
    // Paused, a seek lets the thread go once its flush is queued
    // (seek_done), not as it is asked: until then the thread would only
    // decode pictures of the old position, and show them.
    while (is->paused && !is->videoq.abort_request && !is->open_paused && !is->seek_done) Sleep(10);
    if (is->videoq.abort_request) break;
    // Pictures waiting in the sink come first; else decode one more.
    int r = FFAPI::av_buffersink_get_frame(is->out_video_filter, filtered);
    if (r == AVERROR_EOF && !stagesFlushed) {
      filtersEnded = !filtersSpent;
      filtersSpent = true;
      stagesFlushed = true;
      staged = FlushStages(is);
    } else if (r == AVERROR(EAGAIN) || (r == AVERROR_EOF && filtersSpent)) {
      if (!held) {
        Int64 pts = 0;
        const TGotFrame got = GetVideoFrame(is, decoded, pts);
        if (got == gfAborted) break;
        if (got == gfFlushed) {
          filtersSpent = filtersSpent || filtersFed;
          filtersEnded = false;
          continue;
        }
        if (got == gfEnd && !filtersSpent) {
          // A filter may keep a picture back until the next one comes (the
          // deinterlacer does): at the end it gives it now.
          filtersSpent = true;
          stagesFlushed = false;
          if (FFAPI::av_buffersrc_add_frame_flags(is->in_video_filter, nullptr, 0) < 0) break;
          continue;
        }
        // Every picture is out: a seek to the end has none to come.
        if (got == gfEnd) EndPictureSeek(is);
        if (got != gfFrame || filtersEnded) {
          FFAPI::av_frame_unref(decoded);
          continue;
        }
        decoded->pts = pts;
        // The filters are made for one size and format: pictures of another
        // (a stream that changes its size midway) would come out cut to the
        // old size, or be read past their end. What the filters hold of the
        // old size comes out first, as at the end of input.
        const AVFilterLink* in = is->in_video_filter->outputs[0];
        if (!filtersSpent && (decoded->width != in->w || decoded->height != in->h || decoded->format != in->format)) {
          filtersSpent = true;
          if (filtersFed) {
            held = true;
            stagesFlushed = false;
            if (FFAPI::av_buffersrc_add_frame_flags(is->in_video_filter, nullptr, 0) < 0) break;
            continue;
          }
        }
      }
      held = false;
      if (filtersSpent) {
        if ((ret = ConfigureVideoFilters(is, decoded)) < 0) {
          FFAPI::av_frame_unref(decoded);
          break;
        }
        filtersSpent = false;
        stagesFlushed = false;
      }
      if (FFAPI::av_buffersrc_add_frame_flags(is->in_video_filter, decoded, 0) < 0) break;
      filtersFed = true;
      continue;
    } else if (r < 0) {
      break;
    } else {
      // A chain may change the time base ("settb", "fps"): the ring times
      // pictures in the stream's.
      const AVRational sinkTb = FFAPI::av_buffersink_get_time_base(is->out_video_filter);
      if (filtered->pts != AV_NOPTS_VALUE && av_cmp_q(sinkTb, tb) != 0) {
        const Int64 from = filtered->pts;
        filtered->pts = FFAPI::av_rescale_q(from, sinkTb, tb);
        Log(player, llDebug,
            Format(u"video_thread(): tb:%d/%d pts:%d -> tb:%d/%d pts:%d",
                   {sinkTb.num, sinkTb.den, from, tb.num, tb.den, static_cast<Int64>(filtered->pts)}));
      }
      staged = RunStages(is, 0, {FFAPI::av_frame_clone(filtered)});
      FFAPI::av_frame_unref(filtered);
    }
    for (AVFrame* frame : staged) {
      if (ret >= 0 && frame) {
        if (is->seek_done && is->seek_flushed) {
          is->seek_done = 0;
          is->seek_paused = 0;
        }
        const Double pts = frame->pts == AV_NOPTS_VALUE ? NAN : frame->pts * av_q2d(tb);
        const int queued = QueueOne(is, frame, pts);
        if (queued < 0) {
          ret = -1;
        } else if (queued == 0) {
          is->EventEOF = 0;
          if (is->open_paused && ++is->open_paused > 2) {
            is->open_paused = 0;
            p.SetPlayState(psPause);
          }
          if (p.Stepping.exchange(false)) StreamTogglePause(is);
        }
      }
      FFAPI::av_frame_free(&frame);
    }
    staged.clear();
  }
  {
    TSDLLock lock(p.SDL, is->pictq_mutex);
    is->video_ended = 1;
    // No picture comes any more: a seek carried out ends with the thread.
    if (!is->seek_req) p.Seeking = false;
    p.PictEvent.SetEvent();
  }
  FreeFilters(is);
  FFAPI::av_frame_free(&decoded);
  FFAPI::av_frame_free(&filtered);
  FFAPI::sws_freeContext(is->picture_convert_ctx);
  is->picture_convert_ctx = nullptr;
  is->picture_stage.reset();
  return 0;
}

int QueuePicture(TVideoState* is, AVFrame* frame, Double pts, Int64 pos) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  // Without a time stamp a picture follows the one before; a picture at 0
  // (the start, after a rewind) keeps its own.
  if (std::isnan(pts))
    pts = is->video_clock;
  else
    is->video_clock = pts;
  const Double delay = is->frame_delay;
  is->video_clock = is->video_clock + delay + frame->repeat_pict * delay * 0.5;
  const Integer w = frame->width & ~1, h = frame->height & ~1;
  {
    TSDLLock lock(p.SDL, is->pictq_mutex);
    if (is->pictq_size >= VideoPictureQueueSize && !is->refresh)
      is->skip_frames = std::max<Single>(1.0f - 0.05f, is->skip_frames * 0.95f);
    // A flush ends the wait too: while paused nothing makes room, and the
    // picture is of the old position, so the seek would wait for ever.
    while (is->pictq_size >= VideoPictureQueueSize && !is->videoq.abort_request && is->seek_flushed)
      p.SDL.SDL_CondWait(is->pictq_cond, is->pictq_mutex);
  }
  if (is->videoq.abort_request) return -1;
  // A flush came while the picture waited for room: it is of the old
  // position, and neither the hooks nor a wait for the seek see it.
  if (!is->seek_flushed) return 1;
  KeepShownPicture(is);
  TVideoPicture& vp = is->pictq[is->pictq_windex];
  if (!vp.Overlay || vp.Width != w || vp.Height != h) {
    vp.Allocated = 0;
    vp.Width = w;
    vp.Height = h;
    vp.PixelFormat = frame->format;
    PushEvent(p.SDL, FF_ALLOC_EVENT, is);
    TSDLLock lock(p.SDL, is->pictq_mutex);
    while (!vp.Allocated && !is->videoq.abort_request) p.SDL.SDL_CondWait(is->pictq_cond, is->pictq_mutex);
    if (is->videoq.abort_request) return -1;
  }
  if (!vp.Overlay) return 1;
  AVFrame* stage = StagePicture(is, w, h);
  if (!stage) return 1;
  TAVPicture pict;
  for (int i = 0; i < 3; ++i) {
    pict.data[i] = stage->data[i];
    pict.linesize[i] = stage->linesize[i];
  }
  const uint8_t* srcData[4] = {frame->data[0], frame->data[1], frame->data[2], frame->data[3]};
  int srcLines[4] = {frame->linesize[0], frame->linesize[1], frame->linesize[2], frame->linesize[3]};
  if (player->VerticalFlip()) {
    // Addressed from the last line upwards: the picture lands upside down.
    const AVPixFmtDescriptor* desc = FFAPI::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    for (int i = 0; i < 4 && srcData[i]; ++i) {
      const bool chroma = desc && (i == 1 || i == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
      const int lines = chroma ? AV_CEIL_RSHIFT(frame->height, desc->log2_chroma_h) : frame->height;
      srcData[i] += static_cast<ptrdiff_t>(srcLines[i]) * (lines - 1);
      srcLines[i] = -srcLines[i];
    }
  }
  is->picture_convert_ctx = FFAPI::sws_getCachedContext(is->picture_convert_ctx, frame->width, frame->height,
                                                        static_cast<AVPixelFormat>(frame->format), w, h,
                                                        AV_PIX_FMT_YUV420P, p.ScalerFlags, nullptr, nullptr, nullptr);
  if (is->picture_convert_ctx)
    FFAPI::sws_scale(is->picture_convert_ctx, srcData, srcLines, 0, frame->height, pict.data, pict.linesize);
  CallVideoHook(is, pict, w, h, pts);
  CallFrameHook(is, pict, w, h, pts);
  // Decided under the ring's lock, where a flush marks itself and resets
  // the picture event: a picture counted before it is dropped by the
  // refresh, and its signal is undone by the flush. A picture not counted
  // leaves the slot, which may be the one on screen, as it was.
  TSDLLock lock(p.SDL, is->pictq_mutex);
  if (!is->seek_flushed) return 1;
  p.SDL.SDL_LockYUVOverlay(vp.Overlay);
  const TAVPicture dst = OverlayPicture(vp.Overlay);
  for (int i = 0; i < 3; ++i) {
    const Integer pw = i ? w / 2 : w, ph = i ? h / 2 : h;
    for (Integer y = 0; y < ph; ++y)
      std::memcpy(dst.data[i] + static_cast<ptrdiff_t>(y) * dst.linesize[i],
                  pict.data[i] + static_cast<ptrdiff_t>(y) * pict.linesize[i], static_cast<size_t>(pw));
  }
  p.SDL.SDL_UnlockYUVOverlay(vp.Overlay);
  vp.BlendedSerial = 0;
  vp.PTS = pts;
  vp.BytePos = pos;
  if (++is->pictq_windex == VideoPictureQueueSize) is->pictq_windex = 0;
  vp.TargetClock = ComputeTargetDelay(is, pts);
  is->pictq_size++;
  // The first picture of a new position ends its seek: the mark goes before
  // the event that a wait for the seek waits for.
  const bool ended = !is->seek_req && p.Seeking.exchange(false);
  const Cardinal serial = p.SeekSerial;
  p.PictEvent.SetEvent();
  lock.Unlock();
  if (ended && p.OnSeekEnded) p.OnSeekEnded(serial);
  return 0;
}

bool EndPictureSeek(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  bool ended;
  Cardinal serial;
  {
    TSDLLock lock(p.SDL, is->pictq_mutex);
    // A flush not yet taken belongs to a seek whose pictures are to come.
    ended = is->seek_flushed && !is->seek_req && p.Seeking.exchange(false);
    serial = p.SeekSerial;
    if (ended) p.PictEvent.SetEvent();
  }
  if (ended && p.OnSeekEnded) p.OnSeekEnded(serial);
  return ended;
}

void AllocPicture(TVideoState* is) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  TVideoPicture& vp = is->pictq[is->pictq_windex];
  VideoOpen(is, false);
  if (vp.Overlay) {
    // The slot may hold the picture on screen, which CurrentFrame reads
    // under the session lock: it is not freed under that read.
    TSessionGuard session(p);
    p.SDL.SDL_FreeYUVOverlay(vp.Overlay);
    vp.Overlay = nullptr;
  }
  FFAPI::av_frame_free(&vp.FilterBuffer);
  p.SetPictureSize(vp.Width, vp.Height);
  SDL_Overlay* overlay =
      p.Screen ? p.SDL.SDL_CreateYUVOverlay(vp.Width, vp.Height, SDL_YV12_OVERLAY, p.Screen) : nullptr;
  const bool failed = !overlay || overlay->pitches[0] < vp.Width;
  if (failed && overlay) p.SDL.SDL_FreeYUVOverlay(overlay);
  // Only a whole overlay is put in the slot, where CurrentFrame may find it.
  vp.Overlay = failed ? nullptr : overlay;
  if (failed) {
    Log(player, llFatal,
        Format(u"Error: the video system does not support an image size of %dx%d pixels. Try using -lowres or -vf "
               u"\"scale=w:h\" to reduce the image size.",
               {vp.Width, vp.Height}));
    PushQuitEvent(is);
  }
  TSDLLock lock(p.SDL, is->pictq_mutex);
  vp.Allocated = 1;
  p.SDL.SDL_CondSignal(is->pictq_cond);
}

Double DisplayAspect(Single AAspectRatio, Integer ASurfaceW, Integer ASurfaceH, Integer ASarNum, Integer ASarDen,
                     Integer AWidth, Integer AHeight) {
  if (AAspectRatio < 0 && ASurfaceW > 0 && ASurfaceH > 0) return static_cast<Double>(ASurfaceW) / ASurfaceH;
  if (AAspectRatio > 0) return AAspectRatio;
  const Double sar = ASarNum > 0 && ASarDen > 0 ? static_cast<Double>(ASarNum) / ASarDen : 1.0;
  return sar * AWidth / AHeight;
}

void CalculateDisplayRect(Integer surfaceW, Integer surfaceH, Double aspect, Integer& x, Integer& y, Integer& w,
                          Integer& h) {
  h = surfaceH;
  w = static_cast<Integer>(std::lround(h * aspect)) & ~1;
  if (w > surfaceW) {
    w = surfaceW;
    h = static_cast<Integer>(std::lround(w / aspect)) & ~1;
  }
  x = (surfaceW - w) / 2;
  y = (surfaceH - h) / 2;
  w = std::max(w, 1);
  h = std::max(h, 1);
}

void DisplayPicture(TVideoState* is) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  // The picture due now, or again the one on screen when nothing is queued.
  TVideoPicture& vp = is->pictq[is->pictq_cindex];
  if (!vp.Overlay || !p.Screen) return;
  const Double aspect = DisplayAspect(player->AspectRatio(), is->width, is->height, is->out_sar.num, is->out_sar.den,
                                      vp.Width, vp.Height);
  {
    TSDLLock lock(p.SDL, is->subpq_mutex);
    if (is->subpq_size > 0) {
      TSubPicture& sp = is->subpq[is->subpq_rindex];
      if (vp.PTS >= sp.PTS + sp.sub.start_display_time / 1000.0 && vp.BlendedSerial != sp.Serial) {
        // CurrentFrame may be reading this overlay.
        std::lock_guard shownGuard(is->shown_lock);
        p.SDL.SDL_LockYUVOverlay(vp.Overlay);
        TAVPicture pict = OverlayPicture(vp.Overlay);
        for (unsigned i = 0; i < sp.sub.num_rects; i++) BlendSubtitle(pict, sp.sub.rects[i], vp.Width, vp.Height);
        p.SDL.SDL_UnlockYUVOverlay(vp.Overlay);
        vp.BlendedSerial = sp.Serial;
      }
    }
  }
  Integer x, y, w, h;
  CalculateDisplayRect(is->width, is->height, aspect, x, y, w, h);
  x += is->xleft;
  y += is->ytop;
  is->no_background = 0;
  p.SetDisplayRect(x, y, w, h);
  SDL_Rect rect{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
  p.SDL.SDL_DisplayYUVOverlay(vp.Overlay, &rect);
}

void VideoDisplay(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  if (is->Owner->DisableDisplay()) return;
  if (!p.Screen && VideoOpen(is, false) < 0) return;
  if (is->audio_st && is->show_mode != 0)
    DisplayAudio(is);
  else if (is->video_st)
    DisplayPicture(is);
}

void VideoRefresh(TVideoState* is, bool advance) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  bool dropped = false;
  if (is->video_st) {
    for (;;) {
      if (is->pictq_size == 0) {
        if (!advance) VideoDisplay(is);
        break;
      }
      const Double t = SystemSeconds();
      TVideoPicture& vp = is->pictq[is->pictq_rindex];
      if (t < vp.TargetClock) return;
      // Read for each picture, once it is seen queued: the video thread
      // clears the mark before it queues the first picture after a seek,
      // which is not to be dropped with those of the old position.
      const bool dropAll = is->seek_done;
      is->video_current_pts = vp.PTS;
      is->video_current_pts_drift = vp.PTS - t;
      is->video_current_pos = vp.BytePos;
      Double next;
      if (is->pictq_size > 1)
        next = is->pictq[(is->pictq_rindex + 1) % VideoPictureQueueSize].TargetClock;
      else
        next = vp.TargetClock + is->video_clock - vp.PTS;
      const Integer framedrop = player->framedrop();
      if (((framedrop > 0 || (framedrop && is->audio_st)) && t > next && !is->IsDevice) || dropAll) {
        is->skip_frames = is->skip_frames * 1.05f;
        if (is->pictq_size > 1 || t > next + 0.5 || dropAll) {
          dropped = true;
          AdvanceRing(is);
          continue;
        }
      }
      {
        TSDLLock lock(p.SDL, is->subpq_mutex);
        if (is->subtitle_stream_changed) {
          DropSubtitles(is);
          is->subtitle_stream_changed = 0;
          p.SDL.SDL_CondSignal(is->subpq_cond);
        } else if (is->subpq_size > 0) {
          TSubPicture& sp = is->subpq[is->subpq_rindex];
          const TSubPicture* sp2 =
              is->subpq_size > 1 ? &is->subpq[(is->subpq_rindex + 1) % SubPictureQueueSize] : nullptr;
          if (is->video_current_pts > sp.PTS + sp.sub.end_display_time / 1000.0 ||
              (sp2 && is->video_current_pts >= sp2->PTS + sp2->sub.start_display_time / 1000.0)) {
            FFAPI::avsubtitle_free(&sp.sub);
            if (++is->subpq_rindex == SubPictureQueueSize) is->subpq_rindex = 0;
            is->subpq_size--;
            p.SDL.SDL_CondSignal(is->subpq_cond);
          }
        }
      }
      SetShownSlot(is, is->pictq_rindex);
      VideoDisplay(is);
      if (advance) AdvanceRing(is);
      break;
    }
    if (!dropped) CheckPosition(is);
  } else if (is->audio_st) {
    if (is->show_mode != 0) VideoDisplay(is);
    CheckPosition(is);
  }
}

}  // namespace FFPlay
