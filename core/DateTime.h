#pragma once
// Dates and times as TDateTime: whole days since 1899-12-30, the time of day
// as the fraction. Before that day the value is negative while the time part
// stays positive: -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
//
// Routines that depend on the locale take an optional TFormatSettings; without
// one they use FormatSettings().

#include "core/Types.h"

struct TFormatSettings;

// A date and time as two integers: milliseconds since midnight, and days since
// 0001-01-01 plus one (so 0001-01-01 is 1 and a valid Date is never 0).
struct TTimeStamp {
  Integer Time = 0;
  Integer Date = 0;
  friend bool operator==(const TTimeStamp&, const TTimeStamp&) = default;
};

constexpr Integer HoursPerDay = 24;
constexpr Integer MinsPerHour = 60;
constexpr Integer SecsPerMin = 60;
constexpr Integer MSecsPerSec = 1000;
constexpr Integer MinsPerDay = HoursPerDay * MinsPerHour;
constexpr Integer SecsPerDay = MinsPerDay * SecsPerMin;
constexpr Integer MSecsPerDay = SecsPerDay * MSecsPerSec;
// Days from 0001-01-01 to 1899-12-30, and from 1899-12-30 to 1970-01-01.
constexpr Integer DateDelta = 693594;
constexpr Integer UnixDateDelta = 25569;

// Days of each month, January first; the second row is for leap years.
extern const Word MonthDays[2][12];

bool IsLeapYear(Word year);
// 0 for a month outside 1..12.
Word DaysInAMonth(Word year, Word month);

// Years 1..9999, months 1..12, days within the month; false (and `date` left
// alone) otherwise. EncodeDate raises EConvertError "Invalid argument to date encode".
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
TDateTime EncodeDate(Word year, Word month, Word day);
// Hours 0..23, minutes and seconds 0..59, milliseconds 0..999. EncodeTime raises
// EConvertError "Invalid argument to time encode".
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);

// A value outside 0001-01-01 .. 9999-12-31 decodes as 0/0/0.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
// Times are taken to the nearest millisecond.
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
// 1 = Sunday .. 7 = Saturday.
Word DayOfWeek(TDateTime date);

// A whole day and a time of day joined the way TDateTime stores them.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// DateTimeToTimeStamp raises EConvertError for a value that is not a number or
// lies millions of years away; TimeStampToDateTime for a Date below 1 or a Time
// outside the day.
TTimeStamp DateTimeToTimeStamp(TDateTime dateTime);
TDateTime TimeStampToDateTime(const TTimeStamp& timeStamp);

// The local wall clock of core/Clock.h, to the millisecond.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Picture language:
//   c        short date, then a space and the long time unless the time is 00:00:00.000
//   d dd     day; ddd dddd short/long day name; ddddd short date; dddddd long date
//   m mm     month (minutes right after an h); mmm mmmm short/long month name
//   yy yyyy  two- or four-digit year
//   e ee g gg era year and era name from EraNames/EraYearOffsets (the plain year
//            and no name when the settings have no era for the date)
//   h hh n nn s ss z zzz   hour, minute, second, millisecond
//   t tt     short/long time
//   am/pm a/p ampm   noon marker; makes a preceding h count 12 hours
//   /  :     DateSeparator and TimeSeparator
//   '...' "..."      literal text; any other character is copied
// An empty format means "c".
String FormatDateTime(const String& format, TDateTime dateTime);
String FormatDateTime(const String& format, TDateTime dateTime, const TFormatSettings& settings);
String DateTimeToStr(TDateTime dateTime);
String DateTimeToStr(TDateTime dateTime, const TFormatSettings& settings);
String DateToStr(TDateTime date);
String DateToStr(TDateTime date, const TFormatSettings& settings);
String TimeToStr(TDateTime time);
String TimeToStr(TDateTime time, const TFormatSettings& settings);

// Dates are two or three numbers split by DateSeparator, in the order of the
// short date format; a missing year is this year, and a year of up to two
// digits falls in the hundred years that TwoDigitYearCenturyWindow selects.
// Times are hours with optional minutes, seconds and milliseconds (after
// DecimalSeparator), split by TimeSeparator, with an optional AM/PM marker
// before or after. Blanks around the parts are skipped; nothing else may follow.
bool TryStrToDate(const String& s, TDateTime& value);
bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& settings);
bool TryStrToTime(const String& s, TDateTime& value);
bool TryStrToTime(const String& s, TDateTime& value, const TFormatSettings& settings);
// A date followed by an optional time, or a time alone.
bool TryStrToDateTime(const String& s, TDateTime& value);
bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& settings);
// These raise EConvertError "'<s>' is not a valid date" / "... time" / "... date and time".
TDateTime StrToDate(const String& s);
TDateTime StrToDate(const String& s, const TFormatSettings& settings);
TDateTime StrToTime(const String& s);
TDateTime StrToTime(const String& s, const TFormatSettings& settings);
TDateTime StrToDateTime(const String& s);
TDateTime StrToDateTime(const String& s, const TFormatSettings& settings);
