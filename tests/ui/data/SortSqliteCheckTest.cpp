// Random tables sorted by the row engine and by sqlite3 with
// ORDER BY ..., rowid: both must give the same record order. Columns hold
// one type each (integer, real without NaN, ASCII text), with Nulls.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tests/ui/data/DataControllerTestUtil.h"
#include "tests/ui/data/SqliteTestUtil.h"

namespace {

enum TKind { kInt, kReal, kText };

struct TSortCase {
  std::vector<TKind> kinds;
  std::vector<std::vector<Variant>> rows;
  std::vector<std::pair<int, TcxDataSortOrder>> order;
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

}  // namespace

TEST(SortSqliteCheck, RandomSortsGiveTheSameOrderAsSqlite) {
  std::mt19937 random(20261212);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<TSortCase> cases;
  std::ostringstream sql;
  for (int t = 0; t < 40; ++t) {
    TSortCase c;
    int columns = pick(1, 3), rows = pick(0, 60);
    for (int k = 0; k < columns; ++k) c.kinds.push_back(static_cast<TKind>(pick(0, 2)));
    for (int r = 0; r < rows; ++r) {
      std::vector<Variant> row;
      for (TKind kind : c.kinds) {
        if (pick(1, 100) <= 15) {
          row.push_back(Variant::Null());
        } else if (kind == kInt) {
          row.push_back(Variant(pick(-4, 4)));
        } else if (kind == kReal) {
          row.push_back(Variant(pick(-12, 12) / 4.0));
        } else {
          String s;
          for (int n = pick(0, 3); n > 0; --n) s += static_cast<char16_t>(u"abAB"[pick(0, 3)]);
          row.push_back(Variant(s));
        }
      }
      c.rows.push_back(row);
    }
    std::vector<int> used(columns);
    for (int k = 0; k < columns; ++k) used[k] = k;
    std::shuffle(used.begin(), used.end(), random);
    for (int k = 0, n = pick(1, columns); k < n; ++k)
      c.order.push_back({used[k], pick(0, 1) ? soAscending : soDescending});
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
    sql << "SELECT '#';\nSELECT rowid FROM t" << t << " ORDER BY ";
    for (auto& [col, dir] : c.order) sql << "c" << col << (dir == soDescending ? " DESC" : " ASC") << ", ";
    sql << "rowid;\n";
    cases.push_back(std::move(c));
  }
  std::string output;
  TSqliteRun run = RunSqliteScript(sql.str(), "qv_sort_check", output);
  if (run == TSqliteRun::Missing) GTEST_SKIP() << output;
  ASSERT_EQ(run, TSqliteRun::Done) << output;

  std::vector<std::string> expected;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line == "#") expected.emplace_back();
    else if (!expected.empty()) expected.back() += (expected.back().empty() ? "" : " ") + line;
  }
  ASSERT_EQ(expected.size(), cases.size());
  for (size_t t = 0; t < cases.size(); ++t) {
    TcxDataController c(nullptr);
    for (TKind kind : cases[t].kinds)
      SetUpItems(c, {kind == kInt ? TcxIntegerValueType::Class() : kind == kReal ? TcxFloatValueType::Class()
                                                                                  : TcxStringValueType::Class()});
    AddRows(c, cases[t].rows);
    c.BeginUpdate();
    for (auto& [col, dir] : cases[t].order) c.ChangeSorting(col, dir);
    c.EndUpdate();
    EXPECT_EQ(RowsText(c), expected[t]) << "table " << t;
  }
}
