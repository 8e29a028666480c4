#pragma once
// What the main window asks of its player: the player's unit and the
// encoder's declare hook events of the same names, so the window reaches the
// player through here.
#include <functional>

#include "core/Types.h"

class TComponent;
class TZAZuzoru;
struct HWND__;

namespace Unit1Player {

// The form's player component "Player".
TZAZuzoru* FindPlayer(TComponent* AForm);

void StopPlayer(TZAZuzoru* APlayer, bool AWaitForStop);
// Frees the player; its destruction waits for a file still being opened.
void FreePlayer(TZAZuzoru*& APlayer);
// Drops the window's handlers of the player's events.
void UnbindPlayerEvents(TZAZuzoru* APlayer);

// The window's handlers of the player's events; the state comes as its
// ordinal (see IsStop, IsEnd).
struct TPlayerEvents {
  std::function<void(Int64 ADuration, Integer& AScreenWidth, Integer& AScreenHeight)> FileOpen;
  std::function<void(Int64 APTS)> Position;
  std::function<void(Integer AState)> State;
};
void BindPlayerEvents(TZAZuzoru* APlayer, const TPlayerEvents& AEvents);
bool IsStop(Integer AState);
bool IsEnd(Integer AState);
bool IsStopped(TZAZuzoru* APlayer);

// Loads the media libraries and SDL from the folder; false when they cannot
// be loaded.
bool LoadPlayer(TZAZuzoru* APlayer, const String& AFolder);
// Stops the player and lets SDL's library go: a library file is bound by
// one player at a time, so another player (the split dialog's) can load it.
// The next LoadPlayer binds it again.
void ReleaseSDL(TZAZuzoru* APlayer);
// Opens a file into the window with the panel's drivers, the volume and the
// filter text; false when it cannot be played.
bool OpenFile(TZAZuzoru* APlayer, const String& AFileName, HWND__* AWindow, const String& AVideoFilters,
              Integer AVolume);
void TogglePause(TZAZuzoru* APlayer);
void SetVolume(TZAZuzoru* APlayer, Integer AVolume);
void Seek(TZAZuzoru* APlayer, Int64 AMicroseconds);
// Waits at the start of the file.
void Rewind(TZAZuzoru* APlayer);

}  // namespace Unit1Player
