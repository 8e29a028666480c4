// The player's read thread: opening the input, choosing and opening the
// streams, demuxing into the queues, seeking, switching streams, and the
// interrupt checks that end blocking I/O.

#include <cmath>
#include <vector>

#include "core/Format.h"
#include "core/Utf.h"
#include "media/FFDecoder.h"
#include "media/FFLoad.h"
#include "media/FFPlayPrivate.h"
#include "media/UnicodeProtocol.h"

namespace {

using namespace FFPlay;

TInterruptProc TimeoutHandler(TPlayerPrivate& p) { return TInterruptProc(&p, &TPlayerPrivate::ReadTimeoutCheck); }
TInterruptProc AbortHandler(TPlayerPrivate& p) { return TInterruptProc(&p, &TPlayerPrivate::AbortCheck); }

void Report(TVideoState* is, const String& AText, bool ASetLastErr = true) {
  is->Owner->Priv().Report(llError, AText, ASetLastErr);
}

bool QueuesFull(TVideoState* is) {
  const Integer total = is->audioq.size + is->videoq.size + is->subtitleq.size;
  if (total > MaxQueueSize) return true;
  const bool audioFull = is->audio_stream < 0 || is->audioq.size > MinAudioQueueSize;
  const bool videoFull = is->video_stream < 0 || is->videoq.nb_packets > MinFrames;
  const bool subFull = is->subtitle_stream < 0 || is->subtitleq.nb_packets > MinFrames;
  return audioFull && videoFull && subFull;
}

void PutFlush(TVideoState* is, TPacketQueue& q) {
  TPlayerPrivate& p = is->Owner->Priv();
  PacketQueueFlush(p.SDL, q, p.flush_pkt);
  PacketQueuePut(p.SDL, q, p.flush_pkt, p.flush_pkt);
}

void EndOfInputPacket(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  AVPacket* pkt = FFAPI::av_packet_alloc();
  pkt->stream_index = is->video_stream;
  PacketQueuePut(p.SDL, is->videoq, pkt, p.flush_pkt);
  FFAPI::av_packet_free(&pkt);
}

void CarryOutSeek(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  const Int64 target = is->seek_pos;
  const Int64 seek_min = is->seek_rel > 0 ? target - is->seek_rel + 2 : INT64_MIN;
  const Int64 seek_max = is->seek_rel < 0 ? target - is->seek_rel - 2 : INT64_MAX;
  int ret = -1;
  if (is->ic->iformat->read_seek2 || !is->ic->iformat->read_seek)
    ret = FFAPI::avformat_seek_file(is->ic, -1, seek_min, target, seek_max, is->seek_flags);
  if (ret < 0) {
    Integer flags = is->seek_flags;
    // An open end has all the room there is.
    const bool lessAbove = seek_max != INT64_MAX && (seek_min == INT64_MIN || seek_max - target < target - seek_min);
    if (flags != 0 || lessAbove) flags |= AVSEEK_FLAG_BACKWARD;
    ret = FFAPI::av_seek_frame(is->ic, -1, target, flags);
    // The other way: a target before the first key frame (the start less
    // half a frame) has none behind it.
    if (ret < 0) ret = FFAPI::av_seek_frame(is->ic, -1, target, flags ^ AVSEEK_FLAG_BACKWARD);
  }
  if (ret < 0) {
    Report(is, Format(u"%s: error while seeking", {is->filename}), false);
  } else {
    FlushQueues(is);
    // Without pictures the position comes from the audio clock, which stands
    // still while paused: it starts from the target, not the old position.
    if (!is->video_st && !(is->seek_flags & AVSEEK_FLAG_BYTE)) is->audio_clock = target / 1000000.0;
  }
  is->IOEOFLog = is->IOERRLog = 0;
  is->ReachEOF = 0;
  is->EndTold = 0;
  is->eof = false;
  // The seek ends here where no picture is to come of it: without pictures,
  // when it failed, or once the video thread is gone; else the first picture
  // of the new position ends it. The mark goes before the events, so that a
  // wait they let go finds the seek over; under the ring's lock, where the
  // next seek is asked.
  p.SDL.SDL_LockMutex(is->pictq_mutex);
  is->seek_req = 0;
  is->seek_done = 1;
  const bool ended = !is->video_st || ret < 0 || is->video_ended;
  if (ended) p.Seeking = false;
  const Cardinal serial = p.SeekSerial;
  p.SeekEvent.SetEvent();
  if (is->video_st && ret < 0) p.PictEvent.SetEvent();
  p.SDL.SDL_UnlockMutex(is->pictq_mutex);
  if (ended && p.OnSeekEnded) p.OnSeekEnded(serial);
}

// The reader has reached the end, or failed: a seek whose pictures are still
// on their way is ended by the video thread (with its first picture, or with
// the end packet once every picture is out), not here; else a wait for a
// picture goes, as none comes. A failed read after which the reading goes on
// (no end packet follows) ends the seek too.
void ReaderEndsPictures(TVideoState* is, bool AForGood) {
  if (!is->video_st) return;
  TPlayerPrivate& p = is->Owner->Priv();
  if (AForGood) {
    p.SDL.SDL_LockMutex(is->pictq_mutex);
    const bool ended = !is->seek_req && p.Seeking.exchange(false);
    const Cardinal serial = p.SeekSerial;
    p.PictEvent.SetEvent();
    p.SDL.SDL_UnlockMutex(is->pictq_mutex);
    if (ended && p.OnSeekEnded) p.OnSeekEnded(serial);
  } else if (!p.Seeking || is->video_ended) {
    p.PictEvent.SetEvent();
  }
}

// Open, probe and seek to the start; 0 on success, -1 with LastErrMsg set.
int OpenInput(TVideoState* is) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  AVFormatContext* ic = FFAPI::avformat_alloc_context();
  if (!ic) {
    Report(is, u"av_mallocz() failed.");
    return -1;
  }
  ic->interrupt_callback.callback = FFLoad::InterruptCallback;
  // The generic options given through opt_default, then those of the
  // formats' own, as the converter opens its inputs.
  FFUtils::ApplyOptions(p.Options, nullptr, ic, p.Options.avformat_opts, nullptr, FFUtils::OptDecoding);
  AVDictionary* opts = nullptr;
  FFAPI::av_dict_copy(&opts, p.Options.format_opts, 0);
  if (p.RequestedFrameWidth() > 0 && p.RequestedFrameHeight() > 0)
    FFAPI::av_dict_set(&opts, "video_size",
                       StringToUTF8(Format(u"%dx%d", {p.RequestedFrameWidth(), p.RequestedFrameHeight()})).c_str(), 0);
  UnicodeProtocol::TFileNameBuffer name;
  UnicodeProtocol::FileNameToUTF8(is->filename, name);
  p.LastRead = SystemTime();
  const AVInputFormat* format = is->iformat;
  if (DVDInput::IsDVDName(name)) {
    String dvdError;
    is->dvd_io = DVDInput::OpenIO(name, is->dvd, dvdError);
    if (!is->dvd_io) {
      FFAPI::av_dict_free(&opts);
      FFAPI::avformat_free_context(ic);
      p.SetLastErrMsg(Format(u"%s: %s", {is->filename, dvdError}));
      Log(player, llError, p.GetLastErrMsg());
      return -1;
    }
    ic->pb = is->dvd_io;
    ic->flags |= AVFMT_FLAG_CUSTOM_IO;
    format = DVDInput::InputFormat();
  } else if (UnicodeProtocol::IsProtocolURL(name)) {
    int ioError = 0;
    is->file_io = UnicodeProtocol::OpenIO(name, 1, ioError);
    if (!is->file_io) {
      FFAPI::av_dict_free(&opts);
      FFAPI::avformat_free_context(ic);
      p.SetLastErrMsg(FFUtils::ErrorText(is->filename, ioError));
      Log(player, llError, p.GetLastErrMsg());
      return -1;
    }
    ic->pb = is->file_io;
    ic->flags |= AVFMT_FLAG_CUSTOM_IO;
  }
  int err = FFAPI::avformat_open_input(&ic, name, format, &opts);
  FFAPI::av_dict_free(&opts);
  if (err < 0) {
    p.SetLastErrMsg(FFUtils::ErrorText(is->filename, err));
    Log(player, llError, p.GetLastErrMsg());
    return -1;
  }
  is->ic = ic;
  if (player->genpts()) ic->flags |= AVFMT_FLAG_GENPTS;
  if (Assigned(player->OnBeforeFindStreamInfo)) {
    p.LastRead = NoBlockingRead;
    auto call = [player, &p, ic] {
      if (!p.Closing) player->OnBeforeFindStreamInfo(player, ic);
    };
    try {
      if (player->TriggerEventInMainThread())
        TThread::Synchronize(nullptr, call);
      else
        call();
    } catch (...) {
      // Nothing may unwind through SDL's thread: the failure ends the open
      // and leaves Open as the host's own.
      is->HostError = std::current_exception();
      return -1;
    }
  }
  p.LastRead = SystemTime();
  if (FFAPI::avformat_find_stream_info(ic, nullptr) < 0) {
    Report(is, Format(u"%s: could not find codec parameters", {is->filename}));
    return -1;
  }
  if (is->dvd_io) DVDInput::SelectStreams(ic, is->dvd);
  if (ic->pb) {
    ic->pb->eof_reached = 0;
    ic->pb->error = 0;
  }
  if (player->seek_by_bytes() < 0) player->Setseek_by_bytes((ic->iformat->flags & AVFMT_TS_DISCONT) ? 1 : 0);
  is->IsImage2 = std::strcmp(ic->iformat->name, "image2") == 0;
  is->IsDevice = std::strcmp(ic->iformat->name, "vfwcap") == 0 || std::strcmp(ic->iformat->name, "vfwcapture") == 0;
  is->StartTime = ic->start_time != AV_NOPTS_VALUE ? ic->start_time : 0;
  is->Duration = ic->duration != AV_NOPTS_VALUE ? ic->duration : -1;
  if (player->start_time() != PlayerNoTime) {
    Int64 target = player->start_time();
    if (ic->start_time != AV_NOPTS_VALUE) target += ic->start_time;
    p.LastRead = SystemTime();
    int ret;
    if (ic->iformat->read_seek2 || !ic->iformat->read_seek)
      ret = FFAPI::avformat_seek_file(ic, -1, INT64_MIN, target, INT64_MAX, 0);
    else
      ret = FFAPI::av_seek_frame(ic, -1, target, AVSEEK_FLAG_BACKWARD);
    if (ret < 0) Report(is, Format(u"%s: could not seek to position %0.3f", {is->filename, target / 1000000.0}), false);
  }
  return 0;
}

