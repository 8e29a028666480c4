#pragma once
// Private to media/: the player's state record, packet queues, clocks and
// threads. Each FFPlay*.cpp unit holds one concern: queues and clocks,
// audio, reading and streams, threads and events, the component.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/SyncObjs.h"
#include "core/Threads.h"
#include "media/DVDInput.h"
#include "media/FFAPI.h"
#include "platform/WinTypes.h"
#include "media/FFLog.h"
#include "media/FFPlay.h"
#include "media/MyUtils.h"
#include "media/libsdl.h"
#include "media/NativeStage.h"
#include "framework/Graphics.h"

constexpr Integer AudioBufferSize = 288000;
constexpr Integer SampleArraySize = 131072;
constexpr Integer VideoPictureQueueSize = 2;
constexpr Integer SubPictureQueueSize = 4;
constexpr Integer MaxQueueSize = 15728640;
constexpr Integer MinAudioQueueSize = 327680;
constexpr Integer MinFrames = 5;
constexpr Double AVNoSyncThreshold = 10.0;
constexpr Double AVSyncThresholdMin = 0.01;
constexpr Integer SampleCorrectionPercentMax = 10;
constexpr Integer AudioDiffAvgNB = 20;
constexpr Integer SDLAudioBufferFrames = 1024;
constexpr Int64 NoBlockingRead = INT64_MAX;

// SDL events of the player, from SDL's first user event on.
constexpr int FF_ALLOC_EVENT = SDL_USEREVENT;
constexpr int FF_REFRESH_EVENT = SDL_USEREVENT + 1;
constexpr int FF_QUIT_EVENT = SDL_USEREVENT + 2;
constexpr int FF_REDISPLAY_EVENT = SDL_USEREVENT + 3;

struct TPacketNode {
  AVPacket pkt;
  TPacketNode* next;
};

struct TPacketQueue {
  TPacketNode* first_pkt = nullptr;
  TPacketNode* last_pkt = nullptr;
  Integer nb_packets = 0;
  Integer size = 0;
  std::atomic<int> abort_request{0};
  SDL_mutex* mutex = nullptr;
  SDL_cond* cond = nullptr;
};

struct TVideoPicture {
  Double PTS = 0;
  Double TargetClock = 0;
  Int64 BytePos = -1;
  SDL_Overlay* Overlay = nullptr;
  Integer Width = 0, Height = 0;
  Integer Allocated = 0;
  Integer PixelFormat = -1;
  // Stays empty: the picture is copied into the overlay as it is queued, and
  // its aspect is the sink's (out_sar), so no buffer of the filters is kept.
  AVFrame* FilterBuffer = nullptr;
  // The subtitle blended into the overlay (its Serial, 0 none): a repaint
  // of the same picture does not blend it over itself again.
  Cardinal BlendedSerial = 0;
};

struct TSubPicture {
  Double PTS = 0;
  AVSubtitle sub{};
  // Counts the decoded subtitles from 1 on.
  Cardinal Serial = 0;
};

struct TFrameFree {
  void operator()(AVFrame* f) const { FFAPI::av_frame_free(&f); }
};

// A double that several threads read and one writes.
using TClockValue = std::atomic<Double>;

