/*
 * Builds media fixtures for the tests and measures what comes out of the engine. MakeClip encodes
 * generated pictures, tones and subtitles through FFAPI, and the reading functions open a file
 * again to report its packets, decoded data or mark times. RunTool and ProbeEntry get a second
 * opinion from command-line tools. The rest hooks into the engine through process-wide state:
 * TLogRecorder takes the log event, TWriteWatch the system write, and TPlayerPace the players'
 * clock and sound callback. Their destructors undo these settings, so a test should keep such an
 * object for as long as the engine works under it.
 */
#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include "core/Utf.h"
#include "media/FFLoad.h"

// Returns at once when the libraries are loaded, so a test can call it first without caring about
// order. The assertion records a failure for the running test but leaves just this function, which
// has to be void for that.
void LoadMediaLibraries() {
  TFFLoader* loader = FFLoad::Loader();
  if (loader->Loaded(AllLibraries)) return;
  ASSERT_TRUE(loader->Load(AllLibraries)) << StringToUTF8(loader->LastErrMsg());
}

// The handler captures this object and can be called on a thread other than the test's, so it
// appends under FMutex. The level is saved here so that a test may change it freely while the
// recorder lives.
TLogRecorder::TLogRecorder() {
  TFFLogger* logger = FFLog::FFLogger();
  FSavedLevel = logger->LogLevel();
  logger->SetTriggerEventInMainThread(false);
  logger->SetOnLog([this](TObject*, Cardinal thread, TLogLevel level, const String& text) {
    std::lock_guard<std::mutex> guard(FMutex);
    FLines.push_back({level, thread, text});
  });
}

// The handler is taken off before the members go, because it points at them. The main-thread
// switch is set to true whatever it was before; the level goes back to the saved value.
TLogRecorder::~TLogRecorder() {
  TFFLogger* logger = FFLog::FFLogger();
  logger->SetOnLog(nullptr);
  logger->SetTriggerEventInMainThread(true);
  logger->SetLogLevel(FSavedLevel);
}

std::vector<TLogLine> TLogRecorder::Lines() {
  std::lock_guard<std::mutex> guard(FMutex);
  return FLines;
}

// With no line recorded the result is llQuiet, thread 0 and an empty text, so a test can compare
// it without asking first whether anything was logged.
TLogLine TLogRecorder::Last() {
  std::lock_guard<std::mutex> guard(FMutex);
  return FLines.empty() ? TLogLine{llQuiet, 0, String()} : FLines.back();
}

// Works on the copy from Lines, which takes the lock itself. Locking FMutex here as well would
// hang, since a std::mutex can't be taken twice by one thread.
std::vector<String> TLogRecorder::Texts() {
  std::vector<String> result;
  for (const TLogLine& line : Lines()) result.push_back(line.Text);
  return result;
}

void TLogRecorder::Clear() {
  std::lock_guard<std::mutex> guard(FMutex);
  FLines.clear();
}

// ---- clips

#include <algorithm>
#include <cmath>

#include "media/FFAPI.h"

namespace {

// The return value can be ignored: av_strerror writes a general text even for a code it doesn't
// know.
std::string ErrorString(int ACode) {
  char text[128];
  FFAPI::av_strerror(ACode, text, sizeof text);
  return text;
}

// The expression is evaluated once and its code kept for the message. ASSERT_GE returns from the
// enclosing function, so the macro fits void functions, and the do-while makes it one statement
// after an if.
#define QV_CHECK(expr, what)                                               \
  do {                                                                     \
    const int qvCheckCode = (expr);                                        \
    ASSERT_GE(qvCheckCode, 0) << what << ": " << ErrorString(qvCheckCode); \
  } while (0)

// A null Ctx means the clip has no stream of that kind, which MakeClip tests throughout. Ctx is
// freed by MakeClip, while St belongs to the output context and goes with it.
struct TEncoderOut {
  AVCodecContext* Ctx = nullptr;
  AVStream* St = nullptr;
};

// Sends one frame and writes whatever packets are ready, which may be none while the encoder holds
// pictures back for reordering. A null AFrame ends the stream and brings out the packets still
// held; after that the encoder takes no more frames.
void Drain(AVFormatContext* AOut, TEncoderOut& AEnc, AVFrame* AFrame) {
  ASSERT_GE(FFAPI::avcodec_send_frame(AEnc.Ctx, AFrame), 0);
  AVPacket* pkt = FFAPI::av_packet_alloc();
  while (FFAPI::avcodec_receive_packet(AEnc.Ctx, pkt) >= 0) {
    pkt->stream_index = AEnc.St->index;
    // The muxer may replace the stream's time base when the header is written, so stamps are
    // converted per packet. With an encoder base of 1/25 and a stream base of 1/12800, pts 3
    // becomes 1536.
    FFAPI::av_packet_rescale_ts(pkt, AEnc.Ctx->time_base, AEnc.St->time_base);
    // The muxer takes over the packet's data and leaves the packet blank, so the same one serves
    // the next round.
    const int ret = FFAPI::av_interleaved_write_frame(AOut, pkt);
    EXPECT_GE(ret, 0) << ErrorString(ret);
  }
  FFAPI::av_packet_free(&pkt);
}

// Black, or white for the marked picture.
void FillMarkPicture(AVFrame* AFrame, bool AWhite) {
  // The encoder may still refer to the buffer of the frame sent before. Making the frame writable
  // gives it a buffer of its own in that case; drawing straight into the old one would change a
  // picture already queued.
  FFAPI::av_frame_make_writable(AFrame);
  // Rows lie linesize bytes apart, which can be more than the width, so they are filled one at a
  // time.
  for (int y = 0; y < AFrame->height; ++y)
    std::memset(AFrame->data[0] + y * AFrame->linesize[0], AWhite ? 235 : 16, AFrame->width);
  // The two chroma planes are half as wide and half as high, and 128 means no colour. That leaves
  // a mean luma of 16 or 235, well to either side of the 128 that MarkTimes compares with.
  for (int p = 1; p < 3; ++p)
    for (int y = 0; y < AFrame->height / 2; ++y)
      std::memset(AFrame->data[p] + y * AFrame->linesize[p], 128, AFrame->width / 2);
}

// Draws diagonal ramps that shift with the picture number, so neighbouring pictures differ. The
// casts wrap at 256: x 200, y 50 and picture 10 give 280, stored as 24.
void FillPicture(AVFrame* AFrame, int AIndex) {
  FFAPI::av_frame_make_writable(AFrame);
  for (int y = 0; y < AFrame->height; ++y)
    for (int x = 0; x < AFrame->width; ++x)
      AFrame->data[0][y * AFrame->linesize[0] + x] = static_cast<uint8_t>(x + y + AIndex * 3);
  for (int y = 0; y < AFrame->height / 2; ++y)
    for (int x = 0; x < AFrame->width / 2; ++x) {
      AFrame->data[1][y * AFrame->linesize[1] + x] = static_cast<uint8_t>(128 + y + AIndex * 2);
      AFrame->data[2][y * AFrame->linesize[2] + x] = static_cast<uint8_t>(64 + x + AIndex * 5);
    }
}

// The pattern with grain over it, the same for the same picture on every
// run: a bit rate of a film's is spent on it.
void FillNoise(AVFrame* AFrame, int AIndex) {
  FillPicture(AFrame, AIndex);
  // The start value depends on the picture number alone, which makes the grain repeatable; the
  // unsigned product wraps by definition. The shifts below are a xorshift generator, which would
  // stay at zero if it ever started there.
  uint32_t state = 2463534242u + static_cast<uint32_t>(AIndex) * 2654435761u;
  for (int p = 0; p < 3; ++p) {
    const int w = p ? AFrame->width / 2 : AFrame->width, h = p ? AFrame->height / 2 : AFrame->height;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        uint8_t& at = AFrame->data[p][y * AFrame->linesize[p] + x];
        // The top five bits give 0 to 31, so the grain runs from -16 to 15. Clamping keeps bright
        // and dark areas as they are: 250 plus 15 is stored as 255, where wrapping would give 9.
        at = static_cast<uint8_t>(std::clamp(at + static_cast<int>(state >> 27) - 16, 0, 255));
      }
  }
}

