#pragma once
// One conversion: the command-line converter's state as an object, so that
// several conversions can live side by side. Options set its fields, inputs
// and outputs are opened into it, and StartConvert runs the transcode on the
// calling thread or on a conversion thread of its own.

#include <atomic>
#include <cstdio>
#include <limits>
#include <vector>

#include "core/Events.h"
#include "core/Exceptions.h"
#include "core/Sets.h"
#include "core/Threads.h"
#include "media/FFUtils.h"

struct AVCodecContext;
struct AVIOContext;
struct AVPacket;
struct AVDictionary;
struct AVFormatContext;
struct AVInputFormat;
class TEvent;
class TFormatConverter;
struct TFrameHookEntry;
struct TAVInputStream;
struct TOutputFrameInfo;
struct TAVOutputStream;
struct AVCodec;
namespace FFLog {
class TContextWarningWatch;
}
struct AVFrame;
struct AVPacket;
struct AVStream;
struct AVSubtitle;
struct AVOutputFormat;
struct AVChannelLayout;
struct AVFilterGraph;
struct AVFilterContext;
struct AVRational;
struct TCodecTimeBase;
namespace DVDInput {
struct TDVDOpened;
}

QV_EXCEPTION(FFmpegException, Exception)

struct TAVRational {
  Integer num = 0;
  Integer den = 0;
};

enum TPostHook { phPreview, phBitmap, phHBITMAP };
using TPostHooks = TSet<TPostHook>;

// The converter and previewer of the output side.
struct TPostHookContext {
  TFormatConverter* Converter = nullptr;
  TObject* Previewer = nullptr;
  // The preview frames' bitmap and the scaler that fills it, both reused.
  TBitmap* Bitmap = nullptr;
  SwsContext* Scaler = nullptr;
  // What the scaler writes into: its rows padded as it needs, then copied
  // into the bitmap.
  AVFrame* Scaled = nullptr;
  Int64 preview_last_time = 0;
  Int64 preview_cur_time = 0;
};

struct TAVInputFile {
  AVFormatContext* ctx = nullptr;
  bool eof_reached = false;
  Integer ist_index = 0;
  Integer buffer_size = 0;
  Integer nb_streams = 0;
  // The engine's own I/O context of a "unicode:" name, closed with the file.
  AVIOContext* custom_io = nullptr;
  // Packets read while probing, handed to the run before any further read.
  std::vector<AVPacket*> queued;
  size_t queued_next = 0;
  // The end of the latest packet read, in microseconds of the file's clock.
  Int64 reached = FFUtils::NoTimestamp;
  // The place of the latest sign that bytes were lost (see NoteReadDamage),
  // while no packet has been read from past it: at the input's end, the
  // file then ends inside a packet. Packets that tell no place end the
  // watch after a few.
  bool damage_open = false;
  Int64 damage_at = -1;
  Integer damage_packets = 0;
  // Where the packets lie in the file's bytes: the end of the furthest one
  // and the place of the latest. A reader that takes its packets in the
  // file's order (not by an index, as MP4's does) shows bytes it passed
  // over as a skip between them.
  Int64 bytes_end = -1;
  Int64 last_pos = -1;
  // The furthest place of a packet, and whether the file, stating no
  // length, ends inside one of its container's packets after it.
  Int64 furthest_pos = -1;
  bool ends_inside = false;
  // The bytes after the last packet, fewer than one, that are none (a
  // trailer of another program's).
  Int64 trailing = 0;
  // The offset of the run's clock to the file's at its first packet: the
  // run's clock, which leaps of the file's (recordings joined end to end)
  // do not move, then tells how far into the file its packets reached.
  Int64 clock_base = FFUtils::NoTimestamp;
  // A Matroska file that ends inside a block or a cluster: the block's
  // track (0 where it cannot be told); -1 where it ends with a whole one.
  Int64 cut_track = -1;
  Int64 block_end = -1;
  bool in_file_order = true;
  // The bytes read while the file was opened and probed, when the reader
  // warned then: its packets from there come without the warning again.
  Int64 probe_damage_end = -1;
  // Why the file could not be read as its name says (the reader for its
  // kind refused it and the prober barely recognised another); empty when
  // it was.
  String misread;
  // The first packet with a place and a time: its place, and its time on
  // the run's clock. The bytes read since, over the time they hold, are
  // the rate at which the file holds its time.
  Int64 first_pos = -1;
  Int64 first_time = FFUtils::NoTimestamp;
  // The programs discarded at the input that the run reads for the places
  // of their packets.
  std::vector<unsigned> programs_read;
  // The place a start given before the file sought, in microseconds of the
  // file's clock; none when the file was not sought.
  Int64 sought = FFUtils::NoTimestamp;
  // What the run reads of the file, in microseconds: its duration from the
  // place sought on; no-timestamp when the file tells no duration.
  Int64 Length() const;
};

