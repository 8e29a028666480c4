#pragma once
// The player component: plays one media file at a time through SDL 1.2, with
// pause, stepping, seeking, stream switching, a play window with a repeat
// rule and hooks on the decoded audio and pictures. The machinery lives in
// the FFPlay*.cpp units behind media/FFPlayPrivate.h.

#include <atomic>

#include "core/Types.h"
#include "media/FFBaseComponent.h"
#include "media/FFUtils.h"

class TBitmap;
class TFFDecoder;
struct TVideoState;
struct TPlayerPrivate;
struct HWND__;
using HWND = HWND__*;

enum TPlayState { psPlay, psPause, psResume, psStep, psStop, psEnd };
enum TRepeatType { rtNone, rtStop, rtLoop, rtPause, rtRewind };
// The drivers of another system. Hosts ask for the output that every machine
// there has (the application asks for waveOut); here that is the driver SDL
// finds by itself, so every value leaves the choice to SDL (and to
// SDL_AUDIODRIVER / SDL_VIDEODRIVER as the process was started).
enum TAudioDriver { adDefault, adDirectSound, adWaveOut };
enum TVideoDriver { vdDefault, vdDirectDraw, vdGDI };
enum Tav_sync_type { AV_SYNC_AUDIO_MASTER, AV_SYNC_VIDEO_MASTER, AV_SYNC_EXTERNAL_CLOCK };
using TAudioVolume = Integer;  // 0..128

using TFileOpenEvent = TClosure<void(TObject* Sender, Int64 ADuration, Integer AFrameWidth, Integer AFrameHeight,
                                     Integer& AScreenWidth, Integer& AScreenHeight)>;
using TPositionEvent = TClosure<void(TObject* Sender, Int64 APTS)>;
using TPlayStateEvent = TClosure<void(TObject* Sender, TPlayState APlayState)>;
// The encoder's units name their hooks alike, so the player's stay in its own namespace.
namespace FFPlay {
using TVideoHookEvent = TClosure<void(TObject* Sender, TBitmap* ABitmap, Int64 APTS, bool& AUpdate)>;
using TFrameHookEvent =
    TClosure<void(TObject* Sender, TAVPicture* APicture, Integer APixFmt, Integer AWidth, Integer AHeight, Int64 APTS)>;
using TAudioHookEvent =
    TClosure<void(TObject* Sender, Int64 APTS, Byte* ASample, Integer ASize, Integer ASampleRate, Integer AChannels)>;
}  // namespace FFPlay

// The unset time stamp of StartTime and PlayTime.
constexpr Int64 PlayerNoTime = FFUtils::NoTimestamp;

class TCustomPlayer : public TFFBaseComponent {
  QV_CLASS(TCustomPlayer, TFFBaseComponent)
 public:
  explicit TCustomPlayer(TComponent* AOwner = nullptr);
  ~TCustomPlayer() override;

  // Libraries: the engine's seven and SDL ("libSDL-1.2.so.0" from APath,
  // else by name).
  bool LoadAVLib(const String& APath = String(), bool AAutoLoadSDL = true);
  bool AVLibLoaded() const;
  void UnloadAVLib();
  bool LoadSDLLib(const String& APath, const String& AFile);
  bool SDLLibLoaded() const;
  void UnloadSDLLib();
  Integer opt_default(const String& opt, const String& arg);

  // AScreenHandle 0 plays without a host window.
  bool Open(const String& AFileName, HWND AScreenHandle = nullptr, bool APaused = false);
  void Stop(bool AWaitForStop = true);
  void Pause();
  void Resume();
  void TogglePause();
  void StepToNextFrame();
  void Seek(const TSeekFlags& ASeekFlags, bool AWaitForSeekEnd, Int64 ATimeStamp);
  // Seek by a distance in seconds. Not an overload of Seek: with one on
  // Double, a call with a literal time stamp (Seek(flags, false, 0)) would
  // be ambiguous.
  void SeekDelta(const TSeekFlags& ASeekFlags, bool AWaitForSeekEnd, Double ADelta);
  void FlushQueue();
  void ToggleAudioDisplay();
  TBitmap* CurrentFrame();
  TBitmap* CurrentFrame(Int64& APTS);
  // A rectangle of the window, within the picture shown, in picture pixels.
  TRect DisplayToActualRect(const TRect& ADisplayRect);
  // Tells SDL where the window is after the host moved it.
  void UpdateScreenPosition();

