#include "media/FFmpeg.h"

#include <sys/stat.h>

#include <new>

#include "core/Clock.h"
#include "core/Files.h"
#include "core/ScopeGuard.h"
#include "core/SyncObjs.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "media/FFmpegStreams.h"
#include "media/FrameHook.h"
#include "media/FrameOutput.h"
#include "media/MyUtils.h"
#include "media/StreamProtocol.h"

QV_CLASS_IMPL(TCustomFFmpeg, TObject)
QV_CLASS_IMPL(FFmpegException, Exception)

namespace FFmpeg {
TCriticalSection& CodecLock() {
  static TCriticalSection lock;
  return lock;
}
TCriticalSection& PostHookLock() {
  static TCriticalSection lock;
  return lock;
}
}  // namespace FFmpeg

// Runs one conversion. The conversion object keeps and frees its threads,
// so none of them outlives the object or the process's shutdown.
class TConvertThread : public TThread {
 public:
  explicit TConvertThread(TCustomFFmpeg* AOwner, TThreadPriority APriority) : FOwner(AOwner) { SetPriority(APriority); }
  ~TConvertThread() override { TerminateAndWait(); }

 protected:
  void Execute() override {
    // A run started again from this one's end has reset the event for
    // itself: only the object's current run thread tells of its end.
    auto stop = ScopeExit([&] {
      std::lock_guard hold(*FOwner->FThreadLock);
      if (FOwner->FRunThread == this) FOwner->FStopEvent->SetEvent();
    });
    FOwner->Run();
  }

 private:
  TCustomFFmpeg* FOwner;
};

// Ends a conversion that never started.
class TDoTerminateThread : public TThread {
 public:
  explicit TDoTerminateThread(TCustomFFmpeg* AOwner) : FOwner(AOwner) {}
  ~TDoTerminateThread() override { TerminateAndWait(); }

 protected:
  void Execute() override {
    // Also when the notice's handler raised: a stop waits for this.
    auto ended = ScopeExit([&] { FOwner->FTermEvent->SetEvent(); });
    FOwner->NotifyTerminated();
  }

 private:
  TCustomFFmpeg* FOwner;
};

namespace {

bool LibrariesLoaded() { return FFLoad::Loader()->Loaded(AllLibraries); }

void LogQuiet(TObject* Sender, const String& AText) { FFLog::FFLogger()->Log(Sender, llQuiet, AText); }

// Only a regular file that this run made is removed (AAlways, or when it is
// empty); devices and files that were there before stay.
void RemoveCreated(const char* AUrl, bool ACreated, bool AAlways) {
  if (!ACreated || !AUrl) return;
  struct stat st;
  if (::stat(AUrl, &st) == 0 && S_ISREG(st.st_mode) && (AAlways || st.st_size == 0)) ::unlink(AUrl);
}

}  // namespace

TCustomFFmpeg::TCustomFFmpeg(Integer AMaxFiles) : FMaxFiles(AMaxFiles) {
  Assert(AMaxFiles >= 1 && AMaxFiles <= 512, u"AMaxFiles out of 1..512");
  Finput_files.resize(AMaxFiles);
  Finput_files_ts_scale.resize(AMaxFiles);
  Foutput_files.resize(AMaxFiles);
  Foutput_state.resize(AMaxFiles);
  Finput_files_ts_offset.resize(AMaxFiles);
  FStopEvent = new TEvent(true, true);
  FTermEvent = new TEvent(true, true);
  FThreadLock = new TCriticalSection;
  FInputVideoHook = new TFormatConverter;
  FOutputVideoHook.Converter = new TFormatConverter;
  ResetOptions();
}

TCustomFFmpeg::~TCustomFFmpeg() {
  Stop(true);
  delete FTermThread;
  delete FRetiredThread;
  delete FRunThread;
  CloseAll();
  FreeSettings();
  FFUtils::FreeOptions(FOptions);
  delete FInputVideoHook;
  delete FOutputVideoHook.Converter;
  delete FOutputVideoHook.Previewer;
  delete FOutputVideoHook.Bitmap;
  if (FOutputVideoHook.Scaler) FFAPI::sws_freeContext(FOutputVideoHook.Scaler);
  if (FOutputVideoHook.Scaled) FFAPI::av_frame_free(&FOutputVideoHook.Scaled);
  delete FStopEvent;
  delete FTermEvent;
  delete FThreadLock;
}

