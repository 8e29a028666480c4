/*
 * Checks locale-dependent formatting from two sources: the process locale, read through setlocale
 * into the shared format settings, and built-in values looked up by locale identifier. The fixture
 * saves the process locale and the settings, and a test picks its starting locale with Use before
 * it looks at anything. Later tests go through date and time pictures, non-Gregorian calendars,
 * parsing of date text and the time zone. Overrides, the thread locale and the TZ variable are
 * process state that the fixture does not put back, so the tests that change them undo it
 * themselves.
 */
#include "core/Locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/FormatSettings.h"
#include "core/Utf.h"
#include "tests/support/TextOf.h"

namespace {

// Switches the process locale for one test and puts everything back after.
class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null name only queries. The returned string belongs to the C library and a later setlocale
    // may overwrite it, hence the copy.
    saved_ = setlocale(LC_ALL, nullptr);
    savedSettings_ = FormatSettings();
  }
  // The order matters: the process locale goes back first so that the refresh runs under it, and
  // the saved settings are assigned last so that nothing overwrites them.
  void TearDown() override {
    setlocale(LC_ALL, saved_.c_str());
    qvLocale::RefreshUserLocale();
    FormatSettings() = savedSettings_;
  }
  // Returns False when the system does not have the locale, leaving the settings unread. The
  // callers assert on the result, so a machine without the locale fails the test instead of
  // skipping it.
  bool Use(const char* name) {
    if (!setlocale(LC_ALL, name)) return false;
    ReadFormatSettings();
    return true;
  }
  std::string saved_;
  TFormatSettings savedSettings_;
};

// Does not check ranges, so tests can build dates such as February 30. The weekday is not filled
// in either, yet pictures with dddd are expected to show the right one.
TSystemTime Stamp(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  TSystemTime t;
  t.wYear = static_cast<Word>(y), t.wMonth = static_cast<Word>(m), t.wDay = static_cast<Word>(d);
  t.wHour = static_cast<Word>(h), t.wMinute = static_cast<Word>(n), t.wSecond = static_cast<Word>(s);
  return t;
}

TEST_F(LocaleTest, FormatSettingsOfTheCLocale) {
  ASSERT_TRUE(Use("C"));
  const TFormatSettings& fs = FormatSettings();
  EXPECT_EQ(u'.', fs.DecimalSeparator);
  EXPECT_EQ(u'/', fs.DateSeparator);
  EXPECT_EQ(u':', fs.TimeSeparator);
  // The C locale defines its date as %m/%d/%y, which corresponds to this picture with two-digit
  // fields.
  EXPECT_EQ("MM/dd/yy", S(fs.ShortDateFormat));
  EXPECT_EQ("HH:mm:ss", S(fs.LongTimeFormat));
  EXPECT_EQ("HH:mm", S(fs.ShortTimeFormat));
  EXPECT_EQ("AM", S(fs.TimeAMString));
  EXPECT_EQ("January", S(fs.LongMonthNames[0]));
  EXPECT_EQ("Sun", S(fs.ShortDayNames[0]));
  EXPECT_EQ("Su", S(fs.ShortestDayNames[0]));
  EXPECT_EQ(LOCALE_INVARIANT, GetUserDefaultLCID());
}

TEST_F(LocaleTest, FormatSettingsOfUsEnglish) {
  ASSERT_TRUE(Use("en_US.UTF-8"));
  const TFormatSettings& fs = FormatSettings();
  EXPECT_EQ(u'.', fs.DecimalSeparator);
  EXPECT_EQ(u',', fs.ThousandSeparator);
  EXPECT_EQ(u',', fs.ListSeparator);
  // This comes from the process locale, hence the padded MM/dd. The built-in values for the same
  // identifier give M/d/yyyy, as the tests that start from the C locale show.
  EXPECT_EQ("MM/dd/yyyy", S(fs.ShortDateFormat));
  EXPECT_EQ("dddd, MMMM d, yyyy", S(fs.LongDateFormat));
  EXPECT_EQ("hh:mm:ss AMPM", S(fs.LongTimeFormat));
  EXPECT_EQ("hh:mm AMPM", S(fs.ShortTimeFormat));
  EXPECT_EQ("PM", S(fs.TimePMString));
  EXPECT_EQ("$", S(fs.CurrencyString));
  EXPECT_EQ(0, fs.CurrencyFormat);
  EXPECT_EQ(1, fs.NegCurrFormat);  // "-$1"
  EXPECT_EQ(2, fs.CurrencyDecimals);
  // Counted from Monday as 0, so Sunday is 6. The day name arrays start at Sunday instead, with
  // Sunday at index 0.
  EXPECT_EQ(6, fs.FirstDayOfWeek);  // Sunday
  EXPECT_EQ(0, fs.FirstWeekOfYear);
  EXPECT_EQ("A.D.", S(fs.EraNames[0]));
  EXPECT_EQ(LANG_EN_US, GetUserDefaultLCID());
}