  // ---- properties
  TAudioDriver AudioDriver() const { return FAudioDriver; }
  void SetAudioDriver(TAudioDriver AValue) { FAudioDriver = AValue; }
  TVideoDriver VideoDriver() const { return FVideoDriver; }
  void SetVideoDriver(TVideoDriver AValue) { FVideoDriver = AValue; }
  Integer AudioVolume() const;
  void SetAudioVolume(Integer AValue);
  bool Mute() const;
  void SetMute(bool AValue);
  Single AspectRatio() const { return FAspectRatio; }
  void SetAspectRatio(Single AValue);
  bool DisableAudio() const { return FDisableAudio; }
  void SetDisableAudio(bool AValue) { FDisableAudio = AValue; }
  bool DisableVideo() const { return FDisableVideo; }
  void SetDisableVideo(bool AValue) { FDisableVideo = AValue; }
  bool DisableDisplay() const { return FDisableDisplay; }
  void SetDisableDisplay(bool AValue) { FDisableDisplay = AValue; }
  Integer ScreenWidth() const { return FScreenWidth; }
  void SetScreenWidth(Integer AValue) { FScreenWidth = AValue; }
  Integer ScreenHeight() const { return FScreenHeight; }
  void SetScreenHeight(Integer AValue) { FScreenHeight = AValue; }
  Integer FrameWidth() const { return FFrameWidth; }
  void SetFrameWidth(Integer AValue);
  Integer FrameHeight() const { return FFrameHeight; }
  void SetFrameHeight(Integer AValue);
  const String& VideoFilters() const { return FVideoFilters; }
  void SetVideoFilters(const String& AValue) { FVideoFilters = AValue; }
  bool Deinterlace() const { return FDeinterlace; }
  void SetDeinterlace(bool AValue) { FDeinterlace = AValue; }
  bool VerticalFlip() const { return FVerticalFlip; }
  void SetVerticalFlip(bool AValue) { FVerticalFlip = AValue; }
  bool VideoHook() const { return FVideoHook; }
  void SetVideoHook(bool AValue) { FVideoHook = AValue; }
  bool FrameHook() const { return FFrameHook; }
  void SetFrameHook(bool AValue) { FFrameHook = AValue; }
  bool AudioHook() const { return FAudioHook; }
  void SetAudioHook(bool AValue) { FAudioHook = AValue; }
  Integer VideoHookBitsPixel() const;
  void SetVideoHookBitsPixel(Integer AValue);
  bool TriggerEventInMainThread() const { return FTriggerEventInMainThread; }
  void SetTriggerEventInMainThread(bool AValue) { FTriggerEventInMainThread = AValue; }
  bool HijackWndProc() const { return FHijackWndProc; }
  void SetHijackWndProc(bool AValue) { FHijackWndProc = AValue; }
  bool HijackCursor() const { return FHijackCursor; }
  void SetHijackCursor(bool AValue) { FHijackCursor = AValue; }
  Integer ReadTimeout() const { return FReadTimeout; }
  void SetReadTimeout(Integer AValue) { FReadTimeout = AValue; }
  bool CheckIOEOF() const { return FCheckIOEOF; }
  void SetCheckIOEOF(bool AValue) { FCheckIOEOF = AValue; }
  bool CheckIOERR() const { return FCheckIOERR; }
  void SetCheckIOERR(bool AValue) { FCheckIOERR = AValue; }
  bool AutoAdjustFrameRate() const { return FAutoAdjustFrameRate; }
  void SetAutoAdjustFrameRate(bool AValue) { FAutoAdjustFrameRate = AValue; }
  const String& ForceFrameRate() const { return FForceFrameRate; }
  void SetForceFrameRate(const String& AValue);
  const String& ForceFormat() const { return FForceFormat; }
  void SetForceFormat(const String& AValue);
  Int64 StartTime() const { return FStartTime; }
  void SetStartTime(Int64 AValue);
  Int64 PlayTime() const { return FPlayTime; }
  void SetPlayTime(Int64 AValue) { FPlayTime = AValue; }
  TRepeatType RepeatType() const { return FRepeatType; }
  void SetRepeatType(TRepeatType AValue) { FRepeatType = AValue; }
  TPlayState PlayState() const;
  bool Paused() const;
  bool Seeking() const;
  Int64 CurrentPTS() const;
  Integer AudioStreamIndex() const;
  void SetAudioStreamIndex(Integer AValue);
  Integer VideoStreamIndex() const;
  void SetVideoStreamIndex(Integer AValue);
  Integer SubtitleStreamIndex() const;
  void SetSubtitleStreamIndex(Integer AValue);
  Integer wanted_audio_stream() const { return Fwanted_audio_stream; }
  void Setwanted_audio_stream(Integer AValue) { Fwanted_audio_stream = AValue; }
  Integer wanted_video_stream() const { return Fwanted_video_stream; }
  void Setwanted_video_stream(Integer AValue) { Fwanted_video_stream = AValue; }
  Integer wanted_subtitle_stream() const { return Fwanted_subtitle_stream; }
  void Setwanted_subtitle_stream(Integer AValue) { Fwanted_subtitle_stream = AValue; }
  const String& FileName() const { return FFileName; }
  HWND ScreenHandle() const { return FScreenHandle; }
  String LastErrMsg() const;
  TFFDecoder* Decoder() const { return FDecoder; }
  Tav_sync_type av_sync_type() const { return Fav_sync_type; }
  void Setav_sync_type(Tav_sync_type AValue) { Fav_sync_type = AValue; }
  Integer seek_by_bytes() const { return Fseek_by_bytes; }
  void Setseek_by_bytes(Integer AValue) { Fseek_by_bytes = AValue; }
  Int64 start_time() const { return FStartTime; }
  void Setstart_time(Int64 AValue) { SetStartTime(AValue); }
  Integer workaround_bugs() const { return Fworkaround_bugs; }
  void Setworkaround_bugs(Integer AValue) { Fworkaround_bugs = AValue; }
  Integer error_recognition() const { return Ferror_recognition; }
  void Seterror_recognition(Integer AValue) { Ferror_recognition = AValue; }
  Integer error_concealment() const { return Ferror_concealment; }
  void Seterror_concealment(Integer AValue) { Ferror_concealment = AValue; }
  bool fast() const { return Ffast; }
  void Setfast(bool AValue) { Ffast = AValue; }
  bool genpts() const { return Fgenpts; }
  void Setgenpts(bool AValue) { Fgenpts = AValue; }
  Integer lowres() const { return Flowres; }
  void Setlowres(Integer AValue) { Flowres = AValue; }
  Integer idct_algo() const { return Fidct_algo; }
  void Setidct_algo(Integer AValue) { Fidct_algo = AValue; }
  Integer decoder_reorder_pts() const { return Fdecoder_reorder_pts; }
  void Setdecoder_reorder_pts(Integer AValue) { Fdecoder_reorder_pts = AValue; }
  Integer framedrop() const { return Fframedrop; }
  void Setframedrop(Integer AValue) { Fframedrop = AValue; }
  Integer rdftspeed() const { return Frdftspeed; }
  void Setrdftspeed(Integer AValue) { Frdftspeed = AValue; }
  bool is_full_screen() const { return Fis_full_screen; }
  void Setis_full_screen(bool AValue) { Fis_full_screen = AValue; }

