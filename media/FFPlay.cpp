// The player component: properties, libraries, opening and stopping,
// seeking and pausing, and the picture on screen.

#include <cmath>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Utf.h"
#include "framework/Graphics.h"
#include "media/FFDecoder.h"
#include "media/FFLoad.h"
#include "media/FFPlayPrivate.h"
#include "platform/WinUser.h"

namespace {

// SDL has one surface and one audio device per process.
std::atomic<TCustomPlayer*> gActivePlayer{nullptr};

const char16_t* const RepeatTypeNames[] = {u"rtNone", u"rtStop", u"rtLoop", u"rtPause", u"rtRewind"};
const char16_t* const AudioDriverNames[] = {u"adDefault", u"adDirectSound", u"adWaveOut"};
const char16_t* const VideoDriverNames[] = {u"vdDefault", u"vdDirectDraw", u"vdGDI"};
const char16_t* const SyncTypeNames[] = {u"AV_SYNC_AUDIO_MASTER", u"AV_SYNC_VIDEO_MASTER", u"AV_SYNC_EXTERNAL_CLOCK"};
const TEnumInfo RepeatTypeInfo{u"TRepeatType", RepeatTypeNames, 5};
const TEnumInfo AudioDriverInfo{u"TAudioDriver", AudioDriverNames, 3};
const TEnumInfo VideoDriverInfo{u"TVideoDriver", VideoDriverNames, 3};
const TEnumInfo SyncTypeInfo{u"Tav_sync_type", SyncTypeNames, 3};

const TPropInfo PlayerProps[] = {
    QV_PROP_ENUM(TZAZuzoru, AudioDriver, &AudioDriverInfo, adDefault),
    QV_PROP_ENUM(TZAZuzoru, VideoDriver, &VideoDriverInfo, vdDefault),
    QV_PROP_INT(TZAZuzoru, AudioVolume, 128),
    QV_PROP_BOOL(TZAZuzoru, Mute, false),
    QV_PROP_FLOAT(TZAZuzoru, AspectRatio, ftSingle),
    QV_PROP_BOOL(TZAZuzoru, DisableAudio, false),
    QV_PROP_BOOL(TZAZuzoru, DisableVideo, false),
    QV_PROP_BOOL(TZAZuzoru, DisableDisplay, false),
    QV_PROP_INT(TZAZuzoru, ScreenWidth, 0),
    QV_PROP_INT(TZAZuzoru, ScreenHeight, 0),
    QV_PROP_INT(TZAZuzoru, FrameWidth, 0),
    QV_PROP_INT(TZAZuzoru, FrameHeight, 0),
    QV_PROP_STR(TZAZuzoru, VideoFilters),
    QV_PROP_BOOL(TZAZuzoru, Deinterlace, false),
    QV_PROP_BOOL(TZAZuzoru, VerticalFlip, false),
    QV_PROP_BOOL(TZAZuzoru, VideoHook, false),
    QV_PROP_BOOL(TZAZuzoru, FrameHook, false),
    QV_PROP_BOOL(TZAZuzoru, AudioHook, false),
    QV_PROP_BOOL(TZAZuzoru, TriggerEventInMainThread, true),
    QV_PROP_BOOL(TZAZuzoru, HijackWndProc, true),
    QV_PROP_BOOL(TZAZuzoru, HijackCursor, true),
    QV_PROP_INT(TZAZuzoru, ReadTimeout, 30000),
    QV_PROP_BOOL(TZAZuzoru, CheckIOEOF, true),
    QV_PROP_BOOL(TZAZuzoru, CheckIOERR, true),
    QV_PROP_BOOL(TZAZuzoru, AutoAdjustFrameRate, true),
    QV_PROP_STR(TZAZuzoru, ForceFrameRate),
    QV_PROP_STR(TZAZuzoru, ForceFormat),
    QV_PROP_ENUM(TZAZuzoru, RepeatType, &RepeatTypeInfo, rtRewind),
    QV_PROP_ENUM(TZAZuzoru, av_sync_type, &SyncTypeInfo, AV_SYNC_AUDIO_MASTER),
    QV_PROP_INT(TZAZuzoru, rdftspeed, 20),
    QV_PROP_INT(TZAZuzoru, framedrop, -1),
};

}  // namespace

QV_CLASS_IMPL(TCustomPlayer, TFFBaseComponent)
QV_CLASS_IMPL_PUBLISHED(TZAZuzoru, TCustomPlayer, PlayerProps)

namespace {
// Form descriptions create the player by class name.
const bool PlayerClassRegistered = (RegisterClass(TZAZuzoru::StaticClass()), true);

const TLibraries PlayerLibraries = AllLibraries;
}  // namespace

