/*
 * Reads and writes the format marker and length-prefixed text of streams, and keeps one
 * process-wide first day of the week that overrides the locale's.
 */
#include "ui/data/cxDataFoundation.h"

#include <cstring>

#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/Streams.h"
#include "core/Utf.h"

namespace cxDataFoundation {

namespace {
// A value of -1 means no day is assigned and the locale decides.
Integer GAssignedStartOfWeek = -1;
}

Boolean ReadUnicodeStreamMarker(TStream* AStream) {
  if (AStream->Size() - AStream->Position() < 6) return false;
  char marker[6];
  AStream->ReadBuffer(marker, 6);
  if (std::memcmp(marker, "ZQUFMT", 6) == 0) return true;
  if (std::memcmp(marker, "ZQAFMT", 6) == 0) return false;
  // Steps back over the six bytes so that unmarked data can be read from its start.
  AStream->Seek(-6, soCurrent);
  return false;
}

void WriteUnicodeStreamMarker(TStream* AStream) { AStream->WriteBuffer("ZQUFMT", 6); }

String ReadStreamText(TStream* AStream, Boolean AIsUnicode) {
  Word length = 0;
  AStream->ReadBuffer(&length, 2);
  // Checked before allocating: a length of 10 needs 20 bytes left as UTF-16, 10 as UTF-8.
  if (AStream->Size() - AStream->Position() < Int64(length) * (AIsUnicode ? 2 : 1))
    throw EReadError(u"Stream read error");
  if (AIsUnicode) {
    String text(length, u'\0');
    if (length > 0) AStream->ReadBuffer(text.data(), length * 2);
    return text;
  }
  std::string bytes(length, '\0');
  if (length > 0) AStream->ReadBuffer(bytes.data(), length);
  return UTF8ToString(bytes);
}

Integer GetStartOfWeek() {
  if (GAssignedStartOfWeek >= 0) return GAssignedStartOfWeek;
  // The locale counts from Monday = 0.
  return (FormatSettings().FirstDayOfWeek + 1) % 7;
}

void SetStartOfWeek(Integer ADay) {
  // Days outside 0 to 6 are ignored and the earlier setting stays.
  if (ADay >= 0 && ADay <= 6) GAssignedStartOfWeek = ADay;
}

void ResetStartOfWeek() { GAssignedStartOfWeek = -1; }

}  // namespace cxDataFoundation
