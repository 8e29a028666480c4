#include "media/FFEncoder.h"

#include <malloc.h>
#include <sys/prctl.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include "core/DateTime.h"
#include "core/TypInfo.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/SyncObjs.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "media/FFDecoder.h"
#include "media/FFLoad.h"
#include "media/FFPreview.h"
#include "media/MyUtils.h"
#include "media/StreamProtocol.h"

QV_CLASS_IMPL(TFFmpeg, TCustomFFmpeg)
QV_CLASS_IMPL(TCustomEncoder, TFFBaseComponent)
namespace {
const char16_t* const PriorityNames[] = {u"tpIdle",   u"tpLowest",  u"tpLower",       u"tpNormal",
                                         u"tpHigher", u"tpHighest", u"tpTimeCritical"};
const TEnumInfo PriorityInfo{u"TThreadPriority", PriorityNames, 7};

// The settings the application reads and writes as plain fields.
#define QV_ENCODER_FIELD(P_, K_, E_, D_)                                                               \
  TPropInfo {                                                                                          \
    .Name = u## #P_, .Kind = K_, .HasDefault = true, .Default = static_cast<Int64>(D_), .Enum = E_,    \
    .GetOrd = [](TObject* o) -> Int64 { return static_cast<Int64>(static_cast<TFFEncoder*>(o)->P_); }, \
    .SetOrd = [](TObject* o, Int64 v) {                                                                \
      using V = std::decay_t<decltype(static_cast<TFFEncoder*>(o)->P_)>;                               \
      static_cast<TFFEncoder*>(o)->P_ = static_cast<V>(v);                                             \
    }                                                                                                  \
  }
#define QV_ENCODER_EVENT(P_)                                                                                           \
  TPropInfo {                                                                                                          \
    .Name = u## #P_, .Kind = tkMethod,                                                                                 \
    .FindMethod = [](TObject* o, TObject* cand,                                                                        \
                     TMethod& out) { return qvTypInfo::FindBoundMethod(static_cast<TFFEncoder*>(o)->P_, cand, out); }, \
    .IsAssigned = [](TObject* o) { return static_cast<bool>(static_cast<TFFEncoder*>(o)->P_); },                       \
    .SetMethod = [](TObject* o, const TMethod& m) {                                                                    \
      using C = std::decay_t<decltype(static_cast<TFFEncoder*>(o)->P_)>;                                               \
      C c;                                                                                                             \
      if (m.Code) {                                                                                                    \
        if (*m.Code->ClosureType != typeid(C)) qvTypInfo::MethodTypeMismatch(u## #P_, m.Code->Name);                   \
        m.Code->Bind(m.Data, &c);                                                                                      \
      }                                                                                                                \
      static_cast<TFFEncoder*>(o)->P_ = c;                                                                             \
    }                                                                                                                  \
  }

const TPropInfo EncoderProps[] = {
    QV_PROP_BOOL(TFFEncoder, Preview, false),
    QV_PROP_BOOL(TFFEncoder, PreviewBitmap, false),
    QV_PROP_INT(TFFEncoder, ProgressInterval, 500),
    QV_ENCODER_FIELD(ThreadPriority, tkEnumeration, &PriorityInfo, tpNormal),
    QV_ENCODER_FIELD(TriggerEventInMainThread, tkEnumeration, &BooleanEnumInfo, true),
    QV_ENCODER_EVENT(OnAudioHook),
    QV_ENCODER_EVENT(OnBeforeFindStreamInfo),
    QV_ENCODER_EVENT(OnPreviewBitmap),
    QV_ENCODER_EVENT(OnProgress),
    QV_ENCODER_EVENT(OnTerminate),
    QV_ENCODER_EVENT(OnVideoInputHook),
    QV_ENCODER_EVENT(OnVideoOutputHook),
    QV_ENCODER_EVENT(OnFrameInputHook),
    QV_ENCODER_EVENT(OnFrameOutputHook),
};
#undef QV_ENCODER_FIELD
#undef QV_ENCODER_EVENT
// Form descriptions create the encoder by class name.
const bool EncoderClassRegistered = (RegisterClass(TFFEncoder::StaticClass()), true);
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TFFEncoder, TCustomEncoder, EncoderProps)

namespace {

bool InMainThread() { return GetCurrentThreadId() == MainThreadID(); }

// Runs the call on the main thread and waits for it; at once when already there.
void CallMain(const TThreadMethod& ACall) {
  if (InMainThread())
    ACall();
  else
    TThread::Synchronize(nullptr, ACall);
}

// Leaves a lock that the caller holds for the time of a wait for the main
// thread, which may itself want the lock meanwhile.
class TLockRelease {
 public:
  explicit TLockRelease(TCriticalSection& ALock) : FLock(ALock) { FLock.unlock(); }
  ~TLockRelease() { FLock.lock(); }

 private:
  TCriticalSection& FLock;
};

// Takes a lock that a relay may hold while it waits for the main thread to
// run its handler: on the main thread the hand-overs are served meanwhile,
// as neither could go on otherwise.
class TServedLock {
 public:
  explicit TServedLock(TCriticalSection& ALock) : FLock(ALock) {
    if (!InMainThread())
      FLock.Enter();
    else
      while (!FLock.TryEnter()) CheckSynchronize(1);
  }
  ~TServedLock() { FLock.Leave(); }
  TServedLock(const TServedLock&) = delete;
  TServedLock& operator=(const TServedLock&) = delete;

 private:
  TCriticalSection& FLock;
};

String Dec(Integer AValue) { return IntToStr(AValue); }

// The encoders whose handlers this thread is running while a conversion
// waits for them to return (reports, previews, hooks), innermost last.
thread_local std::vector<const TCustomEncoder*> HandlersRunning;

bool RunningHandlerOf(const TCustomEncoder* AEncoder) {
  return std::find(HandlersRunning.begin(), HandlersRunning.end(), AEncoder) != HandlersRunning.end();
}

}  // namespace

// Delivers the terminate notices in the order they were sent, one after the
// other, on a thread of its own (started with the first notice): the sender
// holds the encoder's terminate lock and must not wait for the main thread.
class TTerminateNotices {
 public:
  explicit TTerminateNotices(TCustomEncoder* AEncoder) : FEncoder(AEncoder) {}
  // Waits for the notices under way; the encoder's handler is gone by then,
  // so the rest are dropped.
  ~TTerminateNotices() {
    {
      std::lock_guard<std::mutex> g(FLock);
      FStopping = true;
    }
    FChanged.notify_all();
    if (FThread) FThread->WaitFor();
  }
  TTerminateNotices(const TTerminateNotices&) = delete;
  TTerminateNotices& operator=(const TTerminateNotices&) = delete;

