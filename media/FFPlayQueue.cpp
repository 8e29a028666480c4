// The player's packet queues, clocks, seek request, pause switch and the two
// synchronisation rules.

#include <chrono>
#include <cmath>

#include "media/FFPlayPrivate.h"

namespace {

Int64 RealClock() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::atomic<FFPlay::TClockFunc> gClock{&RealClock};

const char FlushText[] = "FLUSH";

}  // namespace

namespace FFPlay {

Int64 SystemTime() { return gClock.load()(); }
void SetClock(TClockFunc AClock) { gClock = AClock ? AClock : &RealClock; }

AVPacket* MakeFlushPacket() {
  AVPacket* pkt = FFAPI::av_packet_alloc();
  if (pkt) pkt->data = reinterpret_cast<uint8_t*>(const_cast<char*>(FlushText));
  return pkt;
}

void FreeFlushPacket(AVPacket*& pkt) {
  if (!pkt) return;
  // The payload is ours and constant: unhook it before the packet goes.
  pkt->data = nullptr;
  pkt->size = 0;
  FFAPI::av_packet_free(&pkt);
}

bool IsFlushPacket(const AVPacket* pkt, const AVPacket* flush_pkt) { return flush_pkt && pkt->data == flush_pkt->data; }

void PacketQueueInit(const TSDLEntries& sdl, TPacketQueue& q) {
  q.first_pkt = q.last_pkt = nullptr;
  q.nb_packets = q.size = 0;
  q.abort_request = 0;
  q.mutex = sdl.SDL_CreateMutex();
  q.cond = sdl.SDL_CreateCond();
}

int PacketQueuePut(const TSDLEntries& sdl, TPacketQueue& q, AVPacket* pkt, const AVPacket* flush_pkt) {
  auto* node = new (std::nothrow) TPacketNode;
  if (!node) return -1;
  node->next = nullptr;
  if (IsFlushPacket(pkt, flush_pkt) || (!pkt->data && pkt->size == 0)) {
    // Copied as it stands: the flush packet's constant payload is never
    // duplicated, and the end-of-input packet keeps having none (a copy
    // would get an empty buffer, and the decoder would not be drained).
    std::memset(&node->pkt, 0, sizeof(node->pkt));
    node->pkt.data = pkt->data;
    node->pkt.stream_index = pkt->stream_index;
    node->pkt.pts = node->pkt.dts = AV_NOPTS_VALUE;
    node->pkt.pos = -1;
  } else {
    std::memset(&node->pkt, 0, sizeof(node->pkt));
    node->pkt.pts = node->pkt.dts = AV_NOPTS_VALUE;
    node->pkt.pos = -1;
    // The demuxer's buffer is reused by its next read: the queue keeps its own.
    if (FFAPI::av_packet_ref(&node->pkt, pkt) < 0) {
      delete node;
      return -1;
    }
    FFAPI::av_packet_unref(pkt);
  }
  sdl.SDL_LockMutex(q.mutex);
  if (!q.last_pkt)
    q.first_pkt = node;
  else
    q.last_pkt->next = node;
  q.last_pkt = node;
  q.nb_packets++;
  q.size += node->pkt.size + static_cast<Integer>(sizeof(*node));
  sdl.SDL_CondSignal(q.cond);
  sdl.SDL_UnlockMutex(q.mutex);
  return 0;
}

int PacketQueueGet(const TSDLEntries& sdl, TPacketQueue& q, AVPacket* pkt, bool block) {
  int ret;
  sdl.SDL_LockMutex(q.mutex);
  for (;;) {
    if (q.abort_request) {
      ret = -1;
      break;
    }
    TPacketNode* node = q.first_pkt;
    if (node) {
      q.first_pkt = node->next;
      if (!q.first_pkt) q.last_pkt = nullptr;
      q.nb_packets--;
      q.size -= node->pkt.size + static_cast<Integer>(sizeof(*node));
      // The node's references move to the caller's packet.
      *pkt = node->pkt;
      delete node;
      ret = 1;
      break;
    }
    if (!block) {
      ret = 0;
      break;
    }
    sdl.SDL_CondWait(q.cond, q.mutex);
  }
  sdl.SDL_UnlockMutex(q.mutex);
  return ret;
}

void PacketQueueAbort(const TSDLEntries& sdl, TPacketQueue& q) {
  if (!q.mutex) return;
  sdl.SDL_LockMutex(q.mutex);
  q.abort_request = 1;
  sdl.SDL_CondSignal(q.cond);
  sdl.SDL_UnlockMutex(q.mutex);
}

void PacketQueueFlush(const TSDLEntries& sdl, TPacketQueue& q, const AVPacket* flush_pkt) {
  if (!q.mutex) return;
  sdl.SDL_LockMutex(q.mutex);
  for (TPacketNode* node = q.first_pkt; node;) {
    TPacketNode* next = node->next;
    if (!IsFlushPacket(&node->pkt, flush_pkt)) FFAPI::av_packet_unref(&node->pkt);
    delete node;
    node = next;
  }
  q.first_pkt = q.last_pkt = nullptr;
  q.nb_packets = q.size = 0;
  sdl.SDL_UnlockMutex(q.mutex);
}

void PacketQueueEnd(const TSDLEntries& sdl, TPacketQueue& q, const AVPacket* flush_pkt) {
  PacketQueueFlush(sdl, q, flush_pkt);
  if (q.mutex) sdl.SDL_DestroyMutex(q.mutex);
  if (q.cond) sdl.SDL_DestroyCond(q.cond);
  q.mutex = nullptr;
  q.cond = nullptr;
}

// ---- clocks

Double GetAudioClock(TVideoState* is) {
  Double pts = is->audio_clock;
  // Silence handed to the device is no audio ahead of the clock.
  if (is->audio_st && is->audio_rate > 0 && is->audio_channels > 0 && is->audio_buf != SilenceBlock) {
    const Integer left = static_cast<Integer>(is->audio_buf_size) - is->audio_buf_index;
    const Integer bytes_per_sec = is->audio_rate * is->audio_channels * 2;
    pts -= static_cast<Double>(left) / bytes_per_sec;
  }
  return pts;
}

Double GetVideoClock(TVideoState* is) {
  if (is->paused) return is->video_current_pts;
  const Double drift = is->video_current_pts_drift;
  if (drift != 0) return SystemSeconds() + drift;
  return is->StartTime / 1000000.0;
}

Double GetExternalClock(TVideoState* is) {
  return is->external_clock + (SystemTime() - is->external_clock_time) / 1000000.0;
}

Double GetMasterClock(TVideoState* is) {
  switch (is->av_sync_type) {
    case AV_SYNC_VIDEO_MASTER: return is->video_st ? GetVideoClock(is) : GetAudioClock(is);
    case AV_SYNC_AUDIO_MASTER: return is->audio_st ? GetAudioClock(is) : GetVideoClock(is);
    default: return GetExternalClock(is);
  }
}

Double ComputeTargetDelay(TVideoState* is, Double pts) {
  Double delay = pts - is->frame_last_pts;
  if (delay <= 0 || delay >= AVNoSyncThreshold)
    delay = is->frame_last_delay;  // a jump of the stamps: keep the last step
  else
    is->frame_last_delay = delay;
  is->frame_last_pts = pts;

  if ((is->av_sync_type == AV_SYNC_AUDIO_MASTER && is->audio_st) || is->av_sync_type == AV_SYNC_EXTERNAL_CLOCK) {
    const Double diff = GetVideoClock(is) - GetMasterClock(is);
    const Double threshold = std::max(delay, AVSyncThresholdMin);
    if (std::fabs(diff) < AVNoSyncThreshold) {
      if (diff <= -threshold)
        delay = 0;
      else if (diff >= threshold)
        delay = 2 * delay;
    }
  }
  is->frame_timer += delay;
  return is->frame_timer;
}

Integer SynchronizeAudio(TVideoState* is, int16_t* samples, Integer size, Double /*pts*/) {
  const Integer n = 2 * is->audio_channels;
  if (n <= 0) return size;
  const Double diff = GetAudioClock(is) - GetMasterClock(is);
  if (!(diff < AVNoSyncThreshold)) {
    is->audio_diff_avg_count = 0;
    is->audio_diff_cum = 0;
    return size;
  }
  is->audio_diff_cum = diff + is->audio_diff_avg_coef * is->audio_diff_cum;
  if (is->audio_diff_avg_count < AudioDiffAvgNB) {
    is->audio_diff_avg_count++;
    return size;
  }
  const Double avg_diff = is->audio_diff_cum * (1.0 - is->audio_diff_avg_coef);
  if (std::fabs(avg_diff) < is->audio_diff_threshold) return size;

  Integer wanted = size + static_cast<Integer>(std::lround(diff * is->audio_rate)) * n;
  const Integer frames = size / n;
  const Integer min_size = frames * (100 - SampleCorrectionPercentMax) / 100 * n;
  const Integer max_size = frames * (100 + SampleCorrectionPercentMax) / 100 * n;
  wanted = std::clamp(wanted, min_size, max_size);
  // The block sits in a buffer of fixed size: never extend past it.
  wanted = std::min(wanted, AudioBufferSize / n * n);
  if (wanted > size && size >= n) {
    auto* bytes = reinterpret_cast<uint8_t*>(samples);
    const uint8_t* last = bytes + size - n;
    for (Integer at = size; at + n <= wanted; at += n) std::memcpy(bytes + at, last, n);
  }
  return wanted;
}

// ---- control requests

bool StreamSeek(TVideoState* is, Int64 pos, Int64 rel, Integer flags) {
  if (is->seek_req) return false;
  TPlayerPrivate& p = is->Owner->Priv();
  // Under the ring's lock, where the seek before is ended: its end cannot
  // fall between the mark and the request and take this one's mark.
  if (is->pictq_mutex) p.SDL.SDL_LockMutex(is->pictq_mutex);
  p.Seeking = true;
  ++p.SeekSerial;
  is->seek_paused = is->paused.load();
  is->seek_pos = pos;
  is->seek_rel = rel;
  is->seek_flags = flags & 0xF;
  p.SeekEvent.ResetEvent();
  is->seek_req = 1;
  if (is->pictq_mutex) p.SDL.SDL_UnlockMutex(is->pictq_mutex);
  return true;
}

void WaitForSeekEnd(TPlayerPrivate& p, TVideoState* is, bool AVideo) {
  // Not on the session's own threads: a hook of the video thread would
  // wait for the very picture it holds back.
  if (p.OnSessionThread()) return;
  // A session that ends meanwhile seeks no more: the wait ends with it.
  auto open = [&p, is] { return p.VideoState == is && !p.QuitRequested; };
  while (p.SeekEvent.WaitFor(100) == wrTimeout && open()) ServeMainThread();
  if (open() && AVideo)
    while (p.PictEvent.WaitFor(100) == wrTimeout && open()) ServeMainThread();
  // A pause that gave up waiting for the seek sets both events itself,
  // while the reader may not have taken the seek yet: its end is the mark.
  while (p.Seeking && open()) {
    Sleep(10);
    ServeMainThread();
  }
}

void StreamTogglePause(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  if (p.SeekEvent.WaitFor(250) == wrTimeout) p.SeekEvent.SetEvent();
  if (p.VideoState != is && p.OpeningState != is) return;
  if (is->paused) {
    const Double now = SystemSeconds();
    is->frame_timer += now + is->video_current_pts_drift - is->video_current_pts;
    if (is->read_pause_return != AVERROR(ENOSYS)) is->video_current_pts = is->video_current_pts_drift + now;
    is->video_current_pts_drift = is->video_current_pts - now;
    is->paused = 0;
  } else {
    if (is->video_st && p.PictEvent.WaitFor(250) == wrTimeout) p.PictEvent.SetEvent();
    if (p.VideoState != is && p.OpeningState != is) return;
    is->paused = 1;
  }
}

void ServeMainThread() {
  if (GetCurrentThreadId() != MainThreadID()) return;
  CheckSynchronize(0);
  MyUtils::ProcessMessages();
}

// The player logs on SDL's threads, from C frames that nothing may unwind
// through: a line the host's log handler fails on is lost.
void Log(TObject* ASender, TLogLevel ALevel, const String& AText) {
  try {
    FFLog::FFLogger()->Log(ASender, ALevel, AText);
  } catch (...) {
  }
}

}  // namespace FFPlay