TCustomPlayer::TCustomPlayer(TComponent* AOwner)
    : TFFBaseComponent(AOwner), FPriv(new TPlayerPrivate(this)), FDecoder(new TFFDecoder(nullptr)) {}

TCustomPlayer::~TCustomPlayer() {
  // The owner is going: from here on its hooks are called no more. Its
  // threads may be reading them right now, so they are cleared only once
  // none of them runs, at the end.
  FPriv->Closing = true;
  Stop(true);
  // A stop during the opening only asks the play thread to end; it may still
  // be starting SDL's audio callback, which reads this player. Its abort
  // flag ends the opening at the next I/O check, so the wait is short.
  for (Integer i = 0; i < 100 && !FPriv->StopEvent.IsSet(); ++i) {
    FPriv->StopEvent.WaitFor(100);
    FFPlay::ServeMainThread();
  }
  if (gActivePlayer == this) gActivePlayer = nullptr;
  // An open the stop above cancelled on another thread may have left one.
  FPriv->FinishDeliveries();
  OnFileOpen = nullptr;
  OnPosition = nullptr;
  OnState = nullptr;
  OnVideoHook = nullptr;
  OnFrameHook = nullptr;
  OnAudioHook = nullptr;
  OnBeforeFindStreamInfo = nullptr;
  // the options need only FFmpeg: a player whose SDL failed to load frees them too
  if (FPriv->OptionsInitialised && FFLoad::Loader()->Loaded(PlayerLibraries)) FFUtils::FreeOptions(FPriv->Options);
  FFPlay::FreeFlushPacket(FPriv->flush_pkt);
  delete FDecoder;
  delete FPriv;
}

// ---- libraries

bool TCustomPlayer::LoadAVLib(const String& APath, bool AAutoLoadSDL) {
  // A form being designed plays nothing: no library is bound there.
  if (ComponentState().Contains(csDesigning)) return true;
  TFFLoader* loader = FFLoad::Loader();
  // The loader is the process's: no folder given keeps the one it has.
  if (!APath.empty()) loader->SetLibraryPath(APath);
  if (!loader->Load(PlayerLibraries, this)) {
    FPriv->SetLastErrMsg(loader->LastErrMsg());
    return false;
  }
  if (!FPriv->OptionsInitialised) {
    FFUtils::InitOptions(FPriv->Options, FPriv->ScalerFlags);
    FPriv->OptionsInitialised = true;
  }
  FPriv->AutoLoadSDL = AAutoLoadSDL;
  if (AAutoLoadSDL) return LoadSDLLib(APath, libsdl::DefaultLibName);
  return true;
}

bool TCustomPlayer::AVLibLoaded() const {
  return FFLoad::Loader()->Loaded(PlayerLibraries, this) && (!FPriv->AutoLoadSDL || SDLLibLoaded());
}

// The session that calls from a hook on one of its threads runs on the
// libraries until the hook returns, and cannot be ended and waited for
// there (see Stop): they stay as they are.
static bool RefusedOnSessionThread(TPlayerPrivate& p) {
  if (p.OnSessionThread()) {
    p.Report(llError, u"the libraries cannot be unloaded from the player's own thread.", true);
    return true;
  }
  // Nor from what a switch of a stream serves while it waits on this thread.
  if (p.InsideSwitch()) {
    p.Report(llError, u"the libraries cannot be unloaded while a stream is being switched.", true);
    return true;
  }
  return false;
}

void TCustomPlayer::UnloadAVLib() {
  if (RefusedOnSessionThread(*FPriv)) return;
  Stop(true);
  if (FPriv->OptionsInitialised) FFUtils::FreeOptions(FPriv->Options);
  FPriv->OptionsInitialised = false;
  FFLoad::Loader()->Unload(PlayerLibraries, this);
  if (FPriv->AutoLoadSDL) UnloadSDLLib();
}

bool TCustomPlayer::LoadSDLLib(const String& APath, const String& AFile) {
  TSDLLoader& loader = *FPriv->SDLLoader;
  // Another file replaces the one this player plays on: its session ends first.
  if (loader.Loaded() && loader.LibFile() != libsdl::FullName(APath, AFile)) {
    if (RefusedOnSessionThread(*FPriv)) return false;
    Stop(true);
  }
  if (!loader.Load(APath, AFile)) {
    // Refused as loaded elsewhere, the loader keeps what it had: a failed
    // load leaves this player without SDL all the same.
    loader.Unload();
    FPriv->SDL = TSDLEntries();
    FPriv->SetLastErrMsg(loader.LastErrMsg());
    return false;
  }
  FPriv->SDL = loader.Entries();
  return true;
}