  void Send(const TTerminateInfo& AInfo, bool AInMainThread) {
    {
      std::lock_guard<std::mutex> g(FLock);
      FPending.push_back({AInfo, AInMainThread});
      if (!FThread) {
        FThread = std::make_unique<TDeliverer>(this);
        FThread->Start();
      }
    }
    FChanged.notify_one();
  }

 private:
  struct TNotice {
    TTerminateInfo Info;
    bool InMainThread;
  };
  class TDeliverer : public TThread {
   public:
    explicit TDeliverer(TTerminateNotices* AOwner) : FOwner(AOwner) {}
    ~TDeliverer() override { TerminateAndWait(); }

   protected:
    void Execute() override { FOwner->Deliver(); }

   private:
    TTerminateNotices* FOwner;
  };

  void Deliver() {
    std::unique_lock<std::mutex> g(FLock);
    for (;;) {
      FChanged.wait(g, [this] { return FStopping || !FPending.empty(); });
      if (FPending.empty()) return;
      const TNotice notice = std::move(FPending.front());
      FPending.pop_front();
      g.unlock();
      FEncoder->DeliverTerminate(notice.Info, notice.InMainThread);
      g.lock();
    }
  }

  TCustomEncoder* FEncoder;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TNotice> FPending;
  bool FStopping = false;
  std::unique_ptr<TDeliverer> FThread;
};

// Hands the preview pictures to the main thread without waiting for it to
// draw them: a wait would hold the conversion, and the codec threads it
// feeds, for as long as the main thread takes to be scheduled, ten times a
// second. The worker copies each picture into the pending bitmap; the main
// thread swaps it with the shown one and draws that outside the lock. One
// picture waits at a time: a newer one replaces it.
class TPreviewHandOver : public std::enable_shared_from_this<TPreviewHandOver> {
 public:
  explicit TPreviewHandOver(TCustomEncoder* AEncoder) : FEncoder(AEncoder) {}
  TPreviewHandOver(const TPreviewHandOver&) = delete;
  TPreviewHandOver& operator=(const TPreviewHandOver&) = delete;

  // The worker's side; false when the picture cannot be copied.
  bool Post(TObject* APicture, const TPreviewInfo& AInfo) {
    auto* picture = dynamic_cast<TBitmap*>(APicture);
    if (!picture) return false;
    std::lock_guard<std::mutex> g(FLock);
    if (!FEncoder) return true;
    CopyPicture(*picture, FPending);
    FInfo = AInfo;
    if (FQueued) return true;
    const std::weak_ptr<TPreviewHandOver> self = weak_from_this();
    TThread::Queue(nullptr, [self] {
      if (const auto handOver = self.lock()) handOver->Deliver();
    });
    FQueued = true;
    return true;
  }

  // The encoder going: no picture is delivered to it after this returns.
  void Detach() {
    std::unique_lock<std::mutex> g(FLock);
    FEncoder = nullptr;
    // A delivery under way on the main thread ends first; on the main
    // thread itself, this is that delivery's handler.
    if (!InMainThread()) FDelivered.wait(g, [this] { return !FDelivering; });
  }

 private:
  void Deliver() {
    TCustomEncoder* encoder;
    TPreviewInfo info;
    {
      std::lock_guard<std::mutex> g(FLock);
      FQueued = false;
      if (!FEncoder || FDelivering) return;
      std::swap(FPending, FShown);
      info = FInfo;
      encoder = FEncoder;
      FDelivering = true;
    }
    auto done = ScopeExit([this] {
      std::lock_guard<std::mutex> g(FLock);
      FDelivering = false;
      FDelivered.notify_all();
    });
    info.Bitmap = FShown.get();
    encoder->DeliverPreview(info);
  }

  // Row by row into a bitmap of the same size and format, kept from the
  // pictures before.
  static void CopyPicture(TBitmap& ASource, std::unique_ptr<TBitmap>& ATarget) {
    if (!ATarget) ATarget = std::make_unique<TBitmap>();
    const TPixelFormat format = ASource.PixelFormat();
    const Integer bytes = format == pf24bit ? 3 : format == pf32bit ? 4 : 0;
    if (!bytes) {
      ATarget->Assign(&ASource);
      return;
    }
    if (ATarget->PixelFormat() != format) ATarget->SetPixelFormat(format);
    if (ATarget->Width() != ASource.Width() || ATarget->Height() != ASource.Height())
      ATarget->SetSize(ASource.Width(), ASource.Height());
    const size_t row = static_cast<size_t>(ASource.Width()) * bytes;
    for (Integer y = 0; y < ASource.Height(); ++y) std::memcpy(ATarget->ScanLine(y), ASource.ScanLine(y), row);
  }

