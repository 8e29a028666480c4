/*
 * Pins down how variants behave: type codes, text, conversion, comparison, arithmetic, arrays, and
 * the date-time and decimal variant types. Many tests walk a table of inputs and expected results,
 * and check the type of a result as well as its value, because variants of different types can
 * compare equal. Parsing and formatting read the global format settings, so the fixture resets
 * these before each test and restores them afterwards. Error cases check the exception class, and
 * often the exact message too.
 */
#include "core/Variants.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "core/FMTBcd.h"
#include "core/FormatSettings.h"
#include "core/SqlTimSt.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

using namespace qvTest;

// Every test starts from the built-in en-US settings and leaves them as found.
class VariantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings();
    FormatSettings() = TFormatSettings();
  }
  void TearDown() override { FormatSettings() = saved_; }
  TFormatSettings saved_;
};

TEST_F(VariantsTest, ConstructorsGiveTheFrameworkTypeCodes) {
  // The codes of the simple types are written as plain numbers, so a constant that changes its
  // value makes this test fail instead of moving along with it.
  const struct {
    Variant v;
    Word code;
  } cases[] = {
      {Variant(), 0},
      {Variant::Null(), 1},
      {Variant(int16_t(1)), 2},
      {Variant(1), 3},
      {Variant(1.0f), 4},
      {Variant(1.0), 5},
      {Variant::FromCurrency(10000), 6},
      {Variant::FromDate(1.0), 7},
      {Variant::FromOleStr(u"x"), 8},
      {Variant(true), 11},
      {Variant(int8_t(1)), 16},
      {Variant(uint8_t(1)), 17},
      {Variant(uint16_t(1)), 18},
      {Variant(1u), 19},
      {Variant(Int64(1)), 20},
      {Variant(AnsiString("x")), 256},
      {Variant(u"x"), 258},
      {VarArrayOf({1, 2}), varArray | varVariant},
      {VarArrayFromBytes("ab", 2), varArray | varByte},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, VarType(c.v)) << S(VarTypeAsText(c.code));
  EXPECT_TRUE(VarIsNull(Variant::Null()));
  EXPECT_TRUE(VarIsEmpty(Variant()));
  EXPECT_FALSE(VarIsEmpty(Variant::Null()));
  EXPECT_TRUE(VarIsNumeric(Variant(true)));
  EXPECT_TRUE(VarIsNumeric(Variant::FromCurrency(1)));
  // Dates and BCD values do not count as numeric, although Boolean and Currency do.
  EXPECT_FALSE(VarIsNumeric(Variant::FromDate(1)));
  EXPECT_FALSE(VarIsNumeric(VarFMTBcdCreate(u"1")));
  EXPECT_TRUE(VarIsStr(Variant(AnsiString("a"))));
  EXPECT_EQ("Array Byte", S(VarTypeAsText(varArray | varByte)));
  // A moved-from variant is Empty; a copy is independent.
  Variant a(u"text");
  Variant b(std::move(a));
  EXPECT_TRUE(VarIsEmpty(a));
  Variant c = b;
  // Assigning to the copy replaces its content alone; b must still hold the text afterwards.
  c = Variant(5);
  EXPECT_EQ("text", S(VarToStr(b)));
}