TEST_F(LocaleTest, FormatSettingsOfGerman) {
  ASSERT_TRUE(Use("de_DE.UTF-8"));
  const TFormatSettings& fs = FormatSettings();
  EXPECT_EQ(u',', fs.DecimalSeparator);
  EXPECT_EQ(u'.', fs.ThousandSeparator);
  EXPECT_EQ(u'.', fs.DateSeparator);
  EXPECT_EQ(u';', fs.ListSeparator);
  EXPECT_EQ("dd.MM.yyyy", S(fs.ShortDateFormat));
  EXPECT_EQ("dddd, d. MMMM yyyy", S(fs.LongDateFormat));
  EXPECT_EQ("HH:mm:ss", S(fs.LongTimeFormat));
  // German uses the 24-hour clock and has no marker text, so the string stays empty.
  EXPECT_EQ("", S(fs.TimeAMString));
  EXPECT_EQ("\u20AC", S(fs.CurrencyString));
  EXPECT_EQ(3, fs.CurrencyFormat);  // "1 €"
  EXPECT_EQ(8, fs.NegCurrFormat);   // "-1 €"
  EXPECT_EQ("M\u00E4rz", S(fs.LongMonthNames[2]));
  EXPECT_EQ("Sonntag", S(fs.LongDayNames[0]));
  EXPECT_EQ("So", S(fs.ShortDayNames[0]));
  EXPECT_EQ(0, fs.FirstDayOfWeek);   // Monday
  EXPECT_EQ(2, fs.FirstWeekOfYear);  // first four-day week
  // The user's locale answers by its identifier too, unless the built-in values are asked for.
  String v;
  ASSERT_TRUE(GetLocaleInfo(LANG_DE_DE, LOCALE_SSHORTDATE, v));
  EXPECT_EQ("dd.MM.yyyy", S(v));
  ASSERT_TRUE(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, v));
  EXPECT_EQ("0", S(v));
}

TEST_F(LocaleTest, SettingsAreReadOnlyWhenAsked) {
  ASSERT_TRUE(Use("de_DE.UTF-8"));
  // Calls setlocale directly instead of Use, so the process locale changes while the settings
  // still hold the German values. The comma stays until ReadFormatSettings runs.
  setlocale(LC_ALL, "en_US.UTF-8");
  EXPECT_EQ(u',', FormatSettings().DecimalSeparator);
  ReadFormatSettings();
  EXPECT_EQ(u'.', FormatSettings().DecimalSeparator);
  EXPECT_TRUE(UpdateFormatSettings());
  SetUpdateFormatSettings(false);
  EXPECT_FALSE(UpdateFormatSettings());
  // TearDown does not reset this flag, so the test has to switch it back on itself.
  SetUpdateFormatSettings(true);
}

