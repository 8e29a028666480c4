// The mask language against two other engines on the part they share: random
// masks over a small alphabet (see GenRegExprCases.py).

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "core/Process.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/editors/RegExprHelpers.h"

namespace {

struct TCase {
  const char16_t* Mask;
  const char16_t* Texts;  // separated by spaces
  const char* Full;       // '1' where Python's re.fullmatch accepts the text
};

const TCase kCases[] = {
#include "tests/ui/editors/RegExprCases.inc"
};

std::vector<String> SplitTexts(const String& s) {
  std::vector<String> out;
  String cur;
  for (Char c : s) {
    if (c == u' ') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

}  // namespace

TEST(RegExprDifferential, FullAcceptanceAgreesWithPythonFullmatch) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(String(c.Mask)));
    std::unique_ptr<TcxRegExpr> r;
    ASSERT_NO_THROW(r = qvRegExprTest::Compile(c.Mask));
    const std::vector<String> texts = SplitTexts(c.Texts);
    ASSERT_EQ(texts.size(), std::strlen(c.Full));
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(c.Full[i] == '1', qvRegExprTest::Matches(*r, texts[i])) << ::testing::PrintToString(texts[i]);
    }
  }
}

// Whether a text can still grow into a match, against PCRE2's hard partial
// matching of the anchored pattern.
TEST(RegExprDifferential, ExtendabilityAgreesWithPcre2PartialMatching) {
  qvTest::TTempDir dir("qv-regexpr");
  const std::filesystem::path in = dir.Path() / "in.txt", out = dir.Path() / "out.txt";
  std::vector<bool> ours;
  {
    std::ofstream f(in);
    f << "#subject partial_hard\n";
    for (const TCase& c : kCases) {
      f << "/^(?:" << StringToUTF8(c.Mask) << ")$/\n";
      auto r = qvRegExprTest::Compile(c.Mask);
      for (const String& t : SplitTexts(c.Texts)) {
        f << StringToUTF8(t) << "\n";
        ours.push_back(qvRegExprTest::IsPrefix(*r, t));
      }
      f << "\n";
    }
  }
  TProcess p;
  p.SetProgram(u"pcre2test");
  p.Arguments() = {u"-q", UTF8ToString(in.string()), UTF8ToString(out.string())};
  if (!p.Start()) {
    GTEST_SKIP() << "pcre2test is not installed (Debian package pcre2-utils)";
  }
  ASSERT_TRUE(p.WaitFor(60000));
  ASSERT_EQ(0, p.ExitCode()) << p.ErrorOutput();

  // Each text is echoed and followed by "No match", "Partial match: ..." or
  // " 0: ..." (and the captured groups on further lines).
  std::vector<bool> theirs;
  std::ifstream f(out);
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("No match", 0) == 0) {
      theirs.push_back(false);
    } else if (line.rfind("Partial match", 0) == 0 || line.rfind(" 0:", 0) == 0) {
      theirs.push_back(true);
    } else {
      ASSERT_EQ(std::string::npos, line.find("Failed")) << line;
    }
  }
  ASSERT_EQ(ours.size(), theirs.size());
  size_t k = 0;
  for (const TCase& c : kCases) {
    for (const String& t : SplitTexts(c.Texts)) {
      EXPECT_EQ(theirs[k], ours[k]) << ::testing::PrintToString(String(c.Mask)) << " on " << StringToUTF8(t);
      ++k;
    }
  }
}
