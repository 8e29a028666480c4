#pragma once
// Records the positions a player reports, passing each on to the handler it
// had, which it gets back when the log goes.
#include <algorithm>
#include <vector>

#include "media/FFPlay.h"

namespace PlayerProbe {

class TPositionLog {
 public:
  explicit TPositionLog(TZAZuzoru* APlayer) : FPlayer(APlayer), FBefore(APlayer->OnPosition) {
    APlayer->OnPosition = [this](TObject* Sender, Int64 APTS) {
      Positions.push_back(APTS);
      if (Assigned(FBefore)) FBefore(Sender, APTS);
    };
  }
  ~TPositionLog() { FPlayer->OnPosition = FBefore; }
  TPositionLog(const TPositionLog&) = delete;
  TPositionLog& operator=(const TPositionLog&) = delete;

  std::vector<Int64> Positions;
  Int64 Furthest() const { return Positions.empty() ? -1 : *std::max_element(Positions.begin(), Positions.end()); }

 private:
  TZAZuzoru* FPlayer;
  TPositionEvent FBefore;
};

}  // namespace PlayerProbe