// A 440 Hz tone; with a mark, silence but for a 1 kHz beep from the mark on.
void FillTone(AVFrame* AFrame, int64_t AFirstSample, double AAmplitude, double AMark) {
  FFAPI::av_frame_make_writable(AFrame);
  const int channels = AFrame->ch_layout.nb_channels;
  const auto fmt = static_cast<AVSampleFormat>(AFrame->format);
  const bool planar = FFAPI::av_sample_fmt_is_planar(fmt);
  for (int i = 0; i < AFrame->nb_samples; ++i) {
    // Time is counted from the start of the clip and not of the frame, so the wave runs on without
    // a click from one frame to the next.
    const double t = static_cast<double>(AFirstSample + i) / AFrame->sample_rate;
    // A negative AMark stands for no mark. The 1e-9 lets in the mark's own sample when the
    // division lands a hair below it. At 48000 Hz a mark of 1.0 gives about 4800 samples of beep
    // from sample 48000 on.
    const double v = AMark < 0                              ? AAmplitude * std::sin(2 * M_PI * 440.0 * t)
                     : t >= AMark - 1e-9 && t < AMark + 0.1 ? AAmplitude * std::sin(2 * M_PI * 1000.0 * (t - AMark))
                                                            : 0.0;
    for (int c = 0; c < channels; ++c) {
      // Planar formats keep a plane per channel; packed ones interleave the channels in plane 0,
      // where sample 3 of the second stereo channel is at 3 * 2 + 1 = 7. The planes are taken from
      // extended_data, because data has room for just eight.
      const int index = planar ? i : i * channels + c;
      uint8_t* plane = AFrame->extended_data[planar ? c : 0];
      switch (fmt) {
        case AV_SAMPLE_FMT_U8:
        // Unsigned samples have their silence at 128, so full swing covers 1 to 255. The signed
        // formats below scale by their largest positive value, which keeps 1.0 in range;
        // amplitudes have to stay within -1 to 1.
        case AV_SAMPLE_FMT_U8P: plane[index] = static_cast<uint8_t>(std::lround(128 + v * 127)); break;
        case AV_SAMPLE_FMT_S16:
        case AV_SAMPLE_FMT_S16P: reinterpret_cast<int16_t*>(plane)[index] = static_cast<int16_t>(v * 32767); break;
        case AV_SAMPLE_FMT_S32:
        case AV_SAMPLE_FMT_S32P:
          reinterpret_cast<int32_t*>(plane)[index] = static_cast<int32_t>(v * 2147483647.0);
          break;
        case AV_SAMPLE_FMT_FLT:
        case AV_SAMPLE_FMT_FLTP: reinterpret_cast<float*>(plane)[index] = static_cast<float>(v); break;
        default: FAIL() << "sample format of the fixture encoder";
      }
    }
  }
}

// Writes a small bitmap subtitle shown for half a second from ASecond on. The rectangle and its
// data are locals that sub merely points to, so nothing in it may be freed through the library.
void EncodeSubtitle(AVFormatContext* AOut, TEncoderOut& AEnc, int ASecond) {
  AVSubtitle sub{};
  AVSubtitleRect rect{};
  AVSubtitleRect* rects[1] = {&rect};
  rect.type = SUBTITLE_BITMAP;
  rect.x = 10;
  rect.y = 10;
  rect.w = 32;
  rect.h = 8;
  rect.nb_colors = 4;
  std::vector<uint8_t> bitmap(32 * 8);
  // Vertical stripes four pixels wide run through the four colours and move one colour on each
  // second: pixel 5 in second 1 gets (1 + 1) % 4 = 2. The 32-pixel row holds eight stripes, so all
  // rows look alike.
  for (size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = static_cast<uint8_t>((i / 4 + ASecond) % 4);
  uint32_t palette[4] = {0x00000000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00};
  rect.data[0] = bitmap.data();
  rect.linesize[0] = 32;
  // For a bitmap subtitle data[0] holds colour indexes and data[1] the palette, whose row of 16
  // bytes is the four 32-bit entries.
  rect.data[1] = reinterpret_cast<uint8_t*>(palette);
  rect.linesize[1] = 16;
  sub.num_rects = 1;
  sub.rects = rects;
  sub.start_display_time = 0;
  sub.end_display_time = 500;
  sub.pts = static_cast<int64_t>(ASecond) * 1000000;
  std::vector<uint8_t> buf(65536);
  const int size = FFAPI::avcodec_encode_subtitle(AEnc.Ctx, buf.data(), static_cast<int>(buf.size()), &sub);
  ASSERT_GT(size, 0);
  // The subtitle encoder fills a plain buffer and no packet, so the packet and its stamps are made
  // by hand here, where Drain can't be used. Second 2 is 2000000 microseconds, which is 2000 in a
  // stream base of 1/1000.
  AVPacket* pkt = FFAPI::av_packet_alloc();
  FFAPI::av_new_packet(pkt, size);
  std::memcpy(pkt->data, buf.data(), size);
  pkt->stream_index = AEnc.St->index;
  pkt->pts = pkt->dts = FFAPI::av_rescale_q(sub.pts, AV_TIME_BASE_Q, AEnc.St->time_base);
  // The same half second as end_display_time, here in microseconds and there in milliseconds; the
  // two must be changed together.
  pkt->duration = FFAPI::av_rescale_q(500000, AV_TIME_BASE_Q, AEnc.St->time_base);
  EXPECT_GE(FFAPI::av_interleaved_write_frame(AOut, pkt), 0);
  FFAPI::av_packet_free(&pkt);
}

}  // namespace

