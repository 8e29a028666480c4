// The player's audio path: decoding blocks on demand for SDL's audio thread,
// the hook, the volume, and the two sound displays.

#include <cmath>
#include <complex>
#include <vector>

#include "core/Format.h"
#include "core/Utf.h"
#include "core/ScopeGuard.h"
#include "media/FFPlayPrivate.h"

namespace {

// av_get_sample_fmt_name gives null for a value outside its table, so a frame whose format was
// never set (-1) is logged as "none".
String SampleFmtName(Integer AFormat) {
  const char* name = FFAPI::av_get_sample_fmt_name(static_cast<AVSampleFormat>(AFormat));
  return name ? UTF8ToString(name) : String(u"none");
}

// Makes the converter for the frame's layout; false with the failure reported.
bool MakeConverter(TVideoState* is, const AVFrame* frame) {
  // The old converter goes first, so a failure below leaves reformat_ctx null. TakeFrame then
  // tries again on the next frame that needs converting.
  FFAPI::swr_free(&is->reformat_ctx);
  AVChannelLayout out{};
  FFAPI::av_channel_layout_default(&out, is->audio_channels);
  SwrContext* swr = nullptr;
  int ret = FFAPI::swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, is->audio_rate,
                                       const_cast<AVChannelLayout*>(&frame->ch_layout),
                                       static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  if (ret >= 0) ret = FFAPI::swr_init(swr);
  FFAPI::av_channel_layout_uninit(&out);
  if (ret < 0) {
    FFAPI::swr_free(&swr);
    FFPlay::Log(is->Owner, llError,
                Format(u"Cannot convert %s sample format to %s sample format",
                       {SampleFmtName(frame->format), SampleFmtName(AV_SAMPLE_FMT_S16)}));
    return false;
  }
  is->reformat_ctx = swr;
  return true;
}

// Turns the pending frame (or what the converter still holds) into the next
// block; 0 when nothing is left of it.
Integer NextBlock(TVideoState* is) {
  // Bytes of one 16-bit sample for every channel, 4 for stereo. Sizes returned from here are in
  // bytes, while cap, got, left and take count samples per channel.
  const Integer n = 2 * is->audio_channels;
  const Integer cap = AudioBufferSize / n;
  AVFrame* frame = is->audio_frame;
  if (is->reformat_ctx) {
    uint8_t* out = is->audio_buf2.get();
    int got;
    if (is->audio_frame_pending) {
      got = FFAPI::swr_convert(is->reformat_ctx, &out, cap, const_cast<const uint8_t**>(frame->extended_data),
                               frame->nb_samples);
      is->audio_frame_pending = false;
    } else if (is->audio_swr_pending) {
      // Null input asks the converter only for what it kept back when the last block filled the
      // output buffer. If nothing was left, got is 0 and the pending mark clears itself.
      got = FFAPI::swr_convert(is->reformat_ctx, &out, cap, nullptr, 0);
    } else {
      return 0;
    }
    if (got < 0) {
      FFPlay::Log(is->Owner, llError, u"av_audio_convert() failed");
      is->audio_swr_pending = false;
      return 0;
    }
    // A full block may leave samples inside the converter: they come next.
    is->audio_swr_pending = got == cap;
    is->audio_buf = out;
    return got * n;
  }
  if (!is->audio_frame_pending) return 0;
  // Without a converter the frame is already in the device's format, interleaved in data[0]. A
  // frame longer than cap is handed out in pieces, with audio_frame_offset keeping the place
  // between calls.
  const Integer left = frame->nb_samples - is->audio_frame_offset;
  const Integer take = std::min(left, cap);
  std::memcpy(is->audio_buf1.get(), frame->data[0] + static_cast<size_t>(is->audio_frame_offset) * n,
              static_cast<size_t>(take) * n);
  is->audio_frame_offset += take;
  if (is->audio_frame_offset >= frame->nb_samples) is->audio_frame_pending = false;
  is->audio_buf = is->audio_buf1.get();
  return take * n;
}

// A new frame: a converter when its layout is not the device's.
void TakeFrame(TVideoState* is) {
  AVFrame* frame = is->audio_frame;
  const bool direct = frame->format == AV_SAMPLE_FMT_S16 && frame->ch_layout.nb_channels == is->audio_channels &&
                      frame->sample_rate == is->audio_rate;
  const bool changed = frame->format != is->audio_src_fmt || frame->ch_layout.nb_channels != is->audio_src_channels ||
                       frame->sample_rate != is->audio_src_rate;
  // The second condition catches a layout that is unchanged but whose converter could not be made
  // or was freed, since NextBlock would otherwise copy the raw samples as if they were in the
  // device's format.
  if (changed || (!direct && !is->reformat_ctx)) {
    if (direct) {
      FFAPI::swr_free(&is->reformat_ctx);
    } else if (!MakeConverter(is, frame)) {
      FFAPI::av_frame_unref(frame);
      return;
    }
    // Recorded only once the converter question is settled. After a failure the old values stay,
    // so a bad layout is not taken for one already handled.
    is->audio_src_fmt = frame->format;
    is->audio_src_channels = frame->ch_layout.nb_channels;
    is->audio_src_rate = frame->sample_rate;
  }
  // The frame's own time replaces the one DecodeAudioFrame took from the packet. Without it, the
  // clock runs on from the blocks already handed out.
  if (frame->pts != AV_NOPTS_VALUE) is->audio_clock = frame->pts * av_q2d(is->audio_st->time_base);
  is->audio_frame_pending = true;
  is->audio_frame_offset = 0;
}

}  // namespace

