// Calendar tables: the common arithmetic, the registry, the Gregorian table
// with its variants and the era calendars.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "ui/editors/cxDateUtils.h"

// Supplies the arithmetic shared by all calendar tables, the registry of shared tables, and the
// Gregorian and era calendars. Dates go through FromDateTime into calendar fields, are changed
// there and return through ToDateTime, so a derived table mainly adds these conversions, its month
// and leap rules and its range. An era in the fields is an index into Eras(), not the number
// stored in the TcxEra, and -1 stands for the default era. After a change of year, month or day
// the era must be normalized before converting, as one Gregorian year may belong to two eras.
// GetCalendarTable decides who deletes a table.
QV_CLASS_IMPL(TcxEra, TPersistent)
QV_CLASS_IMPL(TcxEras, TcxObjectList)
QV_CLASS_IMPL(TcxCustomCalendarTable, TObject)
QV_CLASS_IMPL(TcxGregorianCalendarTable, TcxCustomCalendarTable)
QV_CLASS_IMPL(TcxGregorianUSEnglishCalendarTable, TcxGregorianCalendarTable)
QV_CLASS_IMPL(TcxGregorianMiddleEastFrenchCalendarTable, TcxGregorianCalendarTable)
QV_CLASS_IMPL(TcxGregorianArabicCalendarTable, TcxGregorianCalendarTable)
QV_CLASS_IMPL(TcxGregorianTransliteratedEnglishCalendarTable, TcxGregorianCalendarTable)
QV_CLASS_IMPL(TcxGregorianTransliteratedFrenchCalendarTable, TcxGregorianCalendarTable)
QV_CLASS_IMPL(TcxJapaneseCalendarTable, TcxGregorianCalendarTable)
QV_CLASS_IMPL(TcxTaiwanCalendarTable, TcxJapaneseCalendarTable)
QV_CLASS_IMPL(TcxKoreanCalendarTable, TcxJapaneseCalendarTable)
QV_CLASS_IMPL(TcxThaiCalendarTable, TcxJapaneseCalendarTable)

namespace cxDateUtilsTables {
// Owns the registered tables; frees what is left at the end of the process.
struct TRegistry {
  // Only tables constructed with ARegister true are listed, and the list owns them.
  std::vector<TcxCustomCalendarTable*> Tables;
  ~TRegistry() {
    while (!Tables.empty()) delete Tables.back();  // the destructor unlists it
  }
};
TRegistry& Registry() {
  // Created at the first use, so it exists before the first table enters itself, whatever the
  // order in which source files are initialized.
  static TRegistry registry;
  return registry;
}

// Splits a date-time into the fields of a TcxDateTime (the era left alone).
void DecodeInto(TDateTime ADate, TcxDateTime& AResult) {
  Word y, m, d, h, n, s, ms;
  DecodeDate(ADate, y, m, d);
  DecodeTime(ADate, h, n, s, ms);
  AResult.Year = y, AResult.Month = m, AResult.Day = d;
  AResult.Hours = Byte(h), AResult.Minutes = Byte(n), AResult.Seconds = Byte(s), AResult.Milliseconds = ms;
}

TDateTime TimeOf(const TcxDateTime& ADate) {
  TDateTime t = 0;
  TryEncodeTime(ADate.Hours, ADate.Minutes, ADate.Seconds, ADate.Milliseconds, t);
  return t;
}

TDateTime Compose(TDateTime AWholeDate, TDateTime ATime) { return ComposeDateTime(AWholeDate, ATime); }
}  // namespace cxDateUtilsTables

using cxDateUtilsTables::Compose;
using cxDateUtilsTables::DecodeInto;
using cxDateUtilsTables::TimeOf;

// ---- TcxEra, TcxEras

void TcxEra::Assign(TPersistent* Source) {
  // A null or unrelated source fails the cast and is left to the base class.
  if (auto* era = dynamic_cast<TcxEra*>(Source)) {
    FEra = era->FEra, FMaxEraYear = era->FMaxEraYear, FMinEraYear = era->FMinEraYear;
    FYearOffset = era->FYearOffset, FStartDate = era->FStartDate;
    return;
  }
  TPersistent::Assign(Source);
}

TcxEra* TcxEras::Add(std::unique_ptr<TcxEra> AEra) {
  // The unique_ptr gives up the object here; the returned pointer is the one the list now holds.
  TcxEra* era = AEra.release();
  TcxObjectList::Add(static_cast<TObject*>(era));
  return era;
}

// ---- TcxCustomCalendarTable

