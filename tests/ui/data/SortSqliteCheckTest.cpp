// Random tables sorted by the row engine and by sqlite3 with
// ORDER BY ..., rowid: both must give the same record order. Columns hold
// one type each (integer, real without NaN, ASCII text), with Nulls. The
// same tables run with an OnCompare handler that compares as sqlite3 does,
// and with a record being edited, which keeps its place until it is posted.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tests/ui/data/DataControllerTestUtil.h"
#include "tests/support/SqliteRun.h"
#include "ui/data/cxVariants.h"

namespace {

enum TKind { kInt, kReal, kText };

struct TSortCase {
  std::vector<TKind> kinds;
  std::vector<std::vector<Variant>> rows;
  std::vector<std::pair<int, TcxDataSortOrder>> order;
  // The record edited in the editing run, its column and its new value.
  int editRecord = -1, editColumn = 0;
  Variant editValue;
  std::string expected, expectedAfterEdit;
};

std::string SqlValue(const Variant& v, TKind kind) {
  if (VarIsNull(v)) return "NULL";
  if (kind == kText) return "'" + StringToUTF8(VarToStr(v)) + "'";
  if (kind == kReal) {
    std::ostringstream s;
    s.precision(17);
    s << v.AsDouble();
    return s.str();
  }
  return std::to_string(v.AsInteger());
}

template <class Pick>
Variant RandomValue(TKind kind, Pick& pick) {
  if (pick(1, 100) <= 15) return Variant::Null();
  if (kind == kInt) return Variant(pick(-4, 4));
  if (kind == kReal) return Variant(pick(-12, 12) / 4.0);
  String s;
  for (int n = pick(0, 3); n > 0; --n) s += static_cast<char16_t>(u"abAB"[pick(0, 3)]);
  return Variant(s);
}

std::string OrderQuery(int t, const TSortCase& c) {
  std::ostringstream sql;
  sql << "SELECT '#';\nSELECT rowid FROM t" << t << " ORDER BY ";
  for (auto& [col, dir] : c.order) sql << "c" << col << (dir == soDescending ? " DESC" : " ASC") << ", ";
  sql << "rowid;\n";
  return sql.str();
}

// Forty random tables with the orders sqlite3 gives them, before and after
// each table's edit. Empty when sqlite3 is missing (the reason in ASkip).
std::vector<TSortCase> SortedTables(std::string& ASkip) {
  std::mt19937 random(20261212);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // The edits draw from their own generator: the tables stay those of the plain check.
  std::mt19937 editRandom(77);
  auto pickEdit = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(editRandom); };
  std::vector<TSortCase> cases;
  std::ostringstream sql;
  for (int t = 0; t < 40; ++t) {
    TSortCase c;
    int columns = pick(1, 3), rows = pick(0, 60);
    for (int k = 0; k < columns; ++k) c.kinds.push_back(static_cast<TKind>(pick(0, 2)));
    for (int r = 0; r < rows; ++r) {
      std::vector<Variant> row;
      for (TKind kind : c.kinds) row.push_back(RandomValue(kind, pick));
      c.rows.push_back(row);
    }
    std::vector<int> used(columns);
    for (int k = 0; k < columns; ++k) used[k] = k;
    std::shuffle(used.begin(), used.end(), random);
    for (int k = 0, n = pick(1, columns); k < n; ++k)
      c.order.push_back({used[k], pick(0, 1) ? soAscending : soDescending});
    if (rows > 0) {
      c.editRecord = pickEdit(0, rows - 1);
      c.editColumn = c.order[0].first;
      c.editValue = RandomValue(c.kinds[c.editColumn], pickEdit);
    }
    sql << "CREATE TABLE t" << t << "(";
    for (int k = 0; k < columns; ++k)
      sql << (k ? ", " : "") << "c" << k << (c.kinds[k] == kInt ? " INTEGER" : c.kinds[k] == kReal ? " REAL" : " TEXT");
    sql << ");\n";
    for (auto& row : c.rows) {
      sql << "INSERT INTO t" << t << "(rowid";
      for (int k = 0; k < columns; ++k) sql << ", c" << k;
      sql << ") VALUES(" << (&row - &c.rows[0]);
      for (int k = 0; k < columns; ++k) sql << ", " << SqlValue(row[k], c.kinds[k]);
      sql << ");\n";
    }
    sql << OrderQuery(t, c);
    if (c.editRecord >= 0)
      sql << "UPDATE t" << t << " SET c" << c.editColumn << " = " << SqlValue(c.editValue, c.kinds[c.editColumn])
          << " WHERE rowid = " << c.editRecord << ";\n";
    sql << OrderQuery(t, c);
    cases.push_back(std::move(c));
  }
  std::string output;
  TSqliteRun run = RunSqliteScript(sql.str(), "qv_sort_check", output);
  if (run == TSqliteRun::Missing) {
    ASkip = output;
    return {};
  }
  EXPECT_EQ(run, TSqliteRun::Done) << output;
  std::vector<std::string> orders;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line == "#")
      orders.emplace_back();
    else if (!orders.empty())
      orders.back() += (orders.back().empty() ? "" : " ") + line;
  }
  EXPECT_EQ(orders.size(), 2 * cases.size());
  if (orders.size() != 2 * cases.size()) return {};
  for (size_t t = 0; t < cases.size(); ++t) {
    cases[t].expected = orders[2 * t];
    cases[t].expectedAfterEdit = orders[2 * t + 1];
  }
  return cases;
}