struct TVideoState {
  std::unique_ptr<uint8_t[]> audio_buf1{new uint8_t[AudioBufferSize]()};
  std::unique_ptr<uint8_t[]> audio_buf2{new uint8_t[AudioBufferSize]()};
  SDL_Thread* read_tid = nullptr;
  SDL_Thread* video_tid = nullptr;
  SDL_Thread* refresh_tid = nullptr;
  const AVInputFormat* iformat = nullptr;
  // What a host handler threw on the read thread, for Open to throw.
  std::exception_ptr HostError;
  std::atomic<int> no_background{0};
  std::atomic<int> abort_request{0};
  std::atomic<int> paused{0};
  Integer last_paused = 0;
  std::atomic<int> seek_req{0};
  Integer seek_flags = 0;
  Int64 seek_pos = 0, seek_rel = 0;
  Integer read_pause_return = 0;
  AVFormatContext* ic = nullptr;
  // a DVD title input: its reader and what its name chose (its Deinterlace
  // of -1 asks the video path for what the player's Deinterlace does)
  AVIOContext* dvd_io = nullptr;
  // The file of a "unicode" name, which the engine opens itself.
  AVIOContext* file_io = nullptr;
  DVDInput::TDVDOpened dvd;
  std::atomic<int> audio_stream{-1};
  Tav_sync_type av_sync_type = AV_SYNC_AUDIO_MASTER;
  Double external_clock = 0;
  Int64 external_clock_time = 0;
  TClockValue audio_clock{0};
  Double audio_diff_cum = 0;
  Double audio_diff_avg_coef = 0;
  Double audio_diff_threshold = 0;
  Integer audio_diff_avg_count = 0;
  AVStream* audio_st = nullptr;
  AVCodecContext* audio_dec = nullptr;
  TPacketQueue audioq;
  Integer audio_hw_buf_size = 0;
  std::atomic<uint8_t*> audio_buf{nullptr};
  std::atomic<Cardinal> audio_buf_size{0};
  std::atomic<Integer> audio_buf_index{0};
  AVPacket* audio_pkt = nullptr;
  AVFrame* audio_frame = nullptr;
  // Sample frames of audio_frame already handed out as blocks.
  Integer audio_frame_offset = 0;
  bool audio_frame_pending = false;
  bool audio_swr_pending = false;
  // Set by a seek or flush on the read thread: the audio thread drops what
  // the decoder and the converter still hold of the old position.
  std::atomic<int> audio_drop_req{0};
  Integer audio_src_fmt = AV_SAMPLE_FMT_S16;
  Integer audio_src_channels = 0;
  Integer audio_src_rate = 0;
  Integer audio_channels = 0;  // of the device
  Integer audio_rate = 0;
  SwrContext* reformat_ctx = nullptr;
  std::atomic<int> show_mode{-1};
  std::unique_ptr<int16_t[]> sample_array{new int16_t[SampleArraySize]()};
  std::atomic<Integer> sample_array_index{0};
  Integer last_i_start = 0;
  Integer rdft_bits = 0;
  std::unique_ptr<float[]> rdft_data;
  Integer xpos = 0;
  SDL_Thread* subtitle_tid = nullptr;
  std::atomic<int> subtitle_stream{-1};
  std::atomic<int> subtitle_stream_changed{0};
  AVStream* subtitle_st = nullptr;
  AVCodecContext* subtitle_dec = nullptr;
  TPacketQueue subtitleq;
  TSubPicture subpq[SubPictureQueueSize];
  Integer subpq_size = 0, subpq_rindex = 0, subpq_windex = 0;
  Cardinal subpq_serial = 0;
  SDL_mutex* subpq_mutex = nullptr;
  SDL_cond* subpq_cond = nullptr;
  Double frame_timer = 0;
  Double frame_last_pts = 0;
  Double frame_last_delay = 0;
  TClockValue video_clock{0};
  std::atomic<int> video_stream{-1};
  AVStream* video_st = nullptr;
  AVCodecContext* video_dec = nullptr;
  TPacketQueue videoq;
  TClockValue video_current_pts{0};
  TClockValue video_current_pts_drift{0};
  Int64 video_current_pos = -1;
  TVideoPicture pictq[VideoPictureQueueSize];
  // Changed under pictq_mutex, read without it by the refresh.
  std::atomic<Integer> pictq_size{0};
  Integer pictq_rindex = 0, pictq_windex = 0;
  SDL_mutex* pictq_mutex = nullptr;
  SDL_cond* pictq_cond = nullptr;
  String filename;
  Integer width = 0, height = 0;
  Integer xleft = 0, ytop = 0;
  AVFilterContext* out_video_filter = nullptr;
  AVFilterContext* in_video_filter = nullptr;
  AVFilterGraph* video_graph = nullptr;
  std::vector<TNativeVideoStage*> native_stages;
  // The size and format of the pictures the filters give, and their aspect.
  Integer out_width = 0, out_height = 0, out_pix_fmt = -1;
  AVRational out_sar{0, 1};
  // The state owns its scaler: a state that never ran the video thread to
  // its end (a test, a failed open) frees it too.
  SwsContext* picture_convert_ctx = nullptr;
  ~TVideoState() {
    if (picture_convert_ctx) FFAPI::sws_freeContext(picture_convert_ctx);
  }
  // The next picture is made here, hooks included, and goes into its slot's
  // overlay only once it is queued: that overlay may hold the picture on
  // screen, which a flush meanwhile leaves there to be drawn again.
  std::unique_ptr<AVFrame, TFrameFree> picture_stage;
  // The video thread and the refresh both adjust the ratio.
  std::atomic<Single> skip_frames{1.0f};
  Single skip_frames_index = 0;
  std::atomic<int> refresh{0};
  TCustomPlayer* Owner = nullptr;
  std::atomic<int> Opened{0};
  Int64 StartTime = 0;
  Int64 Duration = -1;
  Int64 AudioDuration = -1;
  Integer IsImage2 = 0, IsDevice = 0;
  Integer IOEOFLog = 0, IOERRLog = 0;
  std::atomic<int> EventEOF{0};
  std::atomic<int> ReachEOF{0};
  // psEnd was set for the end reached; a seek clears it, so that a second
  // end is told again.
  std::atomic<int> EndTold{0};
  std::atomic<int> Reading{0};
  std::atomic<int> open_paused{0};
  std::atomic<int> seek_paused{0};
  std::atomic<int> seek_done{0};
  std::atomic<int> seek_flushed{0};
  // The video thread of the stream has ended (its filters failed, or its
  // queue was aborted): no picture comes any more, and no wait is for one.
  // Set under pictq_mutex with the picture event; cleared as the stream's
  // next video thread is made.
  std::atomic<int> video_ended{0};
  std::atomic<int> flush_req{0};
  // Set as the video or subtitle thread returns, after all it hands the
  // host; cleared as the stream's next thread is made.
  std::atomic<int> video_thread_done{0};
  std::atomic<int> subtitle_thread_done{0};
  // The audio callbacks under way, and set while the device closes: the
  // callbacks that come meanwhile return at once, calling nothing.
  std::atomic<int> audio_callbacks{0};
  std::atomic<int> audio_closing{0};
  // The slot on screen; the play thread changes it under shown_lock.
  Integer pictq_cindex = 0;
  // The ring hands the slot on screen back to the video thread as soon as
  // it is shown: before the next picture is written into it, the picture
  // on screen is copied here, so that CurrentFrame reads it whole (and not
  // a mix of two pictures) until another one is shown.
  struct TShownPicture {
    bool Kept = false;
    Double PTS = 0;
    Integer Width = 0, Height = 0;
    std::vector<uint8_t> Planes[3];
    int Pitches[3] = {};
  } shown;
  // Guards pictq_cindex, shown and the reads and writes of the overlay on
  // screen by CurrentFrame and the display; taken with no other lock after it.
  TCriticalSection shown_lock;
  TClockValue frame_delay{0};
  // The read side met the end of input and has not read past it since.
  bool eof = false;
  // Held by the read thread while it hands packets to the queues, seeks or
  // flushes, and by the host while it switches a stream: a queue is never
  // ended under a packet that the read thread puts into it.
  TCriticalSection stream_lock;
};

