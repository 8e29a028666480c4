#include "app/SecToHHMMSS.h"

#include "core/Format.h"

namespace SecToHHMMSS {

String FormatTime(Int64 Microseconds) {
  // A time before the start (a position read ahead of it) reads as none, not
  // as a run of minus signs.
  const Int64 seconds = Microseconds > 0 ? Microseconds / 1000000 : 0;
  return Format(u"%.2d:%.2d:%.2d", {seconds / 3600, seconds / 60 % 60, seconds % 60});
}

}  // namespace SecToHHMMSS