TcxCustomCalendarTable::TcxCustomCalendarTable(bool ARegister)
    : FEras(std::make_unique<TcxEras>()), FRegistered(ARegister) {
  // Runs before the derived constructor, so a listed table is not complete until its own
  // constructor ends; only the pointer may be stored here.
  if (ARegister) cxDateUtilsTables::Registry().Tables.push_back(this);
}

TcxCustomCalendarTable::~TcxCustomCalendarTable() {
  // An unregistered table was never listed. For a registered one the removal is what lets the loop
  // in ~TRegistry end.
  if (!FRegistered) return;
  auto& tables = cxDateUtilsTables::Registry().Tables;
  tables.erase(std::remove(tables.begin(), tables.end(), this), tables.end());
}

// Turns a year of an era into a Gregorian year. In the Japanese table era 4 has the offset 2018,
// so year 5 becomes 2023. An era outside the list leaves the year as it is.
Integer TcxCustomCalendarTable::AddEraYearOffset(Integer AYear, Integer AEra) const {
  if (AEra == -1) return AYear + DefaultEra()->YearOffset();
  if (AEra >= 0 && AEra < Eras()->Count()) return AYear + Eras()->Items(AEra)->YearOffset();
  return AYear;
}

void TcxCustomCalendarTable::NormalizeEraYear(Integer& AYear, Integer& AEra) const {
  // Without a day the year is judged by its January 1.
  NormalizeEraYear(AYear, AEra, 1, 1);
}

// Moves a year to the era that the given day falls into; note that the day comes before the month.
// Heisei 31 with 1 May is 2019, where era 4 has begun, so it becomes year 1 of era 4. If no era
// holds the day, AEra becomes -1 and AYear stays unchanged.
void TcxCustomCalendarTable::NormalizeEraYear(Integer& AYear, Integer& AEra, Cardinal ADay, Cardinal AMonth) const {
  const Integer gregorianYear = AddEraYearOffset(AYear, AEra);
  AEra = GetEra(gregorianYear, Integer(AMonth), Integer(ADay));
  if (AEra >= 0) AYear = gregorianYear - Eras()->Items(AEra)->YearOffset();
}

void TcxCustomCalendarTable::ClampToSupportedRange(TDateTime& ADate) const {
  if (ADate < MinSupportedDate()) ADate = MinSupportedDate();
  if (ADate > MaxSupportedDate()) ADate = MaxSupportedDate();
}

bool TcxCustomCalendarTable::IsBeforeEveryEra(Integer ANormalizedEra) const {
  // Such a date would otherwise be read in the default era (Meiji 1 August,
  // before Meiji began, as Reiwa 1 August).
  return ANormalizedEra < 0 && Eras()->Count() > 0;
}

// Returns true if the fields form no date, with AResult set to the earliest supported date, which
// callers hand back at once. For a valid date AResult is left untouched.
bool TcxCustomCalendarTable::CheckInvalidDate(const TcxDateTime& ADate, TDateTime& AResult) const {
  if (IsValidDay(ADate.Era, ADate.Year, ADate.Month, ADate.Day)) return false;
  AResult = MinSupportedDate();
  return true;
}

TDateTime TcxCustomCalendarTable::AddDays(const TcxDateTime& ADate, Integer ACount) const {
  // Like the other arithmetic: the Gregorian conversion would raise on it.
  TDateTime result;
  if (CheckInvalidDate(ADate, result)) return result;
  // The sum may leave the calendar, so it is cut to the supported range.
  return Clamped(ToDateTime(ADate) + ACount);
}

TDateTime TcxCustomCalendarTable::AddMonths(TDateTime ADate, Integer ACount) const {
  return AddMonths(FromDateTime(ADate), ACount);
}

