// Date texts in the thread locale: locale values, month and year captions,
// day headers and the texts of a date editor.

#include <cmath>

#include "core/DateTime.h"
#include "core/DynLib.h"
#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/Variants.h"
#include "platform/WinUser.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/zqCore.h"

namespace cxDateUtilsTexts {

// Builds the texts shown for dates from one of two sources: the program's own format settings when
// run-time formats are on and the calendar is Gregorian, or the locale values and formatting of
// Windows. The calendar captions resolve their table first, step to day 1 of its month and try
// FormatCalendarDate, and each has a plain fallback for when that returns false. The editor texts
// meet in DateToEditText, which takes its pattern from GetEditDateFormat. Locale values are asked
// for again on each call, so a changed thread locale takes effect at once.
String LocaleValue(Cardinal AType, const String& ADefault = String()) {
  return zqCore::GetLocaleInfoText(GetThreadLocale(), AType, ADefault);
}

bool UseRunTimeFormats() { return cxFormats::GetFormatController()->UseTarsilDateTimeFormats(); }

// The table asked for, or the locale's one held for the call.
struct TTableArg {
  // A null argument makes Held take the locale's table, and Table then points into it. The pointer
  // is good only while this object lives, so callers keep it as a local for the whole function.
  explicit TTableArg(const TcxCustomCalendarTable* ATable) : Table(ATable) {
    if (!Table) {
      Held = cxDateUtils::GetLocaleCalendarTable();
      Table = Held.get();
    }
  }
  const TcxCustomCalendarTable* Table;
  TcxCalendarTableRef Held;
};

bool GregorianWithRunTimeFormats(const TcxCustomCalendarTable* ATable) {
  return cxDateUtils::IsGregorianCalendar(ATable) && UseRunTimeFormats();
}

// Months count from 1 and the array from 0, so 12 reads element 11. A 0, or a 13 from a calendar
// with a leap month, gives an empty string instead of reading outside the array.
String LongMonthName(Cardinal AMonth) {
  return AMonth >= 1 && AMonth <= 12 ? FormatSettings().LongMonthNames[AMonth - 1] : String();
}

// Day 1 of the date's month in the table's calendar, as a date-time.
TDateTime FirstOfMonth(const TcxCustomCalendarTable* ATable, TDateTime ADate, TcxDateTime& ADateParts) {
  // The day is replaced between the two conversions, so the result is the first of the month in
  // the table's calendar, which need not be a Gregorian first. Callers reuse the year and month
  // left in ADateParts.
  ADateParts = ATable->FromDateTime(ADate);
  ADateParts.Day = 1;
  return ATable->ToDateTime(ADateParts);
}

// Pads on the left and never cuts: 7 in width 2 gives "07", while 2024 in width 2 stays "2024".
String Digits(Integer AValue, Integer AWidth) {
  String s = IntToStr(AValue);
  while (Integer(s.size()) < AWidth) s.insert(s.begin(), u'0');
  return s;
}

bool IsFieldLetter(Char c) {
  // Setting bit 0x20 folds ASCII capitals to small letters, so M (0x4D) becomes m (0x6D).
  c = Char(c | 0x20);
  return c == u'd' || c == u'm' || c == u'y';
}

}  // namespace cxDateUtilsTexts

