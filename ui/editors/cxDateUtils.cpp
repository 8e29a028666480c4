// Typed dates: smart words ("today+3", "eom"), the locale's and the run-time
// conversions, and the parser of dates in non-Gregorian locale calendars.

#include "ui/editors/cxDateUtils.h"

#include <algorithm>
#include <cmath>

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "ui/foundation/cxLibraryStrs.h"
#include "ui/foundation/zqCore.h"

namespace cxDateUtilsParse {
// The position of a word is its meaning: SmartWordBaseDate reads 0 to 2 as days around today, 3 to
// 9 as weekdays from Sunday, 10 to 16 as days of the current week, then month start, month end and
// now. A new or moved entry needs the same change there and in NowWord.
const TResStringRec* const SmartWords[cxDateUtils::SmartInputWordCount] = {
    &cxSDateToday,   &cxSDateYesterday, &cxSDateTomorrow, &cxSDateSunday, &cxSDateMonday,
    &cxSDateTuesday, &cxSDateWednesday, &cxSDateThursday, &cxSDateFriday, &cxSDateSaturday,
    &cxSDateFirst,   &cxSDateSecond,    &cxSDateThird,    &cxSDateFourth, &cxSDateFifth,
    &cxSDateSixth,   &cxSDateSeventh,   &cxSDateBOM,      &cxSDateEOM,    &cxSDateNow};
constexpr Integer NowWord = 19;

// The index of the word the text starts with, longest words first; -1 for none.
Integer FindSmartInputWord(const std::array<String, cxDateUtils::SmartInputWordCount>& AWords, const String& AText) {
  std::array<Integer, cxDateUtils::SmartInputWordCount> order;
  for (Integer i = 0; i < cxDateUtils::SmartInputWordCount; ++i) order[size_t(i)] = i;
  // Longer words go first so that a word that begins another one cannot win too early: with "sun"
  // and "sunday" in the list, "sunday+1" must match the longer. Equal lengths fall back to text
  // order, which makes no difference to the match.
  std::stable_sort(order.begin(), order.end(), [&](Integer a, Integer b) {
    const String& wa = AWords[size_t(a)];
    const String& wb = AWords[size_t(b)];
    if (wa.size() != wb.size()) return wa.size() > wb.size();
    return AnsiCompareText(wa, wb) > 0;
  });
  for (Integer i : order) {
    const String& word = AWords[size_t(i)];
    // A word translated to nothing would match every text.
    if (!word.empty() && AText.size() >= word.size() && AnsiSameText(AText.substr(0, word.size()), word)) return i;
  }
  return -1;
}

// Gives the date a word stands for, before any day count is added. Apart from now, the results
// carry no time of day.
TDateTime SmartWordBaseDate(Integer AIndex) {
  const TDateTime today = Date();
  Word y, m, d;
  DecodeDate(today, y, m, d);
  const Integer weekDay = DayOfWeek(today);  // 1 = Sunday
  switch (AIndex) {
    case 0: return today;
    case 1: return today - 1;
    case 2: return today + 1;
    case 17: return EncodeDate(y, m, 1);
    case 18: return EncodeDate(y, m, Word(cxDateUtils::CountDaysInMonth(y, m)));
    case NowWord: return Now();
    default: break;
  }
  // Finds the next such weekday, today included. AIndex - 2 numbers the days like weekDay, 1 for
  // Sunday. On a Wednesday (4), Monday (index 4) gives 2 - 4 = -2, and adding 7 makes it 5 days
  // ahead. The addition is needed because % keeps the minus sign.
  if (AIndex >= 3 && AIndex <= 9) return today + ((AIndex - 2 - weekDay) % 7 + 7) % 7;
  // How many days today lies after the start of the week, where StartOfWeek is 0 for Sunday. On a
  // Wednesday with weeks starting on Monday: (4 - 1 - 1 + 7) % 7 = 2.
  const Integer position = (weekDay - 1 - cxFormats::GetFormatController()->StartOfWeek() + 7) % 7;
  // Index 10 is the first day of the current week and 16 the seventh, so the result may lie before
  // today. In that example, index 10 gives today - 2, the Monday.
  return today - position + (AIndex - 10);
}

// Decimal digits after an optional sign: the run-time reading would take
// "$A" and "0xA" as hexadecimal, and «today+$A» is no smart phrase.
bool TryReadDecimal(const String& AText, Integer& AValue) {
  size_t i = !AText.empty() && (AText[0] == u'+' || AText[0] == u'-') ? 1 : 0;
  // An empty text or a lone sign has no digits and is refused.
  if (i >= AText.size()) return false;
  for (; i < AText.size(); ++i)
    if (AText[i] < u'0' || AText[i] > u'9') return false;
  // The digits are known to be decimal by now; the call still fails on a number too large for an
  // Integer.
  return TryStrToInt(AText, AValue);
}

// Whole-number ranges, a day of 0 or a year past 9999 are no dates.
TDateTime CheckedDate(TDateTime ADate) {
  // Runs before DecodeDate, which should get only values whose day number fits 32 bits. The
  // negated comparisons also turn away a value that is not a number, as it fails both.
  if (!(ADate < 2147483647.0) || !(ADate > -2147483648.0)) return cxDateUtils::NullDate;
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  if (d == 0 || y > cxDateUtils::MaxYear) return cxDateUtils::NullDate;
  return ADate;
}

// The locale's conversion or the run-time one; raises on a bad text. The
// locale is the thread's, whose date separator NormalizeDateText blanked.
TDateTime ConvertGregorianText(const String& AText, bool AUseLocaleConversion) {
  const String text = cxDateUtils::NormalizeDateText(AText, AUseLocaleConversion);
  // Raises by itself on a bad text; the locale branch gets a bool and has to throw.
  if (!AUseLocaleConversion) return StrToDateTime(text, FormatSettings());
  TDateTime value;
  if (!TryLocaleStrToDateTime(text, GetThreadLocale(), value))
    throw EConvertError(u"'" + AText + u"' is not a valid date");
  return value;
}

struct TLocaleFormats {
  Char DateSeparator = u'/', TimeSeparator = u':', ListSeparator = u',';
  String ShortDateFormat, LongDateFormat, LongTimeFormat, AMString, PMString;
};

// Collects the locale's own formats for the calendar parser. The list separator is the exception
// and comes from the run-time settings.
TLocaleFormats GetLocaleFormatSettings() {
  TLocaleFormats s;
  s.DateSeparator = cxDateUtils::GetLocaleDateSeparator();
  s.TimeSeparator = cxDateUtils::GetLocaleTimeSeparator();
  s.ShortDateFormat = cxDateUtils::GetLocaleShortDateFormat();
  s.LongDateFormat = cxDateUtils::GetLocaleLongDateFormat();
  s.LongTimeFormat = cxDateUtils::GetLocaleLongTimeFormat();
  s.AMString = cxDateUtils::GetLocaleAMString();
  s.PMString = cxDateUtils::GetLocalePMString();
  s.ListSeparator = FormatSettings().ListSeparator;
  return s;
}

// Looks for the typed text inside the era names, so part of a name is enough, and the first match
// wins. Zero means that no era was recognised, which the caller relies on.
Integer FindEraYearOffset(const String& AEraText) {
  const TFormatSettings& fs = FormatSettings();
  for (Integer i = 0; i < 7; ++i)
    if (!fs.EraNames[i].empty() && Pos(AEraText, fs.EraNames[i]) > 0) return fs.EraYearOffsets[i];
  return 0;
}

// The characters after APos up to AStop or the end; APos ends on the stop.
String ReadDatePart(const String& AText, Integer& APos, Char AStop) {
  const Integer start = APos + 1;
  Integer i = start;
  while (i < Integer(AText.size()) && AText[size_t(i)] != AStop) ++i;
  APos = i;
  // Once the text is used up, start lies past its end; the clamping then yields an empty part
  // where substr would throw.
  return AText.substr(size_t(std::min<Integer>(start, Integer(AText.size()))), size_t(std::max(0, i - start)));
}

enum TDateOrder { doMDY, doDMY, doYMD };

// The first day, month or year letter in the format decides the whole order; an era "g" is passed
// over. A format with none of these letters counts as month first.
TDateOrder GetFormatDateOrder(const String& AFormat) {
  for (Char c : AFormat) {
    // Setting this bit lowers an ASCII letter; other characters are left as they are.
    const Char l = c < 0x80 ? Char(c | 0x20) : c;
    if (l == u'd') return doDMY;
    if (l == u'e' || l == u'y') return doYMD;
    if (l == u'm') return doMDY;
  }
  return doMDY;
}

// Tells whether a fourth date word follows, as happens when blanks separate the parts and the
// month name itself has two words. A part starting with a digit is taken for the time instead. The
// blanks are skipped in APos even when the answer is false.
bool NextPartIsWord(const String& AText, Integer& APos, Char ADateSeparator) {
  while (APos + 1 < Integer(AText.size()) && AText[size_t(APos + 1)] == u' ') ++APos;
  if (ADateSeparator != u' ' || APos + 1 >= Integer(AText.size())) return false;
  const Char c = AText[size_t(APos + 1)];
  return !(c >= u'0' && c <= u'9');
}

TcxDateTime ParseCalendarDateParts(const String& AText, const TLocaleFormats& AFormats,
                                   const TcxCustomCalendarTable& ATable) {
  TcxDateTime result;
  Integer pos = -1, eraOffset = 0;
  bool typedEra = false;
  // With a leading era in the format, whatever stands before the first digit is the era name, and
  // the date parts begin at that digit. An unrecognised name leaves the offset at 0 and the date
  // is read as if no era had been typed.
  if (!AFormats.ShortDateFormat.empty() && AFormats.ShortDateFormat[0] == u'g') {
    Integer digit = 0;
    while (digit < Integer(AText.size()) && !(AText[size_t(digit)] >= u'0' && AText[size_t(digit)] <= u'9')) ++digit;
    eraOffset = FindEraYearOffset(Trim(AText.substr(0, size_t(digit))));
    typedEra = eraOffset != 0;
    pos = digit - 1;
  } else if (AFormats.ShortDateFormat.find(u'e') != String::npos) {
    eraOffset = FormatSettings().EraYearOffsets[0];
  }
  String parts[3];
  parts[0] = ReadDatePart(AText, pos, AFormats.DateSeparator);
  parts[1] = ReadDatePart(AText, pos, AFormats.DateSeparator);
  // The third part ends at a blank, not at the date separator, because a time may follow it.
  parts[2] = ReadDatePart(AText, pos, u' ');
  result.Era = -1;
  const TDateOrder order = GetFormatDateOrder(AFormats.ShortDateFormat);
  if (NextPartIsWord(AText, pos, AFormats.DateSeparator)) {
    const String next = ReadDatePart(AText, pos, u' ');
    // The month took two of the words, so they are joined and the later parts move up. "A B C D"
    // becomes "A B", "C", "D" with the month first, and "A", "B C", "D" in the other orders.
    if (order == doMDY) {
      parts[0] += u" " + parts[1];
      parts[1] = parts[2];
      parts[2] = next;
    } else {
      parts[1] += u" " + parts[2];
      parts[2] = next;
    }
  }
  const Integer yearPart = order == doYMD ? 0 : 2;
  const Integer monthPart = order == doMDY ? 0 : 1;
  const Integer dayPart = order == doMDY ? 1 : order == doDMY ? 0 : 2;
  // The year must be known first: the table needs it to number the month.
  const Integer year = ATable.GetYearNumber(Trim(parts[yearPart]));
  result.Year = Cardinal(year);
  result.Month = Cardinal(ATable.GetMonthNumber(year, Trim(parts[monthPart])));
  result.Day = Cardinal(ATable.GetDayNumber(Trim(parts[dayPart])));
  if (typedEra) {
    // The year was counted from the typed era, whose start rarely falls on
    // January 1: the era holding the whole Gregorian date counts it. A date
    // before that era's first day (Heisei 1/1/7) is a date of the era
    // before (Showa 64), and one before every era is no date of this
    // calendar.
    result.Era = ATable.GetEra(eraOffset + year, Integer(result.Month), Integer(result.Day));
    if (result.Era < 0) throw EConvertError(u"'" + AText + u"' is not a valid date");
    // eraOffset + year is the Gregorian year, recounted from the era found. For Heisei 1/1/7 that
    // is 1988 + 1 = 1989, and less the Showa offset of 1925 it gives 64.
    result.Year = Cardinal(eraOffset + year - ATable.Eras()->Items(result.Era)->YearOffset());
  } else {
    // No era was typed: the era of January 1 of the format's era year 1. The
    // Japanese Meiji era starts later in its year, so there the year counts
    // in the current era, as the calendar shows it ("5/3/1" is Reiwa 5).
    result.Era = ATable.GetEra(eraOffset + 1);
  }
  const String rest = pos < Integer(AText.size()) ? AText.substr(size_t(pos)) : String();
  if (!Trim(rest).empty()) {
    Word h, n, s, ms;
    // The time is read with the run-time settings, not with AFormats; a bad time raises and so
    // rejects the whole text.
    DecodeTime(StrToTime(rest, FormatSettings()), h, n, s, ms);
    result.Hours = Byte(h), result.Minutes = Byte(n), result.Seconds = Byte(s), result.Milliseconds = ms;
  }
  return result;
}

}  // namespace cxDateUtilsParse

