/*
 * Checks the conversions between numbers and text, and the rounding helpers, mostly through tables
 * of input and expected result. Parsing is tried in its throwing, Try and Def forms on the same
 * inputs, so the three must agree on what is valid. Formatting runs from plain integers through
 * general and fixed styles to pictures with sections. Separators and currency symbols come from
 * format settings, which a test passes in where it needs other than the defaults. Formatting
 * rounds halves away from zero, while Round sends them to the even neighbour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Utf.h"

namespace {

// Failed comparisons print readable text when both sides are UTF-8 strings.
std::string NumU8(const String& s) { return StringToUTF8(s); }

// Swaps the roles of comma and point, so code that ignores the settings passed to it gives a
// visibly different result.
TFormatSettings Continental() {
  TFormatSettings fs;
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  return fs;
}

TEST(NumConv, IntegersPrintInDecimalAndUpperCaseHex) {
  EXPECT_EQ(IntToStr(INT32_MIN), u"-2147483648");
  EXPECT_EQ(IntToStr(Int64(INT64_MIN)), u"-9223372036854775808");
  EXPECT_EQ(UIntToStr(Cardinal(4294967295u)), u"4294967295");
  EXPECT_EQ(IntToStr(Cardinal(4294967295u)), u"4294967295");
  EXPECT_EQ(IntToHex(Cardinal(0xFF00FF00u), 8), u"FF00FF00");
  EXPECT_EQ(UIntToStr(UInt64(UINT64_MAX)), u"18446744073709551615");
  EXPECT_EQ(IntToHex(255, 4), u"00FF");
  EXPECT_EQ(IntToHex(0xABCDEF, 2), u"ABCDEF");
  // The digit count is a minimum width and does not cut. A negative number shows its two's
  // complement pattern: 8 digits for 32 bits, 16 for Int64.
  EXPECT_EQ(IntToHex(-1, 0), u"FFFFFFFF");
  EXPECT_EQ(IntToHex(Int64(-2), 4), u"FFFFFFFFFFFFFFFE");
}

// Hex input may use the full unsigned range and wraps, so $FFFFFFFF is -1, while decimal input has
// to fit the signed range: 2147483648 is refused in the next test.
TEST(NumConv, StrToIntAcceptsSignsLeadingBlanksAndHex) {
  struct C {
    const char16_t* text;
    Integer value;
  } cases[] = {
      {u"0", 0},
      {u"  12", 12},
      {u"\t-7", -7},
      {u"+9", 9},
      {u"$ff", 255},
      {u"-$FF", -255},
      {u"0x1F", 31},
      {u"0X10", 16},
      {u"$FFFFFFFF", -1},
      {u"2147483647", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"007", 7},
  };
  for (const C& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.value) << NumU8(c.text);
    Integer v = 0;
    EXPECT_TRUE(TryStrToInt(c.text, v));
    EXPECT_EQ(v, c.value);
  }
  EXPECT_EQ(StrToInt64(u"9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64(u"-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64(u"4294967296"), 4294967296LL);
}

TEST(NumConv, BadIntegersRaiseConvertErrorWithTheText) {
  // Blanks are accepted in front but not behind. The last entry is the fullwidth digit one, which
  // does not count as a digit.
  const char16_t* bad[] = {u"",    u" ", u"12 ", u"1e3",        u"$",           u"0x",         u"12a",
                           u"--1", u"+", u"1.0", u"2147483648", u"-2147483649", u"$1FFFFFFFF", u"\uff11"};
  for (const char16_t* text : bad) {
    Integer v = 99;
    EXPECT_FALSE(TryStrToInt(text, v)) << NumU8(text);
    EXPECT_EQ(StrToIntDef(text, -3), -3);
    try {
      StrToInt(text);
      // Reached only when StrToInt returns without raising.
      ADD_FAILURE() << NumU8(text);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + String(text) + u"' is not a valid integer value");
    }
  }
  // One beyond either end of the Int64 range, then a hex number of 17 digits, which needs more
  // than 64 bits.
  const char16_t* bad64[] = {u"9223372036854775808", u"-9223372036854775809", u"$10000000000000000", u"x"};
  for (const char16_t* text : bad64) {
    EXPECT_THROW(StrToInt64(text), EConvertError) << NumU8(text);
    EXPECT_EQ(StrToInt64Def(text, 5), 5);
  }
}

TEST(NumConv, StrToFloatUsesTheDecimalSeparatorOfTheSettings) {
  struct C {
    const char16_t* text;
    Double value;
  } cases[] = {
      {u"1.5", 1.5}, {u" -2.5e3 ", -2500}, {u".5", 0.5}, {u"1.", 1}, {u"+1E-2", 0.01}, {u"1e-400", 0},
  };
  for (const C& c : cases) EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << NumU8(c.text);
  EXPECT_DOUBLE_EQ(StrToFloat(u"1,25", Continental()), 1.25);
  Double v = 0;
  // The point is the thousand separator here, and parsing does not skip it, so the text is refused
  // instead of being read as 125.
  EXPECT_FALSE(TryStrToFloat(u"1.25", v, Continental()));
  EXPECT_FALSE(TryStrToFloat(u"1,25", v));
}

TEST(NumConv, BadFloatsRaiseConvertErrorWithTheText) {
  const char16_t* bad[] = {u"", u"abc", u"e5", u"1e", u"1e+", u"1.2.3", u"1e999", u"-", u"1 000", u"0x10"};
  for (const char16_t* text : bad) {
    EXPECT_DOUBLE_EQ(StrToFloatDef(text, 7.5), 7.5) << NumU8(text);
    try {
      StrToFloat(text);
      ADD_FAILURE() << NumU8(text);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"'" + String(text) + u"' is not a valid floating point value");
    }
  }
}

TEST(NumConv, FloatToStrGivesFifteenSignificantDigitsInGeneralFormat) {
  struct C {
    Double value;
    const char16_t* text;
  } cases[] = {
      {0, u"0"},
      {1.5, u"1.5"},
      {-0.25, u"-0.25"},
      {1.0 / 3, u"0.333333333333333"},
      {2.0 / 3, u"0.666666666666667"},
      {0.1 + 0.2, u"0.3"},
      {1e14, u"100000000000000"},
      {1e15, u"1E15"},
      {123456789012345678.0, u"1.23456789012346E17"},
      {0.0001, u"0.0001"},
      {0.00001, u"1E-5"},
      {-1.5e-10, u"-1.5E-10"},
      {999999999999999.9, u"1E15"},
      {std::nan(""), u"NAN"},
      {std::numeric_limits<double>::infinity(), u"INF"},
      {-std::numeric_limits<double>::infinity(), u"-INF"},
  };
  for (const C& c : cases) EXPECT_EQ(NumU8(FloatToStr(c.value)), NumU8(c.text)) << c.value;
  EXPECT_EQ(FloatToStr(-2.5, Continental()), u"-2,5");
}

TEST(NumConv, FloatToStrFFormats) {
  struct C {
    Double value;
    TFloatFormat format;
    Integer precision, digits;
    const char16_t* text;
  } cases[] = {
      {1234.5678, ffFixed, 15, 2, u"1234.57"},
      {1234.5678, ffNumber, 15, 2, u"1,234.57"},
      {1234567.0, ffNumber, 15, 0, u"1,234,567"},
      {-0.001, ffFixed, 15, 2, u"0.00"},
      {2.5, ffFixed, 15, 0, u"3"},
      {-2.5, ffFixed, 15, 0, u"-3"},
      {0.125, ffFixed, 15, 2, u"0.13"},
      {1.23456789, ffFixed, 4, 6, u"1.235000"},
      {1e20, ffFixed, 15, 2, u"1E20"},
      {999.999, ffNumber, 15, 2, u"1,000.00"},
      {1234.5, ffExponent, 4, 2, u"1.235E+03"},
      {-0.0001234, ffExponent, 3, 0, u"-1.23E-4"},
      {0, ffExponent, 3, 2, u"0.00E+00"},
      {1234.5, ffGeneral, 3, 0, u"1.23E3"},
      {0.5, ffGeneral, 15, 0, u"0.5"},
      {1234.5, ffCurrency, 15, 2, u"$1,234.50"},
  };
  for (const C& c : cases)
    EXPECT_EQ(NumU8(FloatToStrF(c.value, c.format, c.precision, c.digits)), NumU8(c.text)) << c.value;
}

TEST(NumConv, CurrencyFollowsThePositiveAndNegativeOrders) {
  TFormatSettings fs;
  fs.CurrencyString = u"$";
  const char16_t* positive[] = {u"$1.50", u"1.50$", u"$ 1.50", u"1.50 $"};
  for (Byte f = 0; f < 4; ++f) {
    fs.CurrencyFormat = f;
    EXPECT_EQ(NumU8(FloatToStrF(1.5, ffCurrency, 15, 2, fs)), NumU8(positive[f])) << int(f);
  }
  const char16_t* negative[] = {u"($1.50)", u"-$1.50",  u"$-1.50",   u"$1.50-",  u"(1.50$)", u"-1.50$",
                                u"1.50-$",  u"1.50$-",  u"-1.50 $",  u"-$ 1.50", u"1.50 $-", u"$ 1.50-",
                                u"$ -1.50", u"1.50- $", u"($ 1.50)", u"(1.50 $)"};
  // The position in the table is the NegCurrFormat value, so the order of the strings must not
  // change.
  for (Byte f = 0; f < 16; ++f) {
    fs.NegCurrFormat = f;
    EXPECT_EQ(NumU8(FloatToStrF(-1.5, ffCurrency, 15, 2, fs)), NumU8(negative[f])) << int(f);
  }
}

TEST(NumConv, FormatFloatPictures) {
  struct C {
    const char16_t* format;
    Double value;
    const char16_t* text;
  } cases[] = {
      {u"0", 2.5, u"3"},
      {u"0", -2.5, u"-3"},
      {u"0.00", 0.125, u"0.13"},
      {u"0.00", 1.5, u"1.50"},
      {u"#,##0.00", 1234567.891, u"1,234,567.89"},
      {u"#,##0", -1234, u"-1,234"},
      {u",0", 1234567, u"1,234,567"},
      {u"#,##0", 12, u"12"},
      {u"000", 7, u"007"},
      {u"#.##", 0.5, u".5"},
      {u"0.##", 1, u"1"},
      {u"0.0#", 1.5, u"1.5"},
      {u"0.0#", 1.257, u"1.26"},
      {u"#", 0, u""},
      {u"00", 12345, u"12345"},
      {u"0.00E+00", 1234, u"1.23E+03"},
      {u"0.0E-0", 0.000123, u"1.2E-4"},
      {u"0.0E-0", 12345, u"1.2E4"},
      {u"0.0e+00", 12345, u"1.2e+04"},
      {u"00.0E+0", 1234, u"12.3E+2"},
      {u"0.00E+00", 0, u"0.00E+00"},
      {u"'Total: '0' kB'", 5, u"Total: 5 kB"},
      {u"\"x\"0", 5, u"x5"},
      {u"'a;b'0", 1, u"a;b1"},
      {u"0.0;(0.0);'zero'", -1.25, u"(1.3)"},
      {u"0.0;(0.0);'zero'", 2, u"2.0"},
      {u"0.0;(0.0);'zero'", 0, u"zero"},
      {u"0.0;(0.0);'zero'", 0.01, u"zero"},
      {u"0.0;;'z'", -2, u"-2.0"},
      {u"0;0", -5, u"5"},
      {u"0.0", -0.01, u"0.0"},
      {u"0 %", 42, u"42 %"},
      {u"", 1.5, u"1.5"},
      {u"0.00", std::nan(""), u"NAN"},
  };
  for (const C& c : cases)
    EXPECT_EQ(NumU8(FormatFloat(c.format, c.value)), NumU8(c.text)) << NumU8(c.format) << " " << c.value;
  EXPECT_EQ(FormatFloat(u"#,##0.00", 1234.5, Continental()), u"1.234,50");
}

TEST(NumConv, CurrencyTextRoundTrips) {
  struct C {
    Int64 scaled;
    const char16_t* text;
  } cases[] = {{125000, u"12.5"}, {-5, u"-0.0005"}, {0, u"0"}, {10000, u"1"}, {INT64_MIN, u"-922337203685477.5808"}};
  for (const C& c : cases) EXPECT_EQ(NumU8(CurrToStr(c.scaled)), NumU8(c.text));
  EXPECT_EQ(StrToCurr(u"12.5"), 125000);
  EXPECT_EQ(StrToCurr(u"-0.0005"), -5);
  EXPECT_EQ(StrToCurr(u"1,5", Continental()), 15000);
  EXPECT_THROW(StrToCurr(u"1e30"), EConvertError);
  // The currency symbol is not part of the accepted text.
  EXPECT_THROW(StrToCurr(u"12.5$"), EConvertError);
}

TEST(NumConv, RoundSendsHalvesToEvenAndTruncCutsTowardZero) {
  struct C {
    Double value;
    Int64 rounded, truncated;
  } cases[] = {
      {0.5, 0, 0},
      {1.5, 2, 1},
      {2.5, 2, 2},
      {3.5, 4, 3},
      {-0.5, 0, 0},
      {-1.5, -2, -1},
      {-2.5, -2, -2},
      {2.4999, 2, 2},
      {2.6, 3, 2},
      {-2.7, -3, -2},
      {4503599627370497.0, 4503599627370497, 4503599627370497},
  };
  for (const C& c : cases) {
    EXPECT_EQ(Round(c.value), c.rounded) << c.value;
    EXPECT_EQ(Trunc(c.value), c.truncated) << c.value;
  }
  EXPECT_DOUBLE_EQ(Frac(2.75), 0.75);
  EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
  EXPECT_DOUBLE_EQ(Int(-2.75), -2);
  // None of these has an Int64 value: the type ends near 9.22e18, so 1e19 is already too large.
  for (Double bad : {std::nan(""), 1e19, -1e19, std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(Round(bad), EInvalidOp) << bad;
    EXPECT_THROW(Trunc(bad), EInvalidOp) << bad;
  }
}

TEST(NumConv, MulDivRoundsHalfAwayFromZeroAndFailsWithMinusOne) {
  struct C {
    Integer a, b, c, result;
  } cases[] = {
      {10, 8, 20, 4},
      {255, 75, 200, 96},
      {1, 1, 2, 1},
      {-1, 1, 2, -1},
      {1, -1, 2, -1},
      {-1, -1, 2, 1},
      {3, 1, -2, -2},
      {7, 1, 3, 2},
      {5, 0, 3, 0},
      {1, 1, 0, -1},
      {MaxInt, 2, 1, -1},
      {MaxInt, MaxInt, MaxInt, MaxInt},
      {INT32_MIN, 1, 1, INT32_MIN},
      {INT32_MIN, -1, 1, -1},
      {100000, 100000, 3, -1},
      {100000, 100000, 7, 1428571429},
      {65536, 65536, 65536, 65536},
  };
  for (const C& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

}  // namespace