void TCustomFFmpeg::FreeSettings() {
  if (Fmetadata && FFAPI::av_dict_free) FFAPI::av_dict_free(&Fmetadata);
  Fmetadata = nullptr;
}

void TCustomFFmpeg::ResetPostHookContext() {
  // The main thread frees the previewer too when it switches preview off.
  TCriticalSection& lock = FFmpeg::PostHookLock();
  TObject* previewer;
  {
    std::lock_guard hold(lock);
    previewer = FOutputVideoHook.Previewer;
    FOutputVideoHook.Previewer = nullptr;
  }
  delete previewer;
  FOutputVideoHook.preview_last_time = 0;
  FOutputVideoHook.preview_cur_time = 0;
}

void TCustomFFmpeg::ResetOptions() {
  // The run under way reads the files and streams a reset would free.
  if (!LibrariesLoaded() || FConverting) return;
  // The files opened so far go with their streams and contexts: a file
  // opened after this numbers its streams from 0.
  CloseAll();
  FreeSettings();
  static_cast<TConverterSettings&>(*this) = TConverterSettings();
  Finput_files_ts_offset.assign(FMaxFiles, 0);
  for (auto& f : Finput_files) f = TAVInputFile();
  for (auto& s : Finput_files_ts_scale) s.clear();
  Fnb_input_files = 0;
  std::fill(Foutput_files.begin(), Foutput_files.end(), nullptr);
  std::fill(Foutput_state.begin(), Foutput_state.end(), TOutputFileState());
  Fnb_output_files = 0;
  Fstream_maps.clear();
  FFUtils::InitOptions(FOptions, 4);
  {
    TCriticalSection& lock = FFmpeg::CodecLock();
    std::lock_guard hold(lock);
    FEncoderList.clear();
    FDecoderList.clear();
  }
  FThread = nullptr;
  FrameHook::ReleaseHooks(FFirstHook);
  FInputPictureBuf.clear();
  FOutputPictureBuf.clear();
  ResetPostHookContext();
  FPostHooks = TPostHooks();
  FPostHooksChanged = false;
  FJoinMode = false;
  FConverting = false;
  FBroken = false;
  FFinished = false;
  FTerminated = false;
  FFatalException = false;
  FCutShort.clear();
  FDamageInside = false;
  FEndNote.clear();
  FKeepCutShort = false;
  FTotalOutputDuration = -1;
}