int ChooseAndOpenStreams(TVideoState* is) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  AVFormatContext* ic = is->ic;
  // a DVD title offers only the streams its name chose
  std::vector<bool> offered(ic->nb_streams);
  for (unsigned i = 0; i < ic->nb_streams; i++) {
    offered[i] = !is->dvd_io || ic->streams[i]->discard != AVDISCARD_ALL;
    ic->streams[i]->discard = AVDISCARD_ALL;
  }
  auto best = [&](AVMediaType type, int wanted, int related) {
    if (!is->dvd_io) return FFAPI::av_find_best_stream(ic, type, wanted, related, nullptr, 0);
    for (unsigned i = 0; i < ic->nb_streams; i++)
      if (offered[i] && ic->streams[i]->codecpar->codec_type == type) return int(i);
    return int(AVERROR_STREAM_NOT_FOUND);
  };
  int video = -1, audio = -1, subtitle = -1;
  const bool noVideo = player->DisableVideo();
  if (!noVideo) video = best(AVMEDIA_TYPE_VIDEO, player->wanted_video_stream(), -1);
  if (!player->DisableAudio()) audio = best(AVMEDIA_TYPE_AUDIO, player->wanted_audio_stream(), video);
  if (!noVideo) subtitle = best(AVMEDIA_TYPE_SUBTITLE, player->wanted_subtitle_stream(), audio >= 0 ? audio : video);
  p.LastRead = NoBlockingRead;
  FFLoad::InterruptList()->Remove(GetCurrentThreadId(), player, TimeoutHandler(p));
  p.OpeningState = is;
  FFLoad::InterruptList()->Add(GetCurrentThreadId(), player, AbortHandler(p));
  is->show_mode = p.ShowMode;
  if (audio >= 0) StreamComponentOpen(is, audio);
  int ret = -1;
  if (video >= 0) ret = StreamComponentOpen(is, video);
  if (is->show_mode == -1) is->show_mode = ret < 0 ? 2 : 0;
  if (subtitle >= 0) StreamComponentOpen(is, subtitle);
  if (is->video_stream < 0 && is->audio_stream < 0) {
    Report(is, Format(u"%s: could not open codecs, no stream to play.", {is->filename}));
    return -1;
  }
  return 0;
}