// Adds the count to the month, carries whole years over, then cuts the day to the length of the
// month reached: 2024-01-31 plus one month is 2024-02-29. A year outside the calendar, on either
// side, gives the earliest supported date; a valid year with a day outside the range is clamped
// instead.
TDateTime TcxCustomCalendarTable::AddMonths(const TcxDateTime& ADate, Integer ACount) const {
  TDateTime result;
  if (CheckInvalidDate(ADate, result)) return result;
  TcxDateTime date = ADate;
  // Wide enough for any count: the walk below ends once the year is lost.
  Integer year = Integer(date.Year);
  Int64 month = Int64(date.Month) + ACount;
  // The walk stops once the year leaves the calendar, so a huge count ends
  // at once. The year is judged in the era its last day falls into: a year
  // before the first of its era (Heisei 0) is a year of the era before
  // (Showa 63), and the year the first era starts in is still kept.
  const auto yearLost = [&](Integer AYear) {
    Integer era = date.Era;
    NormalizeEraYear(AYear, era, 31, 12);
    return AYear < 0 || !IsValidYear(era, Cardinal(AYear));
  };
  // The number of months is asked again for each year because it can change, as between 12 and 13
  // in the Hebrew calendar. November plus 14 is month 25, then 13 a year later, then January two
  // years later.
  while (month > Integer(GetMonthsInYear(date.Era, Cardinal(year)))) {
    month -= Integer(GetMonthsInYear(date.Era, Cardinal(year)));
    ++year;
    if (yearLost(year)) return MinSupportedDate();
  }
  while (month <= 0) {
    --year;
    if (yearLost(year)) return MinSupportedDate();
    // Uses the year just entered, so it has to follow the decrement: month 0 becomes the last
    // month of the year before.
    month += Integer(GetMonthsInYear(date.Era, Cardinal(year)));
  }
  date.Month = Cardinal(month);
  // Only the month's length: the year may still lie outside its era
  // (Heisei 0 is Showa 63), which the era's offset counts all the same.
  date.Day = std::min(date.Day, GetDaysInMonth(date.Era, Cardinal(year), date.Month));
  Integer era = date.Era;
  // The walk kept the era of the starting date; only now that the day is final can the era it lies
  // in be found.
  NormalizeEraYear(year, era, date.Day, date.Month);
  if (IsBeforeEveryEra(era)) return MinSupportedDate();
  date.Year = Cardinal(year), date.Era = era;
  if (!IsValidDay(date.Era, date.Year, date.Month, date.Day)) return MinSupportedDate();
  return Clamped(ToDateTime(date));
}

TDateTime TcxCustomCalendarTable::AddYears(TDateTime ADate, Integer ACount) const {
  return AddYears(FromDateTime(ADate), ACount);
}

// Keeps month and day where the target year has them and cuts them otherwise: 2024-02-29 plus one
// year is 2025-02-28. The era is settled twice, first by January 1 so that the year can be
// checked, then by the actual day.
TDateTime TcxCustomCalendarTable::AddYears(const TcxDateTime& ADate, Integer ACount) const {
  TDateTime result;
  if (CheckInvalidDate(ADate, result)) return result;
  TcxDateTime date = ADate;
  const Int64 target = Int64(date.Year) + ACount;
  // An era year may go below 0 (Heisei -99 is Meiji 22); past the Integer
  // range no calendar has a year.
  if (target < INT32_MIN || target > INT32_MAX) return MinSupportedDate();
  Integer year = Integer(target), era = date.Era;
  NormalizeEraYear(year, era);
  if (year < 0 || !IsValidYear(era, Cardinal(year))) return MinSupportedDate();
  // January 1 of the year the first era starts in lies before every era:
  // the year, left as it was, still counts from the date's own era.
  if (era < 0) era = date.Era;
  date.Era = era, date.Year = Cardinal(year);
  // Month 13 of a Hebrew leap year becomes month 12 in a common year; the day is cut afterwards,
  // since it depends on the month.
  date.Month = std::min(date.Month, GetMonthsInYear(era, date.Year));
  date.Day = std::min(date.Day, GetDaysInMonth(era, date.Year, date.Month));
  // Within one year the era may change after January 1. Showa 63, 1 June, plus one year is still
  // Showa 64 by January 1 of 1989, but Heisei 1 by 1 June.
  NormalizeEraYear(year, era, date.Day, date.Month);
  if (IsBeforeEveryEra(era)) return MinSupportedDate();
  date.Era = era, date.Year = Cardinal(year);
  return Clamped(ToDateTime(date));
}

TDateTime TcxCustomCalendarTable::AddWeeks(TDateTime ADate, Integer ACount) const {
  return AddWeeks(FromDateTime(ADate), ACount);
}

TDateTime TcxCustomCalendarTable::AddWeeks(const TcxDateTime& ADate, Integer ACount) const {
  // Seven times a large count would wrap around to the other side; the
  // supported range is far narrower than an Integer of days anyway.
  const Int64 days = std::clamp<Int64>(Int64(ACount) * 7, INT32_MIN, INT32_MAX);
  return Clamped(AddDays(ADate, Integer(days)));
}

// Year, month and day are Gregorian here, while the ToDateTime overloads with separate fields take
// those of this calendar.
TcxDateTime TcxCustomCalendarTable::FromDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay) const {
  return FromDateTime(EncodeDate(Word(AYear), Word(AMonth), Word(ADay)));
}