bool TCustomPlayer::SDLLibLoaded() const { return FPriv->SDLLoader->Loaded(); }

void TCustomPlayer::UnloadSDLLib() {
  if (!FPriv->SDLLoader->Loaded() || RefusedOnSessionThread(*FPriv)) return;
  Stop(true);
  FPriv->SDL = TSDLEntries();
  FPriv->SDLLoader->Unload();
}

Integer TCustomPlayer::opt_default(const String& opt, const String& arg) {
  if (!FFLoad::Loader()->Loaded(PlayerLibraries) || !FPriv->OptionsInitialised) {
    FPriv->Report(llError, u"libav not loaded.", true);
    return 0;
  }
  return FFUtils::OptDefault(FPriv->Options, StringToUTF8(opt), StringToUTF8(arg)) ? 0 : -1;
}

// ---- opening and stopping

void TCustomPlayer::ResetPerFileSettings() {
  if (FPriv->Loading) return;
  FVerticalFlip = false;
  FStartTime = PlayerNoTime;
  FPlayTime = PlayerNoTime;
  FRepeatType = rtRewind;
  Fwanted_audio_stream = Fwanted_video_stream = Fwanted_subtitle_stream = -1;
  Fseek_by_bytes = -1;
}

bool TCustomPlayer::Open(const String& AFileName, HWND AScreenHandle, bool APaused) {
  TPlayerPrivate& p = *FPriv;
  if (!FFLoad::Loader()->Loaded(PlayerLibraries) || !p.OptionsInitialised) {
    p.Report(llError, u"libav not loaded.", true);
    return false;
  }
  if (!SDLLibLoaded()) {
    p.Report(llError, u"sdl not loaded.", true);
    return false;
  }
  // Opening stops the session first, and its end waits for the thread
  // calling: not from a hook there.
  if (p.OnSessionThread()) {
    p.Report(llError, Format(u"%s: cannot be opened from the player's own thread", {AFileName}), true);
    return false;
  }
  // Called from what a switch of a stream serves while it waits on this
  // thread: the session is in the middle of the switch.
  if (p.InsideSwitch()) {
    p.Report(llError, Format(u"%s: cannot be opened while a stream is being switched", {AFileName}), true);
    return false;
  }
  // Ended by the open's end below at the latest, before a waiting Stop (a
  // destructor among them) learns of it and the player may go.
  struct TLoading {
    explicit TLoading(TPlayerPrivate& AP) : P(&AP) { P->Loading = true; }
    ~TLoading() { End(); }
    void End() {
      if (P) P->Loading = false;
      P = nullptr;
    }
    TPlayerPrivate* P;
  } loading(p);
  Stop(true);
  // Another player holds SDL's one surface and audio device: it ends first.
  if (TCustomPlayer* other = gActivePlayer; other && other != this) other->Stop(true);
  // A play thread that ended by itself handed the release of its window to
  // this thread: that runs before the window is taken again.
  if (GetCurrentThreadId() == MainThreadID()) CheckSynchronize(0);
  {
    TSessionGuard session(p);
    p.OpeningThread = GetCurrentThreadId();
    p.OpenCancelled = false;
    p.OpenDone.ResetEvent();
  }
  auto done = ScopeExit([&p, &loading] {
    {
      TSessionGuard session(p);
      p.OpeningThread = 0;
    }
    loading.End();
    p.OpenDone.SetEvent();
  });
  const bool playing = OpenMarked(AFileName, AScreenHandle, APaused);
  bool cancelled;
  {
    TSessionGuard session(p);
    cancelled = p.OpenCancelled;
    if (playing && !cancelled) {
      // From here on a Stop finds an open session. The open is over before
      // the host hears of the session: a handler that opens the next file
      // as a short clip ends (on the event thread, while this call may not
      // have returned yet) stops a session that played, not this open.
      p.OpeningThread = 0;
      loading.End();
      p.OpenDone.SetEvent();
      std::lock_guard threads(p.EventThreadsLock);
      p.EventThread = new TEventThread(this);
      p.EventThread->Start();
    }
  }
  if (playing && !cancelled) {
    done.Dismiss();
    return true;
  }
  // Stopped once its session played: it goes before the open returns, and
  // the host, told of no file, hears none of its states.
  if (playing) StopSession(true);
  // A Stop may end the open where nothing failed, or where the library says
  // only that it was asked to exit: the host learns why it got no file.
  if (cancelled) p.SetLastErrMsg(Format(u"%s: opening canceled by Stop", {AFileName}));
  return false;
}

