#pragma once
// What the main window's queue asks of its player: the player's unit and the
// encoder's declare hook events of the same names, so the window reaches the
// player through here.
class TComponent;
class TZAZuzoru;

namespace Unit1Player {

// The form's player component "Player".
TZAZuzoru* FindPlayer(TComponent* AForm);

void StopPlayer(TZAZuzoru* APlayer, bool AWaitForStop);
// Drops the window's handlers of the player's events.
void UnbindPlayerEvents(TZAZuzoru* APlayer);

}  // namespace Unit1Player