// Whether the failed read leaves no more to come for a seek's pictures than
// the reading itself: the seek's end is then the caller's to tell.
bool HandleReadError(TVideoState* is, int ret) {
  TCustomPlayer* player = is->Owner;
  AVIOContext* pb = is->ic->pb;
  auto clearMarks = [pb] {
    if (pb) {
      pb->eof_reached = 0;
      pb->error = 0;
    }
  };
  auto endOfInput = [is, player] {
    is->eof = true;
    if (!is->IOEOFLog && !is->IsImage2) Log(player, llInfo, Format(u"reach end of file: %s", {is->filename}));
    is->IOEOFLog = 1;
  };
  // At the end proper the video thread is given the end packet and answers
  // a seek itself; where no end packet follows, the seek ends with the read.
  bool forGood = false;
  if (ret == AVERROR(EAGAIN)) {
    clearMarks();
  } else if (ret == AVERROR_EOF) {
    endOfInput();
  } else if (pb && pb->error == AVERROR(EAGAIN)) {
    clearMarks();
  } else if (pb && pb->eof_reached) {
    if (player->CheckIOEOF()) {
      endOfInput();
    } else {
      clearMarks();
      forGood = true;
    }
  } else {
    forGood = true;
    if (!is->IOERRLog && !is->IsImage2) {
      Report(is, Format(u"error #%d while reading file: %s", {ret, is->filename}), false);
      is->IOERRLog = 1;
    }
  }
  return forGood;
}

// Reading has ended for good: the decoder is given end packets, one at a
// time, as at the end of input, and gives what it holds back; a seek whose
// packets are queued ends with its first picture, or once every picture is
// out (the video thread), not as the reading ends, while its picture is
// still on the way.
void EndPicturesAtReadingEnd(TVideoState* is) {
  std::lock_guard streams(is->stream_lock);
  if (is->video_stream >= 0 && is->videoq.nb_packets == 0) EndOfInputPacket(is);
}

