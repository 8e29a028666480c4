// The lunar calendar tables: tabular Hijri and table-driven Hebrew.

#include <cmath>

#include "core/DateTime.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "ui/editors/cxDateUtils.h"

// Converts between date-times and two lunar calendars and numbers their weeks. The Hijri
// conversions are pure arithmetic on 30-year cycles. The Hebrew ones rest on a table, computed
// from the new-year rules on first use, that holds for each Gregorian year it covers the Hebrew
// date of January 1 and the length type of the Hebrew year; other days are reached by adding up
// month lengths from there. Fields that form no valid date convert to the earliest supported date,
// and a date-time before the range is moved up to its start.
QV_CLASS_IMPL(TcxHijriCalendarTable, TcxCustomCalendarTable)
QV_CLASS_IMPL(TcxHebrewCalendarTable, TcxCustomCalendarTable)

namespace cxDateUtilsLunar {

// The whole day and the time of day of a date-time, also before 1899-12-30.
TDateTime WholeDay(TDateTime ADate) { return cxDateUtils::ExtractDateOnly(ADate); }

void DecodeTimeInto(TDateTime ADate, TcxDateTime& AResult) {
  Word h, n, s, ms;
  DecodeTime(ADate, h, n, s, ms);
  AResult.Hours = Byte(h), AResult.Minutes = Byte(n), AResult.Seconds = Byte(s), AResult.Milliseconds = ms;
}

TDateTime TimeOf(const TcxDateTime& ADate) {
  // Starts at 0 because TryEncodeTime reports invalid fields by its result, which is not looked at
  // here.
  TDateTime t = 0;
  TryEncodeTime(ADate.Hours, ADate.Minutes, ADate.Seconds, ADate.Milliseconds, t);
  return t;
}

// ---- Hijri

bool HijriCycleLeap(Cardinal AYearInCycle) {
  // Eleven of the 30 years are leap years, so a cycle has 30 * 354 + 11 = 10631 days. Callers pass
  // the year modulo 30, so the last year of a cycle arrives as 0 and is a common one.
  switch (AYearInCycle) {
    case 2:
    case 5:
    case 7:
    case 10:
    case 13:
    case 15:
    case 18:
    case 21:
    case 24:
    case 26:
    case 29: return true;
    default: return false;
  }
}

Integer HijriLeapsUpTo(Integer AYearInCycle) {
  Integer n = 0;
  for (Integer y = 1; y <= AYearInCycle; ++y) n += HijriCycleLeap(Cardinal(y)) ? 1 : 0;
  return n;
}

// Days of the Hijri count before year 1, from 0001-01-01.
constexpr Integer HijriEpochDays = 227013;
// The run-time value of 0001-01-01, minus one.
constexpr Integer HijriDayBase = -DateDelta;

// ---- Hebrew: the rules the year table is computed from, on day numbers
// that count 0001-01-01 as day 1.

constexpr Int64 HebrewEpoch = -1373427;

// Rounds towards minus infinity where the plain division rounds towards zero: -1 by 19 gives -1,
// not 0.
Int64 FloorDiv(Int64 a, Int64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from the epoch to the mean new moon that opens the year. A month is 29 days and 13753
// parts, with 25920 parts to the day, and 19 years hold 235 months.
Int64 HebrewElapsedDays(Int64 AYear) {
  const Int64 months = FloorDiv(235 * AYear - 234, 19);
  const Int64 parts = 12084 + 13753 * months;
  const Int64 days = 29 * months + FloorDiv(parts, 25920);
  // New year may not fall on a Sunday, Wednesday or Friday. The test is true for just those three
  // weekdays, and the day then moves on by one.
  return (3 * (days + 1)) % 7 < 3 ? days + 1 : days;
}

Int64 HebrewNewYearDay(Int64 AYear) {
  const Int64 ny0 = HebrewElapsedDays(AYear - 1), ny1 = HebrewElapsedDays(AYear), ny2 = HebrewElapsedDays(AYear + 1);
  // Year lengths must stay within 353 to 355 or 383 to 385 days. A year that would have 356 starts
  // two days later and gets 354; if the year before would have only 382, this one starts a day
  // later and gives it 383.
  const Int64 correction = ny2 - ny1 == 356 ? 2 : (ny1 - ny0 == 382 ? 1 : 0);
  return HebrewEpoch + ny1 + correction;
}

TDateTime HebrewNewYear(Int64 AYear) { return TDateTime(HebrewNewYearDay(AYear) - DateDelta); }

// Each Gregorian year takes two entries: the code of the Hebrew date on January 1, then the length
// type. For 2024 the Hebrew year 5784 began on 2023-09-16, 107 days earlier; months of 30, 29 and
// 29 days leave 19, so January 1 is day 20 of month 4 and the code is 20.
std::array<Integer, 2 * cxDateUtils::HebrewYearTableYears> BuildHebrewYearTable() {
  std::array<Integer, 2 * cxDateUtils::HebrewYearTableYears> table{};
  for (Integer i = 0; i < cxDateUtils::HebrewYearTableYears; ++i) {
    const Integer gregorianYear = cxDateUtils::HebrewYearTableFirstYear + i;
    const Int64 hebrewYear = gregorianYear + 3760;
    const TDateTime newYear = HebrewNewYear(hebrewYear);
    const Integer length = Integer(HebrewNewYear(hebrewYear + 1) - newYear);
    // Common years of 353, 354 and 355 days become types 1 to 3, leap years of 383, 384 and 385
    // days types 4 to 6. The type is also the row of HebrewMonthLengths.
    const Integer type = length > 380 ? length - 379 : length - 352;
    // Walk from Tishri 1 to January 1.
    Integer offset = Integer(EncodeDate(Word(gregorianYear), 1, 1) - newYear);
    Integer month = 1;
    while (offset >= cxDateUtils::HebrewMonthLengths[type][month])
      offset -= cxDateUtils::HebrewMonthLengths[type][month++];
    const Integer day = offset + 1;
    // Month 4 has 29 days, so 1 to 29 mean a day in it; the codes 0 and 30 to 33 are left for the
    // neighbouring months. GetLunarMonthDay reads them back, so the two must change together.
    Integer code = day;  // a day of Tevet
    if (month == 3)
      code = day == 30 ? 30 : 33;
    else if (month == 5)
      code = day == 1 ? 0 : 29 + day;
    table[2 * i] = code;
    table[2 * i + 1] = type;
  }
  return table;
}

// The year table's row of a Hebrew year inside the table.
Integer HebrewTableType(Cardinal AYear) {
  // Computed as Int64 because the unsigned year would wrap below the first row. Type 0 marks a
  // year outside the table; it is no leap year, and row 0 of the month lengths is all zero.
  const Int64 index = Int64(AYear) - 3760 - cxDateUtils::HebrewYearTableFirstYear;
  if (index < 0 || index >= cxDateUtils::HebrewYearTableYears) return 0;
  return cxDateUtils::HebrewYearTable()[size_t(2 * index + 1)];
}

// Week numbers of the lunar calendars; the start-of-week argument is not used.
Cardinal LunarWeekNumber(const TcxCustomCalendarTable& ATable, const TcxDateTime& ADate,
                         TcxFirstWeekOfYear AFirstWeekOfYear) {
  if (AFirstWeekOfYear == fwySystem) AFirstWeekOfYear = cxDateUtils::GetLocaleFirstWeekOfYear();
  TcxDateTime first = ADate;
  first.Month = 1, first.Day = 1;
  first.Hours = first.Minutes = first.Seconds = 0, first.Milliseconds = 0;
  // Begins with the week that holds the first day of the year, which is already right for the
  // January 1 rule; the two other rules may move it on by a week.
  TDateTime start = ATable.GetFirstDayOfWeek(ATable.ToDateTime(first));
  if (AFirstWeekOfYear == fwyFirstFullWeek && ATable.FromDateTime(start).Year < ADate.Year) start += 7;
  // The fourth day of the week decides: if it still lies in the old year, at most three days of
  // that week belong to the new one.
  if (AFirstWeekOfYear == fwyFirstFourDays && ATable.FromDateTime(start + 3).Year < ADate.Year) start += 7;
  TcxDateTime day = ADate;
  day.Hours = day.Minutes = day.Seconds = 0, day.Milliseconds = 0;
  const TDateTime whole = ATable.ToDateTime(day);
  // Truncated: the days before a first week that was moved on count in
  // week 1, never in a week 0.
  Cardinal week = Cardinal(Integer(std::trunc((whole - start) / 7)) + 1);
  if (ADate.Month == ATable.GetMonthsInYear(ADate.Era, ADate.Year)) {
    // In the last month the week may reach into the next year and then be its week 1: under the
    // first-day rule if its last day lies in month 1, under the four-day rule if its fourth day
    // does.
    const TDateTime s = ATable.GetFirstDayOfWeek(whole);
    if (AFirstWeekOfYear == fwyJan1 && ATable.FromDateTime(s + 6).Month == 1) week = 1;
    if (AFirstWeekOfYear == fwyFirstFourDays && ATable.FromDateTime(s + 3).Month == 1) week = 1;
  }
  return week;
}

}  // namespace cxDateUtilsLunar

using cxDateUtilsLunar::DecodeTimeInto;
using cxDateUtilsLunar::WholeDay;

namespace cxDateUtils {

// Rows are the year types 1 to 6 and columns the months from 1, so row 0 and column 0 are fillers.
// Only months 2 and 3 vary with the type. The leap rows have an extra month of 30 days in column
// 6, which moves the later months up by one.
const Integer HebrewMonthLengths[7][14] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 30, 29, 29, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {0, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {0, 30, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {0, 30, 29, 29, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
    {0, 30, 29, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
    {0, 30, 30, 30, 29, 30, 30, 29, 30, 29, 30, 29, 30, 29},
};

const std::array<Integer, 2 * HebrewYearTableYears>& HebrewYearTable() {
  // Built at the first call and kept; the language makes this initialization run once even with
  // several threads.
  static const std::array<Integer, 2 * HebrewYearTableYears> table = cxDateUtilsLunar::BuildHebrewYearTable();
  return table;
}

}  // namespace cxDateUtils

// ---- TcxHijriCalendarTable

TcxHijriCalendarTable::TcxHijriCalendarTable()
    : TcxCustomCalendarTable(true), FDefaultEra(std::make_unique<TcxEra>(-1, 9999, 1, 0, cxDateUtils::NullDate)) {}

TcxHijriCalendarTable::~TcxHijriCalendarTable() = default;

// The first day of year 1; earlier dates have no Hijri date.
TDateTime TcxHijriCalendarTable::GetMinSupportedDate() const { return EncodeDate(622, 7, 18); }
// The last Gregorian day, 9666-04-03 of the Hijri count.
TDateTime TcxHijriCalendarTable::GetMaxSupportedDate() const { return EncodeDate(9999, 12, 31); }

TcxDateTime TcxHijriCalendarTable::FromDateTime(TDateTime ADate) const {
  using namespace cxDateUtilsLunar;
  TcxDateTime result;
  if (ADate < MinSupportedDate()) ADate = MinSupportedDate();
  DecodeTimeInto(ADate, result);
  // The day number within the Hijri count, where the first supported day is 1.
  Integer n = Integer(WholeDay(ADate)) - HijriDayBase - HijriEpochDays;
  // Estimates the number of completed years from the mean year of 10631 / 30 days. The estimate
  // may be one too high on the last day of a year, never more, so n is not negative after the
  // subtraction below.
  const Integer c = (30 * n) / 10631;
  Cardinal year = Cardinal(c + 1);
  n -= 354 * c + 11 * (c / 30) + HijriLeapsUpTo(c % 30);
  Cardinal month = 1;
  while (n > Integer(GetDaysInMonth(-1, year, month))) {
    n -= Integer(GetDaysInMonth(-1, year, month));
    if (++month > 12) month = 1, ++year;
  }
  // The estimate already counted the current year as complete. Day 10631 gives c = 30 and n = 0,
  // which is day 29 of month 12 in year 30.
  if (n == 0) {
    --year, month = 12;
    n = Integer(GetDaysInMonth(-1, year, month));
  }
  result.Year = year, result.Month = month, result.Day = Cardinal(n);
  return result;
}

// Odd months have 30 days and even ones 29, except that month 12 gets a thirtieth day in leap
// years.
Cardinal TcxHijriCalendarTable::GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const {
  if (IsLeapMonth(AEra, AYear, AMonth)) return 30;
  return AMonth % 2 == 0 ? 29 : 30;
}

Cardinal TcxHijriCalendarTable::GetDaysInYear(Integer AEra, Cardinal AYear) const {
  return IsLeapYear(AEra, AYear) ? 355 : 354;
}

Cardinal TcxHijriCalendarTable::GetWeekNumber(const TcxDateTime& ADate, TDay,
                                              TcxFirstWeekOfYear AFirstWeekOfYear) const {
  return cxDateUtilsLunar::LunarWeekNumber(*this, ADate, AFirstWeekOfYear);
}

bool TcxHijriCalendarTable::IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) const {
  return IsLeapMonth(AEra, AYear, AMonth) && ADay == 30;
}

bool TcxHijriCalendarTable::IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const {
  return AMonth == 12 && IsLeapYear(AEra, AYear);
}

bool TcxHijriCalendarTable::IsLeapYear(Integer, Cardinal AYear) const {
  return cxDateUtilsLunar::HijriCycleLeap(AYear % 30);
}

TDateTime TcxHijriCalendarTable::ToDateTime(const TcxDateTime& ADateTime) const {
  using namespace cxDateUtilsLunar;
  TDateTime invalid;
  if (CheckInvalidDate(ADateTime, invalid)) return invalid;
  const Cardinal y = ADateTime.Year - 1;
  // Days of the completed years plus the day within this one, moved to the run-time's day count.
  // For 1445-01-01 the 1444 full years give 511176 + 528 + 1 days; with the epoch and day 1 that
  // is day 738719 from 0001-01-01, or 2023-07-18.
  const Integer days = HijriEpochDays + Integer(y) * 354 + Integer(y / 30) * 11 + HijriLeapsUpTo(Integer(y % 30)) +
                       GetDayOfYear(ADateTime) + HijriDayBase;
  return ComposeDateTime(days, TimeOf(ADateTime));
}

Integer TcxHijriCalendarTable::GetMonthNumber(Integer AYear, const String& AText) const {
  for (Cardinal m = 1; m <= 12; ++m) {
    String name;
    cxDateUtils::GetCalendarMonthNameOf(Cardinal(AYear), m, this, name);
    // An empty name is skipped, or empty text would match a month that has no name.
    if (!name.empty() && AnsiSameText(AText, name)) return Integer(m);
  }
  return TcxCustomCalendarTable::GetMonthNumber(AYear, AText);
}

// ---- TcxHebrewCalendarTable

TcxHebrewCalendarTable::TcxHebrewCalendarTable()
    : TcxCustomCalendarTable(true), FDefaultEra(std::make_unique<TcxEra>(-1, 9999, 1, 0, cxDateUtils::NullDate)) {}

TcxHebrewCalendarTable::~TcxHebrewCalendarTable() = default;

TDateTime TcxHebrewCalendarTable::GetMinSupportedDate() const { return EncodeDate(1583, 1, 1); }
TDateTime TcxHebrewCalendarTable::GetMaxSupportedDate() const { return EncodeDateTime(2239, 9, 29, 23, 59, 59, 999); }

// The length without the leap part: 1 for the shortest, 2 for the middle and 3 for the longest
// year of its kind, 0 outside the table.
Integer TcxHebrewCalendarTable::GetYearType(Cardinal AYear) {
  const Integer type = cxDateUtilsLunar::HebrewTableType(AYear);
  return type > 3 ? type - 3 : type;
}

void TcxHebrewCalendarTable::GetLunarMonthDay(Integer ACode, Cardinal& AMonth, Cardinal& ADay) {
  switch (ACode) {
    case 0: AMonth = 5, ADay = 1; break;
    case 30: AMonth = 3, ADay = 30; break;
    case 31: AMonth = 5, ADay = 2; break;
    case 32: AMonth = 5, ADay = 3; break;
    case 33: AMonth = 3, ADay = 29; break;
    default: AMonth = 4, ADay = Cardinal(ACode); break;
  }
}

bool TcxHebrewCalendarTable::IsLeapYear(Integer, Cardinal AYear) const {
  return cxDateUtilsLunar::HebrewTableType(AYear) > 3;
}

// The leap month is number 7, though the 30 days it adds to the year show up in column 6 of the
// length table.
bool TcxHebrewCalendarTable::IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const {
  return AMonth == 7 && IsLeapYear(AEra, AYear) && IsValidMonth(AEra, AYear, AMonth);
}

bool TcxHebrewCalendarTable::IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) const {
  return IsLeapMonth(AEra, AYear, AMonth) && IsValidDay(AEra, AYear, AMonth, ADay);
}

Cardinal TcxHebrewCalendarTable::GetMonthsInYear(Integer AEra, Cardinal AYear) const {
  return IsLeapYear(AEra, AYear) ? 13 : 12;
}

Cardinal TcxHebrewCalendarTable::GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const {
  // Must come first: the month is used as a column index below, and a month 13 exists in leap
  // years only.
  if (!IsValidMonth(AEra, AYear, AMonth)) return 0;
  const Integer row = GetYearType(AYear) + (IsLeapYear(AEra, AYear) ? 3 : 0);
  return Cardinal(cxDateUtils::HebrewMonthLengths[row][AMonth]);
}

Cardinal TcxHebrewCalendarTable::GetDaysInYear(Integer AEra, Cardinal AYear) const {
  if (!IsValidYear(AEra, AYear)) return 0;
  const Integer type = GetYearType(AYear);
  const Cardinal days = type == 2 ? 354 : type == 3 ? 355 : 353;
  return days + (IsLeapYear(AEra, AYear) ? 30 : 0);
}

Integer TcxHebrewCalendarTable::GetFullWeeksInYear(Cardinal AYear) const { return Integer(GetDaysInYear(AYear) / 7); }

Cardinal TcxHebrewCalendarTable::GetWeekNumber(const TcxDateTime& ADate, TDay,
                                               TcxFirstWeekOfYear AFirstWeekOfYear) const {
  return cxDateUtilsLunar::LunarWeekNumber(*this, ADate, AFirstWeekOfYear);
}

// Looks up the Hebrew date of January 1 and counts the days from there to the given date. In 5784
// January 1 is day 20 of month 4, so for day 1 of month 1 the distance is 30 - 1 + 20 plus 29 + 29
// for the months between, 107 days back to 2023-09-16.
TDateTime TcxHebrewCalendarTable::ToDateTime(const TcxDateTime& ADateTime) const {
  TDateTime result;
  // The table index below has no check of its own, so invalid fields have to leave here.
  if (CheckInvalidDate(ADateTime, result)) return result;
  const Integer gregorianYear = Integer(ADateTime.Year) - 3760;
  const Integer code =
      cxDateUtils::HebrewYearTable()[size_t(2 * (gregorianYear - cxDateUtils::HebrewYearTableFirstYear))];
  Cardinal m1, d1;
  GetLunarMonthDay(code, m1, d1);
  const Integer row = GetYearType(ADateTime.Year) + (IsLeapYear(-1, ADateTime.Year) ? 3 : 0);
  const Integer* lengths = cxDateUtils::HebrewMonthLengths[row];
  const Cardinal m = ADateTime.Month, d = ADateTime.Day;
  Integer difference = 0;
  if (m == m1) {
    difference = Integer(d) - Integer(d1);
  } else if (m > m1) {
    // The rest of the month of January 1, the day in the target month and the full months between
    // them.
    difference = lengths[m1] - Integer(d1) + Integer(d);
    for (Cardinal i = m1 + 1; i < m; ++i) difference += lengths[i];
  } else {
    difference = lengths[m] - Integer(d) + Integer(d1);
    for (Cardinal i = m + 1; i < m1; ++i) difference += lengths[i];
    difference = -difference;
  }
  const TDateTime date = EncodeDate(Word(gregorianYear), 1, 1) + difference;
  return ComposeDateTime(date, cxDateUtilsLunar::TimeOf(ADateTime));
}

TcxDateTime TcxHebrewCalendarTable::FromDateTime(TDateTime ADate) const {
  TcxDateTime result;
  if (ADate > MaxSupportedDate()) ADate = MaxSupportedDate();
  if (ADate < MinSupportedDate()) ADate = MinSupportedDate();
  DecodeTimeInto(ADate, result);
  const TDateTime whole = WholeDay(ADate);
  Word gy, gm, gd;
  DecodeDate(whole, gy, gm, gd);
  // The Hebrew year that holds January 1 began in the autumn before, so month 1 of it is never
  // after the date. A date late in the year, after the next new year, makes the walk pass into the
  // following Hebrew year.
  Cardinal year = Cardinal(gy) + 3760, month = 1;
  // A handful of steps at most: from Tishri of the year to the date's month.
  for (Integer guard = 0; guard < 30; ++guard) {
    const TDateTime first = ToDateTime(year, month, 1);
    if (whole < first) {
      if (month == 1)
        month = GetMonthsInYear(--year);
      else
        --month;
    } else if (whole > first + GetDaysInMonth(year, month) - 1) {
      if (month == GetMonthsInYear(year))
        month = 1, ++year;
      else
        ++month;
    } else {
      result.Year = year, result.Month = month, result.Day = Cardinal(whole - first) + 1;
      break;
    }
  }
  return result;
}

// Adds up the letter values whatever their order and ignores other characters, such as the
// quotation marks in numerals. Letters worth 400, 300, 80 and 4 give 784; text without Hebrew
// letters gives 0, which sends the callers on to the ordinary reading.
Integer TcxHebrewCalendarTable::ReadHebrewNumeral(const String& AText) {
  // Values by position from alef (1) to tav (27), final forms before their
  // letters: each final form counts as its letter.
  static const Integer values[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  20,  20,  30,
                                     40, 40, 50, 50, 60, 70, 80, 80, 90, 90, 100, 200, 300, 400};
  Integer sum = 0;
  for (Char c : AText)
    if (c >= 0x05D0 && c <= 0x05EA) sum += values[c - 0x05D0 + 1];
  return sum;
}

Integer TcxHebrewCalendarTable::GetDayNumber(const String& AText) const {
  const Integer n = ReadHebrewNumeral(AText);
  return n != 0 ? n : TcxCustomCalendarTable::GetDayNumber(AText);
}

Integer TcxHebrewCalendarTable::GetYearNumber(const String& AText) const {
  const Integer n = ReadHebrewNumeral(AText);
  // Written years leave out the thousands, so 784 is read as 5784.
  return n != 0 ? n + 5000 : TcxCustomCalendarTable::GetYearNumber(AText);
}

Integer TcxHebrewCalendarTable::GetMonthNumber(Integer AYear, const String& AText) const {
  const Integer n = ReadHebrewNumeral(AText);
  // A sum that is no month of this year falls through to the month names and then to the base
  // class; 13 counts as a month in leap years only.
  if (n != 0 && IsValidMonth(Cardinal(AYear), Cardinal(n))) return n;
  for (Cardinal m = 1; m <= 13; ++m) {
    String name;
    cxDateUtils::GetCalendarMonthNameOf(Cardinal(AYear), m, this, name);
    if (!name.empty() && AnsiSameText(AText, name)) return Integer(m);
  }
  return TcxCustomCalendarTable::GetMonthNumber(AYear, AText);
}
