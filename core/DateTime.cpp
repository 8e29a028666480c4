/*
 * Converts between day-count dates, calendar parts, integer timestamps and text. Decoding goes
 * through TryToTimeStamp, which rounds to whole milliseconds first, so the date and time read from
 * one value agree even when rounding carries into the next day. Encoding builds the whole day and
 * the fraction separately and joins them in ComposeDateTime, which keeps the sign rule for days
 * before 1899-12-30. TDateTimeWriter turns a format into text token by token, and TDateTimeScanner
 * reads text from left to right for the Try parsers. The raising routines wrap the Try ones, while
 * the current time and the year missing from a parsed date come from the process clock.
 */
#include "core/DateTime.h"

#include <cmath>
#include <cstdio>

#include "core/Clock.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"

// The header's extern declaration must be seen before this definition: a namespace-scope const
// would otherwise have internal linkage and other files could not link to it.
const Word MonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

namespace {

// Timestamp dates of 0001-01-01 and of 9999-12-31.
constexpr Integer kFirstDay = 1;
// This is TryEncodeDate's day sum for 9999-12-31 before DateDelta is taken off: 9998 * 365 + 2499
// - 99 + 24 + 365 = 3652059.
constexpr Integer kLastDay = 3652059;
// Beyond this many days from 1899-12-30 a timestamp no longer fits its integers.
constexpr double kTimeStampLimit = 2.0e9;

// Widens each byte through unsigned char, so a byte above 127 does not turn into a sign-extended
// character. The text must end with a zero byte.
String Ascii(const char* s) {
  String r;
  while (*s) r += static_cast<Char>(static_cast<unsigned char>(*s++));
  return r;
}

// Being noreturn lets callers such as EncodeDate return a result variable that is set only on
// success.
[[noreturn]] void ConvertError(const String& message) { throw EConvertError(message); }

[[noreturn]] void ConvertErrorQuoted(const String& text, const char* what) {
  ConvertError(u"'" + text + u"' is not a valid " + Ascii(what));
}

// Milliseconds since 1899-12-30 00:00 with the time of day taken as positive
// also before that day, or false for a value too far off to be a date.
bool TryToTimeStamp(TDateTime dt, TTimeStamp& ts) {
  // Has to come before the casts, since converting a NaN or an out-of-range double to an integer
  // is undefined. Within the limit the milliseconds stay below 1.8e17 and the day number below
  // 2^31.
  if (!std::isfinite(dt) || std::fabs(dt) >= kTimeStampLimit) return false;
  // For -1.25 this gives -108000000. The division below truncates to -1, so Date is 693593, and
  // the remainder of the absolute value is 21600000, which is 06:00.
  const Int64 ms = static_cast<Int64>(std::nearbyint(dt * MSecsPerDay));
  ts.Date = static_cast<Integer>(DateDelta + ms / MSecsPerDay);
  ts.Time = static_cast<Integer>((ms < 0 ? -ms : ms) % MSecsPerDay);
  return true;
}

// Splits a timestamp date (1 = 0001-01-01) into year, month and day.
void DecodeDays(Integer days, Word& year, Word& month, Word& day) {
  // Needs days of 1 or more, which DecodeDateChecked ensures. Each step takes out the largest
  // whole cycles of 400, 100, 4 and 1 years and leaves in d the days that remain.
  Integer d = days - 1;  // days since 0001-01-01
  constexpr Integer D400 = 146097, D100 = 36524, D4 = 1461, D1 = 365;
  Integer y = 1 + 400 * (d / D400);
  d %= D400;
  Integer i = d / D100;
  // For 2000-12-31 the rest is 146096, and 146096 / 36524 gives 4, which would name the year 2001.
  // With 3 the century starts at 1901 and 36524 days remain.
  if (i == 4) i = 3;  // the last day of a leap century
  y += 100 * i;
  d -= i * D100;
  y += 4 * (d / D4);
  d %= D4;
  i = d / D1;
  // The same example arrives here with y = 1997 and d = 1460. 1460 / 365 is 4, and taking 3 gives
  // the year 2000 with d = 365, its 366th day.
  if (i == 4) i = 3;  // the last day of a leap year
  y += i;
  d -= i * D1;
  const Word* table = MonthDays[IsLeapYear(static_cast<Word>(y)) ? 1 : 0];
  // d is now smaller than the length of the year, so the loop stops before it runs past December.
  // For d = 365 in a leap year it ends at m = 11 and d = 30, the 31st of December.
  Integer m = 0;
  while (d >= table[m]) d -= table[m++];
  year = static_cast<Word>(y);
  month = static_cast<Word>(m + 1);
  day = static_cast<Word>(d + 1);
}

bool DecodeDateChecked(TDateTime dt, Word& year, Word& month, Word& day) {
  TTimeStamp ts;
  // The range is tested after rounding, so a value less than half a millisecond short of the year
  // 10000 is refused. The zeros are what DecodeDate hands to its callers, and the writer uses the
  // false result to leave out day names.
  if (!TryToTimeStamp(dt, ts) || ts.Date < kFirstDay || ts.Date > kLastDay) {
    year = month = day = 0;
    return false;
  }
  DecodeDays(ts.Date, year, month, day);
  return true;
}

// The digits are a minimum width: shorter numbers get leading zeros, longer ones are written in
// full. Callers ask for at most four, so the buffer holds any Integer.
void AppendNumber(String& out, Integer value, Integer digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", static_cast<int>(digits), static_cast<int>(value));
  out += Ascii(buf);
}

Char UpperAscii(Char c) { return c >= u'a' && c <= u'z' ? static_cast<Char>(c - 32) : c; }

// True when `s` at `pos` begins with `word`, ignoring the case of ASCII letters.
bool StartsWithText(const String& s, size_t pos, const String& word) {
  // An empty word must not match, or an empty AM string in the settings would make ScanNoonMarker
  // see a morning marker in front of every hour. Testing pos first keeps the unsigned subtraction
  // from wrapping.
  if (word.empty() || pos > s.size() || s.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (UpperAscii(s[pos + i]) != UpperAscii(word[i])) return false;
  return true;
}

bool StartsWithText(const String& s, size_t pos, const char* word) { return StartsWithText(s, pos, Ascii(word)); }

// The era of a year: the named era with the greatest offset below it, or -1.
int FindEra(Integer year, const TFormatSettings& fs) {
  int era = -1;
  for (int i = 0; i < 7; ++i) {
    // The offset must lie strictly below the year, so the first year of an era counts as 1. With
    // offsets 1988 and 2018, the year 2019 becomes year 1 of the later era, while 2018 is still
    // year 30 of the earlier one.
    if (fs.EraNames[i].empty() || fs.EraYearOffsets[i] >= year) continue;
    if (era < 0 || fs.EraYearOffsets[i] > fs.EraYearOffsets[era]) era = i;
  }
  return era;
}

// Writes one date value by a format, with nested formats adding to the same Result. The value is
// decoded when a token first needs it and then kept. The settings are held by reference and must
// outlive the writer.
class TDateTimeWriter {
 public:
  TDateTimeWriter(TDateTime dt, const TFormatSettings& fs) : FValue(dt), FSettings(fs) {}

  String Result;

  // Nested short and long formats are expanded one level deep only, so a
  // format that names itself cannot recurse.
  void Append(const String& format, int level = 0) {
    // The caller's format runs at level 0 and the format it names at level 1. A ddddd inside the
    // short date format would ask for level 2 and writes nothing.
    if (level >= 2) return;
    // Every format gets its own cursor, so a noon marker in an outer format does not change the
    // hours of a nested one.
    TFormatCursor at{format, 0, u' ', level, false};
    Char lastToken = u' ';
    while (at.P < format.size()) {
      at.Starter = format[at.P++];
      Char token = UpperAscii(at.Starter);
      if (token >= u'A' && token <= u'Z') {
        // Only letters update lastToken, so the colon in h:mm does not hide the hour. The token is
        // then stored as N, which makes a further m run a month again.
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      AppendToken(token, at);
    }
  }

 private:
  // A place in a format being written: P is past the current token's first
  // character, the Starter; Use12Hour is what the earlier tokens asked for.
  struct TFormatCursor {
    const String& Format;
    size_t P;
    // Kept in its original case, because Count compares it exactly and AppendToken copies it
    // unchanged when it is no token.
    Char Starter;
    int Level;
    bool Use12Hour;

    // The run length of the starting character itself (case-sensitive); P
    // moves past the run.
    Integer Count() {
      // P has already passed the starter, so the run begins one earlier and its length is at least
      // 1.
      const size_t start = P - 1;
      while (P < Format.size() && Format[P] == Starter) ++P;
      return static_cast<Integer>(P - start);
    }
  };

  void AppendToken(Char token, TFormatCursor& at) {
    const TFormatSettings& fs = FSettings;
    switch (token) {
      case u'Y': AppendYear(at.Count()); break;
      case u'G': AppendEraName(at); break;
      case u'E': AppendEraYear(at.Count()); break;
      case u'M': AppendMonth(at.Count()); break;
      case u'D': AppendDay(at.Count(), at.Level); break;
      case u'H': AppendHour(at); break;
      case u'N':
      case u'S': AppendMinuteOrSecond(token, at.Count()); break;
      case u'Z': AppendMilliseconds(at.Count()); break;
      case u'T': AppendTime(at.Count(), at.Level); break;
      // No Count here: AppendMarker measures the marker itself and moves P through the reference.
      case u'A': AppendMarker(at.Format, at.P, at.Starter, at.Use12Hour); break;
      case u'C': AppendDateTime(at); break;
      case u'/': AppendSeparator(fs.DateSeparator); break;
      case u':': AppendSeparator(fs.TimeSeparator); break;
      case u'\'':
      case u'"': AppendQuoted(at); break;
      // Copies a single character without counting, so a repeated one comes back through the loop
      // in Append.
      default: Result += at.Starter;
    }
  }

  // One or two letters give two digits, three or more give four. A date that cannot be decoded has
  // the year 0 and appears as 00 or 0000.
  void AppendYear(Integer c) {
    DecodeDateParts();
    if (c <= 2)
      AppendNumber(Result, FYear % 100, 2);
    else
      AppendNumber(Result, FYear, 4);
  }

  // The era's name, whatever the run's length.
  void AppendEraName(TFormatCursor& at) {
    // Called only to move P past the run. Otherwise gg would write the name twice.
    at.Count();
    DecodeDateParts();
    const int era = FindEra(FYear, FSettings);
    if (era >= 0) Result += FSettings.EraNames[era];
  }

  void AppendEraYear(Integer c) {
    const TFormatSettings& fs = FSettings;
    DecodeDateParts();
    const int era = FindEra(FYear, fs);
    // The width is only a minimum, so ee writes all four digits of a year such as 2024 when no era
    // applies.
    AppendNumber(Result, era >= 0 ? FYear - fs.EraYearOffsets[era] : FYear, c >= 2 ? 2 : 1);
  }

  void AppendMonth(Integer c) {
    const TFormatSettings& fs = FSettings;
    DecodeDateParts();
    // In the numeric form the run length is the width. The name branch checks the month because an
    // undecodable date leaves it at 0, which would index before the names.
    if (c <= 2)
      AppendNumber(Result, FMonth, c);
    else if (FMonth >= 1 && FMonth <= 12)
      Result += c == 3 ? fs.ShortMonthNames[FMonth - 1] : fs.LongMonthNames[FMonth - 1];
  }

  // The minute (after an hour, N) or the second.
  void AppendMinuteOrSecond(Char token, Integer c) {
    DecodeTimeParts();
    AppendNumber(Result, token == u'N' ? FMin : FSec, c > 2 ? 2 : c);
  }

  void AppendMilliseconds(Integer c) {
    DecodeTimeParts();
    // The run sets the least number of digits, not a precision: 5 milliseconds appear as 5, 05 or
    // 005, and 250 stays 250 even with a single z.
    AppendNumber(Result, FMSec, c > 3 ? 3 : c);
  }

  void AppendTime(Integer c, int level) {
    Append(c == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, level + 1);
  }

  void AppendSeparator(Char separator) {
    // A zero separator character means none, and the result gets nothing in its place.
    if (separator) Result += separator;
  }

  // Text in quotes as it is; an unclosed quote runs to the end.
  void AppendQuoted(TFormatCursor& at) {
    const size_t n = at.Format.size();
    const size_t start = at.P;
    while (at.P < n && at.Format[at.P] != at.Starter) ++at.P;
    // A pair of quotes with nothing between them adds nothing. To write one kind of quote, enclose
    // it in the other kind.
    Result.append(at.Format, start, at.P - start);
    if (at.P < n) ++at.P;  // the closing quote
  }

  // A day's number (d, dd), its name (ddd, dddd) or a whole date (ddddd, dddddd).
  void AppendDay(Integer c, int level) {
    const TFormatSettings& fs = FSettings;
    if (c <= 2) {
      DecodeDateParts();
      AppendNumber(Result, FDay, c);
    } else if (c <= 4) {
      DecodeDateParts();
      // DayOfWeek can return 0 for a value out of range, and subtracting 1 would then wrap to
      // 65535 in a Word. Valid dates give the index 0 for Sunday.
      if (FDateValid) {
        const Word dow = DayOfWeek(FValue) - 1;
        Result += c == 3 ? fs.ShortDayNames[dow] : fs.LongDayNames[dow];
      }
    } else {
      Append(c == 5 ? fs.ShortDateFormat : fs.LongDateFormat, level + 1);
    }
  }

  // The hour, from the 12-hour clock where a marker further on asks for it.
  void AppendHour(TFormatCursor& at) {
    // counted first: the look for a marker starts past the run
    const Integer c = at.Count();
    const String& format = at.Format;
    const size_t n = format.size();
    DecodeTimeParts();
    // An AM/PM marker later in the format, before the next hour and
    // outside quotes, asks for the 12-hour clock.
    bool quoted = false;
    // With h:nn am/pm at 15:04 the search passes over the colon and the minutes, finds the marker,
    // and the hour is written as 3.
    for (size_t q = at.P; q < n; ++q) {
      const Char ch = format[q];
      if ((ch == u'A' || ch == u'a') && !quoted) {
        if (StartsWithText(format, q, "AM/PM") || StartsWithText(format, q, "A/P") || StartsWithText(format, q, "AMPM"))
          at.Use12Hour = true;
        // The first unquoted A settles the question whether or not it starts a marker. Use12Hour
        // may still be true from a marker earlier in this format.
        break;
      }
      if (ch == u'H' || ch == u'h') break;
      if (ch == u'\'' || ch == u'"') quoted = !quoted;
    }
    Integer h = FHour;
    // Midnight becomes 12, noon stays 12, and 13 becomes 1.
    if (at.Use12Hour) {
      if (h == 0)
        h = 12;
      else if (h > 12)
        h -= 12;
    }
    AppendNumber(Result, h, c > 2 ? 2 : c);
  }

  // An AM/PM marker or a day name spelt with A; p is past its first letter
  // and moves past the rest.
  void AppendMarker(const String& format, size_t& p, Char starter, bool& use12Hour) {
    const TFormatSettings& fs = FSettings;
    DecodeTimeParts();
    // The index of the marker's first letter, from which the lengths below are counted.
    const size_t at = p - 1;
    if (StartsWithText(format, at, "AM/PM")) {
      // The text is copied from the format, so its case is kept: am/pm gives pm in the afternoon,
      // from offset 3. Hour 12 counts as afternoon.
      Result.append(format, FHour >= 12 ? at + 3 : at, 2);
      p = at + 5;
      use12Hour = true;
    } else if (StartsWithText(format, at, "A/P")) {
      Result.append(format, FHour >= 12 ? at + 2 : at, 1);
      p = at + 3;
      use12Hour = true;
    } else if (StartsWithText(format, at, "AMPM")) {
      // This form takes its text from the settings, unlike the two above, which copy from the
      // format.
      Result += FHour < 12 ? fs.TimeAMString : fs.TimePMString;
      p = at + 4;
      use12Hour = true;
    } else if (StartsWithText(format, at, "AAAA") || StartsWithText(format, at, "AAA")) {
      // AAA also matches the start of AAAA, so the longer spelling has to be asked for separately
      // to choose the name and the distance to move.
      const bool isLong = StartsWithText(format, at, "AAAA");
      DecodeDateParts();
      if (FDateValid) {
        const Word dow = DayOfWeek(FValue) - 1;
        Result += isLong ? fs.LongDayNames[dow] : fs.ShortDayNames[dow];
      }
      p = at + (isLong ? 4 : 3);
    } else {
      // Only this letter is used up and what follows is read as tokens: at writes an a and then
      // the short time.
      Result += starter;
    }
  }

  // The short date, and the long time unless it is midnight; one whatever
  // the run's length.
  void AppendDateTime(TFormatCursor& at) {
    at.Count();
    const TFormatSettings& fs = FSettings;
    Append(fs.ShortDateFormat, at.Level + 1);
    DecodeTimeParts();
    // Milliseconds count too, so 00:00:00.001 still gets its time written.
    if (FHour || FMin || FSec || FMSec) {
      Result += u' ';
      Append(fs.LongTimeFormat, at.Level + 1);
    }
  }

  void DecodeDateParts() {
    if (FDateDecoded) return;
    FDateValid = DecodeDateChecked(FValue, FYear, FMonth, FDay);
    // Set even when decoding fails; FDateValid holds the outcome, so a bad value is not decoded
    // again for each token.
    FDateDecoded = true;
  }

  void DecodeTimeParts() {
    if (FTimeDecoded) return;
    DecodeTime(FValue, FHour, FMin, FSec, FMSec);
    FTimeDecoded = true;
  }

  TDateTime FValue;
  const TFormatSettings& FSettings;
  bool FDateDecoded = false, FDateValid = false, FTimeDecoded = false;
  Word FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
};

// Text scanning for the parsers. Positions are 0-based indices into the text.
class TDateTimeScanner {
 public:
  // Keeps references, so the text and settings must outlive the scanner. A failed scan can leave
  // FPos partway through the text, so a second reading needs a new scanner.
  TDateTimeScanner(const String& s, const TFormatSettings& fs) : FText(s), FSettings(fs) {}

  bool AtEnd() const { return FPos >= FText.size(); }

  bool ScanDate(TDateTime& date) {
    // Month first also applies when the short date format has none of these letters.
    enum { MDY, DMY, YMD } order = MDY;
    // The first year, month or day letter of the short date format decides the order.
    for (Char c : FSettings.ShortDateFormat) {
      const Char u = UpperAscii(c);
      if (u == u'Y' || u == u'E') {
        order = YMD;
        break;
      }
      if (u == u'M') break;
      if (u == u'D') {
        order = DMY;
        break;
      }
    }
    Integer n1, n2, n3, l1, l2, l3;
    if (!ScanNumber(n1, l1) || !ScanChar(FSettings.DateSeparator) || !ScanNumber(n2, l2)) return false;
    Integer y, m, d;
    // Once a second separator is read, a third number must follow. Without one, the two numbers
    // are a month and a day.
    if (ScanChar(FSettings.DateSeparator)) {
      if (!ScanNumber(n3, l3)) return false;
      Integer yearLen;
      switch (order) {
        case MDY:
          y = n3;
          yearLen = l3;
          m = n1;
          d = n2;
          break;
        case DMY:
          y = n3;
          yearLen = l3;
          m = n2;
          d = n1;
          break;
        default:
          y = n1;
          yearLen = l1;
          m = n2;
          d = n3;
          break;
      }
      // The length counts typed digits, so 0024 means the year 24 while 24 is placed in a century.
      // If this year is 2024 and the window 50, the base is 1974: 24 becomes 1924 and moves up to
      // 2024, while 80 becomes 1980 and stays.
      if (yearLen <= 2) {
        const Integer window = FSettings.TwoDigitYearCenturyWindow;
        const Integer centuryBase = CurrentYear() - window;
        y += centuryBase / 100 * 100;
        if (window > 0 && y < centuryBase) y += 100;
      }
    } else {
      y = CurrentYear();
      // Month comes first for both of the other orders, as a year-first date without its year
      // starts with the month.
      if (order == DMY) {
        d = n1;
        m = n2;
      } else {
        m = n1;
        d = n2;
      }
    }
    // Accepts a closing separator after a three-number date, as in 2024.1.2. when the separator is
    // a dot.
    ScanChar(FSettings.DateSeparator);
    ScanBlanks();
    // The limit of 31 is coarse; TryEncodeDate then rejects days such as 30 February.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    return TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), date);
  }

  bool ScanTime(TDateTime& time) {
    Integer baseHour = ScanNoonMarker();
    if (baseHour >= 0) ScanBlanks();
    Integer hour, len, min = 0, sec = 0, msec = 0;
    if (!ScanNumber(hour, len)) return false;
    if (ScanChar(FSettings.TimeSeparator)) {
      if (!ScanNumber(min, len)) return false;
      if (ScanChar(FSettings.TimeSeparator)) {
        if (!ScanNumber(sec, len)) return false;
        // The digits are a count of milliseconds, not a decimal fraction: .5 means 5 ms and .500
        // means 500 ms. A decimal separator with no number after it fails.
        if (ScanChar(FSettings.DecimalSeparator) && !ScanNumber(msec, len)) return false;
      }
    }
    // Looked for only if no marker came first. In AM 3 PM the second marker stays unread and the
    // caller's AtEnd test fails.
    if (baseHour < 0) baseHour = ScanNoonMarker();
    if (baseHour >= 0) {
      if (hour == 0 || hour > 12) return false;
      // Makes 12 AM hour 0 and, with the 12 added below, 12 PM hour 12; 3 PM becomes 15.
      if (hour == 12) hour = 0;
      hour += baseHour;
    }
    ScanBlanks();
    if (hour > 23 || min > 59 || sec > 59 || msec > 999) return false;
    return TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(min), static_cast<Word>(sec),
                         static_cast<Word>(msec), time);
  }

 private:
  void ScanBlanks() {
    while (FPos < FText.size() && FText[FPos] == u' ') ++FPos;
  }

  // Digits up to a value of 1000 or more, so at most four of them are taken.
  bool ScanNumber(Integer& number, Integer& length) {
    ScanBlanks();
    size_t i = FPos;
    // The limit on v keeps it from overflowing. From 12345 it takes 1234 and leaves the 5, which
    // the callers then reject as unexpected text.
    Integer v = 0;
    while (i < FText.size() && FText[i] >= u'0' && FText[i] <= u'9' && v < 1000) v = v * 10 + (FText[i++] - u'0');
    // Without a digit both outputs stay unset, though blanks have been skipped.
    if (i == FPos) return false;
    length = static_cast<Integer>(i - FPos);
    number = v;
    FPos = i;
    return true;
  }

  bool ScanChar(Char c) {
    ScanBlanks();
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }

  bool ScanWord(const String& word) {
    ScanBlanks();
    if (!StartsWithText(FText, FPos, word)) return false;
    FPos += word.size();
    return true;
  }

  // 0 after a morning marker, 12 after an afternoon one, -1 without.
  Integer ScanNoonMarker() {
    // The marker from the settings is tried before the plain English one. Both match without
    // regard to ASCII case.
    if (ScanWord(FSettings.TimeAMString) || ScanWord(u"AM")) return 0;
    if (ScanWord(FSettings.TimePMString) || ScanWord(u"PM")) return 12;
    return -1;
  }

  // Goes through Now, so a driven clock also decides the missing year and the century.
  static Integer CurrentYear() {
    Word y, m, d;
    DecodeDate(Now(), y, m, d);
    return y;
  }

  const String& FText;
  const TFormatSettings& FSettings;
  size_t FPos = 0;
};

}  // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInAMonth(Word year, Word month) {
  if (month < 1 || month > 12) return 0;
  return MonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  // This also checks the month: DaysInAMonth returns 0 for a bad one, so no day passes and the
  // table below is not read out of bounds.
  if (year < 1 || year > 9999 || day < 1 || day > DaysInAMonth(year, month)) return false;
  const Word* table = MonthDays[IsLeapYear(year) ? 1 : 0];
  Integer days = day;
  for (Integer m = 0; m < month - 1; ++m) days += table[m];
  const Integer y = year - 1;
  // The divisions count the leap days of the years before this one. For 1970-01-01: 718685 + 492 -
  // 19 + 4 + 1 = 719163, less 693594 gives 25569, which is UnixDateDelta.
  date = static_cast<TDateTime>(y * 365 + y / 4 - y / 100 + y / 400 + days - DateDelta);
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result)) ConvertError(u"Invalid argument to date encode");
  return result;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  // The parts are unsigned, so only upper limits need testing. The largest sum is 86399999, which
  // fits an Integer.
  if (hour >= HoursPerDay || min >= MinsPerHour || sec >= SecsPerMin || msec >= MSecsPerSec) return false;
  const Integer ms = ((hour * MinsPerHour + min) * SecsPerMin + sec) * MSecsPerSec + msec;
  time = static_cast<TDateTime>(ms) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime result;
  if (!TryEncodeTime(hour, min, sec, msec, result)) ConvertError(u"Invalid argument to time encode");
  return result;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
  return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  // Uses only the whole days of date and only the size of the fraction of time. Day -1 with 0.25
  // gives -1.25, as the fraction must point away from zero; day 0 takes it as positive.
  const TDateTime whole = std::trunc(date);
  const TDateTime part = std::fabs(time - std::trunc(time));
  return whole < 0 ? whole - part : whole + part;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) { DecodeDateChecked(date, year, month, day); }

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  TTimeStamp ts;
  // A value that does not fit a timestamp reads as midnight rather than failing.
  if (!TryToTimeStamp(time, ts)) ts.Time = 0;
  const Integer t = ts.Time;
  hour = static_cast<Word>(t / 3600000);
  min = static_cast<Word>(t / 60000 % 60);
  sec = static_cast<Word>(t / 1000 % 60);
  msec = static_cast<Word>(t % 1000);
}

