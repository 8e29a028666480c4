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