TEST_F(LocaleTest, SettingsOfOtherLocalesCarryTheirCalendarEras) {
  ASSERT_TRUE(Use("C"));
  TFormatSettings th;
  GetLocaleFormatSettings(LANG_TH_TH, th);
  EXPECT_EQ("d/M/eeee", S(th.ShortDateFormat));  // years count in the Buddhist era
  EXPECT_EQ("\u0E1E.\u0E28.", S(th.EraNames[0]));
  // The offset is subtracted from the Gregorian year to get the era year: 2013 - (-543) = 2556.
  EXPECT_EQ(-543, th.EraYearOffsets[0]);
  EXPECT_EQ(0, th.FirstDayOfWeek);

  // Selects the era calendar for ja-JP. The override has to be in place while the settings are
  // read and is withdrawn right after with an empty value, because it would otherwise reach into
  // other tests.
  SetLocaleInfo(LANG_JA_JP, LOCALE_ICALENDARTYPE, u"3");
  TFormatSettings ja;
  GetLocaleFormatSettings(LANG_JA_JP, ja);
  SetLocaleInfo(LANG_JA_JP, LOCALE_ICALENDARTYPE, u"");
  EXPECT_EQ("\u660E\u6CBB", S(ja.EraNames[0]));
  EXPECT_EQ("\u5E73\u6210", S(ja.EraNames[3]));
  EXPECT_EQ("gg e/M/d", S(ja.ShortDateFormat));  // the era calendar's own format
  // Heisei 1 is 1989, so 1989 - 1988 = 1. Likewise Reiwa 1 is 2019, with offset 2018.
  EXPECT_EQ(1988, ja.EraYearOffsets[3]);
  EXPECT_EQ("\u4EE4\u548C", S(ja.EraNames[4]));  // Reiwa follows Heisei
  EXPECT_EQ(2018, ja.EraYearOffsets[4]);
  EXPECT_EQ("H:mm:ss", S(ja.LongTimeFormat));
  EXPECT_EQ("\u5348\u524D", S(ja.TimeAMString));

  TFormatSettings us;
  GetLocaleFormatSettings(LANG_EN_US, us);
  EXPECT_EQ("M/d/yyyy", S(us.ShortDateFormat));
  // The locale's own time format ends in tt; in the settings the marker is spelled AMPM.
  EXPECT_EQ("h:mm:ss AMPM", S(us.LongTimeFormat));
  EXPECT_EQ("h:mm AMPM", S(us.ShortTimeFormat));
  EXPECT_EQ("Su", S(us.ShortestDayNames[0]));
  EXPECT_EQ("Sat", S(us.ShortDayNames[6]));
}

TEST_F(LocaleTest, BuiltInLocalesAnswerTheirValues) {
  ASSERT_TRUE(Use("C"));
  // Day name identifiers start at Monday, so adding 6 reaches Sunday, unlike the arrays in the
  // format settings.
  const struct {
    LCID id;
    LCTYPE type;
    const char* value;
  } cases[] = {
      {LANG_EN_US, LOCALE_SSHORTDATE, "M/d/yyyy"},
      {LANG_EN_US, LOCALE_STIMEFORMAT, "h:mm:ss tt"},
      {LANG_EN_US, LOCALE_SSHORTESTDAYNAME1, "Mo"},
      {LANG_EN_US, LOCALE_SABBREVDAYNAME1 + 6, "Sun"},
      {LANG_EN_US, LOCALE_IFIRSTDAYOFWEEK, "6"},
      {LANG_EN_US, LOCALE_ICALENDARTYPE, "1"},
      {LANG_JA_JP, LOCALE_SLONGDATE, "yyyy'\u5E74'M'\u6708'd'\u65E5'"},
      {LANG_JA_JP, LOCALE_IOPTIONALCALENDAR, "3"},
      {LANG_JA_JP, LOCALE_S1159, "\u5348\u524D"},
      {LANG_TH_TH, LOCALE_ICALENDARTYPE, "7"},
      {LANG_AR_SA, LOCALE_ICALENDARTYPE, "6"},
      {LANG_AR_SA, LOCALE_IFIRSTDAYOFWEEK, "5"},
      {LANG_HE_IL, LOCALE_SSHORTESTDAYNAME1 + 6, "\u05D0"},
      {0x0C0C, LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},  // unknown: en-US
  };
  for (const auto& c : cases) {
    String v;
    ASSERT_TRUE(GetLocaleInfo(c.id, c.type, v)) << std::hex << c.id << " " << c.type;
    EXPECT_EQ(c.value, S(v)) << std::hex << c.id << " " << c.type;
  }
  String v;
  // An unknown value type fails, whereas the unknown locale in the table above was answered with
  // the en-US values.
  EXPECT_FALSE(GetLocaleInfo(LANG_EN_US, 0x9999, v));
  EXPECT_EQ("x", S(GetLocaleStr(LANG_DE_DE, LOCALE_S1159, u"x")));  // empty answers the default
}

