#include "core/FormatSettings.h"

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
