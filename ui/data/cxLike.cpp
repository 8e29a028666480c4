#include "ui/data/cxLike.h"

namespace cxLike {

// A multi-character wildcard matches any run of text, the empty one too, also
// at the end: "a%%" matches "a" as "a%" does, since the filter's caption
// collapses both into "begins with a" and the rows shown must agree with it.
// On a mismatch only the latest wildcard takes one more character: what an
// earlier one could take instead the latest one can take too, so the match
// answers as a full backtracking search would, in text x pattern steps at
// most rather than in a number that grows with the power of the wildcards.
Boolean MatchPattern(const String& AText, Integer ATextPos, Integer ATextLength, const String& APattern,
                     Integer APatternPos, Char AUnderscore, Char APercent, Integer APatternLength) {
  Integer t = ATextPos, p = APatternPos;
  Integer wildcard = -1, wildcardText = 0;
  while (t < ATextLength) {
    if (p < APatternLength && APattern[p] == APercent) {
      wildcard = p++;
      wildcardText = t;
    } else if (p < APatternLength && (APattern[p] == AUnderscore || APattern[p] == AText[t])) {
      ++p;
      ++t;
    } else if (wildcard >= 0) {
      p = wildcard + 1;
      t = ++wildcardText;
    } else {
      return false;
    }
  }
  while (p < APatternLength && APattern[p] == APercent) ++p;
  return p >= APatternLength;
}

Boolean MatchesLike(const String& AText, const String& APattern, Char APercent, Char AUnderscore) {
  return MatchPattern(AText, 0, static_cast<Integer>(AText.size()), APattern, 0, AUnderscore, APercent,
                      static_cast<Integer>(APattern.size()));
}

void CollapseDoubledWildcard(String& S, Char AWildcard) {
  String result;
  result.reserve(S.size());
  for (Char c : S)
    if (!(c == AWildcard && !result.empty() && result.back() == AWildcard)) result.push_back(c);
  S = std::move(result);
}

Integer AnalyzeLikePattern(String& S, Char AWildcard) {
  CollapseDoubledWildcard(S, AWildcard);
  if (S.size() <= 1) return 0;
  if (S.front() == AWildcard) {
    S.erase(0, 1);
    if (!S.empty() && S.back() == AWildcard) {
      S.pop_back();
      return 3;
    }
    return 2;
  }
  if (S.back() == AWildcard) {
    S.pop_back();
    return 1;
  }
  return 0;
}

}  // namespace cxLike
