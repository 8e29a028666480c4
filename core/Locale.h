#pragma once
// Locale services by locale identifier: information strings, date and time
// formatting with the Windows picture language ("dddd, MMMM d, yyyy",
// "h:mm:ss tt") in the locale's calendars, calendar information, text to date
// in a locale, and the time zone.
//
// The user's locale (LOCALE_USER_DEFAULT, and its own identifier) answers from
// the process locale through the C library; a small built-in table answers for
// en-US, ja-JP, th-TH, he-IL and ar-SA; any other identifier answers as en-US.

#include "core/Types.h"

using LCID = Cardinal;
using LCTYPE = Cardinal;
using CALID = Cardinal;
using CALTYPE = Cardinal;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LANG_EN_US = 0x0409;
constexpr LCID LANG_JA_JP = 0x0411;
constexpr LCID LANG_TH_TH = 0x041E;
constexpr LCID LANG_HE_IL = 0x040D;
constexpr LCID LANG_AR_SA = 0x0401;
constexpr LCID LANG_DE_DE = 0x0407;

// Information types. LOCALE_NOUSEROVERRIDE asks for the built-in value even
// for the user's locale.
constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
constexpr LCTYPE LOCALE_SLIST = 0x0C;
constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x0F;
constexpr LCTYPE LOCALE_SCURRENCY = 0x14;
constexpr LCTYPE LOCALE_ICURRDIGITS = 0x19;
constexpr LCTYPE LOCALE_ICURRENCY = 0x1B;
constexpr LCTYPE LOCALE_INEGCURR = 0x1C;
constexpr LCTYPE LOCALE_SDATE = 0x1D;
constexpr LCTYPE LOCALE_STIME = 0x1E;
constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;
constexpr LCTYPE LOCALE_SLONGDATE = 0x20;
constexpr LCTYPE LOCALE_IDATE = 0x21;
constexpr LCTYPE LOCALE_ITIME = 0x23;
constexpr LCTYPE LOCALE_S1159 = 0x28;
constexpr LCTYPE LOCALE_S2359 = 0x29;
constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;          // 0x2A..0x30, Monday first
constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;    // 0x31..0x37, Monday first
constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;        // 0x38..0x43
constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44;  // 0x44..0x4F
constexpr LCTYPE LOCALE_SNAME = 0x5C;
constexpr LCTYPE LOCALE_SSHORTESTDAYNAME1 = 0x60;  // 0x60..0x66, Monday first
constexpr LCTYPE LOCALE_SSHORTTIME = 0x79;
constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
constexpr LCTYPE LOCALE_SYEARMONTH = 0x1006;
constexpr LCTYPE LOCALE_ICALENDARTYPE = 0x1009;
constexpr LCTYPE LOCALE_IOPTIONALCALENDAR = 0x100B;
constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C;   // "0" Monday .. "6" Sunday
constexpr LCTYPE LOCALE_IFIRSTWEEKOFYEAR = 0x100D;  // "0" week of Jan 1, "1" first full, "2" first four-day

// Calendars.
constexpr CALID CAL_GREGORIAN = 1;
constexpr CALID CAL_GREGORIAN_US = 2;
constexpr CALID CAL_JAPAN = 3;
constexpr CALID CAL_TAIWAN = 4;
constexpr CALID CAL_KOREA = 5;
constexpr CALID CAL_HIJRI = 6;
constexpr CALID CAL_THAI = 7;
constexpr CALID CAL_HEBREW = 8;
constexpr CALID CAL_GREGORIAN_ME_FRENCH = 9;
constexpr CALID CAL_GREGORIAN_ARABIC = 10;
constexpr CALID CAL_GREGORIAN_XLIT_ENGLISH = 11;
constexpr CALID CAL_GREGORIAN_XLIT_FRENCH = 12;

constexpr CALTYPE CAL_RETURN_NUMBER = 0x20000000;
constexpr CALTYPE CAL_SERASTRING = 0x04;
constexpr CALTYPE CAL_SSHORTDATE = 0x05;
constexpr CALTYPE CAL_SLONGDATE = 0x06;
constexpr CALTYPE CAL_SYEARMONTH = 0x2F;
constexpr CALTYPE CAL_ITWODIGITYEARMAX = 0x30;