TEST_F(VariantsTest, TextOfEveryType) {
  // Doubles are written with at most 15 significant digits: 123456789012345678.0 becomes
  // 1.23456789012346E17. A single gets fewer digits, since 0.1f at 15 digits would show its
  // rounding error as 0.100000001490116. Currency is passed in as a whole number of
  // ten-thousandths, so 12345 is 1.2345. A date counts days, with the time of day as the fraction:
  // 41338 is 5 March 2013 and .5 is noon.
  const struct {
    Variant v;
    const char* text;
  } cases[] = {
      {Variant::Null(), ""},
      {Variant(), ""},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(-42), "-42"},
      {Variant(Int64(INT64_MIN)), "-9223372036854775808"},
      {Variant(-1.5), "-1.5"},
      {Variant(0.1), "0.1"},
      {Variant(1.0 / 3.0), "0.333333333333333"},
      {Variant(1e20), "1E20"},
      {Variant(1.5e-6), "1.5E-6"},
      {Variant(0.00012), "0.00012"},
      {Variant(123456789012345678.0), "1.23456789012346E17"},
      {Variant(100.0), "100"},
      {Variant(0.1f), "0.1"},
      {Variant::FromCurrency(12345), "1.2345"},
      {Variant::FromCurrency(-10000), "-1"},
      {Variant::FromDate(41338.5), "3/5/2013 12:00:00 PM"},
      {VarFMTBcdCreate(u"12.50"), "12.5"},
      {Variant(AnsiString("caf\xC3\xA9")), "caf\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, S(VarToStr(c.v))) << VarType(c.v);
  // The plain conversion turns Null into empty text; this variant of it lets the caller choose the
  // replacement.
  EXPECT_EQ("dflt", S(VarToStrDef(Variant::Null(), u"dflt")));
  EXPECT_EQ("caf\xC3\xA9", VarToAnsiStr(Variant(u"caf\u00E9")));
  EXPECT_EQ("42", VarToAnsiStr(Variant(42)));
  // An array has no text form, so the conversion raises instead of giving an empty string.
  EXPECT_THROW(VarToStr(VarArrayOf({1})), EVariantTypeCastError);
}

TEST_F(VariantsTest, ConversionsFollowTheFormatSettings) {
  FormatSettings().DecimalSeparator = u',';
  EXPECT_EQ("1,5", S(VarToStr(Variant(1.5))));
  EXPECT_EQ(1.5, Variant(u"1,5").AsDouble());
  // With the comma as decimal separator the point is not accepted as a second one, nor skipped as
  // a grouping mark.
  EXPECT_THROW(Variant(u"1.5").AsDouble(), EVariantTypeCastError);
  // The parser is given the settings as an argument, while the way back to text picks up the comma
  // from the global settings.
  EXPECT_EQ("0,25", S(VarToStr(VarFMTBcdCreate(TBcd(StrToBcd(u"0,25", FormatSettings()))))));
  FormatSettings().ShortDateFormat = u"dd.MM.yyyy";
  FormatSettings().DateSeparator = u'.';
  // The day comes first in this format, so the text means 5 March, which is day 41338. Read month
  // first it would be 3 May.
  EXPECT_EQ(41338.0, VarToDateTime(Variant(u"05.03.2013")));
}

TEST_F(VariantsTest, VarAsTypeConvertsAndRounds) {
  // Rounding to even also holds for Currency: 25000 is 2.5 and gives 2, -35000 is -3.5 and gives
  // -4. Conversion to Currency keeps four decimals, so 1.23456 becomes 12345.6 ten-thousandths and
  // is rounded to 12346. True becomes -1 as an integer, and a leading $ marks hexadecimal text. An
  // Empty variant converts to the zero or the empty text of the target type, unlike Null, which
  // raises.
  const struct {
    Variant in;
    Word type;
    Variant expected;
  } cases[] = {
      {Variant(u"12"), varInteger, Variant(12)},
      {Variant(u"  -7 "), varSmallint, Variant(int16_t(-7))},
      {Variant(u"$FF"), varInteger, Variant(255)},
      {Variant(u"2.5"), varInteger, Variant(2)},  // halves go to even
      {Variant(u"3.5"), varInteger, Variant(4)},
      {Variant(2.5), varByte, Variant(uint8_t(2))},
      {Variant::FromCurrency(25000), varInteger, Variant(2)},
      {Variant::FromCurrency(-35000), varInteger, Variant(-4)},
      {Variant(true), varInteger, Variant(-1)},
      {Variant(u"true"), varBoolean, Variant(true)},
      {Variant(u"0"), varBoolean, Variant(false)},
      {Variant(0.5), varBoolean, Variant(true)},
      {Variant(u"1.5"), varCurrency, Variant::FromCurrency(15000)},
      {Variant(1.23456), varCurrency, Variant::FromCurrency(12346)},
      {Variant(u"3/5/2013"), varDate, Variant::FromDate(41338)},
      {Variant(41338.25), varDate, Variant::FromDate(41338.25)},
      {Variant(), varInteger, Variant(0)},
      {Variant(), varUString, Variant(u"")},
      {Variant(7), varUString, Variant(u"7")},
      {Variant(u"x"), varString, Variant(AnsiString("x"))},
      {Variant(Int64(4294967295LL)), varLongWord, Variant(4294967295u)},
      {Variant(u"12.5"), varDouble, Variant(12.5)},
      {Variant(5), varNull, Variant::Null()},
      {Variant(5), varEmpty, Variant()},
  };
  for (const auto& c : cases) {
    const Variant r = VarAsType(c.in, c.type);
    // The type needs its own check, because the equality below works across types: Variant(1)
    // equals the text "1", so a result of the wrong type could pass unnoticed.
    EXPECT_EQ(c.type, VarType(r)) << S(VarToStr(c.in)) << " -> " << S(VarTypeAsText(c.type));
    // For a Null result the type check above has already said everything there is to compare.
    if (!VarIsNull(r)) {
      EXPECT_TRUE(r == c.expected) << S(VarToStr(c.in)) << " gave " << S(VarToStr(r));
    }
  }
  EXPECT_EQ(VarFMTBcd(), VarType(VarAsType(Variant(u"12.5"), VarFMTBcd())));
  EXPECT_EQ("12.5", S(VarToStr(VarAsType(Variant(u"12.5"), VarFMTBcd()))));
  EXPECT_EQ(12, Variant(u"12").AsInteger());
}

TEST_F(VariantsTest, BadConversionsRaiseTheVariantErrors) {
  // A cast error means that the source has no meaning in the target type. Text too large for a
  // double, such as 1e999, belongs here too and is not reported as an overflow. The message names
  // the source type first and the target type second.
  const struct {
    Variant in;
    Word type;
    const char* message;
  } casts[] = {
      {Variant(u"abc"), varInteger, "Could not convert variant of type (UnicodeString) into type (Integer)"},
      {Variant::Null(), varInteger, "Could not convert variant of type (Null) into type (Integer)"},
      {Variant(u"x"), varDate, "Could not convert variant of type (UnicodeString) into type (Date)"},
      {Variant(u"x"), VarFMTBcd(), "Could not convert variant of type (UnicodeString) into type (FMTBcdVariantType)"},
      {VarArrayOf({1}), varInteger, "Could not convert variant of type (Array Variant) into type (Integer)"},
      {Variant(u"maybe"), varBoolean, "Could not convert variant of type (UnicodeString) into type (Boolean)"},
      {Variant(u"1e999"), varDouble, "Could not convert variant of type (UnicodeString) into type (Double)"},
      {Variant(AnsiString("12x")), varInt64, "Could not convert variant of type (String) into type (Int64)"},
      {Variant(u""), varSingle, "Could not convert variant of type (UnicodeString) into type (Single)"},
  };
  for (const auto& c : casts)
    EXPECT_EQ(c.message, MessageOf<EVariantTypeCastError>([&] { VarAsType(c.in, c.type); })) << c.message;
  // An overflow error means that the source was understood as a number but does not fit the
  // target. The text "99999" parses well and is merely too large for a Smallint, whose highest
  // value is 32767. NaN to Integer is reported the same way. INT64_MAX fails as Currency because
  // the stored value is multiplied by 10000.
  const struct {
    Variant in;
    Word type;
    const char* message;
  } overflows[] = {
      {Variant(300), varByte, "Overflow while converting variant of type (Integer) into type (Byte)"},
      {Variant(-1), varLongWord, "Overflow while converting variant of type (Integer) into type (LongWord)"},
      {Variant(1e300), varSingle, "Overflow while converting variant of type (Double) into type (Single)"},
      {Variant(1e300), varInt64, "Overflow while converting variant of type (Double) into type (Int64)"},
      {Variant(std::nan("")), varInteger, "Overflow while converting variant of type (Double) into type (Integer)"},
      {Variant(Int64(INT64_MAX)), varCurrency,
       "Overflow while converting variant of type (Int64) into type (Currency)"},
      {VarFMTBcdCreate(u"1e30"), varInteger,
       "Overflow while converting variant of type (FMTBcdVariantType) into type (Integer)"},
      {Variant(u"99999"), varSmallint,
       "Overflow while converting variant of type (UnicodeString) into type (Smallint)"},
  };
  for (const auto& c : overflows)
    EXPECT_EQ(c.message, MessageOf<EVariantOverflowError>([&] { VarAsType(c.in, c.type); })) << c.message;
  EXPECT_THROW(Variant::Null().AsString(), EVariantTypeCastError);
  // A single value is not wrapped into an array by a conversion; an array type as the target is
  // refused.
  EXPECT_THROW(VarAsType(Variant(1), varArray | varInteger), EVariantTypeCastError);
}

TEST_F(VariantsTest, ComparisonAcrossTypes) {
  // Null equals Null and sorts below the number 5. Empty takes the neutral value of its partner, 0
  // against a number and "" against text. The two large Int64 values differ by one and would be
  // the same number as doubles. False sorts below True, although True converts to -1. Currency
  // 10001 is 1.0001 and so lies just above 1. NaN has no order at all, hence a result of its own.
  const struct {
    Variant a, b;
    TVariantRelationship r;
  } cases[] = {
      {Variant(1), Variant(1.0), vrEqual},
      {Variant(2), Variant(Int64(10)), vrLessThan},
      {Variant(u"2"), Variant(u"10"), vrGreaterThan},  // text against text as text
      {Variant(u"10"), Variant(9), vrGreaterThan},     // text against a number as a number
      {Variant(9), Variant(u"10"), vrLessThan},
      {Variant(u"abc"), Variant(u"abd"), vrLessThan},
      {Variant(AnsiString("x")), Variant(u"x"), vrEqual},
      {Variant(Int64(INT64_MAX)), Variant(Int64(INT64_MAX - 1)), vrGreaterThan},  // exact, not through double
      {Variant::FromCurrency(15000), Variant(1.5), vrEqual},
      {Variant::FromCurrency(10001), Variant(1), vrGreaterThan},
      {VarFMTBcdCreate(u"0.1"), Variant(0.1), vrEqual},
      {VarFMTBcdCreate(u"0.1"), Variant(u"0.10"), vrEqual},
      {Variant::Null(), Variant::Null(), vrEqual},
      {Variant::Null(), Variant(5), vrLessThan},
      {Variant(5), Variant::Null(), vrGreaterThan},
      {Variant(), Variant(0), vrEqual},
      {Variant(), Variant(u""), vrEqual},
      {Variant(), Variant(), vrEqual},
      {Variant(true), Variant(u"True"), vrEqual},
      {Variant(false), Variant(true), vrLessThan},
      {Variant::FromDate(41338), Variant(u"3/5/2013"), vrEqual},
      {VarSQLTimeStampCreate(41338.5), Variant::FromDate(41338.5), vrEqual},
      {Variant(std::nan("")), Variant(1.0), vrNotEqual},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.r, VarCompareValue(c.a, c.b)) << S(VarToStr(c.a)) << " vs " << S(VarToStr(c.b));
  }
  EXPECT_TRUE(Variant(1) == Variant(u"1"));
  EXPECT_TRUE(Variant(1) < Variant(2.5));
  EXPECT_TRUE(Variant(3) >= Variant(3));
  // The relationship with NaN is "not equal", which is neither less nor equal, so the operator
  // must give false.
  EXPECT_FALSE(Variant(std::nan("")) <= Variant(1.0));
  // Text that is no number cannot be ordered against one, in either order.
  EXPECT_THROW(VarCompareValue(Variant(u"abc"), Variant(5)), EVariantTypeCastError);
  EXPECT_THROW(VarCompareValue(Variant(5), Variant(u"abc")), EVariantTypeCastError);
  // An array is refused as an operand, with another exception class than text that fails to parse.
  EXPECT_THROW(VarCompareValue(VarArrayOf({1}), Variant(1)), EVariantInvalidOpError);
}

