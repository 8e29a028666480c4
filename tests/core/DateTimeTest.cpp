/*
 * Checks the conversion of dates and times between calendar parts, serial numbers, time stamps and
 * text, and the reading of the current time from a driven clock. A serial number counts days from
 * 1899-12-30, with the time of day as its fraction. Most tests run a table of cases through one
 * function and compare exact days directly but times in whole milliseconds. Formatting and parsing
 * mostly get their settings from Settings(), so they don't depend on the process-wide ones. Tests
 * that need the current date use the DateTimeClock fixture, which sets the wall clock and gives it
 * back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace qvTest;

// Both sides of a comparison go through this so that a failed check prints readable text.
std::string U8(const String& s) { return StringToUTF8(s); }

// Milliseconds of a TDateTime, for comparisons that must not hinge on float noise.
Int64 Ms(TDateTime dt) { return std::llround(dt * MSecsPerDay); }

// Settings with fixed English names and a 24-hour long time, independent of
// whatever the process-wide settings hold.
TFormatSettings Settings() {
  // A new copy for each call, so a test can change separators or pictures without touching another
  // test.
  TFormatSettings fs;
  fs.ShortDateFormat = u"M/d/yyyy";
  fs.LongDateFormat = u"dddd, MMMM d, yyyy";
  fs.ShortTimeFormat = u"h:mm AMPM";
  fs.LongTimeFormat = u"hh:nn:ss";
  fs.DateSeparator = u'/';
  fs.TimeSeparator = u':';
  fs.DecimalSeparator = u'.';
  return fs;
}

// A wall clock at the given local date and time, for Now/Date and the
// default year of short dates.
class DateTimeClock : public ::testing::Test {
 protected:
  // The clock is shared by the process, so driving it must be paired with the release in TearDown,
  // or later tests would run on a stopped clock.
  void SetUp() override { qvClock::Drive(true); }
  void TearDown() override { qvClock::Drive(false); }
  static void SetWall(Word y, Word m, Word d, Word h, Word n, Word s, Word ms) {
    // Turns the serial day into days since 1970, negative for earlier dates: 1899-12-29 is -1,
    // less 25569, giving -25570.
    const Int64 days = std::llround(EncodeDate(y, m, d)) - UnixDateDelta;
    // Counted forward from midnight also for days before 1970. 06:00 is 21600000, added to the
    // negative day count.
    const Int64 msOfDay = ((h * 60 + n) * 60 + s) * 1000 + ms;
    qvClock::SetLocalWallClock((days * MSecsPerDay + msOfDay) * 1000 + 123);  // stray microseconds are dropped
  }
};

TEST(DateTime, EncodeAndDecodeDateRoundTrip) {
  struct Case {
    Word y, m, d;
    // Whole days from 1899-12-30. 1900-03-01 is 61 because 1900 had no February 29: 2 for January
    // 1, plus 31 and 28.
    double serial;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 29, -1},      {1900, 1, 1, 2},        {1970, 1, 1, 25569},
      {2000, 2, 29, 36585}, {2000, 3, 1, 36586},     {1900, 3, 1, 61},       {2024, 12, 31, 45657},
      {1, 1, 1, -693593},   {9999, 12, 31, 2958465}, {1600, 2, 29, -109512}, {1752, 9, 14, -53797},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    Word y, m, d;
    DecodeDate(c.serial, y, m, d);
    // Packs the three parts into one number, 2000-02-29 into 20000229, so one check covers them
    // all.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
  }
  // Every day of a 400-year cycle and its neighbours survives the round trip.
  for (double serial = EncodeDate(1600, 1, 1); serial <= EncodeDate(2001, 12, 31); serial += 1) {
    Word y, m, d;
    DecodeDate(serial, y, m, d);
    // Stops at the first bad day; the loop covers about 146,000 of them.
    ASSERT_EQ(EncodeDate(y, m, d), serial);
  }
}

TEST(DateTime, NegativeDatesKeepAnAbsoluteTimePart) {
  Word y, m, d, h, n, s, ms;
  // The whole part picks the day and the fraction counts forward within it whatever the sign:
  // -1.25 is day -1 at 0.25, so 1899-12-29 06:00, not 18:00 of the day before.
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(EncodeDateTime(1899, 12, 30, 6, 0, 0, 0), 0.25);
  // With a negative day the time has to be subtracted, giving -3.75. In the next line the fraction
  // of the date and the sign of the time are both dropped: 2 + 0.5.
  EXPECT_EQ(ComposeDateTime(-3, 0.75), -3.75);
  EXPECT_EQ(ComposeDateTime(2.9, -0.5), 2.5);
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn", -1.25, Settings()), u"1899-12-29 06:00");
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn", -2.75, Settings()), u"1899-12-28 18:00");
}

TEST(DateTime, OutOfRangeValuesDecodeAsZeroAndTimeStampsRefuseThem) {
  // Start at 1 so that the zeros below show the outputs were really written.
  Word y = 1, m = 1, d = 1;
  // The first two values lie one day outside the range, which ends at -693593 (0001-01-01) and
  // 2958465 (9999-12-31).
  for (double v : {-693594.0, 2958466.0, 1e300, double(NAN), double(INFINITY)}) {
    DecodeDate(v, y, m, d);
    EXPECT_EQ(y + m + d, 0) << v;
  }
  // An undecodable date still formats, with zeros for numbers and nothing for the day name. The
  // time stamp conversion raises instead.
  EXPECT_EQ(FormatDateTime(u"yyyy/mm/dd dddd", 2958466.0, Settings()), u"0000/00/00 ");
  EXPECT_THROW(DateTimeToTimeStamp(NAN), EConvertError);
  EXPECT_THROW(DateTimeToTimeStamp(1e300), EConvertError);
  EXPECT_EQ(FormatDateTime(u"hh:nn", NAN, Settings()), u"00:00");
}

TEST(DateTime, LeapYearsAndMonthLengths) {
  struct Case {
    Word year;
    bool leap;
  } cases[] = {
      {1900, false}, {2000, true}, {2004, true}, {2023, false}, {2100, false}, {2400, true}, {1, false}, {4, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DaysInAMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
  EXPECT_EQ(DaysInAMonth(2023, 12), 31);
  // A month outside 1 to 12 gives 0 days instead of raising.
  EXPECT_EQ(DaysInAMonth(2023, 13), 0);
  // The first index is 1 for a leap year, the second is the month counted from 0, so this is
  // February.
  EXPECT_EQ(MonthDays[1][1], 29);
}

TEST(DateTime, EncodeRejectsBadArguments) {
  struct DateCase {
    Word y, m, d;
  } badDates[] = {
      {0, 1, 1}, {10000, 1, 1}, {2023, 0, 1}, {2023, 13, 1}, {2023, 1, 0}, {2023, 2, 29}, {1900, 2, 29}, {2023, 4, 31},
  };
  for (const DateCase& c : badDates) {
    // A marker value: a failed try must leave the output as it was. EncodeDate raises for the same
    // arguments.
    TDateTime out = 7;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out)) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(out, 7);
    EXPECT_EQ(MessageOf<EConvertError>([&] { EncodeDate(c.y, c.m, c.d); }), "Invalid argument to date encode");
  }
  struct TimeCase {
    Word h, n, s, ms;
  } badTimes[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  // The values are one past the largest allowed hour, minute, second and millisecond, one at a
  // time.
  for (const TimeCase& c : badTimes) {
    TDateTime out;
    EXPECT_FALSE(TryEncodeTime(c.h, c.n, c.s, c.ms, out));
    EXPECT_EQ(MessageOf<EConvertError>([&] { EncodeTime(c.h, c.n, c.s, c.ms); }), "Invalid argument to time encode");
  }
}

TEST(DateTime, EncodeAndDecodeTimeToTheMillisecond) {
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(Ms(EncodeTime(23, 59, 59, 999)), MSecsPerDay - 1);
  Word h, n, s, ms;
  // The added day number must have no effect on the decoded time.
  DecodeTime(EncodeTime(13, 45, 30, 250) + 12345, h, n, s, ms);
  EXPECT_EQ((std::vector<Word>{h, n, s, ms}), (std::vector<Word>{13, 45, 30, 250}));
  // Just under midnight rounds to the next day's 00:00, not to 24:00.
  const TDateTime almost = 40000 + 0.9999999999;
  DecodeTime(almost, h, n, s, ms);
  EXPECT_EQ(h + n + s + ms, 0);
  Word y, m, d;
  DecodeDate(almost, y, m, d);
  EXPECT_EQ(EncodeDate(y, m, d), 40001);
}

TEST(DateTime, DayOfWeekStartsOnSunday) {
  struct Case {
    Word y, m, d, dow;
  } cases[] = {
      {1899, 12, 30, 7}, {1899, 12, 29, 6}, {1, 1, 1, 2}, {2000, 1, 1, 7}, {2024, 2, 29, 5}, {2026, 12, 13, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DayOfWeek(ComposeDateTime(EncodeDate(c.y, c.m, c.d), 0.7)), c.dow) << c.y << "-" << c.m;
  // The day is cut toward zero: -1.5 belongs to day -1, a Friday (6). Rounding down would give day
  // -2 and a Thursday.
  EXPECT_EQ(DayOfWeek(-1.5), 6);
}

TEST(DateTime, TimeStampsCountDaysFromYearOneAndMillisecondsOfTheDay) {
  struct Case {
    TDateTime dt;
    // Written as milliseconds first, then the day. Day 1 is 0001-01-01, so the date is the serial
    // plus 693594: 45352 becomes 738946. The time 13:14:15.016 is 47655 seconds and 16
    // milliseconds, 47655016.
    TTimeStamp ts;
  } cases[] = {
      {0, {0, DateDelta}},
      {EncodeDateTime(1, 1, 1, 0, 0, 0, 0), {0, 1}},
      {EncodeDateTime(2024, 3, 1, 13, 14, 15, 16), {47655016, 738946}},
      {-1.25, {21600000, DateDelta - 1}},
  };
  for (const Case& c : cases) {
    const TTimeStamp ts = DateTimeToTimeStamp(c.dt);
    EXPECT_EQ(ts.Date, c.ts.Date) << c.dt;
    EXPECT_EQ(ts.Time, c.ts.Time) << c.dt;
    EXPECT_EQ(Ms(TimeStampToDateTime(ts)), Ms(c.dt)) << c.dt;
  }
  // Day 0 lies before the first valid one. The next two lines hold a valid day with a time just
  // below and just above the range 0 to MSecsPerDay - 1.
  EXPECT_EQ(MessageOf<EConvertError>([] { TimeStampToDateTime({0, 0}); }), "'0.0' is not a valid timestamp");
  EXPECT_THROW(TimeStampToDateTime({-1, 5}), EConvertError);
  EXPECT_THROW(TimeStampToDateTime({MSecsPerDay, 5}), EConvertError);
}

TEST(DateTime, FormatDateTimePictures) {
  const TFormatSettings fs = Settings();
  const TDateTime afternoon = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  // Half past midnight, for the hour that a 12-hour clock shows as 12 rather than 0.
  const TDateTime morning = EncodeDateTime(2009, 11, 22, 0, 30, 0, 5);
  // A run of letters longer than the longest form counts as that form, so zzzz gives 045 like zzz.
  // The picture c leaves out the time at exactly midnight, but one millisecond past is enough to
  // bring it back as 00:00:00. An empty picture works like c.
  struct Case {
    const char16_t* format;
    TDateTime value;
    const char16_t* expected;
  } cases[] = {
      {u"yyyy-mm-dd hh:nn:ss", afternoon, u"2024-03-05 14:07:09"},
      {u"hhnnss", afternoon, u"140709"},
      {u"d m yy y yyy", afternoon, u"5 3 24 24 2024"},
      {u"ddd dddd mmm mmmm", afternoon, u"Tue Tuesday Mar March"},
      {u"h:n:s.z zz zzz zzzz", afternoon, u"14:7:9.45 45 045 045"},
      {u"hh:mm", afternoon, u"14:07"},  // m after h is the minute
      {u"hh mm", afternoon, u"14 07"},
      {u"hh dd mm", afternoon, u"14 05 03"},  // ... but not after another letter
      {u"mm hh", afternoon, u"03 14"},
      {u"h:nn am/pm", afternoon, u"2:07 pm"},
      {u"h:nn AM/PM", morning, u"12:30 AM"},
      {u"h:nn a/p", afternoon, u"2:07 p"},
      {u"h:nn A/P", morning, u"12:30 A"},
      {u"hh:nn ampm", afternoon, u"02:07 PM"},
      {u"ampm h", afternoon, u"PM 2"},        // a marker before the hour also counts
      {u"hh 'ampm'", afternoon, u"14 ampm"},  // a quoted marker does not
      {u"hh 'x' ampm", afternoon, u"02 x PM"},
      {u"hh ax ampm", afternoon, u"14 ax PM"},  // an unknown "a" is text and ends the search
      {u"aaa aaaa", afternoon, u"Tue Tuesday"},
      {u"dd/mm/yyyy", afternoon, u"05/03/2024"},
      {u"'yyyy' \"dd\" q", afternoon, u"yyyy dd q"},
      {u"hh 'unclosed", afternoon, u"14 unclosed"},
      {u"ddddd", afternoon, u"3/5/2024"},
      {u"dddddd", afternoon, u"Tuesday, March 5, 2024"},
      {u"t | tt", afternoon, u"2:07 PM | 14:07:09"},
      {u"c", afternoon, u"3/5/2024 14:07:09"},
      {u"c", EncodeDate(2024, 3, 5), u"3/5/2024"},
      {u"c", EncodeDate(2024, 3, 5) + EncodeTime(0, 0, 0, 1), u"3/5/2024 00:00:00"},
      {u"", afternoon, u"3/5/2024 14:07:09"},
      {u"yy", EncodeDate(2005, 1, 1), u"05"},
      {u"yyyy", EncodeDate(33, 1, 1), u"0033"},
      {u"e ee g gg", afternoon, u"2024 2024  "},  // no eras: plain year, no name
      {u"dddd", 0, u"Saturday"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(FormatDateTime(c.format, c.value, fs)), U8(c.expected)) << U8(c.format);
}

TEST(DateTime, FormatDateTimeUsesTheSettings) {
  TFormatSettings fs = Settings();
  fs.DateSeparator = u'.';
  // Written wherever a picture has a colon. Though it is a picture letter itself, it goes out as
  // plain text: 09h30.
  fs.TimeSeparator = u'h';
  fs.ShortDateFormat = u"dd/mm/yyyy";
  fs.LongTimeFormat = u"hh:nn";
  // Months are counted from 0 here, so 2 is March. In the day names below, 0 is Sunday and 2 is
  // Tuesday.
  fs.ShortMonthNames[2] = u"mär";
  fs.LongDayNames[2] = u"Dienstag";
  fs.TimeAMString = u"vorm.";
  fs.TimePMString = u"nachm.";
  const TDateTime dt = EncodeDateTime(2024, 3, 5, 9, 30, 0, 0);
  EXPECT_EQ(U8(FormatDateTime(u"c", dt, fs)), "05.03.2024 09h30");
  EXPECT_EQ(U8(FormatDateTime(u"dddd d mmm", dt, fs)), "Dienstag 5 mär");
  EXPECT_EQ(U8(FormatDateTime(u"h ampm", dt, fs)), "9 vorm.");
  EXPECT_EQ(U8(DateToStr(dt, fs)), "05.03.2024");
  EXPECT_EQ(U8(TimeToStr(dt, fs)), "09h30");
  EXPECT_EQ(U8(DateTimeToStr(dt, fs)), "05.03.2024 09h30");
  fs.DateSeparator = 0;  // a missing separator writes nothing
  EXPECT_EQ(U8(FormatDateTime(u"yyyy/mm", dt, fs)), "202403");

  // Eras: the named era with the greatest offset below the year.
  fs.EraNames[0] = u"Old";
  // Offsets are subtracted from the year: 2024 - 2018 gives year 6 of New, and 1950 - 1900 gives
  // 50 of Old. 1850 lies below both offsets, so it has no era name and keeps its plain year.
  fs.EraYearOffsets[0] = 1900;
  fs.EraNames[1] = u"New";
  fs.EraYearOffsets[1] = 2018;
  EXPECT_EQ(U8(FormatDateTime(u"g e ee", dt, fs)), "New 6 06");
  EXPECT_EQ(U8(FormatDateTime(u"gg e", EncodeDate(1950, 1, 1), fs)), "Old 50");
  EXPECT_EQ(U8(FormatDateTime(u"g|e", EncodeDate(1850, 1, 1), fs)), "|1850");
}

TEST(DateTime, NestedFormatsExpandOnlyOneLevel) {
  TFormatSettings fs = Settings();
  fs.ShortDateFormat = u"[ddddd]";  // refers to itself
  fs.LongTimeFormat = u"<c>";
  // The short date picture is expanded once; the ddddd found inside it writes nothing, which ends
  // what would otherwise be an endless expansion.
  EXPECT_EQ(U8(FormatDateTime(u"ddddd", 1, fs)), "[]");
  // The nested c would write a date, a space and a time. Both parts are pictures and stay empty,
  // so only the space is left. The value needs a time of day, as c drops the time part at
  // midnight.
  EXPECT_EQ(U8(FormatDateTime(u"tt", 1.5, fs)), "< >");
}

TEST(DateTime, DefaultSettingsUseTheTwelveHourClock) {
  // No settings are passed from here on, so the process-wide ones are used and must still hold
  // their defaults.
  const TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
  EXPECT_EQ(U8(DateTimeToStr(dt)), "3/5/2024 2:07:09 PM");
  EXPECT_EQ(U8(DateToStr(dt)), "3/5/2024");
  EXPECT_EQ(U8(TimeToStr(EncodeTime(0, 5, 0, 0))), "12:05:00 AM");
  EXPECT_EQ(U8(FormatDateTime(u"dddddd", dt)), "Tuesday, March 5, 2024");
}

TEST(DateTime, ParsesDatesInTheOrderOfTheShortDateFormat) {
  TFormatSettings mdy = Settings();
  TFormatSettings dmy = Settings();
  dmy.ShortDateFormat = u"dd.MM.yyyy";
  dmy.DateSeparator = u'.';
  TFormatSettings ymd = Settings();
  ymd.ShortDateFormat = u"yyyy-MM-dd";
  ymd.DateSeparator = u'-';
  // Spaces around the parts and one separator after a complete date are accepted. A four-digit
  // year is taken as written, so 0001 is the year 1.
  struct Case {
    const TFormatSettings* fs;
    const char16_t* text;
    Word y, m, d;
  } cases[] = {
      {&mdy, u"3/5/2024", 2024, 3, 5},   {&mdy, u" 03 / 05 / 2024 ", 2024, 3, 5}, {&mdy, u"12/31/1999/", 1999, 12, 31},
      {&mdy, u"2/29/2000", 2000, 2, 29}, {&dmy, u"5.3.2024", 2024, 3, 5},         {&dmy, u"31.12.0001", 1, 12, 31},
      {&ymd, u"2024-03-05", 2024, 3, 5}, {&ymd, u"9999-12-31", 9999, 12, 31},
  };
  for (const Case& c : cases) {
    TDateTime dt = -7;
    ASSERT_TRUE(TryStrToDate(c.text, dt, *c.fs)) << U8(c.text);
    EXPECT_EQ(dt, EncodeDate(c.y, c.m, c.d)) << U8(c.text);
    EXPECT_EQ(StrToDate(c.text, *c.fs), dt);
  }
}

TEST(DateTime, RejectsBadDatesWithAClearError) {
  const TFormatSettings fs = Settings();
  // Among these are an empty year after the second separator, a separator other than the one in
  // the settings, a number too large for any part, and a full-width digit, which does not count as
  // a digit.
  const char16_t* bad[] = {
      u"",          u"   ",       u"3",          u"3/",
      u"3/5/",      u"/3/5",      u"2/30/2024",  u"13/1/2024",
      u"0/1/2024",  u"3/5/0000",  u"3-5-2024",   u"3/5/2024x",
      u"3/5/20245", u"a3/5/2024", u"3/5/2024 1", u"99999999999/1/1",
      u"３/5/2024",
  };
  for (const char16_t* text : bad) {
    // Must still be 42 after the failure; the raising form is then checked to quote the text
    // unchanged.
    TDateTime dt = 42;
    EXPECT_FALSE(TryStrToDate(text, dt, fs)) << U8(text);
    EXPECT_EQ(dt, 42) << U8(text);
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToDate(text, fs); }), "'" + U8(text) + "' is not a valid date");
  }
}

TEST(DateTime, ParsesTimesWithOptionalPartsAndNoonMarkers) {
  TFormatSettings fs = Settings();
  // Missing parts count as 0, and a marker may stand before or after the time. The digits after
  // the decimal separator are a count of milliseconds, not a fraction: 1:02:03.5 means 5 ms, not
  // 500.
  struct Case {
    const char16_t* text;
    Word h, n, s, ms;
  } cases[] = {
      {u"14:07:09", 14, 7, 9, 0},         {u"14:07", 14, 7, 0, 0},        {u"7", 7, 0, 0, 0},
      {u" 1 : 2 : 3 ", 1, 2, 3, 0},       {u"1:02:03.250", 1, 2, 3, 250}, {u"1:02:03.5", 1, 2, 3, 5},
      {u"2:07 PM", 14, 7, 0, 0},          {u"2:07pm", 14, 7, 0, 0},       {u"12:30 AM", 0, 30, 0, 0},
      {u"12:30 PM", 12, 30, 0, 0},        {u"PM 2:07", 14, 7, 0, 0},      {u"am 11", 11, 0, 0, 0},
      {u"23:59:59.999", 23, 59, 59, 999},
  };
  for (const Case& c : cases) {
    TDateTime t = -1;
    ASSERT_TRUE(TryStrToTime(c.text, t, fs)) << U8(c.text);
    EXPECT_EQ(Ms(t), Ms(EncodeTime(c.h, c.n, c.s, c.ms))) << U8(c.text);
  }
  fs.TimeSeparator = u'.';
  fs.DecimalSeparator = u',';
  fs.TimeAMString = u"vorm.";
  fs.TimePMString = u"nachm.";
  // With a dot between the parts, the comma starts the milliseconds, here 6. The marker is matched
  // without regard to case.
  EXPECT_EQ(Ms(StrToTime(u"3.04.05,6 NACHM.", fs)), Ms(EncodeTime(15, 4, 5, 6)));
  EXPECT_EQ(Ms(StrToTime(u"3.04 PM", fs)), Ms(EncodeTime(15, 4, 0, 0)));  // English markers always work
}

TEST(DateTime, RejectsBadTimesWithAClearError) {
  const TFormatSettings fs = Settings();
  // With a marker the hour must lie in 1 to 12, so 13:00 PM and 0:30 AM fail although both hours
  // are valid without one. A separator must be followed by a number, and only one marker is
  // allowed.
  const char16_t* bad[] = {
      u"",     u"24:00", u"12:60",  u"1:2:60", u"1:2:3.1000", u"13:00 PM",  u"0:30 AM", u"1:",
      u"1::2", u"1:2:",  u"1:2:3.", u"PM",     u"1:2 xx",     u"1:2 PM PM", u"-1:00",   u"12345",
  };
  for (const char16_t* text : bad) {
    TDateTime t = 42;
    EXPECT_FALSE(TryStrToTime(text, t, fs)) << U8(text);
    EXPECT_EQ(t, 42) << U8(text);
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToTime(text, fs); }), "'" + U8(text) + "' is not a valid time");
  }
}

TEST(DateTime, ParsesDateAndTimeTogetherOrATimeAlone) {
  const TFormatSettings fs = Settings();
  // A time alone gets day 0, so its value is just the fraction. 12/29/1899 06:00 checks that a
  // negative day is joined with its time as -1.25, not -0.75.
  struct Case {
    const char16_t* text;
    TDateTime expected;
  } cases[] = {
      {u"3/5/2024 14:07:09", EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)},
      {u"3/5/2024 2:07 PM", EncodeDateTime(2024, 3, 5, 14, 7, 0, 0)},
      {u"3/5/2024", EncodeDate(2024, 3, 5)},
      {u"12/29/1899 06:00", -1.25},
      {u"14:07", EncodeTime(14, 7, 0, 0)},
  };
  for (const Case& c : cases) {
    TDateTime dt = 0;
    ASSERT_TRUE(TryStrToDateTime(c.text, dt, fs)) << U8(c.text);
    EXPECT_EQ(Ms(dt), Ms(c.expected)) << U8(c.text);
  }
  // Round trip through the text of DateTimeToStr.
  const TDateTime dt = EncodeDateTime(2031, 7, 4, 23, 1, 2, 0);
  EXPECT_EQ(Ms(StrToDateTime(DateTimeToStr(dt, fs), fs)), Ms(dt));

  // One bad half is enough to refuse the whole text, and the output stays as it was.
  for (const char16_t* text :
       {u"3/5/2024 14:07 junk", u"3/5/2024 25:00", u"3/5/2024 //", u"x", u"", u"2/30/2024 1:00"}) {
    TDateTime out = 42;
    EXPECT_FALSE(TryStrToDateTime(text, out, fs)) << U8(text);
    EXPECT_EQ(out, 42);
    EXPECT_EQ(MessageOf<EConvertError>([&] { StrToDateTime(text, fs); }),
              "'" + U8(text) + "' is not a valid date and time");
  }
}

TEST_F(DateTimeClock, NowDateAndTimeFollowTheWallClock) {
  SetWall(2026, 12, 12, 18, 30, 15, 250);
  EXPECT_EQ(Ms(Now()), Ms(EncodeDateTime(2026, 12, 12, 18, 30, 15, 250)));
  EXPECT_EQ(Date(), EncodeDate(2026, 12, 12));
  EXPECT_EQ(Ms(Time()), Ms(EncodeTime(18, 30, 15, 250)));
  // 18:30:15 plus six hours is 00:30:15 on the next day, so the date has to move on with the time.
  qvClock::Advance(Int64(6) * 3600 * 1000000);  // past midnight
  EXPECT_EQ(Date(), EncodeDate(2026, 12, 13));
  EXPECT_EQ(U8(FormatDateTime(u"yyyy-mm-dd hh:nn:ss", Now(), Settings())), "2026-12-13 00:30:15");

  // Before 1970 the clock is negative; before 1899 the date is too.
  SetWall(1969, 12, 31, 23, 0, 0, 0);
  EXPECT_EQ(Ms(Now()), Ms(EncodeDateTime(1969, 12, 31, 23, 0, 0, 0)));
  SetWall(1899, 12, 29, 6, 0, 0, 0);
  // Can be compared exactly: the 123 microseconds added by SetWall are dropped, and a quarter day
  // has no rounding error. The date part is -1, while the time part stays positive.
  EXPECT_EQ(Now(), -1.25);
  EXPECT_EQ(Date(), -1);
  EXPECT_EQ(Time(), 0.25);
}

TEST_F(DateTimeClock, ShortYearsFollowTheCenturyWindowAndMissingYearsAreThisYear) {
  SetWall(2026, 6, 1, 12, 0, 0, 0);
  TFormatSettings fs = Settings();
  struct Case {
    // The window sets how many years before the current one the hundred-year span begins. With 50
    // in 2026 it runs from 1976 to 2075, so 76 is 1976 and 75 is 2075. A window of 0 keeps short
    // years in the current century, making 99 into 2099. Three digits are no longer a short year:
    // 075 is the year 75.
    Word window;
    const char16_t* text;
    Word year;
  } cases[] = {
      {50, u"1/1/76", 1976}, {50, u"1/1/75", 2075}, {50, u"1/1/00", 2000}, {50, u"1/1/99", 1999}, {50, u"1/1/5", 2005},
      {0, u"1/1/99", 2099},  {0, u"1/1/00", 2000},  {50, u"1/1/075", 75},  {50, u"1/1", 2026},    {50, u"12/31", 2026},
  };
  for (const Case& c : cases) {
    fs.TwoDigitYearCenturyWindow = c.window;
    Word y, m, d;
    DecodeDate(StrToDate(c.text, fs), y, m, d);
    EXPECT_EQ(y, c.year) << U8(c.text) << " window " << c.window;
  }
  // The order of day and month still follows the picture when the year is left out, so 5/3 is
  // March 5 of the clock's year.
  fs.ShortDateFormat = u"dd/MM/yyyy";
  Word y, m, d;
  DecodeDate(StrToDate(u"5/3", fs), y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20260305);
}

}  // namespace