namespace cxDateUtils {

// Lets the program add its own phrases. It is asked only after the built-in words have failed, and
// gets the text untrimmed.
TcxSmartTextToDateHook SmartTextToDateHook = nullptr;

String SmartInputWord(Integer AIndex) {
  if (AIndex < 0 || AIndex >= SmartInputWordCount) return String();
  return ResolveResourceString(cxDateUtilsParse::SmartWords[AIndex]);
}

// The words are resolved anew at each call and kept in index order, so a position here means the
// same as in SmartWords.
std::array<String, SmartInputWordCount> SmartInputWords() {
  std::array<String, SmartInputWordCount> words;
  for (Integer i = 0; i < SmartInputWordCount; ++i) words[size_t(i)] = SmartInputWord(i);
  return words;
}

// Writes a word as literal mask text: runs of characters go in quotes, and an apostrophe goes
// outside them with a backslash. The word don't becomes 'don'\''t'.
void AppendQuotedWord(String& AMask, const String& AWord) {
  bool open = false;
  for (char16_t c : AWord) {
    if (c == u'\'') {
      if (open) AMask += u'\'';
      open = false;
      AMask += u"\\'";
    } else {
      if (!open) AMask += u'\'';
      open = true;
      AMask += c;
    }
  }
  if (open) AMask += u'\'';
}

// Widens the mask to "(old mask)|(words)" with an optional sign and one to four digits after a
// word. The mask takes no blanks around the sign, although TrySmartWordToDate accepts them.
void AddSmartInputAlternatives(String& AMask, bool ACanEnterTime) {
  const auto words = SmartInputWords();
  String m = u"(" + AMask + u")|(";
  for (Integer i = 0; i < SmartInputWordCount; ++i) {
    // Skipped before the bar is added, so leaving out this word does not create an empty
    // alternative.
    if (i == cxDateUtilsParse::NowWord && !ACanEnterTime) continue;
    if (i > 0) m += u'|';
    AppendQuotedWord(m, words[size_t(i)]);
  }
  m += u")((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
  AMask = m;
}

// Reads a word alone or with a signed number of days, as in "today + 3". Other text after the word
// makes the built-in reading fail, which leaves ADate untouched and passes the text to the hook.
bool TrySmartWordToDate(const String& AText, TDateTime& ADate) {
  const auto words = SmartInputWords();
  const String text = Trim(AText);
  bool result = false;
  const Integer index = cxDateUtilsParse::FindSmartInputWord(words, text);
  if (index >= 0) {
    TDateTime date = cxDateUtilsParse::SmartWordBaseDate(index);
    const String rest = Trim(text.substr(words[size_t(index)].size()));
    if (rest.empty()) {
      result = true;
    } else if (rest[0] == u'+' || rest[0] == u'-') {
      Integer count = 0;
      if (cxDateUtilsParse::TryReadDecimal(Trim(rest.substr(1)), count)) {
        date += rest[0] == u'+' ? count : -count;
        result = true;
      }
    }
    if (result) ADate = date;
  }
  if (!result && SmartTextToDateHook) result = SmartTextToDateHook(AText, ADate);
  return result;
}

// Removes the literal words of the current date and time formats, which the conversions would not
// understand, and squeezes blanks. With "de" as a literal, "5 de mayo" becomes "5 mayo".
String NormalizeDateText(const String& AText, bool ALocaleMode) {
  const TFormatSettings& fs = FormatSettings();
  // Separators and the AM and PM texts may also appear as literals in a format, but the conversion
  // needs them, so they are exempt.
  std::vector<String> kept;
  if (ALocaleMode)
    kept = {String(1, GetLocaleDateSeparator()), String(1, GetLocaleTimeSeparator()), GetLocaleAMString(),
            GetLocalePMString()};
  else
    kept = {String(1, fs.DateSeparator), String(1, fs.TimeSeparator), fs.TimeAMString, fs.TimePMString};
  for (String& s : kept) s = AnsiUpperCase(Trim(s));
  String text = AText;
  const TcxFormatController* controller = cxFormats::GetFormatController();
  for (const TcxDateTimeFormatInfo* info : {controller->DateFormatInfo(), controller->TimeFormatInfo()}) {
    for (Integer i = 0; i < info->ItemCount(); ++i) {
      if (info->GetItems(i).Kind != dtikString) continue;
      const String literal = AnsiUpperCase(Trim(info->GetItems(i).Data));
      if (literal.empty() || std::find(kept.begin(), kept.end(), literal) != kept.end()) continue;
      String upper = AnsiUpperCase(text);
      for (size_t at = upper.find(literal); at != String::npos; at = upper.find(literal, at + literal.size())) {
        // Both strings get blanks of the literal's own length, so that positions found in the
        // upper-case copy stay valid in the text.
        text.replace(at, literal.size(), literal.size(), u' ');
        upper.replace(at, literal.size(), literal.size(), u' ');
      }
    }
  }
  text = Trim(text);
  String reduced;
  for (size_t i = 0; i < text.size(); ++i) {
    // Of a run of blanks or control characters only the last is kept; the trim above has already
    // taken those at the ends.
    if (text[i] <= 32 && i + 1 < text.size() && text[i + 1] <= 32) continue;
    reduced += text[i];
  }
  if (ALocaleMode) {
    // In locale mode "3/5/2024" goes on as "3 5 2024".
    const Char separator = GetLocaleDateSeparator();
    if (separator) std::replace(reduced.begin(), reduced.end(), separator, u' ');
  }
  return reduced;
}

TDateTime ParseDateTextValue(const String& AText, bool AUseRunTimeFormats) {
  try {
    const String text = Trim(AText);
    if (text.empty()) return NullDate;
    // Other calendars branch off before the smart words, which are therefore read under the
    // Gregorian calendar only.
    if (!IsGregorianCalendar()) return CalendarTextToDate(text);
    TDateTime date = NullDate;
    if (!TrySmartWordToDate(text, date)) date = cxDateUtilsParse::ConvertGregorianText(text, !AUseRunTimeFormats);
    // Smart phrases are checked too: "today+9999999" parses, but lands far past the last year
    // accepted and becomes NullDate.
    return cxDateUtilsParse::CheckedDate(date);
  } catch (...) {
    // Text that is no date reads as no date.
    return NullDate;
  }
}

bool TryParseDateText(const String& AText, TDateTime& ADate) {
  // ADate is overwritten in either case, so after a failure it holds NullDate, not its earlier
  // value.
  ADate = ParseDateTextValue(AText, cxFormats::GetFormatController()->UseTarsilDateTimeFormats());
  return ADate != NullDate;
}

// A stricter reading than TryParseDateText: it tries no smart words and does not apply
// CheckedDate, and success means that the conversion did not raise.
bool TryTextToDateTime(const String& AText, bool AUseLocaleConversion, TDateTime& ADate) {
  ADate = NullDate;
  try {
    if (IsGregorianCalendar())
      ADate = cxDateUtilsParse::ConvertGregorianText(AText, AUseLocaleConversion);
    else
      ADate = CalendarTextToDate(AText);
    return true;
  } catch (...) {
    // Text that is no date: the caller hears false.
    ADate = NullDate;
    return false;
  }
}

// May raise on a bad text when a calendar table is used; ParseDateTextValue and TryTextToDateTime
// both catch that.
TDateTime CalendarTextToDate(const String& AText) {
  const Integer type = GetLocaleCalendarType();
  // Types outside this range have no table here and go through the general parser. That parser
  // calls back into this method when the calendar is not Gregorian, so this range and
  // IsGregorianCalendar have to agree, or the calls would not end.
  if (type < 3 || type > 8) {
    TDateTime date;
    TryParseDateText(AText, date);
    return date;
  }
  const TcxCalendarTableRef table = GetCalendarTable(Cardinal(type));
  const auto formats = cxDateUtilsParse::GetLocaleFormatSettings();
  return table->ToDateTime(cxDateUtilsParse::ParseCalendarDateParts(AText, formats, *table));
}

}  // namespace cxDateUtils