TEST_F(VariantsTest, AdditionPicksTheResultType) {
  // Integer sums move to a wider type instead of wrapping: two bytes, 200 and 100, give the
  // Integer 300, INT32_MAX plus 1 gives an Int64, and INT64_MAX plus 1 a double. Text with a
  // number adds as numbers, while text with text is joined. Mixed string kinds settle on one of
  // the two, and a date plus 1 stays a date, one day later. True counts as -1, so True plus 1 is
  // 0.
  const struct {
    Variant a, b;
    Word type;
    const char* text;
  } cases[] = {
      {Variant(1), Variant(2), varInteger, "3"},
      {Variant(INT32_MAX), Variant(1), varInt64, "2147483648"},
      {Variant(Int64(INT64_MAX)), Variant(1), varDouble, "9.22337203685478E18"},
      {Variant(uint8_t(200)), Variant(uint8_t(100)), varInteger, "300"},
      {Variant(u"ab"), Variant(u"cd"), varUString, "abcd"},
      {Variant(AnsiString("ab")), Variant(AnsiString("cd")), varString, "abcd"},
      {Variant::FromOleStr(u"ab"), Variant(AnsiString("cd")), varOleStr, "abcd"},
      {Variant::FromOleStr(u"ab"), Variant(u"cd"), varUString, "abcd"},
      {Variant(u"1.5"), Variant(1), varDouble, "2.5"},
      {Variant(), Variant(5), varInteger, "5"},
      {Variant(u"x"), Variant(), varUString, "x"},
      {Variant::FromCurrency(15000), Variant(2), varCurrency, "3.5"},
      {Variant::FromDate(41338), Variant(1), varDate, "3/6/2013"},
      {VarFMTBcdCreate(u"0.1"), Variant(u"0.2"), VarFMTBcd(), "0.3"},
      {Variant(0.1), Variant(0.2), varDouble, "0.3"},
      {Variant(1.5f), Variant(1.0f), varSingle, "2.5"},
      {Variant(true), Variant(1), varInteger, "0"},
  };
  for (const auto& c : cases) {
    const Variant r = c.a + c.b;
    // The type is checked apart from the text, since an Integer 3 and a double 3 are written
    // alike.
    EXPECT_EQ(c.type, VarType(r)) << c.text;
    EXPECT_EQ(c.text, S(VarToStr(r)));
  }
  EXPECT_TRUE(VarIsNull(Variant::Null() + Variant(1)));
  // Null wins over text as well: the result is Null, not the text joined with an empty string.
  EXPECT_TRUE(VarIsNull(Variant(u"a") + Variant::Null()));
  // One operand is a number, so the text has to be one too and is not joined to it.
  EXPECT_THROW(Variant(u"abc") + Variant(1), EVariantTypeCastError);
  EXPECT_THROW(VarArrayOf({1}) + Variant(1), EVariantInvalidOpError);
  // Currency does not move to a wider type when the sum no longer fits, as integers do; it raises.
  EXPECT_THROW(Variant::FromCurrency(INT64_MAX) + Variant::FromCurrency(1), EVariantOverflowError);
}

