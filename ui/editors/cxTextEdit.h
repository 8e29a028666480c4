#pragma once
// Text editors: the text helpers of the unit.

#include "core/Types.h"
#include "framework/StdCtrls.h"

namespace cxTextEdit {

// Removes the exponent, from the first "E" or "e" to the end, and answers it.
String ExtractExponent(String& S);
// Removes every run-time thousands separator.
void RemoveThousandSeparators(String& S);
// Inserts run-time thousands separators into the integer part of a number,
// keeping a sign in front, the exponent as it is and blanks around the text.
void InsertThousandSeparators(String& S);
// Whether the text without thousands separators converts to a float.
bool IsNumericText(const String& S);
// Locale-aware upper or lower case; ecNormal leaves the text.
String ApplyCharCase(const String& S, TEditCharCase ACharCase);

}  // namespace cxTextEdit
