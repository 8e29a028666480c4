// Date texts in the thread locale and the reading of typed dates: smart
// words on a driven clock, the locale and run-time conversions, and the
// parser of non-Gregorian locale calendars.

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/foundation/zqCore.h"
#include "tests/ui/editors/DateOf.h"

namespace {

using namespace cxDateUtils;

std::string U(const String& s) { return StringToUTF8(s); }

class cxDateUtilsTextsTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Application->Handle();
    FSavedSettings = FormatSettings();
    FSavedLocale = GetThreadLocale();
    qvUnits::Clear();
    cxFormats::RegisterUnit();
    InitializeUnits();
    UseLocale(LANG_EN_US);
  }
  void TearDown() override {
    SmartTextToDateHook = nullptr;
    qvClock::Drive(false);
    for (LCID l : {LANG_JA_JP, LANG_HE_IL}) SetLocaleInfo(l, LOCALE_ICALENDARTYPE, String());
    SetLocaleInfo(LANG_JA_JP, LOCALE_SSHORTDATE, String());
    Ctl()->SetUseTarsilDateTimeFormats(false);
    zqCore::ResetStartOfWeek();
    FinalizeUnits();
    qvUnits::Clear();
    SetThreadLocale(FSavedLocale);
    FormatSettings() = FSavedSettings;
    qvWm::SetSystemVersion(qvWm::TSystemVersion());
    zqCore::InitVersionFlags();
    qvWm::ResetForTests();
  }
  // The thread locale and the run-time settings of one locale, with a
  // calendar type of its own when given.
  static void UseLocale(LCID ALocale, const char16_t* ACalendarType = nullptr) {
    if (ACalendarType) SetLocaleInfo(ALocale, LOCALE_ICALENDARTYPE, ACalendarType);
    SetThreadLocale(ALocale);
    GetLocaleFormatSettings(ALocale, FormatSettings());
    Ctl()->GetFormats();
  }
  static TcxFormatController* Ctl() { return cxFormats::GetFormatController(); }
  // The wall clock at a local date and time.
  static void SetClock(TDateTime AWhen) {
    qvClock::Drive(true);
    qvClock::SetLocalWallClock(Int64((AWhen - UnixDateDelta) * 86400.0 * 1e6 + 0.5));
  }

  TFormatSettings FSavedSettings;
  LCID FSavedLocale = 0;
};

TEST_F(cxDateUtilsTextsTest, LocaleValues) {
  UseLocale(LANG_DE_DE);
  EXPECT_EQ("dd.MM.yyyy", U(GetLocaleShortDateFormat()));
  EXPECT_EQ(u'.', GetLocaleDateSeparator());
  EXPECT_EQ(u':', GetLocaleTimeSeparator());
  EXPECT_EQ(fwyFirstFourDays, GetLocaleFirstWeekOfYear());
  UseLocale(LANG_EN_US);
  EXPECT_EQ(fwyJan1, GetLocaleFirstWeekOfYear());
  EXPECT_EQ("AM", U(GetLocaleAMString()));
  EXPECT_EQ("PM", U(GetLocalePMString()));
  SetLocaleInfo(LANG_EN_US, LOCALE_IFIRSTWEEKOFYEAR, u"1");
  EXPECT_EQ(fwyFirstFullWeek, GetLocaleFirstWeekOfYear());
  // The locale's rule stands in for the "system" one.
  EXPECT_EQ(53, GetGregorianWeekNumber(dSunday, fwySystem, D(2013, 1, 5)));
  SetLocaleInfo(LANG_EN_US, LOCALE_IFIRSTWEEKOFYEAR, String());
}

TEST_F(cxDateUtilsTextsTest, FormatDateSimple) {
  struct Case {
    const char16_t* Format;
    Char Separator;
    const char* Want;
  } cases[] = {
      {u"dd/mm/yyyy", 0, "05/03/2013"},  {u"d m", u'-', "5-03"},
      {u"dd/mm/yyyy/", 0, "05/03/2013"}, {u"ddd, d mmmm yy", 0, "Tue, 5 March 13"},
      {u"dddd", 0, "Tuesday"},           {u"x-d.m", 0, "5.03"},
      {u"d 'de' mmmm", 0, "5 de March"}, {u"ddddd", 0, "5"},
      {u"gg e/m/d", 0, "03/5"},          {u"ee y", 0, "13"},
  };
  for (const Case& c : cases) {
    String text = u"old";
    FormatDateSimple(c.Format, c.Separator, text, D(2013, 3, 5));
    EXPECT_EQ(c.Want, U(text)) << U(c.Format);
  }
}