// Demuxes until the state is told to end; false when reading ended on an
// I/O error (the player stays open).
bool ReadLoop(TVideoState* is) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  AVPacket* pkt = FFAPI::av_packet_alloc();
  bool ended = false;
  while (!is->abort_request) {
    if (is->paused != is->last_paused) {
      is->last_paused = is->paused;
      if (is->paused)
        is->read_pause_return = FFAPI::av_read_pause(is->ic);
      else
        FFAPI::av_read_play(is->ic);
    }
    bool idle;
    {
      std::lock_guard streams(is->stream_lock);
      if (is->seek_req) CarryOutSeek(is);
      if (is->flush_req) {
        FlushQueues(is);
        is->seek_done = 1;
      }
      idle = QueuesFull(is);
      if (!idle && is->eof && is->video_stream >= 0) {
        // One at a time: while the video thread is paused at the end, the
        // queue does not grow by one every turn.
        if (is->videoq.nb_packets == 0) EndOfInputPacket(is);
        ReaderEndsPictures(is, false);
      }
    }
    if (idle) {
      Sleep(10);
      continue;
    }
    if (is->eof) {
      Sleep(10);
      if (is->audioq.size + is->videoq.size + is->subtitleq.size == 0) is->ReachEOF = 1;
      is->eof = false;
      continue;
    }
    is->Reading = 1;
    const int ret = FFAPI::av_read_frame(is->ic, pkt);
    is->Reading = 0;
    if (is->abort_request) break;
    if (ret < 0) {
      const bool forGood = HandleReadError(is, ret);
      AVIOContext* pb = is->ic->pb;
      if (pb && pb->error && player->CheckIOERR()) {
        ended = true;
        break;
      }
      ReaderEndsPictures(is, forGood);
      if (pb && pb->error) {
        pb->eof_reached = 0;
        pb->error = 0;
      }
      // The end of input is no error to back off from: the drain and the
      // end report come on the next turn without the 100 ms pause.
      Sleep(is->eof ? 0 : 100);
      continue;
    }
    {
      std::lock_guard streams(is->stream_lock);
      if (pkt->stream_index == is->audio_stream)
        PacketQueuePut(p.SDL, is->audioq, pkt, p.flush_pkt);
      else if (pkt->stream_index == is->video_stream)
        PacketQueuePut(p.SDL, is->videoq, pkt, p.flush_pkt);
      else if (pkt->stream_index == is->subtitle_stream)
        PacketQueuePut(p.SDL, is->subtitleq, pkt, p.flush_pkt);
    }
    FFAPI::av_packet_unref(pkt);
  }
  FFAPI::av_packet_free(&pkt);
  return !ended;
}

int SDLCALL ReadThread(void* arg) {
  auto* is = static_cast<TVideoState*>(arg);
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  const TSessionThreadMark mark(p, AVMEDIA_TYPE_UNKNOWN);
  is->video_stream = is->audio_stream = is->subtitle_stream = -1;
  p.LastRead = NoBlockingRead;
  FFLoad::InterruptList()->Add(GetCurrentThreadId(), player, TimeoutHandler(p));
  int ret = OpenInput(is);
  if (ret == 0) ret = ChooseAndOpenStreams(is);
  if (ret == 0) {
    // Marked open under the session lock, where a Stop looks at the mark: an
    // abort it raised before fails the open here, and after it none comes.
    TSessionGuard session(p);
    if (is->abort_request)
      ret = AVERROR_EXIT;
    else
      is->Opened = 1;
  }
  if (ret == 0) {
    if (!ReadLoop(is))
      while (!is->abort_request) {
        // Reading has ended: a seek asked now has nothing to move, and ends.
        if (is->seek_req) {
          p.SDL.SDL_LockMutex(is->pictq_mutex);
          is->seek_req = 0;
          p.Seeking = false;
          const Cardinal serial = p.SeekSerial;
          p.SeekEvent.SetEvent();
          if (is->video_st) p.PictEvent.SetEvent();
          p.SDL.SDL_UnlockMutex(is->pictq_mutex);
          if (p.OnSeekEnded) p.OnSeekEnded(serial);
        }
        EndPicturesAtReadingEnd(is);
        Sleep(10);
      }
  }
  if (is->Opened != 1) is->Opened = -1;
  p.LastRead = NoBlockingRead;
  FFLoad::InterruptList()->Remove(GetCurrentThreadId(), player, TimeoutHandler(p));
  FFLoad::InterruptList()->Remove(GetCurrentThreadId(), player, AbortHandler(p));
  {
    // A Stop that found the state raises its abort before it goes.
    TSessionGuard session(p);
    p.OpeningState = nullptr;
  }
  if (is->audio_stream >= 0) StreamComponentClose(is, is->audio_stream);
  if (is->video_stream >= 0) StreamComponentClose(is, is->video_stream);
  if (is->subtitle_stream >= 0) StreamComponentClose(is, is->subtitle_stream);
  if (player->Decoder()->FileHandle() == is->ic) player->Decoder()->SetFileHandle(nullptr);
  if (is->ic) FFAPI::avformat_close_input(&is->ic);
  DVDInput::CloseIO(is->dvd_io);
  UnicodeProtocol::CloseIO(is->file_io);
  if (ret != 0) PushQuitEvent(is);
  if (is->Opened == -1) is->Opened = -2;
  return 0;
}

// Waits until the condition holds when called on the host's thread, and
// serves the host's calls meanwhile; elsewhere it returns at once. A switch
// of a stream ends the stream's thread from the host's thread: that thread
// may be handing the host a log line, or a hook's call, and wait for it.
void WaitServingHost(const std::function<bool()>& ADone) {
  if (GetCurrentThreadId() != MainThreadID()) return;
  while (!ADone()) CheckSynchronize(1);
}

