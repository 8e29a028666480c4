// The player's threads: the play thread with SDL's event loop, the event
// thread with its ring, the refresh thread, the stop protocol and SDL's
// start-up and surface.

// GCC says __SANITIZE_ADDRESS__, clang __has_feature(address_sanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define QV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ASAN 1
#endif
#endif
#ifdef QV_ASAN
#include <sanitizer/lsan_interface.h>
#endif
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "core/Env.h"
#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/Utf.h"
#include "media/FFPlayPrivate.h"
#include "platform/Driver.h"
#include "platform/WinUser.h"

QV_CLASS_IMPL(TPlayThread, TThread)
QV_CLASS_IMPL(TEventThread, TThread)

namespace {

// SDL 1.2 keeps some of what it allocates past SDL_Quit (a mutex per
// init/quit cycle, the X11 graphics context of its window) and is unloaded
// before leaks are reported, so no suppression can name it: what SDL
// allocates on this thread while one of these lives goes unreported.
struct TSDLAllocationsUnreported {
  TSDLAllocationsUnreported() {
#ifdef QV_ASAN
    __lsan_disable();
#endif
  }
  ~TSDLAllocationsUnreported() {
#ifdef QV_ASAN
    __lsan_enable();
#endif
  }
};

}  // namespace

namespace {
void AcquireServingMainThread(TCriticalSection& ALock) {
  if (GetCurrentThreadId() != MainThreadID()) {
    ALock.Acquire();
    return;
  }
  while (!ALock.TryEnter()) CheckSynchronize(1);
}
}  // namespace

TSessionGuard::TSessionGuard(TCriticalSection& ALock) : FLock(ALock) { AcquireServingMainThread(FLock); }

THostCallGuard::THostCallGuard(TPlayerPrivate& AP, const char16_t* ACall) : FLock(AP.SessionLock) {
  auto giveUp = [this, &AP, ACall] {
    FHeld = false;
    if (ACall) AP.Report(llError, Format(u"%s: cannot be called while a stream is being switched", {ACall}), true);
  };
  if (AP.InsideSwitch()) {
    giveUp();
    return;
  }
  if (!AP.OnSessionThread()) {
    AcquireServingMainThread(FLock);
    return;
  }
  // The switch marks the stream before it waits for the thread, and clears
  // the mark once the thread has ended: a hook that waits here sees it.
  while (!FLock.TryEnter()) {
    const Integer closing = AP.ClosingStream;
    if (closing != AVMEDIA_TYPE_UNKNOWN && AP.OnStreamThread(closing)) {
      giveUp();
      return;
    }
    Sleep(1);
  }
}

void TPlayerPrivate::SetLastErrMsg(const String& AText) {
  std::lock_guard guard(ErrLock);
  LastErrMsg = AText;
}

String TPlayerPrivate::GetLastErrMsg() {
  std::lock_guard guard(ErrLock);
  return LastErrMsg;
}

void TPlayerPrivate::Report(TLogLevel ALevel, const String& AText, bool ASetLastErr) {
  if (ASetLastErr) SetLastErrMsg(AText);
  FFPlay::Log(Owner, ALevel, AText);
}

// ---- the event ring

void TPlayerPrivate::PostPlayEvent(const TPlayEventEntry& AEntry) {
  {
    std::lock_guard guard(RingLock);
    if (RingEmpty || Events[Tailer].Kind != AEntry.Kind) {
      if (!RingEmpty) {
        Tailer = (Tailer + 1) % 10;
        if (Tailer == Header) Header = (Header + 1) % 10;
      } else {
        Header = Tailer;
      }
    }
    // An event of the kind of the newest one replaces it.
    Events[Tailer] = AEntry;
    RingEmpty = false;
  }
  RingEvent.SetEvent();
}

bool TPlayerPrivate::TakePlayEvent(TPlayEventEntry& AEntry) {
  std::lock_guard guard(RingLock);
  if (RingEmpty) {
    AEntry = TPlayEventEntry();
    RingEvent.ResetEvent();
    return false;
  }
  AEntry = Events[Header];
  if (Header == Tailer)
    RingEmpty = true;
  else
    Header = (Header + 1) % 10;
  if (RingEmpty) RingEvent.ResetEvent();
  return true;
}