TEST_F(cxDateUtilsTextsTest, DayHeaders) {
  String text = u"x";
  GetDayHeaderText(8, 0, text);
  EXPECT_EQ("", U(text));
  GetDayHeaderText(0, 0, text);
  EXPECT_EQ("", U(text));
  // Version 6.1 asks for the shortest names, 5.1 for the abbreviated ones.
  qvWm::TSystemVersion xp;
  xp.Major = 5, xp.Minor = 1;
  for (const auto& version : {qvWm::TSystemVersion(), xp}) {
    qvWm::SetSystemVersion(version);
    zqCore::InitVersionFlags();
    AbbreviateDayHeaders = false;
    GetDayHeaderText(1, 0, text);
    EXPECT_EQ(version.Major >= 6 ? "Mo" : "Mon", U(text));
    AbbreviateDayHeaders = true;
    GetDayHeaderText(1, 0, text);
    EXPECT_EQ("M", U(text));
  }
  // Names of a character set that abbreviates by the last character.
  UseLocale(LANG_AR_SA);
  String full;
  AbbreviateDayHeaders = false;
  GetDayHeaderText(3, 0, full);
  AbbreviateDayHeaders = true;
  ASSERT_GE(full.size(), 2u);
  GetDayHeaderText(3, 134 /* GB2312 */, text);
  EXPECT_EQ(full.substr(full.size() - 1), text);
  GetDayHeaderText(3, 0, text);
  EXPECT_EQ(full.substr(0, 1), text);
  // The run-time names with the run-time formats: day 7 is Sunday.
  UseLocale(LANG_EN_US);
  Ctl()->SetUseTarsilDateTimeFormats(true);
  FormatSettings().ShortDayNames[0] = u"Qun";
  GetDayHeaderText(7, 0, text);
  EXPECT_EQ("Q", U(text));
}

TEST_F(cxDateUtilsTextsTest, EditTexts) {
  String text = u"x";
  for (bool masked : {false, true})
    for (bool time : {false, true}) {
      FormatDateForEdit(masked, time, true, text, NullDate);
      EXPECT_EQ("", U(text));
    }
  DateToEditText(false, false, text, D(2013, 3, 5));
  EXPECT_EQ("3/5/2013", U(text));
  DateToEditText(false, false, text, D(2013, 3, 5) + EncodeTime(12, 30, 0, 0));
  EXPECT_EQ("3/5/2013 12:30:00 PM", U(text));
  DateToEditText(false, true, text, D(2013, 3, 5) + EncodeTime(12, 30, 0, 0));
  EXPECT_EQ("3/5/2013 12:30:00 PM", U(text));
  // Two-digit years grow to four on request, in either source.
  FormatSettings().ShortDateFormat = u"dd.MM.yy";
  SetLocaleInfo(LANG_EN_US, LOCALE_SSHORTDATE, u"dd.MM.yy");
  DateToEditText(true, true, text, D(2013, 3, 5));
  EXPECT_EQ("05.03.2013", U(text));
  DateToEditText(false, true, text, D(2013, 3, 5));
  EXPECT_EQ("05.03.13", U(text));
  DateToEditText(true, false, text, D(2013, 3, 5));
  EXPECT_EQ("05.03.2013", U(text));
  EXPECT_EQ("dd.MM.yyyy", U(GetEditDateFormat(true, false, D(2013, 3, 5))));
  SetLocaleInfo(LANG_EN_US, LOCALE_SSHORTDATE, String());
  DateToLocaleText(text, D(2013, 3, 5));
  EXPECT_EQ("3/5/2013", U(text));
  // A non-Gregorian locale calendar writes the locale's way.
  UseLocale(LANG_TH_TH);
  FormatDateForEdit(true, false, true, text, D(2013, 3, 5));
  EXPECT_EQ("5/3/2556", U(text));
}

TEST_F(cxDateUtilsTextsTest, MonthAndYearTexts) {
  String text;
  GetCalendarMonthYearText(nullptr, text, D(2013, 3, 5));
  EXPECT_EQ("March, 2013", U(text));
  GetCalendarMonthName(nullptr, text, D(2013, 3, 5));
  EXPECT_EQ("March", U(text));
  GetCalendarYearText(nullptr, text, D(2013, 3, 5));
  EXPECT_EQ("2013", U(text));
  GetCalendarDayText(text, D(2013, 3, 5));
  EXPECT_EQ("5", U(text));
  Ctl()->SetUseTarsilDateTimeFormats(true);
  FormatSettings().LongMonthNames[2] = u"Marzo";
  GetCalendarMonthYearText(nullptr, text, D(2013, 3, 5));
  EXPECT_EQ("Marzo 2013", U(text));
  GetCalendarMonthNameOf(2013, 3, nullptr, text);
  EXPECT_EQ("Marzo", U(text));
  Ctl()->SetUseTarsilDateTimeFormats(false);
  // Japanese: the era calendar's year-month format, Reiwa after Heisei.
  UseLocale(LANG_JA_JP, u"3");
  GetCalendarMonthYearText(nullptr, text, D(2013, 3, 5));
  EXPECT_EQ("\u5E73\u6210 25\u5E743\u6708", U(text));
  GetCalendarMonthYearText(nullptr, text, D(2019, 5, 1));
  EXPECT_EQ("\u4EE4\u548C 1\u5E745\u6708", U(text));
  UseLocale(LANG_JA_JP, u"1");
  GetCalendarMonthYearText(nullptr, text, D(2013, 3, 5));
  EXPECT_EQ("2013\u5E743\u6708", U(text));
  // A month the table does not have: no name.
  UseLocale(LANG_HE_IL, u"8");
  GetCalendarMonthNameOf(5773, 13, nullptr, text);
  EXPECT_EQ("", U(text));
  GetCalendarMonthNameOf(5774, 7, nullptr, text);
  EXPECT_FALSE(text.empty());
}

