#pragma once
// The small helpers the engine's conversion sources share, defined once here
// rather than once in each source: the unity build compiles several sources
// as one, where two definitions of one name would clash. Nothing outside
// media/ includes this header.
#include <libavutil/avutil.h>

#include "core/Strings.h"
#include "core/Utf.h"
#include "media/FFLog.h"
#include "media/FFmpeg.h"

namespace FFHelpers {

[[noreturn]] inline void Fail(const String& AText) { throw FFmpegException(AText); }
inline AnsiString A(const String& AText) { return StringToAnsi(AText); }
// from the libraries' UTF-8 texts; none stands for the empty text
inline String U(const char* AText) { return AText ? UTF8ToString(AText) : String(); }
inline void Log(TObject* ASender, TLogLevel ALevel, const String& AText) {
  FFLog::FFLogger()->Log(ASender, ALevel, AText);
}
inline constexpr Int64 NoPts = AV_NOPTS_VALUE;

}  // namespace FFHelpers