struct TPlayEventEntry {
  Integer Kind = 0;  // 1 position, 2 state, 3 quit
  Int64 Value = 0;
};

class TPlayThread;
class TEventThread;

// What the component shares with its threads.
struct TPlayerPrivate {
  explicit TPlayerPrivate(TCustomPlayer* AOwner) : Owner(AOwner) {}
  TCustomPlayer* Owner;
  // The size of the pictures shown, which FrameWidth and FrameHeight read
  // while a file plays.
  void SetPictureSize(Integer AWidth, Integer AHeight) { Owner->SetPictureSize(AWidth, AHeight); }
  // The picture size raw inputs are asked for: the one the host set.
  Integer RequestedFrameWidth() const { return Owner->FRequestedFrameWidth; }
  Integer RequestedFrameHeight() const { return Owner->FRequestedFrameHeight; }
  // The player's own: a library file is bound by one loader at a time.
  const std::unique_ptr<TSDLLoader> SDLLoader{new TSDLLoader};
  TSDLEntries SDL;
  bool AutoLoadSDL = false;
  TFFOptions Options;
  bool OptionsInitialised = false;
  Integer ScalerFlags = 4;
  String LastErrMsg;
  TCriticalSection ErrLock;

  std::atomic<TVideoState*> VideoState{nullptr};
  // Held by the host's calls while they touch the open session, and by the
  // teardown while it takes the session away: a session that ends by itself
  // is not freed under a pause or a seek. Nothing under it serves the host's
  // thread or waits long (a pause waits a quarter of a second at most), but
  // a switch of a stream, which waits for the thread of the old stream to
  // end (see THostCallGuard).
  TCriticalSection SessionLock;
  // The state of an open under way, for Stop and the abort check; set and
  // cleared under the session lock, so that a Stop that finds it raises its
  // abort before the state can be freed.
  std::atomic<TVideoState*> OpeningState{nullptr};
  // The thread running an Open, from the end of its stop of the last file
  // to its return (0 when none runs); written under the session lock. A
  // Stop meanwhile cancels the open (OpenCancelled), which winds down by
  // itself, and a Stop from another thread waits for that (OpenDone).
  std::atomic<Cardinal> OpeningThread{0};
  std::atomic<bool> OpenCancelled{false};
  TEvent OpenDone{true, true};
  std::atomic<Int64> LastRead{NoBlockingRead};
  // Called by an Open once its session plays and before the open is
  // decided; tests hold the open there.
  std::function<void()> OnSessionPlaying;
  // Called by a switch of a stream, under the session lock, right before it
  // ends the thread of the old stream; tests meet the switch there.
  std::function<void()> OnStreamClosing;
  // Called by the thread that ended a seek, right after it let the seek's
  // waits go, with that seek's SeekSerial; tests hold that thread there to
  // see what a wait promises. The call can come late, after the host saw
  // the seek over and asked the next: the serial tells whose end it is.
  std::function<void(Cardinal)> OnSeekEnded;
  // Counts the seeks asked; under the ring's lock, where they are ended.
  std::atomic<Cardinal> SeekSerial{0};
  // The type (an AVMediaType) of the stream whose thread a switch is ending
  // under the session lock, AVMEDIA_TYPE_UNKNOWN when none.
  std::atomic<Integer> ClosingStream{AVMEDIA_TYPE_UNKNOWN};
  // The thread running that switch, 0 when none. On the host's thread the
  // switch serves the host's calls while it waits (the thread it ends may
  // be handing the host a log line): a call of the player served there
  // finds the session in the middle of the switch.
  std::atomic<Cardinal> SwitchingThread{0};
  bool InsideSwitch() const { return SwitchingThread == GetCurrentThreadId(); }
  AVPacket* flush_pkt = nullptr;