// Formatting flags.
constexpr Cardinal DATE_SHORTDATE = 0x01;
constexpr Cardinal DATE_LONGDATE = 0x02;
constexpr Cardinal DATE_USE_ALT_CALENDAR = 0x04;
constexpr Cardinal DATE_YEARMONTH = 0x08;
constexpr Cardinal TIME_NOMINUTESORSECONDS = 0x01;
constexpr Cardinal TIME_NOSECONDS = 0x02;
constexpr Cardinal TIME_NOTIMEMARKER = 0x04;
constexpr Cardinal TIME_FORCE24HOURFORMAT = 0x08;

struct TSystemTime {
  Word wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0;
  Word wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
};

// The thread's locale; LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT become
// the user's identifier. Unknown identifiers are refused (False).
LCID GetThreadLocale();
bool SetThreadLocale(LCID locale);
// The identifier of the process locale (en-US for the C locale).
LCID GetUserDefaultLCID();

// False when the type is not one of those above.
bool GetLocaleInfo(LCID locale, LCTYPE type, String& value);
// The value, or def when the locale has none.
String GetLocaleStr(LCID locale, LCTYPE type, const String& def);
// Overrides one value of a locale for this process, as a user's regional
// settings do; an empty value removes the override.
void SetLocaleInfo(LCID locale, LCTYPE type, const String& value);

// GetDateFormat: format null = the locale's short date (or the form the flags
// name); date null = today. The calendar is the locale's (its optional one
// with DATE_USE_ALT_CALENDAR). False for an invalid date, or one outside
// what the calendar can show.
bool GetDateFormat(LCID locale, Cardinal flags, const TSystemTime* date, const char16_t* format, String& text);
bool GetTimeFormat(LCID locale, Cardinal flags, const TSystemTime* time, const char16_t* format, String& text);
// CAL_SERASTRING, CAL_SSHORTDATE, CAL_SLONGDATE, CAL_SYEARMONTH and
// CAL_ITWODIGITYEARMAX (with CAL_RETURN_NUMBER also in *value).
bool GetCalendarInfo(LCID locale, CALID calendar, CALTYPE type, String& data, Cardinal* value = nullptr);

TSystemTime DateTimeToSystemTime(TDateTime value);

// Text to date-time the way the locale writes it: day, month (number or name)
// and year in the order of its short date format, then an optional time with
// its AM/PM markers. Two-digit years follow the calendar's two-digit maximum.
bool TryLocaleStrToDateTime(const String& text, LCID locale, TDateTime& value);

// Minutes to add to local time to get UTC, daylight saving included.
Integer GetTimeZoneBias();

struct TTimeZoneInformation {
  Integer Bias = 0;  // standard time
  String StandardName;
  Integer StandardBias = 0;
  String DaylightName;
  Integer DaylightBias = 0;
};
constexpr Cardinal TIME_ZONE_ID_UNKNOWN = 0;
constexpr Cardinal TIME_ZONE_ID_STANDARD = 1;
constexpr Cardinal TIME_ZONE_ID_DAYLIGHT = 2;
Cardinal GetTimeZoneInformation(TTimeZoneInformation& info);

namespace qvLocale {
// Re-reads the process locale for LOCALE_USER_DEFAULT; ReadFormatSettings calls it.
void RefreshUserLocale();
}  // namespace qvLocale

// Character classes of UTF-16 code units (GetStringTypeW with CT_CTYPE1).
// Controls, digits, spaces and blanks follow Unicode's general categories
// for the code unit; letters are told for the Basic Latin and Latin-1 ranges
// and by the C library beyond them.
constexpr Cardinal CT_CTYPE1 = 1;
constexpr Word C1_UPPER = 0x1, C1_LOWER = 0x2, C1_DIGIT = 0x4, C1_SPACE = 0x8, C1_PUNCT = 0x10, C1_CNTRL = 0x20,
               C1_BLANK = 0x40, C1_XDIGIT = 0x80, C1_ALPHA = 0x100;
// count -1: up to the terminating zero. False for another info type or no text.
bool GetStringTypeW(Cardinal infoType, const char16_t* text, Integer count, Word* charTypes);
