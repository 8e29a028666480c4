#pragma once
// Private to media/: the per-stream records of a conversion run, with the
// library objects they hold.

#include <string>
#include <utility>
#include <vector>

#include "core/Types.h"
#include "media/FFAPI.h"

struct AVFilterGraph;
struct AVFrame;
struct AVFilterContext;
class TNativeVideoStage;
struct AVCodecContext;

// A date (ADuration false) or a duration in microseconds from its text;
// bad text raises FFmpegException "Invalid duration specification for
// AContext: AText" (or "date").
Int64 ParseTimeOrDie(const String& AContext, const String& AText, bool ADuration);
// The rate-control overrides of an encoder from their text: entries
// "start,end,quality" separated by "/". Bad text raises FFmpegException
// "error parsing rc_override" and clears ACodecName.
void ParseRcOverride(const AnsiString& AText, AVCodecContext* AContext, AnsiString& ACodecName);
// The statistics that an encoder's second pass reads from a first pass's
// log: its text up to the first NUL byte, checked as the encoder will read
// it: every field of every frame and, with AEncoder, whether its bit rate
// can carry the frames. False with the reason in AReason otherwise.
bool PassTwoStats(const std::string& ALog, const AVCodecContext* AEncoder, AnsiString& AStats, String& AReason);

// The sample aspect ratio that shows a picture of AWidth x AHeight at the
// frame aspect ratio, as the nearest fraction with terms up to 255.
AVRational SampleAspectOf(double AFrameAspect, Integer AWidth, Integer AHeight);

// Gives the encoder AChannels channels, laid out as the mask ALayout when
// that has as many, else in the default layout of the count.
void SetChannels(AVCodecContext* AContext, Integer AChannels, Int64 ALayout);