namespace FFPlay {

// Played when there is nothing decoded. Being short, it makes AudioCallback ask the decoder again
// soon: 1024 bytes of 48 kHz stereo are 256 samples per channel, about 5 ms.
const uint8_t SilenceBlock[1024] = {};

// Returns the size in bytes of the next block, left in audio_buf, or -1 when paused, aborting or
// out of packets. Each turn of the loop tries the cheapest source first: the rest of the pending
// frame, then another frame from the decoder, then a new packet. The callback therefore gets one
// block per call, however many frames a packet holds.
Integer DecodeAudioFrame(TVideoState* is, Double& pts) {
  TPlayerPrivate& p = is->Owner->Priv();
  AVCodecContext* dec = is->audio_dec;
  for (;;) {
    if (is->paused || is->audioq.abort_request) return -1;
    // exchange reads and clears the request in one step, so one made by another thread in the
    // meantime is kept for the next turn.
    if (is->audio_drop_req.exchange(0)) {
      // The rest of the packet under way belongs to the old position.
      FFAPI::avcodec_flush_buffers(dec);
      is->audio_frame_pending = false;
      is->audio_swr_pending = false;
      // Initialising the converter again throws away the samples it still holds from the old
      // position.
      if (is->reformat_ctx) FFAPI::swr_init(is->reformat_ctx);
    }
    const Integer size = NextBlock(is);
    if (size > 0) {
      // pts is the time at the block's start, while audio_clock moves on to its end. 4096 bytes of
      // 48 kHz stereo add 4096 / (2 * 2 * 48000), about 0.0213 s.
      pts = is->audio_clock;
      is->audio_clock = is->audio_clock + static_cast<Double>(size) / (2.0 * is->audio_channels * is->audio_rate);
      return size;
    }
    const int r = FFAPI::avcodec_receive_frame(dec, is->audio_frame);
    if (r >= 0) {
      TakeFrame(is);
      continue;
    }
    // EAGAIN (the decoder wants a packet) and EOF (it is drained) are normal answers here. Other
    // errors are logged, and the loop goes on to the next packet.
    if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) Log(is->Owner, llInfo, u"avcodec_decode_audio3() failed");
    if (is->paused || is->audioq.abort_request) return -1;
    AVPacket* pkt = is->audio_pkt;
    if (PacketQueueGet(p.SDL, is->audioq, pkt, false) <= 0) return -1;
    // Packets queued ahead of the marker have already gone to the decoder, so its state and any
    // pending samples belong to the stretch before it and are dropped.
    if (IsFlushPacket(pkt, p.flush_pkt)) {
      std::memset(pkt, 0, sizeof(*pkt));
      FFAPI::avcodec_flush_buffers(dec);
      is->audio_frame_pending = false;
      is->audio_swr_pending = false;
      continue;
    }
    if (pkt->pts != AV_NOPTS_VALUE) is->audio_clock = av_q2d(is->audio_st->time_base) * pkt->pts;
    // An empty packet is the read side's end of input: it drains the decoder.
    const int s = FFAPI::avcodec_send_packet(dec, pkt->size > 0 ? pkt : nullptr);
    if (s < 0 && s != AVERROR_EOF) Log(is->Owner, llInfo, u"avcodec_decode_audio3() failed");
    FFAPI::av_packet_unref(pkt);
  }
}