Word DayOfWeek(TDateTime date) {
  TTimeStamp ts;
  // Returns 0, which is no weekday, for a value that does not fit. Below, adding 7 keeps the
  // remainder positive for days before year 1. For 1899-12-30, 693594 % 7 is 6, giving 7 for
  // Saturday.
  if (!TryToTimeStamp(date, ts)) return 0;
  // 0001-01-01 (timestamp date 1) was a Monday.
  return static_cast<Word>((ts.Date % 7 + 7) % 7 + 1);
}

TTimeStamp DateTimeToTimeStamp(TDateTime dateTime) {
  TTimeStamp ts;
  if (!TryToTimeStamp(dateTime, ts)) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%g", dateTime);
    ConvertErrorQuoted(Ascii(buf), "date and time");
  }
  return ts;
}

TDateTime TimeStampToDateTime(const TTimeStamp& timeStamp) {
  // Stricter than the opposite conversion, which can produce a Date below 1 for a value before
  // year 1; such a timestamp does not convert back.
  if (timeStamp.Date < 1 || timeStamp.Time < 0 || timeStamp.Time >= MSecsPerDay) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d.%d", timeStamp.Date, timeStamp.Time);
    ConvertErrorQuoted(Ascii(buf), "timestamp");
  }
  return ComposeDateTime(static_cast<TDateTime>(timeStamp.Date - DateDelta),
                         static_cast<TDateTime>(timeStamp.Time) / MSecsPerDay);
}

