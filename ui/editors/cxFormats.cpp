/*
 * Turns the locale's date, time and currency settings into edit formats and masks. TParser splits
 * a format text into an ordered list of items, and the Build functions walk that list to write a
 * standard mask, a regular expression mask or a display format. GetFormats drives this: it parses
 * the date, time and date-time texts first, then derives the strings, passing over those marked as
 * assigned. It also makes the first controller the shared gController, which the long time format
 * depends on. Setters, a new translation and the Windows regional settings message lead back to
 * it, and listeners are told afterwards.
 */
#include "ui/editors/cxFormats.h"

#include <algorithm>

#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "core/Strings.h"
#include "core/Units.h"
#include "ui/editors/cxDateUtils.h"
#include "ui/foundation/cxLibraryStrs.h"

namespace {

TcxFormatController* gController = nullptr;

Char Upper(Char c) { return c >= u'a' && c <= u'z' ? Char(c - 32) : c; }

// ---- parsing ----

void AddFormatItemOnce(TcxDateTimeFormatInfo* AInfo, TcxDateTimeFormatItemKind AKind, const String& AData) {
  // Literals and separators may repeat, but of the other kinds only the first item is kept: in
  // "dd/MM/dd" the second day is dropped while both slashes stay.
  if (AKind != dtikString && AKind != dtikDateSeparator && AKind != dtikTimeSeparator) {
    if (AInfo->GetDefinedItems(AKind)) return;
    AInfo->SetDefinedItems(AKind, true);
  }
  AInfo->AddItem(AKind, AData);
}

// Joins neighbouring literals, so the dot and the blank in "dd. MM" become one item ". " instead
// of two.
void AppendLiteralText(TcxDateTimeFormatInfo* AInfo, const String& AText) {
  const Integer n = AInfo->ItemCount();
  if (n > 0 && AInfo->GetItems(n - 1).Kind == dtikString)
    AInfo->GetItems(n - 1).Data += AText;
  else
    AddFormatItemOnce(AInfo, dtikString, AText);
}

// Level opens a text, Walk consumes it and calls Level again for codes that name another locale
// format, and Finish settles the hour and suffix items at the end. The levels share one Info.
struct TParser {
  TcxDateTimeFormatInfo* Info;
  bool RecordedAmPm = false;

  bool Level(const String& AText, int ALevel) {
    // The caller's text is level 0 and a locale format it names is level 1. Anything named from
    // there adds nothing, which stops a short date format that contains its own code from
    // recursing without end.
    if (ALevel >= 2 || AText.empty()) return true;
    size_t pos = 0;
    Char last = u' ';
    bool hourSeen = false, amPmSeen = false;
    const bool ok = Walk(AText, ALevel, pos, last, hourSeen, amPmSeen);
    // A text without hours keeps the answer of a nested one, so for "ddddd t" the short time
    // format decides between 12 and 24 hours.
    if (hourSeen) RecordedAmPm = amPmSeen;
    return ok;
  }

  // Counts exact repeats, so a change of case ends the run. With a limit of 2, "HHH" reads as HH
  // and then H, which is dropped as a second hour.
  static size_t Run(const String& AText, size_t AFrom, Char AChar, size_t AMax = SIZE_MAX) {
    size_t n = 0;
    while (AFrom + n < AText.size() && AText[AFrom + n] == AChar && n < AMax) ++n;
    return n;
  }

  static bool StartsWithText(const String& AText, size_t AFrom, const char16_t* AWord) {
    const String w(AWord);
    return AText.size() - AFrom >= w.size() && SameText(AText.substr(AFrom, w.size()), w);
  }