// Aborts the thread's queue, wakes it where it waits for room in its ring,
// waits for its end (ADone set as it returns) and frees the queue.
void EndDecoderThread(TVideoState* is, TPacketQueue& q, SDL_mutex* mutex, SDL_cond* cond, SDL_Thread*& tid,
                      const std::atomic<int>& ADone, std::atomic<int>* changed) {
  TPlayerPrivate& p = is->Owner->Priv();
  PacketQueueAbort(p.SDL, q);
  p.SDL.SDL_LockMutex(mutex);
  if (changed) *changed = 1;
  p.SDL.SDL_CondSignal(cond);
  p.SDL.SDL_UnlockMutex(mutex);
  if (tid) {
    WaitServingHost([&ADone] { return ADone != 0; });
    p.SDL.SDL_WaitThread(tid, nullptr);
  }
  tid = nullptr;
  PacketQueueEnd(p.SDL, q, p.flush_pkt);
}

AVCodecContext*& DecoderOf(TVideoState* is, AVMediaType type) {
  if (type == AVMEDIA_TYPE_AUDIO) return is->audio_dec;
  if (type == AVMEDIA_TYPE_VIDEO) return is->video_dec;
  return is->subtitle_dec;
}

void SetFrameDelay(TVideoState* is, AVStream* st, AVCodecContext* dec) {
  TCustomPlayer* player = is->Owner;
  const AVRational codecRate = dec->framerate.num > 0 ? dec->framerate : st->avg_frame_rate;
  AVRational forced{};
  if (!player->ForceFrameRate().empty() &&
      FFAPI::av_parse_video_rate(&forced, StringToUTF8(player->ForceFrameRate()).c_str()) >= 0 && forced.num > 0) {
    is->frame_delay = av_q2d(av_inv_q(forced));
    Log(player, llInfo,
        Format(u"Force stream %d frame rate: %2.2f (%d/%d) -> %2.2f (%d/%d)",
               {st->index, av_q2d(codecRate), codecRate.num, codecRate.den, av_q2d(forced), forced.num, forced.den}));
    return;
  }
  const AVRational real = st->r_frame_rate;
  if (!player->AutoAdjustFrameRate() || real.num <= 0 || (codecRate.num == real.num && codecRate.den == real.den)) {
    is->frame_delay = codecRate.num > 0 ? av_q2d(av_inv_q(codecRate)) : (real.num > 0 ? av_q2d(av_inv_q(real)) : 0.04);
    return;
  }
  is->frame_delay = av_q2d(av_inv_q(real));
  Log(player, llInfo,
      Format(u"Seems stream %d codec frame rate differs from container frame rate: %2.2f (%d/%d) -> %2.2f (%d/%d)",
             {st->index, av_q2d(codecRate), codecRate.num, codecRate.den, av_q2d(real), real.num, real.den}));
}

// The player's decoding settings, the decoder's lowres bounded by what it
// supports.
void ApplyDecoderSettings(TCustomPlayer* player, const AVCodec* codec, AVCodecContext* dec) {
  dec->workaround_bugs = player->workaround_bugs();
  Integer lowres = player->lowres();
  if (lowres > codec->max_lowres) {
    Log(player, llWarning, Format(u"The maximum value for lowres supported by the decoder is %d", {codec->max_lowres}));
    lowres = codec->max_lowres;
  }
  dec->lowres = lowres;
  dec->idct_algo = player->idct_algo();
  if (player->fast()) dec->flags2 |= AV_CODEC_FLAG2_FAST;
  dec->err_recognition = player->error_recognition();
  dec->error_concealment = player->error_concealment();
}

// The stream's decoder opened with the options of its kind; nullptr, with
// the failure reported, when it cannot be.
AVCodecContext* OpenComponentDecoder(TVideoState* is, AVStream* st, const AVCodec* codec) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  AVCodecContext* dec = FFAPI::avcodec_alloc_context3(codec);
  if (!dec || FFAPI::avcodec_parameters_to_context(dec, st->codecpar) < 0) {
    FFAPI::avcodec_free_context(&dec);
    Report(is, u"avcodec_open() failed.", false);
    return nullptr;
  }
  dec->pkt_timebase = st->time_base;
  ApplyDecoderSettings(player, codec, dec);
  // The generic options of the stream's kind given through opt_default.
  const bool audio = codec->type == AVMEDIA_TYPE_AUDIO, video = codec->type == AVMEDIA_TYPE_VIDEO;
  const Integer kind = audio ? 1 : video ? 0 : 3;
  const Integer kindFlag = audio ? FFUtils::OptAudio : video ? FFUtils::OptVideo : FFUtils::OptSubtitle;
  FFUtils::ApplyOptions(p.Options, dec, nullptr, p.Options.avcodec_opts[kind], codec, FFUtils::OptDecoding | kindFlag);
  AVDictionary* opts = nullptr;
  const AVDictionary* kindOpts = codec->type == AVMEDIA_TYPE_AUDIO   ? p.Options.audio_opts
                                 : codec->type == AVMEDIA_TYPE_VIDEO ? p.Options.video_opts
                                                                     : p.Options.sub_opts;
  FFAPI::av_dict_copy(&opts, kindOpts, 0);
  FFUtils::KeepExplodingDecoderOffFrameThreads(dec, opts);
  const int err = FFAPI::avcodec_open2(dec, codec, &opts);
  FFAPI::av_dict_free(&opts);
  if (err < 0) {
    FFAPI::avcodec_free_context(&dec);
    Report(is, u"avcodec_open() failed.", false);
    return nullptr;
  }
  return dec;
}

