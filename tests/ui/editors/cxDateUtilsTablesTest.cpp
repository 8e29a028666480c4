// Gregorian arithmetic and the calendar tables: cases, round trips over
// each table's range, and the Hebrew year table.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <tuple>

#include "core/DateTime.h"
#include "core/DynLib.h"
#include "core/Exceptions.h"
#include "core/Locale.h"
#include "core/Utf.h"
#include "ui/editors/cxDateUtils.h"
#include "tests/ui/editors/DateOf.h"

namespace {

using namespace cxDateUtils;

std::string Text(TDateTime d) { return StringToUTF8(FormatDateTime(u"yyyy-mm-dd", d)); }

TEST(cxDateUtilsArithTest, ShiftMonthAndClampDay) {
  struct Case {
    int Year, Month, Delta, WantYear, WantMonth, WantAnswer;
  } cases[] = {{2013, 1, -1, 2012, 12, 0}, {2013, 11, 25, 2015, 12, 2}, {2013, 3, -13, 2012, 2, -1},
               {2013, 12, 1, 2014, 1, 0},  {2013, 6, 0, 2013, 6, 0},    {2013, 1, -12, 2012, 1, -1}};
  for (const Case& c : cases) {
    Integer y = c.Year, m = c.Month;
    EXPECT_EQ(c.WantAnswer, ShiftMonth(y, m, c.Delta)) << c.Year << "/" << c.Month << " " << c.Delta;
    EXPECT_EQ(c.WantYear, y);
    EXPECT_EQ(c.WantMonth, m);
  }
  EXPECT_EQ(29, ClampDayToMonth(2012, 2, 31));
  EXPECT_EQ(28, ClampDayToMonth(2013, 2, 31));
  EXPECT_EQ(1, ClampDayToMonth(2013, 2, 0));
  EXPECT_EQ(15, ClampDayToMonth(2013, 4, 15));
  Word y = 2013, m = 1;
  StepMonthBack(y, m);
  EXPECT_EQ(2012, y);
  EXPECT_EQ(12, m);
  StepMonthForward(y, m);
  EXPECT_EQ(2013, y);
  EXPECT_EQ(1, m);
}

TEST(cxDateUtilsArithTest, DatePartsAndRange) {
  EXPECT_EQ(0, ExtractTimeOfDay(NullDate));
  EXPECT_EQ(NullDate, ExtractDateOnly(NullDate));
  // Before 1899-12-30 the day keeps its own date.
  const TDateTime before = ComposeDateTime(D(1899, 12, 28), EncodeTime(6, 0, 0, 0));
  EXPECT_EQ(D(1899, 12, 28), ExtractDateOnly(before));
  EXPECT_NEAR(0.25, ExtractTimeOfDay(before), 1e-9);
  EXPECT_EQ(D(2013, 3, 5), ExtractDateOnly(D(2013, 3, 5) + 0.75));
  EXPECT_FALSE(IsDateInSupportedRange(D(99, 12, 31)));
  EXPECT_TRUE(IsDateInSupportedRange(D(100, 1, 1)));
  EXPECT_TRUE(IsDateInSupportedRange(NullDate));
  EXPECT_TRUE(IsDateInSupportedRange(MaxDate));
  EXPECT_FALSE(IsDateInSupportedRange(MaxDate + 0.001));
  EXPECT_EQ(2013, GetDatePart(0, nullptr, D(2013, 3, 5)));
  EXPECT_EQ(5, GetDatePart(2, nullptr, D(2013, 3, 5)));
  TcxThaiCalendarTable thai;
  EXPECT_EQ(2556, GetDatePart(0, &thai, D(2013, 3, 5)));
}

TEST(cxDateUtilsArithTest, WeekNumbers) {
  struct Case {
    TDateTime Date;
    TDay Start;
    TcxFirstWeekOfYear Rule;
    int Week;
  } cases[] = {
      {D(2013, 12, 30), dMonday, fwyFirstFourDays, 1},
      {D(2016, 1, 1), dMonday, fwyFirstFourDays, 53},
      {D(2016, 1, 4), dMonday, fwyFirstFourDays, 1},
      {D(2013, 1, 1), dSunday, fwyJan1, 1},
      {D(2013, 12, 29), dSunday, fwyJan1, 1},
      {D(2013, 1, 5), dSunday, fwyFirstFullWeek, 53},
      {D(2013, 1, 6), dSunday, fwyFirstFullWeek, 1},
      {D(2012, 12, 31), dMonday, fwyFirstFourDays, 1},
      // Before 1899-12-30 the time of day lies below the day's value: the
      // Monday noon still belongs to its Monday.
      {ComposeDateTime(D(1899, 1, 2), EncodeTime(12, 0, 0, 0)), dMonday, fwyFirstFourDays, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Week, GetGregorianWeekNumber(c.Start, c.Rule, c.Date)) << Text(c.Date) << " rule " << c.Rule;
  EXPECT_EQ(D(1899, 1, 2), GetWeekStartDate(ComposeDateTime(D(1899, 1, 2), EncodeTime(18, 0, 0, 0)), dMonday));
}

TEST(cxDateUtilsTablesTest, GregorianRangeAndArithmetic) {
  const TcxCalendarTableRef g = GetCalendarTable(1);
  EXPECT_FALSE(g->IsValidYear(99));
  EXPECT_TRUE(g->IsValidYear(100));
  EXPECT_TRUE(g->IsValidYear(9999));
  EXPECT_FALSE(g->IsValidYear(10000));
  EXPECT_EQ(D(2013, 2, 28), g->AddMonths(D(2013, 1, 31), 1));
  EXPECT_EQ(D(2012, 2, 29), g->AddMonths(D(2012, 1, 31), 1));
  EXPECT_EQ(D(2012, 2, 5), g->AddMonths(D(2013, 3, 5), -13));
  EXPECT_EQ(D(2013, 2, 28), g->AddYears(D(2012, 2, 29), 1));
  EXPECT_EQ(D(2013, 3, 19), g->AddWeeks(D(2013, 3, 5), 2));
  EXPECT_EQ(g->MinSupportedDate(), g->AddDays(g->FromDateTime(D(100, 1, 3)), -10));
  EXPECT_EQ(D(100, 1, 1), g->MinSupportedDate());
  EXPECT_EQ(366u, g->GetDaysInYear(2012));
  EXPECT_TRUE(g->IsLeapDay(2012, 2, 29));
  EXPECT_FALSE(g->IsLeapMonth(2013, 2));
  EXPECT_EQ(64, g->GetDayOfYear(D(2013, 3, 5)));
  EXPECT_EQ(D(2013, 3, 3), g->GetFirstDayOfWeek(D(2013, 3, 5)));
  EXPECT_EQ(D(2013, 3, 4), g->GetFirstDayOfWeek(D(2013, 3, 5), dMonday));
  EXPECT_EQ(53, g->GetFullWeeksInYear(2016));  // a leap year from a Friday
  EXPECT_EQ(52, g->GetFullWeeksInYear(2015));
  EXPECT_EQ(53, g->GetFullWeeksInYear(2011));  // from a Saturday
  // The variants differ in their first weekday.
  EXPECT_EQ(dSaturday, GetCalendarTable(10)->GetFirstWeekDay());
  EXPECT_EQ(dMonday, GetCalendarTable(12)->GetFirstWeekDay());
  EXPECT_TRUE(IsGregorianCalendar(GetCalendarTable(11).get()));
  EXPECT_FALSE(IsGregorianCalendar(GetCalendarTable(6).get()));
  EXPECT_THROW(g->ToDateTime(2013, 2, 30), EConvertError);
  // The arithmetic never raises: an invalid date gives the least date.
  TcxDateTime feb30;
  feb30.Year = 2013, feb30.Month = 2, feb30.Day = 30;
  EXPECT_EQ(g->MinSupportedDate(), g->AddDays(feb30, 1));
  EXPECT_EQ(g->MinSupportedDate(), g->AddWeeks(feb30, 1));
  EXPECT_EQ(g->MinSupportedDate(), g->AddMonths(feb30, 1));
  // Seven times so many weeks passes the Integer range: still forward.
  EXPECT_EQ(g->MaxSupportedDate(), g->AddWeeks(D(2013, 3, 5), 306783379));
  EXPECT_EQ(g->MinSupportedDate(), g->AddWeeks(D(2013, 3, 5), -306783379));
  for (Integer count : {INT_MAX, INT_MIN}) {
    EXPECT_EQ(g->MinSupportedDate(), g->AddMonths(D(2013, 3, 5), count)) << count;
    EXPECT_EQ(g->MinSupportedDate(), g->AddYears(D(2013, 3, 5), count)) << count;
  }
}

TEST(cxDateUtilsTablesTest, RegistryOwnsGregorianAndLunarTablesOnly) {
  const TcxCalendarTableRef a = GetCalendarTable(1), b = GetCalendarTable(1);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a.get(), FindCalendarTable(1));
  const TcxCalendarTableRef j1 = GetCalendarTable(3), j2 = GetCalendarTable(3);
  EXPECT_NE(j1.get(), j2.get());
  EXPECT_EQ(nullptr, FindCalendarTable(3));
  EXPECT_EQ(GetCalendarTable(8).get(), GetCalendarTable(8).get());
  EXPECT_EQ(TcxGregorianCalendarTable::StaticClass(), GetCalendarTableClass(77));
  // A calendar id without a table of its own gets the registered Gregorian
  // table, not a new one joining the registry at every request.
  const size_t registered = CalendarTables().size();
  for (Cardinal id : {0u, 13u, 23u, 77u}) {
    EXPECT_EQ(a.get(), GetCalendarTable(id).get()) << id;
    EXPECT_EQ(registered, CalendarTables().size()) << id;
  }
  EXPECT_EQ(u"TcxHijriCalendarTable", GetCalendarTableClass(6)->ClassName());
  // A table freed by its user leaves the registry.
  const size_t before = CalendarTables().size();
  {
    TcxGregorianArabicCalendarTable extra;
    EXPECT_EQ(before + 1, CalendarTables().size());
  }
  EXPECT_EQ(before, CalendarTables().size());
}

TEST(cxDateUtilsTablesTest, JapaneseEras) {
  const TcxCalendarTableRef j = GetCalendarTable(3);
  struct Case {
    TDateTime Date;
    int Era, Year;
  } cases[] = {{D(1868, 9, 8), 0, 1}, {D(1912, 7, 29), 0, 45}, {D(1912, 7, 30), 1, 1}, {D(1989, 1, 7), 2, 64},
               {D(1989, 1, 8), 3, 1}, {D(2019, 4, 30), 3, 31}, {D(2019, 5, 1), 4, 1},  {D(2026, 12, 13), 4, 8}};
  for (const Case& c : cases) {
    const TcxDateTime dt = j->FromDateTime(c.Date);
    EXPECT_EQ(c.Era, dt.Era) << Text(c.Date);
    EXPECT_EQ(Cardinal(c.Year), dt.Year) << Text(c.Date);
    EXPECT_EQ(c.Date, j->ToDateTime(dt));
  }
  TcxDateTime heisei1;
  heisei1.Era = 3, heisei1.Year = 1, heisei1.Month = 1, heisei1.Day = 10;
  const TcxDateTime showa = j->FromDateTime(j->AddYears(heisei1, -1));
  EXPECT_EQ(2, showa.Era);
  EXPECT_EQ(63u, showa.Year);
  EXPECT_EQ(D(1988, 1, 10), j->AddYears(heisei1, -1));
  const TcxDateTime meiji = j->FromDateTime(j->AddYears(heisei1, -100));
  EXPECT_EQ(0, meiji.Era);
  EXPECT_EQ(22u, meiji.Year);
  EXPECT_EQ(D(1889, 1, 10), j->AddYears(heisei1, -100));
  // Months back over the start of an era land in the era before.
  for (const auto& [count, date] : {std::pair{-1, D(1988, 12, 10)}, {-13, D(1987, 12, 10)}, {-1443, D(1868, 10, 10)}})
    EXPECT_EQ(date, j->AddMonths(heisei1, count)) << count;
  EXPECT_EQ(D(2018, 12, 10), j->AddMonths(j->FromDateTime(D(2019, 5, 10)), -5));
  EXPECT_EQ(D(1988, 2, 29), j->AddMonths(j->FromDateTime(D(1989, 1, 31)), -11));  // Showa 63 was leap
  EXPECT_EQ(j->MinSupportedDate(), j->AddMonths(heisei1, -1450));
  // In the year Meiji began, only the days from its start are dates.
  const TcxDateTime meiji2 = j->FromDateTime(D(1869, 10, 10));
  EXPECT_EQ(D(1868, 10, 10), j->AddYears(meiji2, -1));
  EXPECT_EQ(j->MinSupportedDate(), j->AddYears(j->FromDateTime(D(1869, 3, 10)), -1));
  EXPECT_EQ(j->MinSupportedDate(), j->AddMonths(j->FromDateTime(D(1868, 10, 10)), -2));
  EXPECT_EQ(D(1868, 9, 8), j->MinSupportedDate());
  // Before the first era: the least date.
  EXPECT_EQ(j->MinSupportedDate(), j->AddDays(j->FromDateTime(D(1868, 9, 10)), -30));
  // A week that starts in the era before keeps that era's year.
  const TcxDateTime sunday = j->GetFirstDayOfWeek(j->FromDateTime(D(2019, 5, 1)));
  EXPECT_EQ(3, sunday.Era);
  EXPECT_EQ(31u, sunday.Year);
  EXPECT_EQ(D(2019, 4, 28), j->ToDateTime(sunday));
  // Leap days of an older era (Showa 63 is 1988) count by that era's years.
  EXPECT_TRUE(j->IsValidDate(D(1988, 2, 29)));
  EXPECT_EQ(61, j->GetDayOfYear(D(1988, 3, 1)));
  // The eras are an owning object list; setting an era copies its values.
  TcxJapaneseCalendarTable own;
  TcxObjectList* list = own.Eras();
  EXPECT_TRUE(list->OwnObjects());
  EXPECT_EQ(5, list->Count());
  TcxEra* first = own.Eras()->Items(0);
  TcxEra later(9, 10, 1, 1900, D(1901, 1, 1));
  own.Eras()->SetItems(0, &later);
  EXPECT_EQ(first, own.Eras()->Items(0));
  EXPECT_EQ(1900, first->YearOffset());
  list->FreeAndDelete(0);
  EXPECT_EQ(-1, own.GetEra(1905, 1, 1));  // Taisho starts in 1912 now that the first era is gone
}

TEST(cxDateUtilsTablesTest, EraCalendarsOfTaiwanKoreaAndThailand) {
  struct Case {
    Cardinal Id, Year;
  } cases[] = {{4, 102}, {5, 4346}, {7, 2556}};
  for (const Case& c : cases) {
    const TcxCalendarTableRef t = GetCalendarTable(c.Id);
    EXPECT_EQ(D(2013, 3, 5), t->ToDateTime(c.Year, 3, 5)) << c.Id;
    EXPECT_EQ(c.Year, t->FromDateTime(D(2013, 3, 5)).Year) << c.Id;
    EXPECT_EQ(D(2012, 2, 29), t->AddMonths(t->ToDateTime(c.Year, 3, 31), -13)) << c.Id;
  }
  EXPECT_EQ(D(1912, 1, 1), GetCalendarTable(4)->MinSupportedDate());
  EXPECT_FALSE(GetCalendarTable(7)->IsValidYear(543));
  EXPECT_TRUE(GetCalendarTable(7)->IsValidYear(544));
  // Full weeks of a year of the default era are those of its Gregorian year
  // (2028: leap, from a Saturday; 2023: from a Sunday; 2026: from a Thursday).
  const TcxCalendarTableRef g = GetCalendarTable(1);
  for (const auto& [id, year, gregorian] :
       {std::tuple{3u, 10u, 2028u}, {3u, 5u, 2023u}, {7u, 2566u, 2023u}, {4u, 117u, 2028u}, {5u, 4359u, 2026u}})
    EXPECT_EQ(g->GetFullWeeksInYear(gregorian), GetCalendarTable(id)->GetFullWeeksInYear(year)) << id << " " << year;
}

TEST(cxDateUtilsTablesTest, TwoDigitYearsFollowTheCalendarMaximum) {
  const TcxCalendarTableRef g = GetCalendarTable(1);
  EXPECT_EQ(2013, g->GetYearNumber(u"13"));
  EXPECT_EQ(1945, g->GetYearNumber(u"45"));
  EXPECT_EQ(2029, g->GetYearNumber(u"29"));
  EXPECT_EQ(1930, g->GetYearNumber(u"30"));
  EXPECT_EQ(45, g->GetYearNumber(u"045"));
  EXPECT_THROW(g->GetYearNumber(u"x1"), EConvertError);
  EXPECT_EQ(2556, GetCalendarTable(7)->GetYearNumber(u"56"));  // maximum 2572
  EXPECT_EQ(3, g->GetMonthNumber(2013, u"march"));
  EXPECT_EQ(3, g->GetMonthNumber(2013, u"MAR"));
  EXPECT_EQ(11, g->GetMonthNumber(2013, u"11"));
  EXPECT_EQ(31, g->GetDayNumber(u"31"));
  for (const char16_t* hex : {u"$1F", u"0x1F"}) EXPECT_THROW(g->GetDayNumber(hex), EConvertError);
  // Without the platform's entry two digits stay as they are.
  qvDynLib::SetEntryPointAbsent("GetCalendarInfoW", true);
  EXPECT_EQ(13, g->GetYearNumber(u"13"));
  Cardinal value = 7;
  EXPECT_EQ(0, CallGetCalendarInfo(LANG_EN_US, 1, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, &value, 0, nullptr));
  qvDynLib::SetEntryPointAbsent("GetCalendarInfoW", false);
  EXPECT_EQ(2, CallGetCalendarInfo(LANG_EN_US, 1, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, &value, 0, nullptr));
  EXPECT_EQ(2029u, value);
  Char buffer[64];
  const Integer n = CallGetCalendarInfo(LANG_EN_US, 1, CAL_SYEARMONTH, nullptr, 64, buffer);
  EXPECT_EQ(String(u"MMMM, yyyy"), String(buffer));
  EXPECT_EQ(11, n);
}

// Every day of a table's range converts there and back.
void ExpectRoundTrips(const TcxCustomCalendarTable& ATable, TDateTime AFrom, TDateTime ATo) {
  int failures = 0;
  for (TDateTime d = AFrom; d <= ATo && failures < 5; d += 1) {
    const TcxDateTime parts = ATable.FromDateTime(d);
    if (!ATable.IsValidDay(parts.Era, parts.Year, parts.Month, parts.Day) || ATable.ToDateTime(parts) != d) {
      ADD_FAILURE() << StringToUTF8(ATable.ClassName()) << " " << Text(d) << " -> " << parts.Era << "/" << parts.Year
                    << "/" << parts.Month << "/" << parts.Day;
      ++failures;
    }
  }
}

// One case per table, so that the long ranges run side by side.
class cxDateUtilsRoundTripTest : public testing::TestWithParam<Cardinal> {};

TEST_P(cxDateUtilsRoundTripTest, EveryDayOfTheRangeRoundTrips) {
  const TcxCalendarTableRef t = GetCalendarTable(GetParam());
  ExpectRoundTrips(*t, t->MinSupportedDate(), std::floor(t->MaxSupportedDate()));
  // The time of day comes back too, also before 1899-12-30.
  for (TDateTime d : {ComposeDateTime(D(1899, 12, 29), EncodeTime(13, 14, 15, 16)), D(2013, 3, 5) + 0.5})
    if (d >= t->MinSupportedDate()) {
      EXPECT_EQ(d, t->ToDateTime(t->FromDateTime(d)));
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, cxDateUtilsRoundTripTest, testing::Values(3u, 4u, 5u, 6u, 7u, 8u));

TEST(cxDateUtilsTablesTest, HijriYearsAndItsFirstDay) {
  TcxHijriCalendarTable h;
  EXPECT_TRUE(h.IsLeapYear(2));
  EXPECT_FALSE(h.IsLeapYear(1));
  EXPECT_EQ(355u, h.GetDaysInYear(2));
  EXPECT_EQ(354u, h.GetDaysInYear(1));
  EXPECT_EQ(30u, h.GetDaysInMonth(2, 12));
  EXPECT_EQ(29u, h.GetDaysInMonth(1, 12));
  EXPECT_TRUE(h.IsLeapDay(2, 12, 30));
  // Year 1 begins on 0622-07-18, the least supported date; earlier dates
  // read as that day instead of a day -1 or a year 0.
  EXPECT_EQ(D(622, 7, 18), h.ToDateTime(1, 1, 1));
  EXPECT_EQ(D(622, 7, 18), h.MinSupportedDate());
  for (TDateTime d : {D(622, 7, 16), D(622, 7, 17), D(100, 1, 1)}) {
    const TcxDateTime dt = h.FromDateTime(d);
    EXPECT_EQ(1u, dt.Year) << Text(d);
    EXPECT_EQ(1u, dt.Month);
    EXPECT_EQ(1u, dt.Day);
  }
  // The last day is 9666-04-03 in the Hijri count.
  const TcxDateTime last = h.FromDateTime(h.MaxSupportedDate());
  EXPECT_EQ(9666u, last.Year);
  EXPECT_EQ(4u, last.Month);
  EXPECT_EQ(3u, last.Day);
}

TEST(cxDateUtilsTablesTest, HebrewYearTableAndMonths) {
  const auto& table = HebrewYearTable();
  const int rows[][3] = {{1583, 7, 3},  {1584, 17, 3}, {1585, 0, 4}, {1586, 11, 2},
                         {1587, 21, 6}, {1588, 1, 3},  {2239, 24, 6}};
  for (const auto& r : rows) {
    const size_t i = size_t(r[0] - HebrewYearTableFirstYear);
    EXPECT_EQ(r[1], table[2 * i]) << r[0];
    EXPECT_EQ(r[2], table[2 * i + 1]) << r[0];
  }
  TcxHebrewCalendarTable h;
  EXPECT_TRUE(h.IsLeapYear(5774));
  EXPECT_EQ(13u, h.GetMonthsInYear(5774));
  for (Cardinal m = 1; m <= 13; ++m) EXPECT_EQ(m == 7, h.IsLeapMonth(5774, m)) << m;
  EXPECT_EQ(12u, h.GetMonthsInYear(5773));
  EXPECT_FALSE(h.IsValidYear(5342));
  EXPECT_EQ(0u, h.GetDaysInYear(5342));
  EXPECT_EQ(0u, h.GetDaysInMonth(5773, 13));
  // 5774 began on 2013-09-05; the day before is 29 Elul 5773.
  const TcxDateTime newYear = h.FromDateTime(D(2013, 9, 5));
  EXPECT_EQ(5774u, newYear.Year);
  EXPECT_EQ(1u, newYear.Month);
  EXPECT_EQ(1u, newYear.Day);
  const TcxDateTime eve = h.FromDateTime(D(2013, 9, 4));
  EXPECT_EQ(5773u, eve.Year);
  EXPECT_EQ(12u, eve.Month);
  EXPECT_EQ(29u, eve.Day);
  // Before 1583 a date reads as 1583-01-01, 7 Tevet 5343.
  const TcxDateTime early = h.FromDateTime(D(1500, 6, 1));
  EXPECT_EQ(5343u, early.Year);
  EXPECT_EQ(4u, early.Month);
  EXPECT_EQ(7u, early.Day);
  EXPECT_EQ(h.MinSupportedDate(), h.ToDateTime(5342, 1, 1));
}

TEST(cxDateUtilsTablesTest, HebrewNumerals) {
  struct Case {
    const char16_t* Text;
    int Value;
  } cases[] = {
      {u"\u05EA\u05E9\u05E2\u05F4\u05D3", 774},  // תשע״ד
      {u"\u05EA\u05E9\u05F4\u05E3", 780},        // תש״ף, final pe
      {u"\u05EA\u05E9\u05E4", 780},              // plain pe
      {u"\u05DA", 20},                           // final kaf
      {u"\u05E5", 90},                           // final tsadi
      {u"\u05DD\u05DF", 90},                     // final mem and nun
      {u"\u05D8\u05F3\u05D5", 15},               // ט״ו with geresh
      {u"12", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Value, TcxHebrewCalendarTable::ReadHebrewNumeral(c.Text)) << c.Value;
  TcxHebrewCalendarTable h;
  EXPECT_EQ(5780, h.GetYearNumber(u"\u05EA\u05E9\u05F4\u05E3"));
  EXPECT_EQ(5774, h.GetYearNumber(u"5774"));
  EXPECT_EQ(15, h.GetDayNumber(u"\u05D8\u05F4\u05D5"));
  EXPECT_EQ(7, h.GetMonthNumber(5774, u"\u05D6"));
  EXPECT_EQ(4, h.GetMonthNumber(5774, u"4"));
}

TEST(cxDateUtilsTablesTest, LunarWeekNumbers) {
  TcxHebrewCalendarTable h;
  // 1 Tishri 5774 was a Thursday: the Sunday before opens week 1 under the
  // January-1 rule, and a week of four days in the new year counts as week 1.
  EXPECT_EQ(1u, h.GetWeekNumber(D(2013, 9, 5), dSunday, fwyJan1));
  EXPECT_EQ(2u, h.GetWeekNumber(D(2013, 9, 8), dSunday, fwyJan1));
  EXPECT_EQ(1u, h.GetWeekNumber(D(2013, 9, 8), dSunday, fwyFirstFullWeek));
  EXPECT_EQ(1u, h.GetWeekNumber(D(2013, 9, 4), dSunday, fwyJan1));  // Elul 29, in the week of the new year
  // The days before the first full (or four-day) week count in week 1, not in a week 0.
  for (TcxFirstWeekOfYear rule : {fwyFirstFullWeek, fwyFirstFourDays}) {
    EXPECT_EQ(1u, h.GetWeekNumber(D(2013, 9, 5), dSunday, rule)) << rule;
    EXPECT_EQ(1u, h.GetWeekNumber(D(2013, 9, 14), dSunday, rule)) << rule;
    EXPECT_EQ(2u, h.GetWeekNumber(D(2013, 9, 15), dSunday, rule)) << rule;
  }
  TcxHijriCalendarTable i;
  const TcxDateTime first = i.FromDateTime(D(2013, 11, 4));  // 1 Muharram 1435, a Monday
  EXPECT_EQ(1435u, first.Year);
  EXPECT_EQ(1u, first.Month);
  EXPECT_EQ(1u, first.Day);
  EXPECT_EQ(1u, i.GetWeekNumber(D(2013, 11, 4), dSunday, fwyJan1));
  EXPECT_EQ(2u, i.GetWeekNumber(D(2013, 11, 9), dSunday, fwyJan1));  // the next Saturday opens week 2
}

}  // namespace
