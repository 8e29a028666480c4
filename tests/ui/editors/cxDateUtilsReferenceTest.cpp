// The calendar tables against outside references: Python's ISO weeks,
// convertdate, ICU and hdate, run through CalendarReference.py.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "core/DateTime.h"
#include "core/Process.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"
#include "ui/editors/cxDateUtils.h"
#include "tests/ui/editors/DateOf.h"

namespace {

using namespace cxDateUtils;

// The reference's lines as rows of integers.
std::vector<std::vector<long>> Reference(const std::string& AMode, long AFirst, long ALast, long AStep = 1) {
  TProcess python;
  // Debian's interpreter: the modules come from its packages.
  python.SetProgram(u"/usr/bin/python3");
  for (const std::string& a : {qvTest::SourceDir() + "/tests/ui/editors/CalendarReference.py", AMode,
                               std::to_string(AFirst), std::to_string(ALast), std::to_string(AStep)})
    python.Arguments().push_back(UTF8ToString(a));
  std::vector<std::vector<long>> rows;
  if (!python.Start()) {
    ADD_FAILURE() << StringToUTF8(python.ErrorMessage());
    return rows;
  }
  EXPECT_TRUE(python.WaitFor(60000));
  EXPECT_EQ(0, python.ExitCode()) << python.ErrorOutput();
  std::istringstream lines(python.Output());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<long> row;
    for (long v; fields >> v;) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

// Compares day rows "day year month day" with the table's dates.
void ExpectSameDates(const TcxCustomCalendarTable& ATable, const std::vector<std::vector<long>>& ARows,
                     long AOffset = 0) {
  int failures = 0;
  for (const auto& r : ARows) {
    const TcxDateTime dt = ATable.FromDateTime(TDateTime(r[0] - AOffset));
    if (long(dt.Year) != r[1] || long(dt.Month) != r[2] || long(dt.Day) != r[3]) {
      if (++failures <= 5)
        ADD_FAILURE() << "day " << r[0] - AOffset << ": " << dt.Year << "/" << dt.Month << "/" << dt.Day
                      << ", reference " << r[1] << "/" << r[2] << "/" << r[3];
    }
  }
  EXPECT_EQ(0, failures);
}

TEST(cxDateUtilsReferenceTest, IsoWeeksMatchPython) {
  const long first = long(D(1990, 1, 1)), last = long(D(2040, 12, 31));
  const auto rows = Reference("iso", first, last);
  ASSERT_EQ(size_t(last - first + 1), rows.size());
  int failures = 0;
  for (const auto& r : rows)
    if (GetGregorianWeekNumber(dMonday, fwyFirstFourDays, TDateTime(r[0])) != r[1] && ++failures <= 5)
      ADD_FAILURE() << "day " << r[0] << " week " << r[1];
  EXPECT_EQ(0, failures);
}

// Years where ICU gives a day more or less than the calendar's rules do
// (convertdate and hdate agree with the table there).
std::set<long> IcuHebrewDepartures(const std::vector<std::vector<long>>& AYears) {
  std::set<long> years;
  for (const auto& r : AYears)
    if (r[1] != r[2]) years.insert(r[0]);
  return years;
}

TEST(cxDateUtilsReferenceTest, HebrewYearLengthsMatchConvertdateIcuAndHdate) {
  TcxHebrewCalendarTable hebrew;
  const auto years = Reference("hebrew-years", 5343, 5999);
  ASSERT_EQ(657u, years.size());
  const std::set<long> icuDeparts = IcuHebrewDepartures(years);
  EXPECT_LE(icuDeparts.size(), 6u);
  for (const auto& r : years) {
    EXPECT_EQ(r[1], long(hebrew.GetDaysInYear(Cardinal(r[0])))) << "convertdate, year " << r[0];
    if (icuDeparts.count(r[0])) continue;
    EXPECT_EQ(r[2], long(hebrew.GetDaysInYear(Cardinal(r[0])))) << "ICU, year " << r[0];
  }
  // Every day of the years where ICU departs, of a leap year and of the
  // table's last year, against hdate.
  const long last = long(std::floor(hebrew.MaxSupportedDate()));
  std::set<long> gregorianYears = {2013, 2239};
  for (long y : icuDeparts) gregorianYears.insert({y - 3761, y - 3760});
  for (long y : gregorianYears) {
    auto hdate = Reference("hebrew-hdate", y, y);
    std::erase_if(hdate, [&](const std::vector<long>& r) { return r[0] > last; });
    EXPECT_GE(hdate.size(), 272u) << y;
    ExpectSameDates(hebrew, hdate);
  }
}

TEST(cxDateUtilsReferenceTest, HebrewDatesMatchConvertdateAndIcu) {
  TcxHebrewCalendarTable hebrew;
  const long first = long(hebrew.MinSupportedDate()), last = long(std::floor(hebrew.MaxSupportedDate()));
  const auto convertdate = Reference("hebrew-convertdate", first, last, 29);
  EXPECT_GT(convertdate.size(), 8000u);
  ExpectSameDates(hebrew, convertdate);
  const std::set<long> icuDeparts = IcuHebrewDepartures(Reference("hebrew-years", 5343, 5999));
  auto icu = Reference("hebrew-icu", first + 3, last, 23);
  EXPECT_GT(icu.size(), 10000u);
  std::erase_if(icu, [&](const std::vector<long>& r) { return icuDeparts.count(r[1]) > 0; });
  ExpectSameDates(hebrew, icu);
}

// The tabular calendar here counts from a day other than ICU's civil one, and
// makes year 15 of the 30-year cycle leap where ICU makes year 16 leap: away
// from those two years the dates agree up to that constant.
TEST(cxDateUtilsReferenceTest, HijriMatchesIcuCivilUpToTheEpoch) {
  TcxHijriCalendarTable hijri;
  const long first = long(hijri.MinSupportedDate()) + 5, last = long(D(9999, 12, 1));
  auto rows = Reference("hijri-icu", first, last, 37);
  ASSERT_GT(rows.size(), 80000u);
  long offset = 0;
  for (; offset < 3; ++offset) {
    const auto& r = rows.front();
    const TcxDateTime dt = hijri.FromDateTime(TDateTime(r[0] - offset));
    if (long(dt.Year) == r[1] && long(dt.Month) == r[2] && long(dt.Day) == r[3]) break;
  }
  EXPECT_EQ(1, offset);
  std::vector<std::vector<long>> kept;
  for (auto& r : rows)
    if (r[1] % 30 != 15 && r[1] % 30 != 16) kept.push_back(r);
  EXPECT_GT(kept.size(), rows.size() * 9 / 10);
  ExpectSameDates(hijri, kept, offset);
}

TEST(cxDateUtilsReferenceTest, JapaneseErasMatchIcu) {
  const TcxCalendarTableRef japanese = GetCalendarTable(3);
  // ICU numbers the Meiji era 232.
  const auto rows = Reference("japanese-icu", long(D(1868, 9, 8)), long(D(2040, 12, 31)), 1);
  int failures = 0;
  for (const auto& r : rows) {
    const TcxDateTime dt = japanese->FromDateTime(TDateTime(r[0]));
    if ((long(dt.Era) != r[1] - 232 || long(dt.Year) != r[2]) && ++failures <= 5)
      ADD_FAILURE() << "day " << r[0] << ": era " << dt.Era << " year " << dt.Year << ", ICU " << r[1] << " " << r[2];
  }
  EXPECT_EQ(0, failures);
  EXPECT_GT(rows.size(), 62000u);
}

}  // namespace