// Opens the audio device for the decoder's sound; on failure the decoder is
// freed and the failure reported.
bool OpenAudioDevice(TVideoState* is, AVCodecContext*& dec) {
  TPlayerPrivate& p = is->Owner->Priv();
  const Integer channels = dec->ch_layout.nb_channels;
  if (dec->sample_rate < 1 || channels < 1) {
    FFAPI::avcodec_free_context(&dec);
    Report(is, u"Invalid sample rate or channel count.", false);
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = dec->sample_rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = static_cast<Uint8>(std::min(channels, 2));
  // a DVD title's audio is decoded to its name's channel count
  if (is->dvd_io && is->dvd.Name.AudioChannels > 0 && is->dvd.Name.AudioChannels < wanted.channels)
    wanted.channels = static_cast<Uint8>(is->dvd.Name.AudioChannels);
  wanted.silence = 0;
  wanted.samples = SDLAudioBufferFrames;
  wanted.callback = AudioCallback;
  wanted.userdata = is;
  // Without an obtained spec SDL converts to the device: we always get ours.
  if (p.SDL.SDL_OpenAudio(&wanted, nullptr) < 0) {
    FFAPI::avcodec_free_context(&dec);
    Report(is, u"SDL_OpenAudio() failed: " + UTF8ToString(p.SDL.SDL_GetError()), false);
    return false;
  }
  is->audio_hw_buf_size = static_cast<Integer>(wanted.size);
  is->audio_src_fmt = AV_SAMPLE_FMT_S16;
  is->audio_src_channels = wanted.channels;
  is->audio_src_rate = wanted.freq;
  is->audio_channels = wanted.channels;
  is->audio_rate = wanted.freq;
  return true;
}

void StartAudioComponent(TVideoState* is, AVStream* st, const AVCodecContext* dec, Integer stream_index) {
  TPlayerPrivate& p = is->Owner->Priv();
  is->audio_st = st;
  is->AudioDuration =
      st->duration != AV_NOPTS_VALUE ? FFAPI::av_rescale_q(st->duration, st->time_base, AV_TIME_BASE_Q) : -1;
  is->audio_buf_size = 0;
  is->audio_buf_index = 0;
  is->audio_diff_avg_coef = std::exp(std::log(0.01) / AudioDiffAvgNB);
  is->audio_diff_avg_count = 0;
  is->audio_diff_threshold = 2.0 * SDLAudioBufferFrames / dec->sample_rate;
  is->audio_frame_pending = is->audio_swr_pending = false;
  PacketQueueInit(p.SDL, is->audioq);
  PacketQueuePut(p.SDL, is->audioq, p.flush_pkt, p.flush_pkt);
  is->audio_stream = stream_index;
  p.SDL.SDL_PauseAudio(0);
}

void StartVideoComponent(TVideoState* is, AVStream* st, AVCodecContext* dec, Integer stream_index) {
  TPlayerPrivate& p = is->Owner->Priv();
  is->video_st = st;
  SetFrameDelay(is, st, dec);
  is->video_ended = 0;
  PacketQueueInit(p.SDL, is->videoq);
  PacketQueuePut(p.SDL, is->videoq, p.flush_pkt, p.flush_pkt);
  is->video_stream = stream_index;
  is->video_thread_done = 0;
  is->video_tid = p.SDL.SDL_CreateThread(
      [](void* arg) -> int {
        const int ret = VideoThread(arg);
        static_cast<TVideoState*>(arg)->video_thread_done = 1;
        return ret;
      },
      is);
}

void StartSubtitleComponent(TVideoState* is, AVStream* st, Integer stream_index) {
  TPlayerPrivate& p = is->Owner->Priv();
  is->subtitle_st = st;
  PacketQueueInit(p.SDL, is->subtitleq);
  PacketQueuePut(p.SDL, is->subtitleq, p.flush_pkt, p.flush_pkt);
  is->subtitle_stream = stream_index;
  is->subtitle_thread_done = 0;
  is->subtitle_tid = p.SDL.SDL_CreateThread(
      [](void* arg) -> int {
        const int ret = SubtitleThread(arg);
        static_cast<TVideoState*>(arg)->subtitle_thread_done = 1;
        return ret;
      },
      is);
}

}  // namespace

bool TPlayerPrivate::ReadTimeoutCheck(TObject* Sender) {
  if (Sender != Owner) return false;
  const Int64 last = LastRead;
  // A cancelled wait ends whatever the time-out says.
  if (last == 0) {
    FFPlay::Log(Owner, llInfo, u"connecting/reading canceled");
    return true;
  }
  if (Owner->ReadTimeout() <= 0 || last == NoBlockingRead) return false;
  if (FFPlay::SystemTime() - last <= static_cast<Int64>(Owner->ReadTimeout()) * 1000) return false;
  FFPlay::Log(Owner, llInfo, u"connecting/reading timeout");
  return true;
}

bool TPlayerPrivate::AbortCheck(TObject* Sender) {
  if (Sender != Owner) return false;
  TVideoState* is = OpeningState;
  return is && is->abort_request;
}