  TFileOpenEvent OnFileOpen;
  TPositionEvent OnPosition;
  TPlayStateEvent OnState;
  FFPlay::TVideoHookEvent OnVideoHook;
  FFPlay::TFrameHookEvent OnFrameHook;
  FFPlay::TAudioHookEvent OnAudioHook;
  TBeforeFindStreamInfoEvent OnBeforeFindStreamInfo;

  // The engine's threads share this with the component; not for hosts.
  TPlayerPrivate& Priv() const { return *FPriv; }

 private:
  friend struct TPlayerPrivate;
  void ResetPerFileSettings();
  // The play thread tells the size of the pictures it shows.
  void SetPictureSize(Integer AWidth, Integer AHeight);
  // Stop's work on an open session (or one that ends by itself).
  void StopSession(bool AWaitForStop);
  // Open from its SDL start-up on; the caller has marked the open, and
  // decides it: true when the session plays (a Stop may have come since).
  bool OpenMarked(const String& AFileName, HWND AScreenHandle, bool APaused);

  TPlayerPrivate* FPriv;
  TFFDecoder* FDecoder;
  TAudioDriver FAudioDriver = adDefault;
  TVideoDriver FVideoDriver = vdDefault;
  Single FAspectRatio = 0;
  bool FDisableAudio = false, FDisableVideo = false, FDisableDisplay = false;
  Integer FScreenWidth = 0, FScreenHeight = 0;
  // The size of the picture shown last (what the host set until then).
  Integer FFrameWidth = 0, FFrameHeight = 0;
  // What the host set: raw inputs are asked for this size, never for the
  // size of a file played before.
  Integer FRequestedFrameWidth = 0, FRequestedFrameHeight = 0;
  String FVideoFilters;
  // The video thread switches it off when the deinterlacer cannot run.
  std::atomic<bool> FDeinterlace{false};
  bool FVerticalFlip = false;
  bool FVideoHook = false, FFrameHook = false, FAudioHook = false;
  bool FTriggerEventInMainThread = true;
  bool FHijackWndProc = true, FHijackCursor = true;
  Integer FReadTimeout = 30000;
  bool FCheckIOEOF = true, FCheckIOERR = true;
  bool FAutoAdjustFrameRate = true;
  String FForceFrameRate;
  String FForceFormat;
  Int64 FStartTime = PlayerNoTime;
  Int64 FPlayTime = PlayerNoTime;
  TRepeatType FRepeatType = rtRewind;
  Integer Fwanted_audio_stream = -1, Fwanted_video_stream = -1, Fwanted_subtitle_stream = -1;
  String FFileName;
  HWND FScreenHandle = nullptr;
  Tav_sync_type Fav_sync_type = AV_SYNC_AUDIO_MASTER;
  Integer Fseek_by_bytes = -1;
  Integer Fworkaround_bugs = 1, Ferror_recognition = 1, Ferror_concealment = 3;
  bool Ffast = false, Fgenpts = false;
  Integer Flowres = 0, Fidct_algo = 0;
  Integer Fdecoder_reorder_pts = -1, Fframedrop = -1, Frdftspeed = 20;
  bool Fis_full_screen = false;
};

// The same player with its properties published for form descriptions.
class TZAZuzoru : public TCustomPlayer {
  QV_CLASS(TZAZuzoru, TCustomPlayer)
 public:
  explicit TZAZuzoru(TComponent* AOwner = nullptr) : TCustomPlayer(AOwner) {}
};

namespace FFPlay {
// The system clock the player reads, in microseconds; tests replace it.
using TClockFunc = Int64 (*)();
Int64 SystemTime();
void SetClock(TClockFunc AClock);  // null restores the real clock
}  // namespace FFPlay
