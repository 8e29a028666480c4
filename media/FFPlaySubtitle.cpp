// The player's subtitles: decoding into a ring of four and blending bitmap
// subtitles into the picture shown.

#include "media/FFPlayPrivate.h"

namespace FFPlay {

Cardinal PaletteToYUV(Cardinal argb) {
  const int a = (argb >> 24) & 0xff, r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
  const int y = (263 * r + 517 * g + 101 * b + 16896) >> 10;
  const int u = ((450 * b - 152 * r - 298 * g + 511) >> 10) + 128;
  const int v = ((450 * r - 377 * g - 74 * b + 511) >> 10) + 128;
  return static_cast<Cardinal>(a) << 24 | static_cast<Cardinal>(y) << 16 | static_cast<Cardinal>(u) << 8 |
         static_cast<Cardinal>(v);
}

void DropSubtitles(TVideoState* is) {
  while (is->subpq_size) {
    FFAPI::avsubtitle_free(&is->subpq[is->subpq_rindex].sub);
    if (++is->subpq_rindex == SubPictureQueueSize) is->subpq_rindex = 0;
    is->subpq_size--;
  }
}

int SDLCALL SubtitleThread(void* arg) {
  auto* is = static_cast<TVideoState*>(arg);
  TPlayerPrivate& p = is->Owner->Priv();
  for (;;) {
    while (is->paused && !is->subtitleq.abort_request && !(is->seek_req && is->seek_paused)) Sleep(10);
    AVPacket pkt{};
    if (PacketQueueGet(p.SDL, is->subtitleq, &pkt, true) < 0) break;
    if (IsFlushPacket(&pkt, p.flush_pkt)) {
      FFAPI::avcodec_flush_buffers(is->subtitle_dec);
      // The subtitles queued are of the old position: after a seek back
      // they would stand before those of the new one, filling the ring,
      // until the picture reached them again.
      p.SDL.SDL_LockMutex(is->subpq_mutex);
      DropSubtitles(is);
      p.SDL.SDL_CondSignal(is->subpq_cond);
      p.SDL.SDL_UnlockMutex(is->subpq_mutex);
      continue;
    }
    p.SDL.SDL_LockMutex(is->subpq_mutex);
    while (is->subpq_size >= SubPictureQueueSize && !is->subtitleq.abort_request)
      p.SDL.SDL_CondWait(is->subpq_cond, is->subpq_mutex);
    p.SDL.SDL_UnlockMutex(is->subpq_mutex);
    if (is->subtitleq.abort_request) {
      FFAPI::av_packet_unref(&pkt);
      break;
    }
    TSubPicture& sp = is->subpq[is->subpq_windex];
    const Double pts = pkt.pts != AV_NOPTS_VALUE ? av_q2d(is->subtitle_st->time_base) * pkt.pts : 0;
    int got = 0;
    FFAPI::avcodec_decode_subtitle2(is->subtitle_dec, &sp.sub, &got, &pkt);
    if (got && sp.sub.format == 0) {
      sp.PTS = pts;
      sp.Serial = ++is->subpq_serial;
      for (unsigned i = 0; i < sp.sub.num_rects; i++) {
        AVSubtitleRect* rect = sp.sub.rects[i];
        auto* palette = reinterpret_cast<uint32_t*>(rect->data[1]);
        for (int j = 0; palette && j < rect->nb_colors; j++) palette[j] = PaletteToYUV(palette[j]);
      }
      if (++is->subpq_windex == SubPictureQueueSize) is->subpq_windex = 0;
      p.SDL.SDL_LockMutex(is->subpq_mutex);
      is->subpq_size++;
      p.SDL.SDL_UnlockMutex(is->subpq_mutex);
    } else if (got) {
      FFAPI::avsubtitle_free(&sp.sub);
    }
    FFAPI::av_packet_unref(&pkt);
  }
  return 0;
}

void BlendSubtitle(TAVPicture& dst, const AVSubtitleRect* rect, Integer imgw, Integer imgh) {
  // Clipped to the picture.
  const int x0 = std::max(rect->x, 0), y0 = std::max(rect->y, 0);
  const int x1 = std::min(rect->x + rect->w, imgw), y1 = std::min(rect->y + rect->h, imgh);
  if (x0 >= x1 || y0 >= y1) return;
  const uint8_t* index = rect->data[0];
  const auto* pal = reinterpret_cast<const uint32_t*>(rect->data[1]);
  const int wrap = rect->linesize[0];
  auto entry = [&](int x, int y) { return pal[index[(y - rect->y) * wrap + (x - rect->x)]]; };
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      const uint32_t c = entry(x, y);
      const int a = c >> 24, yy = (c >> 16) & 0xff;
      uint8_t& l = dst.data[0][y * dst.linesize[0] + x];
      l = static_cast<uint8_t>((l * (255 - a) + yy * a) / 255);
    }
  // Each chroma sample covers up to 2 x 2 pixels: the mean alpha and chroma of those inside.
  for (int cy = y0 / 2; cy <= (y1 - 1) / 2; cy++)
    for (int cx = x0 / 2; cx <= (x1 - 1) / 2; cx++) {
      int n = 0, sa = 0, su = 0, sv = 0;
      for (int dy = 0; dy < 2; dy++)
        for (int dx = 0; dx < 2; dx++) {
          const int x = cx * 2 + dx, y = cy * 2 + dy;
          if (x < x0 || x >= x1 || y < y0 || y >= y1) continue;
          const uint32_t c = entry(x, y);
          const int a = c >> 24;
          sa += a;
          su += (c >> 8) & 0xff;
          sv += c & 0xff;
          n++;
        }
      if (n == 0) continue;
      // The mean alpha A and the chroma sums: (old * (255 - A) + mean * A) / 255,
      // computed on sums with the divisors 1020, 510 or 255.
      const int A = sa / n, div = 255 * n;
      uint8_t& u = dst.data[1][cy * dst.linesize[1] + cx];
      uint8_t& v = dst.data[2][cy * dst.linesize[2] + cx];
      u = static_cast<uint8_t>((u * n * (255 - A) + su * A) / div);
      v = static_cast<uint8_t>((v * n * (255 - A) + sv * A) / div);
    }
}

}  // namespace FFPlay