struct TAVStreamMap {
  Integer file_index = 0;
  Integer stream_index = 0;
  Integer sync_file_index = 0;
  Integer sync_stream_index = 0;
};

// One side of a metadata map: file, type ('g', 's', 'c', 'p') and index.
struct TAVMetaDataMapSpec {
  Integer file = 0;
  char type = 'g';
  Integer index = 0;
};

struct TAVMetaDataMap {
  TAVMetaDataMapSpec out;
  TAVMetaDataMapSpec in;
};

struct TAVChapterMap {
  Integer out_file = 0;
  Integer in_file = 0;
};

namespace FFmpeg {
using TAudioHookEvent = TClosure<void(TObject* Sender, Int64 APTS, void* ASample, Integer ASize, Integer ASampleRate,
                                      Integer AChannels, Integer ASampleFormat)>;
using TVideoHookEvent =
    TClosure<void(TObject* Sender, TObject* ABitmap, Integer AFrameNumber, Int64 APTS, bool& AUpdate, bool& AStopHook)>;
using TFrameHookEvent = TClosure<void(TObject* Sender, TAVPicture* APicture, Integer APixFmt, Integer AFrameNumber,
                                      Integer AWidth, Integer AHeight, Int64 APTS)>;
using TPreviewBitmapEvent = TClosure<void(TObject* Sender, TObject* ABitmap, Integer AFrameNumber, Int64 APTS)>;
using TProgressEvent =
    TClosure<void(TObject* Sender, Integer AFileIndex, Integer AFrameNumber, Integer AFPS, Single AQuality,
                  Single ABitRate, Int64 ACurrentSize, Int64 ACurrentDuration, Int64 ATotalDuration)>;
}  // namespace FFmpeg

// The option-settable fields of a conversion with their defaults; a reset
// assigns a fresh instance. Text settings handed to the libraries are 8-bit;
// an empty 8-bit text stands for none.
struct TConverterSettings {
  std::vector<Int64> Finput_files_ts_offset;
  Integer Fmetadata_global_autocopy = 1;
  Integer Fmetadata_streams_autocopy = 1;
  Integer Fmetadata_chapters_autocopy = 1;
  String Flast_asked_format;
  Integer Fframe_width = 0;
  Integer Fframe_height = 0;
  Single Fframe_aspect_ratio = 0;
  Integer Fframe_pix_fmt = -1;
  Integer Fframe_bits_per_raw_sample = 0;
  Integer Faudio_sample_fmt = -1;
  Integer Fmax_frames[4] = {2147483647, 2147483647, 2147483647, 2147483647};
  TAVRational Fframe_rate;
  Single Fvideo_qscale = 0;
  std::vector<Word> Fintra_matrix;  // empty: none, else 64 coefficients
  std::vector<Word> Finter_matrix;
  AnsiString Fvideo_rc_override_string;
  bool Fvideo_disable = false;
  Integer Fvideo_discard = 0;
  AnsiString Fvideo_codec_name;
  Cardinal Fvideo_codec_tag = 0;
  String Fvideo_language;
  bool Fsame_quality = false;
  bool Fdo_deinterlace = false;
  Integer Ftop_field_first = -1;
  Integer Fme_threshold = 0;
  Integer Fintra_dc_precision = 8;
  bool Floop_input = false;
  Integer Floop_output = -1;
  bool Fqp_hist = false;
  String Fvfilters;
  bool FEnableFilter = false;
  bool Fintra_only = false;
  Integer Faudio_sample_rate = 0;
  Int64 Fchannel_layout = 0;
  Single Faudio_qscale = -99999.0f;
  bool Faudio_disable = false;
  Integer Faudio_channels = 0;
  AnsiString Faudio_codec_name;
  Cardinal Faudio_codec_tag = 0;
  String Faudio_language;
  bool Fsubtitle_disable = false;
  AnsiString Fsubtitle_codec_name;
  String Fsubtitle_language;
  Cardinal Fsubtitle_codec_tag = 0;
  bool Fdata_disable = false;
  AnsiString Fdata_codec_name;
  Cardinal Fdata_codec_tag = 0;
  Single Fmux_preload = 0.5f;
  Single Fmux_max_delay = 0.7f;
  Int64 Frecording_time = std::numeric_limits<Int64>::max();
  Int64 Fstart_time = 0;
  Int64 Frecording_timestamp = 0;
  Int64 Finput_ts_offset = 0;
  AVDictionary* Fmetadata = nullptr;
  Integer Fdo_benchmark = 0;
  bool Fdo_hex_dump = false;
  bool Fdo_pkt_dump = false;
  bool Fdo_psnr = false;
  Integer Fdo_pass = 0;
  AnsiString Fpass_logfilename_prefix;
  Integer Faudio_stream_copy = 0;
  Integer Fvideo_stream_copy = 0;
  Integer Fsubtitle_stream_copy = 0;
  Integer Fdata_stream_copy = 0;
  Integer Fvideo_sync_method = -1;
  Integer Faudio_sync_method = 0;
  Single Faudio_drift_threshold = 0.1f;
  bool Fcopy_ts = false;
  bool Fcopy_tb = false;
  bool Fopt_shortest = false;
  AnsiString Fvstats_filename;
  Integer Fopt_programid = 0;
  Integer Fcopy_initial_nonkeyframes = 0;
  bool Frate_emu = false;
  Integer Fvideo_channel = 0;
  AnsiString Fvideo_standard;
  Integer Faudio_volume = 256;
  bool Fexit_on_error = false;
  bool Fusing_vhook = false;
  Integer Fverbose = 1;
  // 0: each codec picks its own count and uses frame and slice threads where
  // it has them, as the command-line converter of this library generation does.
  Integer Fthread_count = 0;
  bool Finput_sync = false;
  Int64 Flimit_filesize = 0;
  bool Fforce_fps = false;
  String Fforced_key_frames;
  Single Fdts_delta_threshold = 10.0f;
  // Pending bitstream filter chains, by filter name.
  std::vector<AnsiString> Fvideo_bitstream_filters;
  std::vector<AnsiString> Faudio_bitstream_filters;
  std::vector<AnsiString> Fsubtitle_bitstream_filters;
  Integer Fbit_buffer_size = 262144;
  // Filled by the options.
  std::vector<TAVMetaDataMap> Fmeta_data_maps;
  std::vector<TAVChapterMap> Fchapter_maps;
  std::vector<Integer> Fstreamid_map;
};