TEST_F(VariantsTest, DivisionIsAlwaysReal) {
  // Two integers give a double even when the quotient is whole. Currency and BCD keep their own
  // type, so 10.0000 divided by 4 stays Currency 2.5. A date divided by a number is no longer a
  // date but a plain double.
  const struct {
    Variant a, b;
    Word type;
    const char* text;
  } cases[] = {
      {Variant(1), Variant(4), varDouble, "0.25"},
      {Variant(7), Variant(int16_t(2)), varDouble, "3.5"},
      {Variant(u"9"), Variant(3), varDouble, "3"},
      {Variant::FromCurrency(100000), Variant(4), varCurrency, "2.5"},
      {VarFMTBcdCreate(u"1"), Variant(3), VarFMTBcd(),
       "0.333333333333333333333333333333333333333333333333333333333333333"},
      {Variant::FromDate(10), Variant(4), varDouble, "2.5"},
  };
  for (const auto& c : cases) {
    const Variant r = c.a / c.b;
    EXPECT_EQ(c.type, VarType(r)) << c.text;
    EXPECT_EQ(c.text, S(VarToStr(r)));
  }
  EXPECT_TRUE(VarIsNull(Variant::Null() / Variant(2)));
  EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
  // Zero divided by zero is an invalid operation, while a nonzero number divided by zero is a
  // division by zero; the two raise different classes.
  EXPECT_THROW(Variant(0.0) / Variant(0), EInvalidOp);
  EXPECT_THROW(VarFMTBcdCreate(u"1") / Variant(0), EZeroDivide);
  EXPECT_THROW(Variant(u"x") / Variant(2), EVariantTypeCastError);
}