TcxDateTime TcxCustomCalendarTable::FromDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay, Byte AHours,
                                                 Byte AMinutes, Byte ASeconds, Word AMilliseconds) const {
  return FromDateTime(EncodeDateTime(Word(AYear), Word(AMonth), Word(ADay), AHours, AMinutes, ASeconds, AMilliseconds));
}

Integer TcxCustomCalendarTable::GetDayOfYear(TDateTime ADate) const { return GetDayOfYear(FromDateTime(ADate)); }

// By the date's own era: the year of an older era has its own leap rule
// (tables without eras read the era -1 here all the same).
Integer TcxCustomCalendarTable::GetDayOfYear(const TcxDateTime& ADate) const {
  Integer days = Integer(ADate.Day);
  for (Cardinal m = 1; m < ADate.Month; ++m) days += Integer(GetDaysInMonth(ADate.Era, ADate.Year, m));
  return days;
}

Cardinal TcxCustomCalendarTable::GetDaysInMonth(Cardinal AYear, Cardinal AMonth) const {
  return GetDaysInMonth(-1, AYear, AMonth);
}
Cardinal TcxCustomCalendarTable::GetDaysInYear(Cardinal AYear) const { return GetDaysInYear(-1, AYear); }
Cardinal TcxCustomCalendarTable::GetMonthsInYear(Cardinal AYear) const { return GetMonthsInYear(-1, AYear); }

Integer TcxCustomCalendarTable::GetEra(Integer AYear) const { return GetEra(AYear, 1, 1); }

// Finds the era of a Gregorian date. The last era that began on or before it wins, which relies on
// the eras being listed by ascending start: in the Japanese table 1989-01-07 gives 2 and
// 1989-01-08 gives 3. Without eras, before the first one, or for an impossible date the result is
// -1.
Integer TcxCustomCalendarTable::GetEra(Integer AYear, Integer AMonth, Integer ADay) const {
  if (Eras()->Count() == 0) return -1;
  TDateTime date;
  // The year is limited first because a value outside the Word range would wrap to some other
  // year.
  if (!TryEncodeDate(Word(std::clamp(AYear, 1, 9999)), Word(AMonth), Word(ADay), date)) return -1;
  Integer result = -1;
  for (Integer i = 0; i < Eras()->Count(); ++i)
    if (Eras()->Items(i)->StartDate() <= date) result = i;
  return result;
}

TDateTime TcxCustomCalendarTable::GetFirstDayOfWeek(TDateTime ADate) const {
  return GetFirstDayOfWeek(ADate, GetFirstWeekDay());
}

TDateTime TcxCustomCalendarTable::GetFirstDayOfWeek(TDateTime ADate, TDay AStartDay) const {
  const Integer weekDay = Integer(GetWeekDay(ADate));
  // Goes to the start day in the same Sunday-based week; if that lies ahead, a week is taken off.
  // For a Wednesday and Monday weeks this is 1 - 3 = -2 days, for a Sunday 1 - 0 - 7 = -6. The
  // time of day is kept.
  TDateTime result = ADate + Integer(AStartDay) - weekDay;
  if (weekDay < Integer(AStartDay)) result -= 7;
  return result;
}

TcxDateTime TcxCustomCalendarTable::GetFirstDayOfWeek(const TcxDateTime& ADate) const {
  return GetFirstDayOfWeek(ADate, GetFirstWeekDay());
}

TcxDateTime TcxCustomCalendarTable::GetFirstDayOfWeek(const TcxDateTime& ADate, TDay AStartDay) const {
  const Integer weekDay = Integer(GetWeekDay(ADate));
  Integer delta = Integer(AStartDay) - weekDay;
  if (weekDay < Integer(AStartDay)) delta -= 7;
  // Goes through AddDays, so a week that starts before the supported range gives the first
  // supported day.
  TcxDateTime result = FromDateTime(AddDays(ADate, delta));
  // An era calendar names the era the week starts in (it may be the one
  // before); in the others the era plays no role and stays as given.
  if (Eras()->Count() == 0) result.Era = ADate.Era;
  return result;
}

Cardinal TcxCustomCalendarTable::GetYear(TDateTime ADate) const { return FromDateTime(ADate).Year; }
Cardinal TcxCustomCalendarTable::GetYear(const TcxDate& ADate) const { return ADate.Year; }
Cardinal TcxCustomCalendarTable::GetYear(const TcxDateTime& ADate) const { return ADate.Year; }

