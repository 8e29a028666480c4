#include "core/SqlTimSt.h"

#include <cmath>

#include "core/Exceptions.h"

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Days from 0001-01-01 to the date, proleptic Gregorian.
Int64 DayNumber(int y, int m, int d) {
  Int64 n = 0;
  const int py = y - 1;
  n = Int64(py) * 365 + py / 4 - py / 100 + py / 400;
  for (int i = 1; i < m; ++i) n += DaysInMonth(y, i);
  return n + d - 1;
}

constexpr Int64 kDay18991230 = 693593;  // DayNumber(1899, 12, 30)

void DayNumberToDate(Int64 n, int& y, int& m, int& d) {
  // 400-year cycles of 146097 days.
  Int64 cycles = n / 146097;
  Int64 rest = n % 146097;
  y = static_cast<int>(cycles * 400) + 1;
  int c = static_cast<int>(rest / 36524);
  if (c == 4) c = 3;
  rest -= Int64(c) * 36524;
  y += c * 100;
  const int q = static_cast<int>(rest / 1461);
  rest -= Int64(q) * 1461;
  y += q * 4;
  int r = static_cast<int>(rest / 365);
  if (r == 4) r = 3;
  rest -= Int64(r) * 365;
  y += r;
  m = 1;
  while (rest >= DaysInMonth(y, m)) rest -= DaysInMonth(y, m++);
  d = static_cast<int>(rest) + 1;
}

}  // namespace

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& v) {
  if (v.Hour > 23 || v.Minute > 59 || v.Second > 59 || v.Fractions > 999)
    throw EConvertError(u"Invalid argument to time encode");
  const double time = (v.Hour * 3600000.0 + v.Minute * 60000.0 + v.Second * 1000.0 + v.Fractions) / 86400000.0;
  if (v.Year == 0 && v.Month == 0 && v.Day == 0) return time;
  if (v.Year < 1 || v.Year > 9999 || v.Month < 1 || v.Month > 12 || v.Day < 1 || v.Day > DaysInMonth(v.Year, v.Month))
    throw EConvertError(u"Invalid argument to date encode");
  const double date = static_cast<double>(DayNumber(v.Year, v.Month, v.Day) - kDay18991230);
  // Before 1899-12-30 the time part counts away from zero.
  return date < 0 ? date - time : date + time;
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value) {
  TSQLTimeStamp r;
  if (!std::isfinite(value)) throw EConvertError(u"Invalid argument to date encode");
  // Whole milliseconds, rounded, as the date-time decoding of the run time does.
  const double days = std::trunc(value);
  Int64 ms = static_cast<Int64>(std::llround(std::fabs(value - days) * 86400000.0));
  Int64 dayNo = static_cast<Int64>(days);
  if (ms >= 86400000) {
    ms -= 86400000;
    dayNo += value < 0 ? -1 : 1;
  }
  const Int64 n = dayNo + kDay18991230;
  if (n < 0 || n > DayNumber(9999, 12, 31)) throw EConvertError(u"Invalid argument to date encode");
  int y, m, d;
  DayNumberToDate(n, y, m, d);
  r.Year = static_cast<SmallInt>(y);
  r.Month = static_cast<Word>(m);
  r.Day = static_cast<Word>(d);
  r.Hour = static_cast<Word>(ms / 3600000);
  r.Minute = static_cast<Word>(ms / 60000 % 60);
  r.Second = static_cast<Word>(ms / 1000 % 60);
  r.Fractions = static_cast<LongWord>(ms % 1000);
  return r;
}

Integer SQLTimeStampCompare(const TSQLTimeStamp& a, const TSQLTimeStamp& b) {
  const Int64 fa[] = {a.Year, a.Month, a.Day, a.Hour, a.Minute, a.Second, a.Fractions};
  const Int64 fb[] = {b.Year, b.Month, b.Day, b.Hour, b.Minute, b.Second, b.Fractions};
  for (int i = 0; i < 7; ++i)
    if (fa[i] != fb[i]) return fa[i] < fb[i] ? -1 : 1;
  return 0;
}