bool TCustomPlayer::OpenMarked(const String& AFileName, HWND AScreenHandle, bool APaused) {
  TPlayerPrivate& p = *FPriv;
  p.EndEventThread();
  {
    std::lock_guard guard(p.DisplayRectLock);
    std::fill(std::begin(p.DisplayRect), std::end(p.DisplayRect), 0);
  }
  bool ok;
  {
    std::lock_guard guard(libsdl::SDLLock());
    ok = p.InitSDL(AScreenHandle);
  }
  if (ok && p.OpenCancelled) {
    p.CloseSDL();
    return false;
  }
  if (!ok) {
    p.Report(
        llError,
        Format(u"Could not initialize SDL with ScreenHandle(%u): %s",
               {static_cast<Cardinal>(reinterpret_cast<uintptr_t>(AScreenHandle)), UTF8ToString(p.SDL.SDL_GetError())}),
        true);
    return false;
  }
  gActivePlayer = this;
  if (FDisableDisplay) {
    FDisableVideo = true;
  } else {
    const SDL_VideoInfo* vi = p.SDL.SDL_GetVideoInfo();
    if (!vi) {
      p.Report(llError, u"SDL_GetVideoInfo() failed", true);
      p.CloseSDL();
      return false;
    }
    p.DesktopWidth = vi->current_w;
    p.DesktopHeight = vi->current_h;
  }
  if (!p.flush_pkt) p.flush_pkt = FFPlay::MakeFlushPacket();
  p.SDL.SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);
  p.SDL.SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  p.SDL.SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  p.SDL.SDL_EventState(SDL_USEREVENT, SDL_IGNORE);
  const AVInputFormat* fmt = nullptr;
  if (!FForceFormat.empty()) fmt = FFAPI::av_find_input_format(StringToUTF8(FForceFormat).c_str());
  p.QuitRequested = false;
  p.Seeking = false;
  p.Stepping = false;
  p.PositionReported = false;
  p.CurrentPTS = -1;
  p.LoopRunning = false;
  bool opened;
  try {
    opened = FFPlay::StreamOpen(this, AFileName, fmt, APaused);
  } catch (...) {
    p.CloseSDL();
    throw;
  }
  if (!opened) {
    p.CloseSDL();
    return false;
  }
  if (p.OpenCancelled) {
    // Stopped while the input opened: the session goes before it plays.
    FFPlay::DoExit(this);
    return false;
  }
  TVideoState* is = p.VideoState;
  FFileName = AFileName;
  FScreenHandle = AScreenHandle;
  FDecoder->SetFileHandle(is->ic);
  if (Assigned(OnFileOpen)) {
    const Int64 duration = is->IsImage2 ? 0 : is->Duration;
    const Integer w = is->video_dec ? is->video_dec->width : -1;
    const Integer h = is->video_dec ? is->video_dec->height : -1;
    auto call = [&] {
      if (!p.Closing) OnFileOpen(this, duration, w, h, FScreenWidth, FScreenHeight);
    };
    try {
      if (FTriggerEventInMainThread)
        TThread::Synchronize(nullptr, call);
      else
        call();
    } catch (...) {
      // The host's failure leaves Open as its own; the session it would
      // have played goes first, or the player could open nothing again.
      FFPlay::DoExit(this);
      throw;
    }
  }
  if (AScreenHandle && (FScreenWidth == 0 || FScreenHeight == 0)) {
    RECT r{};
    GetClientRect(AScreenHandle, &r);
    FScreenWidth = r.Right - r.Left;
    FScreenHeight = r.Bottom - r.Top;
  }
  // The session's events wait in the ring until the open is decided.
  p.PlayThread = new TPlayThread(this);
  p.PlayThread->Start();
  while (!p.LoopRunning) Sleep(10);
  if (p.OnSessionPlaying) p.OnSessionPlaying();
  return true;
}

void TCustomPlayer::Stop(bool AWaitForStop) {
  TPlayerPrivate& p = *FPriv;
  bool opening = false;
  {
    THostCallGuard session(p);
    if (!session.Held()) {
      // A hook on the thread of a stream that a switch ends: the switch
      // holds the lock and waits for this thread. The quit is asked without
      // the lock, which the session on its own thread outlives; its play
      // thread ends it once the switch is over.
      if (p.OpeningThread != 0) p.OpenCancelled = true;
      if (TVideoState* is = p.VideoState) FFPlay::PushQuitEvent(is);
      return;
    }
    if (p.OpeningThread != 0) {
      opening = true;
      p.OpenCancelled = true;
      // Still opening the input: the interrupt check aborts a blocking open.
      // Once the input is open the open winds the session down itself: an
      // abort now would have the read thread close the streams under it.
      if (TVideoState* is = p.OpeningState; is && is->Opened == 0) {
        p.LastRead = 0;
        is->abort_request = 1;
      }
    }
  }
  if (!opening) {
    StopSession(AWaitForStop);
    return;
  }
  // The Open winds down by itself; called from inside it (an event it
  // serves), there is nothing to wait for. Nor from a hook on one of the
  // session's threads: the open's own stop of its session waits for them.
  if (AWaitForStop && p.OpeningThread != GetCurrentThreadId() && !p.OnSessionThread()) {
    p.WaitForOpenDone();
    p.FinishDeliveries();
  }
}