struct TAVInputStream {
  TAVInputStream() = default;
  ~TAVInputStream();
  TAVInputStream(const TAVInputStream&) = delete;
  TAVInputStream& operator=(const TAVInputStream&) = delete;
  Integer file_index = 0;
  AVStream* st = nullptr;
  // The channel count its sound is decoded to as a disc title's name asks;
  // 0: its own.
  Integer asked_channels = 0;
  // True while no output stream takes it.
  bool discard = true;
  // Discarded at the input, yet read during the run for the places of its
  // packets only (see TranscodeLoop).
  bool place_only = false;
  bool decoding_needed = false;
  AVCodecContext* dec_ctx = nullptr;
  const AVCodec* dec = nullptr;
  // The decoding options given before the file, as (name, text): the option
  // set is made anew after each file, and the decoder opens with the run.
  std::vector<std::pair<std::string, std::string>> decoder_options;
  // The decoder's "lowres", within what it supports: its pictures are the
  // stream's size halved that many times, rounded up.
  Integer lowres = 0;
  // The thread count given before the file: the decoder opens with the run,
  // when a later output may have given another.
  Integer thread_count = 0;
  Integer DecodedWidth() const { return -((-st->codecpar->width) >> lowres); }
  Integer DecodedHeight() const { return -((-st->codecpar->height) >> lowres); }
  // Microseconds; next_pts is no-timestamp until known.
  Int64 pts = 0;
  Int64 next_pts = 0;
  // The last packet's decode time and the next one's as the packets tell
  // it, in microseconds of the run's clock; no-timestamp until a packet
  // gives one. A leap of the input's clock shows against these: the
  // decoded position lags the packets read by the decoder's delay.
  Int64 read_dts = AV_NOPTS_VALUE;
  Int64 read_next_dts = AV_NOPTS_VALUE;
  // Where in the file's bytes the last packet with a place lay; -1 until one.
  Int64 read_pos = -1;
  Int64 start = 0;
  bool is_start = true;
  // Reached the place its file was sought to (see Serves).
  bool serving = false;
  bool flushed = false;
  bool is_past_recording_time = false;
  bool multiple_frames_logged = false;
  Integer frame_number = 0;
  // Frames the engine decoded itself while probing (see OpenInputFile).
  Integer probed_frames = 0;
  Integer quality = 0;
  // What of the stream was read and what of it decoded, in microseconds of
  // the file's clock: decoding that ends well before the packets do, or
  // skips a stretch where the data was damaged, lost part of the source.
  // The gaps are measured on the run's clock (decoded_run_end), which a
  // leap of the file's clock at a join does not break.
  Int64 read_end = AV_NOPTS_VALUE;
  // The furthest place of the stream's packets, against the furthest its
  // index holds; and where its latest packet starts, on the file's clock,
  // when it came marked corrupt (a packet the file may end inside).
  Int64 furthest_pos = -1;
  Int64 corrupt_from = AV_NOPTS_VALUE;
  Int64 decoded_end = AV_NOPTS_VALUE;
  Int64 decoded_run_end = AV_NOPTS_VALUE;
  bool damage_seen = false;
  // Where the stream's packets reached, on the run's clock, when its
  // decoding failed: the frames from before that the decoder still held
  // come out after the failure and tell nothing of what was lost.
  Int64 damage_reach = AV_NOPTS_VALUE;
  // The latest frame decoded came out broken (concealed, or refused).
  bool last_broken = false;
  Int64 hole_from = AV_NOPTS_VALUE;
  Int64 hole_to = AV_NOPTS_VALUE;
  // Each leap of the decoded frames of a second or more, on the file's
  // clock, with or without a sign of damage: one across the stretch that
  // another stream of the file lost lost the same bytes.
  std::vector<std::pair<Int64, Int64>> leaps;
  // Readers that resynchronise past damaged data keep no error for it.
  // Whether a sign that bytes were lost (the reader's warning, a read
  // error, a packet marked corrupt, a skip in the packets' places) came
  // before the stream's packets reached past the place of that loss, and
  // where its packets reached on the run's clock: a jump of the stream's
  // packets is lost data only after such a sign; without one it is the
  // source's own (a paused recording). The latest stretch so lost, on the
  // run's clock, tells a gap in the decoded frames that spans it (the
  // pictures up to the next key picture) from the source's own.
  bool read_damage = false;
  Int64 damage_pos = -1;
  Integer damage_packets = 0;
  Int64 packet_end = AV_NOPTS_VALUE;
  bool after_corrupt = false;
  Int64 lost_from = AV_NOPTS_VALUE;
  Int64 lost_to = AV_NOPTS_VALUE;
  // In a stream whose packets show no times (an elementary stream), where
  // no jump can show a loss: the bytes lost (zeros in its packets, or
  // passed over between them) and the time, on the file's clock, of the
  // first packet they were lost at.
  Int64 lost_bytes = 0;
  Int64 lost_bytes_at = AV_NOPTS_VALUE;
  bool shows_times = false;
  Int64 untimed_packets = 0;
  // Where the stream stood, on the file's clock, when another stream of
  // the file leapt over lost bytes and the file's offset moved with it.
  Int64 leap_from = AV_NOPTS_VALUE;
  // Whether the places in the stream's index rise with its times; -1 until
  // looked at.
  Integer index_in_order = -1;
  // With deinterlacing, the video stream's deinterlacer (see
  // TCustomFFmpeg::ReceiveDecodedFrame), made for the size and format of
  // its pictures. It reads the picture after the one it gives out, so it
  // holds one back until the next comes or its end is sent (draining).
  AVFilterGraph* deint_graph = nullptr;
  AVFilterContext* deint_source = nullptr;
  AVFilterContext* deint_sink = nullptr;
  Integer deint_width = 0, deint_height = 0, deint_format = -1;
  bool deint_draining = false;
  // The deinterlacer failed: the stream's pictures go on as decoded.
  bool deint_failed = false;
  // A picture of a new size or format, waiting for the deinterlacer of the
  // old one to give up what it holds.
  AVFrame* deint_next = nullptr;
  void FreeDeinterlacer();
};

struct TAVOutputStream {
  Integer file_index = 0;
  Integer index = 0;
  Integer source_index = -1;
  AVStream* st = nullptr;
  TAVInputStream* sync_ist = nullptr;
  // The encoder of the stream; in join mode the segments after the first
  // use the one of the first output's stream with the same index.
  AVCodecContext* enc_ctx = nullptr;
  TAVOutputStream* master = nullptr;
  const AVCodec* enc = nullptr;
  // The codec options the encoder is opened with (its own ones included).
  AVDictionary* encoder_opts = nullptr;
  AVCodecID join_codec_id = AV_CODEC_ID_NONE;
  bool stream_copy = false;
  bool encoding_needed = false;
  bool show_fps = true;
  bool got_keyframe = false;
  bool drained = false;
  bool filters_flushed = false;
  Integer frame_number = 0;
  // Packets that reached the output, frames of a frame adapter included.
  Int64 packets_written = 0;
  // Next output timestamp in encoder time-base units.
  Int64 sync_opts = 0;
  // Largest timestamp written, in the stream's time base.
  Int64 last_written = AV_NOPTS_VALUE;
  Int64 last_dts = AV_NOPTS_VALUE;
  // Added to a copied stream's times so that its decode times start at 0
  // or later; unset until its first packet.
  Int64 copy_shift = AV_NOPTS_VALUE;
  Integer sws_flags = 4;
  Single frame_aspect_ratio = 0;
  AVRational frame_rate{0, 0};
  Single quality = 0;
  // The encoder has given a packet: until then it has coded no frame and
  // has no quality to show.
  bool coded = false;
  Integer pict_type = 0;
  uint64_t last_error[3] = {};
  std::vector<AnsiString> bitstream_filters;
  std::vector<AVBSFContext*> bsfs;
  std::vector<Int64> forced_kf_pts;
  size_t forced_kf_index = 0;
  bool has_filter_chain = false;
  String avfilter;