TEST_F(LocaleTest, OverridesAndTheThreadLocale) {
  ASSERT_TRUE(Use("C"));
  SetLocaleInfo(LANG_JA_JP, LOCALE_ICALENDARTYPE, u"3");
  EXPECT_EQ("3", S(GetLocaleStr(LANG_JA_JP, LOCALE_ICALENDARTYPE, u"")));
  // The flag skips the override and shows the built-in calendar type, which the override has left
  // unchanged.
  EXPECT_EQ("1", S(GetLocaleStr(LANG_JA_JP, LOCALE_ICALENDARTYPE | LOCALE_NOUSEROVERRIDE, u"")));
  // The changed calendar type is the one dates are shown in.
  const TSystemTime t = Stamp(2013, 3, 5);
  String text;
  // With no picture given, the locale's short format applies, and it follows the overridden
  // calendar: 2013 - 1988 gives year 25.
  ASSERT_TRUE(GetDateFormat(LANG_JA_JP, 0, &t, nullptr, text));
  EXPECT_EQ("\u5E73\u6210 25/3/5", S(text));
  // An empty value removes the override, so both the type and the date text fall back to the
  // built-in calendar.
  SetLocaleInfo(LANG_JA_JP, LOCALE_ICALENDARTYPE, u"");
  EXPECT_EQ("1", S(GetLocaleStr(LANG_JA_JP, LOCALE_ICALENDARTYPE, u"")));
  ASSERT_TRUE(GetDateFormat(LANG_JA_JP, 0, &t, nullptr, text));
  EXPECT_EQ("2013/03/05", S(text));

  EXPECT_TRUE(SetThreadLocale(LANG_JA_JP));
  EXPECT_EQ(LANG_JA_JP, GetThreadLocale());
  // A refused identifier leaves the thread locale as it was.
  EXPECT_FALSE(SetThreadLocale(0x7777));
  EXPECT_EQ(LANG_JA_JP, GetThreadLocale());
  // The pseudo identifier is resolved, so reading back gives the user's actual locale. It also
  // releases the Japanese setting for later tests.
  EXPECT_TRUE(SetThreadLocale(LOCALE_USER_DEFAULT));
  EXPECT_EQ(GetUserDefaultLCID(), GetThreadLocale());
}

TEST_F(LocaleTest, DatePicturesGiveKnownTexts) {
  ASSERT_TRUE(Use("C"));
  const TSystemTime t = Stamp(2013, 3, 5, 14, 7, 9);
  // Text in single quotes is copied literally, a doubled quote outside such text gives one quote,
  // and a literal that is not closed runs to the end of the picture.
  const struct {
    const char16_t* picture;
    const char* text;
  } cases[] = {
      {u"dddd, MMMM d, yyyy", "Tuesday, March 5, 2013"},
      {u"d/M/yy", "5/3/13"},
      {u"dd.MM.yyyy", "05.03.2013"},
      {u"ddd MMM", "Tue Mar"},
      {u"'Today is' dddd", "Today is Tuesday"},
      {u"''yy''", "'13'"},
      {u"y", "13"},
      {u"gg yyyy", "A.D. 2013"},
      {u"'unclosed", "unclosed"},
  };
  for (const auto& c : cases) {
    String text;
    ASSERT_TRUE(GetDateFormat(LANG_EN_US, 0, &t, c.picture, text));
    EXPECT_EQ(c.text, S(text)) << S(c.picture);
  }
  String text;
  // A year below 10 within its century is needed to see that a single y does not pad: 2005 gives
  // 5, while 2013 would look the same as with yy.
  const TSystemTime y2005 = Stamp(2005, 1, 2);
  ASSERT_TRUE(GetDateFormat(LANG_EN_US, 0, &y2005, u"y", text));
  EXPECT_EQ("5", S(text));
  ASSERT_TRUE(GetDateFormat(LANG_EN_US, DATE_LONGDATE, &t, nullptr, text));
  EXPECT_EQ("Tuesday, March 5, 2013", S(text));
  ASSERT_TRUE(GetDateFormat(LANG_EN_US, 0, &t, nullptr, text));
  EXPECT_EQ("3/5/2013", S(text));
  ASSERT_TRUE(GetDateFormat(LANG_EN_US, DATE_YEARMONTH, &t, nullptr, text));
  EXPECT_EQ("March, 2013", S(text));
  // Invalid dates and contradicting arguments fail.
  const TSystemTime feb30 = Stamp(2013, 2, 30);
  // The whole date is validated, even though the picture asks for the day alone.
  EXPECT_FALSE(GetDateFormat(LANG_EN_US, 0, &feb30, u"d", text));
  // A picture and a format flag exclude each other, since both choose the layout.
  EXPECT_FALSE(GetDateFormat(LANG_EN_US, DATE_SHORTDATE, &t, u"d", text));
  // Without a date, today's.
  EXPECT_TRUE(GetDateFormat(LANG_EN_US, 0, nullptr, u"yyyy", text));
  // The year itself depends on the clock, so only its length is checked.
  EXPECT_EQ(4u, text.size());
}