  bool Walk(const String& AText, int ALevel, size_t& pos, Char& last, bool& hourSeen, bool& amPmSeen) {
    const TFormatSettings& fs = FormatSettings();
    while (pos < AText.size()) {
      const size_t start = pos;
      const Char ch = AText[pos++];
      Char u = Upper(ch);
      if (u >= u'A' && u <= u'Z') {
        // M means minutes when the letter code before it was an hour. Punctuation and quoted text
        // leave last alone, so the colon in "hh:mm" does not break the link; last then becomes N,
        // and a later M is a month again.
        if (u == u'M' && last == u'H') u = u'N';
        last = u;
      }
      auto run = [&](size_t max = SIZE_MAX) {
        const size_t n = Run(AText, start, ch, max);
        pos = start + n;
        return n;
      };
      switch (u) {
        case u'"':
        case u'\'': {
          // The literal ends at the same sort of quote that opened it, so the other sort may
          // appear inside. Without a closing quote it takes the rest of the format.
          const size_t close = AText.find(ch, pos);
          const size_t end = close == String::npos ? AText.size() : close;
          AppendLiteralText(Info, AText.substr(pos, end - pos));
          pos = close == String::npos ? end : end + 1;
          break;
        }
        case u'/': AddFormatItemOnce(Info, dtikDateSeparator, String()); break;
        case u':': AddFormatItemOnce(Info, dtikTimeSeparator, String()); break;
        case u'A':
          // AAAA has to be tried before AAA, which would match its first three letters and leave a
          // stray A. Both are stored as day codes, so later code sees an ordinary day name.
          if (StartsWithText(AText, start, u"AM/PM")) {
            AddFormatItemOnce(Info, dtikTimeSuffix, AText.substr(start, 5));
            pos = start + 5;
            amPmSeen = true;
          } else if (StartsWithText(AText, start, u"A/P")) {
            AddFormatItemOnce(Info, dtikTimeSuffix, AText.substr(start, 3));
            pos = start + 3;
            amPmSeen = true;
          } else if (StartsWithText(AText, start, u"AMPM")) {
            AddFormatItemOnce(Info, dtikTimeSuffix, u"AMPM");
            pos = start + 4;
            amPmSeen = true;
          } else if (StartsWithText(AText, start, u"AAAA")) {
            AddFormatItemOnce(Info, dtikDay, u"DDDD");
            pos = start + 4;
          } else if (StartsWithText(AText, start, u"AAA")) {
            AddFormatItemOnce(Info, dtikDay, u"DDD");
            pos = start + 3;
          } else {
            AppendLiteralText(Info, String(1, ch));
          }
          break;
        case u'C':
          run();
          if (!Level(fs.ShortDateFormat, ALevel + 1)) return false;
          AppendLiteralText(Info, u" ");
          if (!Level(cxFormats::GetLongTimeFormatText(), ALevel + 1)) return false;
          break;
        case u'D': {
          const size_t n = run();
          if (n <= 4)
            AddFormatItemOnce(Info, dtikDay, String(n, u'D'));
          else if (!Level(n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, ALevel + 1))
            return false;
          break;
        }
        case u'E':
        case u'Y': AddFormatItemOnce(Info, dtikYear, run() > 2 ? u"YYYY" : u"YY"); break;
        case u'G': return false;  // era formats are not handled
        case u'H':
          AddFormatItemOnce(Info, dtikHour, String(run(2), u'H'));
          hourSeen = true;
          break;
        case u'M': AddFormatItemOnce(Info, dtikMonth, String(run(4), u'M')); break;
        case u'N': AddFormatItemOnce(Info, dtikMin, String(run(2), u'N')); break;
        case u'S': AddFormatItemOnce(Info, dtikSec, String(run(2), u'S')); break;
        case u'T':
          if (!Level(run() == 1 ? fs.ShortTimeFormat : cxFormats::GetLongTimeFormatText(), ALevel + 1)) return false;
          break;
        case u'Z': AddFormatItemOnce(Info, dtikMSec, String(run(3), u'Z')); break;
        default: AppendLiteralText(Info, String(1, ch)); break;
      }
    }
    return true;
  }

