#include "ui/data/cxLike.h"

namespace cxLike {

Boolean MatchPattern(const String& AText, Integer ATextPos, Integer ATextLength, const String& APattern,
                     Integer APatternPos, Char AUnderscore, Char APercent, Integer APatternLength) {
  Integer t = ATextPos, p = APatternPos;
  while (true) {
    if (p >= APatternLength) return t >= ATextLength;
    Char c = APattern[p];
    if (c == APercent) {
      // A trailing run of wildcards matches any rest, the empty one too.
      Integer next = p + 1;
      while (next < APatternLength && APattern[next] == APercent) ++next;
      if (next >= APatternLength) return true;
      for (; t < ATextLength; ++t)
        if (MatchPattern(AText, t, ATextLength, APattern, p + 1, AUnderscore, APercent, APatternLength)) return true;
      return false;
    }
    if (t >= ATextLength) return false;
    if (c != AUnderscore && c != AText[t]) return false;
    ++t;
    ++p;
  }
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