void TCustomFFmpeg::CloseAll() {
  if (!LibrariesLoaded()) return;
  CleanupRun();
  const Integer outputs = FJoinMode ? std::min<Integer>(Fnb_output_files, 1) : Fnb_output_files;
  for (Integer i = 0; i < outputs; ++i) {
    AVFormatContext* ctx = Foutput_files[i];
    if (!ctx) continue;
    if (ctx->flags & AVFMT_FLAG_CUSTOM_IO) {
      // The last buffered bytes go out here: their failure (a full disk) is
      // the run's as well.
      int ret = 0;
      if (ctx->pb) {
        FFAPI::avio_flush(ctx->pb);
        ret = ctx->pb->error;
      }
      StreamProtocol::CloseEngineIO(ctx->pb);
      if (ret < 0 && FFinished) {
        FFinished = false;
        RecordFatal(OutputErrorText(FileNameToString(ctx->url ? ctx->url : ""), ret));
      }
    } else if (ctx->oformat && !(ctx->oformat->flags & AVFMT_NOFILE) && ctx->pb) {
      // An error kept in the I/O context shows only here; the output is then
      // not usable, whatever the run thought of itself.
      const int ret = FFAPI::avio_closep(&ctx->pb);
      if (ret < 0 && FFinished) {
        FFinished = false;
        RecordFatal(OutputErrorText(FileNameToString(ctx->url ? ctx->url : ""), ret));
      }
    }
    if (ctx->oformat && !(ctx->oformat->flags & AVFMT_NOFILE)) {
      // A failed run leaves nothing it made; a stopped one keeps its output
      // only when that is a playable file.
      const TOutputFileState& state = Foutput_state[i];
      const bool keep = FFinished || ((FBroken || FKeepCutShort) && state.Packets > 0 && state.TrailerWritten);
      RemoveCreated(ctx->url, state.Created, !keep);
    }
    FFAPI::avformat_free_context(ctx);
  }
  std::fill(Foutput_files.begin(), Foutput_files.end(), nullptr);
  std::fill(Foutput_state.begin(), Foutput_state.end(), TOutputFileState());
  for (TOutputFrameInfo*& info : Fraw_outputs) {
    FrameOutput::Detach(info);
    delete info;
    info = nullptr;
  }
  Fnb_output_files = 0;
  for (TAVInputStream* ist : Finput_streams) delete ist;
  Finput_streams.clear();
  for (Integer i = 0; i < Fnb_input_files; ++i) {
    if (Finput_files[i].ctx) FFAPI::avformat_close_input(&Finput_files[i].ctx);
    StreamProtocol::CloseEngineIO(Finput_files[i].custom_io);
    for (AVPacket*& q : Finput_files[i].queued) FFAPI::av_packet_free(&q);
    Finput_files[i] = TAVInputFile();
    Finput_files_ts_scale[i].clear();
  }
  Fnb_input_files = 0;
  FJoinMode = false;
  Fintra_matrix.clear();
  Finter_matrix.clear();
  Fvstats_filename.clear();
  Fpass_logfilename_prefix.clear();
  Fstreamid_map.clear();
  Fstream_maps.clear();
  Fmeta_data_maps.clear();
  Fchapter_maps.clear();
  Fvideo_standard.clear();
  // A codec asked for by name goes with the files it was meant for.
  Fvideo_codec_name.clear();
  Faudio_codec_name.clear();
  Fsubtitle_codec_name.clear();
  Fdata_codec_name.clear();
  Fvideo_rc_override_string.clear();
  for (AVDictionary** dict : {&FOptions.format_opts, &FOptions.video_opts, &FOptions.audio_opts, &FOptions.sub_opts})
    FFAPI::av_dict_free(dict);
  FreeSettings();
  FrameHook::ReleaseHooks(FFirstHook);
  FInputPictureBuf.clear();
  FOutputPictureBuf.clear();
  ResetPostHookContext();
}

void TCustomFFmpeg::RecordFatal(const String& AMessage) {
  // Kept before it is logged: a host's log handler that throws must not
  // take the run's error with it, nor the end of the run that follows.
  FFatalException = true;
  FFatalMessage = AMessage;
  try {
    LogQuiet(this, AMessage);
  } catch (...) {
  }
}

template <typename TStep>
void TCustomFFmpeg::RunStep(TStep&& AStep) {
  try {
    AStep();
  } catch (const TRunStopped&) {
  } catch (const Exception& e) {
    RecordFatal(e.Message());
  } catch (const std::bad_alloc&) {
    RecordFatal(u"Could not alloc buffer.");
  } catch (const std::exception& e) {
    RecordFatal(UTF8ToString(e.what()));
  } catch (...) {
    // A host's event handler may throw anything: the run still ends, closes
    // its files and tells of its end.
    RecordFatal(u"Unknown error");
  }
}

TThread* TCustomFFmpeg::StartConvert(bool AUseThread, TThreadPriority APriority) {
  if (FConverting || FTerminated) return nullptr;
  const char16_t* missing = Fnb_output_files == 0  ? u"At least one output file must be specified"
                            : Fnb_input_files == 0 ? u"At least one input file must be specified"
                                                   : nullptr;
  if (missing) {
    CloseAll();
    RecordFatal(missing);
    NotifyTerminated();
    return nullptr;
  }
  FConverting = true;
  FBroken = false;
  FFinished = false;
  FCutShort.clear();
  FDamageInside = false;
  FEndNote.clear();
  FKeepCutShort = false;
  FTerminated = false;
  if (!AUseThread) {
    Run();
    return nullptr;
  }
  // A run before a reset of the options left its thread: it goes once its
  // last steps are over, before the stop event is reset for this run. When
  // this is that thread, it is kept until the next start or the object's
  // end, which wait for it: its last steps still use the object.
  if (FRunThread) {
    TThread* previous;
    {
      std::lock_guard hold(*FThreadLock);
      previous = FRunThread;
      FRunThread = nullptr;
    }
    // An ended thread's id may be the system's again, for this very thread.
    if (FRetiredThread && (FRetiredThread->Finished() || FRetiredThread->ThreadID() != GetCurrentThreadId())) {
      delete FRetiredThread;
      FRetiredThread = nullptr;
    }
    if (previous->ThreadID() == GetCurrentThreadId())
      FRetiredThread = previous;
    else
      delete previous;
  }
  // Reset here, not in the thread: a stop that comes before the thread runs
  // must still wait for it.
  FStopEvent->ResetEvent();
  std::lock_guard hold(*FThreadLock);
  FThread = new TConvertThread(this, APriority);
  FRunThread = FThread;
  TThread* thread = FThread;
  return thread;
}

