#include <gtest/gtest.h>

#include "ui/data/cxLike.h"

TEST(Like, MatchesPatternsWithBothWildcards) {
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    bool matches;
  } cases[] = {
      {u"%", u"", true},
      {u"%", u"anything", true},
      {u"", u"", true},
      {u"", u"a", false},
      {u"_", u"", false},
      {u"a_c", u"abc", true},
      {u"a_c", u"ac", false},
      {u"a%c", u"ac", true},
      {u"a%c", u"abc", true},
      {u"a%c", u"abbbc", true},
      {u"a%c", u"acb", false},
      {u"a%", u"a", true},
      // A trailing run of wildcards matches the empty rest as well.
      {u"a%%", u"a", true},
      {u"a%%", u"ab", true},
      {u"%%", u"", true},
      {u"%b%", u"abc", true},
      {u"%b%", u"b", true},
      {u"%b%", u"bb", true},
      {u"%b%", u"ac", false},
      {u"A%", u"abc", false},
      {u"%a", u"", false},
      {u"%_", u"", false},
      {u"%_", u"x", true},
      {u"a%b%c", u"axxbyyc", true},
      {u"a%b%c", u"axxcyyb", false},
      {u"\u00e9%", u"\u00e9t\u00e9", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cxLike::MatchesLike(c.text, c.pattern, u'%', u'_'), c.matches)
        << "pattern '" << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern)).c_str()
        << "'";
}

// Each wildcard may take any of the 4000 positions left to it: a search that
// tried every split would not answer within a lifetime, so the test ends only
// when the matcher walks the text once per wildcard at most.
TEST(Like, ManyWildcardsOverALongTextAnswerAtOnce) {
  const String as(4000, u'a');
  const String pattern = u"%a%a%a%a%a%a%a%a%b";
  EXPECT_FALSE(cxLike::MatchesLike(as, pattern, u'%', u'_'));
  EXPECT_TRUE(cxLike::MatchesLike(as + u"b", pattern, u'%', u'_'));
  EXPECT_TRUE(cxLike::MatchesLike(as + u"b", u"%a%_%a%a%a%a%a%a%_b", u'%', u'_'));
  EXPECT_FALSE(cxLike::MatchesLike(as + u"b", u"%a%_%a%a%a%a%a%a%b%a", u'%', u'_'));
}

TEST(Like, OtherWildcardCharacters) {
  EXPECT_TRUE(cxLike::MatchesLike(u"abc", u"a*", u'*', u'?'));
  EXPECT_TRUE(cxLike::MatchesLike(u"abc", u"?b?", u'*', u'?'));
  EXPECT_FALSE(cxLike::MatchesLike(u"abc", u"a%", u'*', u'?'));
}

TEST(Like, AnalyzePatternGivesPlainForms) {
  struct Case {
    const char16_t* in;
    Integer form;
    const char16_t* out;
  } cases[] = {
      {u"abc%", 1, u"abc"}, {u"%abc", 2, u"abc"},    {u"%abc%", 3, u"abc"}, {u"a%c", 0, u"a%c"},
      {u"%%", 0, u"%"},     {u"%%abc%%", 3, u"abc"}, {u"", 0, u""},         {u"%a", 2, u"a"},
  };
  for (const auto& c : cases) {
    String s = c.in;
    EXPECT_EQ(cxLike::AnalyzeLikePattern(s, u'%'), c.form);
    EXPECT_EQ(s, c.out);
  }
}