void TCustomPlayer::StopSession(bool AWaitForStop) {
  TPlayerPrivate& p = *FPriv;
  // Called from a hook on one of the session's threads, which the play
  // thread waits for as it ends the session: the quit is asked, and the
  // session ends once the hook has returned.
  if (p.OnSessionThread()) AWaitForStop = false;
  bool open = false;
  {
    THostCallGuard session(p);
    if (!session.Held()) {
      if (TVideoState* is = p.VideoState) FFPlay::PushQuitEvent(is);
      return;
    }
    if (TVideoState* is = p.VideoState) {
      open = true;
      if (is->paused) {
        FFPlay::StreamTogglePause(is);
        p.Stepping = false;
      }
      FFPlay::PushQuitEvent(is);
    }
  }
  if (open) {
    if (AWaitForStop) {
      p.WaitForStop();
      p.CloseSDL();
      // The play thread handed the window's release to this thread: it is
      // given back before Stop returns.
      if (GetCurrentThreadId() == MainThreadID()) CheckSynchronize(0);
    }
  } else if (AWaitForStop && !p.StopEvent.IsSet()) {
    // The play thread is ending by itself: let it finish.
    p.WaitForStop();
  }
  // The host may clear its handlers or free what they use once this returns.
  if (AWaitForStop) p.FinishDeliveries();
}

// ---- seeking and pausing

// The calls below touch the open session under the session lock only, so
// that a session the play thread ends meanwhile is not freed under them.

void TCustomPlayer::Seek(const TSeekFlags& ASeekFlags, bool AWaitForSeekEnd, Int64 ATimeStamp) {
  TVideoState* is;
  bool video;
  {
    THostCallGuard session(*FPriv, u"Seek");
    is = session.Held() ? FPriv->SteerableState() : nullptr;
    if (!is || ATimeStamp == PlayerNoTime) return;
    Int64 target = ATimeStamp;
    if (!ASeekFlags.Contains(sfByte)) {
      if (is->Duration > 0) target = std::min(target, is->Duration);
      if (is->ic->start_time != AV_NOPTS_VALUE)
        target = target == 0 ? is->ic->start_time - std::llround(is->frame_delay * 1000000.0 / 2)
                             : is->ic->start_time + target;
    }
    if (!FFPlay::StreamSeek(is, target, 0, FFBaseComponent::SeekFlagsToInt(ASeekFlags))) return;
    video = is->video_st != nullptr;
  }
  // The wait serves the host's thread: not under the lock.
  if (AWaitForSeekEnd) FFPlay::WaitForSeekEnd(*FPriv, is, video);
}

void TCustomPlayer::SeekDelta(const TSeekFlags& ASeekFlags, bool AWaitForSeekEnd, Double ADelta) {
  TVideoState* is;
  bool video;
  {
    THostCallGuard session(*FPriv, u"SeekDelta");
    is = session.Held() ? FPriv->SteerableState() : nullptr;
    if (!is) return;
    const Integer flags = FFBaseComponent::SeekFlagsToInt(ASeekFlags);
    bool asked;
    if (ASeekFlags.Contains(sfByte)) {
      const Double delta = is->ic->bit_rate > 0 ? ADelta * is->ic->bit_rate / 8.0 : ADelta * 180000.0;
      const Int64 pos = (is->ic->pb ? FFAPI::avio_seek(is->ic->pb, 0, SEEK_CUR) : 0) + static_cast<Int64>(delta);
      asked = FFPlay::StreamSeek(is, pos, static_cast<Int64>(delta), flags);
    } else {
      const Double clock = is->video_st ? FFPlay::GetVideoClock(is) : FFPlay::GetMasterClock(is);
      asked =
          FFPlay::StreamSeek(is, std::llround((clock + ADelta) * 1000000.0), std::llround(ADelta * 1000000.0), flags);
    }
    if (!asked) return;
    video = is->video_st != nullptr;
  }
  if (AWaitForSeekEnd) FFPlay::WaitForSeekEnd(*FPriv, is, video);
}

