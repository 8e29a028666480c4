/*
 * Answers locale questions, formats and reads dates and times, reports the time zone and
 * classifies characters. Values come from a built-in table or from a snapshot of the C library's
 * process locale, taken on first use and shared behind one lock. GetLocaleInfo is the hub: it
 * tries values set by SetLocaleInfo, then the Japanese calendar's own formats, then the table or
 * snapshot. Formatting and parsing read their pictures, names and separators through it, so a
 * changed setting reaches them too. Because the snapshot is cached, a later setlocale shows up
 * only after RefreshUserLocale.
 */
#include "core/Locale.h"

#include <algorithm>
#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/Utf.h"

namespace {

// The answers for one locale, filled from the table in BuildTable or from the C library in
// ReadProcessLocale. LookUp turns a field into the text that GetLocaleInfo returns.
struct TLocaleValues {
  LCID Id = LANG_EN_US;
  String Name;
  String List, Decimal, Thousand, Currency;
  // CurrFormat is 0 for the symbol before the number and 1 for after it, plus 2 when a space
  // stands between, so 3 is "1 €". NegCurr is the Windows negative currency order, 0 to 15, as
  // NegCurrOrder yields it.
  int CurrDigits = 2, CurrFormat = 0, NegCurr = 0;
  String DateSep, TimeSep, ShortDate, LongDate, TimeFormat, ShortTime, AM, PM, YearMonth;
  // The calendar fields hold CALID numbers. FirstDay counts from 0 = Monday to 6 = Sunday.
  // FirstWeek is 0 for the week holding 1 January, 1 for the first full week and 2 for the first
  // week of at least four days.
  int CalendarType = 1, OptionalCalendar = 1, FirstDay = 6, FirstWeek = 0;
  String DayNames[7], AbbrevDayNames[7], ShortestDayNames[7];  // Monday first
  String MonthNames[12], AbbrevMonthNames[12];
};

// Fills from dst[0] on without a bounds check, so the list must hold no more than seven names; a
// shorter list leaves the last ones empty. The order must be Monday first, since LookUp indexes by
// the distance from LOCALE_SDAYNAME1.
void SetNames(String (&dst)[7], std::initializer_list<const char16_t*> names) {
  int i = 0;
  for (const char16_t* n : names) dst[i++] = n;
}

void SetMonths(String (&dst)[12], std::initializer_list<const char16_t*> names) {
  int i = 0;
  for (const char16_t* n : names) dst[i++] = n;
}

// Builds the fixed locale entries. The en-US entry must stay in the table: ReadProcessLocale
// dereferences it without a check, and ValuesFor falls back to it for identifiers the table does
// not know.
std::vector<TLocaleValues> BuildTable() {
  std::vector<TLocaleValues> t;
  {
    TLocaleValues v;
    v.Id = LANG_EN_US;
    v.Name = u"en-US";
    v.List = u",", v.Decimal = u".", v.Thousand = u",", v.Currency = u"$";
    v.CurrDigits = 2, v.CurrFormat = 0, v.NegCurr = 0;
    v.DateSep = u"/", v.TimeSep = u":", v.ShortDate = u"M/d/yyyy", v.LongDate = u"dddd, MMMM d, yyyy";
    v.TimeFormat = u"h:mm:ss tt", v.ShortTime = u"h:mm tt", v.AM = u"AM", v.PM = u"PM", v.YearMonth = u"MMMM, yyyy";
    v.CalendarType = 1, v.OptionalCalendar = 1, v.FirstDay = 6, v.FirstWeek = 0;
    SetNames(v.DayNames, {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"});
    SetNames(v.AbbrevDayNames, {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"});
    SetNames(v.ShortestDayNames, {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"});
    SetMonths(v.MonthNames, {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August",
                             u"September", u"October", u"November", u"December"});
    SetMonths(v.AbbrevMonthNames,
              {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"});
    t.push_back(v);
  }
  {
    TLocaleValues v;
    v.Id = LANG_DE_DE;
    v.Name = u"de-DE";
    v.List = u";", v.Decimal = u",", v.Thousand = u".", v.Currency = u"\u20AC";
    v.CurrDigits = 2, v.CurrFormat = 3, v.NegCurr = 8;
    v.DateSep = u".", v.TimeSep = u":", v.ShortDate = u"dd.MM.yyyy", v.LongDate = u"dddd, d. MMMM yyyy";
    v.TimeFormat = u"HH:mm:ss", v.ShortTime = u"HH:mm", v.AM = u"", v.PM = u"", v.YearMonth = u"MMMM yyyy";
    v.CalendarType = 1, v.OptionalCalendar = 1, v.FirstDay = 0, v.FirstWeek = 2;
    SetNames(v.DayNames, {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"});
    SetNames(v.AbbrevDayNames, {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"});
    SetNames(v.ShortestDayNames, {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"});
    SetMonths(v.MonthNames, {u"Januar", u"Februar", u"M\u00E4rz", u"April", u"Mai", u"Juni", u"Juli", u"August",
                             u"September", u"Oktober", u"November", u"Dezember"});
    SetMonths(v.AbbrevMonthNames,
              {u"Jan", u"Feb", u"Mrz", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"});
    t.push_back(v);
  }
  {
    TLocaleValues v;
    v.Id = LANG_JA_JP;
    v.Name = u"ja-JP";
    v.List = u",", v.Decimal = u".", v.Thousand = u",", v.Currency = u"\u00A5";
    v.CurrDigits = 0, v.CurrFormat = 0, v.NegCurr = 1;
    v.DateSep = u"/", v.TimeSep = u":", v.ShortDate = u"yyyy/MM/dd", v.LongDate = u"yyyy'\u5E74'M'\u6708'd'\u65E5'";
    v.TimeFormat = u"H:mm:ss", v.ShortTime = u"H:mm", v.AM = u"\u5348\u524D", v.PM = u"\u5348\u5F8C";
    v.YearMonth = u"yyyy'\u5E74'M'\u6708'";
    // The optional calendar 3 is the Japanese era one. DATE_USE_ALT_CALENDAR selects it, while
    // plain formatting stays with calendar 1.
    v.CalendarType = 1, v.OptionalCalendar = 3, v.FirstDay = 6, v.FirstWeek = 0;
    SetNames(v.DayNames, {u"\u6708\u66DC\u65E5", u"\u706B\u66DC\u65E5", u"\u6C34\u66DC\u65E5", u"\u6728\u66DC\u65E5",
                          u"\u91D1\u66DC\u65E5", u"\u571F\u66DC\u65E5", u"\u65E5\u66DC\u65E5"});
    SetNames(v.AbbrevDayNames, {u"\u6708", u"\u706B", u"\u6C34", u"\u6728", u"\u91D1", u"\u571F", u"\u65E5"});
    SetNames(v.ShortestDayNames, {u"\u6708", u"\u706B", u"\u6C34", u"\u6728", u"\u91D1", u"\u571F", u"\u65E5"});
    SetMonths(v.MonthNames, {u"1\u6708", u"2\u6708", u"3\u6708", u"4\u6708", u"5\u6708", u"6\u6708", u"7\u6708",
                             u"8\u6708", u"9\u6708", u"10\u6708", u"11\u6708", u"12\u6708"});
    SetMonths(v.AbbrevMonthNames, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11", u"12"});
    t.push_back(v);
  }
  {
    TLocaleValues v;
    v.Id = LANG_TH_TH;
    v.Name = u"th-TH";
    v.List = u",", v.Decimal = u".", v.Thousand = u",", v.Currency = u"\u0E3F";
    v.CurrDigits = 2, v.CurrFormat = 0, v.NegCurr = 1;
    v.DateSep = u"/", v.TimeSep = u":", v.ShortDate = u"d/M/yyyy", v.LongDate = u"d MMMM yyyy";
    v.TimeFormat = u"H:mm:ss", v.ShortTime = u"H:mm", v.AM = u"AM", v.PM = u"PM", v.YearMonth = u"MMMM yyyy";
    v.CalendarType = 7, v.OptionalCalendar = 7, v.FirstDay = 0, v.FirstWeek = 0;
    SetNames(v.DayNames,
             {u"\u0E08\u0E31\u0E19\u0E17\u0E23\u0E4C", u"\u0E2D\u0E31\u0E07\u0E04\u0E32\u0E23", u"\u0E1E\u0E38\u0E18",
              u"\u0E1E\u0E24\u0E2B\u0E31\u0E2A\u0E1A\u0E14\u0E35", u"\u0E28\u0E38\u0E01\u0E23\u0E4C",
              u"\u0E40\u0E2A\u0E32\u0E23\u0E4C", u"\u0E2D\u0E32\u0E17\u0E34\u0E15\u0E22\u0E4C"});
    SetNames(v.AbbrevDayNames,
             {u"\u0E08.", u"\u0E2D.", u"\u0E1E.", u"\u0E1E\u0E24.", u"\u0E28.", u"\u0E2A.", u"\u0E2D\u0E32."});
    SetNames(v.ShortestDayNames,
             {u"\u0E08", u"\u0E2D", u"\u0E1E", u"\u0E1E\u0E24", u"\u0E28", u"\u0E2A", u"\u0E2D\u0E32"});
    SetMonths(
        v.MonthNames,
        {u"\u0E21\u0E01\u0E23\u0E32\u0E04\u0E21", u"\u0E01\u0E38\u0E21\u0E20\u0E32\u0E1E\u0E31\u0E19\u0E18\u0E4C",
         u"\u0E21\u0E35\u0E19\u0E32\u0E04\u0E21", u"\u0E40\u0E21\u0E29\u0E32\u0E22\u0E19",
         u"\u0E1E\u0E24\u0E29\u0E20\u0E32\u0E04\u0E21", u"\u0E21\u0E34\u0E16\u0E38\u0E19\u0E32\u0E22\u0E19",
         u"\u0E01\u0E23\u0E01\u0E0E\u0E32\u0E04\u0E21", u"\u0E2A\u0E34\u0E07\u0E2B\u0E32\u0E04\u0E21",
         u"\u0E01\u0E31\u0E19\u0E22\u0E32\u0E22\u0E19", u"\u0E15\u0E38\u0E25\u0E32\u0E04\u0E21",
         u"\u0E1E\u0E24\u0E28\u0E08\u0E34\u0E01\u0E32\u0E22\u0E19", u"\u0E18\u0E31\u0E19\u0E27\u0E32\u0E04\u0E21"});
    SetMonths(v.AbbrevMonthNames,
              {u"\u0E21.\u0E04.", u"\u0E01.\u0E1E.", u"\u0E21\u0E35.\u0E04.", u"\u0E40\u0E21.\u0E22.",
               u"\u0E1E.\u0E04.", u"\u0E21\u0E34.\u0E22.", u"\u0E01.\u0E04.", u"\u0E2A.\u0E04.", u"\u0E01.\u0E22.",
               u"\u0E15.\u0E04.", u"\u0E1E.\u0E22.", u"\u0E18.\u0E04."});
    t.push_back(v);
  }
  {
    TLocaleValues v;
    v.Id = LANG_HE_IL;
    v.Name = u"he-IL";
    v.List = u",", v.Decimal = u".", v.Thousand = u",", v.Currency = u"\u20AA";
    v.CurrDigits = 2, v.CurrFormat = 2, v.NegCurr = 12;
    v.DateSep = u"/", v.TimeSep = u":", v.ShortDate = u"dd/MM/yyyy", v.LongDate = u"dddd dd MMMM yyyy";
    v.TimeFormat = u"HH:mm:ss", v.ShortTime = u"HH:mm", v.AM = u"AM", v.PM = u"PM", v.YearMonth = u"MMMM yyyy";
    v.CalendarType = 1, v.OptionalCalendar = 8, v.FirstDay = 6, v.FirstWeek = 0;
    SetNames(v.DayNames,
             {u"\u05D9\u05D5\u05DD \u05E9\u05E0\u05D9", u"\u05D9\u05D5\u05DD \u05E9\u05DC\u05D9\u05E9\u05D9",
              u"\u05D9\u05D5\u05DD \u05E8\u05D1\u05D9\u05E2\u05D9",
              u"\u05D9\u05D5\u05DD \u05D7\u05DE\u05D9\u05E9\u05D9", u"\u05D9\u05D5\u05DD \u05E9\u05D9\u05E9\u05D9",
              u"\u05E9\u05D1\u05EA", u"\u05D9\u05D5\u05DD \u05E8\u05D0\u05E9\u05D5\u05DF"});
    SetNames(v.AbbrevDayNames, {u"\u05D9\u05D5\u05DD \u05D1", u"\u05D9\u05D5\u05DD \u05D2",
                                u"\u05D9\u05D5\u05DD \u05D3", u"\u05D9\u05D5\u05DD \u05D4",
                                u"\u05D9\u05D5\u05DD \u05D5", u"\u05E9\u05D1\u05EA", u"\u05D9\u05D5\u05DD \u05D0"});
    SetNames(v.ShortestDayNames, {u"\u05D1", u"\u05D2", u"\u05D3", u"\u05D4", u"\u05D5", u"\u05E9", u"\u05D0"});
    SetMonths(v.MonthNames,
              {u"\u05D9\u05E0\u05D5\u05D0\u05E8", u"\u05E4\u05D1\u05E8\u05D5\u05D0\u05E8", u"\u05DE\u05E8\u05E5",
               u"\u05D0\u05E4\u05E8\u05D9\u05DC", u"\u05DE\u05D0\u05D9", u"\u05D9\u05D5\u05E0\u05D9",
               u"\u05D9\u05D5\u05DC\u05D9", u"\u05D0\u05D5\u05D2\u05D5\u05E1\u05D8",
               u"\u05E1\u05E4\u05D8\u05DE\u05D1\u05E8", u"\u05D0\u05D5\u05E7\u05D8\u05D5\u05D1\u05E8",
               u"\u05E0\u05D5\u05D1\u05DE\u05D1\u05E8", u"\u05D3\u05E6\u05DE\u05D1\u05E8"});
    for (int i = 0; i < 12; ++i) v.AbbrevMonthNames[i] = v.MonthNames[i];
    t.push_back(v);
  }
  {
    TLocaleValues v;
    v.Id = LANG_AR_SA;
    v.Name = u"ar-SA";
    v.List = u";", v.Decimal = u".", v.Thousand = u",", v.Currency = u"\u0631.\u0633.\u200F";
    v.CurrDigits = 2, v.CurrFormat = 2, v.NegCurr = 3;
    v.DateSep = u"/", v.TimeSep = u":", v.ShortDate = u"dd/MM/yy", v.LongDate = u"dd/MMMM/yyyy";
    v.TimeFormat = u"hh:mm:ss tt", v.ShortTime = u"hh:mm tt", v.AM = u"\u0635", v.PM = u"\u0645";
    v.YearMonth = u"MMMM, yyyy";
    v.CalendarType = 6, v.OptionalCalendar = 6, v.FirstDay = 5, v.FirstWeek = 0;
    SetNames(v.DayNames,
             {u"\u0627\u0644\u0627\u062B\u0646\u064A\u0646", u"\u0627\u0644\u062B\u0644\u0627\u062B\u0627\u0621",
              u"\u0627\u0644\u0627\u0631\u0628\u0639\u0627\u0621", u"\u0627\u0644\u062E\u0645\u064A\u0633",
              u"\u0627\u0644\u062C\u0645\u0639\u0629", u"\u0627\u0644\u0633\u0628\u062A",
              u"\u0627\u0644\u0627\u062D\u062F"});
    // The short day names repeat the full ones here, so "ddd" and "dddd" write the same text.
    for (int i = 0; i < 7; ++i) v.AbbrevDayNames[i] = v.DayNames[i];
    SetNames(v.ShortestDayNames, {u"\u0646", u"\u062B", u"\u0631", u"\u062E", u"\u062C", u"\u0633", u"\u062D"});
    // Its default calendar is the Hijri one, so the month names are Hijri months.
    SetMonths(
        v.MonthNames,
        {u"\u0645\u062D\u0631\u0645", u"\u0635\u0641\u0631", u"\u0631\u0628\u064A\u0639 \u0627\u0644\u0623\u0648\u0644",
         u"\u0631\u0628\u064A\u0639 \u0627\u0644\u062B\u0627\u0646\u064A",
         u"\u062C\u0645\u0627\u062F\u0649 \u0627\u0644\u0623\u0648\u0644\u0649",
         u"\u062C\u0645\u0627\u062F\u0649 \u0627\u0644\u062B\u0627\u0646\u064A\u0629", u"\u0631\u062C\u0628",
         u"\u0634\u0639\u0628\u0627\u0646", u"\u0631\u0645\u0636\u0627\u0646", u"\u0634\u0648\u0627\u0644",
         u"\u0630\u0648 \u0627\u0644\u0642\u0639\u062F\u0629", u"\u0630\u0648 \u0627\u0644\u062D\u062C\u0629"});
    for (int i = 0; i < 12; ++i) v.AbbrevMonthNames[i] = v.MonthNames[i];
    t.push_back(v);
  }
  return t;
}

// Built on the first call, which the language makes thread-safe for a local static, and constant
// afterwards. FindTable's pointers into it therefore stay valid for the life of the process.
const std::vector<TLocaleValues>& Table() {
  static const std::vector<TLocaleValues> table = BuildTable();
  return table;
}

// Yields nullptr for a locale without an entry; each caller decides whether to fall back to en-US.
const TLocaleValues* FindTable(LCID id) {
  for (const TLocaleValues& v : Table())
    if (v.Id == id) return &v;
  return nullptr;
}

// ---- the process locale, read through the C library ----

struct TNameId {
  // Language and country as the C library writes them. IdOfLocaleName compares exactly five
  // characters, so a name of another length would not match properly.
  const char* Name;
  LCID Id;
};
// Identifiers recognised by name. Being listed here does not mean the table has values for the
// locale: for fr_FR, for instance, ReadProcessLocale starts from the en-US values and overlays
// what the C library knows. SetThreadLocale also accepts these identifiers.
const TNameId kLocaleIds[] = {
    {"en_US", 0x0409}, {"de_DE", 0x0407}, {"ja_JP", 0x0411}, {"th_TH", 0x041E}, {"he_IL", 0x040D},
    {"ar_SA", 0x0401}, {"en_GB", 0x0809}, {"fr_FR", 0x040C}, {"es_ES", 0x0C0A}, {"it_IT", 0x0410},
    {"nl_NL", 0x0413}, {"pt_BR", 0x0416}, {"ru_RU", 0x0419}, {"zh_CN", 0x0804}, {"zh_TW", 0x0404},
    {"ko_KR", 0x0412}, {"pl_PL", 0x0415}, {"sv_SE", 0x041D}, {"de_AT", 0x0C07}, {"de_CH", 0x0807},
};

// Compares just the language and country, so "de_DE.UTF-8" and "de_DE@euro" both give 0x0407. A
// null name and the C and POSIX locales give the invariant identifier, and a name that is not
// listed counts as US English.
LCID IdOfLocaleName(const char* name) {
  if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 || std::strncmp(name, "C.", 2) == 0)
    return LOCALE_INVARIANT;
  for (const TNameId& n : kLocaleIds)
    if (std::strncmp(name, n.Name, 5) == 0) return n.Id;
  return LANG_EN_US;
}

// Accepts the null pointers a C library call may hand back and turns them into an empty string.
String Utf8(const char* s) { return s ? UTF8ToString(s) : String(); }

bool IsPictureLetter(Char c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Converts an strftime format into the picture language; letters in literal
// text are quoted so that they stay literal.
String PictureOf(const std::string& f, int depth = 0) {
  // A field is written as soon as its conversion is read, while literal text gathers in lit until
  // the next field or the end. So "%d.%m.%Y" becomes "dd", then "." and "MM", then "." and "yyyy",
  // giving "dd.MM.yyyy".
  String out;
  std::string lit;
  // Writes the gathered literal text and empties it. Text with a letter or an apostrophe goes in
  // quotes, with apostrophes doubled: " de " becomes "' de '", as its d would otherwise be read as
  // a day field. Plain separators such as "/" stay unquoted, which DateSeparatorOf and
  // WithoutSeconds find easier to read.
  auto flush = [&] {
    if (lit.empty()) return;
    const String l = UTF8ToString(lit);
    bool quote = false;
    for (Char c : l) quote = quote || IsPictureLetter(c) || c == u'\'';
    if (quote) {
      out += u'\'';
      for (Char c : l) {
        if (c == u'\'') out += u'\'';
        out += c;
      }
      out += u'\'';
    } else {
      out += l;
    }
    lit.clear();
  };
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      lit += f[i];
      continue;
    }
    // Set by the "-" flag, which asks for no padding: "%-d" gives "d" where "%d" gives "dd". The
    // other flags are skipped, as the picture language has no counterpart for them.
    bool noPad = false;
    char mod = 0;
    ++i;
    while (i < f.size() && std::strchr("-_0^#", f[i])) noPad = noPad || f[i++] == '-';
    // The E and O modifiers ask for era years or other digits. E matters below for the year and
    // the century; O is read and then ignored.
    if (i < f.size() && (f[i] == 'E' || f[i] == 'O')) mod = f[i++];
    // A "%" with no conversion letter after it ends the loop and is dropped; literal text gathered
    // before it is still written by the last flush.
    if (i >= f.size()) break;
    const char c = f[i];
    // Stays null for a conversion that writes no field of its own: it either added to the literal
    // text, wrote a nested picture or has no counterpart.
    const char16_t* field = nullptr;
    switch (c) {
      case 'Y': field = u"yyyy"; break;
      case 'y': field = mod == 'E' ? u"yyyy" : u"yy"; break;
      case 'C': field = mod == 'E' ? u"gg" : nullptr; break;
      case 'm': field = noPad ? u"M" : u"MM"; break;
      case 'd': field = noPad ? u"d" : u"dd"; break;
      case 'e': field = u"d"; break;
      case 'b':
      case 'h': field = u"MMM"; break;
      case 'B': field = u"MMMM"; break;
      case 'a': field = u"ddd"; break;
      case 'A': field = u"dddd"; break;
      case 'H': field = noPad ? u"H" : u"HH"; break;
      case 'k': field = u"H"; break;
      case 'I': field = noPad ? u"h" : u"hh"; break;
      case 'l': field = u"h"; break;
      case 'M': field = noPad ? u"m" : u"mm"; break;
      case 'S': field = noPad ? u"s" : u"ss"; break;
      case 'p':
      case 'P': field = u"tt"; break;
      case 'R': field = u"HH:mm"; break;
      case 'T': field = u"HH:mm:ss"; break;
      case 'D': field = u"MM/dd/yy"; break;
      case 'F': field = u"yyyy-MM-dd"; break;
      case 'n':
      case 't': lit += ' '; break;
      case '%': lit += '%'; break;
      case 'r':
      case 'x':
      case 'X': {
        // These conversions stand for another of the locale's formats, which is converted by a
        // nested call. Calls at depth 0 to 2 expand them and deeper ones drop them, so a format
        // that names itself cannot recurse without end.
        if (depth > 2) break;
        const nl_item item = c == 'r' ? T_FMT_AMPM : (c == 'x' ? D_FMT : T_FMT);
        const char* sub = nl_langinfo(item);
        // Literal text read so far must come out before the nested picture, or it would land
        // behind it.
        flush();
        out += PictureOf(sub ? sub : "", depth + 1);
        break;
      }
      default: break;  // time zone and the like have no picture
    }
    if (field) {
      flush();
      out += field;
    }
  }
  flush();
  return out;
}

// The time picture without its seconds: the separator before them goes too,
// or, where the seconds carry a unit after them, that unit.
String WithoutSeconds(const String& p) {
  // The doubled form is looked for first, so that a single s in quoted text does not hide a real
  // "ss" field further on.
  const size_t s = p.find(u"ss") != String::npos ? p.find(u"ss") : p.find(u's');
  if (s == String::npos) return p;
  // Here e ends up after the seconds and b at the start of what goes. For "HH:mm:ss tt" the
  // seconds span 6 to 8 and the colon moves b to 5, leaving "HH:mm" and " tt". In "H時mm分ss秒" no
  // colon or dot precedes, so the unit after the seconds goes instead.
  size_t e = s;
  while (e < p.size() && p[e] == u's') ++e;
  size_t b = s;
  if (b > 0 && (p[b - 1] == u':' || p[b - 1] == u'.')) {
    --b;
  } else {
    while (e < p.size() && !IsPictureLetter(p[e]) && p[e] != u' ') ++e;
  }
  return p.substr(0, b) + p.substr(e);
}

// d/M/y order of a short date picture: 0 MDY, 1 DMY, 2 YMD.
int DateOrderOf(const String& p) {
  // The first date letter alone decides: "dd.MM.yyyy" gives 1 and "yyyy/MM/dd" gives 2. An era
  // letter counts as a year, since the year follows it. Quotes are not looked at, and a picture
  // without such a letter gives 0.
  for (Char c : p) {
    if (c == u'd') return 1;
    if (c == u'y' || c == u'g') return 2;
    if (c == u'M') return 0;
  }
  return 0;
}

// Finds the first character after the first field, skipping the quote marks themselves:
// "dd.MM.yyyy" gives ".". A blank or a character beyond ASCII is not taken as a separator and
// gives "/", as does a picture made of one field.
String DateSeparatorOf(const String& p) {
  bool inField = false;
  bool quoted = false;
  for (Char c : p) {
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (IsPictureLetter(c) && !quoted) {
      inField = true;
    } else if (inField) {
      return c < 0x80 && c != u' ' ? String(1, c) : String(u"/");
    }
  }
  return u"/";
}

// Maps the C library's three answers about negative amounts to the one Windows number. Symbol
// after the number, a space between and the sign in front (0, 1, 1) give 8, as in "-1,10 €". A
// spacing other than 1 counts as no space, and a value outside the table gives 0.
int NegCurrOrder(int precedes, int sep, int posn) {
  static const int table[2][2][5] = {
      {{4, 5, 7, 6, 7}, {15, 8, 10, 13, 10}},  // symbol after the number
      {{0, 1, 3, 1, 2}, {14, 9, 11, 9, 12}},   // symbol before it
  };
  if (precedes < 0 || precedes > 1 || posn < 0 || posn > 4) return 0;
  return table[precedes][sep == 1 ? 1 : 0][posn];
}

// Starts from the table entry for the locale, or from en-US, and overwrites what the C library can
// tell; the calendar types, for instance, keep their starting values. The identifier follows the
// LC_TIME category alone. Both places that call it hold gLock, which also keeps two of these reads
// from running at once.
TLocaleValues ReadProcessLocale() {
  const char* timeName = setlocale(LC_TIME, nullptr);
  const LCID id = IdOfLocaleName(timeName);
  const TLocaleValues* known = FindTable(id);
  TLocaleValues v = known ? *known : *FindTable(LANG_EN_US);
  // Keeps the recognised identifier even where the starting values were the en-US ones, so that
  // overrides are filed under the right locale.
  v.Id = id;
  const lconv* lc = localeconv();
  auto firstOr = [](const char* s, const String& def) {
    const String t = Utf8(s);
    return t.empty() ? def : t;
  };
  v.Decimal = firstOr(lc->decimal_point, u".");
  // Some locales have no thousands separator. The replacement is chosen so that it differs from a
  // decimal comma or point: "." beside ",", otherwise ",".
  v.Thousand = firstOr(lc->thousands_sep, v.Decimal == u"," ? String(u".") : String(u","));
  // A list separator equal to the decimal separator would make "1,5" ambiguous, so a decimal comma
  // brings ";".
  v.List = v.Decimal == u"," ? u";" : u",";
  const String cur = Utf8(lc->currency_symbol);
  if (!cur.empty()) v.Currency = cur;
  // CHAR_MAX is the C library's way of saying that a value is not specified. The starting value
  // then stays, here and in the two checks below.
  if (lc->frac_digits != CHAR_MAX) v.CurrDigits = lc->frac_digits;
  // A symbol after the number with a space gives 1 + 2 = 3, the same code the de-DE table entry
  // carries.
  if (lc->p_cs_precedes != CHAR_MAX) v.CurrFormat = (lc->p_cs_precedes ? 0 : 1) + (lc->p_sep_by_space == 1 ? 2 : 0);
  if (lc->n_cs_precedes != CHAR_MAX && lc->n_sign_posn != CHAR_MAX)
    v.NegCurr = NegCurrOrder(lc->n_cs_precedes, lc->n_sep_by_space, lc->n_sign_posn);

  // The order matters from here on: the date separator and a long date built below come from this
  // picture, and the short time and the time separator from TimeFormat.
  v.ShortDate = PictureOf(nl_langinfo(D_FMT));
  v.DateSep = DateSeparatorOf(v.ShortDate);
  std::string tfmt = nl_langinfo(T_FMT);
  // A locale may leave its plain time format empty; its 12-hour format serves then.
  if (tfmt.empty()) tfmt = nl_langinfo(T_FMT_AMPM);
  v.TimeFormat = PictureOf(tfmt);
  v.ShortTime = WithoutSeconds(v.TimeFormat);
  // A dot separates the time only where the picture has a dot and no colon; any other picture
  // gives ":".
  v.TimeSep = v.TimeFormat.find(u'.') != String::npos && v.TimeFormat.find(u':') == String::npos ? u"." : u":";
  // Locales with a 24-hour clock may have empty markers. The empty text is kept, and
  // TDateTextScanner checks for it before comparing a word.
  v.AM = Utf8(nl_langinfo(AM_STR));
  v.PM = Utf8(nl_langinfo(PM_STR));
  if (!known) {
    // The C library has no long date; build one in the order of the short date.
    switch (DateOrderOf(v.ShortDate)) {
      case 1: v.LongDate = v.DateSep == u"." ? u"dddd, d. MMMM yyyy" : u"dddd, d MMMM yyyy"; break;
      case 2: v.LongDate = u"yyyy MMMM d, dddd"; break;
      default: v.LongDate = u"dddd, MMMM d, yyyy"; break;
    }
    v.YearMonth = u"MMMM yyyy";
  }
  for (int i = 0; i < 12; ++i) {
    v.MonthNames[i] = Utf8(nl_langinfo(static_cast<nl_item>(MON_1 + i)));
    v.AbbrevMonthNames[i] = Utf8(nl_langinfo(static_cast<nl_item>(ABMON_1 + i)));
  }
  for (int i = 0; i < 7; ++i) {
    // The C library counts from Sunday, the locale information from Monday.
    const int w = (i + 1) % 7;
    // With w = (i + 1) % 7, entry 0 reads DAY_2, the C library's Monday, and entry 6 reads DAY_1,
    // its Sunday.
    v.DayNames[i] = Utf8(nl_langinfo(static_cast<nl_item>(DAY_1 + w)));
    v.AbbrevDayNames[i] = Utf8(nl_langinfo(static_cast<nl_item>(ABDAY_1 + w)));
    // The C library has no shortest names, so the first two characters of the abbreviated name
    // serve. The cut is made in UTF-32 so that it cannot split a surrogate pair.
    if (!known)
      v.ShortestDayNames[i] = StringToUTF32(v.AbbrevDayNames[i]).size() > 2
                                  ? UTF32ToString(StringToUTF32(v.AbbrevDayNames[i]).substr(0, 2))
                                  : v.AbbrevDayNames[i];
  }
  // First weekday: 1-based from the week's first day (a Sunday or a Monday date).
  const int firstWeekday = static_cast<unsigned char>(nl_langinfo(_NL_TIME_FIRST_WEEKDAY)[0]);
  // For this item glibc returns the number itself in place of a pointer: a date written as
  // yyyymmdd, not an address that may be read.
  const long weekStart = static_cast<long>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_TIME_WEEK_1STDAY)));
  // First the day counted from Sunday = 0, then, below, from Monday = 0. A first weekday of 2 in a
  // week that starts on a Sunday gives 1 and then (1 + 6) % 7 = 0, Monday; a first weekday of 1
  // gives 0 and then 6, Sunday.
  const int sunday0 = (firstWeekday - 1 + (weekStart == 19971201 ? 1 : 0)) % 7;
  v.FirstDay = (sunday0 + 6) % 7;
  const int minDays = static_cast<unsigned char>(nl_langinfo(_NL_TIME_WEEK_1STWEEK)[0]);
  // The least number of days the first week of a year must have: 7 means a full week (1), 4 to 6
  // the four-day rule (2), and fewer the week that holds 1 January (0).
  v.FirstWeek = minDays >= 7 ? 1 : (minDays >= 4 ? 2 : 0);
  return v;
}

// Guards gUser and gOverrides as well as the reading of the process locale. It is not recursive,
// so ResolveId, ValuesFor, GetLocaleInfo and whatever goes through Info must not be called while
// it is held.
std::mutex gLock;
// Replaced whole on a refresh, so readers keep the values they took.
std::shared_ptr<const TLocaleValues> gUser;
// Values set by SetLocaleInfo, keyed by the resolved locale and the information type. They belong
// to the whole process, and RefreshUserLocale leaves them in place.
std::map<std::pair<LCID, LCTYPE>, String> gOverrides;
// 0 means that this thread has not asked for or set a locale yet; GetThreadLocale then fills it
// in.
thread_local LCID tThreadLocale = 0;

// The caller must hold gLock. The result refers to the global itself, so it may be used only under
// the lock; copy the pointer to keep the values longer.
const std::shared_ptr<const TLocaleValues>& UserLocked() {
  if (!gUser) gUser = std::make_shared<const TLocaleValues>(ReadProcessLocale());
  return gUser;
}

// Turns 0 and the two default identifiers into the user's real one. Any other identifier passes
// through unchecked. It takes gLock, so call it before locking.
LCID ResolveId(LCID id) {
  std::lock_guard<std::mutex> g(gLock);
  if (id == LOCALE_USER_DEFAULT || id == LOCALE_SYSTEM_DEFAULT || id == 0) return UserLocked()->Id;
  return id;
}

struct TResolved {
  LCID Id;  // the identifier asked for, the user's for the defaults
  // Shares ownership of the user's snapshot, so that a refresh during a lookup cannot free the
  // values in use.
  std::shared_ptr<const TLocaleValues> Values;
};

// The values that answer for a locale: the user's, a table entry, or en-US.
TResolved ValuesFor(LCID id, bool noUserOverride) {
  std::lock_guard<std::mutex> g(gLock);
  const std::shared_ptr<const TLocaleValues>& user = UserLocked();
  if (id == LOCALE_USER_DEFAULT || id == LOCALE_SYSTEM_DEFAULT || id == 0) id = user->Id;
  // The user's own locale answers from the snapshot. With noUserOverride the same identifier goes
  // to the fixed table instead, which knows nothing of the process locale.
  if (id == user->Id && !noUserOverride) return {id, user};
  const TLocaleValues* t = FindTable(id);
  // The values fall back to en-US, but the identifier returned remains the one asked for, so
  // overrides set for an unlisted locale are still found.
  if (!t) t = FindTable(LANG_EN_US);
  // Table entries live as long as the process: no owner to share.
  return {id, std::shared_ptr<const TLocaleValues>(std::shared_ptr<const TLocaleValues>(), t)};
}

String IntText(int v) {
  const std::string s = std::to_string(v);
  return String(s.begin(), s.end());
}

// The name types are runs of consecutive codes, so the distance from the first one is the array
// index: LOCALE_SDAYNAME1 is Monday and LOCALE_SMONTHNAME1 the first month. An unknown type
// returns false and leaves out untouched.
bool LookUp(const TLocaleValues& v, LCTYPE type, String& out) {
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) {
    out = v.DayNames[type - LOCALE_SDAYNAME1];
    return true;
  }
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7) {
    out = v.AbbrevDayNames[type - LOCALE_SABBREVDAYNAME1];
    return true;
  }
  if (type >= LOCALE_SSHORTESTDAYNAME1 && type < LOCALE_SSHORTESTDAYNAME1 + 7) {
    out = v.ShortestDayNames[type - LOCALE_SSHORTESTDAYNAME1];
    return true;
  }
  if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) {
    out = v.MonthNames[type - LOCALE_SMONTHNAME1];
    return true;
  }
  if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12) {
    out = v.AbbrevMonthNames[type - LOCALE_SABBREVMONTHNAME1];
    return true;
  }
  switch (type) {
    case LOCALE_SLIST: out = v.List; return true;
    case LOCALE_SDECIMAL: out = v.Decimal; return true;
    case LOCALE_STHOUSAND: out = v.Thousand; return true;
    case LOCALE_SCURRENCY: out = v.Currency; return true;
    case LOCALE_ICURRDIGITS: out = IntText(v.CurrDigits); return true;
    case LOCALE_ICURRENCY: out = IntText(v.CurrFormat); return true;
    case LOCALE_INEGCURR: out = IntText(v.NegCurr); return true;
    case LOCALE_SDATE: out = v.DateSep; return true;
    case LOCALE_STIME: out = v.TimeSep; return true;
    case LOCALE_SSHORTDATE: out = v.ShortDate; return true;
    case LOCALE_SLONGDATE: out = v.LongDate; return true;
    // Derived from the short date picture when asked rather than stored, so that the two cannot
    // disagree within one set of values.
    case LOCALE_IDATE: out = IntText(DateOrderOf(v.ShortDate)); return true;
    // A capital H anywhere in the time picture means the 24-hour clock.
    case LOCALE_ITIME: out = v.TimeFormat.find(u'H') != String::npos ? u"1" : u"0"; return true;
    case LOCALE_S1159: out = v.AM; return true;
    case LOCALE_S2359: out = v.PM; return true;
    case LOCALE_SNAME: out = v.Name; return true;
    case LOCALE_SSHORTTIME: out = v.ShortTime; return true;
    case LOCALE_STIMEFORMAT: out = v.TimeFormat; return true;
    // The code page number of UTF-8, the same for all locales here.
    case LOCALE_IDEFAULTANSICODEPAGE: out = u"65001"; return true;
    case LOCALE_SYEARMONTH: out = v.YearMonth; return true;
    case LOCALE_ICALENDARTYPE: out = IntText(v.CalendarType); return true;
    case LOCALE_IOPTIONALCALENDAR: out = IntText(v.OptionalCalendar); return true;
    case LOCALE_IFIRSTDAYOFWEEK: out = IntText(v.FirstDay); return true;
    case LOCALE_IFIRSTWEEKOFYEAR: out = IntText(v.FirstWeek); return true;
    default: return false;
  }
}

// Gives an empty string when the type is unknown. It goes through GetLocaleInfo so that overrides
// count, which also means it takes gLock.
String Info(LCID locale, LCTYPE type) {
  String s;
  GetLocaleInfo(locale, type, s);
  return s;
}

// ---- calendars ----

int DaysInMonth(int y, int m) { return DaysInAMonth(static_cast<Word>(y), static_cast<Word>(m)); }

// Days since 0001-01-01, proleptic Gregorian (0 = that day).
Int64 DayNumber(int y, int m, int d) {
  // The whole years before y, with their leap days, then the months before m. For 2000-01-01 py is
  // 1999: 729635 + 499 - 19 + 4 = 730119. The Hijri and Hebrew routines count the same day one
  // higher, so their callers add 1.
  const Int64 py = y - 1;
  Int64 n = py * 365 + py / 4 - py / 100 + py / 400;
  for (int i = 1; i < m; ++i) n += DaysInMonth(y, i);
  return n + d - 1;
}

// One era and its first day in the Gregorian calendar; it lasts until the next entry of its table
// begins.
struct TEra {
  int StartYear, StartMonth, StartDay;
  int Offset;  // Gregorian year = era year + Offset
  const char16_t* Name;
};

// Each table must run from the oldest era to the newest: ToCalendar takes the last entry that has
// begun, and GetCalendarInfo names the last one as the current era. The first year of an era is 1,
// as in 2019 - 2018.
const TEra kJapaneseEras[] = {
    {1868, 9, 8, 1867, u"\u660E\u6CBB"}, {1912, 7, 30, 1911, u"\u5927\u6B63"}, {1926, 12, 25, 1925, u"\u662D\u548C"},
    {1989, 1, 8, 1988, u"\u5E73\u6210"}, {2019, 5, 1, 2018, u"\u4EE4\u548C"},
};
const TEra kTaiwanEras[] = {{1912, 1, 1, 1911, u"\u4E2D\u83EF\u6C11\u570B"}};
// A negative offset raises the year: 2024 becomes 2024 + 2333 = 4357 here and 2024 + 543 = 2567 in
// the Thai table below.
const TEra kKoreanEras[] = {{1, 1, 1, -2333, u"\uB2E8\uAE30"}};
const TEra kThaiEras[] = {{1, 1, 1, -543, u"\u0E1E.\u0E28."}};

// Used for the Hijri calendar in any locale, because a locale's own month names usually belong to
// the Gregorian one.
const char16_t* const kHijriMonths[12] = {u"\u0645\u062D\u0631\u0645",
                                          u"\u0635\u0641\u0631",
                                          u"\u0631\u0628\u064A\u0639 \u0627\u0644\u0623\u0648\u0644",
                                          u"\u0631\u0628\u064A\u0639 \u0627\u0644\u062B\u0627\u0646\u064A",
                                          u"\u062C\u0645\u0627\u062F\u0649 \u0627\u0644\u0623\u0648\u0644\u0649",
                                          u"\u062C\u0645\u0627\u062F\u0649 \u0627\u0644\u062B\u0627\u0646\u064A\u0629",
                                          u"\u0631\u062C\u0628",
                                          u"\u0634\u0639\u0628\u0627\u0646",
                                          u"\u0631\u0645\u0636\u0627\u0646",
                                          u"\u0634\u0648\u0627\u0644",
                                          u"\u0630\u0648 \u0627\u0644\u0642\u0639\u062F\u0629",
                                          u"\u0630\u0648 \u0627\u0644\u062D\u062C\u0629"};

// Tabular Hijri calendar: a 30-year cycle whose years 2, 5, 7, 10, 13, 15,
// 18, 21, 24, 26 and 29 are leap, day 1 being 0622-07-18 of the proleptic
// Gregorian calendar (day 227014 counting 0001-01-01 as 1), as the date
// editors' Hijri table counts, so that a date written here reads back there.
constexpr Int64 kHijriEpoch = 227014;

// Months alternate between 30 and 29 days: the second starts after 29 + 11 / 11 = 30 days and the
// third after 58 + 17 / 11 = 59. The term (4 + 11 * y) / 30 counts the leap years before y; it is
// 0 for year 2 and 1 for year 3, as year 2 is leap. Year 1, month 1, day 1 gives kHijriEpoch.
Int64 HijriDayNumber(int y, int m, int d) {
  return d + 29 * (m - 1) + (6 * m - 1) / 11 + Int64(y - 1) * 354 + (4 + 11 * Int64(y)) / 30 + kHijriEpoch - 1;
}

// The inverse of HijriDayNumber, for days from kHijriEpoch on; ToCalendar turns earlier ones away
// first.
void HijriFromDayNumber(Int64 n, int& y, int& m, int& d) {
  // An estimate from the mean year of 10631 / 30 days. The two loops then move it to the year
  // whose first day is the last one not after n.
  y = static_cast<int>((30 * (n - kHijriEpoch) + 10646) / 10631);
  while (y > 1 && HijriDayNumber(y, 1, 1) > n) --y;
  while (HijriDayNumber(y + 1, 1, 1) <= n) ++y;
  const Int64 prior = n - HijriDayNumber(y, 1, 1);
  // An estimate of the month from the days gone by in the year, corrected downwards by the loop
  // below: 29 days gone by give 649 / 325 = 1, and 30 give 660 / 325 = 2.
  m = std::min(12, static_cast<int>((11 * prior + 330) / 325));
  while (m > 1 && HijriDayNumber(y, m, 1) > n) --m;
  d = static_cast<int>(n - HijriDayNumber(y, m, 1) + 1);
}

// Hebrew calendar, by the molad arithmetic. Day numbers count 0001-01-01 as 1;
// months count from Nisan (1) to Adar (12) and Adar II (13) of a leap year.
constexpr Int64 kHebrewEpoch = -1373427;

// Seven years of each 19 are leap. The remainder is taken twice so that it is not negative for a
// negative year. For 5784 it is 40489 % 19 = 0, a leap year.
bool HebrewLeap(Int64 y) { return ((7 * y + 1) % 19 + 19) % 19 < 7; }

// Rounds towards minus infinity, where C++ division rounds towards zero: FloorDiv(-1, 19) is -1,
// not 0. The calendar arithmetic needs this to stay even across zero.
Int64 FloorDiv(Int64 a, Int64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from the calendar's start to the new year of y, before HebrewNewYear's correction. A lunar
// month has 29 days and 13753 parts, with 25920 parts to a day. The last line moves the new year
// on by a day where it would fall on a Sunday, Wednesday or Friday.
Int64 HebrewElapsedDays(Int64 y) {
  const Int64 months = FloorDiv(235 * y - 234, 19);
  const Int64 parts = 12084 + 13753 * months;
  const Int64 days = 29 * months + FloorDiv(parts, 25920);
  return (3 * (days + 1)) % 7 < 3 ? days + 1 : days;
}

// Corrects the year lengths the rules do not allow. If this year would have 356 days, its start
// moves on by two; if the year before would have 382, it moves on by one. What remains is 353 to
// 355 days, or 383 to 385 in a leap year.
Int64 HebrewNewYear(Int64 y) {
  const Int64 ny0 = HebrewElapsedDays(y - 1), ny1 = HebrewElapsedDays(y), ny2 = HebrewElapsedDays(y + 1);
  const Int64 correction = ny2 - ny1 == 356 ? 2 : (ny1 - ny0 == 382 ? 1 : 0);
  return kHebrewEpoch + ny1 + correction;
}

// Months 8 and 9 absorb the differences in the length of the year. Both have 30 days in the
// longest years (355, 385), both 29 in the shortest (353, 383), and otherwise month 8 has 29 and
// month 9 has 30.
int HebrewMonthDays(int m, Int64 y) {
  const Int64 yearDays = HebrewNewYear(y + 1) - HebrewNewYear(y);
  if (m == 2 || m == 4 || m == 6 || m == 10 || m == 13) return 29;
  if (m == 12 && !HebrewLeap(y)) return 29;
  if (m == 8 && !(yearDays == 355 || yearDays == 385)) return 29;
  if (m == 9 && (yearDays == 353 || yearDays == 383)) return 29;
  return 30;
}

// The year begins with month 7 although months are numbered from Nisan. For a month below 7, the
// months from 7 to the year's last are therefore added first and those from 1 on after them.
Int64 HebrewDayNumber(Int64 y, int m, int d) {
  const int last = HebrewLeap(y) ? 13 : 12;
  Int64 n = HebrewNewYear(y) + d - 1;
  if (m < 7) {
    for (int i = 7; i <= last; ++i) n += HebrewMonthDays(i, y);
    for (int i = 1; i < m; ++i) n += HebrewMonthDays(i, y);
  } else {
    for (int i = 7; i < m; ++i) n += HebrewMonthDays(i, y);
  }
  return n;
}

void HebrewFromDayNumber(Int64 n, int& year, int& month, int& day) {
  // The mean year has 35975351 / 98496 days, about 365.25. The search below starts one year under
  // the estimate and moves up, so it needs no step back.
  const Int64 approx = FloorDiv((n - kHebrewEpoch) * 98496, 35975351) + 1;
  // The estimate may fall one year short.
  Int64 y = approx - 1;
  while (HebrewNewYear(y + 1) <= n) ++y;
  // Starts at Tishri (7) for a day in the first half of the year and at Nisan (1) for one from 1
  // Nisan on, then steps month by month, passing from the year's last month to 1.
  int m = n < HebrewDayNumber(y, 1, 1) ? 7 : 1;
  for (int guard = 0; guard < 13 && n > HebrewDayNumber(y, m, HebrewMonthDays(m, y)); ++guard)
    m = m == (HebrewLeap(y) ? 13 : 12) ? 1 : m + 1;
  year = static_cast<int>(y);
  month = m;
  day = static_cast<int>(n - HebrewDayNumber(y, m, 1) + 1);
}

// Month names in the order the year shows them, from Tishri.
const char16_t* const kHebrewMonths[14] = {u"\u05EA\u05E9\u05E8\u05D9",
                                           u"\u05D7\u05E9\u05D5\u05DF",
                                           u"\u05DB\u05E1\u05DC\u05D5",
                                           u"\u05D8\u05D1\u05EA",
                                           u"\u05E9\u05D1\u05D8",
                                           u"\u05D0\u05D3\u05E8",
                                           u"\u05D0\u05D3\u05E8 \u05D0",
                                           u"\u05D0\u05D3\u05E8 \u05D1",
                                           u"\u05E0\u05D9\u05E1\u05DF",
                                           u"\u05D0\u05D9\u05D9\u05E8",
                                           u"\u05E1\u05D9\u05D5\u05DF",
                                           u"\u05EA\u05DE\u05D5\u05D6",
                                           u"\u05D0\u05D1",
                                           u"\u05D0\u05DC\u05D5\u05DC"};

// Numbers in Hebrew letters: a geresh after a single letter, gershayim before
// the last of several; 15 and 16 are written 9+6 and 9+7.
String HebrewNumber(int n) {
  // Entry 0 of each table is an unused zero character, so that a digit can serve as its own index.
  static const char16_t units[] = u"\0\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7\u05D8";
  static const char16_t tens[] = u"\0\u05D9\u05DB\u05DC\u05DE\u05E0\u05E1\u05E2\u05E4\u05E6";
  static const char16_t hundreds[] = u"\0\u05E7\u05E8\u05E9\u05EA";
  String s;
  // Thousands are left out, as is usual for years. 5784 becomes 784: 400 and 300, then 80 and 4,
  // with gershayim before the 4. A multiple of 1000 gives an empty text.
  n %= 1000;
  int h = n / 100;
  while (h >= 4) {
    s += hundreds[4];
    h -= 4;
  }
  if (h) s += hundreds[h];
  const int rest = n % 100;
  if (rest == 15 || rest == 16) {
    s += units[9];
    s += units[rest - 9];
  } else {
    if (rest / 10) s += tens[rest / 10];
    if (rest % 10) s += units[rest % 10];
  }
  if (s.size() == 1) return s + u"'";
  if (s.size() > 1) s.insert(s.size() - 1, 1, u'"');
  return s;
}

// A date in its target calendar, filled by ToCalendar and read by the functions that write the
// fields. For the Hebrew calendar Month counts from Tishri, not from Nisan as in the day
// arithmetic.
struct TCalDate {
  int Year = 0, Month = 0, Day = 0;
  const char16_t* EraName = u"";
  bool EraYear = false;  // the year counts within an era
  bool Hebrew = false;   // numbers in letters, months from Tishri
  int MonthIndex = 0;    // the month's place in the year, for its name
};

// The era table of a calendar and its length, or nullptr and 0 for a calendar without one.
const TEra* ErasOf(CALID cal, int& count) {
  switch (cal) {
    case CAL_JAPAN: count = 5; return kJapaneseEras;
    case CAL_TAIWAN: count = 1; return kTaiwanEras;
    case CAL_KOREA: count = 1; return kKoreanEras;
    case CAL_THAI: count = 1; return kThaiEras;
    default: count = 0; return nullptr;
  }
}

// Converts a valid Gregorian date. It returns false where the calendar cannot express the date,
// and out may then be partly filled. A calendar without a branch of its own keeps the Gregorian
// numbers set first.
bool ToCalendar(CALID cal, int y, int m, int d, TCalDate& out) {
  out.Year = y, out.Month = m, out.Day = d, out.EraName = u"A.D.";
  int count = 0;
  if (const TEra* eras = ErasOf(cal, count)) {
    // The last era that had begun by the date wins: 2019-04-30 stops at the entry of 1989 and
    // gives year 31, and 2019-05-01 reaches the next entry and gives year 1.
    int found = -1;
    for (int i = 0; i < count; ++i) {
      const TEra& e = eras[i];
      if (std::make_tuple(y, m, d) >= std::make_tuple(e.StartYear, e.StartMonth, e.StartDay)) found = i;
    }
    // The date lies before the first era, for instance before 1868-09-08 in the Japanese calendar.
    if (found < 0) return false;
    out.Year = y - eras[found].Offset;
    out.EraName = eras[found].Name;
    // Korean and Thai years come from a table too, but they have four digits and are written like
    // Gregorian ones, so they are not marked here.
    out.EraYear = cal == CAL_JAPAN || cal == CAL_TAIWAN;
    return true;
  }
  if (cal == CAL_HIJRI) {
    // DayNumber counts 0001-01-01 as 0 and the Hijri arithmetic counts it as 1.
    const Int64 n = DayNumber(y, m, d) + 1;
    if (n < kHijriEpoch) return false;
    HijriFromDayNumber(n, out.Year, out.Month, out.Day);
    out.EraName = u"\u0628\u0639\u062F \u0627\u0644\u0647\u062C\u0631\u0629";
    return true;
  }
  if (cal == CAL_HEBREW) {
    // The range the platform's Hebrew calendar covers.
    if (y < 1583 || y > 2239) return false;
    int hy, hm, hd;
    HebrewFromDayNumber(DayNumber(y, m, d) + 1, hy, hm, hd);
    if (hy > 5999) return false;
    const bool leap = HebrewLeap(hy);
    const int last = leap ? 13 : 12;
    // Tishri (7) is the first month of the year.
    const int place = hm >= 7 ? hm - 6 : hm + (last - 6);
    // In the leap year 5784, Nisan (1) has the place 1 + 13 - 6 = 8 and takes name 8; in a common
    // year its place is 7 and it still takes name 8, since the leap-year names of Adar are
    // skipped.
    out.Year = hy, out.Month = place, out.Day = hd, out.EraName = u"";
    out.Hebrew = true;
    // Names: Adar of a common year, Adar I and Adar II of a leap one.
    if (place <= 5)
      out.MonthIndex = place - 1;
    else if (leap)
      out.MonthIndex = place;
    else
      out.MonthIndex = place == 6 ? 5 : place + 1;
    return true;
  }
  return true;
}

// The width counts the digits without the sign: Pad(-5, 2) is "-05". A longer number is not cut.
String Pad(int v, int width) {
  String s = IntText(v < 0 ? -v : v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), u'0');
  return v < 0 ? u"-" + s : s;
}

// The years a Windows system time allows. The month is checked before the day, so DaysInMonth is
// asked only about a month from 1 to 12.
bool ValidDate(const TSystemTime& t) {
  return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

bool ValidTime(const TSystemTime& t) {
  return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

TSystemTime NowStamp() { return DateTimeToSystemTime(::Now()); }

// Formats of the Japanese era calendar, which the locale's own formats do not use.
const char16_t* CalendarFormat(CALID cal, CALTYPE type) {
  // nullptr tells the caller to use the locale's format instead.
  if (cal != CAL_JAPAN) return nullptr;
  switch (type) {
    case CAL_SSHORTDATE: return u"gg y/M/d";
    case CAL_SLONGDATE: return u"gg y'\u5E74'M'\u6708'd'\u65E5'";
    case CAL_SYEARMONTH: return u"gg y'\u5E74'M'\u6708'";
    default: return nullptr;
  }
}

// The last year of the window for two-digit years, in the calendar's own count: 2029 is 2029 +
// 2333 = 4362 in the Korean calendar and 2029 + 543 = 2572 in the Thai one.
int TwoDigitYearMax(CALID cal) {
  switch (cal) {
    case CAL_JAPAN:
    case CAL_TAIWAN: return 99;
    case CAL_KOREA: return 4362;
    case CAL_HIJRI: return 1451;
    case CAL_THAI: return 2572;
    case CAL_HEBREW: return 5790;
    default: return 2029;
  }
}

}  // namespace

// ---- public ----

LCID GetUserDefaultLCID() { return ResolveId(LOCALE_USER_DEFAULT); }

// The first call in a thread fixes its locale to the user's of that moment; a later refresh does
// not change it.
LCID GetThreadLocale() {
  if (tThreadLocale == 0) tThreadLocale = GetUserDefaultLCID();
  return tThreadLocale;
}

// Accepts the user's locale, those in the table and those in kLocaleIds. Any other is refused and
// the thread keeps what it had. A default identifier is stored as the real one it stands for at
// the time of the call.
bool SetThreadLocale(LCID locale) {
  const LCID id = ResolveId(locale);
  if (id != GetUserDefaultLCID() && !FindTable(id)) {
    bool known = false;
    for (const TNameId& n : kLocaleIds) known = known || n.Id == id;
    if (!known) return false;
  }
  tThreadLocale = id;
  return true;
}

// Returns false for a type that LookUp does not know. With LOCALE_NOUSEROVERRIDE, both the
// overrides and the process snapshot are passed over in favour of the table.
bool GetLocaleInfo(LCID locale, LCTYPE type, String& value) {
  const bool noOverride = (type & LOCALE_NOUSEROVERRIDE) != 0;
  // The flag has to go before the type is compared or looked up, since overrides and the cases of
  // LookUp use plain types.
  type &= ~LOCALE_NOUSEROVERRIDE;
  // ValuesFor has released gLock by the time it returns, so the block below may lock it again.
  const TResolved r = ValuesFor(locale, noOverride);
  if (!noOverride) {
    std::lock_guard<std::mutex> g(gLock);
    // An override comes first, ahead of the calendar's formats too, so a short date set by the
    // program holds even with the Japanese calendar.
    const auto it = gOverrides.find({r.Id, type});
    if (it != gOverrides.end()) {
      value = it->second;
      return true;
    }
  }
  // A calendar with formats of its own (the Japanese era calendar) brings
  // them along when it becomes the locale's calendar.
  if (type == LOCALE_SSHORTDATE || type == LOCALE_SLONGDATE || type == LOCALE_SYEARMONTH) {
    String cal;
    // Asks this same function for the calendar, so that an overridden calendar type counts. That
    // type is not one of the three pictures, so the recursion goes one level deep. The lock has
    // been released by now, as it must be.
    GetLocaleInfo(locale, LOCALE_ICALENDARTYPE | (noOverride ? LOCALE_NOUSEROVERRIDE : 0), cal);
    const CALTYPE ct = type == LOCALE_SSHORTDATE  ? CAL_SSHORTDATE
                       : type == LOCALE_SLONGDATE ? CAL_SLONGDATE
                                                  : CAL_SYEARMONTH;
    if (const char16_t* f = CalendarFormat(cal == u"3" ? CAL_JAPAN : CAL_GREGORIAN, ct)) {
      value = f;
      return true;
    }
  }
  return LookUp(*r.Values, type, value);
}

// An empty value counts as missing, so def also stands in for a setting that exists but has no
// text.
String GetLocaleStr(LCID locale, LCTYPE type, const String& def) {
  String s;
  return GetLocaleInfo(locale, type, s) && !s.empty() ? s : def;
}

// Sets an override for the whole process, or removes it when the value is empty; an override with
// an empty text is therefore not possible. The type is stored as given.
void SetLocaleInfo(LCID locale, LCTYPE type, const String& value) {
  const LCID id = ResolveId(locale);
  std::lock_guard<std::mutex> g(gLock);
  if (value.empty()) {
    gOverrides.erase({id, type});
  } else {
    gOverrides[{id, type}] = value;
  }
}

// Returns a default record for a value that is not finite, that DateTimeToTimeStamp rejects or
// whose date decodes to year 0; no EConvertError from that conversion reaches the caller.
TSystemTime DateTimeToSystemTime(TDateTime value) {
  TSystemTime t;
  if (!std::isfinite(value)) return t;
  // Through the time stamp, so that rounding to the millisecond carries into the day.
  TTimeStamp ts;
  try {
    ts = DateTimeToTimeStamp(value);
  } catch (const EConvertError&) {
    return t;
  }
  // The day is rebuilt from the stamp's date alone, so it includes a carry from the rounding: a
  // time that rounds up to midnight belongs to the next day.
  const TDateTime day = TimeStampToDateTime({0, ts.Date});
  DecodeDate(day, t.wYear, t.wMonth, t.wDay);
  if (t.wYear == 0) return TSystemTime();
  t.wDayOfWeek = static_cast<Word>(DayOfWeek(day) - 1);
  // The stamp holds milliseconds since midnight: 49530250 gives hour 13, minute 825 % 60 = 45,
  // second 49530 % 60 = 30 and 250 milliseconds.
  t.wHour = static_cast<Word>(ts.Time / 3600000);
  t.wMinute = static_cast<Word>(ts.Time / 60000 % 60);
  t.wSecond = static_cast<Word>(ts.Time / 1000 % 60);
  t.wMilliseconds = static_cast<Word>(ts.Time % 1000);
  return t;
}

namespace {

// The calendar the flags ask for, through the information call, so that a
// changed calendar type counts; an unknown one is the Gregorian.
CALID DateFormatCalendar(LCID locale, Cardinal flags) {
  const String calText =
      Info(locale, (flags & DATE_USE_ALT_CALENDAR) ? LOCALE_IOPTIONALCALENDAR : LOCALE_ICALENDARTYPE);
  CALID cal = 0;
  // Takes the digits and passes over other characters. Once the number reaches 100 it stops
  // growing, so a long text cannot overflow: "1234567" stops at 123, which is out of range and
  // becomes the Gregorian calendar.
  for (Char c : calText) cal = c >= u'0' && c <= u'9' && cal < 100 ? cal * 10 + (c - u'0') : cal;
  if (cal < 1 || cal > 12) cal = CAL_GREGORIAN;
  return cal;
}

// The format given, or else the calendar's own format for the flags, or else the locale's.
String DateFormatPicture(LCID locale, Cardinal flags, CALID cal, const char16_t* format) {
  if (format) return format;
  // If several flags are set, the long date goes before year and month, and with neither of them
  // it is the short date.
  const CALTYPE ct = (flags & DATE_LONGDATE)    ? CAL_SLONGDATE
                     : (flags & DATE_YEARMONTH) ? CAL_SYEARMONTH
                                                : CAL_SSHORTDATE;
  // Asked here as well as in GetLocaleInfo, because the alternative calendar may be in use while
  // GetLocaleInfo looks at the locale's main one.
  if (const char16_t* f = CalendarFormat(cal, ct)) return f;
  const LCTYPE lt = ct == CAL_SLONGDATE    ? LOCALE_SLONGDATE
                    : ct == CAL_SYEARMONTH ? LOCALE_SYEARMONTH
                                           : LOCALE_SSHORTDATE;
  return Info(locale, lt);
}

// What the fields of a date picture are written from.
struct TDateFieldSource {
  LCID Locale;
  CALID Cal;
  // A reference, so the date must outlive this record; GetDateFormat keeps it in a local variable
  // during the call.
  const TCalDate& Date;
  int Monday0;  // the day of the week, 0 = Monday
};

// One or two letters write the day of the month, three the short weekday name and four or more the
// full one. Hebrew days are in letters, which take no padding.
String DayFieldText(const TDateFieldSource& src, size_t n) {
  const TCalDate& cd = src.Date;
  if (cd.Hebrew && n <= 2) return HebrewNumber(cd.Day);
  if (n == 1) return IntText(cd.Day);
  if (n == 2) return Pad(cd.Day, 2);
  if (n == 3) return Info(src.Locale, LOCALE_SABBREVDAYNAME1 + src.Monday0);
  return Info(src.Locale, LOCALE_SDAYNAME1 + src.Monday0);
}

String MonthFieldText(const TDateFieldSource& src, size_t n) {
  const TCalDate& cd = src.Date;
  if (n == 1) return IntText(cd.Month);
  if (n == 2) return Pad(cd.Month, 2);
  // From three letters on, the Hijri and Hebrew names come from the fixed lists whatever the
  // number of letters; neither has short forms here.
  if (src.Cal == CAL_HIJRI) return kHijriMonths[cd.Month - 1];
  if (cd.Hebrew) return kHebrewMonths[cd.MonthIndex];
  if (n == 3) return Info(src.Locale, LOCALE_SABBREVMONTHNAME1 + cd.Month - 1);
  return Info(src.Locale, LOCALE_SMONTHNAME1 + cd.Month - 1);
}

// For 2005, "y" writes 5, "yy" writes 05 and longer runs write 2005. A year within an era is not
// cut to two digits: 113 stays 113 under "yy".
String YearFieldText(const TCalDate& cd, size_t n) {
  if (cd.Hebrew) return HebrewNumber(cd.Year);
  if (cd.EraYear) return n == 1 ? IntText(cd.Year) : Pad(cd.Year, 2);
  if (n == 1) return IntText(cd.Year % 100);
  if (n == 2) return Pad(cd.Year % 100, 2);
  return Pad(cd.Year, 4);
}

// A run of n letters c: a field of the date, or else the letters as they are.
void AppendDateField(Char c, size_t n, const TDateFieldSource& src, String& out) {
  // Letters are case-sensitive, so "D", "Y" or "m" in a date picture is plain text. Separators
  // come through the default branch too.
  switch (c) {
    case u'd': out += DayFieldText(src, n); break;
    case u'M': out += MonthFieldText(src, n); break;
    case u'y': out += YearFieldText(src.Date, n); break;
    case u'g': out += src.Date.EraName; break;
    default: out.append(n, c); break;
  }
}

// The text quoted from picture[i], which is the opening quote, to its
// closing quote; "''" inside stands for one quote.
void AppendQuotedLiteral(const String& picture, size_t& i, String& out) {
  // Leaves i behind the closing quote, which is where the caller goes on. Without a closing quote
  // the rest of the picture is literal.
  ++i;
  while (i < picture.size()) {
    if (picture[i] == u'\'') {
      if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
        out += u'\'';
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    out += picture[i++];
  }
}

String FormatDatePicture(const String& picture, const TDateFieldSource& src) {
  String out;
  for (size_t i = 0; i < picture.size();) {
    const Char c = picture[i];
    // Outside quoted text a doubled quote also writes one quote. This must be tested before the
    // opening quote, or it would be read as an empty literal and vanish.
    if (c == u'\'' && i + 1 < picture.size() && picture[i + 1] == u'\'') {
      out += u'\'';
      i += 2;
      continue;
    }
    if (c == u'\'') {
      AppendQuotedLiteral(picture, i, out);
      continue;
    }
    // Equal characters form one run, whose length chooses the form of the field. A run is at least
    // one character long, so the loop always moves on.
    size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    AppendDateField(c, n, src, out);
    i += n;
  }
  return out;
}

}  // namespace

// A null date means now. It returns false, leaving text unchanged, for an invalid date, a date the
// calendar cannot express, or a format given together with a flag that picks one.
bool GetDateFormat(LCID locale, Cardinal flags, const TSystemTime* date, const char16_t* format, String& text) {
  const TSystemTime t = date ? *date : NowStamp();
  if (!ValidDate(t)) return false;
  if (format && (flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH))) return false;
  const CALID cal = DateFormatCalendar(locale, flags);
  const String picture = DateFormatPicture(locale, flags, cal, format);
  TCalDate cd;
  if (!ToCalendar(cal, t.wYear, t.wMonth, t.wDay, cd)) return false;
  // Day 0, 0001-01-01, was a Monday, so adding 1 puts Sunday at 0. For 2000-01-01, 730120 % 7 = 6,
  // a Saturday, which becomes 5 counted from Monday. The weekday stored in the record is not used.
  const int dow = static_cast<int>((DayNumber(t.wYear, t.wMonth, t.wDay) + 1) % 7);  // 0 = Sunday
  text = FormatDatePicture(picture, {locale, cal, cd, (dow + 6) % 7});
  return true;
}

// A null time means now; an invalid one returns false and leaves text unchanged. The picture is
// cut into tokens first and then written, with fields left out as the flags ask.
bool GetTimeFormat(LCID locale, Cardinal flags, const TSystemTime* time, const char16_t* format, String& text) {
  const TSystemTime t = time ? *time : NowStamp();
  if (!ValidTime(t)) return false;
  String picture = format ? String(format) : Info(locale, LOCALE_STIMEFORMAT);
  const String am = Info(locale, LOCALE_S1159), pm = Info(locale, LOCALE_S2359);
  const bool force24 = (flags & TIME_FORCE24HOURFORMAT) != 0;
  // Tokens first, so that the flags can drop a field with the separator before it.
  struct TToken {
    Char Kind;  // 0 literal
    size_t Count;
    String Text;
  };
  std::vector<TToken> tokens;
  for (size_t i = 0; i < picture.size();) {
    const Char c = picture[i];
    if (c == u'\'' && i + 1 < picture.size() && picture[i + 1] == u'\'') {
      tokens.push_back({0, 0, String(1, u'\'')});
      i += 2;
      continue;
    }
    if (c == u'\'') {
      String lit;
      ++i;
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            lit += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        lit += picture[i++];
      }
      tokens.push_back({0, 0, lit});
      continue;
    }
    if (c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't') {
      size_t n = 1;
      while (i + n < picture.size() && picture[i + n] == c) ++n;
      tokens.push_back({c, n, String()});
      i += n;
    } else {
      tokens.push_back({0, 0, String(1, c)});
      ++i;
    }
  }
  // Tells whether the flags leave out a field. Leaving out minutes leaves out seconds too, and the
  // forced 24-hour clock has no use for a marker.
  auto dropped = [&](Char k) {
    if (k == u's') return (flags & (TIME_NOSECONDS | TIME_NOMINUTESORSECONDS)) != 0;
    if (k == u'm') return (flags & TIME_NOMINUTESORSECONDS) != 0;
    if (k == u't') return (flags & TIME_NOTIMEMARKER) != 0 || force24;
    return false;
  };
  String out;
  // Where the literal text since the last field began in out. With "HH:mm:ss" and TIME_NOSECONDS,
  // out is "13:45" when the second colon comes, so this is 5; the dropped seconds cut out back to
  // 5 characters and the colon goes with them.
  size_t pendingStart = 0;
  bool pending = false;
  for (const TToken& tk : tokens) {
    if (tk.Kind == 0) {
      if (!pending) pendingStart = out.size();
      pending = true;
      out += tk.Text;
      continue;
    }
    if (dropped(tk.Kind)) {
      if (pending) out.resize(pendingStart);
      pending = false;
      continue;
    }
    pending = false;
    // On the 12-hour clock both 0 and 12 are written as 12, and 13 as 1.
    const int h12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
    switch (tk.Kind) {
      case u'h': {
        // The 24-hour flag makes even "h" count to 23; "H" does so in any case.
        const int h = force24 ? t.wHour : h12;
        out += tk.Count == 1 ? IntText(h) : Pad(h, 2);
        break;
      }
      case u'H': out += tk.Count == 1 ? IntText(t.wHour) : Pad(t.wHour, 2); break;
      case u'm': out += tk.Count == 1 ? IntText(t.wMinute) : Pad(t.wMinute, 2); break;
      case u's': out += tk.Count == 1 ? IntText(t.wSecond) : Pad(t.wSecond, 2); break;
      case u't': {
        const String& marker = t.wHour < 12 ? am : pm;
        // A single "t" writes just the first character of the marker, and nothing where the locale
        // has none.
        out += tk.Count == 1 ? marker.substr(0, marker.empty() ? 0 : 1) : marker;
        break;
      }
    }
  }
  // Trailing blanks left by a dropped marker.
  while (!out.empty() && out.back() == u' ' && (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT))) out.pop_back();
  text = out;
  return true;
}

// Handles the two-digit year limit, the era name and three date formats, and returns false for
// other types or a calendar outside 1 to 12. The value parameter is written for the year limit
// alone and may be null.
bool GetCalendarInfo(LCID locale, CALID calendar, CALTYPE type, String& data, Cardinal* value) {
  const CALTYPE base = type & ~CAL_RETURN_NUMBER;
  if (calendar < 1 || calendar > 12) return false;
  switch (base) {
    case CAL_ITWODIGITYEARMAX: {
      const int v = TwoDigitYearMax(calendar);
      data = IntText(v);
      if (value) *value = static_cast<Cardinal>(v);
      return true;
    }
    case CAL_SERASTRING: {
      int count = 0;
      const TEra* eras = ErasOf(calendar, count);
      TCalDate cd;
      if (eras) {
        // The table's last entry is the current era.
        data = eras[count - 1].Name;
      } else {
        // The date is only a means to the era name; it lies in the range of the calendars that
        // reach this branch. The Hebrew calendar has no era name, so its data is empty.
        ToCalendar(calendar, 2000, 1, 1, cd);
        data = calendar == CAL_HEBREW ? u"" : cd.EraName;
      }
      return true;
    }
    case CAL_SSHORTDATE:
    case CAL_SLONGDATE:
    case CAL_SYEARMONTH: {
      if (const char16_t* f = CalendarFormat(calendar, base)) {
        data = f;
        return true;
      }
      data = Info(locale, base == CAL_SSHORTDATE  ? LOCALE_SSHORTDATE
                          : base == CAL_SLONGDATE ? LOCALE_SLONGDATE
                                                  : LOCALE_SYEARMONTH);
      return true;
    }
    default: return false;
  }
}

namespace {

// What a date and time text holds: up to three numbers of the date, a month
// by name, the time and an AM or PM marker.
struct TDateTextParts {
  // In the order of the text; ResolveDate decides which is the day, month or year.
  std::vector<int> Nums;
  int MonthByName = 0;
  // An hour of -1 means that no time was read, which differs from midnight.
  int Hour = -1, Minute = 0, Second = 0;
  int Marker = 0;  // 1 AM, 2 PM
  bool AnyDate = false;
};

// Changes ASCII letters only and leaves the others alone. So "märz" and "März" match, since both
// give "MäRZ", but "MÄRZ" does not.
String UpperAscii(String s) {
  for (Char& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<Char>(c - 32);
  return s;
}

bool IsDigitChar(Char c) { return c >= u'0' && c <= u'9'; }

// Reads the text into its parts, one number, time or word at a time.
class TDateTextScanner {
 public:
  // Reads the markers and separators once for the whole scan. The text is kept by reference and
  // must outlive the scanner.
  TDateTextScanner(const String& text, LCID locale)
      : FText(text),
        FLocale(locale),
        FAm(Info(locale, LOCALE_S1159)),
        FPm(Info(locale, LOCALE_S2359)),
        FDateSep(Info(locale, LOCALE_SDATE)),
        FTimeSep(Info(locale, LOCALE_STIME)) {}

  // Stops with false at the first piece it cannot read, and parts may then be partly filled. Both
  // readers move i past what they took when they succeed, so the loop comes to an end.
  bool Scan(TDateTextParts& parts) {
    size_t i = 0;
    while (i < FText.size()) {
      if (IsSeparator(FText[i])) {
        ++i;
        continue;
      }
      const bool read = IsDigitChar(FText[i]) ? ReadNumber(i, parts) : ReadWord(i, parts);
      if (!read) return false;
    }
    return true;
  }

 private:
  // These characters separate in any locale, so that "2024-03-05" is read everywhere; the locale's
  // own date separator comes on top. A colon is not listed, as it belongs to a time.
  bool IsSeparator(Char c) const {
    return c == u' ' || c == u',' || c == u'/' || c == u'-' || c == u'.' || c == u'\t' ||
           (!FDateSep.empty() && c == FDateSep[0]);
  }
  // A colon counts in any locale, beside the locale's own time separator. An index past the end
  // gives false.
  bool IsTimeSeparator(size_t j) const {
    return j < FText.size() && (FText[j] == u':' || (!FTimeSep.empty() && FText[j] == FTimeSep[0]));
  }

  // The digits from j on, no more than limit; false past it.
  bool ReadDigits(size_t& j, long limit, long& v) const {
    v = 0;
    while (j < FText.size() && IsDigitChar(FText[j])) {
      v = v * 10 + (FText[j] - u'0');
      // Checked after each digit, so v stays small enough not to overflow however long the run of
      // digits is.
      if (v > limit) return false;
      ++j;
    }
    return true;
  }

  // A number of the date, or the hour of a time with its minutes and seconds.
  bool ReadNumber(size_t& i, TDateTextParts& parts) const {
    size_t j = i;
    long v = 0;
    if (!ReadDigits(j, 1000000, v)) return false;
    // Digits directly followed by a time separator are an hour; other digits are a number of the
    // date. A second time in the same text is refused.
    if (IsTimeSeparator(j)) {
      if (parts.Hour >= 0) return false;
      parts.Hour = static_cast<int>(v);
      int fields[2] = {0, 0};
      int count = 0;
      // Takes minutes and, if present, seconds; a separator without a digit behind it fails, as in
      // "13:". With "1:2:3:4" the loop stops before the third colon, where ReadWord then finds an
      // empty word and fails. The 0 to 59 range is checked in TryLocaleStrToDateTime.
      while (IsTimeSeparator(j) && count < 2) {
        ++j;
        if (j >= FText.size() || !IsDigitChar(FText[j])) return false;
        long p = 0;
        if (!ReadDigits(j, 1000, p)) return false;
        fields[count++] = static_cast<int>(p);
      }
      parts.Minute = fields[0];
      parts.Second = fields[1];
    } else {
      // A date has at most three numbers, so a fourth makes the text unreadable.
      if (parts.Nums.size() >= 3) return false;
      parts.Nums.push_back(static_cast<int>(v));
      parts.AnyDate = true;
    }
    i = j;
    return true;
  }

  // A word: a month name or a time marker.
  bool ReadWord(size_t& i, TDateTextParts& parts) const {
    size_t j = i;
    while (j < FText.size() && !IsSeparator(FText[j]) && !IsDigitChar(FText[j]) && FText[j] != u':') ++j;
    // An empty word means a stray colon. Failing here also keeps Scan from standing still on it.
    if (j == i) return false;
    const String word = UpperAscii(FText.substr(i, j - i));
    i = j;
    if (!FAm.empty() && word == UpperAscii(FAm)) {
      parts.Marker = 1;
      return true;
    }
    if (!FPm.empty() && word == UpperAscii(FPm)) {
      parts.Marker = 2;
      return true;
    }
    // The whole word must equal the full or the abbreviated name, apart from ASCII case. A second
    // month name in the text is refused.
    for (int m = 0; m < 12; ++m) {
      if (word == UpperAscii(Info(FLocale, LOCALE_SMONTHNAME1 + m)) ||
          word == UpperAscii(Info(FLocale, LOCALE_SABBREVMONTHNAME1 + m))) {
        if (parts.MonthByName) return false;
        parts.MonthByName = m + 1;
        parts.AnyDate = true;
        return true;
      }
    }
    return false;
  }

  const String& FText;
  const LCID FLocale;
  const String FAm, FPm, FDateSep, FTimeSep;
};

// The year, month and day of the parts, the numbers read in the locale's
// date order (0 month-day-year, 1 day-month-year, 2 year-month-day); a date
// without a year is this year's, a two-digit year falls in the window that
// ends at the calendar's two-digit year maximum, and a time alone lies on
// 30 December 1899.
bool ResolveDate(const TDateTextParts& parts, int order, int& y, int& mo, int& d) {
  const std::vector<int>& nums = parts.Nums;
  const TSystemTime today = NowStamp();
  // Without a date there must at least be a time, so an empty text fails. Day 30 December 1899 is
  // 0 in a TDateTime, which leaves just the fraction for the time.
  if (!parts.AnyDate) {
    if (parts.Hour < 0) return false;
    y = 1899, mo = 12, d = 30;
    return true;
  }
  if (parts.MonthByName) {
    // The month is named: the numbers are day and year (or the day alone).
    mo = parts.MonthByName;
    // One number beside the month name is the day, in this year. With two, the year comes first
    // only in a year-month-day locale: "5 March 2024" is day 5 under the other orders.
    if (nums.size() == 1) {
      d = nums[0], y = today.wYear;
    } else if (nums.size() == 2) {
      if (order == 2)
        y = nums[0], d = nums[1];
      else
        d = nums[0], y = nums[1];
    } else {
      return false;
    }
  } else if (nums.size() == 2) {
    // Day and month in the locale's order, this year.
    y = today.wYear;
    if (order == 0)
      mo = nums[0], d = nums[1];
    else if (order == 1)
      d = nums[0], mo = nums[1];
    else
      mo = nums[0], d = nums[1];
  } else if (nums.size() == 3) {
    if (order == 0)
      mo = nums[0], d = nums[1], y = nums[2];
    else if (order == 1)
      d = nums[0], mo = nums[1], y = nums[2];
    else
      y = nums[0], mo = nums[1], d = nums[2];
  } else {
    return false;
  }
  // With a maximum of 2029, 29 becomes 2029, while 30 becomes 2030, passes the maximum and falls
  // back to 1930.
  if (y < 100) {
    const int maxYear = TwoDigitYearMax(CAL_GREGORIAN);
    y += (maxYear / 100) * 100;
    if (y > maxYear) y -= 100;
  }
  return true;
}

// The hour of the day, from a 12-hour clock when a marker is given.
bool ResolveHour(const TDateTextParts& parts, int& hour) {
  // With a marker the hour must be from 1 to 12, so "13:00 PM" and a marker without a time both
  // fail. 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
  hour = parts.Hour < 0 ? 0 : parts.Hour;
  if (!parts.Marker) return true;
  if (hour < 1 || hour > 12) return false;
  if (parts.Marker == 1 && hour == 12) hour = 0;
  if (parts.Marker == 2 && hour < 12) hour += 12;
  return true;
}

}  // namespace

// Scans the text into parts, settles their meaning by the locale's date order and then checks the
// ranges. The value is written only on success.
bool TryLocaleStrToDateTime(const String& text, LCID locale, TDateTime& value) {
  TDateTextParts parts;
  if (!TDateTextScanner(text, locale).Scan(parts)) return false;
  int y = 0, mo = 0, d = 0, hour = 0;
  if (!ResolveDate(parts, DateOrderOf(Info(locale, LOCALE_SSHORTDATE)), y, mo, d)) return false;
  if (!ResolveHour(parts, hour)) return false;
  // The month is tested before DaysInMonth is asked about it, so that it gets a month from 1 to
  // 12.
  if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return false;
  if (hour > 23 || parts.Minute > 59 || parts.Second > 59) return false;
  const double date = static_cast<double>(DayNumber(y, mo, d) - DayNumber(1899, 12, 30));
  const double time = (hour * 3600.0 + parts.Minute * 60.0 + parts.Second) / 86400.0;
  // In a TDateTime the fraction is the time of day even for a negative value, so it is subtracted
  // there: 29 December 1899 at 06:00 is -1 - 0.25 = -1.25.
  value = date < 0 ? date - time : date + time;
  return true;
}

// The minutes to add to local time to reach UTC, daylight saving included: one hour east of UTC,
// 3600 seconds, gives -60.
Integer GetTimeZoneBias() {
  const time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<Integer>(-local.tm_gmtoff / 60);
}

Cardinal GetTimeZoneInformation(TTimeZoneInformation& info) {
  // Sets tzname and daylight, which are read below; localtime_r need not do so itself.
  tzset();
  const time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  info = TTimeZoneInformation();
  // The current offset less the daylight hour gives standard time.
  info.Bias = static_cast<Integer>(-local.tm_gmtoff / 60) + (local.tm_isdst > 0 ? 60 : 0);
  info.StandardName = Utf8(tzname[0]);
  info.DaylightName = Utf8(tzname[1]);
  // Added to Bias while daylight saving is in force: two hours east of UTC in summer gives a Bias
  // of -120 + 60 = -60, and -60 more makes the actual -120. The C variable daylight tells whether
  // the zone has such a time at all, not whether it applies now.
  info.DaylightBias = daylight ? -60 : 0;
  if (!daylight) return TIME_ZONE_ID_UNKNOWN;
  return local.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

namespace qvLocale {
// Call it after the process locale has changed. It replaces the snapshot; overrides and the
// locales that threads have already taken stay as they are.
void RefreshUserLocale() {
  std::lock_guard<std::mutex> g(gLock);
  gUser = std::make_shared<const TLocaleValues>(ReadProcessLocale());
}
}  // namespace qvLocale

namespace {
// The class bits of one UTF-16 unit; several may be set, as for a tab, which is control, space and
// blank. Below 0x100 fixed ranges decide, whatever the C locale; above, the C library is asked, so
// its character locale matters.
Word CharType1(char16_t c) {
  Word t = 0;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) t |= C1_CNTRL;
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
      c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000)
    t |= C1_SPACE;
  if (c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x3000) t |= C1_BLANK;
  if (c >= u'0' && c <= u'9') t |= C1_DIGIT | C1_XDIGIT;
  if ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')) t |= C1_XDIGIT;
  if (c < 0x100) {
    // 0xD7 and 0xF7, the multiplication and division signs, lie among the accented letters and are
    // left out of both ranges, so they end up as punctuation.
    const bool upper = (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    const bool lower = (c >= u'a' && c <= u'z') || (c >= 0xDF && c != 0xF7) || c == 0xAA || c == 0xB5 || c == 0xBA;
    if (upper) t |= C1_UPPER | C1_ALPHA;
    if (lower) t |= C1_LOWER | C1_ALPHA;
    // Whatever has no other class so far counts as punctuation, so signs such as "$" and "+" do
    // too.
    if (!(t & (C1_CNTRL | C1_SPACE | C1_DIGIT | C1_ALPHA))) t |= C1_PUNCT;
  } else if (!(t & C1_SPACE)) {
    const wint_t w = wint_t(c);
    if (std::iswupper(w))
      t |= C1_UPPER | C1_ALPHA;
    else if (std::iswlower(w))
      t |= C1_LOWER | C1_ALPHA;
    else if (std::iswalpha(w) || (c >= 0x3040 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3))
      t |= C1_ALPHA;
    else if (std::iswpunct(w))
      t |= C1_PUNCT;
  }
  return t;
}
}  // namespace

// Supports CT_CTYPE1 alone and returns false for other types or null pointers. A negative count
// means text ending in zero, and charTypes then needs room for the ending as well: "ab" writes
// three entries.
bool GetStringTypeW(Cardinal infoType, const char16_t* text, Integer count, Word* charTypes) {
  if (infoType != CT_CTYPE1 || !text || !charTypes) return false;
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
    ++count;  // the terminating zero is classified too
  }
  for (Integer i = 0; i < count; ++i) charTypes[i] = CharType1(text[i]);
  return true;
}