class TCustomFFmpeg : public TObject, public TConverterSettings {
  QV_CLASS(TCustomFFmpeg, TObject)
 public:
  // AMaxFiles (1..512) is the capacity of the per-file arrays.
  explicit TCustomFFmpeg(Integer AMaxFiles);
  ~TCustomFFmpeg() override;

  void ResetOptions();
  void CloseAll();

  // ---- files: False or -1 with the reason in LastErrMsg
  bool OpenInputFile(const String& AFileName);
  // The number of output files after the call. AHandle, when not -1, is a
  // file the caller created for this output, open for reading and writing:
  // the output is written through a copy of it and counts as made by this
  // run (removed when the run fails), and the name is not opened again.
  Integer OpenOutputFile(const String& AFileName, bool AJoin = false, int AHandle = -1);
  void SetupJoinOutputs();
  bool FindCodec(const AnsiString& AName, Integer AKind, Integer& ACodecId, Integer AStrict, bool AEncoder);
  void CheckInputs(bool& AHasVideo, bool& AHasAudio, bool& AHasSubtitle, bool& AHasData, bool AJoin);
  void NewVideoStream(AVFormatContext* AContext, Integer AFileIndex);
  void NewAudioStream(AVFormatContext* AContext, Integer AFileIndex);
  void NewSubtitleStream(AVFormatContext* AContext, Integer AFileIndex);
  void NewDataStream(AVFormatContext* AContext, Integer AFileIndex);
  bool JoinMode() const { return FJoinMode; }

  // Nil when the run executes on the calling thread, has nothing to do or
  // was refused; otherwise the suspended conversion thread, which the caller
  // resumes; the conversion object keeps it and frees it with itself.
  TThread* StartConvert(bool AUseThread, TThreadPriority APriority = tpNormal);
  void Stop(bool AWaitForStop);
  void StopOrTerminate(bool AWaitForStop);
  // Waits (serving the main thread) until the end notice that
  // StopOrTerminate started for a task that never ran has been given.
  void WaitTerminateNotice();
  // Holds the conversion thread at its next safe point (HoldPoint), never
  // inside a lock; Resume lets it go on.
  void Pause();
  void Resume();
  // True while the conversion thread is held at its safe point.
  bool Held() const;

  // ---- the option table
  void SetExtOption(const String& AName, const String& AValue);
  void SetTarget(const String& AType, const String& ANorm, const String& ADefaultNorm);
  void SetCodecName(const String& AName, const String& AValue);
  void SetFrameSize(const String& AValue);
  void SetVideoFilters(const String& AValue);
  void ApplyPreset(const String& AName, const String& AValue);
  bool OptDefault(const AnsiString& AName, const AnsiString& AValue);
  // Record setters.
  void SetProgramId(Integer AValue);
  void SetAudioVolume(Integer AValue);
  void SetAudioSyncMethod(Integer AValue);
  void SetVideoSyncMethod(Integer AValue);
  void SetMuxMaxDelay(Single AValue);
  void SetMuxPreload(Single AValue);
  void SetStartTime(Int64 AValue);
  void SetRecordingTime(Int64 AValue);
  void SetVideoHookBitsPixel(Integer AValue);
  void SetPostHooks(const TPostHooks& AValue);
  void SetPostHooksLocked(const TPostHooks& AValue);
  TPostHooks PostHooks() const;
  bool PostHooksChanged() const { return FPostHooksChanged; }