// DayOfWeek counts from 1 for Sunday, TDay from 0.
TDay TcxCustomCalendarTable::GetWeekDay(TDateTime ADate) const { return TDay(DayOfWeek(ADate) - 1); }
TDay TcxCustomCalendarTable::GetWeekDay(const TcxDateTime& ADate) const { return GetWeekDay(ToDateTime(ADate)); }

Cardinal TcxCustomCalendarTable::GetWeekNumber(TDateTime ADate, TDay AStartOfWeek,
                                               TcxFirstWeekOfYear AFirstWeekOfYear) const {
  return GetWeekNumber(FromDateTime(ADate), AStartOfWeek, AFirstWeekOfYear);
}

bool TcxCustomCalendarTable::IsLeapDay(Cardinal AYear, Cardinal AMonth, Cardinal ADay) const {
  return IsLeapDay(-1, AYear, AMonth, ADay);
}
bool TcxCustomCalendarTable::IsLeapMonth(Cardinal AYear, Cardinal AMonth) const {
  return IsLeapMonth(-1, AYear, AMonth);
}
bool TcxCustomCalendarTable::IsLeapYear(Cardinal AYear) const { return IsLeapYear(-1, AYear); }
bool TcxCustomCalendarTable::IsValidYear(Cardinal AYear) const { return IsValidYear(-1, AYear); }

bool TcxCustomCalendarTable::IsValidYear(Integer, Cardinal AYear) const {
  // Compared as Int64, as a negative limit would turn into a huge number next to an unsigned year.
  // The era is ignored, so a year past the end of its era still counts as valid.
  return Int64(AYear) >= GetMinCalendarYear() && Int64(AYear) <= GetMaxCalendarYear();
}

bool TcxCustomCalendarTable::IsValidMonth(Cardinal AYear, Cardinal AMonth) const {
  return IsValidMonth(-1, AYear, AMonth);
}

bool TcxCustomCalendarTable::IsValidMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const {
  // The year is tested first, so a table is asked for the months of a valid year only; IsValidDay
  // builds on this in the same way.
  return IsValidYear(AEra, AYear) && AMonth >= 1 && AMonth <= GetMonthsInYear(AEra, AYear);
}

bool TcxCustomCalendarTable::IsValidDay(Cardinal AYear, Cardinal AMonth, Cardinal ADay) const {
  return IsValidDay(-1, AYear, AMonth, ADay);
}

bool TcxCustomCalendarTable::IsValidDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) const {
  return IsValidMonth(AEra, AYear, AMonth) && ADay >= 1 && ADay <= GetDaysInMonth(AEra, AYear, AMonth);
}

bool TcxCustomCalendarTable::IsValidDate(TDateTime ADate) const {
  const TcxDateTime date = FromDateTime(ADate);
  // In the era the conversion found, as in GetDayOfYear.
  return IsValidDay(date.Era, date.Year, date.Month, date.Day);
}

TDateTime TcxCustomCalendarTable::ToDateTime(const TcxDate& ADate) const {
  TcxDateTime date;
  date.Era = ADate.Era, date.Year = ADate.Year, date.Month = ADate.Month, date.Day = ADate.Day;
  return ToDateTime(date);
}

TDateTime TcxCustomCalendarTable::ToDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay) const {
  return ToDateTime(AYear, AMonth, ADay, 0, 0, 0, 0);
}

TDateTime TcxCustomCalendarTable::ToDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay, Byte AHours, Byte AMinutes,
                                             Byte ASeconds, Word AMilliseconds) const {
  TcxDateTime date;
  // The era is not set, so the year is read in whatever era a new TcxDateTime carries.
  date.Year = AYear, date.Month = AMonth, date.Day = ADay;
  date.Hours = AHours, date.Minutes = AMinutes, date.Seconds = ASeconds, date.Milliseconds = AMilliseconds;
  return ToDateTime(date);
}

Integer TcxCustomCalendarTable::GetDayNumber(const String& AText) const {
  // Decimal only: the run-time reading would also take "$1F" or "0x1F" as 31.
  size_t i = 0;
  while (i < AText.size() && AText[i] == u' ') ++i;
  // One sign may follow the leading blanks; blanks after the digits are refused. Empty text and
  // numbers too large are left to StrToInt.
  if (i < AText.size() && (AText[i] == u'+' || AText[i] == u'-')) ++i;
  for (; i < AText.size(); ++i)
    if (AText[i] < u'0' || AText[i] > u'9') throw EConvertError(u"'" + AText + u"' is not a valid integer value");
  return StrToInt(AText);
}

