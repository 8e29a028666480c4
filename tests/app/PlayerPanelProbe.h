#pragma once
// What the main window's tests read of its player. The main window's headers
// bring the encoder's hook types, which share names with the player's, so
// the player's header is read only here.
#include <vector>

#include "core/Types.h"

class TZAZuzoru;

namespace PlayerProbe {

bool Pausing(TZAZuzoru* APlayer);  // the state is psPause
bool Ended(TZAZuzoru* APlayer);    // the state is psEnd
bool Paused(TZAZuzoru* APlayer);
bool Seeking(TZAZuzoru* APlayer);
Int64 CurrentPTS(TZAZuzoru* APlayer);
String FileName(TZAZuzoru* APlayer);

// Records the positions the player reports and passes each on to the
// handler it had, which it gets back when the log goes.
class TPositionLog {
 public:
  explicit TPositionLog(TZAZuzoru* APlayer);
  ~TPositionLog();
  TPositionLog(const TPositionLog&) = delete;
  TPositionLog& operator=(const TPositionLog&) = delete;
  std::vector<Int64> Positions;
  Int64 Furthest() const;

 private:
  TZAZuzoru* FPlayer;
  struct TImpl;
  TImpl* FImpl;
};

}  // namespace PlayerProbe
