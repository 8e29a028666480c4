/*
 * Pins down the exact results of the string layer: code page conversion, case mapping, comparison,
 * trimming, searching, replacing, quoting and parsing. Where many inputs share one rule, a test
 * keeps a local table of inputs and expected results and loops over it, streaming the input into
 * the failure message so that the failing row can be told. The tests share no data, but the
 * collation test changes the process-wide locale and has to put it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Strings.h"
#include "core/Utf.h"

namespace {

std::string U8(const String& s) { return StringToUTF8(s); }

TEST(Strings, AnsiCodePageIsUtf8) {
  EXPECT_EQ(GetACP(), 65001u);
  const String s = u"caf\u00e9 \u4e2d";
  EXPECT_EQ(StringToAnsi(s), "caf\xC3\xA9 \xE4\xB8\xAD");
  EXPECT_EQ(AnsiToString(StringToAnsi(s)), s);
  EXPECT_EQ(StringToCodePage(s, CP_ACP), StringToCodePage(s, CP_UTF8));
  // The byte 0xFF can't occur in UTF-8, so decoding puts U+FFFD in its place instead of raising.
  EXPECT_EQ(CodePageToString("a\xFF", CP_UTF8), u"a\uFFFD");
}

TEST(Strings, Windows1252MapsItsHighRangeAndMarksUnmappableCharacters) {
  EXPECT_EQ(StringToCodePage(u"a\u20ac\u00e9\u0178\u2122", 1252), "a\x80\xE9\x9F\x99");
  // Characters outside the page become "?", a surrogate pair a single one.
  EXPECT_EQ(StringToCodePage(u"\u4e2d\U0001F600\u0100x", 1252), "???x");
  // Windows-1252 assigns no character to 0x81 and 0x8D; they decode to the control codes of the
  // same value, which is what lets all 256 bytes survive the round trip below.
  EXPECT_EQ(CodePageToString("\x80\x81\xE9\x9F\x8D", 1252), u"\u20ac\u0081\u00e9\u0178\u008d");
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  EXPECT_EQ(StringToCodePage(CodePageToString(every, 1252), 1252), every);
}

TEST(Strings, UnknownCodePageRaisesConvertError) {
  EXPECT_THROW(StringToCodePage(u"x", 932), EConvertError);
  EXPECT_THROW(CodePageToString("x", 1251), EConvertError);
}

TEST(Strings, CaseMappingAsciiOnlyAndFullUnicode) {
  const String mixed = u"abcXYZ \u00e9\u00c0\u03b1\u0416\u00df1_";
  EXPECT_EQ(UpperCase(mixed), u"ABCXYZ \u00e9\u00c0\u03b1\u0416\u00df1_");
  EXPECT_EQ(LowerCase(mixed), u"abcxyz \u00e9\u00c0\u03b1\u0416\u00df1_");
  // The sharp s stays as it is, since its capital form "SS" would need two characters.
  EXPECT_EQ(U8(AnsiUpperCase(mixed)), U8(u"ABCXYZ \u00c9\u00c0\u0391\u0416\u00df1_"));
  EXPECT_EQ(U8(AnsiLowerCase(mixed)), U8(u"abcxyz \u00e9\u00e0\u03b1\u0436\u00df1_"));
  // Surrogate halves are left alone rather than mapped one by one.
  EXPECT_EQ(AnsiUpperCase(u"\U0001F600"), u"\U0001F600");
}

TEST(Strings, OrdinalAndCaseInsensitiveComparison) {
  struct C {
    const char16_t *a, *b;
    int str, text;
  } cases[] = {
      {u"a", u"B", 1, -1},          {u"abc", u"ABC", 1, 0}, {u"ab", u"abc", -1, -1}, {u"", u"", 0, 0},
      {u"Zeta", u"alpha", -1, 1},   {u"_", u"a", -1, 1},  // folded to upper case: "_" sorts after letters
      {u"\u00e9", u"\u00c9", 1, 1},
  };
  // The results must be exactly -1, 0 or 1, not just of the right sign. For "a" and "B",
  // CompareStr sees 0x61 > 0x42 and gives 1, while CompareText folds "a" to 0x41 and gives -1.
  // CompareText folds ASCII letters only, so the two cases of e-acute still differ.
  for (const C& c : cases) {
    EXPECT_EQ(CompareStr(c.a, c.b), c.str) << U8(c.a) << " " << U8(c.b);
    EXPECT_EQ(CompareText(c.a, c.b), c.text) << U8(c.a) << " " << U8(c.b);
    EXPECT_EQ(SameText(c.a, c.b), c.text == 0);
    EXPECT_EQ(SameStr(c.a, c.b), c.str == 0);
  }
  EXPECT_TRUE(AnsiSameText(u"\u00e9t\u00e9", u"\u00c9T\u00c9"));
  EXPECT_FALSE(AnsiSameText(u"\u00e9t\u00e9", u"ete"));
  EXPECT_LT(AnsiCompareText(u"apple", u"BANANA"), 0);
}

TEST(Strings, LocaleAwareComparisonFollowsTheProcessCollation) {
  // Copied into a string because a later setlocale call may overwrite the text its result points
  // to.
  const std::string saved = std::setlocale(LC_COLLATE, nullptr);
  if (!std::setlocale(LC_COLLATE, "en_US.UTF-8")) GTEST_SKIP() << "en_US.UTF-8 not installed";
  // Dictionary order puts "a" before "B" where the code order does not.
  EXPECT_LT(AnsiCompareStr(u"a", u"B"), 0);
  EXPECT_GT(CompareStr(u"a", u"B"), 0);
  EXPECT_LT(AnsiCompareStr(u"\u00e9", u"f"), 0);
  EXPECT_NE(AnsiCompareStr(u"a", u"A"), 0);
  EXPECT_EQ(AnsiCompareText(u"a", u"A"), 0);
  EXPECT_FALSE(AnsiSameStr(u"a", u"A"));
  std::setlocale(LC_COLLATE, saved.c_str());
}

TEST(Strings, TrimRemovesControlsAndBlanks) {
  const String s = u"\t\r\n a b \x01\n";
  EXPECT_EQ(Trim(s), u"a b");
  EXPECT_EQ(TrimLeft(s), u"a b \x01\n");
  EXPECT_EQ(TrimRight(s), u"\t\r\n a b");
  EXPECT_EQ(Trim(u" \t "), u"");
  // A no-break space lies above U+0020, so it isn't trimmed.
  EXPECT_EQ(Trim(u"\u00a0x\u00a0"), u"\u00a0x\u00a0");
}

TEST(Strings, PositionsAndCopiesCountFromOneAndClamp) {
  EXPECT_EQ(Pos(u"lo", u"hello lo"), 4);
  EXPECT_EQ(Pos(u"x", u"hello"), 0);
  EXPECT_EQ(Pos(u"", u"hello"), 0);
  // The search starts at the second "l" plus one, position 5, so the match at 4 is passed over and
  // 7 is returned, still counted from the start of the whole string.
  EXPECT_EQ(PosEx(u"lo", u"hello lo", 5), 7);
  EXPECT_EQ(PosEx(u"lo", u"hello lo", 0), 0);
  EXPECT_EQ(PosEx(u"o", u"hello", 6), 0);
  struct C {
    Integer index, count;
    const char16_t* result;
  } cases[] = {{1, 2, u"he"}, {4, 100, u"lo"}, {0, 2, u"he"}, {-5, 1, u"h"}, {6, 1, u""}, {2, -1, u""}, {2, 0, u""}};
  // An index below 1 counts as 1 without shortening the count: (0, 2) gives "he", not "h".
  for (const C& c : cases) EXPECT_EQ(Copy(u"hello", c.index, c.count), c.result) << c.index << "," << c.count;
  EXPECT_EQ(StringOfChar(u'-', 3), u"---");
  EXPECT_EQ(StringOfChar(u'-', -1), u"");
}

TEST(Strings, StringReplaceFlags) {
  struct C {
    const char16_t *s, *from, *to;
    TReplaceFlags flags;
    const char16_t* result;
  } cases[] = {
      {u"a.b.c", u".", u"::", {}, u"a::b.c"},
      {u"a.b.c", u".", u"::", {rfReplaceAll}, u"a::b::c"},
      {u"Abc abc ABC", u"abc", u"x", {rfReplaceAll}, u"Abc x ABC"},
      {u"Abc abc ABC", u"abc", u"x", {rfReplaceAll, rfIgnoreCase}, u"x x x"},
      {u"\u00c9t\u00e9", u"\u00e9", u"e", {rfReplaceAll, rfIgnoreCase}, u"ete"},
      {u"aaa", u"aa", u"a", {rfReplaceAll}, u"aa"},
      {u"abc", u"", u"x", {rfReplaceAll}, u"abc"},
      {u"abc", u"b", u"", {}, u"ac"},
  };
  // The search goes on after the replaced text and never rescans it: "aaa" turns its first "aa"
  // into "a", then keeps the last "a", giving "aa".
  for (const C& c : cases) EXPECT_EQ(U8(StringReplace(c.s, c.from, c.to, c.flags)), U8(c.result)) << U8(c.s);
}

TEST(Strings, QuotingDoublesInnerQuotesAndDequotingUndoesIt) {
  EXPECT_EQ(QuotedStr(u"it's"), u"'it''s'");
  EXPECT_EQ(QuotedStr(u""), u"''");
  EXPECT_EQ(AnsiQuotedStr(u"say \"hi\"", u'"'), u"\"say \"\"hi\"\"\"");
  struct C {
    const char16_t *in, *out;
  } cases[] = {
      {u"'it''s'", u"it's"}, {u"''", u""}, {u"plain", u"plain"}, {u"'open", u"'open"},
      {u"'ab'c", u"ab"},     {u"'", u""},  {u"", u""},           {u"''x", u"''x"},
  };
  // Text without a complete pair of quotes comes back unchanged, except a lone quote, which gives
  // an empty string. What follows the closing quote is dropped, as in 'ab'c, yet ''x is kept
  // whole.
  for (const C& c : cases) EXPECT_EQ(AnsiDequotedStr(c.in, u'\''), c.out) << U8(c.in);
}

TEST(Strings, ValidIdentifiers) {
  struct C {
    const char16_t* ident;
    bool plain, dotted;
  } cases[] = {
      {u"Button1", true, true}, {u"_x", true, true},     {u"1abc", false, false}, {u"", false, false},
      {u"a b", false, false},   {u"a.b", false, true},   {u"a..b", false, false}, {u"a.", false, false},
      {u".a", false, false},    {u"a.1b", false, false}, {u"a-b", false, false},  {u"\u00e9", false, false},
  };
  for (const C& c : cases) {
    EXPECT_EQ(IsValidIdent(c.ident), c.plain) << U8(c.ident);
    // With dots allowed, each part between them must itself be a valid identifier, so empty parts
    // and "1b" fail.
    EXPECT_EQ(IsValidIdent(c.ident, true), c.dotted) << U8(c.ident);
  }
}

TEST(Strings, BooleansAsWordsOrNumbers) {
  EXPECT_EQ(BoolToStr(true, true), u"True");
  EXPECT_EQ(BoolToStr(false, true), u"False");
  EXPECT_EQ(BoolToStr(true), u"-1");
  EXPECT_EQ(BoolToStr(false), u"0");
  struct C {
    const char16_t* text;
    bool value;
  } cases[] = {{u"True", true}, {u"false", false}, {u"TRUE", true}, {u"-1", true}, {u"0", false}, {u"2.5", true}};
  // Words match in any case, and a number other than zero is true, fractions included.
  for (const C& c : cases) EXPECT_EQ(StrToBool(c.text), c.value) << U8(c.text);
  bool v;
  for (const char16_t* bad : {u"yes", u"", u"Tru"}) EXPECT_FALSE(TryStrToBool(bad, v)) << U8(bad);
  EXPECT_TRUE(StrToBoolDef(u"maybe", true));
  try {
    StrToBool(u"yes");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'yes' is not a valid boolean value");
  }
}

TEST(Strings, FieldListsSplitOnSemicolonsAndTrim) {
  EXPECT_EQ(SplitFieldNames(u" ID ; Name;Date "), (std::vector<String>{u"ID", u"Name", u"Date"}));
  // An empty field between two semicolons is kept, but a final semicolon adds none.
  EXPECT_EQ(SplitFieldNames(u"a;;b;"), (std::vector<String>{u"a", u"", u"b"}));
  EXPECT_TRUE(SplitFieldNames(u"").empty());
  // Unlike Pos, this position counts from 0. Each call moves it past the semicolon it stopped at:
  // "Key" ends at 3, so the next field starts at 4; at 9, the length, nothing is left.
  Integer pos = 0;
  EXPECT_EQ(ExtractFieldName(u"Key;Other", pos), u"Key");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(ExtractFieldName(u"Key;Other", pos), u"Other");
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(ExtractFieldName(u"Key;Other", pos), u"");
}

}  // namespace