  std::mutex FLock;
  std::condition_variable FDelivered;
  TCustomEncoder* FEncoder;
  std::unique_ptr<TBitmap> FPending, FShown;
  TPreviewInfo FInfo;
  bool FQueued = false;
  bool FDelivering = false;
};

// ---------------------------------------------------------------- TFFmpeg

TFFmpeg::TFFmpeg(TCustomEncoder* AParent, Integer AMaxFiles) : TCustomFFmpeg(AMaxFiles), FParent(AParent) {
  FDecoders.resize(AMaxFiles);
  FInputOptions.resize(AMaxFiles);
  FOutputOptions.resize(AMaxFiles);
}

TFFmpeg::~TFFmpeg() {
  // A task freed while it runs sends no more events.
  FOnAudioHook = nullptr;
  FOnPreviewBitmap = nullptr;
  FOnProgress = nullptr;
  FOnTerminate = nullptr;
  FOnInputVideoHook = nullptr;
  FOnOutputVideoHook = nullptr;
  FOnInputFrameHook = nullptr;
  FOnOutputFrameHook = nullptr;
  Stop(true);
  FDecoders.clear();
}

TFFDecoder* TFFmpeg::Decoder(Integer AFileIndex) const {
  return AFileIndex >= 0 && AFileIndex < FMaxFiles ? FDecoders[AFileIndex].get() : nullptr;
}

TInputOptions TFFmpeg::InputOptions(Integer AFileIndex) const {
  return AFileIndex >= 0 && AFileIndex < FMaxFiles ? FInputOptions[AFileIndex] : TInputOptions();
}

TOutputOptions TFFmpeg::OutputOptions(Integer AFileIndex) const {
  return AFileIndex >= 0 && AFileIndex < FMaxFiles ? FOutputOptions[AFileIndex] : TOutputOptions();
}

void TFFmpeg::ApplyExtOptions(const String& AText, bool AInput) {
  for (const FFEncode::TOptionLine& line : FFEncode::SplitOptionLines(AText)) {
    const String name = LowerCase(line.Name);
    if (name == u"newvideo" || name == u"newaudio" || name == u"newsubtitle" || name == u"newdata" ||
        name == u"vfilters" || name == u"vf")
      continue;
    if (!AInput && (name == u"acodec" || name == u"vcodec" || name == u"scodec" || name == u"dcodec" || name == u"s"))
      continue;
    SetExtOption(name, line.Value);
  }
}

bool TFFmpeg::AddInput(const String& AFileName, const TInputOptions* AOptions) {
  const Integer index = Fnb_input_files;
  HaltOnInvalidOption = FParent->HaltOnInvalidOption;
  {
    auto undo = ScopeFail([&] { FFEncode::InitInputOptions(FInputOptions[index]); });
    if (AOptions) {
      TInputOptions& stored = FInputOptions[index];
      stored = *AOptions;
      if (stored.FileName.empty()) stored.FileName = AFileName;
      ApplyExtOptions(stored.ExtOptions, true);
      if (!stored.ForceFormat.empty()) Flast_asked_format = stored.ForceFormat;
      SetStartTime(stored.TimeStart);
      SetProgramId(stored.ProgramID);
    } else {
      FFEncode::InitInputOptions(FInputOptions[index]);
    }
    SetReadTimeout(FParent->ReadTimeout);
    if (!OpenInputFile(AFileName)) {
      FFEncode::InitInputOptions(FInputOptions[index]);
      return false;
    }
  }
  auto decoder = std::make_unique<TFFDecoder>(nullptr);
  decoder->SetFileHandle(Finput_files[index].ctx);
  FDecoders[index] = std::move(decoder);
  return true;
}

void TFFmpeg::Generic(const char16_t* AName, Integer AValue) {
  if (AValue > 0) SetExtOption(AName, Dec(AValue));
}

void TFFmpeg::ApplyStreamInfo(const TStreamInfo& AInfo) {
  if (AInfo.TimeStamp >= 0) {
    const Double local = AInfo.TimeStamp == 0 ? static_cast<Double>(Now()) : AInfo.TimeStamp;
    Frecording_timestamp =
        static_cast<Int64>(std::llround((local - 25569.0 - MyUtils::LocalTimeZoneOffset()) * 86400.0));
  }
  if (AInfo.Year > 0) SetExtOption(u"metadata", u"year=" + Dec(AInfo.Year));
  if (AInfo.Track > 0) SetExtOption(u"metadata", u"track=" + Dec(AInfo.Track));
  const std::pair<const char16_t*, const AnsiString*> texts[] = {
      {u"title", &AInfo.Title},     {u"author", &AInfo.Author}, {u"copyright", &AInfo.Copyright},
      {u"comment", &AInfo.Comment}, {u"album", &AInfo.Album},   {u"genre", &AInfo.Genre},
  };
  for (const auto& t : texts)
    if (!t.second->empty()) SetExtOption(u"metadata", String(t.first) + u"=" + UTF8ToString(*t.second));
}

// The record's fields in their table order, each under its condition.
void TFFmpeg::ApplyOutputRecord(const TOutputOptions& O) {
  if (!O.ForceFormat.empty()) Flast_asked_format = O.ForceFormat;
  Generic(u"packetsize", O.PacketSize);
  Generic(u"muxrate", O.MuxRate);
  SetMuxMaxDelay(O.MuxDelay);
  SetMuxPreload(O.MuxPreload);
  if (O.DisableAudio) Faudio_disable = true;
  SetAudioVolume(O.AudioVolume);
  if (O.AudioChannels > 0) Faudio_channels = O.AudioChannels;
  if (O.AudioSampleRate > 0) Faudio_sample_rate = O.AudioSampleRate;
  if (O.TargetType == ttIgnore) Generic(u"ab", O.AudioBitrate);
  Generic(u"abt", O.AudioBitRateTolerance);
  Faudio_language = O.AudioLanguage;
  SetAudioSyncMethod(O.AudioSyncMethod);
  if (!O.AudioTag.empty()) SetExtOption(u"atag", O.AudioTag);
  if (O.DisableVideo) Fvideo_disable = true;
  if (!O.FrameRate.empty()) SetExtOption(u"r", O.FrameRate);
  if (!O.FrameAspectRatio.empty()) SetExtOption(u"aspect", O.FrameAspectRatio);
  Generic(u"g", O.GroupPictureSize);
  if (O.TargetType == ttIgnore) Generic(u"vb", O.VideoBitrate);
  Generic(u"maxrate", O.VideoMaxRate);
  Generic(u"minrate", O.VideoMinRate);
  Generic(u"bt", O.VideoBitRateTolerance);
  Generic(u"bufsize", O.VideoBufSize);
  SetVideoSyncMethod(O.VideoSyncMethod);
  if (!O.VideoTag.empty()) SetExtOption(u"vtag", O.VideoTag);
  Fvideo_language = O.VideoLanguage;
  if (O.DisableSubtitle) Fsubtitle_disable = true;
  Fsubtitle_language = O.SubtitleLanguage;
  Finput_sync = O.InputSync;
  if (O.CopyTimestamp) Fcopy_ts = true;
  SetStartTime(O.TimeStart);
  SetRecordingTime(O.TimeLength);
  ApplyStreamInfo(O.Info);
}

void TFFmpeg::AddRequestedStreams(const String& AExtOptions, std::vector<FFEncode::TOptionLine>& AList) {
  auto take = [&](const char16_t* AName) {
    for (size_t i = 0; i < AList.size(); ++i)
      if (AList[i].Name == AName) {
        const String value = AList[i].Value;
        AList.erase(AList.begin() + static_cast<std::ptrdiff_t>(i));
        SetExtOption(AName, value);
        return;
      }
    SetExtOption(AName, FFEncode::ListValue(AList, String(u"def_") + AName));
  };
  for (const FFEncode::TOptionLine& line : FFEncode::SplitOptionLines(AExtOptions)) {
    const String name = LowerCase(line.Name);
    if (name == u"newaudio") {
      take(u"acodec");
    } else if (name == u"newvideo") {
      take(u"vcodec");
      take(u"s");
      take(u"vf");
    } else if (name == u"newsubtitle") {
      take(u"scodec");
    } else if (name == u"newdata") {
      take(u"dcodec");
    } else {
      continue;
    }
    SetExtOption(name, line.Value);
  }
}

bool TFFmpeg::AddOutput(const String& AFileName, const TOutputOptions* AOptions) {
  const Integer index = Fnb_output_files;
  HaltOnInvalidOption = FParent->HaltOnInvalidOption;
  TOutputOptions& stored = FOutputOptions[index];
  stored = AOptions ? *AOptions : TOutputOptions();
  if (stored.FileName.empty()) stored.FileName = AFileName;
  const TOutputOptions O = stored;
  {
    auto undo = ScopeFail([&] { FFEncode::InitOutputOptions(stored); });
    std::vector<FFEncode::TOptionLine> list = FFEncode::CollectOutputDefaults(O);
    if (O.TargetType != ttIgnore) {
      static const char16_t* const kinds[] = {u"", u"vcd", u"svcd", u"dvd"};
      const char16_t* norm = O.NormType == ntPAL ? u"pal" : O.NormType == ntNTSC ? u"ntsc" : u"auto";
      SetTarget(kinds[O.TargetType], norm, O.NormDefault == ntNTSC ? u"ntsc" : u"pal");
    }
    for (const char16_t* kind : {u"acodec", u"vcodec", u"scodec", u"dcodec"})
      SetCodecName(kind, FFEncode::ListValue(list, String(u"def_") + kind));
    const String preset = FFEncode::ListValue(list, u"def_fpre");
    if (!preset.empty()) ApplyPreset(u"fpre", preset);
    ApplyExtOptions(O.ExtOptions, false);
    ApplyOutputRecord(O);
    SetFrameSize(FFEncode::ListValue(list, u"def_s"));
    SetVideoFilters(FFEncode::ListValue(list, u"def_vf"));
    TCustomEncoder* e = FParent;
    if (O.AudioHook) FOnAudioHook = FFmpeg::TAudioHookEvent(e, &TCustomEncoder::RelayAudioHook);
    if (O.VideoInputHook) FOnInputVideoHook = FFmpeg::TVideoHookEvent(e, &TCustomEncoder::RelayInputVideoHook);
    if (O.VideoOutputHook) FOnOutputVideoHook = FFmpeg::TVideoHookEvent(e, &TCustomEncoder::RelayOutputVideoHook);
    if (O.FrameInputHook) FOnInputFrameHook = FFmpeg::TFrameHookEvent(e, &TCustomEncoder::RelayInputFrameHook);
    if (O.FrameOutputHook) FOnOutputFrameHook = FFmpeg::TFrameHookEvent(e, &TCustomEncoder::RelayOutputFrameHook);
    SetVideoHookBitsPixel(O.VideoHookBitsPixel);
    if (OpenOutputFile(AFileName, O.Join, O.OutputHandle) <= index) {
      FFEncode::InitOutputOptions(stored);
      return false;
    }
    AddRequestedStreams(O.ExtOptions, list);
    if (O.Join) SetupJoinOutputs();
  }
  return true;
}

// ---------------------------------------------------------------- TCustomEncoder

TCustomEncoder::TCustomEncoder(TComponent* AOwner) : TFFBaseComponent(AOwner) {
  // Each thread that allocates would otherwise get an allocator pool of its
  // own (the conversion's worker, the codecs' threads), whose pages the
  // process keeps beside the main pool's: at its peak and after the jobs.
  // The codecs allocate their buffers once and reuse them, so one pool costs
  // them no time.
  static const bool OnePool = (mallopt(M_ARENA_MAX, 1), true);
  (void)OnePool;
  // The H.264 encoder asks for huge pages for its frame buffers. On a
  // desktop whose memory is fragmented each fault of one waits while the
  // kernel compacts memory and zeroes 2 MiB: seconds of system time a job,
  // against a gain in the encoder's own time too small to measure.
  static const bool SmallPages = (prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), true);
  (void)SmallPages;
  FAudioHookLock = new TCriticalSection;
  FPreviewLock = new TCriticalSection;
  FProgressLock = new TCriticalSection;
  FTerminateLock = new TCriticalSection;
  FVideoHookLock = new TCriticalSection;
  FFrameHookLock = new TCriticalSection;
  FFindStreamLock = new TCriticalSection;
  FAllEnded = new TEvent(true, true);
  FDecoder = std::make_unique<TFFDecoder>(nullptr);
  FNotices = std::make_unique<TTerminateNotices>(this);
  FPreviews = std::make_shared<TPreviewHandOver>(this);
}

