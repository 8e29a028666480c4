/*
 * Pins down the tagged byte form in which variants are stored, then the order and type tests used
 * on variants, the marker-led reader and writer, and a sorted lookup list. The stream tests run a
 * value through WriteTypedValue, compare the bytes as hex text, rewind and read it back with
 * ReadTypedValue. Stored data depends on these bytes, so a changed hex string here means a changed
 * format. Malformed input is fed in as raw bytes and has to end in EReadError.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/FMTBcd.h"
#include "core/SqlTimSt.h"
#include "core/Streams.h"
#include "ui/data/cxVariants.h"

namespace {

// Dumps the whole stream from its memory, so the current position neither matters nor moves. Bytes
// are parted by single spaces and an empty stream gives an empty string.
std::string Hex(TMemoryStream& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  auto* p = static_cast<const Byte*>(s.Memory());
  for (Int64 i = 0; i < s.Size(); ++i) {
    if (i) out += ' ';
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// No rewind is needed between writing and dumping, because Hex goes by the stream's memory and
// size.
std::string Written(const Variant& v) {
  TMemoryStream s;
  cxVariants::WriteTypedValue(&s, v);
  return Hex(s);
}

// Writing leaves the position at the end, hence the rewind. The position check afterwards catches
// a reader that stops short of the value's last byte, which comparing values alone would not show.
Variant RoundTrip(const Variant& v) {
  TMemoryStream s;
  cxVariants::WriteTypedValue(&s, v);
  s.SetPosition(0);
  Variant r = cxVariants::ReadTypedValue(&s);
  EXPECT_EQ(s.Position(), s.Size());
  return r;
}

// Takes ints so that tests can list plain numbers and character literals without narrowing errors;
// each is cut to one byte.
Variant ReadBytes(std::initializer_list<int> bytes) {
  TMemoryStream s;
  for (int b : bytes) {
    Byte x = static_cast<Byte>(b);
    s.WriteBuffer(&x, 1);
  }
  s.SetPosition(0);
  return cxVariants::ReadTypedValue(&s);
}

}  // namespace

// The signed range of each width decides the tag, and the bytes that follow are little-endian. 127
// still fits one signed byte, 128 needs two and becomes 80 00, and -129 is FF7F, stored as 7F FF.
// Past 2147483647 the value moves to tag 13 (hex) with eight bytes.
TEST(TypedValueStream, IntegersTakeTheSmallestTag) {
  struct Case {
    Int64 value;
    const char* hex;
  } cases[] = {
      {127, "02 7F"},
      {128, "03 80 00"},
      {-128, "02 80"},
      {-129, "03 7F FF"},
      {32767, "03 FF 7F"},
      {32768, "04 00 80 00 00"},
      {2147483647, "04 FF FF FF 7F"},
      {2147483648LL, "13 00 00 00 80 00 00 00 00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Written(Variant(c.value)), c.hex) << c.value;
  // Every integer width goes by value, not by its own type.
  EXPECT_EQ(Written(Variant(uint8_t(5))), "02 05");
  // 4000000000 is EE6B2800 in hex. It would fit 32 unsigned bits but lies above the signed limit,
  // so it takes the eight-byte form.
  EXPECT_EQ(Written(Variant(uint32_t(4000000000u))), "13 00 28 6B EE 00 00 00 00");
}

TEST(TypedValueStream, EveryTagWritesAndReadsBack) {
  struct Case {
    Variant value;
    const char* hex;
    // The type that comes back, which need not be the one written: an int32_t of 300 is stored in
    // two bytes and returns as varSmallint.
    Word readType;
  } cases[] = {
      {Variant::Null(), "00", varNull},
      {Variant(), "0D", varEmpty},
      {Variant(false), "08", varBoolean},
      {Variant(true), "09", varBoolean},
      {Variant(int16_t(-2)), "02 FE", varShortInt},
      {Variant(int32_t(300)), "03 2C 01", varSmallint},
      {Variant(int32_t(70000)), "04 70 11 01 00", varInteger},
      {Variant(Int64(1) << 40), "13 00 00 00 00 00 01 00 00", varInt64},
      {Variant(1.5f), "0F 00 00 C0 3F", varSingle},
      {Variant(2.5), "05 00 00 00 00 00 00 00 A0 00 40", varDouble},
      {Variant::FromCurrency(12345), "10 39 30 00 00 00 00 00 00", varCurrency},
      {Variant::FromDate(1.5), "11 00 00 00 00 00 00 F8 3F", varDate},
      {Variant(AnsiString("ab")), "06 02 61 62", varString},
      {Variant(String(u"ab")), "12 02 00 00 00 61 00 62 00", varOleStr},
      {Variant::FromOleStr(u"\u00e9"), "12 01 00 00 00 E9 00", varOleStr},
  };
  // Bytes, type and value are checked separately, since a narrowed integer keeps its value but not
  // its type. The comparison must therefore give 0 across types, as for 70000 (hex 11170, stored
  // as 70 11 01 00).
  for (const auto& c : cases) {
    EXPECT_EQ(Written(c.value), c.hex) << c.hex;
    Variant back = RoundTrip(c.value);
    EXPECT_EQ(VarType(back), c.readType) << c.hex;
    EXPECT_EQ(cxVariants::CompareVariants(back, c.value), 0) << c.hex;
  }
}

// Doubles travel as ten-byte extended values, whose wider mantissa and exponent hold each double
// without rounding. That is why the comparison is exact, even for 5e-324, the smallest positive
// double.
TEST(TypedValueStream, ExtendedKeepsDoublesExactly) {
  for (double d : {0.1, -1e300, 5e-324, 3.141592653589793}) {
    Variant back = RoundTrip(Variant(d));
    EXPECT_EQ(back.AsDouble(), d);
  }
}

// One length byte reaches 255, giving 2 + 255 bytes in all. At 256 the long form takes over, with
// tag 0C and a four-byte length, giving 5 + 256.
TEST(TypedValueStream, StringLengthPicksShortOrLongForm) {
  AnsiString s255(255, 'x'), s256(256, 'y');
  TMemoryStream a, b;
  cxVariants::WriteTypedValue(&a, Variant(s255));
  cxVariants::WriteTypedValue(&b, Variant(s256));
  EXPECT_EQ(a.Size(), 2 + 255);
  EXPECT_EQ(static_cast<const Byte*>(a.Memory())[0], 6);
  EXPECT_EQ(b.Size(), 5 + 256);
  // Five bytes print as ten digits and four spaces, hence 14 characters; 00 01 00 00 is 256 with
  // the low byte first.
  EXPECT_EQ(Hex(b).substr(0, 14), "0C 00 01 00 00");
  b.SetPosition(0);
  Variant back = cxVariants::ReadTypedValue(&b);
  EXPECT_EQ(VarType(back), varString);
  EXPECT_EQ(VarToAnsiStr(back), s256);
}

TEST(TypedValueStream, ArraysAreListsOfTaggedValues) {
  // Bounds 0 to -1 make an array without elements; it is written with count 0 and must come back
  // as an array, not as Empty.
  Variant empty = VarArrayCreate({0, -1}, varVariant);
  EXPECT_EQ(Written(empty), "01 02 00");
  Variant back = RoundTrip(empty);
  ASSERT_TRUE(VarIsArray(back));
  EXPECT_EQ(VarArrayHighBound(back, 1), -1);

  Variant nested = VarArrayOf({Variant(1), VarArrayOf({Variant(u"x")}), Variant::Null()});
  // Read it as: 01 array, 02 03 count 3, 02 01 the number 1, 01 02 01 an inner array of one
  // element, 12 with length 1 and 78 00 for the text x, and 00 for Null.
  EXPECT_EQ(Written(nested), "01 02 03 02 01 01 02 01 12 01 00 00 00 78 00 00");
  EXPECT_EQ(cxVariants::CompareVariants(RoundTrip(nested), nested), 0);

  // A count may come in any integer width; unknown count tags take 8 bytes.
  Variant wide = ReadBytes({1, 19, 1, 0, 0, 0, 0, 0, 0, 0, 2, 7});
  // The count here is tag 19 with eight bytes holding 1, so a high bound of 0 means one element,
  // the 7.
  EXPECT_EQ(VarArrayHighBound(wide, 1), 0);
  EXPECT_EQ(VarArrayGet(wide, {0}).AsInteger(), 7);
}

TEST(TypedValueStream, CustomTypesTravelAsDateOrText) {
  TSQLTimeStamp ts{2024, 2, 29, 12, 0, 0, 0};
  // The custom type itself is lost on the way: a time stamp returns as a plain date and a BCD
  // number as text, so code that reads them back must convert them again.
  Variant back = RoundTrip(VarSQLTimeStampCreate(ts));
  EXPECT_EQ(VarType(back), varDate);
  EXPECT_DOUBLE_EQ(back.AsDateTime(), SQLTimeStampToDateTime(ts));

  Variant bcd = RoundTrip(VarFMTBcdCreate(String(u"123.45")));
  EXPECT_EQ(VarType(bcd), varString);
  EXPECT_EQ(VarToAnsiStr(bcd), "123.45");
}

TEST(TypedValueStream, BadInputRaisesReadError) {
  // Tags outside the table.
  for (int tag : {7, 10, 11, 14, 20, 21, 200}) {
    // The tag stands alone in the stream, so it has to be refused by its own value or by the lack
    // of anything after it.
    EXPECT_THROW(ReadBytes({tag}), EReadError) << tag;
  }
  try {
    ReadBytes({7});
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), u"Stream read error");
  }
  // Truncated values, counts beyond the stream, negative counts.
  EXPECT_THROW(ReadBytes({4, 1, 2}), EReadError);
  // Announces five characters and supplies one.
  EXPECT_THROW(ReadBytes({6, 5, 'a'}), EReadError);
  EXPECT_THROW(ReadBytes({12, 0xFF, 0xFF, 0xFF, 0x7F}), EReadError);
  EXPECT_THROW(ReadBytes({18, 0xFF, 0xFF, 0xFF, 0xFF}), EReadError);
  // The length is 40000000 hex characters of two bytes each. Doubled, it is 2 to the power 31, one
  // more than a signed 32-bit integer holds, so a size worked out in that width would turn
  // negative and slip past a bounds check.
  EXPECT_THROW(ReadBytes({18, 0x00, 0x00, 0x00, 0x40, 0x41}), EReadError);
  EXPECT_THROW(ReadBytes({1, 19, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), EReadError);
  EXPECT_THROW(ReadBytes({1, 2, 0xFF}), EReadError);
  // Count 2 with a single element: the stream ends where the second tag should be.
  EXPECT_THROW(ReadBytes({1, 2, 2, 2, 1}), EReadError);
  EXPECT_THROW(ReadBytes({}), EReadError);
}

TEST(TypedValueStream, DeepNestingIsRefusedNotOverflowed) {
  TMemoryStream s;
  // An array holding one element, and the next three bytes are that element, so each round nests
  // one level deeper. The test passes only if reading ends in an exception before the call stack
  // runs out.
  const Byte level[] = {1, 2, 1};
  for (int i = 0; i < 100000; ++i) s.WriteBuffer(level, 3);
  s.SetPosition(0);
  EXPECT_THROW(cxVariants::ReadTypedValue(&s), EReadError);
}

TEST(TypedValueStream, MultiDimensionalArraysCannotBeWritten) {
  // Two dimensions of two elements each. The form has one count per array and no place for further
  // bounds, so the writer must raise.
  Variant grid = VarArrayCreate({0, 1, 0, 1}, varVariant);
  TMemoryStream s;
  EXPECT_THROW(cxVariants::WriteTypedValue(&s, grid), EWriteError);
}

TEST(CompareVariants, FollowsTheLibraryOrder) {
  Variant arr = VarArrayOf({Variant(1), Variant(2)});
  Variant arr3 = VarArrayOf({Variant(1), Variant(2), Variant(0)});
  Variant arrB = VarArrayOf({Variant(1), Variant(3)});
  struct Case {
    Variant a, b;
    // Only the sign is fixed; the size of the result is left open, which is why the loop folds it
    // to -1, 0 or 1 first.
    Integer sign;
    const char* what;
  } cases[] = {
      {Variant(), Variant(), 0, "Empty Empty"},
      {Variant(), Variant::Null(), -1, "Empty Null"},
      {Variant::Null(), Variant(), 1, "Null Empty"},
      {Variant::Null(), Variant::Null(), 0, "Null Null"},
      {Variant::Null(), Variant(5), -1, "Null 5"},
      {Variant(5), Variant::Null(), 1, "5 Null"},
      {Variant(5), Variant(5.0), 0, "5 5.0"},
      {Variant(2), Variant(10), -1, "2 10"},
      {Variant(u"b"), Variant(u"a"), 1, "b a"},
      {arr, Variant(5), 1, "array 5"},
      {Variant(5), arr, -1, "5 array"},
      {arr, arr, 0, "equal arrays"},
      {arr3, arr, 1, "longer array"},
      {arr, arrB, -1, "element decides"},
      {VarArrayCreate({0, -1}, varVariant), VarArrayCreate({0, -1}, varVariant), 0, "empty arrays"},
      // Pairs the run time cannot compare answer -1 both ways.
      {Variant(u"abc"), Variant(5), -1, "text number"},
      {Variant(5), Variant(u"abc"), -1, "number text"},
  };
  for (const auto& c : cases) {
    Integer r = cxVariants::CompareVariants(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.what;
  }
}

// True turns into the text "True" before comparing, so it does not equal "-1", its usual numeric
// form. Numbers of different types still compare by value.
TEST(CompareVariants, StrictEqualityComparesBooleansAsText) {
  EXPECT_TRUE(cxVariants::AreValuesStrictlyEqual(Variant(true), Variant(u"True")));
  EXPECT_FALSE(cxVariants::AreValuesStrictlyEqual(Variant(true), Variant(u"-1")));
  EXPECT_FALSE(cxVariants::AreValuesStrictlyEqual(Variant::Null(), Variant(false)));
  EXPECT_TRUE(cxVariants::AreValuesStrictlyEqual(Variant(3), Variant(3.0)));
}

TEST(CompareVariants, TypeTests) {
  EXPECT_TRUE(cxVariants::HasDateType(Variant::FromDate(1)));
  EXPECT_TRUE(cxVariants::HasDateType(VarSQLTimeStampCreate(TDateTime(1))));
  EXPECT_FALSE(cxVariants::HasDateType(Variant(1.0)));
  EXPECT_TRUE(cxVariants::HasNumericType(VarFMTBcdCreate(String(u"1"))));
  EXPECT_TRUE(cxVariants::IsCurrencyVarType(VarFMTBcd()));
  EXPECT_TRUE(cxVariants::IsNullOrEmptyString(Variant(u"")));
  EXPECT_TRUE(cxVariants::IsNullOrEmptyString(Variant::Null()));
  // Null counts as an empty string but Empty does not; callers that mean both must test for both.
  EXPECT_FALSE(cxVariants::IsNullOrEmptyString(Variant()));
  EXPECT_FALSE(cxVariants::IsNullOrEmptyString(Variant(u" ")));

  Variant list = cxVariants::CreateListArray(Variant(1));
  // The list is changed in place, so the variable passed in holds the longer array afterwards.
  cxVariants::AddListArrayValue(list, Variant(u"x"));
  EXPECT_EQ(cxVariants::CompareVariants(list, VarArrayOf({Variant(1), Variant(u"x")})), 0);
}

TEST(Filers, MarkerSetsUnicodeAndWidthsRoundTrip) {
  TMemoryStream s;
  s.WriteBuffer("ZQUFMT", 6);
  {
    TcxWriter w(&s);  // at the end: nothing to consume
    w.WriteBoolean(true);
    w.WriteChar(u'\u20ac');
    w.WriteFloat(0.1);
    w.WriteSmallInt(-3);
    w.WriteLargeInt(-5);
    w.WriteAnsiString("ab");
    w.WriteWideString(u"cd");
    w.WriteVariant(Variant(7));
    // A string as ReadString_ expects it: a two-byte length of 2, then two UTF-16 characters. It
    // goes straight to the stream while the writer is still alive, which works only because the
    // writer holds nothing back.
    const Byte text[] = {2, 0, 'h', 0, 'i', 0};
    s.WriteBuffer(text, sizeof text);
  }
  // In order: marker, boolean, character, ten-byte float, small and large integer, the two strings
  // with four length bytes each, the variant's tag and value, and the hand-written text; 51 bytes
  // in all.
  EXPECT_EQ(s.Size(), 6 + 1 + 2 + 10 + 2 + 8 + 6 + 8 + 2 + 6);
  s.SetPosition(0);
  TcxReader r(&s);
  EXPECT_TRUE(r.IsUnicode());
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadChar(), u'\u20ac');
  EXPECT_EQ(r.ReadFloat(), 0.1);
  EXPECT_EQ(r.ReadSmallInt(), -3);
  EXPECT_EQ(r.ReadLargeInt(), -5);
  EXPECT_EQ(r.ReadAnsiString(), "ab");
  EXPECT_EQ(r.ReadWideString(), u"cd");
  EXPECT_EQ(r.ReadVariant().AsInteger(), 7);
  EXPECT_EQ(r.ReadString_(), u"hi");

  TMemoryStream plain;
  plain.WriteBuffer("ZQAFMTxx", 8);
  plain.SetPosition(0);
  EXPECT_FALSE(TcxReader(&plain).IsUnicode());
  EXPECT_EQ(plain.Position(), 6);
  // From here the six bytes left are not a marker, so the reader must put the position back to 2
  // and leave them as data.
  plain.SetPosition(2);
  EXPECT_FALSE(TcxReader(&plain).IsUnicode());
  EXPECT_EQ(plain.Position(), 2);
}

TEST(LookupList, KeepsKeysSortedAndFindsThem) {
  TcxLookupList list;
  Integer index = -1;
  EXPECT_FALSE(list.Find(Variant(1), index));
  EXPECT_EQ(index, 0);
  for (int key : {5, 1, 3}) {
    // A failed Find leaves in index the place where the key belongs, and inserting there keeps the
    // list sorted: 5 goes to 0, 1 to 0 and 3 to 1. Inserting anywhere else would break later
    // searches.
    ASSERT_FALSE(list.Find(Variant(key), index));
    list.Insert(index, Variant(key), u"k");
  }
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(0)->KeyValue.AsInteger(), 1);
  EXPECT_EQ(list.GetItem(2)->KeyValue.AsInteger(), 5);
  EXPECT_TRUE(list.Find(Variant(3.0), index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find(Variant(4), index));
  EXPECT_EQ(index, 2);
}

TEST(CompareVariants, ArraysWithOtherLowBoundsCompareWithoutRaising) {
  // Indexes run from 1 to 2 here and from 0 to 2 in the other array, so using one array's index on
  // the other could leave its bounds.
  Variant shifted = VarArrayCreate({1, 2}, varVariant);
  VarArrayPut(shifted, Variant(1), {1});
  VarArrayPut(shifted, Variant(2), {2});
  Variant zero = VarArrayOf({Variant(1), Variant(2), Variant(3)});
  EXPECT_EQ(cxVariants::CompareVariants(shifted, zero), 0);  // same high bound, same first elements
  EXPECT_LT(cxVariants::CompareVariants(VarArrayOf({Variant(1)}), shifted), 0);
}