  void Finish() {
    // Puts the clock before the hour letters, giving "12HH" or "24HH", from which BuildRegExprMask
    // picks the hour range. There is at most one hour item, so the search can stop there, and an
    // AM/PM item beside it stays.
    for (Integer i = 0; i < Info->ItemCount(); ++i)
      if (Info->GetItems(i).Kind == dtikHour) {
        Info->GetItems(i).Data = (RecordedAmPm ? u"12" : u"24") + Info->GetItems(i).Data;
        return;
      }
    for (Integer i = 0; i < Info->ItemCount(); ++i)
      if (Info->GetItems(i).Kind == dtikTimeSuffix) {
        // An AM/PM without hours means nothing.
        Info->RemoveItem(i);
        // The flag has to be cleared here, as RemoveItem touches only the list.
        Info->SetDefinedItems(dtikTimeSuffix, false);
        return;
      }
  }
};

// ---- zones ----

Integer LongerAmPm() {
  return Integer(std::max(FormatSettings().TimeAMString.size(), FormatSettings().TimePMString.size()));
}

// Width of an item in the text of the standard mask. It must agree with BuildStandardMask, where a
// backslash takes no position and milliseconds write nothing; otherwise the zones found by
// position would shift.
Integer GetItemZoneLength(const TcxDateTimeFormatItem& AItem) {
  switch (AItem.Kind) {
    case dtikString: return Integer(AItem.Data.size());
    case dtikYear: return AItem.Data == u"YY" ? 2 : 4;
    case dtikMonth:
    case dtikDay: return AItem.Data.size() > 2 ? 3 : 2;
    case dtikHour:
    case dtikMin:
    case dtikSec: return 2;
    case dtikMSec: return 0;
    case dtikTimeSuffix:
      if (SameText(AItem.Data, u"A/P")) return 1;
      if (SameText(AItem.Data, u"AM/PM")) return 2;
      return LongerAmPm();
    case dtikDateSeparator:
    case dtikTimeSeparator: return 1;
  }
  return 0;
}

TcxTimeSuffixKind TimeSuffixKindOf(const String& AData) {
  if (SameText(AData, u"A/P")) return tskAP;
  if (SameText(AData, u"AM/PM")) return tskAMPM;
  return tskAMPMString;
}

String Quoted(const String& AText) { return u"'" + AText + u"'"; }

// An unset separator yields nothing. The backslash makes a dot stand for itself in the pattern
// instead of matching any character.
String SeparatorPiece(Char ASeparator) {
  if (!ASeparator) return String();
  return ASeparator == u' ' ? String(u"' '") : u"\\" + String(1, ASeparator);
}

String LowerText(const String& s) {
  String r = s;
  for (Char& c : r)
    if (c >= u'A' && c <= u'Z') c = Char(c + 32);
  return r;
}

}  // namespace

// ---- TcxDateTimeFormatInfo ----

void TcxDateTimeFormatInfo::AddItem(TcxDateTimeFormatItemKind AKind, const String& AData) {
  FItems.push_back(std::make_unique<TcxDateTimeFormatItem>(TcxDateTimeFormatItem{AKind, AData}));
}

void TcxDateTimeFormatInfo::RemoveItem(Integer AIndex) { FItems.erase(FItems.begin() + AIndex); }

// Items and flags go together: with old flags left set, the next parse into this object would drop
// those kinds as duplicates.
void TcxDateTimeFormatInfo::ClearFormatInfo() {
  FItems.clear();
  std::fill(std::begin(FDefinedItems), std::end(FDefinedItems), false);
}

// ---- TcxFormatController ----

TcxFormatController::TcxFormatController()
    : FDateFormatInfo(std::make_unique<TcxDateTimeFormatInfo>()),
      FDateTimeFormatInfo(std::make_unique<TcxDateTimeFormatInfo>()),
      FTimeFormatInfo(std::make_unique<TcxDateTimeFormatInfo>()) {
  GetFormats();
  if (TzqResourceStringsRepository* r = zqCore::GetResourceStringsRepository()) r->AddListener(this);
}