void TCustomPlayer::Pause() {
  THostCallGuard session(*FPriv, u"Pause");
  TVideoState* is = session.Held() ? FPriv->SteerableState() : nullptr;
  if (!is || is->paused) return;
  FFPlay::StreamTogglePause(is);
  FPriv->Stepping = false;
  FPriv->SetPlayState(psPause);
}

void TCustomPlayer::Resume() {
  THostCallGuard session(*FPriv, u"Resume");
  TVideoState* is = session.Held() ? FPriv->SteerableState() : nullptr;
  if (!is || !is->paused) return;
  FFPlay::StreamTogglePause(is);
  FPriv->Stepping = false;
  FPriv->SetPlayState(psResume);
}

void TCustomPlayer::TogglePause() {
  THostCallGuard session(*FPriv, u"TogglePause");
  TVideoState* is = session.Held() ? FPriv->SteerableState() : nullptr;
  if (!is) return;
  FFPlay::StreamTogglePause(is);
  FPriv->Stepping = false;
  FPriv->SetPlayState(is->paused ? psPause : psResume);
}

void TCustomPlayer::StepToNextFrame() {
  THostCallGuard session(*FPriv, u"StepToNextFrame");
  TVideoState* is = session.Held() ? FPriv->SteerableState() : nullptr;
  if (!is) return;
  if (is->paused) FFPlay::StreamTogglePause(is);
  if (!FPriv->Stepping.exchange(true)) FPriv->SetPlayState(psStep);
}

// A request the session's threads poll, and a redisplay: where the guard
// gives up, on a thread the session outlives, they are asked all the same.
void TCustomPlayer::FlushQueue() {
  THostCallGuard session(*FPriv);
  if (TVideoState* is = FPriv->VideoState) is->flush_req = 1;
}

void TCustomPlayer::ToggleAudioDisplay() {
  THostCallGuard session(*FPriv);
  TVideoState* is = FPriv->VideoState;
  if (!is) return;
  is->show_mode = (is->show_mode + 1) % 3;
  FFPlay::PushRedisplayEvent(is);
}

TBitmap* TCustomPlayer::CurrentFrame() {
  Int64 pts;
  return CurrentFrame(pts);
}

TBitmap* TCustomPlayer::CurrentFrame(Int64& APTS) {
  TPlayerPrivate& p = *FPriv;
  if (!p.Frame) p.Frame = std::make_unique<TBitmap>();
  TBitmap* bitmap = p.Frame.get();
  APTS = -1;
  THostCallGuard session(p, u"CurrentFrame");
  TVideoState* is = session.Held() ? p.VideoState.load() : nullptr;
  if (!is || !is->video_st || !is->video_dec) {
    bitmap->SetSize(0, 0);
    return bitmap;
  }
  const Integer w = is->video_dec->width, h = is->video_dec->height;
  bitmap->SetPixelFormat(p.FrameConv->BMPPixFmt());
  bitmap->SetSize(w, h);
  bitmap->Canvas()->Brush()->SetColor(clBlack);
  bitmap->Canvas()->FillRect(Rect(0, 0, w, h));
  std::lock_guard shownGuard(is->shown_lock);
  const TVideoState::TShownPicture& kept = is->shown;
  TVideoPicture& vp = is->pictq[is->pictq_cindex];
  APTS = std::llround((kept.Kept ? kept.PTS : vp.PTS) * 1000000.0) - is->StartTime;
  bool ok;
  if (kept.Kept) {
    if (kept.Width == 0) return bitmap;
    TAVPicture pict;
    for (int i = 0; i < 3; ++i) {
      pict.data[i] = const_cast<uint8_t*>(kept.Planes[i].data());
      pict.linesize[i] = kept.Pitches[i];
    }
    ok = p.FrameConv->PictureToRGB(&pict, AV_PIX_FMT_YUV420P, true, kept.Height, kept.Width);
  } else {
    if (!vp.Overlay) return bitmap;
    p.SDL.SDL_LockYUVOverlay(vp.Overlay);
    TAVPicture pict = FFPlay::OverlayPicture(vp.Overlay);
    // The overlay's own size: the slot's takes the next picture's size before
    // its overlay is made anew for it.
    ok = p.FrameConv->PictureToRGB(&pict, AV_PIX_FMT_YUV420P, true, vp.Overlay->h, vp.Overlay->w);
    p.SDL.SDL_UnlockYUVOverlay(vp.Overlay);
  }
  if (ok)
    bitmap->Assign(p.FrameConv->Bitmap());
  else
    bitmap->SetSize(0, 0);
  return bitmap;
}