// Writes the block into a ring of interleaved samples that DisplayAudio reads. A block that
// crosses the end is split: with 100 places left, 300 samples go in as 100 at the end and 200 at
// the start, and the index finishes at 200.
void UpdateSampleDisplay(TVideoState* is, const int16_t* samples, Integer size) {
  Integer count = size / 2;
  Integer index = is->sample_array_index;
  while (count > 0) {
    const Integer len = std::min(count, SampleArraySize - index);
    std::memcpy(is->sample_array.get() + index, samples, len * sizeof(int16_t));
    samples += len;
    index += len;
    if (index >= SampleArraySize) index = 0;
    count -= len;
  }
  is->sample_array_index = index;
}

// Fills stream with exactly len bytes unless the stream is closing or aborting. Blocks and
// requests need not match in size: audio_buf_index remembers how much of the current block was
// used, and the next call carries on from there.
void SDLCALL AudioCallback(void* opaque, Uint8* stream, int len) {
  auto* is = static_cast<TVideoState*>(opaque);
  // Counted before the closing flag is read: the close sets the flag before
  // it waits for the count to fall to 0 (StreamComponentClose).
  ++is->audio_callbacks;
  // Runs on each way out, including the early returns, so the closing side's wait for the count
  // can end.
  const auto uncount = ScopeExit([is] { --is->audio_callbacks; });
  if (is->audio_closing) return;
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  const TSessionThreadMark mark(p, AVMEDIA_TYPE_AUDIO);
  p.audio_callback_time = SystemTime();
  while (len > 0) {
    if (is->audio_buf_index >= static_cast<Integer>(is->audio_buf_size)) {
      Double pts = 0;
      Integer size = DecodeAudioFrame(is, pts);
      // Checked before the size, because an abort also comes back as -1 and must not be taken for
      // a pause or an empty queue, which play silence.
      if (is->audioq.abort_request) return;
      if (size < 0) {
        is->audio_buf = const_cast<uint8_t*>(SilenceBlock);
        size = sizeof(SilenceBlock);
      } else {
        // The hook gets the block before the display, the synchronisation and the volume, so
        // samples it changes in place are both shown and heard. The time it gets is in
        // microseconds from StartTime: a pts of 12.5 s with a StartTime of 2000000 gives 10500000.
        if (player->AudioHook() && !p.Closing && Assigned(player->OnAudioHook)) {
          try {
            player->OnAudioHook(player, std::llround(pts * 1000000.0) - is->StartTime, is->audio_buf, size,
                                is->audio_rate, is->audio_channels);
          } catch (const std::exception& e) {
            Log(player, llError, u"Error occurs OnAudioHook: " + UTF8ToString(e.what()));
          } catch (...) {
            // Whatever a host handler throws stays out of the audio thread.
            Log(player, llError, u"Error occurs OnAudioHook: unknown error");
          }
        }
        if (is->show_mode != 0) UpdateSampleDisplay(is, reinterpret_cast<int16_t*>(is->audio_buf.load()), size);
        // Audio is stretched or cut only when another clock leads. Video as master counts only if
        // there is a video stream to follow.
        if ((is->av_sync_type == AV_SYNC_VIDEO_MASTER && is->video_st) || is->av_sync_type == AV_SYNC_EXTERNAL_CLOCK)
          size = SynchronizeAudio(is, reinterpret_cast<int16_t*>(is->audio_buf.load()), size, pts);
      }
      is->audio_buf_size = size;
      is->audio_buf_index = 0;
    }
    const Integer len1 = std::min<Integer>(len, static_cast<Integer>(is->audio_buf_size) - is->audio_buf_index);
    const Integer volume = p.AudioVolume;
    const uint8_t* src = is->audio_buf + is->audio_buf_index;
    // SDL_MixAudio adds to what the buffer holds and relies on SDL 1.2 having filled it with
    // silence before the callback. The other two branches overwrite it, and full volume needs no
    // scaling.
    if (p.Mute || volume <= 0)
      std::memset(stream, 0, len1);
    else if (volume >= SDL_MIX_MAXVOLUME)
      std::memcpy(stream, src, len1);
    else
      p.SDL.SDL_MixAudio(stream, src, len1, volume);
    len -= len1;
    stream += len1;
    is->audio_buf_index = is->audio_buf_index + len1;
  }
}