TcxFormatController::~TcxFormatController() {
  // Leaves the repository's list so that it is not called after destruction. Clearing gController
  // lets GetFormatController create a new instance.
  if (TzqResourceStringsRepository* r = zqCore::GetResourceStringsRepository()) r->RemoveListener(this);
  if (gController == this) gController = nullptr;
}

void TcxFormatController::AddListener(IcxFormatControllerListener* AListener) {
  if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
    FListeners.push_back(AListener);
}

void TcxFormatController::RemoveListener(IcxFormatControllerListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it != FListeners.end()) FListeners.erase(it);
}

void TcxFormatController::EndUpdate() {
  // Only the call that takes the count from 1 to 0 notifies, and a call without a matching
  // BeginUpdate does nothing.
  if (FLockCount > 0 && --FLockCount == 0) NotifyListeners();
}

void TcxFormatController::NotifyListeners() {
  // Walks a copy, because a listener that adds or removes listeners during the call would
  // invalidate iterators into FListeners.
  const std::vector<IcxFormatControllerListener*> listeners = FListeners;
  for (IcxFormatControllerListener* l : listeners) l->FormatChanged();
}

void TcxFormatController::NotifyTimeChanged() {
  const std::vector<IcxFormatControllerListener*> listeners = FListeners;
  // Only listeners whose object also implements the time interface are called; for the others the
  // cast gives null.
  for (IcxFormatControllerListener* l : listeners)
    if (auto* t = dynamic_cast<IcxFormatControllerTimeListener*>(l)) t->TimeChanged();
}

// Shared end of the setters and of TranslationChanged. It rebuilds before it notifies, so
// listeners read the new strings.
void TcxFormatController::UpdateAndNotify() {
  if (FLockCount != 0) return;
  GetFormats();
  NotifyListeners();
}

void TcxFormatController::SetFlag(bool& AField, bool AValue) {
  if (AField == AValue) return;
  AField = AValue;
  UpdateAndNotify();
}

void TcxFormatController::SetText(bool& AAssigned, String& AField, const String& AValue) {
  // Set before the comparison, so that assigning the very text already computed still pins it
  // against later locale changes.
  AAssigned = true;
  if (AField == AValue) return;
  AField = AValue;
  UpdateAndNotify();
}

void TcxFormatController::SetFirstWeekOfYear(TcxFirstWeekOfYear AValue) {
  if (FFirstWeekOfYear == AValue) return;
  FFirstWeekOfYear = AValue;
  UpdateAndNotify();
}

TDayOfWeek TcxFormatController::StartOfWeek() const { return zqCore::GetStartOfWeek(); }

void TcxFormatController::SetStartOfWeek(TDayOfWeek AValue) {
  if (AValue == zqCore::GetStartOfWeek()) return;
  zqCore::SetStartOfWeek(AValue);
  UpdateAndNotify();
}

bool TcxFormatController::AssignedStartOfWeek() const { return zqCore::IsStartOfWeekAssigned(); }

void TcxFormatController::SetAssignedStartOfWeek(bool AValue) {
  if (AValue == zqCore::IsStartOfWeekAssigned()) return;
  if (AValue)
    zqCore::SetStartOfWeek(zqCore::GetLocaleStartOfWeek());
  else
    zqCore::ResetStartOfWeek();
}

void TcxFormatController::GetFormats() {
  // Has to come first: the masks below reach GetLongTimeFormatText, which asks gController for its
  // time format flag. GetFormatController also relies on this to find the object it has just
  // created.
  if (!gController) gController = this;
  if (!FAssignedCurrencyFormat) FCurrencyFormat = BuildCurrencyFormat();
  FDateEditFormat = BuildDateEditFormat();
  UpdateDateTimeMasks(true);
}