  // ---- state
  Integer nb_input_files() const { return Fnb_input_files; }
  Integer nb_output_files() const { return Fnb_output_files; }
  const TAVInputFile* Get_input_files() const { return Finput_files.data(); }
  Integer nb_input_streams() const { return static_cast<Integer>(Finput_streams.size()); }
  Integer nb_output_streams() const { return static_cast<Integer>(Fost_table.size()); }
  AVFormatContext* const* Get_output_files() const { return Foutput_files.data(); }
  // The format context of input or output AIndex, which the caller keeps
  // below nb_input_files or nb_output_files.
  AVFormatContext* Get_input_files(Integer AIndex) const { return Finput_files[AIndex].ctx; }
  AVFormatContext* Get_output_files(Integer AIndex) const { return Foutput_files[AIndex]; }
  bool Converting() const { return FConverting; }
  bool Finished() const { return FFinished; }
  bool Terminated() const { return FTerminated; }
  bool FatalException() const { return FFatalException; }
  const String& FatalMessage() const { return FFatalMessage; }
  // What a finished run tells of its source: where a source that states no
  // length ended inside a packet or a picture. Empty when nothing.
  const String& EndNote() const { return FEndNote; }
  const String& LastErrMsg() const { return FLastErrMsg; }
  Integer ReadTimeout() const { return FReadTimeout; }
  void SetReadTimeout(Integer AValue) { FReadTimeout = AValue; }
  Int64 TotalOutputDuration() const { return FTotalOutputDuration; }
  TFFOptions& Options() { return FOptions; }
  const std::vector<TAVStreamMap>& StreamMaps() const { return Fstream_maps; }
  const std::vector<Double>& InputTsScale(Integer AFile) const { return Finput_files_ts_scale[AFile]; }
  TFrameHookEntry* FirstHook() const { return FFirstHook; }

  bool HaltOnInvalidOption = true;
  Int64 ReportInterval = 500000;
  Int64 PreviewInterval = 100000;
  // The size of the preview bitmaps; 0 gives them the frame's own size.
  Integer PreviewWidth = 0;
  Integer PreviewHeight = 0;

  // I/O interrupt checks, registered per thread with the loader's dispatcher.
  bool CheckIOTimeout(TObject* Sender);
  bool CheckBroken(TObject* Sender);
  // Marks the start and end of a guarded I/O call.
  void BeginGuardedIO();
  void EndGuardedIO();

  FFmpeg::TAudioHookEvent FOnAudioHook;
  TClosure<void(TObject* Sender, void* AFormatContext)> FOnBeforeFindStreamInfo;
  FFmpeg::TVideoHookEvent FOnInputVideoHook;
  FFmpeg::TVideoHookEvent FOnOutputVideoHook;
  FFmpeg::TFrameHookEvent FOnInputFrameHook;
  FFmpeg::TFrameHookEvent FOnOutputFrameHook;
  FFmpeg::TPreviewBitmapEvent FOnPreviewBitmap;
  FFmpeg::TProgressEvent FOnProgress;
  TNotifyEvent FOnTerminate;

 protected:
  // The transcode over the opened files; raises FFmpegException on errors
  // and sets FFinished when it reaches its end. The packet loop comes with
  // the output and transcode units; until then a run ends at once.
  virtual void Transcode();
  // "newvideo", "newaudio", "newsubtitle" and "newdata": adds a stream of the
  // kind (0 video, 1 audio, 2 data, 3 subtitle) to the last output. Without
  // an output it raises "At least one output file must be specified"; the
  // stream itself is made by the output units.
  virtual void NewStream(Integer AKind, const String& AValue);
  void Run();
  // The end-of-run notice; a derived class may watch it.
  virtual void NotifyTerminated();
  // The thread that gives the notice for a task that never ran, nil when none.
  TThread* TerminateThread() const { return FTermThread; }
  // Where a paused conversion thread waits: between two steps of the packet
  // loop, holding no lock.
  void HoldPoint();