Integer TcxCustomCalendarTable::GetMonthNumber(Integer, const String& AText) const {
  const TFormatSettings& fs = FormatSettings();
  for (Integer i = 0; i < 12; ++i)
    if (AnsiSameText(AText, fs.LongMonthNames[i]) || AnsiSameText(AText, fs.ShortMonthNames[i])) return i + 1;
  // Text that is no month name has to be a number, which is returned without a range check.
  return StrToInt(AText);
}

Integer TcxCustomCalendarTable::GetYearNumber(const String& AText) const {
  Integer year = StrToInt(AText);
  // Decided by the length of the text, not the value, so "0024" stays year 24.
  if (AText.size() <= 2) {
    Cardinal maximum = 0;
    // Without the platform's answer the year stays as written.
    if (cxDateUtils::CallGetCalendarInfo(GetThreadLocale(), CalendarID(), CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER,
                                         &maximum, 0, nullptr) == 0)
      return year;
    // Puts the year into the hundred years that end with the maximum. With 2049 the text "49"
    // becomes 2049, while "50" first becomes 2050 and then 1950.
    year += Integer(maximum / 100) * 100;
    if (year % 100 > Integer(maximum % 100)) year -= 100;
  }
  return year;
}

// ---- Gregorian

TcxGregorianCalendarTable::TcxGregorianCalendarTable(bool ARegister)
    : TcxCustomCalendarTable(ARegister), FDefaultEra(std::make_unique<TcxEra>(-1, 9999, 1, 0, cxDateUtils::NullDate)) {}

TcxGregorianCalendarTable::~TcxGregorianCalendarTable() = default;

TDateTime TcxGregorianCalendarTable::GetMaxSupportedDate() const { return cxDateUtils::MaxDate; }
TDateTime TcxGregorianCalendarTable::GetMinSupportedDate() const { return cxDateUtils::GetMinDate(); }
Integer TcxGregorianCalendarTable::GetMaxCalendarYear() const { return cxDateUtils::MaxYear; }
Integer TcxGregorianCalendarTable::GetMinCalendarYear() const { return cxDateUtils::MinYear; }

// Does not clamp the date and does not set an era.
TcxDateTime TcxGregorianCalendarTable::FromDateTime(TDateTime ADate) const {
  TcxDateTime result;
  DecodeInto(ADate, result);
  return result;
}

Cardinal TcxGregorianCalendarTable::GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const {
  switch (AMonth) {
    case 2: return IsLeapYear(AEra, AYear) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
  }
}

Cardinal TcxGregorianCalendarTable::GetDaysInYear(Integer AEra, Cardinal AYear) const {
  return IsLeapYear(AEra, AYear) ? 366 : 365;
}

Integer TcxGregorianCalendarTable::GetFullWeeksInYear(Cardinal AYear) const {
  // The year is one of the default era (Reiwa 5, Thai 2566): its January 1
  // lies in the Gregorian year the leap rule below reads too.
  const Integer gregorianYear = AddEraYearOffset(Integer(AYear), -1);
  TDateTime jan1 = 0;
  if (gregorianYear < 1 || gregorianYear > 9999 || !TryEncodeDate(Word(gregorianYear), 1, 1, jan1)) return 52;
  // The place of January 1 within its week, 0 to 6. 53 needs 6 in a common year and 5 or 6 in a
  // leap year: 2023-01-01 is a Sunday, which with Monday weeks gives 6 and so 53.
  const Integer c = (Integer(GetWeekDay(jan1)) - Integer(GetFirstWeekDay()) + 7) % 7;
  return (IsLeapYear(-1, AYear) && c > 4) || c > 5 ? 53 : 52;
}

Cardinal TcxGregorianCalendarTable::GetWeekNumber(const TcxDateTime& ADate, TDay AStartOfWeek,
                                                  TcxFirstWeekOfYear AFirstWeekOfYear) const {
  return Cardinal(cxDateUtils::GetGregorianWeekNumber(AStartOfWeek, AFirstWeekOfYear, ToDateTime(ADate)));
}

bool TcxGregorianCalendarTable::IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) const {
  return IsLeapMonth(AEra, AYear, AMonth) && ADay == 29;
}

bool TcxGregorianCalendarTable::IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) const {
  return AMonth == 2 && IsLeapYear(AEra, AYear);
}

// The leap rule needs the Gregorian year, so the era offset is added first: Reiwa 6 is 2024, a
// leap year. The era calendars inherit this and the month lengths based on it.
bool TcxGregorianCalendarTable::IsLeapYear(Integer AEra, Cardinal AYear) const {
  return cxDateUtils::IsGregorianLeapYear(AddEraYearOffset(Integer(AYear), AEra));
}