// Writes a positive and a negative section. With "$", two decimals, CurrencyFormat 0 and
// NegCurrFormat 1 the result is "$,0.00;-$,0.00".
String TcxFormatController::BuildCurrencyFormat() const {
  const TFormatSettings& fs = FormatSettings();
  const String n = u",0." + String(fs.CurrencyDecimals, u'0');
  String c;
  for (Char ch : fs.CurrencyString) {
    // Unquoted, these would be read as the grouping or decimal mark. "kr." becomes "kr'.'".
    if (ch == u',' || ch == u'.')
      c += u"'" + String(1, ch) + u"'";
    else
      c += ch;
  }
  String positive;
  // This code and the negative one below follow the Windows numbering of currency layouts. A value
  // outside the cases leaves its section empty.
  switch (fs.CurrencyFormat) {
    case 0: positive = c + n; break;
    case 1: positive = n + c; break;
    case 2: positive = c + u" " + n; break;
    case 3: positive = n + u" " + c; break;
    default: break;
  }
  const String s = u" ";
  String negative;
  switch (fs.NegCurrFormat) {
    case 0: negative = u"(" + c + n + u")"; break;
    case 1: negative = u"-" + c + n; break;
    case 2: negative = c + u"-" + n; break;
    case 3: negative = c + n + u"-"; break;
    case 4: negative = u"(" + n + c + u")"; break;
    case 5: negative = u"-" + n + c; break;
    case 6: negative = n + u"-" + c; break;
    case 7: negative = n + c + u"-"; break;
    case 8: negative = u"-" + n + s + c; break;
    case 9: negative = u"-" + c + s + n; break;
    case 10: negative = n + s + c + u"-"; break;
    case 11: negative = c + s + n + u"-"; break;
    case 12: negative = c + s + u"-" + n; break;
    case 13: negative = n + u"-" + s + c; break;
    case 14: negative = u"(" + c + s + n + u")"; break;
    case 15: negative = u"(" + n + s + c + u")"; break;
    default: break;
  }
  return positive + u";" + negative;
}

String TcxFormatController::BuildDateEditFormat() const {
  const String& f = FormatSettings().ShortDateFormat;
  String r;
  for (size_t i = 0; i < f.size(); ++i) {
    const Char c = f[i];
    // Finds a d or M without an equal neighbour, so "d/M/yyyy" becomes "dd/MM/yyyy" while "ddd"
    // stays as it is.
    const bool lone = (c == u'd' || c == u'M') && (i == 0 || f[i - 1] != c) && (i + 1 >= f.size() || f[i + 1] != c);
    r += c;
    if (lone) r += c;
  }
  return r;
}

String TcxFormatController::GetDateTimeFormatText(Integer AKind) const {
  switch (AKind) {
    case 0: return FormatSettings().ShortDateFormat;
    case 1: return cxFormats::GetLongTimeFormatText();
    default: return FormatSettings().ShortDateFormat + u" " + cxFormats::GetLongTimeFormatText();
  }
}