TEST_F(cxDateUtilsTextsTest, SmartWordsOnADrivenClock) {
  SetClock(D(2013, 3, 8) + EncodeTime(10, 30, 0, 0));  // a Friday
  const TDateTime today = D(2013, 3, 8);
  struct Case {
    const char16_t* Text;
    TDateTime Want;
  } cases[] = {
      {u"today", today},        {u"TODAY", today},
      {u" Today ", today},      {u"today + 10", today + 10},
      {u"today-3", today - 3},  {u"yesterday", today - 1},
      {u"tomorrow", today + 1}, {u"Friday", today},
      {u"thursday", today + 6}, {u"saturday+1", today + 2},
      {u"bom", D(2013, 3, 1)},  {u"bom-1", D(2013, 2, 28)},
      {u"eom", D(2013, 3, 31)}, {u"eom - 1", D(2013, 3, 30)},
  };
  for (const Case& c : cases) {
    TDateTime date = 0;
    EXPECT_TRUE(TrySmartWordToDate(c.Text, date)) << U(c.Text);
    EXPECT_EQ(c.Want, date) << U(c.Text);
    EXPECT_EQ(c.Want, ParseDateTextValue(c.Text, false)) << U(c.Text);
  }
  TDateTime date = 0;
  EXPECT_FALSE(TrySmartWordToDate(u"today+x", date));
  EXPECT_FALSE(TrySmartWordToDate(u"todayx", date));
  // The days are a decimal number: no hexadecimal run-time forms.
  for (const char16_t* text : {u"today+$A", u"today-0x10", u"today+"})
    EXPECT_FALSE(TrySmartWordToDate(text, date)) << U(text);
  EXPECT_EQ(NullDate, ParseDateTextValue(u"today+x", false));
  ASSERT_TRUE(TrySmartWordToDate(u"now", date));
  EXPECT_NEAR(today + EncodeTime(10, 30, 0, 0), date, 1e-6);
  // The nth day of the week from the library's start of week.
  SetClock(D(2013, 3, 6));  // a Wednesday
  zqCore::SetStartOfWeek(1);
  ASSERT_TRUE(TrySmartWordToDate(u"first", date));
  EXPECT_EQ(D(2013, 3, 4), date);
  ASSERT_TRUE(TrySmartWordToDate(u"seventh", date));
  EXPECT_EQ(D(2013, 3, 10), date);
  SetClock(D(2012, 2, 10));
  ASSERT_TRUE(TrySmartWordToDate(u"eom", date));
  EXPECT_EQ(D(2012, 2, 29), date);
  // The hook answers texts that are no smart phrase.
  SmartTextToDateHook = [](const String& AText, TDateTime& ADate) {
    ADate = 1000;
    return AText == u" payday";
  };
  EXPECT_TRUE(TrySmartWordToDate(u" payday", date));
  EXPECT_EQ(1000, date);
  EXPECT_FALSE(TrySmartWordToDate(u"pay", date));
}