namespace cxDateUtils {

// Read by GetDayHeaderText at each call; when false, the headers keep the whole short day name.
bool AbbreviateDayHeaders = true;

String GetLocaleShortDateFormat() { return cxDateUtilsTexts::LocaleValue(LOCALE_SSHORTDATE); }
String GetLocaleLongDateFormat() { return cxDateUtilsTexts::LocaleValue(LOCALE_SLONGDATE); }
String GetLocaleLongTimeFormat() { return cxDateUtilsTexts::LocaleValue(LOCALE_STIMEFORMAT); }
String GetLocaleAMString() { return cxDateUtilsTexts::LocaleValue(LOCALE_S1159); }
String GetLocalePMString() { return cxDateUtilsTexts::LocaleValue(LOCALE_S2359); }

Char GetLocaleDateSeparator() {
  const String s = cxDateUtilsTexts::LocaleValue(LOCALE_SDATE);
  // Only the first character of a longer separator is kept, and zero stands for none.
  return s.empty() ? Char(0) : s[0];
}

Char GetLocaleTimeSeparator() {
  const String s = cxDateUtilsTexts::LocaleValue(LOCALE_STIME);
  return s.empty() ? Char(0) : s[0];
}

// The locale digit 0, 1 or 2 becomes the enumeration value one higher, so "2" gives 3. Empty or
// unexpected text counts as 0 and gives 1.
TcxFirstWeekOfYear GetLocaleFirstWeekOfYear() {
  const String s = cxDateUtilsTexts::LocaleValue(LOCALE_IFIRSTWEEKOFYEAR, u"0");
  const Integer digit = !s.empty() && s[0] >= u'0' && s[0] <= u'2' ? s[0] - u'0' : 0;
  return TcxFirstWeekOfYear(digit + 1);
}

// Looks the function up at run time and returns 0 when the module or the entry is not there, which
// callers treat as having no value. The length and the buffer stand here in the reverse of the
// system function's order.
Integer CallGetCalendarInfo(Cardinal ALocale, Cardinal ACalendar, Cardinal ACalType, Cardinal* AValue,
                            Integer ABufferLength, Char* ABuffer) {
  // The comma expression in a static initializer runs the registration once, on the first call,
  // before the module is asked for below.
  static const bool offered = (qvWm::RegisterModules(), true);
  (void)offered;
  using TGetCalendarInfoW = int (*)(Cardinal, Cardinal, Cardinal, Char*, int, Cardinal*);
  const HMODULE module = LoadLibrary(u"kernel32.dll");
  if (!module) return 0;
  auto entry = reinterpret_cast<TGetCalendarInfoW>(GetProcAddress(module, "GetCalendarInfoW"));
  // The call has to come before FreeLibrary, because the entry address is good only while the
  // module is loaded.
  const Integer result = entry ? entry(ALocale, ACalendar, ACalType, ABuffer, ABufferLength, AValue) : 0;
  FreeLibrary(module);
  return result;
}

// A false result always comes with an empty AText and tells the caller to use its own fallback.
// AFlags counts only on the Windows path.
bool FormatCalendarDate(String& AText, Cardinal AFlags, const String& AFormat, TDateTime ADate) {
  if (IsGregorianCalendar() && cxDateUtilsTexts::UseRunTimeFormats()) {
    FormatDateSimple(AFormat.empty() ? FormatSettings().LongDateFormat : AFormat, 0, AText, ADate);
    return true;
  }
  const TSystemTime st = DateTimeToSystemTime(ADate);
  String text;
  // A null format lets Windows choose the locale's own date pattern according to AFlags.
  if (GetDateFormat(GetThreadLocale(), AFlags, &st, AFormat.empty() ? nullptr : AFormat.c_str(), text) &&
      !text.empty()) {
    AText = text.substr(0, 255);
    return true;
  }
  AText.clear();
  return false;
}

// Writes the day, month and year fields of AFormat with either the format's own text between them
// or ASeparator in its place. For 5 March 2024, "dd/MM/yyyy" gives "05/03/2024" with separator 0
// and "05-03-2024" with a hyphen.
void FormatDateSimple(const String& AFormat, Char ASeparator, String& AText, TDateTime ADate) {
  using cxDateUtilsTexts::Digits;
  using cxDateUtilsTexts::IsFieldLetter;
  Word year, month, day;
  DecodeDate(ADate, year, month, day);
  const TFormatSettings& fs = FormatSettings();
  String output, pending;
  // Text between fields waits in pending until the next field arrives, so text after the last
  // field never reaches the output.
  auto emit = [&](const String& AField) {
    if (!output.empty()) output += ASeparator ? String(1, ASeparator) : pending;
    output += AField;
    pending.clear();
  };
  // Moves i past a run of one letter in either case and returns its length, which picks the form
  // of the field.
  auto run = [&](size_t& i, Char letter) {
    size_t n = 0;
    while (i < AFormat.size() && Char(AFormat[i] | 0x20) == letter) ++i, ++n;
    return n;
  };
  size_t i = 0;
  while (i < AFormat.size() && !IsFieldLetter(AFormat[i])) ++i;
  while (i < AFormat.size()) {
    const Char c = AFormat[i] < 0x80 ? Char(AFormat[i] | 0x20) : AFormat[i];
    // Quoted text joins pending without its quotes, and field letters inside it are taken
    // literally. A quote left open runs to the end of the format.
    if (AFormat[i] == u'"' || AFormat[i] == u'\'') {
      const Char quote = AFormat[i++];
      while (i < AFormat.size() && AFormat[i] != quote) pending += AFormat[i++];
      if (i < AFormat.size()) ++i;
    } else if (c == u'd') {
      const size_t n = run(i, u'd');
      // DayOfWeek counts from 1 for Sunday, while the name arrays count from 0.
      const Integer weekDay = DayOfWeek(ADate) - 1;
      if (n == 2)
        emit(Digits(day, 2));
      else if (n == 3)
        emit(fs.ShortDayNames[weekDay]);
      else if (n == 4)
        emit(fs.LongDayNames[weekDay]);
      else
        emit(IntToStr(Integer(day)));
    } else if (c == u'm') {
      const size_t n = run(i, u'm');
      emit(n == 4 ? fs.LongMonthNames[month - 1] : Digits(month, 2));
    } else if (c == u'y') {
      const size_t n = run(i, u'y');
      // The last four digits are kept, then the last two for a short year: 2024 gives "24" and 987
      // gives "0987" or "87".
      String digits = Digits(year, 4);
      digits = digits.substr(digits.size() - 4);
      emit(n == 4 ? digits : digits.substr(2));
    } else if (c == u'e') {
      while (i < AFormat.size() && !IsFieldLetter(AFormat[i])) ++i;
      // An e writes nothing: the text up to the next field letter is skipped, and what was
      // collected before it is dropped too.
      pending.clear();
    } else {
      pending += AFormat[i++];
    }
  }
  AText = output;
}

void GetCalendarMonthName(const TcxCustomCalendarTable* ATable, String& AText, TDateTime ADate) {
  const cxDateUtilsTexts::TTableArg table(ATable);
  TcxDateTime parts;
  const TDateTime first = cxDateUtilsTexts::FirstOfMonth(table.Table, ADate, parts);
  // The test on the left keeps Windows out when the program's own names apply. Those names are
  // also the fallback when Windows gives no text.
  if (!cxDateUtilsTexts::GregorianWithRunTimeFormats(table.Table) && FormatCalendarDate(AText, 0, u"MMMM", first))
    return;
  AText = cxDateUtilsTexts::LongMonthName(parts.Month);
}

// The month is checked before ToDateTime, so an invalid year and month give an empty text instead
// of being converted. With run-time formats the year plays no part.
void GetCalendarMonthNameOf(Cardinal AYear, Cardinal AMonth, const TcxCustomCalendarTable* ATable, String& AText) {
  const cxDateUtilsTexts::TTableArg table(ATable);
  if (cxDateUtilsTexts::GregorianWithRunTimeFormats(table.Table)) {
    AText = cxDateUtilsTexts::LongMonthName(AMonth);
  } else if (table.Table->IsValidMonth(AYear, AMonth)) {
    GetCalendarMonthName(table.Table, AText, table.Table->ToDateTime(AYear, AMonth, 1));
  } else {
    AText.clear();
  }
}

void GetCalendarYearText(const TcxCustomCalendarTable* ATable, String& AText, TDateTime ADate) {
  const cxDateUtilsTexts::TTableArg table(ATable);
  TcxDateTime parts;
  const TDateTime first = cxDateUtilsTexts::FirstOfMonth(table.Table, ADate, parts);
  // Without a text from Windows the caption is the bare year number of the table's calendar.
  if (!FormatCalendarDate(AText, 0, u"yyyy", first)) AText = IntToStr(Integer(parts.Year));
}

void GetCalendarMonthYearText(const TcxCustomCalendarTable* ATable, String& AText, TDateTime ADate) {
  const cxDateUtilsTexts::TTableArg table(ATable);
  if (cxDateUtilsTexts::GregorianWithRunTimeFormats(table.Table)) {
    FormatDateSimple(u"MMMM yyyy", u' ', AText, ADate);
    return;
  }
  TcxDateTime parts;
  const TDateTime first = cxDateUtilsTexts::FirstOfMonth(table.Table, ADate, parts);
  Char buffer[256] = {};
  String format = u"MMMM yyyy";
  // Asks for the calendar's own year and month pattern, whose order may differ from "MMMM yyyy".
  // The default stays when the call fails or leaves the zeroed buffer empty.
  if (CallGetCalendarInfo(GetThreadLocale(), table.Table->CalendarID(), CAL_SYEARMONTH, nullptr, 256, buffer) > 0 &&
      buffer[0])
    format = buffer;
  if (FormatCalendarDate(AText, 0, format, first)) return;
  String month, year;
  // The last resort joins two captions that have fallbacks of their own, giving for example "March
  // 2024".
  GetCalendarMonthNameOf(parts.Year, parts.Month, table.Table, month);
  GetCalendarYearText(table.Table, year, ADate);
  AText = month + u" " + year;
}

void GetCalendarDayText(String& AText, TDateTime ADate) {
  if (FormatCalendarDate(AText, 0, u"d", ADate)) return;
  // The settings are copied so that the one-letter format does not change the program-wide ones.
  TFormatSettings settings = FormatSettings();
  settings.ShortDateFormat = u"d";
  AText = DateToStr(ADate, settings);
}

// Days run from 1 for Monday to 7 for Sunday, and others give an empty text. The name array starts
// with Sunday, so 7 % 7 picks element 0.
void GetDayHeaderText(Integer ADay, Byte ACharset, String& AText) {
  AText.clear();
  if (ADay < 1 || ADay > 7) return;
  if (IsGregorianCalendar() && cxDateUtilsTexts::UseRunTimeFormats()) {
    AText = FormatSettings().ShortDayNames[ADay % 7];
  } else {
    // The seven day names have consecutive identifiers starting with Monday, so day 3 reads first
    // + 2. The shortest names exist only from Windows Vista on.
    const Cardinal first = zqCore::IsWinVistaOrLater ? LOCALE_SSHORTESTDAYNAME1 : LOCALE_SABBREVDAYNAME1;
    AText = cxDateUtilsTexts::LocaleValue(first + Cardinal(ADay - 1));
  }
  if (AbbreviateDayHeaders && !AText.empty())
    AText =
        cxGraphics::UseLastCharForAbbreviation(ACharset, AText) ? AText.substr(AText.size() - 1) : AText.substr(0, 1);
}

// The time pattern is added only for run-time formats; on the locale path DateToEditText adds the
// time itself.
String GetEditDateFormat(bool AFourDigitYear, bool AUseRunTimeFormats, TDateTime ADate) {
  String format;
  if (AUseRunTimeFormats) {
    format = FormatSettings().ShortDateFormat;
    if (ExtractTimeOfDay(ADate) != 0) format += u" " + FormatSettings().LongTimeFormat;
  } else {
    format = GetLocaleShortDateFormat();
  }
  if (AFourDigitYear) {
    const String lower = LowerCase(format);
    const Integer yy = Pos(u"yy", lower);
    // Pos counts from 1. In "dd.MM.yy" it finds yy at 7, so two more y go in at index 8 and give
    // "dd.MM.yyyy". A year of three or more letters is left alone.
    if (Pos(u"yyy", lower) == 0 && yy > 0) format.insert(size_t(yy + 1), 2, format[size_t(yy - 1)]);
  }
  return format;
}

// NullDate gives an empty text. On the locale path the time is added only when it is not midnight,
// and a failed date format falls back to the variant conversion, whose exception also ends in an
// empty text.
void DateToEditText(bool AFourDigitYear, bool AUseRunTimeFormats, String& AText, TDateTime ADate) {
  AText.clear();
  if (ADate == NullDate) return;
  const String format = GetEditDateFormat(AFourDigitYear, AUseRunTimeFormats, ADate);
  if (AUseRunTimeFormats) {
    AText = FormatDateTime(format, ADate);
    return;
  }
  const TSystemTime st = DateTimeToSystemTime(ADate);
  String text;
  if (GetDateFormat(GetThreadLocale(), 0, &st, format.c_str(), text)) {
    AText = text.substr(0, 99);
    String time;
    if (ExtractTimeOfDay(ADate) != 0 && GetTimeFormat(GetThreadLocale(), 0, &st, nullptr, time)) AText += u" " + time;
    return;
  }
  try {
    AText = VarToStr(Variant::FromDate(ADate));
  } catch (const Exception&) {
    AText.clear();
  }
}

void DateToDisplayText(bool AFourDigitYear, String& AText, TDateTime ADate) {
  DateToEditText(AFourDigitYear, cxDateUtilsTexts::UseRunTimeFormats(), AText, ADate);
}

void DateToLocaleText(String& AText, TDateTime ADate) { DateToEditText(false, false, AText, ADate); }

String DateToText(TDateTime ADate) {
  String text;
  DateToLocaleText(text, ADate);
  return text;
}

TDateTime TextToDate(const String& AText) { return ParseDateTextValue(AText, false); }

// The masked formats serve only a Gregorian calendar; with another one the locale text is used
// even when AMasked is set.
void FormatDateForEdit(bool AMasked, bool AWithTime, bool AFourDigitYear, String& AText, TDateTime ADate) {
  AText.clear();
  if (ADate == NullDate) return;
  if (!IsGregorianCalendar()) {
    DateToLocaleText(AText, ADate);
  } else if (!AMasked) {
    DateToDisplayText(AFourDigitYear, AText, ADate);
  } else if (AWithTime) {
    AText = FormatDateTime(cxFormats::GetFormatController()->MaskedDateTimeEditFormat(), ADate);
  } else {
    // The time is taken off first, so the date mask formats a plain date.
    AText = FormatDateTime(cxFormats::GetFormatController()->MaskedDateEditFormat(), ExtractDateOnly(ADate));
  }
}

}  // namespace cxDateUtils
