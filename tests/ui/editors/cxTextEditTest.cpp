/*
 * Checks the static text helpers of cxTextEdit: thousands grouping, the numeric test, cutting off
 * an exponent and changing case. Grouping reads the global FormatSettings, so a test that depends
 * on separators holds a TSeparators for its scope, which puts the old pair back. Expected
 * groupings come from a hand-written table and then from printf in two C locales, each passed over
 * when it is not installed.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "core/FormatSettings.h"
#include "ui/editors/cxTextEdit.h"

namespace {

// Widens byte by byte, so the text must be ASCII: a two-byte UTF-8 letter would become two
// characters.
String U(const char* S) { return String(S, S + std::char_traits<char>::length(S)); }

// Sets the run-time separators for the life of a test and restores them.
struct TSeparators {
  TSeparators(Char AThousand, Char ADecimal)
      : FThousand(FormatSettings().ThousandSeparator), FDecimal(FormatSettings().DecimalSeparator) {
    FormatSettings().ThousandSeparator = AThousand;
    FormatSettings().DecimalSeparator = ADecimal;
  }
  ~TSeparators() {
    FormatSettings().ThousandSeparator = FThousand;
    FormatSettings().DecimalSeparator = FDecimal;
  }
  Char FThousand, FDecimal;
};

TEST(cxTextEditTest, ThousandSeparatorsUnderBothSeparatorPairs) {
  // Separators already present are dropped before grouping: under the comma pair "1,2,3,4" becomes
  // 1234 and then 1,234. Under the other pair its commas are decimal marks and the text stays.
  struct TCase {
    const char* Text;
    const char* Comma;  // "," thousands, "." decimal
    const char* Point;  // "." thousands, "," decimal
  } Cases[] = {
      {"1234567.5", "1,234,567.5", "12.345.675"},  // "." is the thousands separator there: removed
      {"1234567,5", "12,345,675", "1.234.567,5"},
      {"-1234", "-1,234", "-1.234"},
      {"1234E5", "1,234E5", "1.234E5"},
      {"  123456  ", "  123,456  ", "  123.456  "},
      {"1,2,3,4", "1,234", "1,2,3,4"},
      {"123", "123", "123"},
      {"", "", ""},
      {"   ", "   ", "   "},
      {"abc1234", "abc1,234", "abc1.234"},
  };
  for (const TCase& C : Cases) {
    {
      TSeparators Sep(u',', u'.');
      String S = U(C.Text);
      cxTextEdit::InsertThousandSeparators(S);
      EXPECT_EQ(S, U(C.Comma)) << C.Text;
    }
    {
      TSeparators Sep(u'.', u',');
      String S = U(C.Text);
      cxTextEdit::InsertThousandSeparators(S);
      EXPECT_EQ(S, U(C.Point)) << C.Text;
    }
  }
}

// The integer grouping agrees with the C library's in the locales that group by three.
TEST(cxTextEditTest, IntegerGroupingMatchesTheCLibrary) {
  // Copied into a string because a later setlocale call may overwrite the buffer it returned.
  const std::string Saved = std::setlocale(LC_NUMERIC, nullptr);
  int Checked = 0;
  for (const char* Locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
    if (!std::setlocale(LC_NUMERIC, Locale)) continue;
    const std::lconv* Conv = std::localeconv();
    // One byte is taken, enough for a comma or a point; unsigned char keeps a high byte from
    // sign-extending.
    const Char Thousand = static_cast<Char>(static_cast<unsigned char>(Conv->thousands_sep[0]));
    const Char Decimal = static_cast<Char>(static_cast<unsigned char>(Conv->decimal_point[0]));
    for (int Value : {0, 7, 999, 1000, -1000, 12345, -123456, 1234567, 2147483647}) {
      char Buffer[64];
      // The ' flag is a POSIX extension that groups by LC_NUMERIC: 12345 gives 12,345 or 12.345.
      std::snprintf(Buffer, sizeof Buffer, "%'d", Value);
      TSeparators Sep(Thousand, Decimal);
      String S = U(std::to_string(Value).c_str());
      cxTextEdit::InsertThousandSeparators(S);
      EXPECT_EQ(S, U(Buffer)) << Locale << " " << Value;
    }
    ++Checked;
  }
  // Restored before the skip, which returns from the test.
  std::setlocale(LC_NUMERIC, Saved.c_str());
  if (Checked == 0) GTEST_SKIP() << "neither locale is installed";
}

TEST(cxTextEditTest, NumericTextAndCharCase) {
  TSeparators Sep(u',', u'.');
  EXPECT_TRUE(cxTextEdit::IsNumericText(u"1,234.5"));
  EXPECT_TRUE(cxTextEdit::IsNumericText(u"-1e3"));
  EXPECT_FALSE(cxTextEdit::IsNumericText(u"12a"));
  EXPECT_FALSE(cxTextEdit::IsNumericText(u""));
  String S = u"12e-3x";
  // Cuts S in place: the tail from the e onward is returned.
  EXPECT_EQ(cxTextEdit::ExtractExponent(S), u"e-3x");
  EXPECT_EQ(S, u"12");
  EXPECT_EQ(cxTextEdit::ApplyCharCase(u"äbC", ecUpperCase), u"ÄBC");
  EXPECT_EQ(cxTextEdit::ApplyCharCase(u"ÄbC", ecLowerCase), u"äbc");
  EXPECT_EQ(cxTextEdit::ApplyCharCase(u"ÄbC", ecNormal), u"ÄbC");
}

}  // namespace