TEST_F(VariantsTest, ArraysWithDimensionsAndBounds) {
  // Bounds come as pairs of lowest and highest index, both included, so {0, 2} makes three
  // elements. Dimensions are counted from 1.
  Variant a = VarArrayCreate({0, 2}, varInteger);
  EXPECT_EQ(1, VarArrayDimCount(a));
  EXPECT_EQ(0, VarArrayLowBound(a, 1));
  EXPECT_EQ(2, VarArrayHighBound(a, 1));
  EXPECT_EQ(varInteger, VarType(VarArrayGet(a, {1})));  // zero of the element type
  VarArrayPut(a, Variant(u"5"), {1});                   // stored as the element type
  EXPECT_EQ(varInteger, VarType(VarArrayGet(a, {1})));
  EXPECT_EQ(5, VarArrayGet(a, {1}).AsInteger());
  Variant copy = a;
  // The copy has elements of its own, so writing to it must leave the 5 in the first array alone.
  VarArrayPut(copy, Variant(9), {1});
  EXPECT_EQ(5, VarArrayGet(a, {1}).AsInteger());

  // Two pairs make two dimensions, 1 to 2 and -1 to 3, which is 2 times 5 elements. The negative
  // lower bound shows that indexes are taken relative to the bound and not from zero.
  Variant m = VarArrayCreate({1, 2, -1, 3}, varVariant);
  EXPECT_EQ(2, VarArrayDimCount(m));
  EXPECT_EQ(-1, VarArrayLowBound(m, 2));
  EXPECT_EQ(3, VarArrayHighBound(m, 2));
  VarArrayPut(m, Variant(u"corner"), {2, 3});
  VarArrayPut(m, Variant(1.5), {1, -1});
  EXPECT_EQ("corner", S(VarToStr(VarArrayGet(m, {2, 3}))));
  // An element of a variant array that was not written is Empty, where an Integer array starts
  // with zeros.
  EXPECT_TRUE(VarIsEmpty(VarArrayGet(m, {2, -1})));
  // Growing the last dimension keeps the elements where they were.
  VarArrayRedim(m, 5);
  EXPECT_EQ(5, VarArrayHighBound(m, 2));
  EXPECT_EQ("corner", S(VarToStr(VarArrayGet(m, {2, 3}))));
  EXPECT_EQ(1.5, VarArrayGet(m, {1, -1}).AsDouble());

  // A highest index one below the lowest is the accepted way to write an array with no elements.
  // One step lower is an error, as the misuse test checks with {0, -2}.
  const Variant empty = VarArrayCreate({0, -1}, varVariant);
  EXPECT_EQ(-1, VarArrayHighBound(empty, 1));
  const Variant list = VarArrayOf({1, u"two", Variant::Null()});
  EXPECT_EQ(2, VarArrayHighBound(list, 1));
  EXPECT_TRUE(VarIsNull(VarArrayGet(list, {2})));
}

