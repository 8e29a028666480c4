#pragma once
// Small routines shared by the data units.

#include "core/Types.h"

namespace cxDataUtils {

// The display format of currency summaries, from the process locale.
String CurrencyDisplayFormat();
TDateTime DatePartOf(TDateTime ADateTime);
TDateTime TimePartOf(TDateTime ADateTime);
// The first day of ADate's week by the library's start of week.
TDateTime WeekStartOf(TDateTime ADate);
// Locale upper-case comparison; with APartial AText need only begin with ASubText.
Boolean TextMatches(const String& AText, const String& ASubText, Boolean APartial);

}  // namespace cxDataUtils
