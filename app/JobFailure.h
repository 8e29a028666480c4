#pragma once
// Why a job ended "Fail", in words a user can act on, and the program's log
// of job ends. The engine's messages name a file and a library error; here
// they become the cause: the source is missing, it is not a media file, the
// output's folder cannot be written, the codec does not take the size.
#include <vector>

#include "core/Types.h"

namespace JobFailure {

// The engine's message (a start failure's or a run's), turned into the
// cause where it shows one; any other message comes back as it is.
String Explain(const String& AMessage, const std::vector<String>& ASources, const String& AOutput);

// $XDG_STATE_HOME/quenvar/quenvar.log, or ~/.local/state/quenvar/quenvar.log
// when that is unset or not an absolute path.
String LogFileName();

// Appends one line for a job's end: time, outcome ("Success", "Fail",
// "Abort"), source, output and message, tab-separated; line breaks and
// tabs in the texts become blanks. A log that cannot be written loses the
// line, never the job.
void LogJobEnd(const String& AOutcome, const String& ASource, const String& AOutput, const String& AMessage);

}  // namespace JobFailure