// Sets up an encoder for each stream the spec asks for, writes the header, interleaves pictures
// and sound by time, then flushes and closes. The container is guessed from the path's extension.
// A failed assertion ends the function early and is recorded for the running test.
void MakeClip(const std::string& APath, const TClipSpec& ASpec) {
  LoadMediaLibraries();
  AVFormatContext* out = nullptr;
  QV_CHECK(FFAPI::avformat_alloc_output_context2(&out, nullptr, nullptr, APath.c_str()), "output context");
  TEncoderOut video, audio, subs;
  if (!ASpec.VideoCodec.empty()) {
    const AVCodec* codec = FFAPI::avcodec_find_encoder_by_name(ASpec.VideoCodec.c_str());
    ASSERT_TRUE(codec) << ASpec.VideoCodec;
    video.St = FFAPI::avformat_new_stream(out, nullptr);
    video.Ctx = FFAPI::avcodec_alloc_context3(codec);
    video.Ctx->width = ASpec.Width;
    video.Ctx->height = ASpec.Height;
    video.Ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // The time base is the length of one picture, so a pts is simply the picture's number: a rate
    // of 30000/1001 gives 1001/30000.
    video.Ctx->time_base = AVRational{ASpec.RateDen, ASpec.RateNum};
    video.Ctx->framerate = AVRational{ASpec.RateNum, ASpec.RateDen};
    video.Ctx->gop_size = ASpec.Gop;
    video.Ctx->max_b_frames = ASpec.BFrames;
    video.Ctx->bit_rate = ASpec.VideoBitRate;
    // Some containers keep the codec's setup in their own header. The flag must be set before the
    // encoder is opened, because that is when the setup data is produced.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) video.Ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // One thread, so that a clip is the same bytes on every machine (x264
    // otherwise takes as many threads as there are cores).
    video.Ctx->thread_count = 1;
    QV_CHECK(FFAPI::avcodec_open2(video.Ctx, codec, nullptr), "video encoder");
    // Copied after opening, since the encoder's setup data doesn't exist before. The stream's time
    // base below is a wish that the muxer may override.
    FFAPI::avcodec_parameters_from_context(video.St->codecpar, video.Ctx);
    video.St->time_base = video.Ctx->time_base;
    video.St->avg_frame_rate = video.Ctx->framerate;
  }
  if (!ASpec.AudioCodec.empty()) {
    const AVCodec* codec = FFAPI::avcodec_find_encoder_by_name(ASpec.AudioCodec.c_str());
    ASSERT_TRUE(codec) << ASpec.AudioCodec;
    audio.St = FFAPI::avformat_new_stream(out, nullptr);
    audio.Ctx = FFAPI::avcodec_alloc_context3(codec);
    audio.Ctx->sample_rate = ASpec.SampleRate;
    FFAPI::av_channel_layout_default(&audio.Ctx->ch_layout, ASpec.Channels);
    // Takes the encoder's first listed format, or signed 16-bit if it lists none. FillTone has to
    // know the format, otherwise the test fails there.
    audio.Ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    audio.Ctx->time_base = AVRational{1, ASpec.SampleRate};
    audio.Ctx->bit_rate = 128000;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) audio.Ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    QV_CHECK(FFAPI::avcodec_open2(audio.Ctx, codec, nullptr), "audio encoder");
    FFAPI::avcodec_parameters_from_context(audio.St->codecpar, audio.Ctx);
    audio.St->time_base = audio.Ctx->time_base;
  }
  if (ASpec.Subtitles) {
    const AVCodec* codec = FFAPI::avcodec_find_encoder(AV_CODEC_ID_DVB_SUBTITLE);
    ASSERT_TRUE(codec);
    subs.St = FFAPI::avformat_new_stream(out, nullptr);
    subs.Ctx = FFAPI::avcodec_alloc_context3(codec);
    subs.Ctx->time_base = AV_TIME_BASE_Q;
    subs.Ctx->width = ASpec.Width;
    subs.Ctx->height = ASpec.Height;
    QV_CHECK(FFAPI::avcodec_open2(subs.Ctx, codec, nullptr), "subtitle encoder");
    FFAPI::avcodec_parameters_from_context(subs.St->codecpar, subs.Ctx);
    subs.St->time_base = AVRational{1, 1000};
  }
  QV_CHECK(FFAPI::avio_open2(&out->pb, APath.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr), "open " + APath);
  AVDictionary* muxerOptions = nullptr;
  // Options are written as name=value with colons between. For "a=1:b=2" the first round takes 0
  // to 3, the second 4 to 7, and at becomes 8, past the end. The first equals sign splits, so a
  // value may contain one but no colon.
  for (size_t at = 0; at < ASpec.MuxerOptions.size();) {
    size_t end = ASpec.MuxerOptions.find(':', at);
    if (end == std::string::npos) end = ASpec.MuxerOptions.size();
    const std::string option = ASpec.MuxerOptions.substr(at, end - at);
    const size_t eq = option.find('=');
    ASSERT_NE(eq, std::string::npos) << option;
    FFAPI::av_dict_set(&muxerOptions, option.substr(0, eq).c_str(), option.substr(eq + 1).c_str(), 0);
    at = end + 1;
  }
  // Writing the header removes the options the muxer knows from the dictionary, so anything left
  // is a misspelt or unsupported one. The dictionary is freed before the two checks, because a
  // failing check returns.
  const int header = FFAPI::avformat_write_header(out, &muxerOptions);
  const bool unused = FFAPI::av_dict_count(muxerOptions) > 0;
  FFAPI::av_dict_free(&muxerOptions);
  QV_CHECK(header, "header");
  ASSERT_FALSE(unused) << "a muxer option was not taken: " << ASpec.MuxerOptions;

  AVFrame* picture = FFAPI::av_frame_alloc();
  AVFrame* tone = FFAPI::av_frame_alloc();
  const double videoSeconds = ASpec.VideoSeconds >= 0 ? ASpec.VideoSeconds : ASpec.Seconds;
  // Rounded to whole pictures: 2 seconds at 30000/1001 are 59.94, so 60. A negative VideoSeconds
  // makes the pictures last as long as Seconds.
  const int videoFrames = video.Ctx ? static_cast<int>(std::llround(videoSeconds * ASpec.RateNum / ASpec.RateDen)) : 0;
  const int64_t totalSamples = audio.Ctx ? static_cast<int64_t>(std::llround(ASpec.Seconds * ASpec.SampleRate)) : 0;
  // Encoders that take frames of any length, such as PCM, report a frame size of 0 and are fed
  // 1024 samples at a time.
  const int frameSize = audio.Ctx && audio.Ctx->frame_size > 0 ? audio.Ctx->frame_size : 1024;
  if (video.Ctx) {
    picture->width = ASpec.Width;
    picture->height = ASpec.Height;
    picture->format = AV_PIX_FMT_YUV420P;
    FFAPI::av_frame_get_buffer(picture, 0);
  }
  if (audio.Ctx) {
    tone->nb_samples = frameSize;
    tone->format = audio.Ctx->sample_fmt;
    tone->sample_rate = ASpec.SampleRate;
    FFAPI::av_channel_layout_copy(&tone->ch_layout, &audio.Ctx->ch_layout);
    FFAPI::av_frame_get_buffer(tone, 0);
  }
  // The sound's samples are written from AudioStart on, and jump the hole.
  int64_t offset = std::llround(ASpec.AudioStart * ASpec.SampleRate);
  const int64_t hole = ASpec.HoleAt >= 0 ? std::llround(ASpec.HoleLength * ASpec.SampleRate) : 0;
  bool holePassed = ASpec.HoleAt < 0;
  // The late start and the hole are taken off the sample count, so the sound still ends at
  // Seconds. With 10 s at 48000 Hz, a start of 1 s and a hole of 2 s, 336000 samples are written
  // and the last stamp still reaches 480000.
  const int64_t audioSamples = std::max<int64_t>(totalSamples - offset - hole, 0);
  const int markFrame =
      ASpec.Mark >= 0 ? static_cast<int>(std::llround(ASpec.Mark * ASpec.RateNum / ASpec.RateDen)) : -1;
  int v = 0, nextSub = 0;
  int64_t s = 0;
  // Here v counts pictures and s counts the samples really written; s + offset is the stamp of the
  // next sample, so s alone decides when the sound is complete.
  while (v < videoFrames || s < audioSamples) {
    // Checked between frames, so the hole opens at the first frame edge at or after HoleAt. For
    // 1024-sample frames at 48000 Hz and HoleAt 1, that is sample 48128.
    if (!holePassed && static_cast<double>(s + offset) / ASpec.SampleRate >= ASpec.HoleAt) {
      offset += hole;
      holePassed = true;
    }
    // A finished stream gets a time beyond any real one, which leaves the turn to the other. At
    // equal times the picture goes first.
    const double vt = v < videoFrames ? static_cast<double>(v) * ASpec.RateDen / ASpec.RateNum : 1e300;
    const double at = s < audioSamples ? static_cast<double>(s + offset) / ASpec.SampleRate : 1e300;
    // A subtitle goes out before the picture or sound of its second, at whole seconds below
    // Seconds. One is written per round at most.
    if (subs.Ctx && nextSub < ASpec.Seconds && nextSub <= std::min(vt, at)) EncodeSubtitle(out, subs, nextSub++);
    if (vt <= at) {
      if (markFrame >= 0)
        FillMarkPicture(picture, v == markFrame);
      else if (ASpec.Noise)
        FillNoise(picture, v);
      else
        FillPicture(picture, v);
      picture->pts = v++;
      Drain(out, video, picture);
    } else {
      tone->nb_samples = static_cast<int>(std::min<int64_t>(frameSize, audioSamples - s));
      // An encoder with neither capability wants a full last frame. Of 2500 samples in frames of
      // 1024 the last would hold 452, so it is filled up to 1024; the buffer is big enough, and s
      // running past audioSamples just ends the loop.
      if (tone->nb_samples < frameSize && !(audio.Ctx->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) &&
          !(audio.Ctx->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
        tone->nb_samples = frameSize;
      FillTone(tone, s + offset, ASpec.Amplitude, ASpec.Mark);
      tone->pts = s + offset;
      s += tone->nb_samples;
      Drain(out, audio, tone);
    }
  }
  // Pictures and samples still inside the encoders must reach the muxer before the trailer, which
  // completes the file's index and lengths.
  if (video.Ctx) Drain(out, video, nullptr);
  if (audio.Ctx) Drain(out, audio, nullptr);
  QV_CHECK(FFAPI::av_write_trailer(out), "trailer");
  FFAPI::av_frame_free(&picture);
  FFAPI::av_frame_free(&tone);
  for (TEncoderOut* e : {&video, &audio, &subs})
    if (e->Ctx) FFAPI::avcodec_free_context(&e->Ctx);
  FFAPI::avio_closep(&out->pb);
  FFAPI::avformat_free_context(out);
}

// Gives the first stream of the type, or null. The pointer leads into Streams, so it is good for
// as long as the report lives and its list is unchanged.
const TStreamReport* TFileReport::Find(Integer AType) const {
  for (const TStreamReport& s : Streams)
    if (s.Type == AType) return &s;
  return nullptr;
}

// Measures a file from its packets without decoding them. When the file can't be opened or
// analysed, Opened keeps its default and Error has the library's text. A failed open has already
// released the context, whereas a failed analysis needs the explicit close.
TFileReport ReadBack(const std::string& APath) {
  TFileReport report;
  AVFormatContext* ic = nullptr;
  int ret = FFAPI::avformat_open_input(&ic, APath.c_str(), nullptr, nullptr);
  if (ret < 0) {
    report.Error = ErrorString(ret);
    return report;
  }
  ret = FFAPI::avformat_find_stream_info(ic, nullptr);
  if (ret < 0) {
    report.Error = ErrorString(ret);
    FFAPI::avformat_close_input(&ic);
    return report;
  }
  report.Opened = true;
  report.Format = ic->iformat->name;
  std::vector<int64_t> first(ic->nb_streams, AV_NOPTS_VALUE), last(ic->nb_streams, AV_NOPTS_VALUE);
  for (unsigned i = 0; i < ic->nb_streams; ++i) {
    const AVCodecParameters* par = ic->streams[i]->codecpar;
    TStreamReport s;
    s.Type = par->codec_type;
    s.Codec = FFAPI::avcodec_get_name(par->codec_id);
    s.Width = par->width;
    s.Height = par->height;
    s.SampleRate = par->sample_rate;
    s.Channels = par->ch_layout.nb_channels;
    // The container's pixel aspect comes before the codec's; a numerator of 0 means the container
    // gives none.
    const AVRational sar =
        ic->streams[i]->sample_aspect_ratio.num ? ic->streams[i]->sample_aspect_ratio : par->sample_aspect_ratio;
    s.SarNum = sar.num;
    s.SarDen = sar.den;
    s.TimeBaseNum = ic->streams[i]->time_base.num;
    s.TimeBaseDen = ic->streams[i]->time_base.den;
    report.Streams.push_back(s);
  }
  AVPacket* pkt = FFAPI::av_packet_alloc();
  while (FFAPI::av_read_frame(ic, pkt) >= 0) {
    const int i = pkt->stream_index;
    // A stream the demuxer found while reading was not set up above.
    if (i < 0 || i >= static_cast<int>(report.Streams.size())) {
      FFAPI::av_packet_unref(pkt);
      continue;
    }
    TStreamReport& s = report.Streams[i];
    ++s.Packets;
    if (pkt->flags & AV_PKT_FLAG_KEY) ++s.KeyPackets;
    const int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (t != AV_NOPTS_VALUE) {
      // Packets come in decoding order, so the smallest stamp and the largest end are sought
      // instead of the first and last. Stamps 0, 120, 40, 80 with durations of 40 give 0 and 160.
      if (first[i] == AV_NOPTS_VALUE || t < first[i]) first[i] = t;
      const int64_t end = t + pkt->duration;
      if (last[i] == AV_NOPTS_VALUE || end > last[i]) last[i] = end;
    }
    FFAPI::av_packet_unref(pkt);
  }
  FFAPI::av_packet_free(&pkt);
  // Duration is the span between those two, not the length the container claims. A stream without
  // stamps keeps the defaults.
  for (size_t i = 0; i < report.Streams.size(); ++i)
    if (first[i] != AV_NOPTS_VALUE) {
      const double tb = av_q2d(ic->streams[i]->time_base);
      report.Streams[i].Start = first[i] * tb;
      report.Streams[i].Duration = (last[i] - first[i]) * tb;
    }
  FFAPI::avformat_close_input(&ic);
  return report;
}

// Decodes the first stream of AType. Pictures come back as tightly packed 4:2:0 planes and sound
// as interleaved floats. AMaxPictures of 0 or less means no limit, and it has no effect on sound.
// The result is empty if the file can't be opened or has no such stream.
TDecoded DecodeAll(const std::string& APath, Integer AType, Integer AMaxPictures) {
  TDecoded result;
  AVFormatContext* ic = nullptr;
  if (FFAPI::avformat_open_input(&ic, APath.c_str(), nullptr, nullptr) < 0) return result;
  FFAPI::avformat_find_stream_info(ic, nullptr);
  int index = -1;
  for (unsigned i = 0; i < ic->nb_streams; ++i)
    if (ic->streams[i]->codecpar->codec_type == AType) {
      index = static_cast<int>(i);
      break;
    }
  if (index < 0) {
    FFAPI::avformat_close_input(&ic);
    return result;
  }
  const AVCodec* codec = FFAPI::avcodec_find_decoder(ic->streams[index]->codecpar->codec_id);
  AVCodecContext* dec = FFAPI::avcodec_alloc_context3(codec);
  FFAPI::avcodec_parameters_to_context(dec, ic->streams[index]->codecpar);
  FFAPI::avcodec_open2(dec, codec, nullptr);
  AVPacket* pkt = FFAPI::av_packet_alloc();
  AVFrame* frame = FFAPI::av_frame_alloc();
  SwsContext* sws = nullptr;
  auto take = [&]() {
    while (FFAPI::avcodec_receive_frame(dec, frame) >= 0) {
      if (AType == AVMEDIA_TYPE_VIDEO) {
        result.Width = frame->width;
        result.Height = frame->height;
        // One block holds Y, then U at w * h, then V at w * h * 5 / 4. For 320 by 240 these start
        // at 0, 76800 and 96000 of 115200 bytes.
        std::vector<unsigned char> planes(frame->width * frame->height * 3 / 2);
        uint8_t* dst[4] = {planes.data(), planes.data() + frame->width * frame->height,
                           planes.data() + frame->width * frame->height * 5 / 4, nullptr};
        int lines[4] = {frame->width, frame->width / 2, frame->width / 2, 0};
        // The scaler is kept from picture to picture and rebuilt only if the size or format
        // changes. Source and target sizes are equal, so just the pixel format is converted.
        sws = FFAPI::sws_getCachedContext(sws, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                          frame->width, frame->height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr,
                                          nullptr);
        FFAPI::sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
        result.Pictures.push_back(std::move(planes));
      } else {
        result.Channels = frame->ch_layout.nb_channels;
        result.SampleRate = frame->sample_rate;
        const auto fmt = static_cast<AVSampleFormat>(frame->format);
        const bool planar = FFAPI::av_sample_fmt_is_planar(fmt);
        // Samples are brought to about -1 to 1 whatever the codec delivers. A format not listed
        // yields a zero per sample, so the count of samples still holds.
        for (int i = 0; i < frame->nb_samples; ++i)
          for (int c = 0; c < result.Channels; ++c) {
            const int at = planar ? i : i * result.Channels + c;
            const uint8_t* plane = frame->extended_data[planar ? c : 0];
            float v = 0;
            switch (fmt) {
              case AV_SAMPLE_FMT_S16:
              case AV_SAMPLE_FMT_S16P: v = reinterpret_cast<const int16_t*>(plane)[at] / 32768.0f; break;
              case AV_SAMPLE_FMT_S32:
              case AV_SAMPLE_FMT_S32P:
                v = static_cast<float>(reinterpret_cast<const int32_t*>(plane)[at] / 2147483648.0);
                break;
              case AV_SAMPLE_FMT_FLT:
              case AV_SAMPLE_FMT_FLTP: v = reinterpret_cast<const float*>(plane)[at]; break;
              default: break;
            }
            result.Samples.push_back(v);
          }
      }
    }
  };
  auto enough = [&] { return AMaxPictures > 0 && result.Pictures.size() >= static_cast<size_t>(AMaxPictures); };
  while (!enough() && FFAPI::av_read_frame(ic, pkt) >= 0) {
    if (pkt->stream_index == index) {
      FFAPI::avcodec_send_packet(dec, pkt);
      take();
    }
    FFAPI::av_packet_unref(pkt);
  }
  // A null packet brings out the pictures the decoder still holds for reordering. It isn't needed
  // once the limit has been reached.
  if (!enough()) {
    FFAPI::avcodec_send_packet(dec, nullptr);
    take();
  }
  // A single packet or the final flush can deliver several pictures at once, so the list may have
  // passed the limit.
  if (AMaxPictures > 0 && result.Pictures.size() > static_cast<size_t>(AMaxPictures))
    result.Pictures.resize(static_cast<size_t>(AMaxPictures));
  if (sws) FFAPI::sws_freeContext(sws);
  FFAPI::av_frame_free(&frame);
  FFAPI::av_packet_free(&pkt);
  FFAPI::avcodec_free_context(&dec);
  FFAPI::avformat_close_input(&ic);
  return result;
}

namespace {

// Reads one sample as a float of about -1 to 1. An unknown format gives 0, which MarkTimes takes
// for silence.
float SampleAt(const AVFrame* AFrame, int AIndex, int AChannel) {
  const auto fmt = static_cast<AVSampleFormat>(AFrame->format);
  const bool planar = FFAPI::av_sample_fmt_is_planar(fmt);
  const int at = planar ? AIndex : AIndex * AFrame->ch_layout.nb_channels + AChannel;
  const uint8_t* plane = AFrame->extended_data[planar ? AChannel : 0];
  switch (fmt) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P: return (plane[at] - 128) / 128.0f;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P: return reinterpret_cast<const int16_t*>(plane)[at] / 32768.0f;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P: return static_cast<float>(reinterpret_cast<const int32_t*>(plane)[at] / 2147483648.0);
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*>(plane)[at];
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP: return static_cast<float>(reinterpret_cast<const double*>(plane)[at]);
    default: return 0;
  }
}

}  // namespace

