#pragma once
// Locale-dependent formats used by number, currency and date conversions.
// Arrays are 0-based: month 0 is January, day 0 is Sunday.

#include "core/Types.h"

struct TFormatSettings {
  String CurrencyString = u"$";
  Byte CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  Byte NegCurrFormat = 0;   // 0..15, the Windows negative-currency orders
  Byte CurrencyDecimals = 2;
  Char ThousandSeparator = u',';
  Char DecimalSeparator = u'.';
  Char DateSeparator = u'/';
  Char TimeSeparator = u':';
  Char ListSeparator = u',';
  String ShortDateFormat = u"M/d/yyyy";
  String LongDateFormat = u"dddd, MMMM d, yyyy";
  String ShortTimeFormat = u"h:mm AMPM";
  String LongTimeFormat = u"h:mm:ss AMPM";
  String TimeAMString = u"AM";
  String TimePMString = u"PM";
  String ShortMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  String LongMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                               u"July",    u"August",   u"September", u"October", u"November", u"December"};
  String ShortDayNames[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  String LongDayNames[7] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
  String ShortestDayNames[7] = {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"};
  String EraNames[7];
  Integer EraYearOffsets[7] = {0, 0, 0, 0, 0, 0, 0};
  Byte FirstDayOfWeek = 0;   // 0 Monday .. 6 Sunday, as the locale reports it
  Byte FirstWeekOfYear = 0;  // 0 the week of Jan 1, 1 first full week, 2 first four-day week
  Word TwoDigitYearCenturyWindow = 50;
};

// The process-wide settings that conversions use when none are passed.
TFormatSettings& FormatSettings();
// Settings with "." and "," and the built-in English names, independent of the locale.
const TFormatSettings& InvariantFormatSettings();

// Settings of a locale identifier (see core/Locale.h); date and time formats
// come over in the format language ("tt" becomes "AMPM").
void GetLocaleFormatSettings(Cardinal locale, TFormatSettings& settings);
// Fills FormatSettings() from the process locale. Until the first call they
// hold the built-in en-US values; the application calls it at start-up and
// again when the user changes the regional settings.
void ReadFormatSettings();
// The application's switch that lets a regional-settings change re-read the
// settings (on by default). Callers that react to such a change ask it first.
bool UpdateFormatSettings();
void SetUpdateFormatSettings(bool on);