void TPlayerPrivate::SetPlayState(TPlayState AState) {
  PlayState = AState;
  if (Assigned(Owner->OnState))
    PostPlayEvent({2, AState});
  else if (AState == psStop)
    PostPlayEvent({3, 0});
}

namespace {
// The deliveries under way on this thread, innermost first: a handler may
// serve the host's thread, which delivers the event of another thread, or of
// another player, inside it.
struct TDelivering {
  TDelivering(const TPlayerPrivate* AP, TEventThread* AThread) : P(AP), Thread(AThread), Outer(tTop) { tTop = this; }
  ~TDelivering() { tTop = Outer; }
  TDelivering(const TDelivering&) = delete;
  TDelivering& operator=(const TDelivering&) = delete;
  const TPlayerPrivate* P;
  TEventThread* Thread;
  TDelivering* Outer;
  static thread_local TDelivering* tTop;
};
thread_local TDelivering* TDelivering::tTop = nullptr;
}  // namespace

bool TPlayerPrivate::InsideEvent() const {
  for (const TDelivering* d = TDelivering::tTop; d; d = d->Outer)
    if (d->P == this) return true;
  return false;
}

namespace {
// The player whose session runs this thread, if any, and the type of the
// stream the thread decodes.
thread_local const TPlayerPrivate* tSessionOf = nullptr;
thread_local Integer tSessionStreamType = AVMEDIA_TYPE_UNKNOWN;
}  // namespace

TSessionThreadMark::TSessionThreadMark(const TPlayerPrivate& AP, Integer AMediaType)
    : FOuter(tSessionOf), FOuterType(tSessionStreamType) {
  tSessionOf = &AP;
  tSessionStreamType = AMediaType;
}

TSessionThreadMark::~TSessionThreadMark() {
  tSessionOf = FOuter;
  tSessionStreamType = FOuterType;
}

bool TPlayerPrivate::OnSessionThread() const { return tSessionOf == this; }

bool TPlayerPrivate::OnStreamThread(Integer AMediaType) const {
  return OnSessionThread() && tSessionStreamType == AMediaType;
}

void TEventThread::Drain() {
  FDraining = true;
  FOwner->Priv().RingEvent.SetEvent();
}

void TEventThread::Execute() {
  TPlayerPrivate& p = FOwner->Priv();
  TCustomPlayer* player = FOwner;
  while (!Terminated()) {
    TPlayEventEntry e;
    if (p.TakePlayEvent(e)) {
      bool leave = false;
      auto deliver = [&] {
        // Handed to the host's thread, the call may run after the thread
        // was told to end: what was not begun is dropped then.
        if (Terminated()) return;
        TDelivering delivering(&p, this);
        // The host is going: not even its stop is announced to it.
        if (p.Closing) return;
        if (e.Kind == 1) {
          player->OnPosition(player, e.Value);
        } else if (e.Kind == 2) {
          // A state the host has moved past since (a pause it undid at
          // once) would arrive after its own change and undo it there.
          if (e.Value != psStop && e.Value != p.PlayState) return;
          player->OnState(player, static_cast<TPlayState>(e.Value));
        }
      };
      if (e.Kind == 3) break;
      if (e.Kind == 2 && e.Value == psStop) leave = true;
      // A handler that fails must not stop the notices after it (the
      // session's stop among them).
      try {
        if (player->TriggerEventInMainThread())
          Synchronize(deliver);
        else
          deliver();
      } catch (...) {
      }
      if (leave) break;
      continue;
    }
    if (FDraining) break;
    while (!Terminated() && !FDraining && p.RingEvent.WaitFor(100) == wrTimeout) {
    }
  }
  Terminate();
}

void TPlayerPrivate::FinishDeliveries() {
  if (InsideEvent()) {
    {
      std::lock_guard guard(EventThreadsLock);
      // The threads whose deliveries this one is inside end as those
      // return; the session's thread drops what it holds.
      for (const TDelivering* d = TDelivering::tTop; d; d = d->Outer)
        if (d->P == this) d->Thread->Terminate();
      if (EventThread) {
        EventThread->Terminate();
        RetiredEventThreads.push_back(EventThread);
        EventThread = nullptr;
      }
    }
    ReapEventThreads(false);
    return;
  }
  {
    std::lock_guard guard(EventThreadsLock);
    if (EventThread) {
      EventThread->Drain();
      RetiredEventThreads.push_back(EventThread);
      EventThread = nullptr;
    }
  }
  ReapEventThreads(true);
}