  // Set as the component is destroyed: no hook of the host is called after
  // it. Each thread looks at it right before it calls one, on the thread
  // that calls it (the host's, for what is delivered there).
  std::atomic<bool> Closing{false};

  std::atomic<int> PlayState{psStop};
  // A quit was asked of the open session: it is on its way out, and pausing,
  // seeking or stepping it would only report states of a session that ends.
  // Cleared when the next session opens.
  std::atomic<bool> QuitRequested{false};
  // The session the host may still steer: none once its quit was asked.
  TVideoState* SteerableState() const { return QuitRequested ? nullptr : VideoState.load(); }
  std::atomic<bool> Seeking{false};
  std::atomic<Int64> CurrentPTS{-1};
  std::atomic<Int64> LastPosition{PlayerNoTime};
  // Written by the play thread's check and the video thread's at the end.
  std::atomic<bool> PositionReported{false};
  std::atomic<bool> Stepping{false};
  std::atomic<bool> Loading{false};
  std::atomic<bool> LoopRunning{false};
  std::atomic<Integer> AudioVolume{128};
  std::atomic<bool> Mute{false};
  std::atomic<Int64> audio_callback_time{0};
  Integer ShowMode = -1;
  Integer DesktopWidth = 0, DesktopHeight = 0;
  SDL_Surface* Screen = nullptr;
  std::unique_ptr<TFormatConverter> FrameConv{new TFormatConverter};
  std::unique_ptr<TFormatConverter> HookConv{new TFormatConverter};
  std::unique_ptr<TBitmap> Frame;

  // The event ring.
  TCriticalSection RingLock;
  TEvent RingEvent{true, false};
  Integer Header = 0, Tailer = 0;
  bool RingEmpty = true;
  TPlayEventEntry Events[10];