TCustomEncoder::~TCustomEncoder() {
  // The handlers go first, each under the lock of its relay, so that no relay
  // calls one being cleared; then the tasks stop, serving the main thread's
  // hand-overs meanwhile; the locks go last.
  {
    TServedLock hold(*FAudioHookLock);
    OnAudioHook = nullptr;
  }
  {
    TServedLock hold(*FPreviewLock);
    OnPreviewBitmap = nullptr;
  }
  {
    TServedLock hold(*FProgressLock);
    OnProgress = nullptr;
  }
  {
    TServedLock hold(*FTerminateLock);
    OnTerminate = nullptr;
    // A task that ends while the others stop starts no waiting one.
    FPendingTasks = 0;
  }
  {
    TServedLock hold(*FVideoHookLock);
    OnVideoInputHook = nullptr;
    OnVideoOutputHook = nullptr;
  }
  {
    TServedLock hold(*FFrameHookLock);
    OnFrameInputHook = nullptr;
    OnFrameOutputHook = nullptr;
  }
  FPreviews->Detach();
  FTasks.clear();
  FDecoder.reset();
  // The notices under way use this object until they are done.
  FNotices.reset();
  // Taken and given back: a relay under way ends first.
  for (TCriticalSection* lock :
       {FAudioHookLock, FPreviewLock, FProgressLock, FTerminateLock, FVideoHookLock, FFrameHookLock, FFindStreamLock}) {
    TServedLock{*lock};
    delete lock;
  }
  delete FAllEnded;
}

