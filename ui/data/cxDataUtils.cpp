/*
 * Builds the display pattern for money, splits and aligns dates, matches text without regard to
 * case, and copies one collection into another. The functions keep no state: the pattern is
 * rebuilt from the current format settings on each call, and the week start is asked of zqCore.
 */
#include "ui/data/cxDataUtils.h"

#include <cmath>

#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "ui/foundation/zqCore.h"

QV_CLASS_IMPL(TcxCollection, TCollection)

namespace cxDataUtils {

String CurrencyDisplayFormat() {
  const TFormatSettings& settings = FormatSettings();
  String number = u",0." + String(settings.CurrencyDecimals, u'0');
  String symbol;
  for (Char c : settings.CurrencyString) {
    // A comma or period in the symbol would be read as a separator of the pattern, so "kr."
    // becomes "kr'.'".
    if (c == u',' || c == u'.') {
      symbol += u'\'';
      symbol += c;
      symbol += u'\'';
    } else {
      symbol += c;
    }
  }
  if (symbol.empty()) return number;
  switch (settings.CurrencyFormat) {
    case 0: return symbol + number;
    case 1: return number + symbol;
    case 2: return symbol + u" " + number;
    case 3: return number + u" " + symbol;
    default: return number;
  }
}

// Cuts toward zero: -1.25 gives -1, not -2.
TDateTime DatePartOf(TDateTime ADateTime) { return std::trunc(ADateTime); }

TDateTime TimePartOf(TDateTime ADateTime) { return ADateTime - std::trunc(ADateTime); }

TDateTime WeekStartOf(TDateTime ADate) {
  // The weekday of the day itself: a time within half a millisecond of
  // midnight rounds to the next day's weekday.
  const TDateTime day = DatePartOf(ADate);
  Integer d = DayOfWeek(day) - 1;
  Integer s = zqCore::GetStartOfWeek();
  // With Monday as start (s = 1), Sunday (d = 0) goes back six days: -7 + 1.
  if (d < s) return day - 7 + (s - d);
  return day - (d - s);
}

Boolean TextMatches(const String& AText, const String& ASubText, Boolean APartial) {
  // Without this, a partial match would accept every text.
  if (ASubText.empty()) return AText.empty();
  String text = AnsiUpperCase(AText), sub = AnsiUpperCase(ASubText);
  if (!APartial) return text == sub;
  return text.size() >= sub.size() && text.compare(0, sub.size(), sub) == 0;
}

}  // namespace cxDataUtils

void TcxCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCollection*>(Source);
  if (!source) {
    TCollection::Assign(Source);
    return;
  }
  if (Count() == 0 && source->Count() == 0) return;
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  for (Integer i = 0; i < source->Count(); ++i) {
    // Existing items are overwritten in place, so pointers to them stay valid.
    TCollectionItem* item = i < Count() ? Items(i) : Add();
    item->Assign(source->Items(i));
  }
  // Deleting from the end keeps the remaining indexes valid.
  for (Integer i = Count() - 1; i >= source->Count(); --i) Delete(i);
}