  // The event thread of the session and the ones let go: those told to hand
  // over what the ring holds and end (a waiting Stop waits for them), and
  // those let go while they delivered the event that stopped or opened the
  // next file (they end once that delivery returns). Both are freed once they
  // ended. Under EventThreadsLock: a handler on an event thread opens and
  // stops too.
  std::mutex EventThreadsLock;
  TEventThread* EventThread = nullptr;
  std::vector<TEventThread*> RetiredEventThreads;
  TPlayThread* PlayThread = nullptr;
  TMutex DataLock;
  TEvent SeekEvent{true, true};
  TEvent PictEvent{true, false};
  TEvent StopEvent{true, true};

  TCriticalSection DisplayRectLock;
  Integer DisplayRect[4] = {};  // left, top, right, bottom

  void SetLastErrMsg(const String& AText);
  String GetLastErrMsg();
  // Logs at the level; errors that end an operation also set LastErrMsg.
  void Report(TLogLevel ALevel, const String& AText, bool ASetLastErr);
  void SetPlayState(TPlayState AState);
  void PostPlayEvent(const TPlayEventEntry& AEntry);
  bool TakePlayEvent(TPlayEventEntry& AEntry);
  void EventLoop();
  // A waiting Stop's end: once it returns no event of the sessions stopped
  // so far is being delivered or will be. The event threads hand what the
  // ring holds (a stop among it) to the host and end, and the ones let go
  // before end too; the wait serves the host's thread. Called from inside
  // one of this player's deliveries it waits for none (a thread delivering
  // may be waiting for this very call, or for a Stop that waits for it):
  // the event threads are told to end, what they did not begin to deliver
  // is dropped, the host having stopped the file itself.
  void FinishDeliveries();
  // FinishDeliveries, then empties the ring, so that the next session's
  // thread starts with its own events only.
  void EndEventThread();
  // Frees the event threads let go that ended; AWait waits for all of them.
  void ReapEventThreads(bool AWait);
  // True on a thread that is delivering one of this player's events, also
  // under the delivery of another player's.
  bool InsideEvent() const;
  // True on one of the session's own threads (the read thread, the video
  // thread, the audio callback), where the host's hooks run. The session's
  // end waits for these threads, and a seek's first picture comes from the
  // video thread: a call of the host there asks for a stop or a seek and
  // does not wait, and an Open, which ends the session first, is refused.
  bool OnSessionThread() const;
  // True on the thread that decodes the session's stream of the type (an
  // AVMediaType), which a switch of that stream ends.
  bool OnStreamThread(Integer AMediaType) const;
  void WaitForStop();
  // The session ends itself (its play window is over), as a file that ends
  // does: unlike the host's Stop, this does not cancel an Open that is still
  // winding up, since the file it opens did open and play.
  void EndSession();
  // Waits for the Open that another thread runs to return.
  void WaitForOpenDone();
  bool InitSDL(HWND AWindow);
  void CloseSDL();
  // The per-file settings are the host's: a play thread that ends by itself
  // leaves their reset to the host's thread, before the stop is announced.
  std::atomic<bool> SettingsResetPending{false};
  void HandOverSettingsReset();
  // The host window SDL draws over, and its procedure before ours.
  std::atomic<HWND> ScreenWindow{nullptr};
  WNDPROC ScreenWndProcPrev = nullptr;
  bool Hijacked = false;
  LRESULT ScreenWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Where the last picture was drawn, in window coordinates.
  void SetDisplayRect(Integer x, Integer y, Integer w, Integer h);
  // The interrupt handlers of the read thread; the sender is the player.
  bool ReadTimeoutCheck(TObject* Sender);
  bool AbortCheck(TObject* Sender);
};

// Holds the session lock of a player (or another of its locks) for a scope.
// On the host's thread the wait for it serves the host's calls: the holder
// may be another thread that waits for one (a line it logs).
class TSessionGuard {
 public:
  explicit TSessionGuard(TPlayerPrivate& AP) : TSessionGuard(AP.SessionLock) {}
  explicit TSessionGuard(TCriticalSection& ALock);
  ~TSessionGuard() { FLock.Release(); }
  TSessionGuard(const TSessionGuard&) = delete;
  TSessionGuard& operator=(const TSessionGuard&) = delete;

 private:
  TCriticalSection& FLock;
};

