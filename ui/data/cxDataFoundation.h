#pragma once
// The few stream-marker, stream-text and start-of-week services of the UI
// foundation that the data units use, reached through one place.

#include "core/Types.h"

class TStream;

namespace cxDataFoundation {
// Consumes a 6-byte "ZQUFMT" (True) or "ZQAFMT" (False) marker at the
// position; anything else is left unread and answers False.
Boolean ReadUnicodeStreamMarker(TStream* AStream);
void WriteUnicodeStreamMarker(TStream* AStream);
// A 16-bit length, then UTF-16 code units or UTF-8 bytes.
String ReadStreamText(TStream* AStream, Boolean AIsUnicode);
// The library-wide first day of the week, 0 = Sunday.
Integer GetStartOfWeek();
void SetStartOfWeek(Integer ADay);
void ResetStartOfWeek();
}  // namespace cxDataFoundation
