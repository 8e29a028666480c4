/*
 * Checks the packed decimal record TBcd: reading and printing text, comparing, arithmetic, and
 * conversion to and from doubles, integers and currency. Most tests send text through StrToBcd,
 * apply one operation and compare what BcdToStr prints; the layout test looks at the fields
 * directly. A record holds up to 64 digits, of which at most 63 are decimal places. Surplus places
 * are rounded half away from zero, while surplus whole digits raise EBcdOverflowException.
 * TryStrToBcd reports the same failures by returning false.
 */
#include "core/FMTBcd.h"
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "core/FormatSettings.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

// Printing gives one normal form: no plus sign, no needless zeros at either end, no exponent and
// no minus on zero. An exponent in the input only moves the point, so 1.5E-3 prints as 0.0015.
TEST(FMTBcdTest, ParsesAndFormatsDecimalTexts) {
  const struct {
    const char16_t* in;
    const char* out;
  } cases[] = {
      {u"12.34", "12.34"},
      {u"-0.50", "-0.5"},
      {u" +007.000 ", "7"},
      {u"1.5E-3", "0.0015"},
      {u"1e3", "1000"},
      {u"-0", "0"},
      {u".5", "0.5"},
      {u"5.", "5"},
      {u"-123456789012345678901234567890.0987654321", "-123456789012345678901234567890.0987654321"},
      // 70 decimal places are rounded half away from zero to 63.
      {u"0.0000000000000000000000000000000000000000000000000000000000000015",
       "0.000000000000000000000000000000000000000000000000000000000000002"},
      {u"9999999999999999999999999999999999999999999999999999999999999999",
       "9999999999999999999999999999999999999999999999999999999999999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, S(BcdToStr(StrToBcd(c.in)))) << S(c.in);
}

TEST(FMTBcdTest, BadTextRaisesTheConversionError) {
  for (const char16_t* bad : {u"", u"  ", u"abc", u"1.2.3", u"1,5", u"--1", u"1e", u".", u"+", u"1 2", u"1e+"}) {
    try {
      StrToBcd(bad);
      ADD_FAILURE() << S(bad);
    } catch (const EBcdException& e) {
      // The message quotes the input untrimmed, so a text of two blanks shows up as two blanks
      // between the quotes.
      EXPECT_EQ("'" + S(bad) + "' is not a valid BCD value", S(e.Message()));
    }
    TBcd v;
    EXPECT_FALSE(TryStrToBcd(bad, v));
  }
  // There are more than 64 whole digits and no decimal places that could be rounded away, so this
  // is an overflow and not a malformed text.
  EXPECT_THROW(StrToBcd(u"12345678901234567890123456789012345678901234567890123456789012345"), EBcdOverflowException);
}

// All nines past 64 digits round up into a 65th digit: the carry must be fitted
// again into the record, or refused when no place is left to give up.
TEST(FMTBcdTest, RoundingCarryStaysInsideTheRecord) {
  const std::string found = qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/bcd-pack-overflow.txt");
  // The size check catches a changed file, such as one with a line break added at its end, before
  // the text is used as a number.
  ASSERT_EQ(66u, found.size());
  const std::string nines25(25, '9'), nines40(40, '9'), nines64(64, '9');
  // The 40 nines with 25 places have 65 digits; rounding to 64 carries all the way up and leaves 1
  // with 40 zeros. With 64 nines before the point, the same carry needs a 65th whole digit, and no
  // decimal place is left to drop. The form ending in 5E-1 is 64 nines and a half, so it ends the
  // same way.
  const struct {
    std::string in;
    std::string out;  // empty: refused as an overflow
  } cases[] = {
      {found, "10000000000000000000000000"},
      {nines25 + "." + nines40, "10000000000000000000000000"},
      {"-" + nines40 + "." + nines25, "-1" + std::string(40, '0')},
      {"0." + nines64 + "9", "1"},
      {nines64 + ".9", ""},
      {nines64 + "5E-1", ""},
  };
  for (const auto& c : cases) {
    const String text = UTF8ToString(c.in);
    TBcd v;
    if (c.out.empty()) {
      EXPECT_FALSE(TryStrToBcd(text, v)) << c.in;
      EXPECT_THROW(StrToBcd(text), EBcdOverflowException) << c.in;
      continue;
    }
    ASSERT_TRUE(TryStrToBcd(text, v)) << c.in;
    // The carry must not leave a digit count above the limit, since code that reads the digits
    // relies on Precision.
    EXPECT_LE(v.Precision, MaxFMTBcdFractionSize) << c.in;
    EXPECT_EQ(c.out, S(BcdToStr(v))) << c.in;
  }
}

TEST(FMTBcdTest, RecordLayoutIsPackedNibblesWithSignAndPlaces) {
  const TBcd a = StrToBcd(u"12.34");
  // Two digits share a byte, the first in the high half. 12.34 has four digits, two of them
  // places, and is stored as 0x12 0x34.
  EXPECT_EQ(4, a.Precision);
  EXPECT_EQ(2, a.SignSpecialPlaces);
  EXPECT_EQ(0x12, a.Fraction[0]);
  EXPECT_EQ(0x34, a.Fraction[1]);
  const TBcd b = StrToBcd(u"-1.5");
  EXPECT_EQ(2, b.Precision);
  // The top bit of SignSpecialPlaces is the sign and the low bits count the places, so 0x81 means
  // negative with one place.
  EXPECT_EQ(0x81, b.SignSpecialPlaces);
  EXPECT_EQ(0x15, b.Fraction[0]);
  const TBcd c = StrToBcd(u"0.05");
  // The zero after the point counts as a digit. Without it the record would have two places but
  // one digit, which the checks below reject.
  EXPECT_EQ(2, c.Precision);
  EXPECT_EQ(0x05, c.Fraction[0]);
  // A zeroed record is zero; a record with a nibble above 9 or places beyond
  // its precision is rejected, not read past.
  EXPECT_EQ("0", S(BcdToStr(TBcd{})));
  TBcd bad = a;
  bad.Fraction[0] = 0xA1;
  EXPECT_THROW(BcdToStr(bad), EBcdException);
  bad = a;
  bad.SignSpecialPlaces = 5;
  EXPECT_THROW(BcdToStr(bad), EBcdException);
  // The limits are also checked by BcdCompare, so an operand with 65 digits is refused there as
  // well and not just when printing.
  bad = a;
  bad.Precision = 65;
  EXPECT_THROW(BcdCompare(bad, a), EBcdException);
}

TEST(FMTBcdTest, UsesTheDecimalSeparatorOfTheSettings) {
  TFormatSettings de;
  de.DecimalSeparator = u',';
  EXPECT_EQ(u"-1,25", BcdToStr(StrToBcd(u"-1,25", de), de));
  // The configured separator replaces the point; the point is not accepted beside it.
  EXPECT_THROW(StrToBcd(u"1.25", de), EBcdException);
}

TEST(FMTBcdTest, ComparesByValue) {
  const struct {
    const char16_t *a, *b;
    int expected;
  } cases[] = {
      {u"1.50", u"1.5", 0},   {u"-0", u"0", 0},
      {u"2", u"10", -1},      {u"-2", u"-10", 1},
      {u"0.001", u"0", 1},    {u"-0.001", u"0", -1},
      {u"99.99", u"100", -1}, {u"123456789012345678901234567890.1", u"123456789012345678901234567890.09", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, BcdCompare(StrToBcd(c.a), StrToBcd(c.b))) << S(c.a) << " " << S(c.b);
    // Swapping the operands must flip the sign of the result, which catches a comparison that is
    // right in just one direction.
    EXPECT_EQ(-c.expected, BcdCompare(StrToBcd(c.b), StrToBcd(c.a)));
  }
}

// Expected values from Python's decimal module (division quantized to what 64
// digits with at most 63 places hold, rounding half up).
TEST(FMTBcdTest, ArithmeticMatchesDecimalReference) {
  const struct {
    const char16_t *a, *b;
    const char *add, *sub, *mul;
  } sums[] = {
      {u"12345678901234567890.123456789", u"98765432109876543210.987654321", "111111111011111111101.11111111",
       "-86419753208641975320.864197532", "1219326311370217952261850327336229233322.374638011112635269"},
      {u"-0.1", u"0.2", "0.1", "-0.3", "-0.02"},
      {u"999999999999999999999999999999", u"0.000000000000000000000000000001",
       "999999999999999999999999999999.000000000000000000000000000001",
       "999999999999999999999999999998.999999999999999999999999999999", "0.999999999999999999999999999999"},
  };
  for (const auto& c : sums) {
    const TBcd a = StrToBcd(c.a), b = StrToBcd(c.b);
    EXPECT_EQ(c.add, S(BcdToStr(BcdAdd(a, b))));
    EXPECT_EQ(c.sub, S(BcdToStr(BcdSubtract(a, b))));
    EXPECT_EQ(c.mul, S(BcdToStr(BcdMultiply(a, b))));
  }
  // One third has 63 places after its leading zero, which together make 64 digits. The last
  // quotient has five whole digits, so 59 places remain for its fraction.
  const struct {
    const char16_t *a, *b;
    const char* q;
  } quotients[] = {
      {u"1", u"3", "0.333333333333333333333333333333333333333333333333333333333333333"},
      {u"2", u"3", "0.666666666666666666666666666666666666666666666666666666666666667"},
      {u"-10", u"4", "-2.5"},
      {u"123456789012345678901234567890", u"0.0007", "176366841446208112716049382700000"},
      {u"0.000001", u"3", "0.000000333333333333333333333333333333333333333333333333333333333"},
      {u"98765.4321", u"-1.23", "-80297.09926829268292682926829268292682926829268292682926829268293"},
  };
  for (const auto& c : quotients) EXPECT_EQ(c.q, S(BcdToStr(BcdDivide(StrToBcd(c.a), StrToBcd(c.b))))) << S(c.a);
  // A divisor of 0.00 is zero whatever its number of places.
  EXPECT_THROW(BcdDivide(StrToBcd(u"1"), StrToBcd(u"0.00")), EZeroDivide);
  const TBcd big = StrToBcd(u"9999999999999999999999999999999999999999999999999999999999999999");
  // Adding 1 carries into a 65th whole digit, so the sum is refused and not cut.
  EXPECT_THROW(BcdAdd(big, StrToBcd(u"1")), EBcdOverflowException);
}

// The C library's number reading follows the process locale; a BCD value does not.
TEST(FMTBcdTest, ConvertsToADoubleInAnyProcessLocale) {
  // The pointer returned by setlocale may be overwritten by the next call, so the name is copied
  // before the locale changes.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  // The text is read with invariant settings, which leaves the conversion to double as the step
  // under test. Reading 2.5 with a comma as the locale's separator would stop at 2.
  const double half = BcdToDouble(StrToBcd(u"2.5", InvariantFormatSettings()));
  const double small = BcdToDouble(StrToBcd(u"-0.125", InvariantFormatSettings()));
  // The locale is put back before the results are checked, so nothing after this point runs under
  // the changed one.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(2.5, half);
  EXPECT_EQ(-0.125, small);
}

TEST(FMTBcdTest, ConvertsToAndFromBinaryNumbers) {
  EXPECT_EQ(0.1, BcdToDouble(StrToBcd(u"0.1")));
  EXPECT_EQ(-1234.5678, BcdToDouble(StrToBcd(u"-1234.5678")));
  // The decimal form is the short one that reads back as the same double, not the long exact
  // expansion of the binary value.
  EXPECT_EQ("0.1", S(BcdToStr(DoubleToBcd(0.1))));
  EXPECT_EQ("100000000000000000000", S(BcdToStr(DoubleToBcd(1e20))));
  EXPECT_EQ("-0.00001", S(BcdToStr(DoubleToBcd(-1e-5))));
  EXPECT_THROW(DoubleToBcd(1.0 / 0.0), EBcdException);
  // The smallest Int64 has no positive counterpart, so its digits cannot be found by simply
  // negating it first.
  EXPECT_EQ("-9223372036854775808", S(BcdToStr(IntegerToBcd(INT64_MIN))));
  EXPECT_EQ(INT64_MIN, BcdToInt64(StrToBcd(u"-9223372036854775808")));
  // Conversion to an integer cuts the fraction off towards zero, unlike the currency conversion
  // below, which rounds.
  EXPECT_EQ(-12, BcdToInt64(StrToBcd(u"-12.99")));
  EXPECT_THROW(BcdToInt64(StrToBcd(u"9223372036854775808")), EBcdOverflowException);
  Int64 cur = 0;
  // Currency is an Int64 counting ten-thousandths. 1.23456 is 12345.6 of them and becomes 12346;
  // -0.00005 is minus one half and becomes -1.
  EXPECT_TRUE(BcdToCurr(StrToBcd(u"1.23456"), cur));
  EXPECT_EQ(12346, cur);
  EXPECT_TRUE(BcdToCurr(StrToBcd(u"-0.00005"), cur));
  EXPECT_EQ(-1, cur);
  // 10^15 times 10000 is 10^19, above the Int64 limit of about 9.22 * 10^18, and is reported by
  // the return value without an exception.
  EXPECT_FALSE(BcdToCurr(StrToBcd(u"1000000000000000"), cur));
  EXPECT_EQ("1.2345", S(BcdToStr(CurrToBcd(12345))));
}

TEST(FMTBcdTest, NormalizeRoundsOrPadsToThePlaces) {
  TBcd out;
  // The last two arguments are the digits and the places wanted. The result takes the digit count
  // asked for, 10 here, although 1.26 needs three.
  ASSERT_TRUE(NormalizeBcd(StrToBcd(u"1.255"), out, 10, 2));
  EXPECT_EQ(10, out.Precision);
  EXPECT_EQ(2, BcdScale(out));
  EXPECT_EQ("1.26", S(BcdToStr(out)));
  ASSERT_TRUE(NormalizeBcd(StrToBcd(u"-7"), out, 5, 3));
  // The value is stored as 7.000: three places and the sign bit give 0x83, while printing drops
  // the zeros again.
  EXPECT_EQ(0x83, out.SignSpecialPlaces);
  EXPECT_EQ("-7", S(BcdToStr(out)));
  // Four digits with two places leave room for two whole digits, and 123 needs three. Rounding
  // cannot help, so the call fails.
  EXPECT_FALSE(NormalizeBcd(StrToBcd(u"123.4"), out, 4, 2));
  EXPECT_FALSE(NormalizeBcd(StrToBcd(u"1"), out, 0, 0));
}

}  // namespace