TEST_F(LocaleTest, TimePicturesAndFlags) {
  ASSERT_TRUE(Use("C"));
  // Minutes and seconds are fixed at 7 and 9, so the rows vary just the hour, the flags and the
  // picture. On the 12-hour clock both hour 0 and hour 12 print as 12. A flag that drops a field
  // also drops the separator before it: h:mm:ss tt becomes 2:07 PM without seconds.
  const struct {
    int hour;
    Cardinal flags;
    const char16_t* picture;
    const char* text;
  } cases[] = {
      {14, 0, u"h:mm:ss tt", "2:07:09 PM"},
      {14, 0, u"HH:mm", "14:07"},
      {14, 0, u"hh 't'", "02 t"},
      {14, 0, u"t", "P"},
      {0, 0, u"h tt", "12 AM"},
      {12, 0, u"h tt", "12 PM"},
      {14, TIME_NOSECONDS, u"h:mm:ss tt", "2:07 PM"},
      {14, TIME_NOMINUTESORSECONDS, u"h:mm:ss tt", "2 PM"},
      {14, TIME_NOTIMEMARKER, u"h:mm:ss tt", "2:07:09"},
      {14, TIME_FORCE24HOURFORMAT, u"h:mm:ss tt", "14:07:09"},
  };
  for (const auto& c : cases) {
    const TSystemTime t = Stamp(2013, 3, 5, c.hour, 7, 9);
    String text;
    ASSERT_TRUE(GetTimeFormat(LANG_EN_US, c.flags, &t, c.picture, text));
    EXPECT_EQ(c.text, S(text)) << S(c.picture) << " " << c.flags;
  }
  String text;
  const TSystemTime t = Stamp(2013, 3, 5, 9, 5, 0);
  ASSERT_TRUE(GetTimeFormat(LANG_JA_JP, 0, &t, nullptr, text));
  EXPECT_EQ("9:05:00", S(text));
  TSystemTime bad = t;
  // Hours run from 0 to 23, so 24 is refused and not read as midnight of the next day.
  bad.wHour = 24;
  EXPECT_FALSE(GetTimeFormat(LANG_EN_US, 0, &bad, nullptr, text));
}