// The builders below read the parsed lists, so the three parses have to run first. FDateEditMask
// and the two masked formats have no assigned flag and are rebuilt each time.
void TcxFormatController::UpdateDateTimeMasks(bool AUseSmartInput) {
  cxFormats::ParseDateTimeFormat(GetDateTimeFormatText(0), FDateFormatInfo.get());
  cxFormats::ParseDateTimeFormat(GetDateTimeFormatText(1), FTimeFormatInfo.get());
  cxFormats::ParseDateTimeFormat(GetDateTimeFormatText(2), FDateTimeFormatInfo.get());
  FDateEditMask = BuildStandardMask(FDateFormatInfo.get(), 0);
  if (!FAssignedStandardDateEditMask) FStandardDateEditMask = FDateEditMask;
  if (!FAssignedRegExprDateEditMask) {
    FRegExprDateEditMask = BuildRegExprMask(FDateFormatInfo.get(), 0);
    if (AUseSmartInput) cxDateUtils::AddSmartInputAlternatives(FRegExprDateEditMask, false);
  }
  // Composed of the date and time patterns, since BuildRegExprMask returns nothing for mode 2.
  if (!FAssignedRegExprDateTimeEditMask) {
    // The blank belongs to the optional time, so that a date alone is accepted.
    FRegExprDateTimeEditMask =
        BuildRegExprMask(FDateFormatInfo.get(), 0) + u"(' '" + BuildRegExprMask(FTimeFormatInfo.get(), 1) + u")?";
    if (AUseSmartInput) cxDateUtils::AddSmartInputAlternatives(FRegExprDateTimeEditMask, true);
  }
  if (!FAssignedStandardDateTimeEditMask) FStandardDateTimeEditMask = BuildStandardMask(FDateTimeFormatInfo.get(), 2);
  FMaskedDateEditFormat = BuildMaskedEditFormat(FDateFormatInfo.get());
  FMaskedDateTimeEditFormat = BuildMaskedEditFormat(FDateTimeFormatInfo.get());
}

// In mode 0 "dd/MM/yyyy" gives "!99/99/9999;1; ", and in mode 1 "hh:mm:ss" gives "00:00:00;1;0". A
// null or empty list gives an empty mask.
String TcxFormatController::BuildStandardMask(const TcxDateTimeFormatInfo* AFormatInfo, Integer AMode) {
  if (!AFormatInfo || AFormatInfo->ItemCount() == 0) return String();
  String m = AMode == 1 ? String() : String(u"!");
  for (Integer i = 0; i < AFormatInfo->ItemCount(); ++i) {
    const TcxDateTimeFormatItem& it = AFormatInfo->GetItems(i);
    switch (it.Kind) {
      case dtikString:
        // Escaped one by one, so that a literal letter such as l or c is not taken for a mask
        // code.
        for (Char c : it.Data) m += u"\\" + String(1, c);
        break;
      case dtikYear: m += it.Data == u"YY" ? u"99" : u"9999"; break;
      case dtikMonth:
      case dtikDay: m += it.Data.size() > 2 ? u"lll" : u"99"; break;
      case dtikHour:
      case dtikMin:
      // A pure time needs its digits and shows 0 for an empty place; together with a date they are
      // optional and show a space.
      case dtikSec: m += AMode == 1 ? u"00" : u"99"; break;
      case dtikMSec: break;
      case dtikTimeSuffix:
        if (SameText(it.Data, u"A/P"))
          m += u"c";
        else if (SameText(it.Data, u"AM/PM"))
          m += u"cc";
        else
          m += String(LongerAmPm(), u'c');
        break;
      case dtikDateSeparator: m += u"/"; break;
      case dtikTimeSeparator: m += u":"; break;
    }
  }
  return m + (AMode == 1 ? u";1;0" : u";1; ");
}

