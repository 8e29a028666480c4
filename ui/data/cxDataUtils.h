#pragma once
// Small routines shared by the data units.

#include "core/Classes.h"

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

// A collection whose Assign keeps its existing items and gives them the
// source's settings, adding or deleting only at the end.
class TcxCollection : public TCollection {
  QV_CLASS(TcxCollection, TCollection)
 public:
  using TCollection::TCollection;
  void Assign(TPersistent* Source) override;
};