void TCustomFFmpeg::Run() {
  FFinished = false;
  const bool worker = GetCurrentThreadId() != MainThreadID();
  const TInterruptProc broken(this, &TCustomFFmpeg::CheckBroken);
  if (worker) FFLoad::InterruptList()->Add(GetCurrentThreadId(), this, broken);
  RunStep([this] { Transcode(); });
  if (worker) FFLoad::InterruptList()->Remove(GetCurrentThreadId(), this, broken);
  // Each step after the transcode fails on its own: the later ones still run.
  for (std::vector<AVCodecContext*>* list : {&FEncoderList, &FDecoderList}) {
    TCriticalSection& lock = FFmpeg::CodecLock();
    std::lock_guard hold(lock);
    RunStep([list] {
      for (AVCodecContext*& ctx : *list)
        if (ctx) {
          if (ctx->stats_out) {
            FFAPI::av_freep(&ctx->stats_out);
          }
          FFAPI::avcodec_free_context(&ctx);
        }
      list->clear();
    });
  }
  RunStep([this] { CloseAll(); });
  RunStep([this] { NotifyTerminated(); });
  // Lets the logger deliver a pending repeat note; a host's handler that
  // fails on it loses the note, not the run's end.
  try {
    FFLog::LibraryLog(nullptr, AV_LOG_QUIET, "%s", "");
  } catch (...) {
  }
}

void TCustomFFmpeg::NotifyTerminated() {
  // Ended before no longer converting: a StopOrTerminate between the two
  // would otherwise find neither and give a second end notice.
  FTerminated = true;
  FConverting = false;
  {
    std::lock_guard hold(*FThreadLock);
    FThread = nullptr;
  }
  if (Assigned(FOnTerminate)) FOnTerminate(this);
}

void TCustomFFmpeg::Stop(bool AWaitForStop) {
  FStopAt = ClockMicroseconds();
  FBroken = true;
  bool threaded, own = false;
  {
    std::lock_guard hold(*FThreadLock);
    threaded = FThread != nullptr;
    if (threaded) own = FThread->ThreadID() == GetCurrentThreadId();
    if (threaded && FThread->Suspended()) FThread->Resume();
  }
  if (threaded) {
    // An event of the run that stops it cannot wait for its end, which
    // comes only once the event has returned.
    if (AWaitForStop && !own) MyUtils::WaitServing(*FStopEvent);
  } else {
    FLastRead = 0;
  }
}

void TCustomFFmpeg::StopOrTerminate(bool AWaitForStop) {
  if (FConverting) {
    Stop(AWaitForStop);
  } else if (!FTerminated) {
    if (FTermThread) {
      // An earlier call's notice may still be under way: once its thread is
      // gone, the object may have ended (or started again from its end), so
      // the choice is made anew. A thread ended before it ran leaves the
      // event to be set here.
      delete FTermThread;
      FTermThread = nullptr;
      FTermEvent->SetEvent();
      StopOrTerminate(AWaitForStop);
      return;
    }
    FTermEvent->ResetEvent();
    FTermThread = new TDoTerminateThread(this);
    FTermThread->Start();
    if (AWaitForStop) MyUtils::WaitServing(*FTermEvent);
  }
}

void TCustomFFmpeg::WaitTerminateNotice() {
  if (FTermThread) MyUtils::WaitServing(*FTermEvent);
}

void TCustomFFmpeg::Pause() {
  std::lock_guard hold(*FThreadLock);
  if (FThread && !FThread->Suspended()) FThread->Suspend();
}

void TCustomFFmpeg::HoldPoint() {
  TThread* thread;
  {
    std::lock_guard hold(*FThreadLock);
    thread = FThread;
  }
  if (thread) thread->CheckHold();
}