  // The run's stages; see FFmpegTranscode.cpp and FFmpegOutput.cpp.
  void SetupOutputs();
  struct TProbeTimeoutGuard;
  // Counts the frames the first packets of each input give for the streams
  // of the kinds marked (indexed by media type), for choosing the streams.
  void ProbeInputFrames(const bool AKinds[]);
  void ProbePictureFormats();
  void TranscodeLoop();
  void FinishRun();
  void CleanupRun();
  void SwitchJoinSegment(Integer AFile, bool& AEnd);
  // At the end of reading an input: notes a source that ended before the
  // end it declares, or whose reading failed (ARead < 0, not the end).
  void NoteInputEnd(Integer AFile, int ARead);
  void NoteUnreadTail(Integer AFile, Int64 AReached);
  void NoteCutBlock(Integer AFile);
  // How far into a file that states no length its packets reached, from
  // its start, across the leaps of its clock.
  Int64 ReachedInFile(Integer AFile) const;
  // Notes a source that states its length and whose last packets were cut
  // off, as its reader or its index shows; true when it did.
  bool NoteCutPackets();
  // A decoded frame, or a packet that failed to decode (AFrame nil).
  void NoteDecoded(TAVInputStream* AIst, const AVFrame* AFrame);
  // After the decoders are drained: notes a stream whose decoding lost a
  // stretch or ended well before its packets.
  void NoteDecodedEnds();
  // Notes a file read otherwise than its name says.
  void NoteMisreadInputs();
  bool OutputPacket(TAVInputStream* AIst, Integer AIstIndex, const AVPacket* APacket);
  void ServeFrame(TAVInputStream* AIst, AVFrame* AFrame);
  void CopyPacket(TAVInputStream* AIst, TAVOutputStream* AOst, const AVPacket* APacket);
  void CallAudioHook(TAVInputStream* AIst, AVFrame* AFrame);
  // Whether every output the decoded frame feeds can take it; false for a
  // frame of a shape that cannot be converted and that its stream does not
  // declare (damage decoded as a frame of another shape).
  bool OutputsTake(TAVInputStream* AIst, Integer AIstIndex, const AVFrame* AFrame);
  void AudioOut(TAVOutputStream* AOst, TAVInputStream* AIst, AVFrame* AFrame);
  void VideoOut(TAVOutputStream* AOst, TAVInputStream* AIst, AVFrame* AFrame);
  void SubtitleOut(TAVOutputStream* AOst, TAVInputStream* AIst, AVSubtitle* ASub, Int64 APts);
  void WritePendingClear(TAVOutputStream* AOst, Int64 ANextDts);
  void EncodeVideoFrame(TAVOutputStream* AOst, AVFrame* AFrame);
  void EncodeAudioFrame(TAVOutputStream* AOst, AVFrame* AFrame);
  void DrainEncoder(TAVOutputStream* AOst);
  void WriteFrame(AVFormatContext* AContext, AVPacket* APacket, TAVOutputStream* AOst);
  void PrintReport(bool AIsLastReport, Integer AFileIndex);
  Integer ConfigureVideoFilters(TAVInputStream* AIst, TAVOutputStream* AOst);
  bool OpenEncoder(TAVOutputStream* AOst, String& AError);
  void ApplyVolume(AVFrame* AFrame);
  void PreProcessVideoFrame(TAVInputStream* AIst, AVFrame* AFrame);
  bool CallVideoHook(FFmpeg::TVideoHookEvent& AHook, TFormatConverter* AConverter, AVFrame* AFrame,
                     Integer AFrameNumber, Int64 APts);
  void RunPostHooks(AVFrame* AFrame, Integer AFrameNumber, Int64 APts, bool AConverted);
  TBitmap* PreviewPicture(AVFrame* AFrame);
  // Seam for the previewer window, which comes with the encoder's task API;
  // called inside the post-hook lock.
  virtual void PaintPreview(TFormatConverter* AConverter, Integer AFrameNumber, Int64 APts, bool& AClosed) {
    AClosed = false;
  }
  void InputOpenCleanup();
  void FreeNativeStages(TAVOutputStream* AOst);
  // The frame record of output AFile when it is a raw output; the segments
  // of a join all write to the first output's.
  TOutputFrameInfo* RawOutput(Integer AFile) const {
    if (FJoinMode && AFile > 0) AFile = 0;
    return AFile >= 0 && AFile < static_cast<Integer>(Fraw_outputs.size()) ? Fraw_outputs[AFile] : nullptr;
  }
  void VideoOutPicture(TAVOutputStream* AOst, TAVInputStream* AIst, AVFrame* AFrame);
  void WritePicture(TAVOutputStream* AOst, TAVInputStream* AIst, AVFrame* AFrame, AVFrame* APicture, Integer ACount);
  void HoldLastPicture(TAVOutputStream* AOst);
  // The video sync of the output repeats pictures to keep a constant rate.
  bool DuplicatesFrames(const AVFormatContext* AContext) const;
  void ServeStages(TAVOutputStream* AOst, TAVInputStream* AIst, size_t AStage, AVFrame* AFrame);
  void ServeProduced(TAVOutputStream* AOst, TAVInputStream* AIst, size_t AStage, std::vector<AVFrame*>& AFrames);
  void PullFilteredFrames(TAVOutputStream* AOst, TAVInputStream* AIst);
  void FlushVideoFilters(TAVOutputStream* AOst);
  void ChooseSampleFormat(AVCodecContext* AContext, const AVCodec* ACodec);
  void ChooseSampleRate(AVCodecContext* AContext, const AVCodec* ACodec);
  void ChoosePixelFormat(AVCodecContext* AContext, const AVCodec* ACodec);
  void ChooseChannelLayout(AVCodecContext* AContext, const AVCodec* ACodec);
  TAVOutputStream* NewOutputStream(AVStream* AStream, Integer AFileIndex);
  void AddStreamCommon(AVFormatContext* AContext, Integer AFileIndex, Integer AKind, TAVOutputStream*& AOst,
                       AVStream*& AStream);

