/*
 * Passes the main window's requests on to the player and turns the player's events into callbacks
 * that carry plain integers, so callers need none of its types. No state is kept here: each call
 * works on the player it is given. A file is opened after LoadPlayer has succeeded, and the pause,
 * volume and seek calls need a non-null player.
 */
#include "app/Unit1Player.h"

#include "app/FormFields.h"
#include "media/FFPlay.h"

namespace Unit1Player {

TZAZuzoru* FindPlayer(TComponent* AForm) { return FormFields::Find<TZAZuzoru>(AForm, u"Player"); }

void StopPlayer(TZAZuzoru* APlayer, bool AWaitForStop) {
  if (APlayer) APlayer->Stop(AWaitForStop);
}

void FreePlayer(TZAZuzoru*& APlayer) {
  // Deleting null does nothing, and the caller's own pointer is cleared, so a later StopPlayer,
  // UnbindPlayerEvents or ReleaseSDL does nothing.
  delete APlayer;
  APlayer = nullptr;
}

void UnbindPlayerEvents(TZAZuzoru* APlayer) {
  if (!APlayer) return;
  APlayer->OnFileOpen = nullptr;
  APlayer->OnPosition = nullptr;
  APlayer->OnState = nullptr;
}

void BindPlayerEvents(TZAZuzoru* APlayer, const TPlayerEvents& AEvents) {
  // Each handler holds its own copy of AEvents, so the caller's struct may be a local. All three
  // callbacks must be set, since calling an empty std::function throws. The size references pass
  // straight through, so what the callback writes reaches the player.
  APlayer->OnFileOpen = [AEvents](TObject*, Int64 ADuration, Integer, Integer, Integer& AWidth, Integer& AHeight) {
    AEvents.FileOpen(ADuration, AWidth, AHeight);
  };
  APlayer->OnPosition = [AEvents](TObject*, Int64 APTS) { AEvents.Position(APTS); };
  APlayer->OnState = [AEvents](TObject*, TPlayState AState) { AEvents.State(AState); };
}

bool IsStop(Integer AState) { return AState == psStop; }
bool IsEnd(Integer AState) { return AState == psEnd; }
bool IsStopped(TZAZuzoru* APlayer) { return APlayer->PlayState() == psStop; }

// Loading again is cheap; a player that has not bound SDL cannot open even
// when the encoder loaded the media libraries.
bool LoadPlayer(TZAZuzoru* APlayer, const String& AFolder) { return APlayer->LoadAVLib(AFolder, true); }

void ReleaseSDL(TZAZuzoru* APlayer) {
  if (APlayer) APlayer->UnloadSDLLib();
}

bool OpenFile(TZAZuzoru* APlayer, const String& AFileName, HWND__* AWindow, const String& AVideoFilters,
              Integer AVolume) {
  // Filters, drivers and volume are set before Open, so the file starts with them.
  APlayer->SetVideoFilters(AVideoFilters);
  APlayer->SetVideoDriver(vdDefault);
  APlayer->SetAudioDriver(adWaveOut);
  APlayer->SetAudioVolume(AVolume);
  return APlayer->Open(AFileName, AWindow, false);
}

void TogglePause(TZAZuzoru* APlayer) { APlayer->TogglePause(); }
void SetVolume(TZAZuzoru* APlayer, Integer AVolume) { APlayer->SetAudioVolume(AVolume); }
void Seek(TZAZuzoru* APlayer, Int64 AMicroseconds) { APlayer->Seek(TSeekFlags(), false, AMicroseconds); }

void Rewind(TZAZuzoru* APlayer) {
  // Pausing comes before the seek, so playback does not run on from the start.
  APlayer->Pause();
  APlayer->Seek(TSeekFlags{sfAny}, false, 0);
}

}  // namespace Unit1Player