// Impossible fields raise an exception here, unlike in the era and lunar tables, which return
// their earliest date. That is why the shared arithmetic checks the fields before converting.
TDateTime TcxGregorianCalendarTable::ToDateTime(const TcxDateTime& ADateTime) const {
  const TDateTime date = EncodeDate(Word(ADateTime.Year & 0xFFFF), Word(ADateTime.Month), Word(ADateTime.Day));
  return Compose(date, EncodeTime(ADateTime.Hours, ADateTime.Minutes, ADateTime.Seconds, ADateTime.Milliseconds));
}

// ---- Era calendars

TcxJapaneseCalendarTable::TcxJapaneseCalendarTable()
    // Reiwa follows Heisei from 2019-05-01 and is the current era.
    : TcxJapaneseCalendarTable({{1, 45, 1, 1867, 1868, 9, 8},
                                {2, 15, 1, 1911, 1912, 7, 30},
                                {3, 64, 1, 1925, 1926, 12, 25},
                                {4, 31, 1, 1988, 1989, 1, 8},
                                {5, 7981, 1, 2018, 2019, 5, 1}},
                               4) {}

// Era calendars are not registered, so they belong to whoever creates them. The rows must come in
// ascending order of start date, as GetEra takes the last match, and ADefault is an index into
// them, not an era number.
TcxJapaneseCalendarTable::TcxJapaneseCalendarTable(std::initializer_list<TEraRow> AEras, Integer ADefault)
    : TcxGregorianCalendarTable(false) {
  for (const TEraRow& row : AEras)
    Eras()->Add(std::make_unique<TcxEra>(row.Era, row.MaxEraYear, row.MinEraYear, row.YearOffset,
                                         EncodeDate(Word(row.StartYear), Word(row.StartMonth), Word(row.StartDay))));
  FDefault = Eras()->Items(ADefault);
}

TDateTime TcxJapaneseCalendarTable::GetMaxSupportedDate() const { return EncodeDate(9999, 12, 31); }
TDateTime TcxJapaneseCalendarTable::GetMinSupportedDate() const { return EncodeDate(1868, 9, 8); }
// The longest range of all the eras, used for each of them: Showa 70 passes as valid and is
// converted by its offset to 1995.
Integer TcxJapaneseCalendarTable::GetMaxCalendarYear() const { return DefaultEra()->MaxEraYear(); }
Integer TcxJapaneseCalendarTable::GetMinCalendarYear() const { return 1; }

TcxDateTime TcxJapaneseCalendarTable::FromDateTime(TDateTime ADate) const {
  TcxDateTime result;
  DecodeInto(ADate, result);
  result.Era = GetEra(Integer(result.Year), Integer(result.Month), Integer(result.Day));
  // A date before the first era has no offset of its own. In the Japanese table 1868-08-01 gets
  // 1868 - 2018 = -150, which as an unsigned number is far too large for IsValidYear, so the date
  // counts as invalid from then on.
  const TcxEra* era = result.Era >= 0 ? Eras()->Items(result.Era) : DefaultEra();
  result.Year = Cardinal(Integer(result.Year) - era->YearOffset());
  return result;
}

TDateTime TcxJapaneseCalendarTable::ToDateTime(const TcxDateTime& ADateTime) const {
  TDateTime result;
  if (CheckInvalidDate(ADateTime, result)) return result;
  const Integer year = AddEraYearOffset(Integer(ADateTime.Year), ADateTime.Era);
  TDateTime date;
  // The fields passed the check above, but the era's start and end are not compared; a date that
  // still cannot be encoded gives the earliest supported one.
  if (!TryEncodeDate(Word(year & 0xFFFF), Word(ADateTime.Month), Word(ADateTime.Day), date)) return MinSupportedDate();
  return Compose(date, TimeOf(ADateTime));
}

// One era each: 113 in this table, 4357 in the Korean and 2567 in the Thai one are all 2024. The
// largest era years of the three all lie at Gregorian 9999.
TcxTaiwanCalendarTable::TcxTaiwanCalendarTable() : TcxJapaneseCalendarTable({{1, 8088, 1, 1911, 1912, 1, 1}}, 0) {}
TcxKoreanCalendarTable::TcxKoreanCalendarTable() : TcxJapaneseCalendarTable({{0, 12332, 2334, -2333, 1, 1, 1}}, 0) {}
TcxThaiCalendarTable::TcxThaiCalendarTable() : TcxJapaneseCalendarTable({{0, 10542, 544, -543, 1, 1, 1}}, 0) {}