// Held by a call of the host while it touches the open session, waiting
// for the session lock as TSessionGuard does. A switch of a stream holds
// that lock while it waits for the thread of the old stream to end: a call
// from a hook on that very thread would wait for the switch that waits for
// it, and one served by the switch's own wait would find the session half
// switched. There the guard gives up (Held() false); a call that cannot be
// carried out without the lock names itself (ACall) and is reported.
class THostCallGuard {
 public:
  explicit THostCallGuard(TPlayerPrivate& AP, const char16_t* ACall = nullptr);
  ~THostCallGuard() {
    if (FHeld) FLock.Release();
  }
  THostCallGuard(const THostCallGuard&) = delete;
  THostCallGuard& operator=(const THostCallGuard&) = delete;
  bool Held() const { return FHeld; }

 private:
  TCriticalSection& FLock;
  bool FHeld = true;
};

// Marks the calling thread as one of the session's own for a scope, and as
// the one that decodes its stream of AMediaType (none: AVMEDIA_TYPE_UNKNOWN).
class TSessionThreadMark {
 public:
  TSessionThreadMark(const TPlayerPrivate& AP, Integer AMediaType);
  ~TSessionThreadMark();
  TSessionThreadMark(const TSessionThreadMark&) = delete;
  TSessionThreadMark& operator=(const TSessionThreadMark&) = delete;

 private:
  const TPlayerPrivate* FOuter;
  Integer FOuterType;
};

// The thread that runs SDL's event loop for one open file.
class TPlayThread : public TThread {
  QV_CLASS(TPlayThread, TThread)
 public:
  explicit TPlayThread(TCustomPlayer* AOwner) : FOwner(AOwner) { SetFreeOnTerminate(true); }

 protected:
  void Execute() override;

 private:
  TCustomPlayer* FOwner;
};

// Delivers position and state events to the host. Once terminated it
// delivers nothing it has not begun to.
class TEventThread : public TThread {
  QV_CLASS(TEventThread, TThread)
 public:
  explicit TEventThread(TCustomPlayer* AOwner) : FOwner(AOwner) {}
  ~TEventThread() override { TerminateAndWait(); }
  // Hands over what the ring holds, then ends instead of waiting for more.
  void Drain();

 protected:
  void Execute() override;

 private:
  TCustomPlayer* FOwner;
  std::atomic<bool> FDraining{false};
};