bool TCustomEncoder::AVLibLoaded() const { return FFLoad::Loader()->Loaded(AllLibraries, this); }

bool TCustomEncoder::LoadAVLib(const String& APath) {
  FFLoad::Loader()->SetLibraryPath(APath);
  const bool ok = FFLoad::Loader()->Load(AllLibraries, this);
  if (!ok) FLastErrMsg = FFLoad::Loader()->LastErrMsg();
  return ok;
}

// A run cannot outlive the libraries it calls: it ends first, as a player
// stops playing before it unloads.
void TCustomEncoder::UnloadAVLib() {
  Stop(true);
  FFLoad::Loader()->Unload(AllLibraries, this);
}

void TCustomEncoder::CheckNotWorking(const char16_t* AName) const {
  if (FWorking) throw Exception(Format(u"Cannot %s while working.", {String(AName)}));
}

TFFmpeg* TCustomEncoder::Task(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= TasksCount()) throw EListError(Format(u"List index out of bounds (%d)", {AIndex}));
  return FTasks[AIndex].get();
}

std::unique_ptr<TFFmpeg> TCustomEncoder::NewTask() {
  auto task = std::make_unique<TFFmpeg>(this, CustomMaxFiles);
  task->HaltOnInvalidOption = HaltOnInvalidOption;
  task->Fverbose = Verbose;
  TPostHooks hooks;
  if (FPreview) hooks.Include(phPreview);
  if (FPreviewBitmap) hooks.Include(phBitmap);
  task->SetPostHooksLocked(hooks);
  task->FOnBeforeFindStreamInfo = TClosure<void(TObject*, void*)>(this, &TCustomEncoder::RelayBeforeFindStreamInfo);
  task->FOnPreviewBitmap = FFmpeg::TPreviewBitmapEvent(this, &TCustomEncoder::RelayPreviewBitmap);
  return task;
}

Integer TCustomEncoder::AddTask(const String& AFileName, const TInputOptions* AOptions) {
  CheckNotWorking(u"AddTask");
  std::unique_ptr<TFFmpeg> task;
  try {
    task = NewTask();
    if (!task->AddInput(AFileName, AOptions)) {
      FLastErrMsg = task->LastErrMsg();
      return -1;
    }
  } catch (const Exception& e) {
    FLastErrMsg = e.Message();
    return -1;
  }
  task->FOnProgress = FFmpeg::TProgressEvent(this, &TCustomEncoder::RelayProgress);
  task->FOnTerminate = TNotifyEvent(this, &TCustomEncoder::RelayTerminate);
  FTasks.push_back(std::move(task));
  return TasksCount() - 1;
}

Integer TCustomEncoder::AddTask(const String& AFileName, const String& AExtOptions) {
  const TInputOptions options = FFEncode::InputOptionsFromText(AExtOptions);
  return AddTask(AFileName, &options);
}

namespace {
// Keeps a stream openable by its name for the time of one call.
class TStreamEntry {
 public:
  explicit TStreamEntry(TStream* AStream) : FStream(AStream) { StreamProtocol::Enter(FStream); }
  ~TStreamEntry() { StreamProtocol::Remove(FStream); }
  TStreamEntry(const TStreamEntry&) = delete;
  TStreamEntry& operator=(const TStreamEntry&) = delete;

 private:
  TStream* FStream;
};
}  // namespace

Integer TCustomEncoder::AddTask(TStream* AStream, const String& APrivateData, const TInputOptions* AOptions) {
  CheckNotWorking(u"AddTask");
  TStreamEntry entry(AStream);
  return AddTask(StreamProtocol::StreamName(AStream, APrivateData), AOptions);
}

bool TCustomEncoder::SetOutputStream(Integer ATaskIndex, TStream* AStream, const String& APrivateData,
                                     const TOutputOptions* AOptions) {
  CheckNotWorking(u"SetOutputFile");
  TStreamEntry entry(AStream);
  return SetOutputFile(ATaskIndex, StreamProtocol::StreamName(AStream, APrivateData), AOptions);
}

bool TCustomEncoder::AddInputFile(Integer ATaskIndex, const String& AFileName, const TInputOptions* AOptions) {
  CheckNotWorking(u"AddInputFile");
  TFFmpeg* task = Task(ATaskIndex);
  if (task->nb_input_files() >= task->MaxFiles()) {
    FLastErrMsg = Format(u"max input files %d reached", {task->MaxFiles()});
    return false;
  }
  try {
    if (task->AddInput(AFileName, AOptions)) return true;
    FLastErrMsg = task->LastErrMsg();
  } catch (const Exception& e) {
    FLastErrMsg = e.Message();
  }
  return false;
}

bool TCustomEncoder::AddInputFile(Integer ATaskIndex, const String& AFileName, const String& AExtOptions) {
  const TInputOptions options = FFEncode::InputOptionsFromText(AExtOptions);
  return AddInputFile(ATaskIndex, AFileName, &options);
}

bool TCustomEncoder::SetOutputFile(Integer ATaskIndex, const String& AFileName, const TOutputOptions* AOptions) {
  CheckNotWorking(u"SetOutputFile");
  TFFmpeg* task = Task(ATaskIndex);
  if (task->nb_output_files() >= task->MaxFiles()) {
    FLastErrMsg = Format(u"max output files %d reached", {task->MaxFiles()});
    return false;
  }
  try {
    if (task->AddOutput(AFileName, AOptions)) return true;
    FLastErrMsg = task->LastErrMsg();
  } catch (const Exception& e) {
    FLastErrMsg = e.Message();
  }
  return false;
}

