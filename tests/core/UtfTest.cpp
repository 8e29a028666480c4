#include <gtest/gtest.h>

#include "core/Utf.h"

namespace {

TEST(Utf, RoundTripsValidText) {
  const String s = u"Quenvar \u00e9\u4e2d \U0001F600";
  EXPECT_EQ(UTF8ToString(StringToUTF8(s)), s);
  EXPECT_EQ(StringToUTF8(u"\u00e9"), "\xC3\xA9");
}

TEST(Utf, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    std::string in;
    String out;
  } cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                            // byte that never starts a sequence
      {"\xC3", u"\uFFFD"},                      // truncated sequence at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong encoding
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE4\xB8"
       "x",
       u"\uFFFDx"},  // sequence cut by an ASCII byte
  };
  for (const Case& c : cases) EXPECT_EQ(UTF8ToString(c.in), c.out) << c.in;
  // A lone surrogate in UTF-16 is written as U+FFFD.
  EXPECT_EQ(StringToUTF8(String(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

// A file name in any bytes comes back as the same bytes: a name in Latin-1
// opens the file it came from.
TEST(Utf, FileNamesRoundTripWhateverTheirBytes) {
  const std::string names[] = {"caf\xE9.mp4", "\xC3", "\xE4\xB8x", "\xED\xB2\x80", "\xEF\xBF\xBD", "ok \xC3\xA9"};
  for (const std::string& name : names) EXPECT_EQ(StringToFileName(FileNameToString(name)), name) << name;
  EXPECT_EQ(FileNameToString("caf\xE9"), String(u"caf") + char16_t(0xDCE9));
  EXPECT_EQ(FileNameToString("caf\xC3\xA9"), u"caf\u00e9");
  // Other lone surrogates are no bytes of a name.
  EXPECT_EQ(StringToFileName(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
