#pragma once
// LIKE patterns with a multi-character and a single-character wildcard, and
// their plain-language forms for captions.

#include "core/Types.h"

namespace cxLike {

// Exact code-unit comparison; case-insensitive filters upper-case both sides first.
Boolean MatchesLike(const String& AText, const String& APattern, Char APercent, Char AUnderscore);
// Matches AText[ATextPos..ATextLength) against APattern[APatternPos..APatternLength).
Boolean MatchPattern(const String& AText, Integer ATextPos, Integer ATextLength, const String& APattern,
                     Integer APatternPos, Char AUnderscore, Char APercent, Integer APatternLength);
// Any run of the wildcard becomes one.
void CollapseDoubledWildcard(String& S, Char AWildcard);
// 0 plain, 1 begins with, 2 ends with, 3 contains; S loses the wildcards
// that the form stands for.
Integer AnalyzeLikePattern(String& S, Char AWildcard);

}  // namespace cxLike