// Finds when the white picture and the beep of a clip made with a Mark are presented, in seconds,
// so that a test can compare picture and sound. Either time stays negative when its mark isn't
// found.
TMarkTimes MarkTimes(const std::string& APath) {
  TMarkTimes result;
  AVFormatContext* ic = nullptr;
  if (FFAPI::avformat_open_input(&ic, APath.c_str(), nullptr, nullptr) < 0) return result;
  FFAPI::avformat_find_stream_info(ic, nullptr);
  std::vector<AVCodecContext*> decoders(ic->nb_streams, nullptr);
  int video = -1, audio = -1;
  for (unsigned i = 0; i < ic->nb_streams; ++i) {
    const AVCodecParameters* par = ic->streams[i]->codecpar;
    // Uses the first stream of each kind whose decoder opens. The slot is filled after the
    // opening, so a stream that fails leaves the place to a later one.
    int* slot = par->codec_type == AVMEDIA_TYPE_VIDEO   ? &video
                : par->codec_type == AVMEDIA_TYPE_AUDIO ? &audio
                                                        : nullptr;
    if (!slot || *slot >= 0) continue;
    const AVCodec* codec = FFAPI::avcodec_find_decoder(par->codec_id);
    if (!codec) continue;
    AVCodecContext* dec = FFAPI::avcodec_alloc_context3(codec);
    FFAPI::avcodec_parameters_to_context(dec, par);
    // The decoder needs the packets' time base to correct stamps when it drops padding samples at
    // the start of a sound stream.
    dec->pkt_timebase = ic->streams[i]->time_base;
    if (FFAPI::avcodec_open2(dec, codec, nullptr) < 0) {
      FFAPI::avcodec_free_context(&dec);
      continue;
    }
    decoders[i] = dec;
    *slot = static_cast<int>(i);
  }
  AVPacket* pkt = FFAPI::av_packet_alloc();
  AVFrame* frame = FFAPI::av_frame_alloc();
  double audioNext = 0;
  auto take = [&](int AStream) {
    AVCodecContext* dec = decoders[AStream];
    const double tb = av_q2d(ic->streams[AStream]->time_base);
    while (FFAPI::avcodec_receive_frame(dec, frame) >= 0) {
      const int64_t ts = frame->best_effort_timestamp;
      // Once the flash is found the pictures are still received, or the decoder would stop taking
      // packets, but no longer summed up.
      if (AStream == video && result.Flash < 0 && ts != AV_NOPTS_VALUE) {
        double sum = 0;
        for (int y = 0; y < frame->height; ++y)
          for (int x = 0; x < frame->width; ++x) sum += frame->data[0][y * frame->linesize[0] + x];
        if (sum / (static_cast<double>(frame->width) * frame->height) > 128) result.Flash = ts * tb;
      } else if (AStream == audio) {
        // A frame without a stamp is placed where the one before it ended: after 1024 samples at
        // 48000 Hz from 1.0 s, that is 1.0213 s.
        const double start = ts != AV_NOPTS_VALUE ? ts * tb : audioNext;
        audioNext = start + static_cast<double>(frame->nb_samples) / frame->sample_rate;
        // One loud channel is enough. The beep starts at the zero of its sine, so the 0.1 level is
        // passed a few samples after the mark, and a test should allow for that.
        for (int i = 0; i < frame->nb_samples && result.Beep < 0; ++i)
          for (int c = 0; c < frame->ch_layout.nb_channels; ++c)
            if (std::fabs(SampleAt(frame, i, c)) > 0.1f) {
              result.Beep = start + static_cast<double>(i) / frame->sample_rate;
              break;
            }
      }
      FFAPI::av_frame_unref(frame);
    }
  };
  while (FFAPI::av_read_frame(ic, pkt) >= 0) {
    // A stream the demuxer found while reading has no decoder here.
    if (pkt->stream_index >= 0 && static_cast<size_t>(pkt->stream_index) < decoders.size() &&
        decoders[pkt->stream_index] && FFAPI::avcodec_send_packet(decoders[pkt->stream_index], pkt) >= 0)
      take(pkt->stream_index);
    FFAPI::av_packet_unref(pkt);
  }
  // The mark may lie in frames the decoders hold until the end of the stream, so both are flushed
  // before the result is final.
  for (int i : {video, audio})
    if (i >= 0) {
      FFAPI::avcodec_send_packet(decoders[i], nullptr);
      take(i);
    }
  FFAPI::av_frame_free(&frame);
  FFAPI::av_packet_free(&pkt);
  for (AVCodecContext*& dec : decoders) FFAPI::avcodec_free_context(&dec);
  FFAPI::avformat_close_input(&ic);
  return result;
}

