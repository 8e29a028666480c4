#pragma once
// UTF-8 <-> UTF-16. Invalid input never fails: an ill-formed UTF-8 sequence
// becomes U+FFFD, a lone surrogate becomes U+FFFD in UTF-8 output.

#include <string_view>

#include "core/Types.h"

String UTF8ToString(std::string_view utf8);
UTF8String StringToUTF8(std::u16string_view s);
// Code points of one UTF-16 string, for callers that walk text by character.
std::u32string StringToUTF32(std::u16string_view s);
String UTF32ToString(std::u32string_view s);

// File names are the system's bytes, which need not be UTF-8. Each byte of
// an ill-formed sequence becomes U+DC80..U+DCFF and back again, so that a
// name read from the system opens the same file; the rest is UTF-8.
String FileNameToString(std::string_view bytes);
std::string StringToFileName(std::u16string_view s);