void TPlayerPrivate::EndEventThread() {
  FinishDeliveries();
  std::lock_guard guard(RingLock);
  Header = Tailer = 0;
  RingEmpty = true;
  RingEvent.ResetEvent();
}

void TPlayerPrivate::ReapEventThreads(bool AWait) {
  const bool serving = GetCurrentThreadId() == MainThreadID();
  for (;;) {
    std::vector<TEventThread*> ended;
    bool running = false;
    {
      // Freed by whoever finds them ended, outside the lock; a thread in the
      // list is never freed while another waits for it.
      std::lock_guard guard(EventThreadsLock);
      auto& list = RetiredEventThreads;
      for (auto it = list.begin(); it != list.end();) {
        if ((*it)->Finished()) {
          ended.push_back(*it);
          it = list.erase(it);
        } else {
          running = true;
          ++it;
        }
      }
    }
    for (TEventThread* thread : ended) delete thread;
    if (!AWait || !running) return;
    if (serving)
      CheckSynchronize(1);
    else
      Sleep(1);
  }
}

// ---- the play thread and SDL's events

namespace {
thread_local bool tOnPlayThread = false;
}

void TPlayThread::Execute() {
  TPlayerPrivate& p = FOwner->Priv();
  tOnPlayThread = true;
  p.StopEvent.ResetEvent();
  p.SetPlayState(psPlay);
  try {
    p.EventLoop();
  } catch (const std::exception& e) {
    p.LoopRunning = true;
    FFPlay::Log(FOwner, llFatal, u"PlayThread Exception: " + UTF8ToString(e.what()));
    FFPlay::DoExit(FOwner);
  }
  p.HandOverSettingsReset();
  p.SetPlayState(psStop);
  p.StopEvent.SetEvent();
}

void TPlayerPrivate::EventLoop() {
  LoopRunning = true;
  SDL_Event event;
  for (;;) {
    const bool got = SDL.SDL_WaitEvent(&event) != 0;
    std::lock_guard hold(DataLock);
    TVideoState* is = VideoState;
    if (!is) {
      CloseSDL();
      return;
    }
    // SDL drops an event it cannot queue: a quit that was asked for ends
    // the loop at the next event of any kind (the refresh thread sends one
    // every few milliseconds) whether or not its own event got through.
    if (!got || QuitRequested) event.type = FF_QUIT_EVENT;
    switch (event.type) {
      case SDL_QUIT:
      case FF_QUIT_EVENT: FFPlay::DoExit(Owner); return;
      case SDL_VIDEORESIZE:
        Screen = FFPlay::SetVideoMode(SDL, event.resize.w, event.resize.h,
                                      SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_RESIZABLE | SDL_HWACCEL);
        Owner->SetScreenWidth(event.resize.w);
        Owner->SetScreenHeight(event.resize.h);
        is->width = event.resize.w;
        is->height = event.resize.h;
        if (is->paused) FFPlay::VideoRefresh(is, false);
        break;
      case SDL_VIDEOEXPOSE:
        if (is->paused)
          FFPlay::VideoRefresh(is, false);
        else
          FFPlay::VideoDisplay(is);
        break;
      case FF_ALLOC_EVENT: FFPlay::AllocPicture(is); break;
      case FF_REFRESH_EVENT:
        FFPlay::VideoRefresh(is, true);
        is->refresh = 0;
        break;
      case FF_REDISPLAY_EVENT: FFPlay::Redisplay(is); break;
      default: break;
    }
  }
}

void TPlayerPrivate::EndSession() { Owner->StopSession(false); }