// Returns the undecoded bytes of the packets in file order, for checking that a stream was copied
// unchanged. With no stream of the type, index stays -1 and matches nothing.
std::vector<std::string> PacketPayloads(const std::string& APath, Integer AType) {
  std::vector<std::string> result;
  AVFormatContext* ic = nullptr;
  if (FFAPI::avformat_open_input(&ic, APath.c_str(), nullptr, nullptr) < 0) return result;
  FFAPI::avformat_find_stream_info(ic, nullptr);
  int index = -1;
  for (unsigned i = 0; i < ic->nb_streams && index < 0; ++i)
    if (ic->streams[i]->codecpar->codec_type == AType) index = static_cast<int>(i);
  AVPacket* pkt = FFAPI::av_packet_alloc();
  while (FFAPI::av_read_frame(ic, pkt) >= 0) {
    if (pkt->stream_index == index) result.emplace_back(reinterpret_cast<const char*>(pkt->data), pkt->size);
    FFAPI::av_packet_unref(pkt);
  }
  FFAPI::av_packet_free(&pkt);
  FFAPI::avformat_close_input(&ic);
  return result;
}

// Presentation times in file order, so they don't rise steadily where pictures are reordered.
// Packets without a pts are left out, which can make this list shorter than that of
// PacketPayloads.
std::vector<double> PacketTimes(const std::string& APath, Integer AType) {
  std::vector<double> result;
  AVFormatContext* ic = nullptr;
  if (FFAPI::avformat_open_input(&ic, APath.c_str(), nullptr, nullptr) < 0) return result;
  FFAPI::avformat_find_stream_info(ic, nullptr);
  int index = -1;
  for (unsigned i = 0; i < ic->nb_streams && index < 0; ++i)
    if (ic->streams[i]->codecpar->codec_type == AType) index = static_cast<int>(i);
  AVPacket* pkt = FFAPI::av_packet_alloc();
  while (FFAPI::av_read_frame(ic, pkt) >= 0) {
    if (pkt->stream_index == index && pkt->pts != AV_NOPTS_VALUE)
      result.push_back(pkt->pts * av_q2d(ic->streams[index]->time_base));
    FFAPI::av_packet_unref(pkt);
  }
  FFAPI::av_packet_free(&pkt);
  FFAPI::avformat_close_input(&ic);
  return result;
}