// Replaces the limits inherited from the Japanese table, which start in 1868 and at year 1.
// Without this the Thai table would take year 1 as valid, although its era starts at 544, the
// Gregorian year 1.
#define CX_ERA_CALENDAR_RANGE(Name)                                                 \
  TDateTime Name::GetMinSupportedDate() const { return DefaultEra()->StartDate(); } \
  Integer Name::GetMaxCalendarYear() const { return DefaultEra()->MaxEraYear(); }   \
  Integer Name::GetMinCalendarYear() const { return DefaultEra()->MinEraYear(); }
CX_ERA_CALENDAR_RANGE(TcxTaiwanCalendarTable)
CX_ERA_CALENDAR_RANGE(TcxKoreanCalendarTable)
CX_ERA_CALENDAR_RANGE(TcxThaiCalendarTable)
#undef CX_ERA_CALENDAR_RANGE

// ---- Registry

namespace cxDateUtils {

const std::vector<TcxCustomCalendarTable*>& CalendarTables() { return cxDateUtilsTables::Registry().Tables; }

// Sees registered tables only, so an era calendar is not found here.
TcxCustomCalendarTable* FindCalendarTable(Cardinal ACalendarID) {
  for (TcxCustomCalendarTable* table : CalendarTables())
    if (table->CalendarID() == ACalendarID) return table;
  return nullptr;
}

// The numbers are the calendar identifiers of Windows; 1 and unknown ones get the plain Gregorian
// class.
TClass GetCalendarTableClass(Cardinal ACalendarID) {
  switch (ACalendarID) {
    case 2: return TcxGregorianUSEnglishCalendarTable::StaticClass();
    case 3: return TcxJapaneseCalendarTable::StaticClass();
    case 4: return TcxTaiwanCalendarTable::StaticClass();
    case 5: return TcxKoreanCalendarTable::StaticClass();
    case 6: return TcxHijriCalendarTable::StaticClass();
    case 7: return TcxThaiCalendarTable::StaticClass();
    case 8: return TcxHebrewCalendarTable::StaticClass();
    case 9: return TcxGregorianMiddleEastFrenchCalendarTable::StaticClass();
    case 10: return TcxGregorianArabicCalendarTable::StaticClass();
    case 11: return TcxGregorianTransliteratedEnglishCalendarTable::StaticClass();
    case 12: return TcxGregorianTransliteratedFrenchCalendarTable::StaticClass();
    default: return TcxGregorianCalendarTable::StaticClass();
  }
}

// Returns a reference that frees the table only if nobody else does. A registered table is shared
// and gets a deleter that does nothing, while an unregistered one, such as an era calendar, is
// created anew on each call and deleted with its last reference.
TcxCalendarTableRef GetCalendarTable(Cardinal ACalendarID) {
  // An id without a table of its own is read as Gregorian: its registered
  // table answers, rather than a new one that joins the registry (and stays
  // there) at every request.
  if (ACalendarID < 1 || ACalendarID > 12) ACalendarID = 1;
  if (TcxCustomCalendarTable* table = FindCalendarTable(ACalendarID))
    return TcxCalendarTableRef(table, [](TcxCustomCalendarTable*) {});
  auto* table = static_cast<TcxCustomCalendarTable*>(GetCalendarTableClass(ACalendarID)->Create(nullptr));
  const auto& tables = CalendarTables();
  // The constructor may have entered the new table in the registry. It would then be deleted a
  // second time at the end of the process if the reference owned it too.
  if (std::find(tables.begin(), tables.end(), table) != tables.end())
    return TcxCalendarTableRef(table, [](TcxCustomCalendarTable*) {});
  return TcxCalendarTableRef(table);
}

// Missing or unreadable locale data counts as 1, the Gregorian calendar.
Integer GetLocaleCalendarType() { return StrToIntDef(GetLocaleStr(GetThreadLocale(), LOCALE_ICALENDARTYPE, u"1"), 1); }

TcxCalendarTableRef GetLocaleCalendarTable() { return GetCalendarTable(Cardinal(GetLocaleCalendarType())); }

// A null table stands for the calendar of the current locale. The era calendars do not count as
// Gregorian here, although their classes derive from the Gregorian table.
bool IsGregorianCalendar(const TcxCustomCalendarTable* ATable) {
  Cardinal id = ATable ? ATable->CalendarID() : Cardinal(GetLocaleCalendarType());
  // A locale calendar without a table of its own is read as Gregorian.
  if (id < 1 || id > 12) id = 1;
  return id == 1 || id == 2 || (id >= 9 && id <= 12);
}

}  // namespace cxDateUtils
