#include "app/Unit1Player.h"

#include "app/FormFields.h"
#include "media/FFPlay.h"

namespace Unit1Player {

TZAZuzoru* FindPlayer(TComponent* AForm) { return FormFields::Find<TZAZuzoru>(AForm, u"Player"); }

void StopPlayer(TZAZuzoru* APlayer, bool AWaitForStop) {
  if (APlayer) APlayer->Stop(AWaitForStop);
}

void UnbindPlayerEvents(TZAZuzoru* APlayer) {
  if (!APlayer) return;
  APlayer->OnFileOpen = nullptr;
  APlayer->OnPosition = nullptr;
  APlayer->OnState = nullptr;
}

}  // namespace Unit1Player
