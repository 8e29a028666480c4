/*
 * Reads a player's state through free functions that each forward to one getter, and defines the
 * log that hooks OnPosition. A reported position is stored first, then handed to the handler found
 * at construction. The destructor puts that handler back, so the player must outlive the log.
 */
#include "PlayerPanelProbe.h"

#include <algorithm>

#include "media/FFPlay.h"

namespace PlayerProbe {

bool Pausing(TZAZuzoru* APlayer) { return APlayer->PlayState() == psPause; }
bool Ended(TZAZuzoru* APlayer) { return APlayer->PlayState() == psEnd; }
bool Paused(TZAZuzoru* APlayer) { return APlayer->Paused(); }
bool Seeking(TZAZuzoru* APlayer) { return APlayer->Seeking(); }
Int64 CurrentPTS(TZAZuzoru* APlayer) { return APlayer->CurrentPTS(); }
String FileName(TZAZuzoru* APlayer) { return APlayer->FileName(); }

struct TPositionLog::TImpl {
  TPositionEvent Before;
};

TPositionLog::TPositionLog(TZAZuzoru* APlayer) : FPlayer(APlayer), FImpl(new TImpl{APlayer->OnPosition}) {
  APlayer->OnPosition = [this](TObject* Sender, Int64 APTS) {
    Positions.push_back(APTS);
    if (Assigned(FImpl->Before)) FImpl->Before(Sender, APTS);
  };
}

TPositionLog::~TPositionLog() {
  FPlayer->OnPosition = FImpl->Before;
  delete FImpl;
}

// -1 means nothing was reported yet.
Int64 TPositionLog::Furthest() const {
  return Positions.empty() ? -1 : *std::max_element(Positions.begin(), Positions.end());
}

}  // namespace PlayerProbe