TEST_F(cxDateUtilsTextsTest, ParsingGregorianTexts) {
  TDateTime date = 0;
  EXPECT_FALSE(TryParseDateText(u"", date));
  EXPECT_EQ(NullDate, date);
  EXPECT_FALSE(TryParseDateText(u"   ", date));
  EXPECT_TRUE(TryParseDateText(u"3/5/2013", date));
  EXPECT_EQ(D(2013, 3, 5), date);
  EXPECT_EQ(D(2013, 3, 5) + EncodeTime(12, 30, 0, 0), ParseDateTextValue(u"3/5/2013 12:30 PM", true));
  EXPECT_EQ(NullDate, ParseDateTextValue(u"13/45/2013", true));
  EXPECT_EQ(NullDate, ParseDateTextValue(u"garbage", false));
  // Past the year 9999 there is no date.
  SetClock(D(9999, 12, 31));
  EXPECT_EQ(D(9999, 12, 31), ParseDateTextValue(u"today", false));
  EXPECT_EQ(NullDate, ParseDateTextValue(u"today+1", false));
  qvClock::Drive(false);
  EXPECT_TRUE(TryTextToDateTime(u"3/5/2013", false, date));
  EXPECT_EQ(D(2013, 3, 5), date);
  EXPECT_FALSE(TryTextToDateTime(u"today", true, date));
  EXPECT_EQ(NullDate, date);
  // German dates through the locale's conversion.
  UseLocale(LANG_DE_DE);
  EXPECT_EQ(D(2013, 3, 5), ParseDateTextValue(u"05.03.2013", false));
  EXPECT_EQ(D(2013, 3, 5), ParseDateTextValue(u"5.3.2013", true));
}

TEST_F(cxDateUtilsTextsTest, NormalizingBlanksTheFormatsLiterals) {
  FormatSettings().ShortDateFormat = u"yyyy'Y'M'M'd'D'";
  Ctl()->GetFormats();
  EXPECT_EQ("2013 3 5", U(NormalizeDateText(u"2013y3M5d", false)));
  // An inner run of blanks and controls keeps its last character.
  EXPECT_EQ("2013 3\t5", U(NormalizeDateText(u"  2013Y  3M\t5D  ", false)));
  // In locale mode the locale's date separator becomes a blank.
  EXPECT_EQ("3 5 2013", U(NormalizeDateText(u"3/5/2013", true)));
  EXPECT_EQ("3/5/2013", U(NormalizeDateText(u"3/5/2013", false)));
}

TEST_F(cxDateUtilsTextsTest, CalendarParserReadsTheLocalesDates) {
  struct Case {
    LCID Locale;
    const char16_t* CalendarType;
  } locales[] = {{LANG_TH_TH, nullptr}, {LANG_AR_SA, nullptr}, {LANG_JA_JP, u"3"}, {LANG_HE_IL, u"8"}};
  for (const Case& c : locales) {
    UseLocale(c.Locale, c.CalendarType);
    for (TDateTime d : {D(2013, 3, 5), D(1999, 12, 31), D(2024, 2, 29)}) {
      String text;
      DateToLocaleText(text, d);
      EXPECT_EQ(d, CalendarTextToDate(text)) << std::hex << c.Locale << " " << U(text);
      EXPECT_EQ(d, ParseDateTextValue(text, false)) << U(text);
    }
  }
  // Texts written here: Japanese eras, Hebrew numerals and the added Adar.
  UseLocale(LANG_JA_JP, u"3");
  EXPECT_EQ(D(2019, 5, 1), CalendarTextToDate(u"\u4EE4\u548C 1/5/1"));
  EXPECT_EQ(D(1989, 1, 7), CalendarTextToDate(u"\u662D\u548C 64/1/7"));
  EXPECT_EQ(D(1989, 1, 8) + EncodeTime(10, 15, 0, 0), ParseDateTextValue(u"\u5E73\u6210 1/1/8 10:15", false));
  // A typed era counts the year; a day before the era began lies in the one before.
  EXPECT_EQ(D(1989, 1, 7), CalendarTextToDate(u"\u5E73\u6210 1/1/7"));
  EXPECT_EQ(NullDate, ParseDateTextValue(u"\u660E\u6CBB 1/1/1", false));  // before Meiji
  // An era year written without its era counts in the current era.
  SetLocaleInfo(LANG_JA_JP, LOCALE_SSHORTDATE, u"ee/MM/dd");
  EXPECT_EQ(D(2023, 3, 1), CalendarTextToDate(u"05/03/01"));
  SetLocaleInfo(LANG_JA_JP, LOCALE_SSHORTDATE, String());
  UseLocale(LANG_HE_IL, u"8");
  EXPECT_EQ(D(2014, 3, 16), CalendarTextToDate(u"\u05D9\"\u05D3/07/\u05EA\u05E9\u05E2\"\u05D3"));
  EXPECT_EQ(D(2019, 9, 29), CalendarTextToDate(u"\u05DB\"\u05D8/13/\u05EA\u05E9\u05E2\"\u05D8"));
  EXPECT_EQ(D(2019, 9, 30), CalendarTextToDate(u"\u05D0'/01/\u05EA\u05E9\u05F4\u05E3"));  // final pe
  EXPECT_EQ(NullDate, ParseDateTextValue(u"xx/yy/zz", false));
  TDateTime date = 0;
  EXPECT_FALSE(TryTextToDateTime(u"xx/yy/zz", false, date));
}

}  // namespace