void TPlayerPrivate::WaitForStop() {
  Integer rounds = 0;
  for (;;) {
    if (StopEvent.WaitFor(100) == wrSignaled) return;
    FFPlay::ServeMainThread();
    TVideoState* is = VideoState;
    if (!is) {
      // The play thread may still be on its way out.
      if (StopEvent.WaitFor(0) == wrSignaled || !LoopRunning) return;
      continue;
    }
    if (DataLock.WaitFor(100) != wrSignaled) continue;
    std::unique_lock hold(DataLock, std::adopt_lock);
    ++rounds;
    is = VideoState;
    if (!is) continue;
    if (rounds < 10 || (rounds < 20 && !is->Reading)) {
      FFPlay::PushQuitEvent(is);
      continue;
    }
    // The play thread does not get to it: a read hangs. Shut down here.
    FFPlay::DoExit(Owner);
    hold.unlock();
    // With SDL shut down the play thread's wait returns at once and the
    // thread ends; it is not left to shut down the next file's SDL. Its end
    // hands this thread the reset of the settings before it tells its stop.
    for (Integer i = 0; i < 200 && StopEvent.WaitFor(10) != wrSignaled; ++i) FFPlay::ServeMainThread();
    return;
  }
}

void TPlayerPrivate::WaitForOpenDone() {
  while (OpenDone.WaitFor(10) != wrSignaled) FFPlay::ServeMainThread();
}

void TPlayerPrivate::SetDisplayRect(Integer x, Integer y, Integer w, Integer h) {
  std::lock_guard guard(DisplayRectLock);
  const Integer r[4] = {x, y, x + w, y + h};
  if (std::equal(r, r + 4, DisplayRect)) return;
  std::copy(r, r + 4, DisplayRect);
}

// ---- SDL

namespace {

// The players embedded in host windows, for the one procedure they share.
TCriticalSection gScreensLock;
std::map<HWND, TPlayerPrivate*> gScreens;

LRESULT ScreenWndProcStub(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TPlayerPrivate* p = nullptr;
  {
    std::lock_guard guard(gScreensLock);
    if (auto it = gScreens.find(wnd); it != gScreens.end()) p = it->second;
  }
  return p ? p->ScreenWndProc(wnd, msg, wParam, lParam) : DefWindowProc(wnd, msg, wParam, lParam);
}

// Hands the window back: its own procedure, and no native window over it so
// that what it paints shows again. Main thread only.
void ReleaseScreen(HWND wnd, WNDPROC prev, bool hijacked) {
  if (!IsWindow(wnd)) return;
  if (hijacked && prev && reinterpret_cast<WNDPROC>(GetWindowLongPtr(wnd, GWLP_WNDPROC)) == &ScreenWndProcStub)
    SetWindowLongPtr(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
  qvWm::ReleaseNativeWindow(wnd);
}

}  // namespace

LRESULT TPlayerPrivate::ScreenWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WNDPROC prev = ScreenWndProcPrev;
  switch (msg) {
    case WM_PAINT: {
      // SDL draws in its own window over this one, whose picture a window
      // that covered it wiped: the picture is drawn again, also where no
      // new frame comes (paused, or at the end of the clip).
      TSessionGuard session(*this);
      if (TVideoState* is = VideoState) FFPlay::PushEvent(SDL, SDL_VIDEOEXPOSE, is);
      break;
    }
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: return 0;
    case WM_SETCURSOR:
      if (Owner->HijackCursor()) return TRUE;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: SetFocus(wnd); break;
    default: break;
  }
  return prev ? CallWindowProc(prev, wnd, msg, wParam, lParam) : DefWindowProc(wnd, msg, wParam, lParam);
}

bool TPlayerPrivate::InitSDL(HWND AWindow) {
  // Under X11 SDL draws into a native window the platform keeps over the
  // host window's client area; without a display there is none.
  const uint64_t xid = AWindow ? qvWm::NativeWindowOf(AWindow) : 0;
  // Through the locked setters: another thread may be reading the
  // environment (a folder dialog reading HOME) meanwhile.
  if (xid) SetEnvironmentVariable(u"SDL_WINDOWID", IntToStr(static_cast<Int64>(xid)));
  const Uint32 flags =
      Owner->DisableAudio() ? (SDL_INIT_VIDEO | SDL_INIT_TIMER) : (SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER);
  bool ok;
  {
    TSDLAllocationsUnreported unreported;
    ok = SDL.SDL_Init(flags) == 0;
  }
  // No second start with the id written another way: SDL reads the process
  // environment set above, and an X window id has one decimal form.
  if (xid) UnsetEnvironmentVariable(u"SDL_WINDOWID");
  if (!ok) {
    if (AWindow) qvWm::ReleaseNativeWindow(AWindow);
    return false;
  }
  if (AWindow) {
    ScreenWndProcPrev = reinterpret_cast<WNDPROC>(GetWindowLongPtr(AWindow, GWLP_WNDPROC));
    ScreenWindow = AWindow;
    Hijacked = Owner->HijackWndProc();
    if (Hijacked) {
      {
        std::lock_guard guard(gScreensLock);
        gScreens[AWindow] = this;
      }
      SetWindowLongPtr(AWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScreenWndProcStub));
    }
  }
  char name[64];
  if (SDL.SDL_AudioDriverName(name, sizeof(name)))
    FFPlay::Log(Owner, llDebug, Format(u"using audio driver: %s", {UTF8ToString(name)}));
  if (SDL.SDL_VideoDriverName(name, sizeof(name)))
    FFPlay::Log(Owner, llDebug, Format(u"using video driver: %s", {UTF8ToString(name)}));
  return true;
}