TDateTime Now() {
  const Int64 us = LocalWallClockMicroseconds();
  constexpr Int64 usPerDay = Int64(MSecsPerDay) * 1000;
  Int64 days = us / usPerDay;
  Int64 rest = us % usPerDay;
  // Division truncates towards zero, so a moment before 1970 needs a step down. One microsecond
  // before it gives day 0 and rest -1, which become day -1 and 86399999999, that is 23:59:59.999.
  if (rest < 0) {
    rest += usPerDay;
    --days;
  }
  return ComposeDateTime(static_cast<TDateTime>(days + UnixDateDelta),
                         static_cast<TDateTime>(rest / 1000) / MSecsPerDay);
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  // Reads the clock once, so both terms belong to the same moment. Separate calls to Date and Time
  // can fall on either side of midnight.
  const TDateTime now = Now();
  return std::fabs(now - std::trunc(now));
}

String FormatDateTime(const String& format, TDateTime dateTime) {
  return FormatDateTime(format, dateTime, FormatSettings());
}

String FormatDateTime(const String& format, TDateTime dateTime, const TFormatSettings& settings) {
  TDateTimeWriter writer(dateTime, settings);
  // The temporary string lives until Append returns, which matters because the cursor refers to
  // it.
  writer.Append(format.empty() ? String(u"c") : format);
  return writer.Result;
}

