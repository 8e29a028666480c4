/*
 * Converts between TSQLTimeStamp and TDateTime and orders two time stamps. Both conversions work
 * to the millisecond, and comparison uses the raw fields without checking them.
 */
#include "core/SqlTimSt.h"

#include <cmath>

#include "core/DateTime.h"
#include "core/Exceptions.h"

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& v) {
  // Checked before the cast to Word, which would turn 65536 into 0 and let it pass.
  if (v.Fractions > 999) throw EConvertError(u"Invalid argument to time encode");
  const TDateTime time = EncodeTime(v.Hour, v.Minute, v.Second, static_cast<Word>(v.Fractions));
  if (v.Year == 0 && v.Month == 0 && v.Day == 0) return time;
  TDateTime date;
  if (v.Year < 1 || !TryEncodeDate(static_cast<Word>(v.Year), v.Month, v.Day, date))
    throw EConvertError(u"Invalid argument to date encode");
  return ComposeDateTime(date, time);
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime value) {
  // Through the time stamp, so that rounding to the millisecond carries into the day.
  const TTimeStamp ts = DateTimeToTimeStamp(value);
  Word y, m, d;
  DecodeDate(TimeStampToDateTime({0, ts.Date}), y, m, d);
  if (y == 0) throw EConvertError(u"Invalid argument to date encode");
  TSQLTimeStamp r;
  r.Year = static_cast<SmallInt>(y);
  r.Month = m;
  r.Day = d;
  // Time is milliseconds since midnight: 45296789 gives hour 12, minute 754 % 60 = 34, second
  // 45296 % 60 = 56 and fraction 789.
  r.Hour = static_cast<Word>(ts.Time / 3600000);
  r.Minute = static_cast<Word>(ts.Time / 60000 % 60);
  r.Second = static_cast<Word>(ts.Time / 1000 % 60);
  r.Fractions = static_cast<LongWord>(ts.Time % 1000);
  return r;
}

Integer SQLTimeStampCompare(const TSQLTimeStamp& a, const TSQLTimeStamp& b) {
  // Int64 holds the signed year and the unsigned fractions alike, so the comparison mixes no
  // signs.
  const Int64 fa[] = {a.Year, a.Month, a.Day, a.Hour, a.Minute, a.Second, a.Fractions};
  const Int64 fb[] = {b.Year, b.Month, b.Day, b.Hour, b.Minute, b.Second, b.Fractions};
  for (int i = 0; i < 7; ++i)
    if (fa[i] != fb[i]) return fa[i] < fb[i] ? -1 : 1;
  return 0;
}
