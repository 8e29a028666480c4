#pragma once
// Small helpers of the regular-expression tests.

#include <memory>

#include "core/Streams.h"
#include "ui/editors/cxRegExpr.h"

namespace qvRegExprTest {

inline std::unique_ptr<TcxRegExpr> Compile(const String& mask, bool caseInsensitive = false) {
  auto r = std::make_unique<TcxRegExpr>();
  r->SetCaseInsensitive(caseInsensitive);
  TStringStream s(mask);
  r->Compile(&s);
  return r;
}

// From the start: every character is accepted (the text can still grow into a match).
inline bool IsPrefix(TcxRegExpr& r, const String& text) {
  r.Reset();
  for (Char c : text) {
    if (!r.Next(c)) return false;
  }
  return true;
}

// From the start: the whole text is a match.
inline bool Matches(TcxRegExpr& r, const String& text) { return IsPrefix(r, text) && r.IsFinal(); }

}  // namespace qvRegExprTest