TEST_F(LocaleTest, DatesInTheLocalesCalendars) {
  ASSERT_TRUE(Use("C"));
  // Eras change on a day and not at New Year: 7 January 1989 is still Showa 64, and the next day
  // is Heisei 1. Hebrew months are numbered from Tishri, so in the leap year 5774 Adar II is 7 and
  // Nisan is 8. The Hebrew day 15 is written as 9 + 6 in letters, not 10 + 5.
  const struct {
    LCID id;
    Cardinal flags;
    TSystemTime date;
    const char16_t* picture;
    const char* text;
  } cases[] = {
      // Japanese eras through the optional calendar of ja-JP.
      {LANG_JA_JP, DATE_USE_ALT_CALENDAR, Stamp(1989, 1, 7), nullptr, "\u662D\u548C 64/1/7"},
      {LANG_JA_JP, DATE_USE_ALT_CALENDAR, Stamp(1989, 1, 8), nullptr, "\u5E73\u6210 1/1/8"},
      {LANG_JA_JP, DATE_USE_ALT_CALENDAR | DATE_LONGDATE, Stamp(2013, 3, 5), nullptr,
       "\u5E73\u6210 25\u5E743\u67085\u65E5"},
      {LANG_JA_JP, 0, Stamp(2013, 3, 5), nullptr, "2013/03/05"},
      // The Thai Buddhist year is the default for th-TH.
      {LANG_TH_TH, 0, Stamp(2013, 3, 5), nullptr, "5/3/2556"},
      {LANG_TH_TH, DATE_LONGDATE, Stamp(2013, 3, 5), nullptr, "5 \u0E21\u0E35\u0E19\u0E32\u0E04\u0E21 2556"},
      // Hijri for ar-SA: 1 Muharram 1434 and 1 Ramadan 1434 by the tabular calendar.
      // The tabular Hijri count of the date editors, whose year 1 began on 0622-07-18.
      {LANG_AR_SA, 0, Stamp(2012, 11, 14), nullptr, "01/01/34"},
      {LANG_AR_SA, 0, Stamp(2013, 7, 8), u"d/M/yyyy", "1/9/1434"},
      {LANG_AR_SA, 0, Stamp(2013, 7, 8), u"MMMM", "\u0631\u0645\u0636\u0627\u0646"},
      // Hebrew, the optional calendar of he-IL, numbers in letters: 23 Adar 5773,
      // 3 Adar II 5774 (a leap year), 1 Tishri 5774, 15 Nisan 5774.
      {LANG_HE_IL, DATE_USE_ALT_CALENDAR, Stamp(2013, 3, 5), u"d MMMM yyyy",
       "\u05DB\"\u05D2 \u05D0\u05D3\u05E8 \u05EA\u05E9\u05E2\"\u05D2"},
      {LANG_HE_IL, DATE_USE_ALT_CALENDAR, Stamp(2014, 3, 5), u"d MMMM M", "\u05D2' \u05D0\u05D3\u05E8 \u05D1 7"},
      {LANG_HE_IL, DATE_USE_ALT_CALENDAR, Stamp(2013, 9, 5), u"d MMMM M yyyy",
       "\u05D0' \u05EA\u05E9\u05E8\u05D9 1 \u05EA\u05E9\u05E2\"\u05D3"},
      {LANG_HE_IL, DATE_USE_ALT_CALENDAR, Stamp(2014, 4, 15), u"d MMMM M", "\u05D8\"\u05D5 \u05E0\u05D9\u05E1\u05DF 8"},
      {LANG_HE_IL, 0, Stamp(2013, 3, 5), nullptr, "05/03/2013"},
  };
  for (const auto& c : cases) {
    String text;
    ASSERT_TRUE(GetDateFormat(c.id, c.flags, &c.date, c.picture, text)) << std::hex << c.id;
    EXPECT_EQ(c.text, S(text)) << std::hex << c.id << " " << c.date.wYear;
  }
  // Before the first Japanese era there is nothing to show.
  String text;
  // The first era in the Japanese table is Meiji, which began in 1868.
  const TSystemTime early = Stamp(1850, 1, 1);
  EXPECT_FALSE(GetDateFormat(LANG_JA_JP, DATE_USE_ALT_CALENDAR, &early, nullptr, text));
  const TSystemTime beyond = Stamp(2239, 12, 31);  // Hebrew year 6000
  EXPECT_FALSE(GetDateFormat(LANG_HE_IL, DATE_USE_ALT_CALENDAR, &beyond, nullptr, text));
  // Every month start the Hebrew calendar covers converts, and the Hebrew
  // month moves on by at most two (or into a new year at Tishri) from one to the next.
  int previous = 0;
  for (int y = 1601; y <= 2238; ++y) {
    for (int m = 1; m <= 12; ++m) {
      const TSystemTime first = Stamp(y, m, 1);
      ASSERT_TRUE(GetDateFormat(LANG_HE_IL, DATE_USE_ALT_CALENDAR, &first, u"M", text)) << y << "-" << m;
      // The Hebrew calendar writes days and years in letters but the month number in digits, which
      // is why it can be parsed here.
      const int place = std::stoi(S(text));
      if (previous) {
        // The month may repeat, because 28 days from 1 February can stay inside a 30-day Hebrew
        // month. It may skip one, because 31 days can step over a whole 29-day month. A place of 1
        // or 2 is the wrap into a new year.
        EXPECT_TRUE((place >= previous && place <= previous + 2) || place <= 2) << y << "-" << m;
      }
      previous = place;
    }
  }
}