namespace FFPlay {

void KeepShownPicture(TVideoState* is) {
  std::lock_guard guard(is->shown_lock);
  TVideoState::TShownPicture& kept = is->shown;
  if (kept.Kept || is->pictq_windex != is->pictq_cindex) return;
  const TVideoPicture& vp = is->pictq[is->pictq_cindex];
  kept.Kept = true;
  kept.PTS = vp.PTS;
  kept.Width = kept.Height = 0;
  if (!vp.Overlay) return;  // nothing was shown from it yet
  const TSDLEntries& sdl = is->Owner->Priv().SDL;
  sdl.SDL_LockYUVOverlay(vp.Overlay);
  const TAVPicture pict = OverlayPicture(vp.Overlay);
  kept.Width = vp.Overlay->w;
  kept.Height = vp.Overlay->h;
  for (int i = 0; i < 3; ++i) {
    const int lines = i == 0 ? kept.Height : (kept.Height + 1) / 2;
    kept.Pitches[i] = pict.linesize[i];
    kept.Planes[i].assign(pict.data[i],
                          pict.data[i] + static_cast<size_t>(pict.linesize[i]) * static_cast<size_t>(lines));
  }
  sdl.SDL_UnlockYUVOverlay(vp.Overlay);
}

void SetShownSlot(TVideoState* is, Integer AIndex) {
  std::lock_guard guard(is->shown_lock);
  is->pictq_cindex = AIndex;
  is->shown.Kept = false;
}

}  // namespace FFPlay

TRect TCustomPlayer::DisplayToActualRect(const TRect& ADisplayRect) {
  TPlayerPrivate& p = *FPriv;
  if (!p.VideoState) return TRect();
  Integer d[4];
  {
    std::lock_guard guard(p.DisplayRectLock);
    std::copy(std::begin(p.DisplayRect), std::end(p.DisplayRect), d);
  }
  Integer l = std::min(ADisplayRect.Left, ADisplayRect.Right), r = std::max(ADisplayRect.Left, ADisplayRect.Right);
  Integer t = std::min(ADisplayRect.Top, ADisplayRect.Bottom), b = std::max(ADisplayRect.Top, ADisplayRect.Bottom);
  l = std::clamp(l, d[0], d[2]) - d[0];
  r = std::clamp(r, d[0], d[2]) - d[0];
  t = std::clamp(t, d[1], d[3]) - d[1];
  b = std::clamp(b, d[1], d[3]) - d[1];
  const Integer dw = d[2] - d[0], dh = d[3] - d[1];
  if (dw > 0) {
    l = l * FFrameWidth / dw;
    r = r * FFrameWidth / dw;
  }
  if (dh > 0) {
    t = t * FFrameHeight / dh;
    b = b * FFrameHeight / dh;
  }
  return Rect(l, t, r, b);
}

void TCustomPlayer::UpdateScreenPosition() {
  // SDL follows its window through its own X connection: nothing to tell it.
}

// ---- properties

Integer TCustomPlayer::AudioVolume() const { return FPriv->AudioVolume; }
void TCustomPlayer::SetAudioVolume(Integer AValue) { FPriv->AudioVolume = std::clamp(AValue, 0, 128); }
bool TCustomPlayer::Mute() const { return FPriv->Mute; }
void TCustomPlayer::SetMute(bool AValue) { FPriv->Mute = AValue; }

void TCustomPlayer::SetAspectRatio(Single AValue) {
  if (AValue == FAspectRatio) return;
  FAspectRatio = AValue;
  // Asked also where the guard gives up (see FlushQueue).
  THostCallGuard session(*FPriv);
  if (TVideoState* is = FPriv->VideoState) FFPlay::PushRedisplayEvent(is);
}

void TCustomPlayer::SetFrameWidth(Integer AValue) {
  if (AValue % 2 != 0) throw Exception(u"Frame size must be a multiple of 2");
  FFrameWidth = FRequestedFrameWidth = AValue;
}

void TCustomPlayer::SetFrameHeight(Integer AValue) {
  if (AValue % 2 != 0) throw Exception(u"Frame size must be a multiple of 2");
  FFrameHeight = FRequestedFrameHeight = AValue;
}

void TCustomPlayer::SetPictureSize(Integer AWidth, Integer AHeight) {
  FFrameWidth = AWidth;
  FFrameHeight = AHeight;
}

Integer TCustomPlayer::VideoHookBitsPixel() const { return FPriv->HookConv->BitsPixel(); }
// Both converters keep one depth, so CurrentFrame and the hook agree.
void TCustomPlayer::SetVideoHookBitsPixel(Integer AValue) {
  FPriv->HookConv->SetBitsPixel(AValue);
  FPriv->FrameConv->SetBitsPixel(AValue);
}

