#pragma once
// Smart date input: the words that stand for dates and the mask alternatives
// that let a masked date editor accept them.

#include "core/Types.h"

namespace cxDateUtils {
constexpr Integer SmartInputWordCount = 20;
// The words in the current translation, reloaded at each call.
String SmartInputWord(Integer AIndex);
// "(" mask ")|(" words ")" and an optional signed count of days; "now" only
// when a time may be entered.
void AddSmartInputAlternatives(String& AMask, bool ACanEnterTime);
// A word as runs in apostrophes, its own apostrophes written \'.
void AppendQuotedWord(String& AMask, const String& AWord);
}  // namespace cxDateUtils
