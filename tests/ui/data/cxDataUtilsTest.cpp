#include <gtest/gtest.h>

#include "core/DateTime.h"
#include "core/FormatSettings.h"
#include "ui/data/cxDataFoundation.h"
#include "ui/data/cxDataUtils.h"

TEST(DataUtils, CurrencyDisplayFormatPlacesAndQuotesTheSymbol) {
  TFormatSettings saved = FormatSettings();
  struct Case { const char16_t* symbol; Byte format; Byte decimals; const char16_t* expected; } cases[] = {
      {u"$", 0, 2, u"$,0.00"}, {u"\u20ac", 3, 2, u",0.00 \u20ac"}, {u"k.", 1, 2, u",0.00k'.'"},
      {u"$", 2, 0, u"$ ,0."},  {u"", 0, 2, u",0.00"},             {u"$", 7, 1, u",0.0"},
  };
  for (const auto& c : cases) {
    FormatSettings().CurrencyString = c.symbol;
    FormatSettings().CurrencyFormat = c.format;
    FormatSettings().CurrencyDecimals = c.decimals;
    EXPECT_EQ(cxDataUtils::CurrencyDisplayFormat(), c.expected);
  }
  FormatSettings() = saved;
}

TEST(DataUtils, WeekStartFollowsTheStartOfWeek) {
  TDateTime wednesday = EncodeDate(2024, 5, 15) + 0.75, sunday = EncodeDate(2024, 5, 19);
  cxDataFoundation::SetStartOfWeek(1);
  EXPECT_EQ(cxDataUtils::WeekStartOf(wednesday), EncodeDate(2024, 5, 13));
  EXPECT_EQ(cxDataUtils::WeekStartOf(sunday), EncodeDate(2024, 5, 13));
  cxDataFoundation::SetStartOfWeek(0);
  EXPECT_EQ(cxDataUtils::WeekStartOf(wednesday), EncodeDate(2024, 5, 12));
  EXPECT_EQ(cxDataUtils::WeekStartOf(sunday), sunday);
  cxDataFoundation::SetStartOfWeek(6);
  EXPECT_EQ(cxDataUtils::WeekStartOf(wednesday), EncodeDate(2024, 5, 11));
  cxDataFoundation::ResetStartOfWeek();
}

TEST(DataUtils, DateAndTimeParts) {
  EXPECT_EQ(cxDataUtils::DatePartOf(45000.75), 45000);
  EXPECT_EQ(cxDataUtils::TimePartOf(45000.75), 0.75);
  EXPECT_EQ(cxDataUtils::DatePartOf(-1.5), -1);
}

TEST(DataUtils, TextMatches) {
  EXPECT_TRUE(cxDataUtils::TextMatches(u"Apple", u"ap", true));
  EXPECT_FALSE(cxDataUtils::TextMatches(u"Apple", u"ap", false));
  EXPECT_TRUE(cxDataUtils::TextMatches(u"Apple", u"APPLE", false));
  EXPECT_TRUE(cxDataUtils::TextMatches(u"", u"", false));
  EXPECT_FALSE(cxDataUtils::TextMatches(u"Apple", u"", true));
  EXPECT_FALSE(cxDataUtils::TextMatches(u"Ap", u"App", true));
}