bool TCustomEncoder::SetOutputFile(Integer ATaskIndex, const String& AFileName, const String& AExtOptions) {
  const TOutputOptions options = FFEncode::OutputOptionsFromText(AExtOptions);
  return SetOutputFile(ATaskIndex, AFileName, &options);
}

void TCustomEncoder::ClearTasks() {
  if (FWorking && !FTerminated) throw Exception(u"Cannot ClearTasks while working.");
  FTasks.clear();
  FLastErrMsg.clear();
  FCompleteTasks = 0;
  FCurrentTask = -1;
  FPendingTasks = 0;
  FTerminated = false;
  FThreadMode = false;
  FWorking = false;
  FPaused = false;
}

void TCustomEncoder::Exchange(Integer ATaskIndex1, Integer ATaskIndex2) {
  CheckNotWorking(u"Exchange");
  Task(ATaskIndex1);
  Task(ATaskIndex2);
  std::swap(FTasks[ATaskIndex1], FTasks[ATaskIndex2]);
}

void TCustomEncoder::RemoveTask(Integer ATaskIndex) {
  CheckNotWorking(u"RemoveTask");
  Task(ATaskIndex);
  FTasks.erase(FTasks.begin() + ATaskIndex);
}

Integer TCustomEncoder::GetTaskIndex(const TCustomFFmpeg* AFFmpeg) const {
  for (Integer i = 0; i < TasksCount(); ++i)
    if (FTasks[i].get() == AFFmpeg) return i;
  return -1;
}

TFFmpeg* TCustomEncoder::GetFFmpegs(Integer AIndex) const { return Task(AIndex); }
TFFDecoder* TCustomEncoder::GetDecoders(Integer ATaskIndex, Integer AFileIndex) const {
  return Task(ATaskIndex)->Decoder(AFileIndex);
}
AVFormatContext* TCustomEncoder::GetInputFiles(Integer ATaskIndex, Integer AFileIndex) const {
  TFFmpeg* task = Task(ATaskIndex);
  return AFileIndex >= 0 && AFileIndex < task->nb_input_files() ? task->Get_input_files(AFileIndex) : nullptr;
}
AVFormatContext* TCustomEncoder::GetOutputFiles(Integer ATaskIndex, Integer AFileIndex) const {
  TFFmpeg* task = Task(ATaskIndex);
  return AFileIndex >= 0 && AFileIndex < task->nb_output_files() ? task->Get_output_files(AFileIndex) : nullptr;
}
TInputOptions TCustomEncoder::GetInputOptions(Integer ATaskIndex, Integer AFileIndex) const {
  return Task(ATaskIndex)->InputOptions(AFileIndex);
}
TOutputOptions TCustomEncoder::GetOutputOptions(Integer ATaskIndex, Integer AFileIndex) const {
  return Task(ATaskIndex)->OutputOptions(AFileIndex);
}

void TCustomEncoder::ApplyPostHooks() {
  for (auto& task : FTasks) {
    TPostHooks hooks = task->PostHooks();
    FPreview ? hooks.Include(phPreview) : hooks.Exclude(phPreview);
    FPreviewBitmap ? hooks.Include(phBitmap) : hooks.Exclude(phBitmap);
    task->SetPostHooksLocked(hooks);
  }
}

void TCustomEncoder::SetPreview(bool AValue) {
  FPreview = AValue;
  ApplyPostHooks();
}

void TCustomEncoder::SetPreviewBitmap(bool AValue) {
  FPreviewBitmap = AValue;
  ApplyPostHooks();
}

// ---- running

void TCustomEncoder::Start(Integer AThreadCount) {
  CheckNotWorking(u"StartTask");
  {
    std::lock_guard hold(*FTerminateLock);
    FCompleteTasks = 0;
    FCurrentTask = 0;
    FPendingTasks = TasksCount();
    FTerminated = false;
    FThreadMode = AThreadCount > 0;
    FWorking = true;
    FPaused = false;
    for (auto& task : FTasks) task->FEnded = false;
    if (TasksCount() > 0) FAllEnded->ResetEvent();
  }
  while (true) {
    bool pending;
    {
      std::lock_guard hold(*FTerminateLock);
      pending = FPendingTasks > 0;
    }
    if (!pending) break;
    StartNextTask();
    if (FThreadMode && --AThreadCount == 0) break;
  }
}

void TCustomEncoder::StartNextTask() {
  std::unique_lock hold(*FTerminateLock);
  if (FPendingTasks <= 0) return;
  --FPendingTasks;
  TFFmpeg* task = FTasks[FCurrentTask++].get();
  task->ReportInterval = Int64(FProgressInterval) * 1000;
  task->PreviewWidth = PreviewWidth;
  task->PreviewHeight = PreviewHeight;
  if (FThreadMode) {
    // Under the lock, so that a stop sees the task either not yet started
    // or converting.
    TThread* thread = task->StartConvert(true, ThreadPriority);
    if (thread) {
      thread->Start();
      // Started by a task that ended while the run is paused: it holds too.
      if (FPaused) task->Pause();
    }
  } else {
    hold.unlock();
    task->StartConvert(false, ThreadPriority);
  }
}

// Under the terminate lock, where an ending task starts the next one: that
// one sees the run paused or finds itself released.
void TCustomEncoder::Pause() {
  TServedLock hold(*FTerminateLock);
  if (!FWorking || FPaused) return;
  FPaused = true;
  for (auto& task : FTasks) task->Pause();
}

void TCustomEncoder::Resume() {
  TServedLock hold(*FTerminateLock);
  if (!FWorking || !FPaused) return;
  FPaused = false;
  for (auto& task : FTasks) task->Resume();
}