void TPlayerPrivate::CloseSDL() {
  if (SDL.SDL_Quit) SDL.SDL_Quit();
  Screen = nullptr;
  // A seek the reader never took goes with the file.
  Seeking = false;
  SeekEvent.SetEvent();
  if (HWND wnd = ScreenWindow) {
    {
      std::lock_guard guard(gScreensLock);
      gScreens.erase(wnd);
    }
    const WNDPROC prev = ScreenWndProcPrev;
    const bool hijacked = Hijacked;
    ScreenWindow = nullptr;
    ScreenWndProcPrev = nullptr;
    if (GetCurrentThreadId() == MainThreadID())
      ReleaseScreen(wnd, prev, hijacked);
    else
      TThread::Queue(nullptr, [wnd, prev, hijacked] { ReleaseScreen(wnd, prev, hijacked); });
  }
  if (tOnPlayThread)
    SettingsResetPending = true;
  else
    Owner->ResetPerFileSettings();
}

void TPlayerPrivate::HandOverSettingsReset() {
  if (!SettingsResetPending.exchange(false)) return;
  // Outside every lock of the player: the host's thread may be waiting in
  // Stop, which serves it.
  try {
    TThread::Synchronize(nullptr, [this] { Owner->ResetPerFileSettings(); });
  } catch (const EThread&) {
    // No thread serves the host's calls any more: nothing reads them now.
    Owner->ResetPerFileSettings();
  }
}

namespace FFPlay {

void PushEvent(const TSDLEntries& sdl, int type, TVideoState* is) {
  if (!sdl.SDL_PushEvent) return;
  SDL_Event event{};
  event.type = static_cast<Uint8>(type);
  event.user.type = static_cast<Uint8>(type);
  event.user.data1 = is;
  sdl.SDL_PushEvent(&event);
}

void PushQuitEvent(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  p.QuitRequested = true;
  PushEvent(p.SDL, FF_QUIT_EVENT, is);
}
void PushRedisplayEvent(TVideoState* is) { PushEvent(is->Owner->Priv().SDL, FF_REDISPLAY_EVENT, is); }

int SDLCALL RefreshThread(void* arg) {
  auto* is = static_cast<TVideoState*>(arg);
  TPlayerPrivate& p = is->Owner->Priv();
  while (!is->abort_request) {
    if (!is->refresh) {
      is->refresh = 1;
      PushEvent(p.SDL, FF_REFRESH_EVENT, is);
    }
    const bool sound = is->audio_st && is->show_mode != 0;
    Sleep(sound ? static_cast<Cardinal>(std::max(is->Owner->rdftspeed(), 1)) : 5);
  }
  return 0;
}

SDL_Surface* SetVideoMode(const TSDLEntries& sdl, Integer w, Integer h, Uint32 flags) {
  TSDLAllocationsUnreported unreported;
  SDL_Surface* screen = sdl.SDL_SetVideoMode(w, h, 0, flags);
  // Overlays need 16 bits a pixel or more; a display that offers less by
  // default (SDL's own off-screen one has 8) gets a deeper surface.
  if (screen && screen->format->BytesPerPixel < 2) screen = sdl.SDL_SetVideoMode(w, h, 32, flags);
  return screen;
}

int VideoOpen(TVideoState* is, bool force) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  Integer w, h;
  if (player->is_full_screen() && p.DesktopWidth > 0) {
    w = p.DesktopWidth;
    h = p.DesktopHeight;
  } else if (!player->is_full_screen() && player->ScreenWidth() > 0) {
    w = player->ScreenWidth();
    h = player->ScreenHeight();
  } else {
    w = 640;
    h = 480;
    // The video thread frees its filters under this lock when it ends or
    // builds them anew.
    if (is->pictq_mutex) p.SDL.SDL_LockMutex(is->pictq_mutex);
    // The chain's end: after the native stages (a turn changes the size).
    if (is->out_video_filter) {
      w = is->out_width & ~1;
      h = is->out_height & ~1;
    }
    if (is->pictq_mutex) p.SDL.SDL_UnlockMutex(is->pictq_mutex);
  }
  if (!force && p.Screen && p.Screen->w == w && p.Screen->h == h && is->width == w && is->height == h) return 0;
  const Uint32 flags =
      SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_HWACCEL | (player->is_full_screen() ? SDL_FULLSCREEN : SDL_RESIZABLE);
  SDL_Surface* screen = SetVideoMode(p.SDL, w, h, flags);
  if (!screen) {
    Log(player, llError, u"SDL: could not set video mode.");
    return -1;
  }
  p.Screen = screen;
  if (!player->ScreenHandle()) p.SDL.SDL_WM_SetCaption("ZAZuzoru", "ZAZuzoru");
  is->width = screen->w;
  is->height = screen->h;
  return 0;
}