// Mode 0 writes the date items and mode 1 the time items; literals are kept in both.
String TcxFormatController::BuildRegExprMask(const TcxDateTimeFormatInfo* AFormatInfo, Integer AMode) {
  if (!AFormatInfo || AMode == 2 || AFormatInfo->ItemCount() == 0) return String();
  const TFormatSettings& fs = FormatSettings();
  String m;
  for (Integer i = 0; i < AFormatInfo->ItemCount(); ++i) {
    const TcxDateTimeFormatItem& it = AFormatInfo->GetItems(i);
    if (it.Kind == dtikString) {
      m += Quoted(it.Data);
    } else if (AMode == 0) {
      switch (it.Kind) {
        case dtikYear: m += it.Data == u"YY" ? u"\\d\\d" : u"\\d\\d\\d\\d"; break;
        // A month may be typed as a number or by name, whichever form the format uses. Full names
        // are offered only for MMMM.
        case dtikMonth: {
          m += u"((0?[1-9]|1[012])|(";
          for (int k = 0; k < 12; ++k) {
            if (k) m += u"|";
            m += Quoted(it.Data == u"MMMM" ? fs.LongMonthNames[k] : fs.ShortMonthNames[k]);
          }
          m += u"))";
          break;
        }
        // The parts match 1 to 29 except 10 and 20, then 10, 20 and 30, then 31. Zero matches
        // none, and the length of the month is not considered.
        case dtikDay: m += u"([012]?[1-9]|[123]0|31)"; break;
        case dtikDateSeparator: m += SeparatorPiece(fs.DateSeparator); break;
        default: break;
      }
    } else {
      switch (it.Kind) {
        // The prefix was added by TParser::Finish: 12 allows 1 to 12, 24 allows 0 to 23.
        case dtikHour: m += it.Data.rfind(u"12", 0) == 0 ? u"(0?[1-9]|1[012])" : u"([01]?\\d|2[0-3])"; break;
        case dtikMin:
        case dtikSec: m += u"[0-5]?\\d"; break;
        case dtikTimeSuffix:
          if (SameText(it.Data, u"A/P")) {
            m += u"(A|P)?";
          } else if (SameText(it.Data, u"AM/PM")) {
            m += u"(AM|PM)?";
          } else if (!fs.TimeAMString.empty() || !fs.TimePMString.empty()) {
            // Reached only with at least one mark, so the group is not empty; the bar is written
            // only between two.
            String alt;
            if (!fs.TimeAMString.empty()) alt = Quoted(fs.TimeAMString);
            if (!fs.TimePMString.empty()) alt += (alt.empty() ? u"" : u"|") + Quoted(fs.TimePMString);
            m += u"(" + alt + u")?";
          }
          break;
        case dtikTimeSeparator: m += SeparatorPiece(fs.TimeSeparator); break;
        default: break;
      }
    }
  }
  return m;
}

// The pieces match the widths of the standard mask: a single d becomes dd, and MMMM is cut to mmm
// for its three letter places. Minutes are written nn to keep them apart from months.
String TcxFormatController::BuildMaskedEditFormat(const TcxDateTimeFormatInfo* AFormatInfo) {
  String f;
  if (!AFormatInfo) return f;
  for (Integer i = 0; i < AFormatInfo->ItemCount(); ++i) {
    const TcxDateTimeFormatItem& it = AFormatInfo->GetItems(i);
    switch (it.Kind) {
      case dtikString: f += Quoted(it.Data); break;
      case dtikYear:
      case dtikTimeSuffix: f += LowerText(it.Data); break;
      case dtikMonth: f += it.Data.size() > 2 ? u"mmm" : u"mm"; break;
      case dtikDay: f += it.Data.size() > 2 ? u"ddd" : u"dd"; break;
      case dtikHour: f += u"hh"; break;
      case dtikMin: f += u"nn"; break;
      case dtikSec: f += u"ss"; break;
      case dtikDateSeparator: f += u"/"; break;
      case dtikTimeSeparator: f += u":"; break;
      case dtikMSec: break;
    }
  }
  return f;
}

Integer TcxFormatController::GetDateTimeStandardMaskStringLength(const TcxDateTimeFormatInfo* AFormatInfo) {
  Integer n = 0;
  for (Integer i = 0; AFormatInfo && i < AFormatInfo->ItemCount(); ++i)
    n += GetItemZoneLength(AFormatInfo->GetItems(i));
  return n;
}