void TCustomEncoder::Stop(bool AWaitForStop) {
  bool working;
  {
    std::lock_guard hold(*FTerminateLock);
    FPendingTasks = 0;
    working = FWorking;
    if (working) {
      // No waiting here: the tasks' ends need this lock.
      for (auto& task : FTasks)
        if (!task->FEnded) task->StopOrTerminate(false);
    }
  }
  if (!working || !AWaitForStop) return;
  if (FThreadMode) {
    // From a handler that a conversion waits for, the tasks end only after
    // it returns (and the others wait for its relay's lock): they are
    // stopped, and their notices follow.
    if (RunningHandlerOf(this)) return;
    MyUtils::WaitServing(*FAllEnded);
    for (auto& task : FTasks) task->Stop(true);
    return;
  }
  // Without threads the running task is beneath this call, on this very
  // thread (a handler of Start(0)): it ends once this returns. Only the ends
  // of the tasks that never started are waited for.
  for (auto& task : FTasks) task->WaitTerminateNotice();
}

void TCustomEncoder::RelayTerminate(TObject* Sender) {
  std::exception_ptr failed;
  std::lock_guard hold(*FTerminateLock);
  TFFmpeg* task = static_cast<TFFmpeg*>(Sender);
  // A stop that lands while a task's run is announcing its end starts the
  // end of a task that never ran: the same task then ends twice, and a
  // second count would announce the run's end while another task works.
  if (task && task->FEnded) return;
  if (task) task->FEnded = true;
  if (Assigned(OnTerminate) && task) {
    FTerminateInfo.TaskIndex = GetTaskIndex(task);
    FTerminateInfo.Finished = task->Finished();
    FTerminateInfo.Exception = task->FatalException();
    FTerminateInfo.ExceptionMsg = task->FatalMessage();
    FTerminateInfo.Note = FTerminateInfo.Finished ? task->EndNote() : String();
    // A handler that raises still has its task counted, or the run would
    // never end (nor the list be cleared); its exception follows.
    try {
      SendTerminate(FTerminateInfo, FThreadMode || !FWorking);
    } catch (...) {
      failed = std::current_exception();
    }
  }
  ++FCompleteTasks;
  if (FPendingTasks <= 0 && FCompleteTasks >= TasksCount()) {
    // Marked before a Stop that waits wakes: it returns with the run ended
    // (and the tasks free to be cleared).
    FTerminated = true;
    FAllEnded->SetEvent();
    NotifyAllTerminated();
  } else if (FPendingTasks > 0 && FThreadMode) {
    StartNextTask();
  }
  if (failed) std::rethrow_exception(failed);
}

void TCustomEncoder::NotifyAllTerminated() {
  FTerminated = true;
  // The tasks' runs have freed their codecs, frames and pools, but the
  // allocator keeps the pages of each thread's arena for later: hand them
  // back, so that the program idles at the size it had before the jobs.
  malloc_trim(0);
  if (!Assigned(OnTerminate)) return;
  FTerminateInfo = TTerminateInfo();
  FTerminateInfo.TaskIndex = -1;
  FTerminateInfo.Finished = true;
  SendTerminate(FTerminateInfo, FThreadMode || !FWorking);
}

// Called under the terminate lock.
void TCustomEncoder::SendTerminate(const TTerminateInfo& AInfo, bool AThreaded) {
  if (!AThreaded) {
    TTerminateEvent handler = OnTerminate;
    if (TriggerEventInMainThread && !InMainThread()) {
      // A task that never started, stopped during Start(0), ends on a thread
      // of its own; its notice is still the main thread's, which may want
      // this lock meanwhile.
      const TTerminateInfo info = AInfo;
      TLockRelease release(*FTerminateLock);
      CallMain([&] { handler(this, info); });
    } else {
      handler(this, AInfo);
    }
    return;
  }
  FNotices->Send(AInfo, TriggerEventInMainThread);
}

void TCustomEncoder::DeliverTerminate(const TTerminateInfo& AInfo, bool AInMainThread) {
  try {
    TTerminateEvent handler;
    {
      std::lock_guard hold(*FTerminateLock);
      handler = OnTerminate;
    }
    if (Assigned(handler)) {
      if (AInMainThread)
        CallMain([&] { handler(this, AInfo); });
      else
        handler(this, AInfo);
    }
  } catch (...) {
    // The delivering thread's loop: a handler that fails must not stop the notices after it.
  }
}

// ---- relays

template <typename F>
void TCustomEncoder::CallHandler(bool AInMainThread, F&& AHandler) {
  auto run = [&] {
    HandlersRunning.push_back(this);
    auto done = ScopeExit([] { HandlersRunning.pop_back(); });
    AHandler();
  };
  if (AInMainThread)
    CallMain(run);
  else
    run();
}

void TCustomEncoder::RelayProgress(TObject* Sender, Integer AFileIndex, Integer AFrameNumber, Integer AFPS,
                                   Single AQuality, Single ABitRate, Int64 ACurrentSize, Int64 ACurrentDuration,
                                   Int64 ATotalDuration) {
  // Asked under the lock: the encoder going clears the handler under it.
  {
    std::lock_guard hold(*FProgressLock);
    if (!Assigned(OnProgress)) return;
    FProgressInfo.TaskIndex = GetTaskIndex(static_cast<TCustomFFmpeg*>(Sender));
    FProgressInfo.FileIndex = AFileIndex;
    FProgressInfo.FrameNumber = AFrameNumber;
    FProgressInfo.FPS = AFPS;
    FProgressInfo.Quality = AQuality;
    FProgressInfo.BitRate = ABitRate;
    FProgressInfo.CurrentSize = ACurrentSize;
    FProgressInfo.CurrentDuration = ACurrentDuration;
    FProgressInfo.TotalDuration = ATotalDuration;
    CallHandler(TriggerEventInMainThread, [this] { OnProgress(this, &FProgressInfo); });
  }
}

void TCustomEncoder::RelayPreviewBitmap(TObject* Sender, TObject* ABitmap, Integer AFrameNumber, Int64 APTS) {
  {
    std::lock_guard hold(*FPreviewLock);
    if (!Assigned(OnPreviewBitmap)) return;
    FPreviewInfo.TaskIndex = GetTaskIndex(static_cast<TCustomFFmpeg*>(Sender));
    FPreviewInfo.Bitmap = ABitmap;
    FPreviewInfo.FrameNumber = AFrameNumber;
    FPreviewInfo.PTS = APTS;
    if (TriggerEventInMainThread && !InMainThread()) {
      if (FPreviews->Post(ABitmap, FPreviewInfo)) return;
      // The conversion calls this inside the post-hook lock, which the main
      // thread takes to switch previews: no waiting for it while holding it.
      TLockRelease release(FFmpeg::PostHookLock());
      CallHandler(true, [this] { OnPreviewBitmap(this, FPreviewInfo); });
    } else {
      CallHandler(false, [this] { OnPreviewBitmap(this, FPreviewInfo); });
    }
  }
}

