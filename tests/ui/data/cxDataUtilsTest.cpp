/*
 * Checks the data helpers against small, hand-computed cases: currency display formats, the first
 * day of a week, the parts of a date value, text matching and the assigning of collections. The
 * first two tests write to process-wide settings and put them back at their end, since tests run
 * later in the same process would otherwise see the leftovers. The collection test brings two
 * small classes of its own, an item that can refuse a copy and a collection that counts its update
 * notifications.
 */
#include <gtest/gtest.h>

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "ui/foundation/zqCore.h"
#include "ui/data/cxDataUtils.h"

TEST(DataUtils, CurrencyDisplayFormatPlacesAndQuotesTheSymbol) {
  TFormatSettings saved = FormatSettings();
  // Formats 0 and 1 put the symbol before and after the number, 2 and 3 do the same with a space
  // between, and 7 drops the symbol. The dot in "k." is quoted because a bare one would read as
  // the decimal point.
  struct Case {
    const char16_t* symbol;
    Byte format;
    Byte decimals;
    const char16_t* expected;
  } cases[] = {
      {u"$", 0, 2, u"$,0.00"},     {u"\u20ac", 3, 2, u",0.00 \u20ac"},
      {u"k.", 1, 2, u",0.00k'.'"}, {u"$", 2, 0, u"$ ,0."},
      {u"", 0, 2, u",0.00"},       {u"$", 7, 1, u",0.0"},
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
  zqCore::SetStartOfWeek(1);
  EXPECT_EQ(cxDataUtils::WeekStartOf(wednesday), EncodeDate(2024, 5, 13));
  // Sunday the 19th closes a week that begins on Monday, so it goes back six days to the 13th.
  EXPECT_EQ(cxDataUtils::WeekStartOf(sunday), EncodeDate(2024, 5, 13));
  zqCore::SetStartOfWeek(0);
  EXPECT_EQ(cxDataUtils::WeekStartOf(wednesday), EncodeDate(2024, 5, 12));
  EXPECT_EQ(cxDataUtils::WeekStartOf(sunday), sunday);
  // The last instant of a Saturday still belongs to its own week.
  EXPECT_EQ(cxDataUtils::WeekStartOf(EncodeDate(2024, 5, 19) - 1e-9), EncodeDate(2024, 5, 12));
  zqCore::SetStartOfWeek(6);
  EXPECT_EQ(cxDataUtils::WeekStartOf(wednesday), EncodeDate(2024, 5, 11));
  zqCore::ResetStartOfWeek();
}

TEST(DataUtils, DateAndTimeParts) {
  EXPECT_EQ(cxDataUtils::DatePartOf(45000.75), 45000);
  EXPECT_EQ(cxDataUtils::TimePartOf(45000.75), 0.75);
  // The fraction is cut off towards zero: -1.5 gives -1, where rounding down would give -2.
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

namespace {
class TNamedItem : public TCollectionItem {
  QV_CLASS(TNamedItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  String Name;
  void Assign(TPersistent* Source) override {
    if (auto* other = dynamic_cast<TNamedItem*>(Source)) {
      // Lets a test make the copy fail in the middle of a collection's Assign.
      if (other->Name == u"bad") throw EConvertError(u"refused");
      Name = other->Name;
    } else {
      TCollectionItem::Assign(Source);
    }
  }
};
QV_CLASS_IMPL(TNamedItem, TCollectionItem)

class TCountingCollection : public TcxCollection {
 public:
  TCountingCollection() : TcxCollection(TNamedItem::StaticClass()) {}
  int Updates = 0;

 protected:
  void Update(TCollectionItem*) override { ++Updates; }
};
}  // namespace

TEST(DataUtils, CollectionAssignKeepsItemsAndTrimsTheRest) {
  TCountingCollection source, target;
  for (const char16_t* n : {u"a", u"b"}) static_cast<TNamedItem*>(source.Add())->Name = n;
  for (int i = 0; i < 5; ++i) target.Add();
  TCollectionItem* first = target.Items(0);
  TCollectionItem* second = target.Items(1);
  target.Updates = 0;
  target.Assign(&source);
  ASSERT_EQ(target.Count(), 2);
  EXPECT_EQ(target.Items(0), first);
  EXPECT_EQ(target.Items(1), second);
  EXPECT_EQ(static_cast<TNamedItem*>(target.Items(1))->Name, u"b");
  EXPECT_EQ(target.Updates, 1);
  EXPECT_EQ(target.UpdateCount(), 0);

  // Growing adds at the end; a failing item still ends the update.
  static_cast<TNamedItem*>(source.Add())->Name = u"bad";
  // The third item is added before its copy throws, which is why the count is 3 afterwards.
  EXPECT_THROW(target.Assign(&source), EConvertError);
  EXPECT_EQ(target.UpdateCount(), 0);
  EXPECT_EQ(target.Count(), 3);

  TCountingCollection empty1, empty2;
  empty1.Assign(&empty2);
  EXPECT_EQ(empty1.Updates, 0);
}