  std::vector<TAVInputStream*> Finput_streams;
  std::vector<std::vector<TAVOutputStream*>> Foutput_streams_for_file;
  std::vector<TAVOutputStream*> Fost_table;
  // Per output: the frame record of a raw output, which writes to an adapter.
  std::vector<TOutputFrameInfo*> Fraw_outputs;
  Integer Fnb_first_output_streams = 0;
  Integer FCurrentInput = 0;
  // With "shortest", where the input that ended first reached, on the
  // run's clock: nothing from there on is served.
  Int64 FShortestEnd = FFUtils::NoTimestamp;
  std::vector<unsigned char> FSubtitleBuf;
  std::vector<bool> Finput_eof;
  Integer Fqp_histogram[52] = {};
  std::FILE* Fvstats_file = nullptr;
  void WriteVideoStats(TAVOutputStream* AOst, const AVPacket* APacket);

  Integer FMaxFiles;
  std::vector<TAVInputFile> Finput_files;
  Integer Fnb_input_files = 0;
  std::vector<std::vector<Double>> Finput_files_ts_scale;
  std::vector<AVFormatContext*> Foutput_files;
  // What became of each output file on disk: whether this run created it,
  // and how far the writing got, which decides whether it is kept.
  struct TOutputFileState {
    bool Created = false;
    Int64 Packets = 0;
    bool TrailerWritten = false;
  };
  std::vector<TOutputFileState> Foutput_state;
  Integer Fnb_output_files = 0;
  std::vector<TAVStreamMap> Fstream_maps;
  Int64 Fvideo_size = 0, Faudio_size = 0, Fextra_size = 0;
  Integer Fnb_frames_dup = 0, Fnb_frames_drop = 0;
  bool FShowDupOrDrop = false;
  Int64 Ftimer_start = 0;

  TThread* FThread = nullptr;
  TEvent* FStopEvent;
  TEvent* FTermEvent;
  std::atomic<bool> FConverting{false};
  std::atomic<bool> FBroken{false};
  std::atomic<bool> FFinished{false};
  std::atomic<bool> FTerminated{false};
  bool FFatalException = false;
  String FFatalMessage;
  // Why a source gave less than it declares; the run then fails, keeping
  // the output written up to there.
  String FCutShort;
  // The loss lies inside the source, not at its end.
  bool FDamageInside = false;
  String FEndNote;
  bool FKeepCutShort = false;
  String FLastErrMsg;
  std::atomic<Integer> FReadTimeout{10000};
  std::atomic<Int64> FLastRead{std::numeric_limits<Int64>::max()};
  // The time-out ended a read since the watch last started.
  std::atomic<bool> FReadTimedOut{false};
  // When the last stop came, in microseconds of the clock.
  std::atomic<Int64> FStopAt{0};
  Int64 FTotalOutputDuration = -1;
  bool FJoinMode = false;
  std::vector<AVCodecContext*> FEncoderList, FDecoderList;
  TFormatConverter* FInputVideoHook;
  TPostHookContext FOutputVideoHook;
  TPostHooks FPostHooks;
  bool FPostHooksChanged = false;
  TFrameHookEntry* FFirstHook = nullptr;
  std::vector<unsigned char> FInputPictureBuf, FOutputPictureBuf;
  std::vector<unsigned char> FAudioHookBuf;
  TFFOptions FOptions;

