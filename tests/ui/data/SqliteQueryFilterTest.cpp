// A filter text written by the filter criteria, given to the SQLite query as
// its Filter, selects the rows sqlite3 selects with it as a WHERE clause.

#include <gtest/gtest.h>

#include <fstream>

#include "core/StringList.h"
#include "core/Utf.h"
#include "framework/SqliteDataSet.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/data/FilterTestUtil.h"
#include "tests/support/SqliteRun.h"
#include "ui/data/cxVariants.h"

TEST(SqliteQueryFilter, CriteriaFilterTextsSelectWhatSqlite3Selects) {
  qvTest::TTempDir dir("qv-sqlite-filter");
  std::string file = StringToUTF8(dir.File("f.db")), script = StringToUTF8(dir.File("f.sql"));
  std::ofstream(script) << "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);\n"
                           "INSERT INTO t VALUES(1, 'ab', 3), (2, 'ba', 5), (3, 'abc', NULL), (4, NULL, 8),\n"
                           "  (5, 'b''c', 1), (6, 'cab', 5), (7, 'a_c', 0);\n";
  std::string output;
  TSqliteRun made = RunSqlite({"-batch", file, ".read " + script}, output);
  if (made == TSqliteRun::Missing) GTEST_SKIP() << output;
  ASSERT_EQ(made, TSqliteRun::Done) << output;

  TTestCriteria criteria;
  TObject* name = criteria.AddColumn(u"name");
  TObject* qty = criteria.AddColumn(u"qty");
  struct TCase {
    void (*fill)(TTestCriteria&, TObject*, TObject*);
  } cases[] = {
      {[](TTestCriteria& c, TObject* n, TObject*) { c.Root()->AddItem(n, foLike, Variant(u"a%"), u""); }},
      {[](TTestCriteria& c, TObject* n, TObject* q) {
        c.Root()->AddItem(q, foGreaterEqual, Variant(3), u"");
        c.Root()->AddItem(n, foNotEqual, Variant(u"ba"), u"");
      }},
      {[](TTestCriteria& c, TObject* n, TObject* q) {
        c.Root()->SetBoolOperatorKind(fboOr);
        c.Root()->AddItem(q, foBetween, cxVariants::CreateBetweenArray(Variant(1), Variant(4)), u"");
        TcxFilterCriteriaItemList* inner = c.Root()->AddItemList(fboNotAnd);
        inner->AddItem(n, foInList, cxVariants::CreateListArray(Variant(u"b'c")), u"");
      }},
      {[](TTestCriteria& c, TObject* n, TObject*) { c.Root()->AddItem(n, foLess, Variant(u"b"), u""); }},
  };
  TSqliteQuery q(nullptr);
  q.SetDatabaseName(UTF8ToString(file));
  q.SQL()->SetText(u"SELECT id, name, qty FROM t ORDER BY id");
  q.Open();
  for (auto& c : cases) {
    criteria.Clear();
    criteria.Root()->SetBoolOperatorKind(fboAnd);
    c.fill(criteria, name, qty);
    String filter = criteria.FilterText();
    q.SetFilter(filter);
    q.SetFiltered(true);
    std::string ids;
    for (q.First(); !q.Eof(); q.Next()) ids += std::to_string(q.FieldByName(u"id")->AsInteger()) + "\n";
    ASSERT_EQ(RunSqlite({"-batch", file, "SELECT id FROM t WHERE " + StringToUTF8(filter) + " ORDER BY id;"}, output),
              TSqliteRun::Done)
        << output;
    EXPECT_EQ(ids, output) << StringToUTF8(filter);
    EXPECT_FALSE(ids.empty()) << StringToUTF8(filter);
  }
}

// The filter text compares with NULL to test for it; the query keeps that
// meaning where a WHERE clause alone would select nothing.
TEST(SqliteQueryFilter, NullConditionsSelectTheRowsWithAndWithoutAValue) {
  qvTest::TTempDir dir("qv-sqlite-null");
  std::string file = StringToUTF8(dir.File("n.db"));
  std::string output;
  TSqliteRun made =
      RunSqlite({"-batch", file,
                 "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);"
                 "INSERT INTO t VALUES(1, 'a = NULL', 3), (2, NULL, 5), (3, 'c', NULL), (4, NULL, NULL);"},
                output);
  if (made == TSqliteRun::Missing) GTEST_SKIP() << output;
  ASSERT_EQ(made, TSqliteRun::Done) << output;

  TTestCriteria criteria;
  TObject* name = criteria.AddColumn(u"name");
  TObject* qty = criteria.AddColumn(u"qty");
  auto textOf = [&](TcxFilterOperatorKind kind, TObject* column, const Variant& value) {
    criteria.Clear();
    criteria.Root()->AddItem(column, kind, value, u"");
    return criteria.FilterText();
  };
  const struct {
    String filter;
    std::string ids;
  } cases[] = {
      {textOf(foEqual, name, Variant::Null()), "2 4"},
      {textOf(foNotEqual, qty, Variant::Null()), "1 2"},
      {u"NOT (name = null) AND qty != NULL", "1"},
      // a literal or a quoted name that reads "= NULL" is left as it is
      {u"name = 'a = NULL'", "1"},
      {u"\"name\" <> 'x''= NULL' AND [qty]=NULL", "3"},
      {u"qty = nullif(qty, 5)", "1"},
  };
  TSqliteQuery q(nullptr);
  q.SetDatabaseName(UTF8ToString(file));
  q.SQL()->SetText(u"SELECT id, name, qty FROM t ORDER BY id");
  q.Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.filter));
    q.SetFilter(c.filter);
    q.SetFiltered(true);
    std::string ids;
    for (q.First(); !q.Eof(); q.Next())
      ids += (ids.empty() ? "" : " ") + std::to_string(q.FieldByName(u"id")->AsInteger());
    EXPECT_EQ(ids, c.ids);
    q.SetFiltered(false);
  }
}
