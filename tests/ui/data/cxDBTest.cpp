// The dataset adapter registry, the SQL form of Null conditions, and the
// field routines over real fields of an in-memory dataset.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/StringList.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/MemoryDataSet.h"
#include "framework/SqliteDataSet.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/data/FieldTestUtil.h"
#include "tests/ui/data/FilterTestUtil.h"
#include "tests/support/SqliteRun.h"
#include "ui/data/cxDB.h"
#include "ui/data/cxDBFilter.h"

namespace {

// Declares a class of its own and nothing more. That gives the registry tests a dataset class two
// steps below TDataSet, which can be looked up through its parent's registration or registered
// ahead of that parent.
class TSubMemoryDataSet : public TMemoryDataSet {
  QV_CLASS(TSubMemoryDataSet, TMemoryDataSet)
 public:
  using TMemoryDataSet::TMemoryDataSet;
};
QV_CLASS_IMPL(TSubMemoryDataSet, TMemoryDataSet)

// A dataset whose class name holds the word in another letter case.
class TLowerquery : public TMemoryDataSet {
  QV_CLASS(TLowerquery, TMemoryDataSet)
 public:
  using TMemoryDataSet::TMemoryDataSet;
};
QV_CLASS_IMPL(TLowerquery, TMemoryDataSet)

class TOtherAdapter : public TcxDBAdapterItem {
  // Differs from TcxDBAdapterItem only in its class, which is enough to see which of two
  // registrations a list holds or a lookup picks.
  QV_CLASS(TOtherAdapter, TcxDBAdapterItem)
};
QV_CLASS_IMPL(TOtherAdapter, TcxDBAdapterItem)

std::vector<std::string> Order(const TcxDBAdapterList& AList) {
  // Each entry reads as dataset class, slash, item class, in list order, so one comparison checks
  // both the pairing and the position.
  std::vector<std::string> names;
  for (Integer i = 0; i < AList.ItemCount(); ++i)
    names.push_back(StringToUTF8(AList.GetItem(i)->DataSetClass()->ClassName()) + "/" +
                    StringToUTF8(AList.GetItem(i)->ClassName()));
  return names;
}

TEST(cxDBAdapterList, TheMostSpecificRegistrationWinsWhateverTheOrderOfRegistering) {
  const TClass base = TDataSet::StaticClass(), memory = TMemoryDataSet::StaticClass();
  // A fresh list is filled in each of the two orders, and everything below must come out the same
  // both times.
  for (bool baseFirst : {true, false}) {
    TcxDBAdapterList list;
    if (baseFirst) {
      list.RegisterAdapter(base, TcxDBAdapterItem::StaticClass());
      list.RegisterAdapter(memory, TOtherAdapter::StaticClass());
    } else {
      list.RegisterAdapter(memory, TOtherAdapter::StaticClass());
      list.RegisterAdapter(base, TcxDBAdapterItem::StaticClass());
    }
    // The ancestor stands at 0 and its descendant at 1 in both passes, so class ancestry decides
    // the position, not arrival.
    EXPECT_EQ(Order(list), (std::vector<std::string>{"TDataSet/TcxDBAdapterItem", "TMemoryDataSet/TOtherAdapter"}));
    // The last two classes have no registration of their own. TSubMemoryDataSet resolves to its
    // nearest registered ancestor at 1, while TSqliteQuery is no memory dataset and falls back to
    // TDataSet at 0.
    const struct {
      TClass DataSetClass;
      Integer Index;
    } finds[] = {{base, 0}, {memory, 1}, {TSubMemoryDataSet::StaticClass(), 1}, {TSqliteQuery::StaticClass(), 0}};
    for (const auto& f : finds) {
      // No entry can have index -7, so a lookup that reports success without writing the index
      // fails here.
      Integer index = -7;
      EXPECT_TRUE(list.FindAdapter(f.DataSetClass, index)) << StringToUTF8(f.DataSetClass->ClassName());
      EXPECT_EQ(index, f.Index) << StringToUTF8(f.DataSetClass->ClassName());
    }
    // a second adapter for a class comes after the first
    list.RegisterAdapter(memory, TcxDBAdapterItem::StaticClass());
    Integer index = -1;
    ASSERT_TRUE(list.FindAdapter(TSubMemoryDataSet::StaticClass(), index));
    // The list now holds TDataSet at 0 and TMemoryDataSet at 1 and 2. The lookup takes the last
    // entry that fits, so a later registration for the same class overrides an earlier one.
    EXPECT_EQ(index, 2);
  }
}

TEST(cxDBAdapterList, WithoutAMatchTheLowestDescendantIsNamedAndUnregisteringIsExact) {
  TcxDBAdapterList list;
  Integer index = -7;
  EXPECT_FALSE(list.FindAdapter(TDataSet::StaticClass(), index));
  // An empty list has no entry to name, so the caller's index stays as it was.
  EXPECT_EQ(index, -7);
  list.RegisterAdapter(TSubMemoryDataSet::StaticClass(), TcxDBAdapterItem::StaticClass());
  list.RegisterAdapter(TSqliteQuery::StaticClass(), TcxDBAdapterItem::StaticClass());
  list.RegisterAdapter(TMemoryDataSet::StaticClass(), TcxDBAdapterItem::StaticClass());
  // TMemoryDataSet was registered last but goes in ahead of its descendant. TSqliteQuery is
  // unrelated to both and stays behind them.
  EXPECT_EQ(Order(list),
            (std::vector<std::string>{"TMemoryDataSet/TcxDBAdapterItem", "TSubMemoryDataSet/TcxDBAdapterItem",
                                      "TSqliteQuery/TcxDBAdapterItem"}));
  // All three entries descend from TDataSet, yet none serves it. The result is false although
  // index is set to 0, the entry for TMemoryDataSet, so callers must test the result before they
  // use the index.
  EXPECT_FALSE(list.FindAdapter(TDataSet::StaticClass(), index));
  EXPECT_EQ(index, 0);

  list.UnregisterAdapter(TMemoryDataSet::StaticClass(), TOtherAdapter::StaticClass());  // another item class
  list.UnregisterAdapter(TDataSet::StaticClass(), TcxDBAdapterItem::StaticClass());     // an ancestor
  // An entry goes only when both classes match exactly; a pair that isn't there is passed over
  // without an exception.
  EXPECT_EQ(list.ItemCount(), 3);
  list.UnregisterAdapter(TMemoryDataSet::StaticClass(), TcxDBAdapterItem::StaticClass());
  EXPECT_EQ(Order(list),
            (std::vector<std::string>{"TSubMemoryDataSet/TcxDBAdapterItem", "TSqliteQuery/TcxDBAdapterItem"}));
  // The second argument must be an adapter item class. The refused call leaves nothing behind, as
  // the count of 2 below confirms.
  EXPECT_THROW(list.RegisterAdapter(TDataSet::StaticClass(), TDataSet::StaticClass()), EInvalidCast);
  EXPECT_THROW(list.GetItem(2), EListError);
  EXPECT_EQ(list.ItemCount(), 2);
}

// ---- Null conditions ----

// A condition bound to a dataset: the ordinary operator choice, then the adapter's.
TDataSet* gBoundDataSet = nullptr;

// The item factory receives only the owner list, so the dataset reaches the item through
// gBoundDataSet.
class TBoundItem : public TTestFilterItem {
 public:
  using TTestFilterItem::TTestFilterItem;
  TcxFilterOperatorClass GetOperatorClass() override {
    // The ordinary choice is made first and handed to the adapter by reference, so the adapter may
    // replace it or leave it. With no dataset there is no adapter, and the ordinary class stands.
    TcxFilterOperatorClass cls = TTestFilterItem::GetOperatorClass();
    if (TcxDBFilterOperatorAdapter* adapter = cxDBFilter::FindFilterOperatorAdapter(gBoundDataSet))
      adapter->PrepareOperatorClass(this, gBoundDataSet, cls);
    return cls;
  }
};

// Supplies TBoundItem as the item class, so conditions added to this criteria go through the
// adapter when they choose their operator.
class TBoundCriteria : public TTestCriteria {
 public:
  TcxFilterCriteriaItemClass CriteriaItemClass() override {
    return [](TcxFilterCriteriaItemList* AOwner) -> TcxFilterCriteriaItem* { return new TBoundItem(AOwner); };
  }
};

// The operator adapters are registered by unit start-up in shared state, so each test starts the
// unit afresh and shuts it down again.
class cxDBFilterTest : public testing::Test {
 protected:
  // The unit must be registered before InitializeUnits runs, and the list is cleared first so that
  // units left from elsewhere are not started too.
  void SetUp() override {
    qvUnits::Clear();
    cxDBFilter::RegisterUnit();
    InitializeUnits();
  }
  void TearDown() override {
    // The datasets are locals of the test bodies and are gone by now, so the pointer must not
    // outlive the test.
    gBoundDataSet = nullptr;
    FinalizeUnits();
    qvUnits::Clear();
  }
  // The filter text of "qty is blank" (or not blank) on the dataset.
  static std::string NullText(TDataSet* ADataSet, bool ANot) {
    // Set before the criteria is built, because its items read this pointer when they choose their
    // operator class.
    gBoundDataSet = ADataSet;
    TBoundCriteria criteria;
    criteria.Root()->AddItem(criteria.AddColumn(u"qty"), ANot ? foNotEqual : foEqual, Variant::Null(), u"");
    return StringToUTF8(criteria.FilterText());
  }
};

// The class name decides, not the ancestry: TLowerquery is a TMemoryDataSet and still gets IS
// NULL, because its name contains "query" in some letter case.
TEST_F(cxDBFilterTest, NullConditionsTakeTheSqlFormOnlyForQueryDatasets) {
  TSqliteQuery query(nullptr);
  TLowerquery lower(nullptr);
  TMemoryDataSet memory(nullptr);
  const struct {
    TDataSet* DataSet;
    const char* Null;
    const char* NotNull;
  } cases[] = {
      {&query, "(qty IS NULL)", "(qty IS NOT NULL)"},
      {&lower, "(qty IS NULL)", "(qty IS NOT NULL)"},
      {&memory, "(qty = NULL)", "(qty <> NULL)"},
      {nullptr, "(qty = NULL)", "(qty <> NULL)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NullText(c.DataSet, false), c.Null);
    EXPECT_EQ(NullText(c.DataSet, true), c.NotNull);
  }
  EXPECT_EQ(cxDBFilter::FindFilterOperatorAdapter(nullptr), nullptr);
  // A memory dataset does have an adapter, the one registered for TDataSet. Its "= NULL" text
  // therefore comes from the adapter leaving the class alone, not from a failed lookup.
  ASSERT_NE(cxDBFilter::FindFilterOperatorAdapter(&memory), nullptr);
  EXPECT_EQ(cxDBFilter::FindFilterOperatorAdapter(&memory)->DataSetClass(), TDataSet::StaticClass());

  // other operators are left alone
  TcxFilterOperatorClass equal = cxFilter::GetFilterOperatorClass(foEqual);
  // The dataset is one that gets the SQL form above, so the change must also depend on the
  // operator class passed in.
  cxDBFilter::FindFilterOperatorAdapter(&query)->PrepareOperatorClass(nullptr, &query, equal);
  EXPECT_EQ(equal, cxFilter::GetFilterOperatorClass(foEqual));
}

// Runs the same condition twice, once in the sqlite shell and once as the filter of an open query,
// and expects the same ids. Row 3 holds 0, which must count as not blank.
TEST_F(cxDBFilterTest, ANullConditionWrittenForTheQueryRunsAgainstItsSqliteFile) {
  // Declared before the query, so the query is destroyed first and the directory holding its file
  // afterwards.
  qvTest::TTempDir dir("qv-db-null");
  const std::string file = StringToUTF8(dir.File("n.db")), script = StringToUTF8(dir.File("n.sql"));
  // The stream is a temporary, closed at the end of this statement, so the script is complete on
  // disk before the shell reads it.
  std::ofstream(script) << "CREATE TABLE t(id INTEGER PRIMARY KEY, qty INTEGER);\n"
                           "INSERT INTO t VALUES(1, 3), (2, NULL), (3, 0), (4, NULL);\n";
  std::string output;
  const TSqliteRun made = RunSqlite({"-batch", file, ".read " + script}, output);
  // A machine without the sqlite shell skips the test; a shell that runs but fails is an error.
  if (made == TSqliteRun::Missing) GTEST_SKIP() << output;
  ASSERT_EQ(made, TSqliteRun::Done) << output;

  TSqliteQuery q(nullptr);
  q.SetDatabaseName(UTF8ToString(file));
  q.SQL()->SetText(u"SELECT id, qty FROM t ORDER BY id");
  q.Open();
  for (const auto& [isNot, expected] : {std::pair{false, "2\n4\n"}, std::pair{true, "1\n3\n"}}) {
    const std::string filter = NullText(&q, isNot);
    // The text goes into WHERE unchanged. "qty = NULL" would select no rows in SQL, so only the IS
    // forms can give 2 and 4, or 1 and 3.
    ASSERT_EQ(RunSqlite({"-batch", file, "SELECT id FROM t WHERE " + filter + " ORDER BY id;"}, output),
              TSqliteRun::Done)
        << output;
    EXPECT_EQ(output, expected) << filter;
    // On the second pass the query is still open and filtered, so the new text has to replace the
    // old condition in place.
    q.SetFilter(UTF8ToString(filter));
    q.SetFiltered(true);
    std::string ids;
    // Writes one id per line as the shell does, so both results compare with the same expected
    // string. First is needed because the previous pass ended at Eof.
    for (q.First(); !q.Eof(); q.Next()) ids += std::to_string(q.FieldByName(u"id")->AsInteger()) + "\n";
    EXPECT_EQ(ids, expected) << filter;
  }
}

// ---- field routines ----

using cxDBFieldsTest = TFieldTest;

TEST_F(cxDBFieldsTest, FilterNamesAndFieldNameLists) {
  TField* orderDate = Add<TDateTimeField>(u"Order Date");
  TField* amount = Add<TFloatField>(u"Amount");
  // The space makes the brackets necessary; a plain name such as Amount goes without them.
  EXPECT_EQ(cxDB::GetFieldFilterName(orderDate), u"[Order Date]");
  EXPECT_EQ(cxDB::GetFieldFilterName(amount), u"Amount");
  EXPECT_EQ(cxDB::GetFieldFilterName(nullptr), u"");
  orderDate->SetOrigin(u"orders.\"order date\"");  // an origin is taken as it is
  EXPECT_EQ(cxDB::GetFieldFilterName(orderDate), u"orders.\"order date\"");
  // With true as second argument the origin is passed over and the field name is used again.
  EXPECT_EQ(cxDB::GetFieldFilterName(orderDate, true), u"[Order Date]");

  // A trailing separator ends a name without starting another, so "ID;" counts as one. An empty
  // part in the middle is kept and the names are trimmed: " A ;;C " gives A, an empty name and C.
  const struct {
    const char16_t* Text;
    bool Several;
    std::vector<String> Names;
  } lists[] = {
      {u"ID;Name", true, {u"ID", u"Name"}},  {u"ID", false, {u"ID"}}, {u"ID;", false, {u"ID"}}, {u"", false, {}},
      {u" A ;;C ", true, {u"A", u"", u"C"}},
  };
  TStringList names;
  for (const auto& l : lists) {
    EXPECT_EQ(cxDB::HasSeveralFieldNames(l.Text), l.Several) << StringToUTF8(l.Text);
    EXPECT_EQ(cxDB::FieldNameCount(l.Text), Integer(l.Names.size())) << StringToUTF8(l.Text);
    // Splitting must replace what the list holds; a leftover entry would show up in the
    // comparison.
    names.Add(u"stale");
    cxDB::SplitFieldNames(l.Text, &names);
    std::vector<String> got;
    for (Integer i = 0; i < names.Count(); ++i) got.push_back(names.Strings(i));
    EXPECT_EQ(got, l.Names) << StringToUTF8(l.Text);
  }
  // Letter case is ignored beyond ASCII as well, here for ö and Ö.
  EXPECT_TRUE(cxDB::SameFieldName(u"größe", u"GRÖßE"));
  EXPECT_FALSE(cxDB::SameFieldName(u"ID", u"IDs"));
}

TEST_F(cxDBFieldsTest, TextFormatsAndCurrencyByFieldKind) {
  // The handler does nothing; its presence alone makes a field count as having its own text.
  const auto getText = [](TField* f) { f->SetOnGetText([](TField*, String&, bool) {}); };
  TStringField* plain = Add<TStringField>(u"S");
  TStringField* masked = Add<TStringField>(u"M", [](TStringField* f) { f->SetEditMask(u"00;1;_"); });
  TMemoField* memo = Add<TMemoField>(u"Memo");
  TBooleanField* flag = Add<TBooleanField>(u"B");
  TIntegerField* number = Add<TIntegerField>(u"I");
  // Only the edit format is set, yet the table expects a text format for display as well as for
  // editing.
  TIntegerField* formatted = Add<TIntegerField>(u"IF", [](TIntegerField* f) { f->SetEditFormat(u"0000"); });
  TIntegerField* withText = Add<TIntegerField>(u"IT");
  getText(withText);
  TFloatField* money = Add<TFloatField>(u"Money", [](TFloatField* f) { f->SetCurrency(true); });
  // An explicit display format takes precedence over the currency flag, so this field has a text
  // format but is not a currency field. A text handler has the same effect on the next one.
  TFloatField* moneyFormatted = Add<TFloatField>(u"MoneyF", [](TFloatField* f) {
    f->SetCurrency(true);
    f->SetDisplayFormat(u"0.00");
  });
  TFloatField* moneyWithText = Add<TFloatField>(u"MoneyT", [](TFloatField* f) { f->SetCurrency(true); });
  getText(moneyWithText);
  TFloatField* real = Add<TFloatField>(u"F");
  TBCDField* bcd = Add<TBCDField>(u"BCD", [](TBCDField* f) { f->SetCurrency(true); });
  TFMTBCDField* fmt = Add<TFMTBCDField>(u"FMT", [](TFMTBCDField* f) { f->SetCurrency(true); });
  TDateTimeField* when = Add<TDateTimeField>(u"D");
  TDateTimeField* whenFormatted = Add<TDateTimeField>(u"DF", [](TDateTimeField* f) { f->SetDisplayFormat(u"dd.mm"); });
  TSQLTimeStampField* stamp =
      Add<TSQLTimeStampField>(u"TS", [](TSQLTimeStampField* f) { f->SetDisplayFormat(u"yyyy"); });
  TAggregateField* total = new TAggregateField(&Owner);  // not a dataset's field
  total->SetCurrency(true);

  // Memo and boolean fields are the two kinds whose answer depends on the editing flag. The
  // aggregate field has its currency flag set and gets a text format from it, but does not count
  // as a currency field.
  const struct {
    TField* Field;
    bool TextFormat, TextFormatEditing, Currency;
  } cases[] = {
      {plain, false, false, false},
      {masked, true, true, false},
      {memo, false, true, false},
      {flag, false, true, false},
      {number, false, false, false},
      {formatted, true, true, false},
      {withText, true, true, false},
      {money, true, true, true},
      {moneyFormatted, true, true, false},
      {moneyWithText, true, true, false},
      {real, false, false, false},
      {bcd, true, true, true},
      {fmt, true, true, true},
      {when, false, false, false},
      {whenFormatted, true, true, false},
      {stamp, true, true, false},
      {total, true, true, false},
  };
  for (const auto& c : cases) {
    const std::string name = StringToUTF8(c.Field->FieldName()) + " " + StringToUTF8(c.Field->ClassName());
    EXPECT_EQ(cxDB::HasFieldTextFormat(c.Field, false), c.TextFormat) << name;
    EXPECT_EQ(cxDB::HasFieldTextFormat(c.Field, true), c.TextFormatEditing) << name;
    EXPECT_EQ(cxDB::IsCurrencyField(c.Field), c.Currency) << name;
  }
  // The table points at this field, so it can go only after the loop.
  delete total;
}

TEST_F(cxDBFieldsTest, ValuesOfOneAndSeveralFieldsAndWhatMayBeEdited) {
  TIntegerField* id = Add<TIntegerField>(u"ID");
  TWideStringField* name = Add<TWideStringField>(u"Name", [](TWideStringField* f) { f->SetSize(20); });
  TDateTimeField* when = Add<TDateTimeField>(u"When");
  TMemoField* memo = Add<TMemoField>(u"Notes");
  EXPECT_FALSE(cxDB::IsFieldDataAvailable(id));  // closed
  EXPECT_FALSE(cxDB::IsFieldDataAvailable(nullptr));
  // The fields are added before this call, which creates and opens the dataset; from here on their
  // data can be read.
  Data.CreateDataSet();
  EXPECT_TRUE(cxDB::IsFieldDataAvailable(id));

  Data.Append();
  // Values are matched to fields by position, 7 to ID and the text to Name, and must be written
  // between Append and Post.
  cxDB::SetFieldsValue(&Data, {id, name}, VarArrayOf({Variant(7), Variant(u"Käse")}));
  cxDB::SetFieldValue(when, Variant(45000.25));  // a plain double is a date-time here
  Data.Post();
  EXPECT_EQ(when->AsDateTime(), 45000.25);
  Variant v;
  // Two fields give an array with bounds 0 to 1, in the order of the field list, each value
  // keeping its own type.
  cxDB::GetFieldsValue(&Data, {id, name}, v);
  ASSERT_TRUE(VarIsArray(v));
  EXPECT_EQ(VarArrayHighBound(v, 1), 1);
  EXPECT_EQ(VarArrayGet(v, {0}).AsInteger(), 7);
  EXPECT_EQ(VarToStr(VarArrayGet(v, {1})), u"Käse");
  EXPECT_TRUE(VarIsStr(VarArrayGet(v, {1})));
  // A single field gives its bare value instead of an array, here Null because the memo was never
  // written. An empty field list gives Null too, and v no longer holds the earlier array.
  cxDB::GetFieldsValue(&Data, {memo}, v);
  EXPECT_TRUE(VarIsNull(v));
  cxDB::GetFieldsValue(&Data, {}, v);
  EXPECT_TRUE(VarIsNull(v));

  // a blob-like field is edited as text only with a text handler, or when the editor writes the value
  EXPECT_TRUE(cxDB::CanEditField(name, false));
  EXPECT_FALSE(cxDB::CanEditField(memo, false));
  EXPECT_TRUE(cxDB::CanEditField(memo, true));
  memo->SetOnSetText([](TField*, const String&) {});
  EXPECT_TRUE(cxDB::CanEditField(memo, false));
  name->SetReadOnly(true);
  // Read-only wins even when the editor writes the value itself.
  EXPECT_FALSE(cxDB::CanEditField(name, true));
}

}  // namespace