 private:
  friend class TConvertThread;
  friend class TDoTerminateThread;
  void RecordFatal(const String& AMessage);
  // Runs one step of a run, recording whatever it throws as the run's error.
  template <typename TStep>
  void RunStep(TStep&& AStep);
  void FreeSettings();
  void ResetPostHookContext();
  TCriticalSection* FThreadLock;
  TThread* FRunThread = nullptr;  // owned: the conversion thread
  // owned: the thread of a run that started the next one from its own end
  TThread* FRetiredThread = nullptr;
  TThread* FTermThread = nullptr;  // owned: the thread that ends an unstarted run

  // Option handlers.
  void SetBitRate(const String& AName, const String& AValue);
  void SetAspectRatio(const String& AValue);
  void SetMetadata(const String& AValue);
  void SetCodecTag(const String& AName, const String& AValue);
  void ParseMatrix(const String& AName, const String& AValue, std::vector<Word>& AMatrix);
  void AddFrameHook(const String& AValue);
  void AddStreamMap(const String& AValue);
  void AddMetaDataMap(const String& AValue);
  void AddChapterMap(const String& AValue);
  void SetTsScale(const String& AValue);
  void SetStreamId(const String& AName, const String& AValue);
  void SetPixelFormat(const String& AValue);
  void SetSampleFormat(const String& AValue);
  void AddBitstreamFilter(const String& AName, const String& AValue);
  void SetVStats(const String& AValue);
  void RaiseRefusal();

  // The stages of SetupOutputs, in their order.
  void CollectOutputStreams();
  bool InProgram(const TAVInputStream* ist) const;
  void ChooseFrameThresholds(Integer threshold[]);
  void MapOutputStreams(const Integer threshold[]);
  void SetupStreamParameters(TAVOutputStream* ost);
  bool SoundWithoutTimes(const TAVOutputStream* ost) const;
  // Why an output holds not one frame of what it is for; empty when each has some.
  String EmptyOutputReason(Integer ARealOutputs);
  void SetupStreamCopy(TAVOutputStream* ost, TAVInputStream* ist, bool shared);
  void SetupAudioEncoder(TAVOutputStream* ost, TAVInputStream* ist);
  void SetupVideoEncoder(TAVOutputStream* ost, TAVInputStream* ist);
  // Builds the stream's filter graph when it has filters (a chain, the
  // display's turn); a failure raises with its reason.
  void OpenVideoFilters(TAVOutputStream* ost, TAVInputStream* ist);
  void OpenPassLog(TAVOutputStream* ost);
  void OpenEncoders();
  void OpenDecoders();
  void ResetInputClocks();
  void ApplyMetadataMaps(Integer realOutputs);
  void ApplyChapterMaps(Integer realOutputs);
  void InitBitstreamFilters();
  void WriteHeaders(Integer realOutputs);
  void LogStreamMapping();

  // The stages of OpenInputFile.
  const AVInputFormat* AskedInputFormat();
  AVDictionary* InputOpenParameters(AVFormatContext* ic);
  AVFormatContext* NewInputContext(AVDictionary*& params);
  bool ForceInputCodecs(AVFormatContext* ic, AVDictionary*& params);
  bool OpenInputContext(AVFormatContext*& ic, AVDictionary*& params, const AVInputFormat* fmt, const String& AFileName,
                        const AnsiString& name, bool isDVD, DVDInput::TDVDOpened& dvd, AVIOContext*& customIO);
  bool FindInputStreamInfo(AVFormatContext* ic, const String& AFileName, bool& AProgramMissing);
  // 0, or the error of a read that the time-out or a stop ended.
  int ReadAsNamed(AVFormatContext*& ic, const AnsiString& name, const String& AFileName,
                  FFLog::TContextWarningWatch& AWatch, bool AFirstUnread, bool& ASwapped, String& AMisread);
  // Starts the read time-out anew for the next read of an open; false when
  // a stop has already ended the open.
  bool RestartReadWatch();
  // True, with the error kept, once a stop has ended the open or the
  // time-out the read of its current step.
  bool OpenStopped(const String& AFileName);
  bool SelectInputProgram(AVFormatContext* ic);
  Int64 SeekInputStart(AVFormatContext* ic, const String& AFileName);
  int ListInputStreams(AVFormatContext* ic, std::vector<AVPacket*>& queued, const String& AFileName);
  void AddInputStream(AVStream* st, unsigned i, const std::vector<TCodecTimeBase>& codecTimeBases);
  void ApplyDVDTitle(AVFormatContext* ic, Integer firstStream, const DVDInput::TDVDOpened& dvd);
  void AddInputFile(AVFormatContext* ic, Integer firstStream, AVIOContext* customIO, std::vector<AVPacket*>& queued);
  void ResetInputOptions();

