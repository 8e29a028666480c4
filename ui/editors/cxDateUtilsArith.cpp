// Gregorian date arithmetic for the date editors and calendars.

#include <cmath>

#include "core/DateTime.h"
#include "ui/editors/cxDateUtils.h"

namespace cxDateUtils {

// Months count from 1, so a step back from January lands on December of the year before.
void StepMonthBack(Word& AYear, Word& AMonth) {
  if (AMonth <= 1) {
    AMonth = 12;
    --AYear;
  } else {
    --AMonth;
  }
}

void StepMonthForward(Word& AYear, Word& AMonth) {
  if (AMonth >= 12) {
    AMonth = 1;
    ++AYear;
  } else {
    ++AMonth;
  }
}

// Whole years go straight to AYear and the remainder, which keeps the sign of ADelta, to AMonth;
// one correction is enough as long as AMonth comes in as 1 to 12. For January 2024 and -14 the
// parts are -1 and -2: month -1 becomes 11 and the year 2022. The result is only ADelta / 12, here
// -1, without the carry.
Integer ShiftMonth(Integer& AYear, Integer& AMonth, Integer ADelta) {
  const Integer years = ADelta / 12;
  AYear += years;
  AMonth += ADelta % 12;
  if (AMonth <= 0) {
    --AYear;
    AMonth += 12;
  } else if (AMonth > 12) {
    ++AYear;
    AMonth -= 12;
  }
  return years;
}

Integer GetDatePart(Integer APart, const TcxCustomCalendarTable* ATable, TDateTime ADate) {
  Integer y, m, d;
  if (ATable) {
    const TcxDateTime dt = ATable->FromDateTime(ADate);
    y = Integer(dt.Year), m = Integer(dt.Month), d = Integer(dt.Day);
  } else {
    Word wy, wm, wd;
    DecodeDate(ADate, wy, wm, wd);
    y = wy, m = wm, d = wd;
  }
  return APart == 0 ? y : APart == 1 ? m : d;
}

bool IsGregorianLeapYear(Integer AYear) { return (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0; }

Integer CountDaysInMonth(Integer AYear, Integer AMonth) {
  static const Integer lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AMonth < 1 || AMonth > 12) return 0;
  return lengths[AMonth - 1] + (AMonth == 2 && IsGregorianLeapYear(AYear) ? 1 : 0);
}

Integer ClampDayToMonth(Integer AYear, Integer AMonth, Integer ADay) {
  if (ADay <= 0) return 1;
  return std::min(ADay, CountDaysInMonth(AYear, AMonth));
}

TDateTime ExtractTimeOfDay(TDateTime ADate) {
  if (ADate == NullDate) return 0;
  return DateTimeToTimeStamp(ADate).Time / double(MSecsPerDay);
}

TDateTime ExtractDateOnly(TDateTime ADate) {
  if (ADate == NullDate) return ADate;
  TTimeStamp ts = DateTimeToTimeStamp(ADate);
  ts.Time = 0;
  return TimeStampToDateTime(ts);
}

Integer GetWeekDayIndex(TDateTime ADate) {
  const Integer weekDay = DayOfWeek(ADate) - 1;
  return (weekDay - cxFormats::GetFormatController()->StartOfWeek() + 7) % 7;
}

TDateTime GetMinDate() { return EncodeDate(Word(MinYear), 1, 1); }

bool IsDateInSupportedRange(TDateTime ADate) {
  if (ADate == NullDate) return true;
  return ADate >= GetMinDate() && ADate <= MaxDate;
}

TDateTime GetWeekStartDate(TDateTime ADate, TDay AStartOfWeek) {
  const TDateTime whole = ExtractDateOnly(ADate);
  const Integer weekDay = DayOfWeek(whole) - 1;
  return whole - ((weekDay - Integer(AStartOfWeek) + 7) % 7);
}

// January 4 lies in the first week with at least four days in the new year and January 7 in the
// first full week, so the start of the week around that day is the answer.
TDateTime GetFirstWeekStart(Integer AYear, TDay AStartOfWeek, TcxFirstWeekOfYear AFirstWeekOfYear) {
  Word day = 1;
  if (AFirstWeekOfYear == fwyFirstFourDays)
    day = 4;
  else if (AFirstWeekOfYear == fwyFirstFullWeek)
    day = 7;
  return GetWeekStartDate(EncodeDate(Word(AYear), 1, day), AStartOfWeek);
}

Integer GetGregorianWeekNumber(TDay AStartOfWeek, TcxFirstWeekOfYear AFirstWeekOfYear, TDateTime ADate) {
  if (AFirstWeekOfYear == fwySystem) AFirstWeekOfYear = GetLocaleFirstWeekOfYear();
  const TDateTime whole = ExtractDateOnly(ADate);
  Word y, m, d;
  DecodeDate(whole, y, m, d);
  // The last days of December may already belong to week 1 of the next year: with Monday weeks and
  // the four-day rule 2024-12-30 does, as its week holds 2025-01-04.
  if (m == 12 && y < MaxYear && whole >= GetFirstWeekStart(y + 1, AStartOfWeek, AFirstWeekOfYear)) return 1;
  TDateTime start = GetFirstWeekStart(y, AStartOfWeek, AFirstWeekOfYear);
  // January days before the first week count on from the year before: 2023-01-01 under the same
  // rules is 363 days after 2022-01-03, which gives 51 + 1 = week 52.
  if (m == 1 && whole < start && y > 1) start = GetFirstWeekStart(y - 1, AStartOfWeek, AFirstWeekOfYear);
  return Integer(std::floor((whole - start) / 7)) + 1;
}

}  // namespace cxDateUtils