TEST_F(LocaleTest, CalendarInformation) {
  ASSERT_TRUE(Use("C"));
  String data;
  Cardinal value = 0;
  // With CAL_RETURN_NUMBER the answer arrives in the number argument; without it, as in the next
  // call, it arrives as text.
  ASSERT_TRUE(GetCalendarInfo(LANG_EN_US, CAL_GREGORIAN, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, data, &value));
  EXPECT_EQ(2029u, value);
  ASSERT_TRUE(GetCalendarInfo(LANG_TH_TH, CAL_THAI, CAL_ITWODIGITYEARMAX, data));
  // The same limit counted in the Buddhist era: 2029 + 543 = 2572.
  EXPECT_EQ("2572", S(data));
  ASSERT_TRUE(GetCalendarInfo(LANG_JA_JP, CAL_JAPAN, CAL_SYEARMONTH, data));
  EXPECT_EQ("gg y'\u5E74'M'\u6708'", S(data));
  ASSERT_TRUE(GetCalendarInfo(LANG_EN_US, CAL_GREGORIAN, CAL_SYEARMONTH, data));
  EXPECT_EQ("MMMM, yyyy", S(data));
  ASSERT_TRUE(GetCalendarInfo(LANG_JA_JP, CAL_JAPAN, CAL_SERASTRING, data));
  EXPECT_EQ("\u4EE4\u548C", S(data));  // the current era
  EXPECT_FALSE(GetCalendarInfo(LANG_EN_US, 13, CAL_SYEARMONTH, data));
  EXPECT_FALSE(GetCalendarInfo(LANG_EN_US, CAL_GREGORIAN, 0x7777, data));
}

TEST_F(LocaleTest, TextToDateInALocale) {
  ASSERT_TRUE(Use("C"));
  // Dates are day counts from 1899-12-30 with the time as a fraction of a day. 14:07 is 847 of
  // 1440 minutes, about 0.588, and text holding just a time leaves the day part at 0.
  const double mar5 = 41338.0;
  const double t1407 = (14 * 60 + 7) / 1440.0;
  const struct {
    LCID id;
    const char16_t* text;
    double expected;
  } good[] = {
      {LANG_EN_US, u"3/5/2013", mar5},
      {LANG_EN_US, u" March 5, 2013 ", mar5},
      {LANG_EN_US, u"5 mar 2013", mar5},
      {LANG_EN_US, u"3/5/13 2:07 PM", mar5 + t1407},
      {LANG_EN_US, u"3-5-2013 12:00 am", mar5},
      {LANG_DE_DE, u"05.03.2013 14:07", mar5 + t1407},
      {LANG_JA_JP, u"2013/03/05", mar5},
      {LANG_EN_US, u"3/5/30", 11022.0},  // past the two-digit maximum: 1930
      {LANG_EN_US, u"14:07", t1407},
  };
  for (const auto& c : good) {
    TDateTime v = 0;
    ASSERT_TRUE(TryLocaleStrToDateTime(c.text, c.id, v)) << S(c.text);
    // The fraction may be computed along another path than t1407, so a tiny tolerance is allowed.
    EXPECT_NEAR(c.expected, v, 1e-9) << S(c.text);
  }
  // Beyond wrong shapes, the list covers a day that its month lacks, an hour above 12 combined
  // with PM, and a number too large for an integer.
  for (const char16_t* bad : {u"", u"abc", u"13/45/2013", u"3/5/2013 25:00", u"1/2/3/4", u"2/30/2013",
                              u"3/5/2013 13:00 PM", u"3/5/2013 1:2:3:4", u"99999999999/1/1"}) {
    TDateTime v = 0;
    EXPECT_FALSE(TryLocaleStrToDateTime(bad, LANG_EN_US, v)) << S(bad);
  }
}

TEST_F(LocaleTest, TimeZoneBias) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards old serves just to
  // tell whether the variable was set at all.
  const std::string saved = old ? old : "";
  // A POSIX rule: EST is 5 hours behind UTC, with daylight time from the second Sunday in March to
  // the first Sunday in November. tzset makes the C library take up the change.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  TTimeZoneInformation info;
  const Cardinal id = GetTimeZoneInformation(info);
  EXPECT_EQ(300, info.Bias);
  EXPECT_EQ(-60, info.DaylightBias);
  EXPECT_EQ("EST", S(info.StandardName));
  // Which one applies depends on the day the test runs, so both are accepted, and the bias
  // follows: 300 in winter, 300 - 60 = 240 in summer.
  EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT);
  EXPECT_EQ(id == TIME_ZONE_ID_DAYLIGHT ? 240 : 300, GetTimeZoneBias());
  setenv("TZ", "UTC0", 1);
  tzset();
  // A zone without a daylight rule has neither a standard nor a daylight period to report.
  EXPECT_EQ(TIME_ZONE_ID_UNKNOWN, GetTimeZoneInformation(info));
  EXPECT_EQ(0, GetTimeZoneBias());
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