  // The stages of TranscodeLoop.
  Integer ChooseInputFile(const std::vector<bool>& notReady);
  int ReadInputPacket(TAVInputFile& source, AVFormatContext* ic, AVPacket* pkt);
  void NoteInputReach(TAVInputFile& source, const AVFormatContext* ic, const AVPacket* pkt);
  void AdjustInputTimestamps(Integer fileIndex, const AVFormatContext* ic, TAVInputStream* ist, AVPacket* pkt);
  void NotePacketJump(Integer fileIndex, TAVInputStream* ist, const AVPacket* pkt);
  void ReadDiscardedForPlace(bool ARead);
  void NoteBrokenEnds();
  bool CouldHoldLeap(Integer fileIndex, const TAVInputStream* ist, const AVPacket* pkt, Int64 ALeap) const;
  // AAt: the place in the file's bytes past which the loss lies, or -1.
  void NoteReadDamage(Integer fileIndex, Int64 AAt);
  void NoteLostBytes(Integer fileIndex, const AVPacket* pkt);
  void NoteBytesLost(Integer fileIndex, const AVPacket* pkt, Int64 APassedOver);
  void NoteIndexedPlace(TAVInputStream* ist, const AVPacket* pkt);
  bool PastRecordingTime(TAVInputStream* ist, const AVPacket* pkt);
  bool InputReadFailed(Integer fileIndex, AVFormatContext* ic, int ret, Integer& damagedReads);
  bool ForwardInputPacket(Integer fileIndex, AVFormatContext* ic, AVPacket* pkt);

  // The encoder a new stream names, raising the failure to find it; the
  // libraries' media type and codec id go as ints, as this header is read
  // where their headers are not.
  const AVCodec* StreamEncoder(AVFormatContext* AContext, AnsiString& AName, int AKind, int& AId);

  // The stages of OpenOutputFile.
  void DropOutputStreams(Integer index);
  void RemoveOutputEntry(Integer index, AVFormatContext* oc);
  bool WantedOutputKinds(const AVOutputFormat* of, bool AJoin, bool& useVideo, bool& useAudio, bool& useSub,
                         bool& useData);
  bool AddOutputStreams(AVFormatContext* oc, Integer index, bool useVideo, bool useAudio, bool useSub, bool useData);
  bool OpenOutputIO(AVFormatContext* oc, const AnsiString& name, const String& AFileName, Integer index, int AHandle);
  void ApplyMuxerOptions(AVFormatContext* oc);
  void ResetOutputOptions();

  // The stages of AudioOut.
  bool NoteAudioChange(TAVOutputStream* AOst, TAVInputStream* AIst, const AVFrame* AFrame, int inChannels);
  // Empty when the frame can be converted, else why not.
  String OpenAudioResampler(TAVOutputStream* AOst, const AVFrame* AFrame, AVChannelLayout& inLayout);
  void SyncAudioClock(TAVOutputStream* AOst, TAVInputStream* AIst, int& dropOut, int& silence);
  void QueueAudioSilence(TAVOutputStream* AOst, int silence);
  void EncodeQueuedAudio(TAVOutputStream* AOst);

  // The stages of ConfigureVideoFilters.
  int LinkUprightFilters(AVFilterGraph* graph, const String& upright, AVFilterContext*& last);
  int BuildVideoFilterGraph(TAVInputStream* AIst, TAVOutputStream* AOst, const String& library, bool natives,
                            const String& upright, Integer uprightWidth, Integer uprightHeight, const AVRational& sar);
  int ConfigureNativeStages(TAVOutputStream* AOst, Integer& width, Integer& height, Integer& format,
                            AVRational& outSar);
  void ApplyFilteredSize(TAVOutputStream* AOst, Integer width, Integer height, const AVRational& outSar);

  // The stages of OutputPacket.
  // Whether the outputs take the stream's frame or packet at its position,
  // AAt its time (microseconds of the run): past the outputs' start and
  // past the place its file was sought to.
  bool Serves(TAVInputStream* AIst, Int64 AAt);
  bool CopyInputPacket(TAVInputStream* AIst, Integer AIstIndex, const AVPacket* APacket);
  bool DecodeSubtitlePacket(TAVInputStream* AIst, Integer AIstIndex, const AVPacket* APacket);
  void PrepareDecodedFrame(TAVInputStream* AIst, AVFrame* frame);
  // The decoder's next frame as avcodec_receive_frame gives it; with
  // deinterlacing, a video stream's next picture deinterlaced.
  int ReceiveDecodedFrame(TAVInputStream* AIst, AVFrame* AFrame);
  bool OpenDeinterlacer(TAVInputStream* AIst, const AVFrame* AFrame);
  void PaceRealTime(const TAVInputStream* AIst);
};

namespace FFmpeg {
// Start-up state of the unit: the codec lock and the post-hook lock.
TCriticalSection& CodecLock();
TCriticalSection& PostHookLock();
}  // namespace FFmpeg