// ---- the system's tools

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

// Spawned, not forked: the tests' encoder threads may hold the allocator's
// locks, and a forked child that allocates (as setting its environment
// does) would then wait for ever.
TToolResult RunTool(const std::vector<std::string>& AArgs, const std::vector<std::string>& AEnvironment) {
  TToolResult result;
  int pipes[2];
  if (::pipe(pipes) != 0) return result;
  // The command's encoders pick their thread count from the cores (x264's
  // threads change its bytes), and a fixture must be the same file on every
  // machine, or where a test's damage falls moves with the core count: each
  // command's output is encoded on one thread.
  std::vector<std::string> args = AArgs;
  // An ffmpeg option applies to the file named after it, so the pair goes right before the last
  // argument, the output: "-i in out" becomes "-i in -threads 1 out".
  if (args.size() > 2 && args.front() == "ffmpeg") args.insert(args.end() - 1, {"-threads", "1"});
  std::vector<char*> argv;
  // The pointers lead into args, which therefore must not change until the command is started.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // The comparison includes the equals sign, so a new PATH=... replaces PATH but not a variable
    // whose name merely begins that way. The old entry is dropped, as a name given twice would
    // leave the choice to the command.
    bool replaced = false;
    for (const std::string& added : AEnvironment)
      replaced = replaced || added.compare(0, name.size() + 1, name + "=") == 0;
    if (!replaced) envp.push_back(*e);
  }
  for (const std::string& e : AEnvironment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output and errors share one pipe, so Output holds both. The child closes its copy of the
  // reading end.
  posix_spawn_file_actions_adddup2(&actions, pipes[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipes[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipes[0]);
  pid_t pid = -1;
  // The error comes back as the return value. Status 127 follows the shell's habit for a command
  // that can't be started.
  if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    pid = -1;
    result.Status = 127;
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipes[1]);
  char buffer[4096];
  // The parent's copy of the writing end has to be closed by now, or the end of the output would
  // never be seen. Reading comes before waiting, because a child that fills the pipe stops until
  // somebody reads.
  for (ssize_t n; (n = ::read(pipes[0], buffer, sizeof buffer)) > 0;)
    result.Output.append(buffer, static_cast<size_t>(n));
  ::close(pipes[0]);
  int status = 0;
  // A command ended by a signal gets 128 plus its number, as in a shell: signal 9 gives 137.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid)
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Returns the bare value, or an empty text when the tool fails. Several values stay on lines of
// their own, since just the line ends at the very end are cut. The quiet log level matters because
// RunTool mixes errors into the output.
std::string ProbeEntry(const std::string& APath, const std::string& AEntry) {
  const TToolResult r =
      RunTool({"ffprobe", "-v", "error", "-show_entries", AEntry, "-of", "default=noprint_wrappers=1:nokey=1", APath});
  std::string text = r.Status == 0 ? r.Output : std::string();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// ---- a conversion as a host sets it up

#include "media/FFmpeg.h"

::testing::AssertionResult OpenConversion(TCustomFFmpeg& AConverter, const std::string& AInput,
                                          const TExtOptions& AOptions, const std::string& AOutput) {
  if (!AConverter.OpenInputFile(UTF8ToString(AInput)))
    return ::testing::AssertionFailure() << "input " << AInput << ": " << StringToUTF8(AConverter.LastErrMsg());
  // The options go in between opening the input and opening the output, so a test sees them
  // applied to the output it names.
  for (const auto& [name, value] : AOptions) AConverter.SetExtOption(name, value);
  const Integer opened = AConverter.OpenOutputFile(UTF8ToString(AOutput));
  // Success is exactly 1; any other result is put into the message as a number.
  if (opened != 1)
    return ::testing::AssertionFailure() << "output " << AOutput << " (" << opened
                                         << "): " << StringToUTF8(AConverter.LastErrMsg());
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Converted(TCustomFFmpeg& AConverter) {
  // The verdict is read as soon as the call returns, so the conversion has to run to its end
  // inside it.
  AConverter.StartConvert(false);
  if (AConverter.Finished()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not finished: " << StringToUTF8(AConverter.FatalMessage());
}

// ---- the engine's writes of its own files

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "media/UnicodeProtocol.h"

namespace {

// WatchedWrite is a plain function without an object to refer to, hence one global and one watch
// at a time. The counters are atomic because writes and the test's reads can be on different
// threads. A negative Limit means none.
struct TWatched {
  std::string Path;
  long long Limit = -1;
  std::atomic<int> Calls{0};
  std::atomic<long long> SmallBytes{0};
};
TWatched GWatched;

// Asks Linux for the path behind the handle and compares its beginning, so a watched /tmp/out also
// covers /tmp/out-1.ts. The link's text isn't zero-terminated, so its length is used.
bool IsWatched(int AHandle) {
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(AHandle);
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 && std::string(target, static_cast<size_t>(n)).rfind(GWatched.Path, 0) == 0;
}

// Counts what the engine asked for, before the limit shortens or refuses it. SmallBytes adds up
// the requests below one block.
ssize_t WatchedWrite(int AHandle, const void* ABuffer, size_t ASize) {
  if (!IsWatched(AHandle)) return ::write(AHandle, ABuffer, ASize);
  ++GWatched.Calls;
  if (ASize < static_cast<size_t>(TWriteWatch::Block)) GWatched.SmallBytes += static_cast<long long>(ASize);
  if (GWatched.Limit >= 0) {
    // The limit is a position in the file and not a sum, so rewriting earlier parts still works.
    // With a limit of 1000, 300 bytes at 900 are cut to 100, and the next write at 1000 fails as
    // on a full disk.
    const off_t at = ::lseek(AHandle, 0, SEEK_CUR);
    if (at >= GWatched.Limit) {
      errno = ENOSPC;
      return -1;
    }
    ASize = std::min<size_t>(ASize, static_cast<size_t>(GWatched.Limit - at));
  }
  return ::write(AHandle, ABuffer, ASize);
}

}  // namespace

// The path, limit and counters are set before the hook goes in, since a write may come through it
// at once.
TWriteWatch::TWriteWatch(const std::string& APath, long long ALimit) {
  GWatched.Path = APath;
  GWatched.Limit = ALimit;
  GWatched.Calls = 0;
  GWatched.SmallBytes = 0;
  UnicodeProtocol::SetSystemWrite(WatchedWrite);
}

TWriteWatch::~TWriteWatch() { UnicodeProtocol::SetSystemWrite(nullptr); }

int TWriteWatch::Calls() const { return GWatched.Calls; }
long long TWriteWatch::SmallBytes() const { return GWatched.SmallBytes; }

// ---- the player's pace, held and let go by the test

#include <chrono>
#include <condition_variable>

#include "media/FFPlayPrivate.h"

namespace {

// The clock the players read: the real one less the time it was held.
std::atomic<Int64> gPaceHeldAt{-1};
std::atomic<Int64> gPaceBehind{0};

// The steady clock is used, so a change of the system's time can't move the players.
Int64 RealMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A held time of 0 or more stands still; otherwise the real clock runs, set back by gPaceBehind.
// It takes no lock, so it may be called with gPaceMutex held.
Int64 PacedClock() {
  const Int64 held = gPaceHeldAt;
  return held >= 0 ? held : RealMicroseconds() - gPaceBehind;
}

// SDL 1.2 has one sound device a process: the player's call for more sound
// and the real opening, as the latest opening through here had them.
std::mutex gPaceMutex;
std::condition_variable gPaceChanged;
// This flag, the next and gPaceHoldFrom are guarded by gPaceMutex. The two clock values above are
// atomic instead, because the clock is read without the lock.
bool gPaceHeld = false;
bool gPaceStanding = false;  // a call waits
Int64 gPaceHoldFrom = -1;
decltype(&::SDL_OpenAudio) gRealOpenAudio = nullptr;
void(SDLCALL* gRealCallback)(void*, Uint8*, int) = nullptr;

// On the sound device's thread, inside the session (its state is the
// call's data): the session's state lives while the call waits, and it is
// aborted before the device is closed.
void SDLCALL PacedCallback(void* AData, Uint8* AStream, int ALength) {
  auto* is = static_cast<TVideoState*>(AData);
  {
    std::unique_lock lock(gPaceMutex);
    // The audio clock is in seconds and StartTime in microseconds: a clock of 12.5 with a start of
    // 10000000 is position 2500000. The request is cleared as it strikes, so the sound is held
    // once per HoldFrom.
    if (gPaceHoldFrom >= 0 && std::llround(FFPlay::GetAudioClock(is) * 1e6) - is->StartTime >= gPaceHoldFrom) {
      gPaceHoldFrom = -1;
      gPaceHeld = true;
      if (gPaceHeldAt < 0) gPaceHeldAt = PacedClock();
    }
    // Run signals the condition, but nothing signals it when an abort flag is set, so the wait
    // looks again every 5 ms. Without that, closing the device would wait for a callback that
    // never returns.
    while (gPaceHeld && !is->abort_request && !is->audioq.abort_request) {
      gPaceStanding = true;
      gPaceChanged.wait_for(lock, std::chrono::milliseconds(5));
    }
    gPaceStanding = false;
  }
  // Called with the lock released, so the test can hold or let go while the player mixes its
  // sound.
  gRealCallback(AData, AStream, ALength);
}

int SDLCALL PacedOpenAudio(SDL_AudioSpec* ADesired, SDL_AudioSpec* AObtained) {
  // Stored before the device is opened, because the device may ask for sound before the opening
  // returns.
  gRealCallback = ADesired->callback;
  ADesired->callback = PacedCallback;
  return gRealOpenAudio(ADesired, AObtained);
}

}  // namespace

// The clock's values are reset before the players read them through SetClock. If the player has no
// SDL entries yet, Hold or HoldFrom installs the hook later.
TPlayerPace::TPlayerPace(TCustomPlayer& APlayer) : FPlayer(APlayer) {
  gPaceHeldAt = -1;
  gPaceBehind = 0;
  FFPlay::SetClock(PacedClock);
  if (FPlayer.Priv().SDL.SDL_OpenAudio) Install();
}

// The player's table of SDL's entries is filled as it loads the library; it
// is changed here before the player's first sound, so that no opening reads
// it meanwhile.
void TPlayerPace::Install() {
  TSDLEntries& sdl = FPlayer.Priv().SDL;
  ASSERT_NE(sdl.SDL_OpenAudio, nullptr) << "the player has not loaded SDL";
  // A second installation would store PacedOpenAudio as the real function, and it would then call
  // itself without end.
  if (sdl.SDL_OpenAudio == PacedOpenAudio) return;
  gRealOpenAudio = sdl.SDL_OpenAudio;
  sdl.SDL_OpenAudio = PacedOpenAudio;
}

// A waiting sound call is let go before the clock is handed back. The player's table keeps
// PacedOpenAudio, which just passes calls on while nothing is held.
TPlayerPace::~TPlayerPace() {
  Run();
  FFPlay::SetClock(nullptr);
}

// Stops sound and clock together. The clock keeps its value if it already stands, so a second call
// doesn't move it.
void TPlayerPace::Hold() {
  Install();
  {
    std::lock_guard lock(gPaceMutex);
    gPaceHeld = true;
  }
  if (gPaceHeldAt < 0) gPaceHeldAt = PacedClock();
}

// Merely arms the hold: the sound callback stops itself and the clock when the position, in
// microseconds from the start, is reached. A negative position disarms it.
void TPlayerPace::HoldFrom(Int64 APosition) {
  Install();
  std::lock_guard lock(gPaceMutex);
  gPaceHoldFrom = APosition;
}

// Tells that a sound call is really waiting, which comes some time after Hold; a test should wait
// for this before it relies on the sound being still.
bool TPlayerPace::Standing() const {
  std::lock_guard lock(gPaceMutex);
  return gPaceStanding;
}

// Moves the standing clock alone; the sound stays held.
void TPlayerPace::Advance(Int64 AMicroseconds) {
  EXPECT_GE(gPaceHeldAt.load(), 0) << "the clock is not held";
  if (gPaceHeldAt >= 0) gPaceHeldAt += AMicroseconds;
}

void TPlayerPace::RunClock() {
  if (const Int64 held = gPaceHeldAt; held >= 0) {
    // The lag is stored before the hold is lifted, or a reader in between would see the clock leap
    // ahead. Held at 5000000 and released at a real 7000000, the lag is 2000000 and the clock goes
    // on from 5000000.
    gPaceBehind = RealMicroseconds() - held;
    gPaceHeldAt = -1;
  }
}

// The flags change under the mutex and the signal follows, so a waiting callback wakes to find
// itself free. Clearing gPaceHoldFrom also drops a hold that hasn't struck yet.
void TPlayerPace::Run() {
  RunClock();
  {
    std::lock_guard lock(gPaceMutex);
    gPaceHeld = false;
    gPaceHoldFrom = -1;
  }
  gPaceChanged.notify_all();
}
