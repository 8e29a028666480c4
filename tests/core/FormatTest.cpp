/*
 * Checks Format against expected text for integers, floats, currency, strings and pointers, and
 * checks the errors it raises. Successful calls are collected as pairs of actual and expected text
 * and compared by Check. Failing calls are wrapped in functions, so that they run inside a try
 * block where the exception's message can be compared. Bad specifiers and wrong types share one
 * message, while running out of arguments has another, and both quote the whole format string.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/Exceptions.h"
#include "core/Format.h"
#include "core/FormatSettings.h"
#include "core/Utf.h"

namespace {

struct Case {
  String actual;
  String expected;
};

// Compares as UTF-8 so that failures print readable text, and gives the row's index. The Format
// calls have already run when the list is built, so an exception in one row ends the test before a
// comparison is made.
void Check(const std::vector<Case>& cases) {
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(StringToUTF8(cases[i].actual), StringToUTF8(cases[i].expected)) << "case " << i;
}

TEST(Format, IntegersWithWidthPrecisionAndJustification) {
  // Integer precision is a minimum number of digits that leaves out the sign: -5 with ".3" gives
  // "-005", which width 6 then pads to "  -005". Hex follows the size of the argument, so -1
  // prints 8 digits as a 32-bit value and 16 as Int64.
  Check({
      {Format(u"%d", {42}), u"42"},
      {Format(u"[%5d|%-5d]", {42, 42}), u"[   42|42   ]"},
      {Format(u"%.2d:%.2d:%.2d", {5, 7, 123}), u"05:07:123"},
      {Format(u"%.3d", {-5}), u"-005"},
      {Format(u"%6.3d", {-5}), u"  -005"},
      {Format(u"%d", {INT32_MIN}), u"-2147483648"},
      {Format(u"%d", {INT64_MAX}), u"9223372036854775807"},
      {Format(u"%u", {-1}), u"4294967295"},
      {Format(u"%x %x %.4x", {255, -1, 255}), u"FF FFFFFFFF 00FF"},
      {Format(u"%x", {Int64(-1)}), u"FFFFFFFFFFFFFFFF"},
      {Format(u"%D %X", {3, 171}), u"3 AB"},
      {Format(u"100%%", {}), u"100%"},
  });
}

TEST(Format, StarTakesWidthAndPrecisionFromArguments) {
  // Stars take their arguments before the value, from left to right: {6, 3, 9} means width 6,
  // precision 3, value 9. A negative width justifies to the left, so -4 acts like "-4".
  Check({
      {Format(u"[%*d]", {5, 42}), u"[   42]"},
      {Format(u"[%-*d]", {4, 7}), u"[7   ]"},
      {Format(u"[%*d]", {-4, 7}), u"[7   ]"},
      {Format(u"%.*f", {1, 2.25}), u"2.3"},
      {Format(u"%*.*d", {6, 3, 9}), u"   009"},
  });
}

TEST(Format, IndexSelectsArgumentAndLaterSpecsContinueFromIt) {
  const String a = u"a", b = u"b", c = u"c";
  // An index moves the position for the specifiers after it: "%0:s" takes "a", so the plain "%s"
  // that follows takes argument 1, "b".
  Check({
      {Format(u"%1:s %0:s %s", {a, b}), u"b a b"},
      {Format(u"%2:s%0:s%s", {a, b, c}), u"cab"},
      {Format(u"%0:-3s|", {a}), u"a  |"},
  });
}

TEST(Format, TextArgumentsOfEveryKind) {
  const String s = u"caf\u00e9";
  const AnsiString utf8 = "na\xC3\xAFve";
  // For text, precision is a maximum length, so ".2" cuts the word to "ca". A null character
  // pointer prints as nothing.
  Check({
      {Format(u"%s/%s/%s", {s, u"wide", "narrow"}), u"caf\u00e9/wide/narrow"},
      {Format(u"%s", {utf8}), u"na\u00efve"},
      {Format(u"%s%s", {'x', u'\u00fc'}), u"x\u00fc"},
      {Format(u"%.2s|%5s|%-5s|", {s, u"ab", u"ab"}), u"ca|   ab|ab   |"},
      {Format(u"[%s]", {static_cast<const char16_t*>(nullptr)}), u"[]"},
  });
}

TEST(Format, FloatsAndCurrency) {
  // Halves round away from zero, so 2.5 gives "3", and a negative value that rounds to zero loses
  // its sign. With "%e" precision counts all significant digits, so ".3" gives "1.23". Currency is
  // held in ten-thousandths: 125000 prints as "12.50".
  Check({
      {Format(u"%f", {1234.5}), u"1234.50"},
      {Format(u"%0.3f|%2.2f", {1.5, 3.14159}), u"1.500|3.14"},
      {Format(u"%.0f", {2.5}), u"3"},
      {Format(u"%f", {-0.001}), u"0.00"},
      {Format(u"%n", {1234567.891}), u"1,234,567.89"},
      {Format(u"%m|%m", {1234.5, -1234.5}), u"$1,234.50|($1,234.50)"},
      {Format(u"%e", {1234.5}), u"1.23450000000000E+003"},
      {Format(u"%.3e", {-0.00012345}), u"-1.23E-004"},
      {Format(u"%g|%g", {0.5, 100.0}), u"0.5|100"},
      {Format(u"%f", {TVarRec::Currency(125000)}), u"12.50"},
      {Format(u"%8.2f|", {-3.14159}), u"   -3.14|"},
  });
}

TEST(Format, ExplicitSettingsOverrideTheProcessOnes) {
  TFormatSettings fs;
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  fs.CurrencyString = u"EUR";
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  fs.CurrencyDecimals = 1;
  // Only "%m" follows CurrencyDecimals, while "%n" keeps two decimals. "%f" takes the decimal
  // separator but does not group thousands.
  Check({
      {Format(u"%n|%f", {1234.5, 0.25}, fs), u"1.234,50|0,25"},
      {Format(u"%m|%m", {1234.5, -2.0}, fs), u"1.234,5 EUR|-2,0 EUR"},
  });
}

TEST(Format, PointerIsSixteenUpperCaseHexDigits) {
  const void* p = reinterpret_cast<const void*>(uintptr_t(0xABC123));
  EXPECT_EQ(Format(u"%p", {p}), u"0000000000ABC123");
  EXPECT_EQ(Format(u"%p", {nullptr}), u"0000000000000000");
}

TEST(Format, WrongArgumentTypeOrBrokenSpecRaisesInvalidFormat) {
  const String s = u"x";
  struct Bad {
    const char16_t* format;
    std::function<String()> run;
  };
  // Numbers are not converted between kinds: an integer fails for "%f" and a float for "%d". A
  // huge width is refused whether it is written in the format or passed through a star.
  const std::vector<Bad> bad = {
      {u"%d", [&] { return Format(u"%d", {1.5}); }},
      {u"%d", [&] { return Format(u"%d", {s}); }},
      {u"%d", [&] { return Format(u"%d", {true}); }},
      {u"%x", [&] { return Format(u"%x", {2.0}); }},
      {u"%s", [&] { return Format(u"%s", {5}); }},
      {u"%s", [&] { return Format(u"%s", {nullptr}); }},
      {u"%f", [&] { return Format(u"%f", {5}); }},
      {u"%p", [&] { return Format(u"%p", {s}); }},
      {u"%*d",
       [&] {
         return Format(u"%*d", {s, 5});
       }},
      {u"abc%", [&] { return Format(u"abc%", {1}); }},
      {u"%z", [&] { return Format(u"%z", {1}); }},
      {u"%5", [&] { return Format(u"%5", {1}); }},
      {u"%1000000000d", [&] { return Format(u"%1000000000d", {1}); }},
      {u"%*d",
       [&] {
         return Format(u"%*d", {2000000000, 1});
       }},
  };
  for (const Bad& b : bad) {
    try {
      b.run();
      ADD_FAILURE() << StringToUTF8(b.format) << " did not raise";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Format '" + String(b.format) + u"' invalid or incompatible with argument");
    }
  }
}

TEST(Format, MissingArgumentRaisesNoArgument) {
  const String a = u"a";
  struct Bad {
    const char16_t* format;
    std::function<String()> run;
  };
  // A star uses up an argument too, so "%*d" with {5} takes 5 as the width and finds no value
  // left.
  const std::vector<Bad> bad = {
      {u"%d %d", [&] { return Format(u"%d %d", {1}); }},
      {u"%s", [&] { return Format(u"%s", {}); }},
      {u"%2:s",
       [&] {
         return Format(u"%2:s", {a, a});
       }},
      {u"%*d", [&] { return Format(u"%*d", {5}); }},
  };
  for (const Bad& b : bad) {
    try {
      b.run();
      ADD_FAILURE() << StringToUTF8(b.format) << " did not raise";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"No argument for format '" + String(b.format) + u"'");
    }
  }
}

}  // namespace