namespace FFPlay {

inline Double SystemSeconds() { return SystemTime() / 1000000.0; }

// ---- packet queues
void PacketQueueInit(const TSDLEntries& sdl, TPacketQueue& q);
// 0, or -1 when the packet cannot be copied.
int PacketQueuePut(const TSDLEntries& sdl, TPacketQueue& q, AVPacket* pkt, const AVPacket* flush_pkt);
// 1 a packet, 0 none (non-blocking), -1 aborted.
int PacketQueueGet(const TSDLEntries& sdl, TPacketQueue& q, AVPacket* pkt, bool block);
void PacketQueueAbort(const TSDLEntries& sdl, TPacketQueue& q);
void PacketQueueFlush(const TSDLEntries& sdl, TPacketQueue& q, const AVPacket* flush_pkt);
void PacketQueueEnd(const TSDLEntries& sdl, TPacketQueue& q, const AVPacket* flush_pkt);
bool IsFlushPacket(const AVPacket* pkt, const AVPacket* flush_pkt);
// The flush packet of a player: recognised by its data pointer only.
AVPacket* MakeFlushPacket();
void FreeFlushPacket(AVPacket*& pkt);

// ---- clocks and synchronisation (seconds)
Double GetAudioClock(TVideoState* is);
Double GetVideoClock(TVideoState* is);
Double GetExternalClock(TVideoState* is);
Double GetMasterClock(TVideoState* is);
Double ComputeTargetDelay(TVideoState* is, Double pts);
Integer SynchronizeAudio(TVideoState* is, int16_t* samples, Integer size, Double pts);
// Asks for a seek; false when one is pending already.
bool StreamSeek(TVideoState* is, Int64 pos, Int64 rel, Integer flags);
// Waits until the seek asked of the session is done (and its first picture
// shown, AVideo), or the session ends. Serves the host's thread; reads
// nothing of the session, which may be gone.
void WaitForSeekEnd(TPlayerPrivate& p, TVideoState* is, bool AVideo);
void StreamTogglePause(TVideoState* is);

// ---- audio
// What the device plays when there is nothing to play.
extern const uint8_t SilenceBlock[1024];
Integer DecodeAudioFrame(TVideoState* is, Double& pts);
void SDLCALL AudioCallback(void* opaque, Uint8* stream, int len);
void UpdateSampleDisplay(TVideoState* is, const int16_t* samples, Integer size);
void DisplayAudio(TVideoState* is);

// ---- reading and streams
bool StreamOpen(TCustomPlayer* player, const String& filename, const AVInputFormat* iformat, bool paused);
int StreamComponentOpen(TVideoState* is, Integer stream_index);
void StreamComponentClose(TVideoState* is, Integer stream_index);
bool StreamSwitch(TVideoState* is, Integer codec_type, Integer index);
void FlushQueues(TVideoState* is);
// Ends the seek that the session's pictures answer (the one carried out, none
// asked after it): the mark goes first, then the picture event that its wait
// waits for. False when there was none to end.
bool EndPictureSeek(TVideoState* is);
void StreamClose(TVideoState* is);
void DoExit(TCustomPlayer* player);

// ---- pictures and subtitles
int SDLCALL VideoThread(void* arg);
int SDLCALL SubtitleThread(void* arg);
// Frees every queued subtitle; under subpq_mutex.
void DropSubtitles(TVideoState* is);
// 0 with the graph made for pictures like APicture (the decoder's size and
// format when none), else a negative code with the reason logged.
int ConfigureVideoFilters(TVideoState* is, const AVFrame* APicture = nullptr);
// pts in seconds; NAN when the picture has none. 0 queued (and the picture
// event signalled), 1 not queued (of the position before a flush, or no
// overlay), -1 the queue was aborted.
int QueuePicture(TVideoState* is, AVFrame* frame, Double pts, Int64 pos);
void AllocPicture(TVideoState* is);
void DisplayPicture(TVideoState* is);
// One subtitle rectangle into a YUV 4:2:0 picture.
void BlendSubtitle(TAVPicture& dst, const AVSubtitleRect* rect, Integer imgw, Integer imgh);
// (a, r, g, b) palette entry to (a, y, u, v).
Cardinal PaletteToYUV(Cardinal argb);
// The display aspect: AspectRatio < 0 fills the surface, > 0 is forced, 0
// takes the picture's own (sample aspect 1 when unknown).
Double DisplayAspect(Single AAspectRatio, Integer ASurfaceW, Integer ASurfaceH, Integer ASarNum, Integer ASarDen,
                     Integer AWidth, Integer AHeight);
// The picture rectangle on a surface, centred, for an aspect.
void CalculateDisplayRect(Integer surfaceW, Integer surfaceH, Double aspect, Integer& x, Integer& y, Integer& w,
                          Integer& h);
// The overlay's planes in Y, U, V order.
TAVPicture OverlayPicture(SDL_Overlay* overlay);
// The video thread is about to write into the slot at pictq_windex: when
// it is the one on screen, that picture is kept for CurrentFrame first.
void KeepShownPicture(TVideoState* is);
// The play thread shows the picture of slot AIndex.
void SetShownSlot(TVideoState* is, Integer AIndex);

// ---- threads, events and the surface
int SDLCALL RefreshThread(void* arg);
void PushQuitEvent(TVideoState* is);
void PushRedisplayEvent(TVideoState* is);
void PushEvent(const TSDLEntries& sdl, int type, TVideoState* is);
int VideoOpen(TVideoState* is, bool force);
SDL_Surface* SetVideoMode(const TSDLEntries& sdl, Integer w, Integer h, Uint32 flags);
void VideoRefresh(TVideoState* is, bool advance);
void VideoDisplay(TVideoState* is);
// The redisplay event: the surface made anew, its area black on screen, and
// the picture or the sound drawn again.
void Redisplay(TVideoState* is);
// The position check of the owner after a refresh. ASteer acts on the play
// window (pause, seek, stop), which takes the session lock: the video thread
// passes false, since a host that switches the video stream holds that lock
// while it waits for the video thread to end; the play thread's next refresh
// acts on the window instead.
void CheckPosition(TVideoState* is, bool ASteer = true);

// Runs pending main-thread calls when called on the main thread.
void ServeMainThread();
void Log(TObject* ASender, TLogLevel ALevel, const String& AText);

}  // namespace FFPlay
