#pragma once
// Durations as the job list shows them.
#include "core/Types.h"

namespace SecToHHMMSS {

// "hh:mm:ss" of a duration in microseconds: whole seconds, hours not
// wrapped at a day ("25:00:00"), at least two digits each. A negative
// duration reads "00:00:00".
String FormatTime(Int64 Microseconds);

}  // namespace SecToHHMMSS