namespace FFPlay {

bool StreamOpen(TCustomPlayer* player, const String& filename, const AVInputFormat* iformat, bool paused) {
  TPlayerPrivate& p = player->Priv();
  if (p.VideoState) return false;
  if (filename.size() > 1023) {
    p.Report(llError, Format(u"%s: file name too long", {filename}), true);
    return false;
  }
  auto* is = new (std::nothrow) TVideoState;
  if (!is) {
    p.Report(llError, u"av_mallocz() failed.", true);
    return false;
  }
  is->Owner = player;
  if (paused) {
    is->paused = 1;
    is->open_paused = 1;
    p.Stepping = false;
  }
  is->filename = filename;
  is->iformat = iformat;
  is->pictq_mutex = p.SDL.SDL_CreateMutex();
  is->pictq_cond = p.SDL.SDL_CreateCond();
  is->subpq_mutex = p.SDL.SDL_CreateMutex();
  is->subpq_cond = p.SDL.SDL_CreateCond();
  is->av_sync_type = player->av_sync_type();
  is->audio_pkt = FFAPI::av_packet_alloc();
  is->audio_frame = FFAPI::av_frame_alloc();
  {
    TSessionGuard session(p);
    p.OpeningState = is;
  }
  is->read_tid = p.SDL.SDL_CreateThread(ReadThread, is);
  if (!is->read_tid) {
    p.Report(llError, u"SDL_CreateThread() failed.", true);
    TSessionGuard session(p);
    p.OpeningState = nullptr;
    StreamClose(is);
    delete is;
    return false;
  }
  while (is->Opened == 0) {
    Sleep(10);
    ServeMainThread();
  }
  if (is->Opened > 0) {
    p.VideoState = is;
    is->refresh_tid = p.SDL.SDL_CreateThread(RefreshThread, is);
    return true;
  }
  while (is->Opened == -1) {
    Sleep(10);
    ServeMainThread();
  }
  const std::exception_ptr error = is->HostError;
  StreamClose(is);
  delete is;
  if (error) std::rethrow_exception(error);
  return false;
}

int StreamComponentOpen(TVideoState* is, Integer stream_index) {
  AVFormatContext* ic = is->ic;
  if (stream_index < 0 || stream_index >= static_cast<Integer>(ic->nb_streams)) return -1;
  AVStream* st = ic->streams[stream_index];
  const AVCodec* codec = FFAPI::avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) {
    Report(is, u"Cannot find decoder.", false);
    return -1;
  }
  AVCodecContext* dec = OpenComponentDecoder(is, st, codec);
  if (!dec) return -1;
  if (dec->codec_type == AVMEDIA_TYPE_AUDIO && !OpenAudioDevice(is, dec)) return -1;
  st->discard = AVDISCARD_DEFAULT;
  DecoderOf(is, dec->codec_type) = dec;
  switch (dec->codec_type) {
    case AVMEDIA_TYPE_AUDIO: StartAudioComponent(is, st, dec, stream_index); break;
    case AVMEDIA_TYPE_VIDEO: StartVideoComponent(is, st, dec, stream_index); break;
    case AVMEDIA_TYPE_SUBTITLE: StartSubtitleComponent(is, st, stream_index); break;
    default: break;
  }
  return 0;
}

void StreamComponentClose(TVideoState* is, Integer stream_index) {
  TPlayerPrivate& p = is->Owner->Priv();
  AVFormatContext* ic = is->ic;
  if (!ic || stream_index < 0 || stream_index >= static_cast<Integer>(ic->nb_streams)) return;
  AVStream* st = ic->streams[stream_index];
  const AVMediaType type = st->codecpar->codec_type;
  switch (type) {
    case AVMEDIA_TYPE_AUDIO:
      PacketQueueAbort(p.SDL, is->audioq);
      // SDL's close waits for the callback under way, serving nothing.
      is->audio_closing = 1;
      WaitServingHost([is] { return is->audio_callbacks == 0; });
      p.SDL.SDL_CloseAudio();
      is->audio_closing = 0;
      PacketQueueEnd(p.SDL, is->audioq, p.flush_pkt);
      FFAPI::swr_free(&is->reformat_ctx);
      is->audio_frame_pending = is->audio_swr_pending = false;
      break;
    case AVMEDIA_TYPE_VIDEO:
      EndDecoderThread(is, is->videoq, is->pictq_mutex, is->pictq_cond, is->video_tid, is->video_thread_done, nullptr);
      break;
    case AVMEDIA_TYPE_SUBTITLE:
      EndDecoderThread(is, is->subtitleq, is->subpq_mutex, is->subpq_cond, is->subtitle_tid, is->subtitle_thread_done,
                       &is->subtitle_stream_changed);
      break;
    default: break;
  }
  st->discard = AVDISCARD_ALL;
  switch (type) {
    case AVMEDIA_TYPE_AUDIO:
      FFAPI::avcodec_free_context(&is->audio_dec);
      is->audio_st = nullptr;
      is->audio_stream = -1;
      is->AudioDuration = -1;
      break;
    case AVMEDIA_TYPE_VIDEO:
      FFAPI::avcodec_free_context(&is->video_dec);
      is->video_st = nullptr;
      is->video_stream = -1;
      break;
    case AVMEDIA_TYPE_SUBTITLE:
      FFAPI::avcodec_free_context(&is->subtitle_dec);
      is->subtitle_st = nullptr;
      is->subtitle_stream = -1;
      break;
    default: break;
  }
}