TEST_F(VariantsTest, ArrayMisuseRaisesClearErrors) {
  Variant a = VarArrayCreate({0, 2}, varInteger);
  const std::string bounds = "Variant or safe array index out of bounds";
  EXPECT_EQ(bounds, MessageOf<EVariantBadIndexError>([&] { VarArrayGet(a, {3}); }));
  EXPECT_EQ(bounds, MessageOf<EVariantBadIndexError>([&] { VarArrayGet(a, {-1}); }));
  // Two indexes for an array of one dimension give the same error as an index out of range.
  EXPECT_EQ(bounds, MessageOf<EVariantBadIndexError>([&] { VarArrayGet(a, {0, 0}); }));
  // The lowest possible integer must be refused like another bad index, and not wrap into the
  // valid range when offsets are computed.
  EXPECT_EQ(bounds, MessageOf<EVariantBadIndexError>([&] { VarArrayPut(a, Variant(1), {INT_MIN}); }));
  const std::string create = "Error creating variant or safe array";
  EXPECT_EQ(create, MessageOf<EVariantArrayCreateError>([] { VarArrayCreate({0, -2}, varVariant); }));
  // This range holds 2 to the power 32 elements, a count that becomes 0 in 32-bit arithmetic. The
  // next case reaches the same count by multiplying two dimensions of 65536 elements.
  EXPECT_EQ(create, MessageOf<EVariantArrayCreateError>([] { VarArrayCreate({INT_MIN, INT_MAX}, varByte); }));
  EXPECT_EQ(create, MessageOf<EVariantArrayCreateError>([] { VarArrayCreate({0, 65535, 0, 65535}, varVariant); }));
  // One number is half a pair, so the dimension has no highest index.
  EXPECT_EQ(create, MessageOf<EVariantArrayCreateError>([] { VarArrayCreate({0}, varVariant); }));
  EXPECT_EQ(create, MessageOf<EVariantArrayCreateError>([] { VarArrayCreate({0, 1}, varNull); }));
  // The lowest index is 0, so -5 would leave less than an empty array.
  EXPECT_EQ(create, MessageOf<EVariantArrayCreateError>([&] { VarArrayRedim(a, -5); }));
  EXPECT_EQ("Variant is not an array", MessageOf<EVariantNotAnArrayError>([] { VarArrayGet(Variant(1), {0}); }));
  // Asking for the number of dimensions is allowed on a plain value and gives 0; reading an
  // element of one raises.
  EXPECT_EQ(0, VarArrayDimCount(Variant(1)));
  EXPECT_THROW(VarArrayLowBound(a, 2), EVariantInvalidOpError);
  EXPECT_THROW(VarArrayHighBound(a, 0), EVariantInvalidOpError);
}