// For "dd/MM/yyyy" and position 4, the day covers 1 to 2 and the slash 3, so the month is reported
// with start 4 and length 2. A position past the end returns false and leaves AInfo unchanged.
bool TcxFormatController::GetDateTimeFormatItemStandardMaskInfo(const TcxDateTimeFormatInfo* AFormatInfo, Integer APos,
                                                                TcxDateTimeFormatItemInfo& AInfo) {
  if (APos < 1 || !AFormatInfo || AFormatInfo->ItemCount() == 0) return false;
  Integer start = 1;
  for (Integer i = 0; i < AFormatInfo->ItemCount(); ++i) {
    const TcxDateTimeFormatItem& it = AFormatInfo->GetItems(i);
    const Integer len = GetItemZoneLength(it);
    if (len > 0 && start + len > APos) {
      AInfo.Kind = it.Kind;
      AInfo.ItemZoneStart = start;
      AInfo.ItemZoneLength = len;
      if (it.Kind == dtikTimeSuffix) AInfo.TimeSuffixKind = TimeSuffixKindOf(it.Data);
      return true;
    }
    start += len;
  }
  return false;
}

void TcxFormatController::HandleMessage(TMessage& Message) {
  // Windows names the changed section in LParam, "intl" for regional settings. It is tested for
  // null before being read as text.
  if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == 0 && Message.LParam &&
      String(reinterpret_cast<const char16_t*>(Message.LParam)) == u"intl" && UpdateFormatSettings()) {
    // The order matters: the long time format is read through the thread locale and the rest from
    // the format settings, so both must be current before the rebuild, and listeners come last.
    SetThreadLocale(LOCALE_USER_DEFAULT);
    ReadFormatSettings();
    GetFormats();
    NotifyListeners();
    Message.Result = 0;
  } else if (Message.Msg == WM_TIMECHANGE) {
    NotifyTimeChanged();
    Message.Result = 0;
  } else {
    TcxMessageWindow::HandleMessage(Message);
  }
}

namespace cxFormats {

TcxFormatController* GetFormatController() {
  if (!gController) new TcxFormatController;  // registers itself
  return gController;
}

bool FormatControllerExists() { return gController != nullptr; }

// An empty format is read as C, the short date and long time. If an era code stops the parse, the
// items gathered so far are thrown away, and the builders answer the empty list with empty text.
void ParseDateTimeFormat(const String& AFormat, TcxDateTimeFormatInfo* AFormatInfo) {
  AFormatInfo->ClearFormatInfo();
  TParser p{AFormatInfo};
  if (p.Level(AFormat.empty() ? String(u"C") : AFormat, 0))
    p.Finish();
  else
    AFormatInfo->ClearFormatInfo();
}

String GetLongTimeFormatText() {
  // Tests gController instead of calling GetFormatController, so that asking for the format does
  // not create a controller as a side effect.
  if (gController && gController->UseTarsilDateTimeFormats()) return FormatSettings().LongTimeFormat;
  return ConvertLocaleTimeFormat(GetLocaleStr(GetThreadLocale(), LOCALE_STIMEFORMAT, String()));
}

// TParser takes T as the name of a time format, so the locale's AM/PM letters have to be replaced:
// "h:mm tt" becomes "h:mm AMPM", and a single t becomes A/P.
String ConvertLocaleTimeFormat(const String& AFormat) {
  String r;
  for (size_t i = 0; i < AFormat.size();) {
    const Char c = AFormat[i];
    if (c == u't' || c == u'T') {
      size_t n = 0;
      while (i + n < AFormat.size() && (AFormat[i + n] == u't' || AFormat[i + n] == u'T')) ++n;
      r += n == 1 ? u"A/P" : u"AMPM";
      i += n;
    } else {
      r += c;
      ++i;
    }
  }
  return r;
}

// The function handed over deletes the controller, whose destructor clears gController; if none
// was made, deleting null does nothing. The leading colons reach the global function that this one
// hides.
void RegisterUnit() {
  cxLibraryStrs::RegisterUnit();
  cxControls::RegisterUnit();
  ::RegisterUnit(u"cxFormats", nullptr, [] { delete gController; });
}

}  // namespace cxFormats