namespace {

// In-place radix-2 transform, so the length must be a power of two. The first loop puts the
// elements in bit-reversed order (for 8, index 1 swaps with 4 and 3 with 6), where i < j keeps a
// pair from being swapped back. The second merges blocks of 2, 4, 8 and so on up to n.
void FFT(std::vector<std::complex<float>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const float ang = -2.0f * static_cast<float>(M_PI) / static_cast<float>(len);
    const std::complex<float> wl(std::cos(ang), std::sin(ang));
    for (size_t i = 0; i < n; i += len) {
      std::complex<float> w(1);
      for (size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= wl;
      }
    }
  }
}

Integer Mod(Integer a, Integer b) { return a < 0 ? a % b + b : a % b; }

void FillRect(TVideoState* is, int x, int y, int w, int h, Uint32 color) {
  SDL_Surface* screen = is->Owner->Priv().Screen;
  SDL_Rect r{static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
  is->Owner->Priv().SDL.SDL_FillRect(screen, &r, color);
}

}  // namespace

void DisplayAudio(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  SDL_Surface* screen = p.Screen;
  if (!screen || is->width <= 0 || is->height <= 0) return;
  // At least 1, since the channel count is a divisor below.
  const Integer channels = std::max(is->audio_channels, 1);
  // Finds the smallest power of two that is at least twice the height, which gives the transform a
  // bin for each pixel row. A height of 480 needs 960, so rdft_bits is 10, the transform takes
  // 1024 samples and nb_freq is 512.
  Integer rdft_bits = 1;
  while ((1 << rdft_bits) < 2 * is->height) rdft_bits++;
  const Integer nb_freq = 1 << (rdft_bits - 1);
  Integer i_start;
  if (!is->paused) {
    const Integer data_used = is->show_mode == 1 ? is->width : 2 * nb_freq;
    Integer n = 2 * channels;
    // Estimates, in samples per channel, how far behind the ring's write position to start. Stereo
    // in a 640 pixel wide wave, with 512 samples unplayed and 10 ms since the callback at 48 kHz,
    // gives 512 - 480 + 1280 = 1312, or 2624 ring entries back.
    Integer delay = (static_cast<Integer>(is->audio_buf_size) - is->audio_buf_index) / n;
    const Int64 elapsed = SystemTime() - p.audio_callback_time;
    delay -= static_cast<Integer>(elapsed * is->audio_rate / 1000000);
    delay += 2 * data_used;
    // Starting closer than data_used would run the display past the newest sample into the oldest
    // ones.
    if (delay < data_used) delay = data_used;
    i_start = Mod(is->sample_array_index - delay * channels, SampleArraySize);
    Integer x = i_start;
    if (is->show_mode == 1) {
      Integer h = INT32_MIN;
      // Looks back through up to 1000 entries for the steepest fall through zero and starts the
      // wave there, which keeps a steady tone from jumping about between redraws. b ^ c is
      // negative just when the two neighbours differ in sign. With no crossing, i_start stays as
      // computed.
      for (Integer i = 0; i < 1000; i += channels) {
        const Integer idx = Mod(SampleArraySize + x - i, SampleArraySize);
        const Integer a = is->sample_array[idx];
        const Integer b = is->sample_array[Mod(idx + 4 * channels, SampleArraySize)];
        const Integer c = is->sample_array[Mod(idx + 5 * channels, SampleArraySize)];
        const Integer d = is->sample_array[Mod(idx + 9 * channels, SampleArraySize)];
        const Integer score = a - d;
        if (h < score && (b ^ c) < 0) {
          h = score;
          i_start = idx;
        }
      }
    }
    // Kept so that redraws during a pause show the same stretch of sound.
    is->last_i_start = i_start;
  } else {
    i_start = is->last_i_start;
  }
  const Uint32 black = p.SDL.SDL_MapRGB(screen->format, 0, 0, 0);
  const Uint32 white = p.SDL.SDL_MapRGB(screen->format, 0xff, 0xff, 0xff);
  if (is->show_mode == 1) {
    FillRect(is, is->xleft, is->ytop, is->width, is->height, black);
    // Each channel gets its own band, and the wave may reach 9/20 of it either way. For 480 rows
    // of stereo, h is 240 and h2 is 108, so a sample of -32768 hangs 108 pixels below the centre,
    // inside the 120 available.
    const Integer h = is->height / channels;
    const Integer h2 = h * 9 / 20;
    for (Integer ch = 0; ch < channels; ch++) {
      Integer i = i_start + ch;
      const Integer y1 = is->ytop + ch * h + h / 2;
      for (Integer x = 0; x < is->width; x++) {
        // A positive sample rises above the band's centre, a negative one
        // hangs below it.
        Integer y = (is->sample_array[i] * h2) >> 15;
        Integer ys;
        if (y < 0) {
          y = -y;
          ys = y1;
        } else {
          ys = y1 - y;
        }
        FillRect(is, is->xleft + x, ys, 1, y, white);
        i += channels;
        if (i >= SampleArraySize) i -= SampleArraySize;
      }
    }
    for (Integer ch = 1; ch < channels; ch++) FillRect(is, is->xleft, is->ytop + ch * h, is->width, 1, white);
    p.SDL.SDL_UpdateRect(screen, is->xleft, is->ytop, is->width, is->height);
    return;
  }
  const Integer nb_display_channels = std::min<Integer>(channels, 2);
  is->rdft_bits = rdft_bits;
  std::vector<std::vector<std::complex<float>>> spec(nb_display_channels,
                                                     std::vector<std::complex<float>>(2 * nb_freq));
  for (Integer ch = 0; ch < nb_display_channels; ch++) {
    Integer i = i_start + ch;
    for (Integer x = 0; x < 2 * nb_freq; x++) {
      // A parabolic window, 0 at the first sample and 1 in the middle, which softens the cut edges
      // that would otherwise smear across the spectrum.
      const float w = static_cast<float>(x - nb_freq) / nb_freq;
      spec[ch][x] = is->sample_array[i] * (1.0f - w * w);
      i += channels;
      if (i >= SampleArraySize) i -= SampleArraySize;
    }
    FFT(spec[ch]);
  }
  // Each call draws a single column and leaves the earlier ones standing, so the spectrum runs
  // across the window and starts over at the left edge.
  if (is->xpos >= is->width) is->xpos = 0;
  const float norm = std::sqrt(static_cast<float>(nb_freq));
  for (Integer y = 0; y < is->height; y++) {
    const Integer bin = std::min(y, nb_freq - 1);
    // The square root squeezes the range so that quiet parts stay visible. With nb_freq 512, norm
    // is about 22.6, so a magnitude of 1000000 gives 210, and from about 1.47 million up the value
    // stays at 255.
    const Integer a = std::min<Integer>(static_cast<Integer>(std::sqrt(std::abs(spec[0][bin]) / norm)), 255);
    const Integer b = nb_display_channels == 2
                          ? std::min<Integer>(static_cast<Integer>(std::sqrt(std::abs(spec[1][bin]) / norm)), 255)
                          : a;
    // Red follows the first channel and green the second, with blue their mean. A single channel
    // has a equal to b and comes out grey.
    const Uint32 color = p.SDL.SDL_MapRGB(screen->format, a, b, (a + b) / 2);
    FillRect(is, is->xpos, is->height - y, 1, 1, color);
  }
  p.SDL.SDL_UpdateRect(screen, is->xpos, is->ytop, 1, is->height);
  is->xpos++;
}

}  // namespace FFPlay
