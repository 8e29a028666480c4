/*
 * Checks the format controller, which turns the global FormatSettings into currency and date
 * formats and into edit masks, and the parser that splits a format into items. The fixture puts
 * the process into a known locale, starts the unit and afterwards restores the settings it
 * changed. Tests either change a setting and call a builder directly, or call GetFormats, or send
 * a notice, so that the masks held by the controller are recalculated. Listeners count the notices
 * that such changes raise, and the last test tries the finished masks on real dates.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/editors/cxFormats.h"
#include "ui/foundation/cxLibraryStrs.h"
#include "RegExprHelpers.h"

namespace {

constexpr LCID enUS = 0x0409, deDE = 0x0407, jaJP = 0x0411;

// Copies code unit by code unit, so only ASCII text survives unchanged. That is enough for the
// failure messages and for the item data compared here.
std::string Narrow(const String& s) { return std::string(s.begin(), s.end()); }

class cxFormatsTest : public testing::Test {
 protected:
  void SetUp() override {
    qvWm::ResetForTests();
    Application->Handle();
    // The settings and the thread locale are process-wide, so they are saved before UseLocale
    // overwrites them.
    SavedSettings = FormatSettings();
    SavedLocale = GetThreadLocale();
    // Set before the units start, so that what they read at startup is en-US and not the machine's
    // own locale.
    UseLocale(enUS);
    qvUnits::Clear();
    cxFormats::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    FinalizeUnits();
    qvUnits::Clear();
    // Takes back the time format that RegionalSettingsAndTimeNotices puts on en-US, even if that
    // test stops early. The update switch further down is restored for the same reason.
    SetLocaleInfo(enUS, LOCALE_STIMEFORMAT, String());
    SetThreadLocale(SavedLocale);
    FormatSettings() = SavedSettings;
    SetUpdateFormatSettings(true);
    qvWm::ResetForTests();
  }
  // The thread's locale and FormatSettings are separate state. Both are switched, so code that
  // reads either one sees the same language.
  static void UseLocale(LCID ALocale) {
    SetThreadLocale(ALocale);
    GetLocaleFormatSettings(ALocale, FormatSettings());
  }
  static TcxFormatController* Ctl() { return cxFormats::GetFormatController(); }

  TFormatSettings SavedSettings;
  LCID SavedLocale = 0;
};

struct TListener : IcxFormatControllerListener {
  int Changes = 0;
  void FormatChanged() override { ++Changes; }
};
// Listens to both kinds of notice, with a counter for each, so a test can tell a clock change from
// a format change.
struct TTimeListener : TListener, IcxFormatControllerTimeListener {
  int TimeChanges = 0;
  void TimeChanged() override { ++TimeChanges; }
};

// Items as "Kind:Data" joined by blanks.
std::string Items(const String& AFormat) {
  // Indexed by the numeric value of the item kind, so the order must follow the enumeration. A
  // kind inserted there without a name here would shift the labels.
  static const char* kinds[] = {"Str", "Year", "Month", "Day", "Hour", "Min", "Sec", "MSec", "Suffix", "DSep", "TSep"};
  TcxDateTimeFormatInfo info;
  cxFormats::ParseDateTimeFormat(AFormat, &info);
  std::string r;
  for (Integer i = 0; i < info.ItemCount(); ++i) {
    // A literal blank prints as "Str: " and is followed by this joining blank, which is why the
    // expected texts have two blanks in a row.
    if (i) r += " ";
    r += std::string(kinds[info.GetItems(i).Kind]) + ":" + Narrow(info.GetItems(i).Data);
  }
  return r;
}

TEST_F(cxFormatsTest, CurrencyFormats) {
  TFormatSettings& fs = FormatSettings();
  fs.CurrencyString = u"$";
  fs.CurrencyDecimals = 2;
  const char16_t* negatives[16] = {u"($,0.00)", u"-$,0.00",  u"$-,0.00",   u"$,0.00-",  u"(,0.00$)", u"-,0.00$",
                                   u",0.00-$",  u",0.00$-",  u"-,0.00 $",  u"-$ ,0.00", u",0.00 $-", u"$ ,0.00-",
                                   u"$ -,0.00", u",0.00- $", u"($ ,0.00)", u"(,0.00 $)"};
  // The table is indexed by NegCurrFormat, 0 to 15. The result holds the positive and the negative
  // pattern separated by a semicolon, so the positive style is held at 0 while the negative one
  // varies.
  for (int n = 0; n < 16; ++n) {
    fs.CurrencyFormat = 0;
    fs.NegCurrFormat = Byte(n);
    EXPECT_EQ(Ctl()->BuildCurrencyFormat(), u"$,0.00;" + String(negatives[n])) << n;
  }
  const char16_t* positives[4] = {u"$,0.00", u",0.00$", u"$ ,0.00", u",0.00 $"};
  for (int p = 0; p < 4; ++p) {
    fs.CurrencyFormat = Byte(p);
    fs.NegCurrFormat = 0;
    EXPECT_EQ(Ctl()->BuildCurrencyFormat(), String(positives[p]) + u";($,0.00)") << p;
  }
  // With no decimals the pattern still keeps the point after the zero: 0.00 becomes 0. and not 0.
  fs.CurrencyDecimals = 0;
  fs.CurrencyFormat = 1;
  fs.NegCurrFormat = 5;
  EXPECT_EQ(Ctl()->BuildCurrencyFormat(), u",0.$;-,0.$");
  // A point inside the currency sign is quoted; otherwise it would read as the decimal point of
  // the pattern.
  fs.CurrencyString = u"S/.";
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 1;
  EXPECT_EQ(Ctl()->BuildCurrencyFormat(), u"S/'.',0.;-S/'.',0.");
  // Both styles are one past their last valid value, 3 and 15. Each half of the pattern comes out
  // empty and just the separator remains.
  fs.CurrencyFormat = 4;
  fs.NegCurrFormat = 16;
  EXPECT_EQ(Ctl()->BuildCurrencyFormat(), u";");
}

TEST_F(cxFormatsTest, DateEditFormatAndLocaleTimeFormats) {
  struct TCase {
    const char16_t *In, *Out;
  } dates[] = {{u"d/M/yyyy", u"dd/MM/yyyy"}, {u"dd.MM.yy", u"dd.MM.yy"}, {u"M/d/yyyy", u"MM/dd/yyyy"},
               {u"yyyy-M-d", u"yyyy-MM-dd"}, {u"D/m/yy", u"D/m/yy"},     {u"dddd d MMMM", u"dddd dd MMMM"}};
  // A single d or M is doubled so that the edit format has fixed widths. Longer runs stay as they
  // are, and so do D and m, because the match is case-sensitive.
  for (const TCase& c : dates) {
    FormatSettings().ShortDateFormat = c.In;
    EXPECT_EQ(Ctl()->BuildDateEditFormat(), c.Out) << Narrow(c.In);
  }
  TCase times[] = {{u"h:mm:ss tt", u"h:mm:ss AMPM"}, {u"tt h:mm", u"AMPM h:mm"}, {u"H:mm t", u"H:mm A/P"},
                   {u"HH:mm:ss", u"HH:mm:ss"},       {u"TTT hh", u"AMPM hh"},    {u"", u""}};
  // One t becomes A/P, and two or more become AMPM in either case. The hour and minute letters
  // pass through unchanged.
  for (const TCase& c : times) EXPECT_EQ(cxFormats::ConvertLocaleTimeFormat(c.In), c.Out) << Narrow(c.In);
}

TEST_F(cxFormatsTest, ParsingFormatsIntoItems) {
  TFormatSettings& fs = FormatSettings();
  fs.ShortDateFormat = u"M/d/yyyy";
  // Ends with c and ddddd, which themselves stand for whole formats, so expanding dddddd meets a
  // nested reference.
  fs.LongDateFormat = u"dddd, MMMM d, yyyy c ddddd";
  struct TCase {
    const char16_t* Format;
    const char* Items;
  } cases[] = {
      {u"d/M/yy", "Day:D DSep: Month:M DSep: Year:YY"},
      {u"h:mm:ss AMPM", "Hour:12H TSep: Min:NN TSep: Sec:SS Str:  Suffix:AMPM"},
      {u"HH:mm", "Hour:24HH TSep: Min:NN"},
      {u"mm/dd/yyyy hh:mm", "Month:MM DSep: Day:DD DSep: Year:YYYY Str:  Hour:24HH TSep: Min:NN"},
      {u"yyyy-MM-dd dd", "Year:YYYY Str:- Month:MM Str:- Day:DD Str: "},
      {u"AM/PM 'at' dd", "Str: at  Day:DD"},  // no hour: the AM/PM goes
      {u"h am/pm", "Hour:12H Str:  Suffix:am/pm"},
      {u"h a/p", "Hour:12H Str:  Suffix:a/p"},
      // c and ddddd add nothing inside, though c still writes its blank
      {u"dddddd", "Day:DDDD Str:,  Month:MMMM Str: ,  Year:YYYY Str:   "},
      {u"gg yyyy", ""},
      {u"yyyy 'g'", "Year:YYYY Str: g"},
      {u"''dd\"x", "Str: Day:DD Str:x"},
      {u"yYyy", "Year:YY"},
      {u"hh:mm:ss.zzz", "Hour:24HH TSep: Min:NN TSep: Sec:SS Str:. MSec:ZZZ"},
      {u"aaaa", "Day:DDDD"},
  };
  // The meaning of mm depends on its place: at the start of mm/dd/yyyy hh:mm it is the month,
  // after the hour it is the minutes. Hours read as 12H only when the format has an AM/PM part. A
  // second day is dropped while the literal before it stays. An unquoted gg empties the whole
  // result, whereas a quoted g is plain text.
  for (const TCase& c : cases) EXPECT_EQ(Items(c.Format), c.Items) << Narrow(c.Format);
  // The empty format: the short date, a blank and the long time format.
  EXPECT_EQ(Items(u""),
            "Month:M DSep: Day:D DSep: Year:YYYY Str:  Hour:12H TSep: Min:NN TSep: Sec:SS Str:  Suffix:AMPM");
}

TEST_F(cxFormatsTest, MasksAndZonesPerFormat) {
  // Fixed separators keep the expected masks independent of the locale's own.
  FormatSettings().DateSeparator = u'/';
  FormatSettings().TimeSeparator = u':';
  struct TCase {
    const char16_t* Format;
    // The cases use 0 for dates and 1 for times. The last field of the standard mask, its blank
    // character, differs accordingly: a space for dates, 0 for times.
    Integer Mode;
    const char16_t *Standard, *Masked, *RegExpr;
  } cases[] = {
      {u"d/M/yy", 0, u"!99/99/99;1; ", u"dd/mm/yy",
       u"([012]?[1-9]|[123]0|31)\\/"
       u"((0?[1-9]|1[012])|('Jan'|'Feb'|'Mar'|'Apr'|'May'|'Jun'|'Jul'|'Aug'|'Sep'|'Oct'|'Nov'|'Dec'))\\/\\d\\d"},
      {u"dd/MM/yyyy", 0, u"!99/99/9999;1; ", u"dd/mm/yyyy", nullptr},
      {u"dd-MMM-yyyy", 0, u"!99\\-lll\\-9999;1; ", u"dd'-'mmm'-'yyyy", nullptr},
      {u"h:mm:ss AMPM", 1, u"00:00:00\\ cc;1;0", u"hh:nn:ss' 'ampm",
       u"(0?[1-9]|1[012])\\:[0-5]?\\d\\:[0-5]?\\d' '('AM'|'PM')?"},
      {u"HH:mm", 1, u"00:00;1;0", u"hh:nn", u"([01]?\\d|2[0-3])\\:[0-5]?\\d"},
      {u"h:mm a/p", 1, u"00:00\\ c;1;0", u"hh:nn' 'a/p", u"(0?[1-9]|1[012])\\:[0-5]?\\d' '(A|P)?"},
      {u"gg yyyy", 0, u"", u"", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Narrow(c.Format));
    TcxDateTimeFormatInfo info;
    cxFormats::ParseDateTimeFormat(c.Format, &info);
    EXPECT_EQ(TcxFormatController::BuildStandardMask(&info, c.Mode), c.Standard);
    EXPECT_EQ(TcxFormatController::BuildMaskedEditFormat(&info), c.Masked);
    // A null entry means that the expression isn't compared for this format.
    if (c.RegExpr) {
      EXPECT_EQ(TcxFormatController::BuildRegExprMask(&info, c.Mode), c.RegExpr);
    }
    // The same parsed format yields no expression at all for mode 2.
    EXPECT_EQ(TcxFormatController::BuildRegExprMask(&info, 2), u"");
  }
  TcxDateTimeFormatInfo info;
  cxFormats::ParseDateTimeFormat(u"dd/MM/yyyy", &info);
  // Two digits, a separator, two digits, a separator and four digits make 10.
  EXPECT_EQ(TcxFormatController::GetDateTimeStandardMaskStringLength(&info), 10);
  struct TZone {
    Integer Pos;
    bool Found;
    TcxDateTimeFormatItemKind Kind;
    Integer Start, Length;
  } zones[] = {{0, false, dtikString, 0, 0}, {1, true, dtikDay, 1, 2},   {3, true, dtikDateSeparator, 3, 1},
               {4, true, dtikMonth, 4, 2},   {10, true, dtikYear, 7, 4}, {11, false, dtikString, 0, 0}};
  // Positions count from 1. Position 10 falls in the year, whose zone starts at 7 and is 4 long; 0
  // and 11 lie outside the text, so nothing is found and the item isn't examined.
  for (const TZone& z : zones) {
    TcxDateTimeFormatItemInfo r;
    ASSERT_EQ(TcxFormatController::GetDateTimeFormatItemStandardMaskInfo(&info, z.Pos, r), z.Found) << z.Pos;
    if (!z.Found) continue;
    EXPECT_EQ(r.Kind, z.Kind) << z.Pos;
    EXPECT_EQ(r.ItemZoneStart, z.Start) << z.Pos;
    EXPECT_EQ(r.ItemZoneLength, z.Length) << z.Pos;
  }
  // The zero-length milliseconds are never the answer; suffix kinds are told.
  cxFormats::ParseDateTimeFormat(u"hh:mm.zzz am/pm", &info);
  TcxDateTimeFormatItemInfo r;
  // The hour takes positions 1 and 2, the colon 3, the minutes 4 and 5, and the point 6. With the
  // milliseconds taking no room, 7 is the blank and 8 the start of the suffix.
  ASSERT_TRUE(TcxFormatController::GetDateTimeFormatItemStandardMaskInfo(&info, 7, r));
  EXPECT_EQ(r.Kind, dtikString);
  ASSERT_TRUE(TcxFormatController::GetDateTimeFormatItemStandardMaskInfo(&info, 8, r));
  EXPECT_EQ(r.Kind, dtikTimeSuffix);
  EXPECT_EQ(r.TimeSuffixKind, tskAMPM);
}

TEST_F(cxFormatsTest, SettersFlagsAndNotifications) {
  TListener l;
  Ctl()->AddListener(&l);
  Ctl()->AddListener(&l);
  const String mask = Ctl()->StandardDateEditMask();
  // Storing the value that is already there marks it as assigned but raises no notice.
  Ctl()->SetStandardDateEditMask(mask);
  EXPECT_TRUE(Ctl()->AssignedStandardDateEditMask());
  EXPECT_EQ(l.Changes, 0);

  const String regExpr = Ctl()->RegExprDateEditMask();
  Ctl()->SetRegExprDateEditMask(u"\\d+");
  EXPECT_EQ(l.Changes, 1);  // held once
  FormatSettings().ShortDateFormat = u"yyyy-MM-dd";
  Ctl()->GetFormats();
  EXPECT_EQ(Ctl()->RegExprDateEditMask(), u"\\d+");  // assigned values survive
  // Dropping the assigned flag hands the mask back to the controller, which rebuilds it from
  // yyyy-MM-dd and tells the listeners.
  Ctl()->SetAssignedRegExprDateEditMask(false);
  EXPECT_EQ(l.Changes, 2);
  EXPECT_NE(Ctl()->RegExprDateEditMask(), u"\\d+");
  EXPECT_NE(Ctl()->RegExprDateEditMask(), regExpr);  // recalculated from the new format

  // Updates nest: the two changes made inside raise nothing at the inner EndUpdate and a single
  // notice at the outer one.
  Ctl()->BeginUpdate();
  Ctl()->BeginUpdate();
  Ctl()->SetCurrencyFormat(u"0");
  Ctl()->SetFirstWeekOfYear(fwyJan1);
  Ctl()->EndUpdate();
  EXPECT_EQ(l.Changes, 2);
  Ctl()->EndUpdate();
  EXPECT_EQ(l.Changes, 3);

  const Integer start = Ctl()->StartOfWeek();
  Ctl()->SetStartOfWeek(start);
  EXPECT_EQ(l.Changes, 3);
  // Toggling the flag leaves the day itself as it was, so no notice follows.
  Ctl()->SetAssignedStartOfWeek(!Ctl()->AssignedStartOfWeek());
  EXPECT_EQ(l.Changes, 3);
  // Adding 1 modulo 7 gives a different day that is still between 0 and 6, whatever the start was.
  Ctl()->SetStartOfWeek((start + 1) % 7);
  EXPECT_EQ(l.Changes, 4);
  Ctl()->SetAssignedStartOfWeek(false);
  Ctl()->RemoveListener(&l);
  // A second removal of the same listener is accepted. The listener is a local, so it must be off
  // the list before the test returns.
  Ctl()->RemoveListener(&l);
}

TEST_F(cxFormatsTest, RegionalSettingsAndTimeNotices) {
  TTimeListener l;
  TListener plain;
  Ctl()->AddListener(&l);
  Ctl()->AddListener(&plain);
  const String before = Ctl()->RegExprDateTimeEditMask();
  SetLocaleInfo(enUS, LOCALE_STIMEFORMAT, u"HH:mm:ss");
  // Neither notice counts: the area name is compared with case, and the parameter has to be 0. The
  // third notice, sent after this loop, is well formed but arrives while updating is switched off.
  for (auto [spi, area] : {std::pair<WPARAM, const char16_t*>{0, u"Intl"}, {1, u"intl"}}) {
    qvWm::NotifySettingChange(spi, area);
    Application->ProcessMessages();
  }
  SetUpdateFormatSettings(false);
  qvWm::NotifySettingChange(0, u"intl");
  Application->ProcessMessages();
  EXPECT_EQ(l.Changes, 0);
  EXPECT_EQ(Ctl()->RegExprDateTimeEditMask(), before);
  SetUpdateFormatSettings(true);
  qvWm::NotifySettingChange(0, u"intl");
  Application->ProcessMessages();
  EXPECT_EQ(l.Changes, 1);
  EXPECT_EQ(plain.Changes, 1);
  // The mask now has the 24-hour expression, which proves that the HH:mm:ss set above was read
  // when the accepted notice came.
  EXPECT_NE(Ctl()->RegExprDateTimeEditMask().find(u"([01]?\\d|2[0-3])"), String::npos);
  // A clock change reaches TimeChanged alone; the count of format changes stays at 1.
  qvWm::NotifyTimeChange();
  Application->ProcessMessages();
  EXPECT_EQ(l.TimeChanges, 1);
  EXPECT_EQ(l.Changes, 1);
  Ctl()->RemoveListener(&l);
  Ctl()->RemoveListener(&plain);
}

TEST_F(cxFormatsTest, QuotedWordsAndTranslationChanges) {
  String quoted;
  cxDateUtils::AppendQuotedWord(quoted, u"o'clock");
  // A quote inside the word closes the quoted part, is written with a backslash, and a new quoted
  // part opens after it. At either end of the word no empty pair of quotes is left, as the next
  // case shows.
  EXPECT_EQ(quoted, u"'o'\\''clock'");
  quoted.clear();
  cxDateUtils::AppendQuotedWord(quoted, u"'a'");
  EXPECT_EQ(quoted, u"\\''a'\\'");
  TListener l;
  Ctl()->AddListener(&l);
  // A translation change recalculates with the words as they read now.
  EXPECT_NE(Ctl()->RegExprDateEditMask().find(u"|'tomorrow'|"), String::npos);
  FormatSettings().ShortDateFormat = u"yyyy.MM.dd";
  // The short date was changed without calling GetFormats, so the new year-first expression below
  // can only come from this notice.
  zqCore::GetResourceStringsRepository()->NotifyListeners();
  EXPECT_EQ(l.Changes, 1);
  EXPECT_EQ(Ctl()->RegExprDateEditMask().find(u"\\d\\d\\d\\d'.'"), 1u);
  Ctl()->RemoveListener(&l);
}

// A date in a numeric or month-name format of the run-time language.
String FormatDate(const String& AFormat, int y, int m, int d) {
  const TFormatSettings& fs = FormatSettings();
  String r;
  // The header has no step because the body moves i by the length of the run of equal characters
  // it has just handled.
  for (size_t i = 0; i < AFormat.size();) {
    const Char c = AFormat[i];
    size_t n = 0;
    while (i + n < AFormat.size() && AFormat[i + n] == c) ++n;
    // Pads with zeros up to the width and never cuts: 3 at width 2 gives 03, 12 at width 1 stays
    // 12.
    auto num = [](int v, size_t w) {
      std::string s = std::to_string(v);
      while (s.size() < w) s = "0" + s;
      return String(s.begin(), s.end());
    };
    if (c == u'y')
      r += n > 2 ? num(y, 4) : num(y % 100, 2);
    else if (c == u'M')
      r += n >= 4 ? fs.LongMonthNames[m - 1] : n == 3 ? fs.ShortMonthNames[m - 1] : num(m, n);
    else if (c == u'd')
      r += num(d, n);
    else if (c == u'/')
      r += fs.DateSeparator;
    else
      r += String(n, c);
    i += n;
  }
  return r;
}

TEST_F(cxFormatsTest, MasksOfThreeLocalesAcceptTheirDates) {
  // February has 29 days because the dates are all in 2024, a leap year; 366 of them are tried per
  // locale.
  const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  struct TCase {
    LCID Locale;
    const char* Name;
    const char16_t* ShortDate;  // null: the locale's own
  } cases[] = {{enUS, "en-US", nullptr},
               {deDE, "de-DE", nullptr},
               {jaJP, "ja-JP", nullptr},
               {enUS, "en-US month names", u"dd-MMM-yyyy"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UseLocale(c.Locale);
    // Has to follow UseLocale, which rewrites the short date, and precede GetFormats, which builds
    // the masks from it.
    if (c.ShortDate) FormatSettings().ShortDateFormat = c.ShortDate;
    Ctl()->GetFormats();
    std::cout << c.Name << "\n  date: " << Narrow(Ctl()->RegExprDateEditMask())
              << "\n  date-time: " << Narrow(Ctl()->RegExprDateTimeEditMask())
              << "\n  standard: " << Narrow(Ctl()->StandardDateEditMask()) << " | "
              << Narrow(Ctl()->StandardDateTimeEditMask()) << "\n";
    auto date = qvRegExprTest::Compile(Ctl()->RegExprDateEditMask(), true);
    auto dateTime = qvRegExprTest::Compile(Ctl()->RegExprDateTimeEditMask(), true);
    const String fmt = FormatSettings().ShortDateFormat;
    int refused = 0;
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= days[m - 1]; ++d) {
        const String text = FormatDate(fmt, 2024, m, d);
        if (!qvRegExprTest::Matches(*date, text) || !qvRegExprTest::Matches(*dateTime, text)) {
          // Just the first refused date is printed. The others are counted, so a mask that fails
          // everywhere doesn't flood the output.
          if (!refused) ADD_FAILURE() << Narrow(text);
          ++refused;
        }
      }
    EXPECT_EQ(refused, 0);
    // A date with the locale's long time; a trailing blank alone is not a time.
    const String someDay = FormatDate(fmt, 2024, 2, 29);
    // The en-US time is a 12-hour one with its suffix, while the other two locales use 24 hours.
    const String time = c.Locale == enUS ? u" 1:02:03 " + FormatSettings().TimePMString : String(u" 13:02:03");
    EXPECT_TRUE(qvRegExprTest::Matches(*dateTime, someDay + time)) << Narrow(someDay + time);
    EXPECT_FALSE(qvRegExprTest::Matches(*dateTime, someDay + u" ")) << Narrow(someDay);
    EXPECT_FALSE(qvRegExprTest::Matches(*date, someDay + time));
    for (Integer w = 0; w < cxDateUtils::SmartInputWordCount; ++w) {
      const String word = cxDateUtils::SmartInputWord(w);
      const bool isNow = w == 19;
      // Word 19 is the exception among the words: the date mask refuses it, with or without an
      // offset, and the date-time mask takes it.
      EXPECT_EQ(qvRegExprTest::Matches(*date, word), !isNow) << Narrow(word);
      EXPECT_TRUE(qvRegExprTest::Matches(*dateTime, word)) << Narrow(word);
      EXPECT_EQ(qvRegExprTest::Matches(*date, word + u"+3"), !isNow) << Narrow(word);
      EXPECT_EQ(qvRegExprTest::Matches(*date, word + u"-1234"), !isNow) << Narrow(word);
      // An offset may have up to four digits, so -1234 passes above and five digits are too many.
      EXPECT_FALSE(qvRegExprTest::Matches(*dateTime, word + u"+12345")) << Narrow(word);
    }
    // Month 13, day 32, a doubled separator and a trailing letter must all be refused, which shows
    // that the date mask does more than count digits.
    for (const String& bad : {FormatDate(fmt, 2024, 13, 1), FormatDate(fmt, 2024, 1, 32), String(u"1//2024"),
                              FormatDate(fmt, 2024, 1, 1) + u"x"})
      EXPECT_FALSE(qvRegExprTest::Matches(*date, bad)) << Narrow(bad);
  }
}

}  // namespace