void TCustomEncoder::DeliverPreview(const TPreviewInfo& AInfo) {
  if (Assigned(OnPreviewBitmap)) OnPreviewBitmap(this, AInfo);
}

void TCustomEncoder::RelayBeforeFindStreamInfo(TObject* Sender, void* AFormatContext) {
  std::lock_guard hold(*FFindStreamLock);
  if (!Assigned(OnBeforeFindStreamInfo)) return;
  CallHandler(TriggerEventInMainThread, [&] { OnBeforeFindStreamInfo(Sender, AFormatContext); });
}

void TCustomEncoder::RelayAudioHook(TObject* Sender, Int64 APTS, void* ASample, Integer ASize, Integer ASampleRate,
                                    Integer AChannels, Integer ASampleFormat) {
  std::lock_guard hold(*FAudioHookLock);
  if (!Assigned(OnAudioHook)) return;
  CallHandler(false, [&] {
    OnAudioHook(this, GetTaskIndex(static_cast<TCustomFFmpeg*>(Sender)), APTS, static_cast<unsigned char*>(ASample),
                ASize, ASampleRate, AChannels, ASampleFormat);
  });
}

void TCustomEncoder::RelayVideoHook(TObject* Sender, const TVideoHookEvent& AHandler, TObject* ABitmap,
                                    Integer AFrameNumber, Int64 APTS, bool& AUpdate, bool& AStopHook) {
  {
    std::lock_guard hold(*FVideoHookLock);
    if (!Assigned(AHandler)) return;
    FVideoHookInfo.TaskIndex = GetTaskIndex(static_cast<TCustomFFmpeg*>(Sender));
    FVideoHookInfo.Bitmap = ABitmap;
    FVideoHookInfo.FrameNumber = AFrameNumber;
    FVideoHookInfo.PTS = APTS;
    FVideoHookInfo.Update = AUpdate;
    FVideoHookInfo.StopHook = AStopHook;
    // Whoever draws the bitmap elsewhere waits until the handler is done.
    TCanvas* canvas = nullptr;
    if (auto* bitmap = dynamic_cast<TBitmap*>(ABitmap)) canvas = bitmap->Canvas();
    if (canvas) canvas->Lock();
    {
      auto unlock = ScopeExit([&] {
        if (canvas) canvas->Unlock();
      });
      CallHandler(false, [&] { AHandler(this, &FVideoHookInfo); });
    }
    AUpdate = FVideoHookInfo.Update;
    AStopHook = FVideoHookInfo.StopHook;
  }
}

void TCustomEncoder::RelayInputVideoHook(TObject* Sender, TObject* ABitmap, Integer AFrameNumber, Int64 APTS,
                                         bool& AUpdate, bool& AStopHook) {
  RelayVideoHook(Sender, OnVideoInputHook, ABitmap, AFrameNumber, APTS, AUpdate, AStopHook);
}

void TCustomEncoder::RelayOutputVideoHook(TObject* Sender, TObject* ABitmap, Integer AFrameNumber, Int64 APTS,
                                          bool& AUpdate, bool& AStopHook) {
  RelayVideoHook(Sender, OnVideoOutputHook, ABitmap, AFrameNumber, APTS, AUpdate, AStopHook);
}

void TCustomEncoder::RelayFrameHook(TObject* Sender, const TFrameHookEvent& AHandler, TAVPicture* APicture,
                                    Integer APixFmt, Integer AFrameNumber, Integer AWidth, Integer AHeight,
                                    Int64 APTS) {
  {
    std::lock_guard hold(*FFrameHookLock);
    if (!Assigned(AHandler)) return;
    FFrameHookInfo.TaskIndex = GetTaskIndex(static_cast<TCustomFFmpeg*>(Sender));
    FFrameHookInfo.FrameNumber = AFrameNumber;
    FFrameHookInfo.Picture = APicture;
    FFrameHookInfo.PixFmt = APixFmt;
    FFrameHookInfo.Width = AWidth;
    FFrameHookInfo.Height = AHeight;
    FFrameHookInfo.PTS = APTS;
    CallHandler(false, [&] { AHandler(this, &FFrameHookInfo); });
  }
}

void TCustomEncoder::RelayInputFrameHook(TObject* Sender, TAVPicture* APicture, Integer APixFmt, Integer AFrameNumber,
                                         Integer AWidth, Integer AHeight, Int64 APTS) {
  RelayFrameHook(Sender, OnFrameInputHook, APicture, APixFmt, AFrameNumber, AWidth, AHeight, APTS);
}

void TCustomEncoder::RelayOutputFrameHook(TObject* Sender, TAVPicture* APicture, Integer APixFmt, Integer AFrameNumber,
                                          Integer AWidth, Integer AHeight, Int64 APTS) {
  RelayFrameHook(Sender, OnFrameOutputHook, APicture, APixFmt, AFrameNumber, AWidth, AHeight, APTS);
}

// Called on the conversion thread inside the post-hook lock. The lock is
// left while the main thread paints, since the main thread takes it to
// switch previews; the painting takes it again and finds the previewer anew,
// as a switch meanwhile may have freed it.
void TFFmpeg::PaintPreview(TFormatConverter* AConverter, Integer AFrameNumber, Int64 APts, bool& AClosed) {
  bool open = true;
  auto paint = [&] {
    TCriticalSection& lock = FFmpeg::PostHookLock();
    std::lock_guard hold(lock);
    if (FPostHooks.Contains(phPreview)) {
      if (!FOutputVideoHook.Previewer) FOutputVideoHook.Previewer = new TPreviewer;
      open = static_cast<TPreviewer*>(FOutputVideoHook.Previewer)->PaintFrame(AConverter, AFrameNumber, APts);
    }
  };
  if (InMainThread()) {
    paint();
  } else {
    TLockRelease release(FFmpeg::PostHookLock());
    TThread::Synchronize(nullptr, paint);
  }
  AClosed = !open;
}