String DateTimeToStr(TDateTime dateTime) { return FormatDateTime(u"c", dateTime, FormatSettings()); }
String DateTimeToStr(TDateTime dateTime, const TFormatSettings& settings) {
  return FormatDateTime(u"c", dateTime, settings);
}
String DateToStr(TDateTime date) { return FormatDateTime(u"ddddd", date, FormatSettings()); }
String DateToStr(TDateTime date, const TFormatSettings& settings) { return FormatDateTime(u"ddddd", date, settings); }
String TimeToStr(TDateTime time) { return FormatDateTime(u"tt", time, FormatSettings()); }
String TimeToStr(TDateTime time, const TFormatSettings& settings) { return FormatDateTime(u"tt", time, settings); }

bool TryStrToDate(const String& s, TDateTime& value) { return TryStrToDate(s, value, FormatSettings()); }

bool TryStrToDate(const String& s, TDateTime& value, const TFormatSettings& settings) {
  TDateTimeScanner scanner(s, settings);
  TDateTime date;
  // Scans into a local so that value keeps its old content on failure. AtEnd rejects text left
  // over after a valid date.
  if (!scanner.ScanDate(date) || !scanner.AtEnd()) return false;
  value = date;
  return true;
}

bool TryStrToTime(const String& s, TDateTime& value) { return TryStrToTime(s, value, FormatSettings()); }