void SetUpTable(TcxDataController& c, const TSortCase& table) {
  for (TKind kind : table.kinds)
    SetUpItems(c, {kind == kInt    ? TcxIntegerValueType::Class()
                   : kind == kReal ? TcxFloatValueType::Class()
                                   : TcxStringValueType::Class()});
  AddRows(c, table.rows);
  c.BeginUpdate();
  for (auto& [col, dir] : table.order) c.ChangeSorting(col, dir);
  c.EndUpdate();
}

class SortSqliteCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    cases = SortedTables(skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(cases.empty());
  }
  std::string skip;
  std::vector<TSortCase> cases;
};

}  // namespace

TEST_F(SortSqliteCheck, RandomSortsGiveTheSameOrderAsSqlite) {
  for (size_t t = 0; t < cases.size(); ++t) {
    TcxDataController c(nullptr);
    SetUpTable(c, cases[t]);
    EXPECT_EQ(RowsText(c), cases[t].expected) << "table " << t;
  }
}

TEST_F(SortSqliteCheck, AHandlerThatComparesAsSqliteGivesItsOrder) {
  for (size_t t = 0; t < cases.size(); ++t) {
    TcxDataController c(nullptr);
    Integer calls = 0;
    // Texts by code units, as sqlite3's BINARY collation; the rest as the variants compare.
    c.OnCompare = [&](TcxCustomDataController*, Integer, Integer, Integer, const Variant& v1, const Variant& v2,
                      Integer& compare) {
      ++calls;
      if (VarIsStr(v1) && VarIsStr(v2)) {
        Integer r = VarToStr(v1).compare(VarToStr(v2));
        compare = (r > 0) - (r < 0);
      } else {
        compare = cxVariants::CompareVariants(v1, v2);
      }
    };
    SetUpTable(c, cases[t]);
    EXPECT_EQ(RowsText(c), cases[t].expected) << "table " << t;
    if (cases[t].rows.size() > 1) {
      EXPECT_GT(calls, 0) << "table " << t;
    }
  }
}

TEST_F(SortSqliteCheck, AnEditedRecordKeepsItsPlaceUntilPostedThenTakesSqlitesOrder) {
  for (size_t t = 0; t < cases.size(); ++t) {
    const TSortCase& table = cases[t];
    if (table.editRecord < 0) continue;
    TcxDataController c(nullptr);
    SetUpTable(c, table);
    c.SetFocusedRecordIndex(table.editRecord);
    c.Edit();
    c.SetEditValue(table.editColumn, table.editValue, evsValue);
    // A rebuild while the edit is open sorts the other records around it.
    c.Refresh();
    EXPECT_EQ(RowsText(c), table.expected) << "table " << t << " while editing";
    c.Post();
    EXPECT_EQ(RowsText(c), table.expectedAfterEdit) << "table " << t << " after post";
  }
}
