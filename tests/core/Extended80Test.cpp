/*
 * Checks the conversions between the ten-byte x87 extended format and the host's floating-point
 * types. Where the host's long double has the same 64-bit mantissa, the compiler's own conversions
 * serve as the reference for edge values and many random ones. The last test uses written-out bit
 * patterns instead and so runs on any host. The random generators have constant seeds, so a
 * failure comes back on the next run.
 */
#include "core/Extended80.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// Compares doubles by their bits, because == takes 0.0 and -0.0 as equal and no NaN as equal to
// itself.
UInt64 Bits(double d) {
  UInt64 b;
  std::memcpy(&b, &d, 8);
  return b;
}

// Bytes 0 to 7 hold the mantissa, low byte first, and bytes 8 and 9 the exponent with the sign in
// the top bit: 0xC000 gives 0x00 and 0xC0. Copying the mantissa whole relies on a little-endian
// host.
TExtended80Rec Rec(UInt64 mantissa, Word signExp) {
  TExtended80Rec r;
  std::memcpy(r.Bytes, &mantissa, 8);
  r.Bytes[8] = static_cast<Byte>(signExp);
  r.Bytes[9] = static_cast<Byte>(signExp >> 8);
  return r;
}

#if LDBL_MANT_DIG == 64
// A long double can take up more than ten bytes, the rest being padding, so both copies and
// comparisons stop at ten.
long double HostLongDouble(const TExtended80Rec& r) {
  long double v = 0;
  std::memcpy(&v, r.Bytes, 10);
  return v;
}

TEST(Extended80Test, DoubleToExtendedMatchesTheHostLongDoubleBytes) {
  const double special[] = {0.0,
                            -0.0,
                            1.0,
                            -2.5,
                            0.1,
                            1e308,
                            DBL_MAX,
                            DBL_MIN,
                            DBL_TRUE_MIN,
                            -DBL_TRUE_MIN,
                            4.9406564584124654e-322,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  std::mt19937_64 rng(42);
  std::vector<double> values(std::begin(special), std::end(special));
  for (int i = 0; i < 20000; ++i) {
    UInt64 b = rng();
    double d;
    std::memcpy(&d, &b, 8);
    // NaNs are left out because the host may turn a signalling NaN into a quiet one while widening
    // it.
    if (!std::isnan(d)) values.push_back(d);
  }
  for (double d : values) {
    const TExtended80Rec ours = DoubleToExtended80(d);
    const long double host = d;
    ASSERT_EQ(0, std::memcmp(ours.Bytes, &host, 10)) << d;
  }
}

TEST(Extended80Test, ExtendedToDoubleRoundsLikeTheHost) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 50000; ++i) {
    // Exponents around the double range, its edges and the denormal band included.
    const Word exps[] = {static_cast<Word>(16383 - 1022 - 60 + rng() % 80),
                         static_cast<Word>(16383 + 1000 + rng() % 40), static_cast<Word>(rng() % 0x7FFF), 0};
    // The four choices take turns: unbiased exponents -1082 to -1003 around the double's
    // denormals, 1000 to 1039 across its upper limit of 1023, anything below 0x7FFF, and 0.
    const Word e = exps[i % 4];
    UInt64 m = rng();
    // A nonzero exponent needs the integer bit set; without it the value would be an invalid
    // operand and not a number to round.
    if (e != 0) m |= UInt64(1) << 63;
    if (i % 7 == 0) m &= ~UInt64(0x7FF);                // exact in 53 bits
    // A normal double keeps 53 of the 64 mantissa bits, so the low 11 are dropped. 0x400 is
    // exactly half of what they can express, which forces the round-to-even rule.
    if (i % 11 == 0) m = (m & ~UInt64(0x7FF)) | 0x400;  // a tie
    const Word se = static_cast<Word>(e | ((i & 1) ? 0x8000 : 0));
    const TExtended80Rec r = Rec(m, se);
    const double expected = static_cast<double>(HostLongDouble(r));
    ASSERT_EQ(Bits(expected), Bits(Extended80ToDouble(r))) << std::hex << m << " " << se;
  }
}

TEST(Extended80Test, LongDoubleRoundTripIsByteExact) {
  const long double values[] = {0.1L, -1.0L / 3.0L, LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN};
  for (long double v : values) {
    const TExtended80Rec r = LongDoubleToExtended80(v);
    EXPECT_EQ(0, std::memcmp(r.Bytes, &v, 10));
    EXPECT_EQ(v, Extended80ToLongDouble(r));
  }
}
#endif

TEST(Extended80Test, SpecialValuesKeepTheirMeaning) {
  // 1.0, -2.0, infinity, 0.1 as written by the x87.
  EXPECT_EQ(1.0, Extended80ToDouble(Rec(0x8000000000000000ULL, 0x3FFF)));
  // 0xC000 is the sign bit plus exponent 0x4000, one above the bias 0x3FFF, so the value is -1.0
  // times 2.
  EXPECT_EQ(-2.0, Extended80ToDouble(Rec(0x8000000000000000ULL, 0xC000)));
  EXPECT_EQ(std::numeric_limits<double>::infinity(), Extended80ToDouble(Rec(0x8000000000000000ULL, 0x7FFF)));
  EXPECT_EQ(0.1, Extended80ToDouble(Rec(0xCCCCCCCCCCCCCCCDULL, 0x3FFB)));
  // Negative zero keeps its sign; out of range values saturate.
  EXPECT_TRUE(std::signbit(Extended80ToDouble(Rec(0, 0x8000))));
  // 0xFFFE is a finite negative number of magnitude 2^16383, far past the double range; exponent 1
  // in the next check is as far below it.
  EXPECT_EQ(-std::numeric_limits<double>::infinity(), Extended80ToDouble(Rec(0x8000000000000000ULL, 0xFFFE)));
  EXPECT_EQ(0.0, Extended80ToDouble(Rec(0x8000000000000000ULL, 0x0001)));
  // NaN payload travels; a NaN whose payload sits only in the low bits stays NaN.
  const double nan = Extended80ToDouble(Rec(0xC000000000000800ULL, 0x7FFF));
  EXPECT_TRUE(std::isnan(nan));
  // Narrowing drops the low 11 bits, so payload bit 0x800 arrives as 1 beside the quiet bit. A
  // payload of just 1, as in the next check, would be shifted out entirely and leave the pattern
  // of infinity unless the conversion keeps the fraction nonzero.
  EXPECT_EQ(0x7FF8000000000001ULL, Bits(nan));
  EXPECT_TRUE(std::isnan(Extended80ToDouble(Rec(0x8000000000000001ULL, 0x7FFF))));
  const TExtended80Rec quiet = DoubleToExtended80(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(std::isnan(Extended80ToDouble(quiet)));
  // Unnormals (integer bit clear, exponent set) are invalid operands.
  EXPECT_TRUE(std::isnan(Extended80ToDouble(Rec(0x4000000000000000ULL, 0x3FFF))));
  // The smallest double denormal and a round trip of it.
  EXPECT_EQ(DBL_TRUE_MIN, Extended80ToDouble(DoubleToExtended80(DBL_TRUE_MIN)));
}

}  // namespace