void Redisplay(TVideoState* is) {
  TPlayerPrivate& p = is->Owner->Priv();
  VideoOpen(is, true);
  // A new mode of the same size leaves the window showing what it showed:
  // the spectrum draws one column a refresh, and a picture laid out anew
  // covers less than the old one did.
  if (p.Screen && !is->Owner->DisableDisplay()) {
    SDL_Rect area{static_cast<Sint16>(is->xleft), static_cast<Sint16>(is->ytop), static_cast<Uint16>(is->width),
                  static_cast<Uint16>(is->height)};
    p.SDL.SDL_FillRect(p.Screen, &area, p.SDL.SDL_MapRGB(p.Screen->format, 0, 0, 0));
    p.SDL.SDL_UpdateRect(p.Screen, is->xleft, is->ytop, is->width, is->height);
  }
  VideoDisplay(is);
}

void CheckPosition(TVideoState* is, bool ASteer) {
  TCustomPlayer* player = is->Owner;
  TPlayerPrivate& p = player->Priv();
  if (is->IsImage2) return;
  Int64 t;
  if (is->video_st) {
    t = std::llround(GetVideoClock(is) * 1000000.0) - is->StartTime;
  } else {
    t = std::llround(GetAudioClock(is) * 1000000.0) - is->StartTime;
    if (is->AudioDuration > 0 && t >= is->AudioDuration && t < is->Duration) t = is->Duration;
  }
  p.CurrentPTS = t;
  if (is->Duration > 0 && t >= is->Duration) {
    t = is->Duration;
    if (p.LastPosition != t) p.PositionReported = false;
  }
  if (!p.PositionReported || std::llabs(t - p.LastPosition) > 10000) {
    p.PositionReported = true;
    p.LastPosition = t;
    if (Assigned(player->OnPosition)) p.PostPlayEvent({1, t});
  }
  if (is->ReachEOF && !is->EventEOF && !is->IsDevice) {
    if (is->video_st) is->EventEOF = 1;
    // Told once for each end reached: audio alone is never marked
    // announced, and pictures the decoder held back clear the mark.
    if (!is->EndTold.exchange(1)) p.SetPlayState(psEnd);
  }
  if (ASteer && player->PlayTime() != PlayerNoTime) {
    const Int64 start = player->StartTime();
    const Int64 end = start != PlayerNoTime ? start + player->PlayTime() : player->PlayTime();
    if (t >= end) {
      auto seekBack = [player, start] {
        if (start != PlayerNoTime)
          player->Seek(TSeekFlags(), false, start);
        else
          player->Seek(TSeekFlags{sfAny}, false, 0);
      };
      switch (player->RepeatType()) {
        case rtNone: break;
        case rtStop: p.EndSession(); break;
        case rtLoop: seekBack(); break;
        case rtPause: player->Pause(); break;
        case rtRewind:
          player->Pause();
          seekBack();
          break;
      }
    }
  }
}

}  // namespace FFPlay