bool TCustomFFmpeg::Held() const {
  std::lock_guard hold(*FThreadLock);
  const bool held = FThread && FThread->Held();
  return held;
}

void TCustomFFmpeg::Resume() {
  std::lock_guard hold(*FThreadLock);
  if (FThread) FThread->Resume();
}

namespace {
// The checks answer the libraries from their C frames: nothing may unwind
// through those, so a line a host's handler fails on is lost.
void LogInterrupt(TObject* Sender, const String& AText) {
  try {
    FFLog::FFLogger()->Log(Sender, llInfo, AText);
  } catch (...) {
  }
}
}  // namespace

bool TCustomFFmpeg::CheckIOTimeout(TObject* Sender) {
  const Int64 last = FLastRead;
  if (last == std::numeric_limits<Int64>::max()) return false;
  // A stop ends the call whatever the time-out: it is how the user ends a
  // stalled open.
  if (last == 0) {
    LogInterrupt(this, u"connecting/reading/writing canceled");
    return true;
  }
  const Integer timeout = FReadTimeout;
  if (timeout > 0 && ClockMicroseconds() - last > Int64(timeout) * 1000) {
    FReadTimedOut = true;
    LogInterrupt(this, u"connecting/reading/writing timeout");
    return true;
  }
  return false;
}

// A stop aborts the I/O call under way when it came, not the trailer and
// the closing that the stop itself leads to.
bool TCustomFFmpeg::CheckBroken(TObject* Sender) {
  if (FBroken) {
    const Int64 started = FLastRead;
    if (started != std::numeric_limits<Int64>::max() && started < FStopAt) return true;
  }
  return CheckIOTimeout(Sender);
}

void TCustomFFmpeg::BeginGuardedIO() { FLastRead = ClockMicroseconds(); }
void TCustomFFmpeg::EndGuardedIO() { FLastRead = std::numeric_limits<Int64>::max(); }

// ---- record setters

void TCustomFFmpeg::SetProgramId(Integer AValue) {
  if (AValue >= 0) Fopt_programid = AValue;
}
void TCustomFFmpeg::SetAudioVolume(Integer AValue) {
  if (AValue >= 0) Faudio_volume = AValue;
}
void TCustomFFmpeg::SetAudioSyncMethod(Integer AValue) { Faudio_sync_method = AValue; }
void TCustomFFmpeg::SetVideoSyncMethod(Integer AValue) { Fvideo_sync_method = AValue; }
void TCustomFFmpeg::SetMuxMaxDelay(Single AValue) {
  if (AValue > 0) Fmux_max_delay = AValue;
}
void TCustomFFmpeg::SetMuxPreload(Single AValue) {
  if (AValue > 0) Fmux_preload = AValue;
}
void TCustomFFmpeg::SetStartTime(Int64 AValue) {
  if (AValue != FFUtils::NoTimestamp) Fstart_time = AValue;
}
void TCustomFFmpeg::SetRecordingTime(Int64 AValue) {
  if (AValue == FFUtils::NoTimestamp) return;
  Frecording_time = AValue;
  FTotalOutputDuration = AValue;
}
void TCustomFFmpeg::SetVideoHookBitsPixel(Integer AValue) {
  FInputVideoHook->SetBitsPixel(AValue);
  FOutputVideoHook.Converter->SetBitsPixel(AValue);
}
void TCustomFFmpeg::SetPostHooks(const TPostHooks& AValue) {
  // The run reads the set and paints with the previewer inside the lock.
  TCriticalSection& lock = FFmpeg::PostHookLock();
  std::lock_guard hold(lock);
  if (FPostHooks.Contains(phPreview) && !AValue.Contains(phPreview)) {
    delete FOutputVideoHook.Previewer;
    FOutputVideoHook.Previewer = nullptr;
  }
  FPostHooks = AValue;
}
void TCustomFFmpeg::SetPostHooksLocked(const TPostHooks& AValue) {
  TCriticalSection& lock = FFmpeg::PostHookLock();
  std::lock_guard hold(lock);
  SetPostHooks(AValue);
  FPostHooksChanged = true;
}
TPostHooks TCustomFFmpeg::PostHooks() const {
  TCriticalSection& lock = FFmpeg::PostHookLock();
  std::lock_guard hold(lock);
  const TPostHooks result = FPostHooks;
  return result;
}