bool StreamSwitch(TVideoState* is, Integer codec_type, Integer index) {
  TPlayerPrivate& p = is->Owner->Priv();
  const bool subtitles = codec_type == AVMEDIA_TYPE_SUBTITLE;
  const Integer current = codec_type == AVMEDIA_TYPE_AUDIO   ? is->audio_stream.load()
                          : codec_type == AVMEDIA_TYPE_VIDEO ? is->video_stream.load()
                                                             : is->subtitle_stream.load();
  const Integer lowest = subtitles ? -1 : 0;
  auto fail = [&p](const char16_t* text) {
    p.Report(llError, text, true);
    return false;
  };
  if (current < lowest) return fail(u"the current stream is not valid.");
  if (index < lowest || index >= static_cast<Integer>(is->ic->nb_streams))
    return fail(u"the stream index is not valid.");
  if (index == current) return true;
  // The switch ends the thread that decodes the stream: not from a hook on
  // that thread, which cannot wait for itself to end.
  if (p.OnStreamThread(codec_type)) return fail(u"the stream cannot be switched from its own thread.");
  TSessionGuard streams(is->stream_lock);
  // The old stream's thread ends under the session lock: a hook on it that
  // calls the host's player meanwhile gives up the lock, and so does a call
  // that the wait serves on this thread (THostCallGuard).
  auto closeCurrent = [&p, is, codec_type, current] {
    p.ClosingStream = codec_type;
    p.SwitchingThread = GetCurrentThreadId();
    if (p.OnStreamClosing) p.OnStreamClosing();
    StreamComponentClose(is, current);
    p.SwitchingThread = 0;
    p.ClosingStream = AVMEDIA_TYPE_UNKNOWN;
  };
  if (index == -1) {
    closeCurrent();
    return true;
  }
  const AVCodecParameters* par = is->ic->streams[index]->codecpar;
  if (par->codec_type != codec_type) return fail(u"the stream type is not matched.");
  if (codec_type == AVMEDIA_TYPE_AUDIO) {
    if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0) return fail(u"the audio stream is not invalid.");
  } else if (codec_type != AVMEDIA_TYPE_VIDEO && codec_type != AVMEDIA_TYPE_SUBTITLE) {
    return fail(u"the stream type is invalid.");
  }
  closeCurrent();
  StreamComponentOpen(is, index);
  return true;
}

void FlushQueues(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  if (is->audio_stream >= 0) {
    PutFlush(is, is->audioq);
    // After the flush packet: a drop seen before it would let the audio
    // thread take another packet of the old position.
    is->audio_drop_req = 1;
  }
  if (is->subtitle_stream >= 0) PutFlush(is, is->subtitleq);
  if (is->video_stream >= 0) {
    // Before the flush packet: the video thread may take it at once, and
    // what it marks then must stay marked. Under the ring's lock, where the
    // video thread counts a picture and signals it.
    p.SDL.SDL_LockMutex(is->pictq_mutex);
    is->seek_flushed = 0;
    if (!is->video_ended) p.PictEvent.ResetEvent();
    // A picture waiting for room in the ring is of the old position.
    p.SDL.SDL_CondSignal(is->pictq_cond);
    p.SDL.SDL_UnlockMutex(is->pictq_mutex);
    PutFlush(is, is->videoq);
  }
  is->flush_req = 0;
}

void StreamClose(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  is->abort_request = 1;
  if (is->read_tid) p.SDL.SDL_WaitThread(is->read_tid, nullptr);
  is->read_tid = nullptr;
  if (is->refresh_tid) p.SDL.SDL_WaitThread(is->refresh_tid, nullptr);
  is->refresh_tid = nullptr;
  for (TSubPicture& sp : is->subpq) FFAPI::avsubtitle_free(&sp.sub);
  is->subpq_size = 0;
  for (TVideoPicture& vp : is->pictq) {
    if (vp.FilterBuffer) FFAPI::av_frame_free(&vp.FilterBuffer);
    if (vp.Overlay) p.SDL.SDL_FreeYUVOverlay(vp.Overlay);
    vp.Overlay = nullptr;
  }
  if (is->pictq_mutex) p.SDL.SDL_DestroyMutex(is->pictq_mutex);
  if (is->pictq_cond) p.SDL.SDL_DestroyCond(is->pictq_cond);
  if (is->subpq_mutex) p.SDL.SDL_DestroyMutex(is->subpq_mutex);
  if (is->subpq_cond) p.SDL.SDL_DestroyCond(is->subpq_cond);
  is->pictq_mutex = is->subpq_mutex = nullptr;
  is->pictq_cond = is->subpq_cond = nullptr;
  FFAPI::av_packet_free(&is->audio_pkt);
  FFAPI::av_frame_free(&is->audio_frame);
}

void DoExit(TCustomPlayer* player) {
  TPlayerPrivate& p = player->Priv();
  TVideoState* is;
  {
    // Taken away first, once no call of the host touches it: what the host
    // calls from now on finds no session, and the close may take its time.
    TSessionGuard session(p);
    is = p.VideoState.exchange(nullptr);
  }
  if (is) {
    StreamClose(is);
    delete is;
  }
  p.CloseSDL();
  Log(player, llQuiet, String());
}

}  // namespace FFPlay