bool TryStrToTime(const String& s, TDateTime& value, const TFormatSettings& settings) {
  TDateTimeScanner scanner(s, settings);
  TDateTime time;
  if (!scanner.ScanTime(time) || !scanner.AtEnd()) return false;
  value = time;
  return true;
}

bool TryStrToDateTime(const String& s, TDateTime& value) { return TryStrToDateTime(s, value, FormatSettings()); }

bool TryStrToDateTime(const String& s, TDateTime& value, const TFormatSettings& settings) {
  TDateTimeScanner scanner(s, settings);
  TDateTime date, time = 0;
  // Reading as a date comes first. If the text ends after the date, time keeps its 0 and the
  // result is midnight.
  if (scanner.ScanDate(date) && (scanner.AtEnd() || scanner.ScanTime(time)) && scanner.AtEnd()) {
    value = ComposeDateTime(date, time);
    return true;
  }
  // Starts again from the beginning of the text. A time alone has no whole days, so it falls on
  // 1899-12-30.
  return TryStrToTime(s, value, settings);
}

TDateTime StrToDate(const String& s) { return StrToDate(s, FormatSettings()); }
TDateTime StrToDate(const String& s, const TFormatSettings& settings) {
  TDateTime result;
  if (!TryStrToDate(s, result, settings)) ConvertErrorQuoted(s, "date");
  return result;
}

TDateTime StrToTime(const String& s) { return StrToTime(s, FormatSettings()); }
TDateTime StrToTime(const String& s, const TFormatSettings& settings) {
  TDateTime result;
  if (!TryStrToTime(s, result, settings)) ConvertErrorQuoted(s, "time");
  return result;
}

TDateTime StrToDateTime(const String& s) { return StrToDateTime(s, FormatSettings()); }
TDateTime StrToDateTime(const String& s, const TFormatSettings& settings) {
  TDateTime result;
  if (!TryStrToDateTime(s, result, settings)) ConvertErrorQuoted(s, "date and time");
  return result;
}
