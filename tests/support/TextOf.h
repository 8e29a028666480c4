#pragma once
// The short conversions test expectations use: the UTF-8 of a String, and
// a String of UTF-8. One definition for every test file, so that files
// compiled in one unit do not each bring their own.
#include <string>

#include "core/Utf.h"

namespace qvTestText {
inline std::string S(const String& s) { return std::string(StringToUTF8(s)); }
inline String W(const std::string& s) { return UTF8ToString(s); }
}  // namespace qvTestText

using qvTestText::S;
using qvTestText::W;
