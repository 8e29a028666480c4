/*
 * Exercises filter criteria from end to end: building a tree of conditions, rendering it as filter
 * text and as a caption, matching rows, storing and reading it as bytes, and listing values to
 * choose from. A condition ties a column to an operator kind, a value and a display text; lists
 * join entries with a boolean operator and may nest. Kind and value together decide which operator
 * object a condition gets. Match takes one variant per column, in the order the columns were
 * added. The date test also drives the shared clock and week start, and puts both back at its end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Clock.h"
#include "core/DateTime.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "tests/ui/data/DataTestUtil.h"
#include "tests/ui/data/FilterTestUtil.h"
#include "ui/foundation/zqCore.h"
#include "ui/data/cxVariants.h"

namespace {

// The criteria has to stay declared first: members are initialised in declaration order, and the
// column initialisers call into c. The column order also fixes the layout of a row, with Name at
// 0, Age at 1 and When at 2, and the stream tests rely on Age having ID 101.
class FilterTest : public ::testing::Test {
 protected:
  TTestCriteria c;
  TTestColumn* name = c.AddColumn(u"Name", u"Customer name");
  TTestColumn* age = c.AddColumn(u"Age");
  TTestColumn* when = c.AddColumn(u"When");
};

std::string Narrow(const String& s) { return std::string(s.begin(), s.end()); }

}  // namespace

TEST_F(FilterTest, EmptyCriteriaMatchesEverythingAndWritesNineBytes) {
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_EQ(c.FilterText(), u"");
  EXPECT_TRUE(c.Match({Variant(u"x"), Variant(1), Variant()}));
  EXPECT_FALSE(c.HasDataToStore());
  TMemoryStream s;
  c.WriteData(&s);
  // Four bytes of version id, one for the root's joiner and four for a count of zero make the
  // nine.
  EXPECT_EQ(StreamHex(s), "FF FF FF FF 00 00 00 00 00");
}

TEST_F(FilterTest, FilterTextsOfConditionsAndLists) {
  // Text is quoted with inner quotes doubled, so O'Brien becomes 'O''Brien', while numbers and
  // booleans stand bare. Lists are quoted element by element, as in ('a', 2).
  struct Case {
    TcxFilterOperatorKind kind;
    Variant value;
    const char16_t* text;
  } cases[] = {
      {foEqual, Variant(u"O'Brien"), u"(Name = 'O''Brien')"},
      {foNotEqual, Variant(5), u"(Name <> 5)"},
      {foLess, Variant(2.5), u"(Name < 2.5)"},
      {foGreaterEqual, Variant(true), u"(Name >= True)"},
      {foLike, Variant(u"a%"), u"(Name LIKE 'a%')"},
      {foNotLike, Variant(u"%a%"), u"(Name NOT LIKE '%a%')"},
      {foBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(5)), u"(Name BETWEEN 1 AND 5)"},
      {foNotInList, VarArrayOf({Variant(u"a"), Variant(2)}), u"(Name NOT IN ('a', 2))"},
      {foEqual, Variant::Null(), u"(Name = NULL)"},
      {foNotEqual, Variant::Null(), u"(Name <> NULL)"},
  };
  for (const auto& k : cases) {
    c.Clear();
    c.AddItem(nullptr, name, k.kind, k.value, u"");
    EXPECT_EQ(c.FilterText(), k.text) << Narrow(k.text);
  }

  c.Clear();
  c.AddItem(nullptr, name, foEqual, Variant(u"a"), u"");
  c.AddItem(nullptr, age, foGreater, Variant(18), u"");
  c.Root()->SetBoolOperatorKind(fboOr);
  EXPECT_EQ(c.FilterText(), u"(Name = 'a') OR (Age > 18)");
  c.Root()->SetBoolOperatorKind(fboNotAnd);
  EXPECT_EQ(c.FilterText(), u"NOT ((Name = 'a') AND (Age > 18))");
  TcxFilterCriteriaItemList* nested = c.Root()->AddItemList(fboOr);
  nested->AddItem(age, foLess, Variant(3), u"");
  nested->AddItem(age, foEqual, Variant(7), u"");
  // The nested list was added last, so it comes third, in parentheses of its own that keep its OR
  // apart from the root's AND.
  c.Root()->SetBoolOperatorKind(fboAnd);
  EXPECT_EQ(c.FilterText(), u"(Name = 'a') AND (Age > 18) AND ((Age < 3) OR (Age = 7))");
}

TEST_F(FilterTest, ExpressionsReplaceTheOperatorWhenAsked) {
  // With these flags BETWEEN 1 AND 5 becomes two comparisons that include both ends, and IN
  // becomes one equality per element. The negated kinds wrap the positive text in NOT.
  c.TranslateBetween = c.TranslateIn = c.TranslateLike = true;
  struct Case {
    TcxFilterOperatorKind kind;
    Variant value;
    const char16_t* text;
  } cases[] = {
      {foBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(5)), u"((Age >= 1) AND (Age <= 5))"},
      {foNotBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(5)), u"(NOT ((Age >= 1) AND (Age <= 5)))"},
      {foInList, VarArrayOf({Variant(1), Variant(2)}), u"((Age = 1) OR (Age = 2))"},
      {foNotInList, VarArrayOf({Variant(1)}), u"(NOT ((Age = 1)))"},
      {foNotLike, Variant(u"1%"), u"( NOT (Age LIKE '1%'))"},
  };
  for (const auto& k : cases) {
    c.Clear();
    c.AddItem(nullptr, age, k.kind, k.value, u"");
    EXPECT_EQ(c.FilterText(), k.text) << Narrow(k.text);
  }
  // An equality over several fields.
  TTestColumn* pair = c.AddColumn(u"A;B");
  // The column name A;B stands for two fields, and the value is an array paired with them by
  // position: A with 1, B with 'x'. The inequality below negates the pair as a whole, so a
  // difference in either field is enough.
  c.Clear();
  c.AddItem(nullptr, pair, foEqual, VarArrayOf({Variant(1), Variant(u"x")}), u"");
  EXPECT_EQ(c.FilterText(), u"((A = 1) AND (B = 'x'))");
  c.Clear();
  c.AddItem(nullptr, pair, foNotEqual, VarArrayOf({Variant(1), Variant(u"x")}), u"");
  EXPECT_EQ(c.FilterText(), u"(NOT ((A = 1) AND (B = 'x')))");
}

TEST_F(FilterTest, CaptionsUseOperatorWordsAndDisplayValues) {
  // The caption is built from the display text, not the value: the IN case holds two values but
  // shows a, b and c, split at semicolons and trimmed. With descriptions on, % signs at the ends
  // of a pattern turn into words, so %abc% reads as "contain abc", while a_c has its wildcard
  // inside and stays as typed. A null value reads as blank, and the two date kinds ignore the
  // display text.
  struct Case {
    TcxFilterOperatorKind kind;
    Variant value;
    const char16_t* display;
    bool description;
    const char16_t* caption;
  } cases[] = {
      {foEqual, Variant(u"a"), u"a", false, u"(Customer name = a)"},
      {foEqual, Variant(u"a"), u"a", true, u"(Customer name equals a)"},
      {foLike, Variant(u"abc%"), u"abc%", true, u"(Customer name begins with abc)"},
      {foLike, Variant(u"%abc"), u"%abc", false, u"(Customer name LIKE %abc)"},
      {foLike, Variant(u"%abc"), u"%abc", true, u"(Customer name ends with abc)"},
      {foNotLike, Variant(u"%abc%"), u"%abc%", true, u"(Customer name does not contain abc)"},
      {foNotLike, Variant(u"a_c"), u"a_c", true, u"(Customer name not like a_c)"},
      {foBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(5)), u"1;5", false,
       u"(Customer name between 1 and 5)"},
      {foInList, VarArrayOf({Variant(u"a"), Variant(u"b")}), u"a; b ;c", false, u"(Customer name in (a, b, c))"},
      {foEqual, Variant::Null(), u"", false, u"(Customer name = blank)"},
      {foEqual, Variant::Null(), u"", true, u"(Customer name is blank)"},
      {foNotLike, Variant::Null(), u"", true, u"(Customer name is not blank)"},
      {foToday, Variant(), u"ignored", false, u"(Customer name is today)"},
      {foInFuture, Variant(), u"", true, u"(Customer name is future)"},
  };
  for (const auto& k : cases) {
    c.Clear();
    c.SetOptions(k.description ? TcxFilterCriteriaOptions{fcoShowOperatorDescription} : TcxFilterCriteriaOptions{});
    c.AddItem(nullptr, name, k.kind, k.value, k.display);
    EXPECT_EQ(c.FilterCaption(), k.caption) << Narrow(k.caption);
  }
  c.Clear();
  c.SetOptions({});
  c.AddItem(nullptr, name, foEqual, Variant(u"a"), u"a");
  c.AddItem(nullptr, age, foEqual, Variant(1), u"1");
  c.Root()->SetBoolOperatorKind(fboNotOr);
  EXPECT_EQ(c.FilterCaption(), u"not ((Customer name = a) or (Age = 1))");
}

TEST_F(FilterTest, NullValuesChooseTheNullOperators) {
  // Equality with Null gets a null test in place of the ordinary equality operator, though its
  // filter text is still the plain = sign.
  TcxFilterCriteriaItem* item = c.AddItem(nullptr, name, foEqual, Variant::Null(), u"");
  EXPECT_TRUE(item->Operator()->Is<TcxFilterNullOperator>());
  EXPECT_EQ(item->DisplayValue(), u"blank");
  EXPECT_EQ(item->Operator()->DisplayText(), u"is blank");
  EXPECT_EQ(item->Operator()->FilterText(), u"=");
  EXPECT_TRUE(c.Match({Variant::Null(), Variant(), Variant()}));
  EXPECT_FALSE(c.Match({Variant(u""), Variant(), Variant()}));

  // A new value chooses the operator anew, so Operator() has to be fetched again after SetValue.
  item->SetValue(Variant(u"x"));
  EXPECT_TRUE(item->Operator()->Is<TcxFilterEqualOperator>());
  EXPECT_FALSE(item->Operator()->IsNullOperator());

  // With soft nulls the empty string is blank too.
  c.SetOptions({fcoSoftNull});
  TcxFilterCriteriaItem* soft = c.AddItem(nullptr, age, foNotEqual, Variant(u""), u"");
  EXPECT_TRUE(soft->Operator()->Is<TcxFilterNotNullOperator>());
  c.Clear();
  // Under fcoSoftNull a condition on the empty string accepts a real null as well as an empty row
  // value.
  c.AddItem(nullptr, name, foEqual, Variant(u""), u"");
  EXPECT_TRUE(c.Match({Variant(u""), Variant(), Variant()}));
  EXPECT_TRUE(c.Match({Variant::Null(), Variant(), Variant()}));
  EXPECT_FALSE(c.Match({Variant(u"a"), Variant(), Variant()}));
}

TEST_F(FilterTest, OperatorsWithoutAWordOrATestRaiseTheAbstractError) {
  TcxFilterCriteriaItem* item = c.AddItem(nullptr, when, foToday, Variant(), u"");
  // The bases of the date family are classes of their own, yet name no range.
  for (TcxFilterOperatorClass make :
       {&TcxFilterDateOperator::Create, &TcxFilterLastNDaysOperator::Create, &TcxFilterNextNDaysOperator::Create}) {
    // These operators are made beside the item's own one and not handed to it, so the test owns
    // and frees them.
    std::unique_ptr<TcxFilterOperator> op(make(item));
    EXPECT_THROW(op->DisplayText(), EAbstractError);
    EXPECT_THROW(op->FilterText(), EAbstractError);
  }
  TcxFilterOperator base(item);
  EXPECT_THROW(base.FilterText(), EAbstractError);
  EXPECT_THROW(base.CompareValues(Variant(1), Variant(1)), EAbstractError);
}

TEST_F(FilterTest, EvaluationFollowsOperatorsOptionsAndJoiners) {
  // Both ends of BETWEEN belong to the range, so 1 and 5 pass and 6 does not. Numbers are compared
  // by what they hold, not by variant type: the double 3.0 is found in a list of integers, and 9.5
  // is less than the integer 10. Text comparison heeds case until fcoCaseInsensitive is set.
  struct Case {
    TcxFilterOperatorKind kind;
    Variant value;
    Variant row;
    bool passes;
    const char* what;
  } cases[] = {
      {foBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(5)), Variant(1), true, "between low"},
      {foBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(5)), Variant(5), true, "between high"},
      {foBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(5)), Variant(6), false, "above"},
      {foNotBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(5)), Variant(6), true, "not between"},
      {foInList, VarArrayOf({Variant(1), Variant(3)}), Variant(3.0), true, "in list"},
      {foNotInList, VarArrayOf({Variant(1), Variant(3)}), Variant(2), true, "not in list"},
      {foLike, Variant(u"a%c"), Variant(u"abc"), true, "like"},
      {foNotLike, Variant(u"a%c"), Variant(u"abc"), false, "not like"},
      {foLess, Variant(10), Variant(9.5), true, "less"},
      {foLessEqual, Variant(10), Variant(10), true, "less equal"},
      {foGreater, Variant(u"b"), Variant(u"c"), true, "greater text"},
      {foNotEqual, Variant(u"abc"), Variant(u"ABC"), true, "case matters"},
  };
  for (const auto& k : cases) {
    c.Clear();
    c.AddItem(nullptr, age, k.kind, k.value, u"");
    EXPECT_EQ(c.Match({Variant(), k.row, Variant()}), k.passes) << k.what;
  }

  c.Clear();
  c.SetOptions({fcoCaseInsensitive});
  c.AddItem(nullptr, name, foEqual, Variant(u"abc"), u"");
  EXPECT_TRUE(c.Match({Variant(u"ABC"), Variant(), Variant()}));
  // The equality added before is still there, joined by AND, so Abc has to pass both it and the
  // pattern.
  c.AddItem(nullptr, name, foLike, Variant(u"a%"), u"");
  EXPECT_TRUE(c.Match({Variant(u"Abc"), Variant(), Variant()}));

  // NOT AND folds the first result negated and ORs the negated rest.
  c.Clear();
  c.SetOptions({});
  c.AddItem(nullptr, age, foGreater, Variant(1), u"");
  c.AddItem(nullptr, age, foLess, Variant(10), u"");
  // The conditions are Age > 1 and Age < 10. Row 0 fails the first and passes the second: AND
  // gives false, OR true, NOT AND true and NOT OR false. Row 20 passes just the first, which is
  // enough to make NOT OR false.
  struct Fold {
    TcxFilterBoolOperatorKind kind;
    int row;
    bool passes;
  } folds[] = {
      {fboAnd, 5, true},    {fboAnd, 0, false},   {fboOr, 0, true},      {fboNotAnd, 5, false},
      {fboNotAnd, 0, true}, {fboNotOr, 0, false}, {fboNotOr, 20, false},
  };
  for (const auto& f : folds) {
    c.Root()->SetBoolOperatorKind(f.kind);
    EXPECT_EQ(c.Match({Variant(), Variant(f.row), Variant()}), f.passes) << f.kind << " " << f.row;
  }
}

TEST_F(FilterTest, NullRowsAndConversionErrors) {
  c.AddItem(nullptr, age, foLess, Variant(5), u"");
  EXPECT_TRUE(c.Match({Variant(), Variant::Null(), Variant()}));  // Null sorts first
  c.SetOptions({fcoIgnoreNull});
  EXPECT_FALSE(c.Match({Variant(), Variant::Null(), Variant()}));
  c.Clear();
  // An explicit test for null still finds null rows while fcoIgnoreNull is on; Clear drops the
  // conditions but keeps the options.
  c.AddItem(nullptr, age, foEqual, Variant::Null(), u"");
  EXPECT_TRUE(c.Match({Variant(), Variant::Null(), Variant()}));

  c.Clear();
  c.SetOptions({});
  c.AddItem(nullptr, age, foLess, Variant(5), u"");
  EXPECT_THROW(c.Match({Variant(), Variant(u"abc"), Variant()}), EVariantError);
  // Text that cannot be turned into a number makes the comparison raise by default. With
  // fcoSoftCompare the failure becomes a row that does not match.
  c.SetOptions({fcoSoftCompare});
  EXPECT_FALSE(c.Match({Variant(), Variant(u"abc"), Variant()}));
  c.Clear();
  c.AddItem(nullptr, age, foBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(5)), u"");
  EXPECT_FALSE(c.Match({Variant(), Variant(u"abc"), Variant()}));
}

TEST_F(FilterTest, ChangesAreReportedOncePerUpdate) {
  int changes = 0;
  c.OnChanged = [&](TObject* sender) {
    EXPECT_EQ(sender, &c);
    ++changes;
  };
  c.BeginUpdate();
  c.SetOptions({fcoSoftNull});
  c.SetPercentWildcard(u'*');
  c.SetDateTimeFormat(u"yyyy");
  EXPECT_EQ(changes, 0);
  c.EndUpdate();
  EXPECT_EQ(changes, 1);

  c.BeginUpdate();
  c.SetUnderscoreWildcard(u'?');
  // CancelUpdate closes the update without the notification its pending change would have caused.
  // The AddItem after it does report, so the lock is released.
  c.CancelUpdate();
  EXPECT_EQ(changes, 1);
  c.AddItem(nullptr, age, foEqual, Variant(1), u"");
  EXPECT_EQ(changes, 2);
  c.SetStoreItemLinkNames(true);
  EXPECT_EQ(changes, 2);
  c.RemoveItemByItemLink(name);  // nothing to remove: no notification
  EXPECT_EQ(changes, 2);
  // RestoreDefaults reports once and brings back the % wildcard, but leaves the date format as it
  // was set.
  c.RestoreDefaults();
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(c.PercentWildcard(), u'%');
  EXPECT_EQ(c.DateTimeFormat(), u"yyyy");
}

// A condition or list freed by its owner's code changes the filter like any
// other edit; clearing what is already empty changes nothing.
TEST_F(FilterTest, FreeingAnEntryIsAChangeAndClearingNothingIsNone) {
  int changes = 0;
  c.OnChanged = [&](TObject*) { ++changes; };
  c.Clear();
  EXPECT_EQ(changes, 0);
  TcxFilterCriteriaItem* first = c.AddItem(nullptr, age, foEqual, Variant(1), u"");
  c.AddItem(nullptr, name, foEqual, Variant(u"a"), u"");
  TcxFilterCriteriaItemList* nested = c.Root()->AddItemList(fboOr);
  nested->AddItem(when, foEqual, Variant(2), u"");
  changes = 0;
  // Deleting an entry directly also takes it out of its parent list, so the text and Match go on
  // with what remains.
  delete first;
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(c.FilterText(), u"(Name = 'a') AND ((When = 2))");
  EXPECT_TRUE(c.Match({Variant(u"a"), Variant(9), Variant(2)}));
  delete nested;
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(c.FilterText(), u"(Name = 'a')");
  c.Clear();
  EXPECT_EQ(changes, 3);
  c.Clear();
  EXPECT_EQ(changes, 3);

  // A handler that refuses cannot stop a freed entry from going.
  TcxFilterCriteriaItem* refused = c.AddItem(nullptr, age, foEqual, Variant(1), u"");
  TcxFilterCriteriaItemList* list = c.Root()->AddItemList(fboAnd);
  list->AddItem(age, foEqual, Variant(2), u"");
  c.OnChanged = [&](TObject*) { throw Exception(u"refused"); };
  // The handler's exception must not leave the destructor: destructors are noexcept by default,
  // and the program would end. The lock count checked below shows that the throwing handler left
  // no update open.
  delete refused;
  delete list;
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_EQ(c.LockCount(), 0);
}

TEST_F(FilterTest, RemovingAColumnTidiesTheTree) {
  TcxFilterCriteriaItemList* outer = c.Root()->AddItemList(fboOr);
  c.AddItem(nullptr, when, foEqual, Variant(1), u"");
  outer->AddItem(name, foEqual, Variant(u"a"), u"");
  outer->AddItem(age, foEqual, Variant(2), u"");
  TcxFilterCriteriaItemList* lonely = c.Root()->AddItemList(fboAnd)->AddItemList(fboAnd);
  lonely->AddItem(name, foEqual, Variant(u"b"), u"");
  // The root holds an OR list of Name = 'a' and Age = 2, then When = 1, then two AND lists, one
  // inside the other, around Name = 'b'. Removing Name leaves outer with one condition, so that
  // list is dissolved and Age = 2 moves to the end of the root. The lonely list runs empty and
  // goes, and so does the list around it. Neither outer nor lonely should be used from here on.
  c.RemoveItemByItemLink(name);
  ASSERT_EQ(c.Root()->Count(), 2);
  EXPECT_EQ(c.FilterText(), u"(When = 1) AND (Age = 2)");
  auto* moved = static_cast<TcxFilterCriteriaItem*>(c.Root()->GetItem(1));
  EXPECT_EQ(moved->Parent(), c.Root());
  EXPECT_EQ(c.Root()->GetItem(2), nullptr);
  EXPECT_EQ(c.FindItemByItemLink(name), nullptr);
  EXPECT_EQ(c.FindItemByItemLink(age), moved);
}

TEST(FilterDates, OperatorRangesOnAFixedClock) {
  TTestCriteria c;
  TTestColumn* when = c.AddColumn(u"When");
  qvClock::Drive(true);
  // Wednesday 15 May 2024, 10:30.
  TDateTime now = EncodeDate(2024, 5, 15) + 10.5 / 24;
  // Turns days into microseconds since 1970: 25569 is the day number of 1 January 1970, a day has
  // 86400 seconds and a second 1e6 microseconds.
  qvClock::SetLocalWallClock(static_cast<Int64>((now - 25569.0) * 86400.0 * 1e6));
  zqCore::SetStartOfWeek(0);
  auto D = [](int y, int m, int d) { return EncodeDate(y, m, d); };
  // Ranges are half open, with d1 inside and d2 outside, and 0 marks a side without a bound. The
  // last N days include today: foLast7Days covers 9 to 15 May. The next N days start today too, so
  // foNext7Days covers 15 to 21 May. The week kinds move by whole weeks from Sunday, which makes
  // foLastWeek 5 to 11 May. foInPast stops before today and foInFuture begins tomorrow, leaving
  // today in neither.
  struct Case {
    TcxFilterOperatorKind kind;
    TDateTime d1, d2;
  } cases[] = {
      {foYesterday, D(2024, 5, 14), D(2024, 5, 15)},
      {foToday, D(2024, 5, 15), D(2024, 5, 16)},
      {foTomorrow, D(2024, 5, 16), D(2024, 5, 17)},
      {foLast7Days, D(2024, 5, 9), D(2024, 5, 16)},
      {foLastWeek, D(2024, 5, 5), D(2024, 5, 12)},
      {foLast14Days, D(2024, 5, 2), D(2024, 5, 16)},
      {foLastTwoWeeks, D(2024, 4, 28), D(2024, 5, 12)},
      {foLast30Days, D(2024, 4, 16), D(2024, 5, 16)},
      {foLastMonth, D(2024, 4, 1), D(2024, 5, 1)},
      {foLastYear, D(2023, 1, 1), D(2024, 1, 1)},
      {foInPast, 0, D(2024, 5, 15)},
      {foThisWeek, D(2024, 5, 12), D(2024, 5, 19)},
      {foThisMonth, D(2024, 5, 1), D(2024, 6, 1)},
      {foThisYear, D(2024, 1, 1), D(2025, 1, 1)},
      {foNext7Days, D(2024, 5, 15), D(2024, 5, 22)},
      {foNextWeek, D(2024, 5, 19), D(2024, 5, 26)},
      {foNext14Days, D(2024, 5, 15), D(2024, 5, 29)},
      {foNextTwoWeeks, D(2024, 5, 19), D(2024, 6, 2)},
      {foNext30Days, D(2024, 5, 15), D(2024, 6, 14)},
      {foNextMonth, D(2024, 6, 1), D(2024, 7, 1)},
      {foNextYear, D(2025, 1, 1), D(2026, 1, 1)},
      {foInFuture, D(2024, 5, 16), 0},
  };
  for (const auto& k : cases) {
    c.Clear();
    auto* item = c.AddItem(nullptr, when, k.kind, Variant(), u"");
    auto* op = dynamic_cast<TcxFilterDateOperator*>(item->Operator());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->Date1(), k.d1) << int(k.kind);
    EXPECT_EQ(op->Date2(), k.d2) << int(k.kind);
    // The probes sit on a bound and 0.001 day, about 86 seconds, before it. An open side has no
    // edge to test.
    if (k.d1 != 0) {
      EXPECT_TRUE(c.Match({Variant::FromDate(k.d1)})) << int(k.kind);
      EXPECT_FALSE(c.Match({Variant::FromDate(k.d1 - 0.001)})) << int(k.kind);
    }
    if (k.d2 != 0) {
      EXPECT_TRUE(c.Match({Variant::FromDate(k.d2 - 0.001)})) << int(k.kind);
      EXPECT_FALSE(c.Match({Variant::FromDate(k.d2)})) << int(k.kind);
    }
    // A null row passes none of these kinds, not even foInPast, which has no lower bound to keep
    // it out.
    EXPECT_FALSE(c.Match({Variant::Null()}));
  }
  // Monday as first day moves the weeks; January reaches back into December.
  zqCore::SetStartOfWeek(1);
  c.Clear();
  auto* op = dynamic_cast<TcxFilterDateOperator*>(c.AddItem(nullptr, when, foThisWeek, Variant(), u"")->Operator());
  EXPECT_EQ(op->Date1(), D(2024, 5, 13));
  qvClock::SetLocalWallClock(static_cast<Int64>((D(2024, 1, 10) - 25569.0) * 86400.0 * 1e6));
  c.Clear();
  op = dynamic_cast<TcxFilterDateOperator*>(c.AddItem(nullptr, when, foLastMonth, Variant(), u"")->Operator());
  EXPECT_EQ(op->Date1(), D(2023, 12, 1));
  EXPECT_EQ(op->Date2(), D(2024, 1, 1));
  c.SetDateTimeFormat(u"yyyy-mm-dd");
  // The half-open range shows as >= and <, with the bounds written in the format just set. An open
  // side leaves out its comparison, as the foInPast text below does.
  EXPECT_EQ(c.FilterText(), u"((When >= '2023-12-01') AND (When < '2024-01-01'))");
  c.Clear();
  c.AddItem(nullptr, when, foInPast, Variant(), u"");
  EXPECT_EQ(c.FilterText(), u"((When < '2024-01-10'))");
  zqCore::ResetStartOfWeek();
  qvClock::Drive(false);
}

TEST_F(FilterTest, StreamVersionsAndItemLinkNames) {
  c.AddItem(nullptr, age, foGreater, Variant(18), u"18");
  TMemoryStream v2;
  c.WriteData(&v2);
  EXPECT_EQ(StreamHex(v2),
            "FF FF FF FF 00 01 00 00 00 00 5A 51 55 46 4D 54 04 02 00 00 00 31 00 38 00 65 00 00 00 02 12");
  // Asking for link names is what moves the stream to version 3. Its bytes differ from version 2
  // in the version id and in the column name added between the link ID and the value.
  c.SetStoreItemLinkNames(true);
  TMemoryStream v3, lowered;
  c.WriteData(&v3);
  EXPECT_EQ(StreamHex(v3),
            "FE FF FF FF 00 01 00 00 00 00 5A 51 55 46 4D 54 04 02 00 00 00 31 00 38 00 65 00 00 00 "
            "03 00 00 00 41 00 67 00 65 00 02 12");
  // An explicit version overrides the link name setting and gives the same bytes as before;
  // LastSavedVersion reports the version written.
  c.WriteData(&lowered, 2);
  EXPECT_EQ(StreamHex(lowered), StreamHex(v2));
  EXPECT_EQ(c.LastSavedVersion(), 2);

  // Reading resolves links: by name first, by ID only for columns without a name.
  struct Case {
    const char* what;
    std::string hex;
    const char16_t* renamed;
    Integer newID;
    bool kept;
  } cases[] = {
      {"v2 by ID", StreamHex(v2), u"Renamed", 101, true},
      {"v3 by name", StreamHex(v3), u"Age", 555, true},
      {"v3 name gone, ID named", StreamHex(v3), u"Other", 101, false},
      {"v3 name gone, ID unnamed", StreamHex(v3), u"", 101, true},
  };
  // The stored condition is on column Age with ID 101, and each reader has a different second
  // column. Version 2 knows just the ID, so a renamed column is found. Version 3 goes by the name
  // even when the ID is now 555. A column with ID 101 but the name Other counts as a different
  // one, and the condition is dropped without an error.
  for (const auto& k : cases) {
    TTestCriteria other;
    other.AddColumn(u"Name");
    other.AddColumn(k.renamed, u"", k.newID);
    TMemoryStream in;
    StreamFromHex(in, k.hex);
    other.ReadData(&in);
    EXPECT_EQ(other.Root()->Count(), k.kept ? 1 : 0) << k.what;
    if (k.kept) {
      auto* item = static_cast<TcxFilterCriteriaItem*>(other.Root()->GetItem(0));
      EXPECT_EQ(item->ItemLink(), other.Columns[1].get());
      EXPECT_EQ(item->DisplayValue(), u"18");
      EXPECT_EQ(item->Value().AsInteger(), 18);
    }
  }
  TTestCriteria reader;
  reader.AddColumn(u"x");
  reader.AddColumn(u"Age");
  v2.SetPosition(0);
  reader.ReadData(&v2);
  EXPECT_EQ(reader.LastLoadedVersion(), 2);
}

TEST_F(FilterTest, LegacyAndAnsiStreams) {
  // A count of 2 root entries, the second an ANSI condition on ID 100.
  TMemoryStream s;
  StreamFromHex(s,
                "02 00 00 00 "
                "01 01 01 00 00 00 00 5A 51 55 46 4D 54 00 00 00 00 00 65 00 00 00 02 01 "
                "00 5A 51 41 46 4D 54 06 02 00 00 00 61 25 64 00 00 00 06 02 61 25");
  // A legacy stream has no version id and opens with the count itself. The root gets the AND
  // joiner, and the list in the first entry keeps its own parentheses although it holds a single
  // condition.
  c.ReadData(&s);
  EXPECT_EQ(c.LastLoadedVersion(), 1);
  EXPECT_EQ(c.FilterText(), u"((Age = 1)) AND (Name LIKE 'a%')");
  EXPECT_EQ(c.Root()->BoolOperatorKind(), fboAnd);
  auto* like = static_cast<TcxFilterCriteriaItem*>(c.Root()->GetItem(1));
  EXPECT_EQ(like->DisplayValue(), u"a%");
  // The value of an ANSI entry stays an ANSI string; reading does not widen it.
  EXPECT_EQ(VarType(like->Value()), varString);
}

TEST_F(FilterTest, BadStreamsRaiseAndKeepWhatWasRead) {
  c.AddItem(nullptr, age, foEqual, Variant(1), u"");
  c.AddItem(nullptr, age, foEqual, Variant(2), u"");
  TMemoryStream good;
  c.WriteData(&good);
  // The hex text has two digits and a space between bytes, so dropping three characters in the
  // first case removes exactly the last byte.
  std::string hex = StreamHex(good);
  const std::string cases[] = {
      hex.substr(0, hex.size() - 3),    // the last value's byte is missing
      "FF FF FF FF 00 FF FF FF 7F 00",  // oversized count
      "FF FF FF FF 00 FF FF FF FF",     // negative count
      "FD FF FF FF 00 00 00 00 00",     // unknown version id
      "FF FF FF FF 07 00 00 00 00",     // unknown joiner
      "FF FF FF FF 00 01 00 00 00 00 5A 51 55 46 4D 54 40 00 00 00 00 64 00 00 00 0D",  // operator 64
      "FF FF FF FF 00 01 00 00 00 00 5A 51 55 46 4D 54 00 FF FF FF 0F",                 // display length
      "FF FF FF FF 00 01 00 00 00 00 5A 51 55 46 4D 54 00 00 00 00 00 64 00 00 00 07",  // value tag 7
      "FF FF FF 7F",  // legacy count beyond the stream
      "FF FF",
  };
  for (const std::string& bad : cases) {
    TTestCriteria other;
    other.AddColumn(u"Name");
    other.AddColumn(u"Age");
    TMemoryStream in;
    StreamFromHex(in, bad);
    EXPECT_THROW(other.ReadData(&in), EReadError) << bad;
    // A read that raises still has to close its update; a lock left behind would hold back later
    // notifications.
    EXPECT_EQ(other.LockCount(), 0);
  }
  // The first condition of a truncated stream stays.
  TTestCriteria other;
  other.AddColumn(u"Name");
  other.AddColumn(u"Age");
  TMemoryStream in;
  StreamFromHex(in, cases[0]);
  // Reading does not roll back: cases[0] breaks off in the value of the second condition, when the
  // first is already in the tree. A caller that catches the error has to expect a partial filter.
  EXPECT_THROW(other.ReadData(&in), EReadError);
  EXPECT_EQ(other.FilterText(), u"(Age = 1)");
}

TEST_F(FilterTest, DeeplyNestedStreamIsRefused) {
  TMemoryStream s;
  Integer version = -1;
  s.WriteBuffer(&version, 4);
  // One level is a joiner, a count of 1 and the mark of a nested list, so each repeat opens a list
  // within the one before. 20000 levels take just 120000 bytes, and a reader that recursed without
  // a limit could exhaust the stack; an EReadError is wanted instead.
  const Byte level[] = {0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 20000; ++i) s.WriteBuffer(level, sizeof level);
  s.SetPosition(0);
  EXPECT_THROW(c.ReadData(&s), EReadError);
}

TEST_F(FilterTest, EqualAndAssignItems) {
  TTestCriteria other;
  other.AddColumn(u"Name");
  other.AddColumn(u"Age");
  c.AddItem(nullptr, name, foEqual, Variant(u"a"), u"a");
  c.AddItem(nullptr, age, foEqual, Variant(1), u"1");
  // These are the same two conditions as in c but in the opposite order, which is enough to make
  // the filters unequal.
  other.AddItem(nullptr, other.Columns[1].get(), foEqual, Variant(1), u"1");
  other.AddItem(nullptr, other.Columns[0].get(), foEqual, Variant(u"a"), u"a");
  EXPECT_FALSE(c.EqualItems(&other));

  other.AssignItems(&c);
  EXPECT_TRUE(c.EqualItems(&other));
  EXPECT_EQ(other.FilterText(), c.FilterText());
  int changes = 0;
  other.OnChanged = [&](TObject*) { ++changes; };
  // The items are already equal, so assigning them again reports nothing.
  other.AssignItems(&c);
  EXPECT_EQ(changes, 0);
  c.SetOptions({fcoCaseInsensitive});
  c.SetPercentWildcard(u'*');
  other.Assign(&c);
  EXPECT_EQ(other.PercentWildcard(), u'*');
  EXPECT_TRUE(other.Options().Contains(fcoCaseInsensitive));
}

TEST_F(FilterTest, SaveAndLoadThroughAComponentStream) {
  c.SetOptions({fcoSoftNull, fcoIgnoreNull});
  c.SetPercentWildcard(u'*');
  c.SetMaxValueListCount(7);
  TMemoryStream s;
  c.SaveToStream(&s);
  TTestCriteria other;
  s.SetPosition(0);
  other.LoadFromStream(&s);
  EXPECT_EQ(other.Options(), c.Options());
  EXPECT_EQ(other.PercentWildcard(), u'*');
  EXPECT_EQ(other.MaxValueListCount(), 7);
}

TEST_F(FilterTest, ValueListKeepsEntriesInOrder) {
  // A limit of 0 means no limit: the seven entries below all fit.
  c.SetMaxValueListCount(0);
  std::unique_ptr<TcxFilterValueList> list(c.ValueListClass()(&c));
  list->Add(fviValue, Variant(3), u"3");
  list->Add(fviValue, Variant(1), u"1");
  list->Add(fviValue, Variant(3), u"3");
  list->Add(fviAll, Variant::Null(), u"(All)");
  list->Add(fviMRU, Variant(7), u"7");
  list->Add(fviMRU, Variant(8), u"8");
  list->Add(fviBlanks, Variant::Null(), u"(Blanks)");
  // Entries are grouped by kind, whatever order they were added in: the MRU values in the order
  // added, a separator the list puts in itself, then all, blanks and the sorted values. The second
  // 3 is dropped as a duplicate, which leaves 1 at index 5 and 3 at index 6.
  const TcxFilterValueItemKind order[] = {fviMRU, fviMRU, fviMRUSeparator, fviAll, fviBlanks, fviValue, fviValue};
  ASSERT_EQ(list->Count(), 7);
  for (Integer i = 0; i < 7; ++i) EXPECT_EQ(list->GetItem(i)->Kind, order[i]) << i;
  EXPECT_EQ(list->GetItem(0)->Value.AsInteger(), 7);
  EXPECT_EQ(list->GetItem(5)->Value.AsInteger(), 1);
  EXPECT_EQ(list->FindItemByValue(Variant(8)), 1);
  EXPECT_EQ(list->FindItemByValue(Variant(3)), 6);
  EXPECT_EQ(list->FindItemByKind(fviAll), 3);
  EXPECT_EQ(list->FindItemByKind(fviCustom), -1);

  list->Add(fviNonBlanks, Variant::Null(), u"(NonBlanks)");
  list->Add(fviCustom, Variant::Null(), u"(Custom...)");
  EXPECT_EQ(list->GetIndexByCriteriaItem(nullptr), 3);
  auto* blank = c.AddItem(nullptr, age, foNotEqual, Variant::Null(), u"");
  EXPECT_EQ(list->GetIndexByCriteriaItem(blank), list->FindItemByKind(fviNonBlanks));
  auto* three = c.AddItem(nullptr, age, foEqual, Variant(3), u"3");
  EXPECT_EQ(list->GetIndexByCriteriaItem(three), list->FindItemByValue(Variant(3)));
  // The value 3 is in the list, but that entry stands for equality, so a less-than condition maps
  // to the custom entry.
  auto* less = c.AddItem(nullptr, age, foLess, Variant(3), u"3");
  EXPECT_EQ(list->GetIndexByCriteriaItem(less), list->FindItemByKind(fviCustom));

  // A full list takes no further values.
  c.SetMaxValueListCount(3);
  std::unique_ptr<TcxFilterValueList> capped(c.ValueListClass()(&c));
  capped->Add(fviAll, Variant::Null(), u"(All)");
  capped->Add(fviCustom, Variant::Null(), u"(Custom...)");
  capped->Add(fviValue, Variant(1), u"1");
  capped->Add(fviValue, Variant(2), u"2");
  EXPECT_EQ(capped->Count(), 3);

  // Display texts that differ only in case are one entry when case is ignored.
  c.SetOptions({fcoCaseInsensitive});
  std::unique_ptr<TcxFilterValueList> texts(c.ValueListClass()(&c));
  // Entries are now compared by their display text, so apple and Apple count as one, and banana
  // follows at index 1.
  texts->SortByDisplayText = true;
  texts->Add(fviValue, Variant(u"apple"), u"apple");
  texts->Add(fviValue, Variant(u"Apple"), u"Apple");
  texts->Add(fviValue, Variant(u"banana"), u"banana", true);
  EXPECT_EQ(texts->Count(), 2);
  Integer index = -1;
  EXPECT_TRUE(texts->Find(Variant(u"BANANA"), u"Banana", index));
  EXPECT_EQ(index, 1);
}

TEST(FilterRoutines, ListTokensAndArrays) {
  // NextListToken moves pos past the token it returns, so repeated calls walk the list. Tokens are
  // trimmed, and an exhausted list gives an empty string, not an error.
  Integer pos = 0;
  EXPECT_EQ(cxFilter::NextListToken(u" a ; b;", pos), u"a");
  EXPECT_EQ(cxFilter::NextListToken(u" a ; b;", pos), u"b");
  EXPECT_EQ(cxFilter::NextListToken(u" a ; b;", pos), u"");
  String low, high;
  cxFilter::ParseBetweenText(u"1", low, high);
  EXPECT_EQ(low, u"1");
  EXPECT_EQ(high, u"");
  EXPECT_EQ(cxFilter::FilterValueToText(Variant::Null()), u"blank");
  EXPECT_EQ(cxFilter::ListArrayToText(VarArrayOf({Variant(1), Variant::Null()})), u"1;blank");
  EXPECT_EQ(cxFilter::BetweenArrayToText(cxVariants::CreateBetweenArray(Variant(1), Variant(2))), u"1;2");
}

namespace {
// A criteria that keeps its conditions in the component stream, the way the
// data controller's filter does.
class TStoredCriteria : public TTestCriteria {
 public:
  // One call registers both the reader and the writer, as the filer may be loading or saving. The
  // base call keeps the inherited properties in the stream.
  void DefineProperties(TFiler* Filer) override {
    TTestCriteria::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        u"Criteria", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, HasDataToStore());
  }
};
}  // namespace

TEST(FilterComponentStream, ConditionsTravelAsTheCriteriaProperty) {
  TStoredCriteria source, target;
  for (TStoredCriteria* c : {&source, &target}) {
    // Both criteria need matching columns, because loading resolves the stored condition against
    // the columns of the target.
    c->AddColumn(u"Name");
    c->AddColumn(u"Age");
  }
  source.AddItem(nullptr, source.Columns[1].get(), foLess, Variant(30), u"30");
  source.Root()->SetBoolOperatorKind(fboNotOr);
  TMemoryStream s;
  source.SaveToStream(&s);
  std::string bytes(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  EXPECT_NE(bytes.find("Criteria"), std::string::npos);
  s.SetPosition(0);
  int changes = 0;
  target.OnChanged = [&](TObject*) { ++changes; };
  target.LoadFromStream(&s);
  EXPECT_EQ(target.FilterText(), u"NOT ((Age < 30))");
  // The whole load is reported as one change, although it sets both the joiner and a condition.
  EXPECT_EQ(changes, 1);

  // An empty criteria has nothing to store but still writes it while saving.
  TStoredCriteria empty;
  EXPECT_FALSE(empty.HasDataToStore());
  TMemoryStream e;
  empty.SaveToStream(&e);
  std::string emptyBytes(static_cast<const char*>(e.Memory()), static_cast<size_t>(e.Size()));
  EXPECT_NE(emptyBytes.find("Criteria"), std::string::npos);
}