TEST_F(VariantsTest, ByteArraysCarryRawBytes) {
  // The zero byte and the values from 0x80 up would show a copy that stops at a terminator or
  // treats bytes as signed.
  const Byte raw[] = {0, 1, 0x7F, 0x80, 0xFF};
  Variant b = VarArrayFromBytes(raw, 5);
  EXPECT_EQ(varArray | varByte, VarType(b));
  EXPECT_EQ(std::vector<Byte>(raw, raw + 5), VarArrayToBytes(b));
  EXPECT_EQ(varByte, VarType(VarArrayGet(b, {4})));
  EXPECT_EQ(255, VarArrayGet(b, {4}).AsInteger());
  // Elements are converted to the array's own type on writing, so 300 meets the same limit as a
  // conversion to Byte.
  EXPECT_THROW(VarArrayPut(b, Variant(300), {0}), EVariantOverflowError);
  // A null pointer is accepted together with length 0 and gives an empty array.
  EXPECT_TRUE(VarArrayToBytes(VarArrayFromBytes(nullptr, 0)).empty());
  // The source need not be a byte array: integer elements of a variant array are converted one by
  // one.
  EXPECT_EQ(std::vector<Byte>({1, 2}), VarArrayToBytes(VarArrayOf({1, 2})));
}

TEST_F(VariantsTest, SQLTimeStampRecordAndVariant) {
  // Builds 14:07:09.123 as a fraction of a day by counting seconds and dividing by the 86400
  // seconds of a day.
  const TDateTime when = 41338.0 + (14 * 3600 + 7 * 60 + 9.123) / 86400.0;
  const TSQLTimeStamp ts = DateTimeToSQLTimeStamp(when);
  EXPECT_EQ(2013, ts.Year);
  EXPECT_EQ(3, ts.Month);
  EXPECT_EQ(5, ts.Day);
  EXPECT_EQ(14, ts.Hour);
  EXPECT_EQ(7, ts.Minute);
  EXPECT_EQ(9, ts.Second);
  EXPECT_EQ(123u, ts.Fractions);
  // The tolerance is in days: 1e-9 of a day is about 0.09 milliseconds, finer than the millisecond
  // that the record stores.
  EXPECT_NEAR(when, SQLTimeStampToDateTime(ts), 1e-9);
  // A millisecond short of midnight rounds into the next day, not to hour 24.
  const TSQLTimeStamp late = DateTimeToSQLTimeStamp(41338.0 + 0.99999999999);
  EXPECT_EQ(6, late.Day);
  EXPECT_EQ(0, late.Hour);
  TSQLTimeStamp timeOnly;
  timeOnly.Hour = 6;
  // A record whose date fields were left alone is accepted as a time without a date: 6 of 24 hours
  // is 0.25.
  EXPECT_EQ(0.25, SQLTimeStampToDateTime(timeOnly));
  TSQLTimeStamp bad = ts;
  bad.Month = 13;
  EXPECT_THROW(SQLTimeStampToDateTime(bad), EConvertError);
  bad = ts;
  // Fractions holds milliseconds, so 999 is the highest valid value and 1000 must be refused, not
  // carried into the seconds.
  bad.Fractions = 1000;
  EXPECT_THROW(SQLTimeStampToDateTime(bad), EConvertError);
  TSQLTimeStamp other = ts;
  other.Fractions = 124;
  EXPECT_EQ(-1, SQLTimeStampCompare(ts, other));
  EXPECT_EQ(0, SQLTimeStampCompare(ts, ts));

  const Variant v = VarSQLTimeStampCreate(ts);
  EXPECT_EQ(VarSQLTimeStamp(), VarType(v));
  EXPECT_TRUE(VarIsSQLTimeStamp(v));
  EXPECT_EQ(123u, v.SQLTimeStampData()->Fractions);
  EXPECT_EQ(varDate, VarType(VarAsType(v, varDate)));
  EXPECT_NEAR(when, VarToDateTime(v), 1e-9);
  // The text form ends at whole seconds; the 123 milliseconds are left out.
  EXPECT_EQ("3/5/2013 2:07:09 PM", S(VarToStr(v)));
  EXPECT_EQ(41338.0, SQLTimeStampToDateTime(VarToSQLTimeStamp(Variant(u"3/5/2013"))));
  EXPECT_THROW(VarToSQLTimeStamp(Variant(u"nonsense")), EVariantTypeCastError);
  // This many days lies far beyond the dates that the record can hold. The test asks for the base
  // class of the variant errors here, not for one particular error.
  EXPECT_THROW(VarToSQLTimeStamp(Variant(1e12)), EVariantError);
}

TEST_F(VariantsTest, FMTBcdVariants) {
  const Variant v = VarFMTBcdCreate(u"12.345");
  EXPECT_TRUE(VarIsFMTBcd(v));
  EXPECT_EQ(3, BcdScale(*v.BcdData()));
  EXPECT_EQ(12.345, VarAsType(v, varDouble).AsDouble());
  // Currency comes back as the scaled whole number: 12.345 times 10000 is 123450.
  EXPECT_EQ(123450, v.AsCurrency());
  EXPECT_EQ(12, v.AsInteger());
  EXPECT_EQ("-3", S(BcdToStr(VarToBcd(Variant(-3)))));
  EXPECT_EQ("1.5", S(BcdToStr(VarToBcd(Variant::FromCurrency(15000)))));
  EXPECT_THROW(VarToBcd(Variant::Null()), EVariantTypeCastError);
  // Asking another type of variant for its BCD data gives a null pointer and no exception, so
  // callers must check before using it.
  EXPECT_EQ(nullptr, Variant(1).BcdData());
  // Text that fails here raises the BCD class of error, not the variant cast error that VarAsType
  // gives for similar text.
  EXPECT_THROW(VarFMTBcdCreate(u"abc"), EBcdException);
}

}  // namespace
