/*
 * Fills TFormatSettings from a locale and keeps the one process-wide copy. ReadFormatSettings
 * refreshes the user locale and then has GetLocaleFormatSettings overwrite the shared object. That
 * function fetches the items as text and passes many of them through small converters, which fall
 * back to a default or rewrite a date or time picture. InvariantFormatSettings is a separate
 * constant object that no locale touches.
 */
#include "core/FormatSettings.h"

#include <atomic>

#include "core/Locale.h"

namespace {

std::atomic<bool> gUpdateFormatSettings{true};

// The whole text must be digits and the result at most 1000, otherwise def is returned: "2" gives
// 2, while "", "-1" and "1001" give def. The limit also keeps v from overflowing.
int Number(const String& s, int def) {
  if (s.empty()) return def;
  int v = 0;
  for (Char c : s) {
    if (c < u'0' || c > u'9') return def;
    v = v * 10 + (c - u'0');
    if (v > 1000) return def;
  }
  return v;
}

Char FirstChar(const String& s, Char def) { return s.empty() ? def : s[0]; }

// Windows time pictures mark AM/PM with "t" or "tt"; the format language says "AMPM".
String TimeFormatOf(const String& picture) {
  String out;
  bool quoted = false;
  for (size_t i = 0; i < picture.size();) {
    const Char c = picture[i];
    // Text in quotes is copied as it is. A doubled quote flips the flag twice and so leaves it
    // unchanged.
    if (c == u'\'') quoted = !quoted;
    if (!quoted && (c == u't' || c == u'T')) {
      while (i < picture.size() && (picture[i] == u't' || picture[i] == u'T')) ++i;
      // A run of "t" of any length gives one marker: "h:mm tt" becomes "h:mm AMPM".
      out += u"AMPM";
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// Years of an era calendar count within the era ("e"); a Gregorian picture
// drops any era ("g") with the blank after it.
String DateFormatOf(const String& picture, bool eraCalendar) {
  String out;
  bool quoted = false;
  for (size_t i = 0; i < picture.size(); ++i) {
    const Char c = picture[i];
    if (c == u'\'') quoted = !quoted;
    // With an era calendar "gg y" becomes "gg e"; otherwise "gg y" shrinks to "y".
    if (!quoted && c == u'y' && eraCalendar) {
      out += u'e';
    } else if (!quoted && c == u'g' && !eraCalendar) {
      while (i + 1 < picture.size() && (picture[i + 1] == u'g' || picture[i + 1] == u' ')) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

const TFormatSettings& InvariantFormatSettings() {
  static const TFormatSettings settings = [] {
    TFormatSettings s;
    s.ShortDateFormat = u"MM/dd/yyyy";
    s.LongDateFormat = u"dddd, dd MMMMM yyyy HH:mm:ss";
    s.ShortTimeFormat = u"hh:nn";
    s.LongTimeFormat = u"hh:nn:ss";
    s.CurrencyString = u"\u00A4";
    return s;
  }();
  return settings;
}

void GetLocaleFormatSettings(Cardinal locale, TFormatSettings& s) {
  auto info = [locale](LCTYPE type) {
    String v;
    GetLocaleInfo(locale, type, v);
    return v;
  };
  // Starting from the defaults keeps fields that are not read from the locale, such as
  // TwoDigitYearCenturyWindow, from carrying over an earlier value.
  s = TFormatSettings();
  s.CurrencyString = info(LOCALE_SCURRENCY);
  // The mask here and the remainder on the next line keep the codes within the ranges
  // TFormatSettings documents, 0..3 and 0..15.
  s.CurrencyFormat = static_cast<Byte>(Number(info(LOCALE_ICURRENCY), 0) & 3);
  s.NegCurrFormat = static_cast<Byte>(Number(info(LOCALE_INEGCURR), 0) % 16);
  s.CurrencyDecimals = static_cast<Byte>(Number(info(LOCALE_ICURRDIGITS), 2));
  s.ThousandSeparator = FirstChar(info(LOCALE_STHOUSAND), u',');
  s.DecimalSeparator = FirstChar(info(LOCALE_SDECIMAL), u'.');
  s.DateSeparator = FirstChar(info(LOCALE_SDATE), u'/');
  s.TimeSeparator = FirstChar(info(LOCALE_STIME), u':');
  s.ListSeparator = FirstChar(info(LOCALE_SLIST), u',');
  const int calendar = Number(info(LOCALE_ICALENDARTYPE), 1);
  const bool eraCalendar =
      calendar == CAL_JAPAN || calendar == CAL_TAIWAN || calendar == CAL_KOREA || calendar == CAL_THAI;
  s.ShortDateFormat = DateFormatOf(info(LOCALE_SSHORTDATE), eraCalendar);
  s.LongDateFormat = DateFormatOf(info(LOCALE_SLONGDATE), eraCalendar);
  s.ShortTimeFormat = TimeFormatOf(info(LOCALE_SSHORTTIME));
  s.LongTimeFormat = TimeFormatOf(info(LOCALE_STIMEFORMAT));
  s.TimeAMString = info(LOCALE_S1159);
  s.TimePMString = info(LOCALE_S2359);
  for (int m = 0; m < 12; ++m) {
    s.LongMonthNames[m] = info(LOCALE_SMONTHNAME1 + m);
    s.ShortMonthNames[m] = info(LOCALE_SABBREVMONTHNAME1 + m);
  }
  for (int d = 0; d < 7; ++d) {
    // Sunday first here; the locale numbers its days from Monday.
    const LCTYPE w = static_cast<LCTYPE>((d + 6) % 7);
    // For d = 0, Sunday, w is 6; for d = 1, Monday, it is 0.
    s.LongDayNames[d] = info(LOCALE_SDAYNAME1 + w);
    s.ShortDayNames[d] = info(LOCALE_SABBREVDAYNAME1 + w);
    s.ShortestDayNames[d] = info(LOCALE_SSHORTESTDAYNAME1 + w);
  }
  s.FirstDayOfWeek = static_cast<Byte>(Number(info(LOCALE_IFIRSTDAYOFWEEK), 0) % 7);
  s.FirstWeekOfYear = static_cast<Byte>(Number(info(LOCALE_IFIRSTWEEKOFYEAR), 0) % 3);
  // Eras of the calendar, oldest first.
  static const struct {
    int Calendar;
    const char16_t* Name;
    // Year 1 of the era is the Gregorian year Offset + 1: 2018 in the last Japanese row makes 2019
    // year 1, and -543 in the Thai row makes 2024 the year 2567.
    Integer Offset;
  } eras[] = {
      {CAL_JAPAN, u"\u660E\u6CBB", 1867},  {CAL_JAPAN, u"\u5927\u6B63", 1911},
      {CAL_JAPAN, u"\u662D\u548C", 1925},  {CAL_JAPAN, u"\u5E73\u6210", 1988},
      {CAL_JAPAN, u"\u4EE4\u548C", 2018},  {CAL_TAIWAN, u"\u4E2D\u83EF\u6C11\u570B", 1911},
      {CAL_KOREA, u"\uB2E8\uAE30", -2333}, {CAL_THAI, u"\u0E1E.\u0E28.", -543},
  };
  int n = 0;
  for (const auto& e : eras) {
    if (e.Calendar != calendar || n >= 7) continue;
    s.EraNames[n] = e.Name;
    s.EraYearOffsets[n++] = e.Offset;
  }
  // A calendar without a row in the table gets a single era name from the locale and keeps offset
  // 0.
  if (n == 0) {
    String era;
    GetCalendarInfo(locale, static_cast<CALID>(calendar), CAL_SERASTRING, era);
    s.EraNames[0] = era;
  }
}

void ReadFormatSettings() {
  qvLocale::RefreshUserLocale();
  GetLocaleFormatSettings(LOCALE_USER_DEFAULT, FormatSettings());
}

// Only reports the choice: ReadFormatSettings does its work whatever the switch says.
bool UpdateFormatSettings() { return gUpdateFormatSettings.load(); }

void SetUpdateFormatSettings(bool on) { gUpdateFormatSettings.store(on); }