  // Video.
  bool video_resample = false;
  SwsContext* img_resample_ctx = nullptr;
  AVFrame* resample_frame = nullptr;
  // Frames of the scaled picture's size that an encoder still held when the
  // next picture came (see VideoOutPicture), reused once it lets them go.
  std::vector<AVFrame*> resample_spares;
  // Frees the scaled picture's frame and its spares.
  void FreeResampleFrames();
  // The last picture written, repeated at the input's end for its duration.
  AVFrame* last_picture = nullptr;
  Integer resample_width = 0, resample_height = 0, resample_pix_fmt = -1;
  AVFilterGraph* graph = nullptr;
  AVFilterContext* input_video_filter = nullptr;
  AVFilterContext* output_video_filter = nullptr;
  // Native stages after the library filters, in the chain's order.
  std::vector<TNativeVideoStage*> native_stages;

  // Audio.
  // The channel layout given with the stream (the last input's), a mask.
  Int64 channel_layout = 0;
  bool audio_resample = false;
  SwrContext* resample = nullptr;
  Integer resample_sample_fmt = -1, resample_channels = 0, resample_sample_rate = 0;
  AVAudioFifo* fifo = nullptr;
  // The container keeps no times for the sound (AVI): it plays sample after
  // sample, so a late start or a hole is written out as silence.
  bool continuous_audio = false;
  bool audio_started = false;

  // The first pass's log is written under a name of its own and takes the
  // log's name only when the pass ended whole (see KeepPassLogs).
  int logfile = -1;
  std::string logfile_buffer;
  std::string logfile_name, logfile_temporary;
  // The encoder's statistics text last written to the log.
  std::string logfile_last;
  // A second pass: the frames of the log it reads, and the pictures handed
  // to the encoder so far (see PassLogLengthReason).
  Int64 pass_log_frames = 0;
  Int64 pass_log_pictures = 0;
  // The clearing packet of the last DVB subtitle, written when its time comes.
  AVPacket* pending_clear = nullptr;
  // The memory of a raw video encoder's packets, reused from frame to frame
  // (see OpenEncoder); it goes once its last packet has.
  AVBufferPool* packet_pool = nullptr;

  AVCodecContext* Enc() const { return master ? master->enc_ctx : enc_ctx; }

  TAVOutputStream() = default;
  ~TAVOutputStream();
  TAVOutputStream(const TAVOutputStream&) = delete;
  TAVOutputStream& operator=(const TAVOutputStream&) = delete;
};

// The libraries' error text for an output file. The shared table reads
// "Invalid argument" as an input's damaged data, which an output never is.
String OutputErrorText(const String& AName, Integer ACode);

// The first pass's log: its lines are written in blocks, each write checked
// (a failure ends the run with the log's name and the system's cause).
void WritePassLog(TAVOutputStream* AOst, const char* AText);
// Writes out and closes the logs of a first pass that ended whole, then puts
// each over its name: empty, or why a log could not be written (all stay
// under their own names then, and the logs of earlier runs stay too).
String KeepPassLogs(const std::vector<std::vector<TAVOutputStream*>>& AStreams);
// Empty, or why a second pass's log is not the first pass's of the same
// job: that pass wrote a frame for each picture it encoded, so its log
// holds as many frames as the second pass encodes pictures. The log must
// not run out (AFinal false, checked before each picture) nor, once the
// pass is over (AFinal true), hold far more frames than it encoded.
String PassLogLengthReason(const TAVOutputStream* AOst, bool AFinal);
// Closes and removes a log that is not kept (a failed or stopped pass).
void DropPassLog(TAVOutputStream* AOst);

// Thrown where a stop interrupted a write: the run ends as stopped, not failed.
struct TRunStopped {};