void TCustomPlayer::SetForceFrameRate(const String& AValue) {
  AVRational rate{};
  // Without the libraries the text cannot be checked yet; an open ignores
  // a rate that does not parse.
  const bool libs = FFLoad::Loader()->Loaded(avUtil);
  if (!AValue.empty() && libs && FFAPI::av_parse_video_rate(&rate, StringToUTF8(AValue).c_str()) < 0)
    throw Exception(Format(u"Incorrect frame rate: %s", {AValue}));
  FForceFrameRate = AValue;
  THostCallGuard session(*FPriv, u"SetForceFrameRate");
  TVideoState* is = session.Held() ? FPriv->VideoState.load() : nullptr;
  if (!is || !is->video_st || AValue.empty() || rate.num <= 0) return;
  const AVRational codec = is->video_dec->framerate.num > 0 ? is->video_dec->framerate : is->video_st->avg_frame_rate;
  FFPlay::Log(this, llInfo,
              Format(u"Force stream %d frame rate: %2.2f (%d/%d) -> %2.2f (%d/%d)",
                     {is->video_stream.load(), av_q2d(codec), codec.num, codec.den, av_q2d(rate), rate.num, rate.den}));
  is->frame_delay = av_q2d(av_inv_q(rate));
  is->flush_req = 1;
}

void TCustomPlayer::SetForceFormat(const String& AValue) {
  if (!AValue.empty()) {
    if (!FFLoad::Loader()->Loaded(avFormat)) {
      FPriv->Report(llError, u"libav not loaded.", true);
      return;
    }
    if (!FFAPI::av_find_input_format(StringToUTF8(AValue).c_str()))
      throw Exception(Format(u"Unknown input format: %s", {AValue}));
  }
  FForceFormat = AValue;
}

void TCustomPlayer::SetStartTime(Int64 AValue) {
  FStartTime = AValue;
  if (FPriv->VideoState && AValue != PlayerNoTime) Seek(TSeekFlags(), false, AValue);
}

TPlayState TCustomPlayer::PlayState() const { return static_cast<TPlayState>(FPriv->PlayState.load()); }

// These read atomics only, also where the guard gave up: on the session's
// own thread, which a switch ends, the session outlives the call.
bool TCustomPlayer::Paused() const {
  const THostCallGuard session(*FPriv);
  TVideoState* is = FPriv->VideoState;
  return !is || is->paused;
}

bool TCustomPlayer::Seeking() const { return FPriv->Seeking; }
Int64 TCustomPlayer::CurrentPTS() const { return FPriv->CurrentPTS; }

Integer TCustomPlayer::AudioStreamIndex() const {
  const THostCallGuard session(*FPriv);
  TVideoState* is = FPriv->VideoState;
  return is ? is->audio_stream.load() : -1;
}
Integer TCustomPlayer::VideoStreamIndex() const {
  const THostCallGuard session(*FPriv);
  TVideoState* is = FPriv->VideoState;
  return is ? is->video_stream.load() : -1;
}
Integer TCustomPlayer::SubtitleStreamIndex() const {
  const THostCallGuard session(*FPriv);
  TVideoState* is = FPriv->VideoState;
  return is ? is->subtitle_stream.load() : -1;
}

void TCustomPlayer::SetAudioStreamIndex(Integer AValue) {
  THostCallGuard session(*FPriv, u"SetAudioStreamIndex");
  if (TVideoState* is = session.Held() ? FPriv->VideoState.load() : nullptr; is && AValue != is->audio_stream)
    FFPlay::StreamSwitch(is, AVMEDIA_TYPE_AUDIO, AValue);
}
void TCustomPlayer::SetVideoStreamIndex(Integer AValue) {
  THostCallGuard session(*FPriv, u"SetVideoStreamIndex");
  if (TVideoState* is = session.Held() ? FPriv->VideoState.load() : nullptr; is && AValue != is->video_stream)
    FFPlay::StreamSwitch(is, AVMEDIA_TYPE_VIDEO, AValue);
}
void TCustomPlayer::SetSubtitleStreamIndex(Integer AValue) {
  THostCallGuard session(*FPriv, u"SetSubtitleStreamIndex");
  if (TVideoState* is = session.Held() ? FPriv->VideoState.load() : nullptr; is && AValue != is->subtitle_stream)
    FFPlay::StreamSwitch(is, AVMEDIA_TYPE_SUBTITLE, AValue);
}

String TCustomPlayer::LastErrMsg() const { return FPriv->GetLastErrMsg(); }
