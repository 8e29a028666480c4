// Random filters over random tables, evaluated by the criteria and by
// sqlite3 on the same rows through the filter text as a WHERE clause.
//
// Differences in Null logic are by design: a condition on a Null row value
// is true or false here where SQL answers "unknown". Rows with a Null in a
// column that a non-null test reads are therefore left out of the
// comparison; null tests themselves are compared on every row.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "core/Utf.h"
#include "tests/ui/data/FilterTestUtil.h"
#include "tests/support/SqliteRun.h"
#include "ui/data/cxVariants.h"

namespace {

constexpr int ColumnCount = 3;
constexpr int RowCount = 40;

// A column's flag decides the type of its values in the rows, in the SQL table and in the filters,
// so a comparison never mixes text and numbers.
struct TTable {
  bool textColumn[ColumnCount];
  std::vector<TTestRow> rows;
};

// Everything random comes from one seeded engine, so a run repeats with the same standard library.
// Adding or removing a draw shifts all that follow it.
class TGenerator {
 public:
  explicit TGenerator(unsigned seed) : FRandom(seed) {}
  // Both bounds can be drawn.
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  // The length may be 0, so empty strings occur beside Nulls and must be told apart from them.
  String Text(const char16_t* alphabet, int maxLength) {
    String s;
    int n = Int(0, maxLength);
    int letters = static_cast<int>(std::char_traits<char16_t>::length(alphabet));
    for (int i = 0; i < n; ++i) s += alphabet[Int(0, letters - 1)];
    return s;
  }
  Variant Value(bool text) { return text ? Variant(Text(u"abc", 3)) : Variant(Int(-5, 5)); }

  TTable Table() {
    TTable t;
    for (bool& b : t.textColumn) b = Chance(50);
    for (int r = 0; r < RowCount; ++r) {
      TTestRow row;
      for (int c = 0; c < ColumnCount; ++c) row.push_back(Chance(12) ? Variant::Null() : Value(t.textColumn[c]));
      t.rows.push_back(row);
    }
    return t;
  }

  // Fills a list with 1..3 entries; nested lists down to depth 2.
  void Fill(TTestCriteria& criteria, TcxFilterCriteriaItemList* list, const TTable& t, int depth,
            std::set<int>& valueColumns) {
    int n = Int(1, 3);
    for (int i = 0; i < n; ++i) {
      if (depth < 2 && Chance(25)) {
        // The cast relies on the Boolean operators being numbered 0 to 3. The depth limit of 2
        // ends the recursion.
        Fill(criteria, list->AddItemList(static_cast<TcxFilterBoolOperatorKind>(Int(0, 3))), t, depth + 1,
             valueColumns);
        continue;
      }
      int column = Int(0, ColumnCount - 1);
      bool text = t.textColumn[column];
      TObject* link = criteria.Columns[column].get();
      // Numbers stop at 11, which keeps the two pattern operators, 12 and 13, for text columns.
      int choice = Int(0, text ? 13 : 11);
      TcxFilterOperatorKind kind;
      Variant value;
      if (choice <= 5) {
        // The first six operators of the enumeration are taken by number, so their order matters
        // here.
        kind = static_cast<TcxFilterOperatorKind>(choice);
        value = Value(text);
      } else if (choice <= 7) {
        kind = choice == 6 ? foBetween : foNotBetween;
        // The bounds are not sorted. A pair such as 4 and -2 is wanted too, and must select
        // nothing in a between test on both sides.
        value = cxVariants::CreateBetweenArray(Value(text), Value(text));
      } else if (choice <= 9) {
        kind = choice == 8 ? foInList : foNotInList;
        value = cxVariants::CreateListArray(Value(text));
        // One value is in the list already, so it ends up with one to three, possibly repeated.
        for (int k = Int(0, 2); k > 0; --k) cxVariants::AddListArrayValue(value, Value(text));
      } else if (choice <= 11) {
        kind = choice == 10 ? foEqual : foNotEqual;
        value = Variant::Null();
      } else {
        kind = choice == 12 ? foLike : foNotLike;
        value = Variant(Text(u"abc%_", 4));
      }
      // A null test works on Null rows in both engines, so it does not mark its column. A column
      // marked here makes the caller leave out rows that are Null in it.
      if (!VarIsNull(value)) valueColumns.insert(column);
      list->AddItem(link, kind, value, u"");
    }
  }

 private:
  std::mt19937 FRandom;
};

std::string SqlValue(const Variant& v) {
  if (VarIsNull(v)) return "NULL";
  // No quotes need doubling, since the generated text consists of the letters a, b and c.
  if (VarIsStr(v)) return "'" + StringToUTF8(VarToStr(v)) + "'";
  return StringToUTF8(VarToStr(v));
}

// The filter text is SQL but for the null tests.
std::string WhereText(TTestCriteria& c) {
  // In SQL a comparison with NULL is never true, so "(c1 = NULL)" has to become "(c1 IS NULL)".
  // The closing parenthesis is part of the search text, and the search goes on after each
  // replacement.
  std::string text = StringToUTF8(c.FilterText());
  for (auto [from, to] :
       {std::pair<std::string, std::string>{" <> NULL)", " IS NOT NULL)"}, {" = NULL)", " IS NULL)"}}) {
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
      text.replace(p, from.size(), to);
  }
  return text;
}

}  // namespace

TEST(FilterSqliteCheck, RandomFiltersSelectTheSameRowsAsSqlite) {
  TGenerator gen(20240515);
  // Counts compared rows over all filters, at most 25 * 20 * 40 = 20000. The last check wants more
  // than a third of that.
  int compared = 0;
  for (int table = 0; table < 25; ++table) {
    TTable t = gen.Table();
    std::ostringstream sql;
    sql << "PRAGMA case_sensitive_like=ON;\nCREATE TABLE t(id INTEGER";
    for (int c = 0; c < ColumnCount; ++c) sql << ", c" << c << (t.textColumn[c] ? " TEXT" : " INTEGER");
    sql << ");\n";
    for (int r = 0; r < RowCount; ++r) {
      sql << "INSERT INTO t VALUES(" << r;
      for (const Variant& v : t.rows[r]) sql << ", " << SqlValue(v);
      sql << ");\n";
    }
    struct TQuery {
      std::set<int> expected;  // rows the criteria selects, among those compared
      std::set<int> skipped;
      std::string where;
    };
    std::vector<TQuery> queries;
    for (int f = 0; f < 20; ++f) {
      TTestCriteria c;
      // The name is built from a single digit, so it matches the SQL column names for up to ten
      // columns.
      for (int k = 0; k < ColumnCount; ++k) c.AddColumn(u"c" + String(1, char16_t(u'0' + k)));
      std::set<int> valueColumns;
      gen.Fill(c, c.Root(), t, 0, valueColumns);
      // Has to come before the filter text is taken and the rows are matched, or the two sides
      // would use different filters.
      c.Root()->SetBoolOperatorKind(static_cast<TcxFilterBoolOperatorKind>(gen.Int(0, 3)));
      TQuery q;
      q.where = WhereText(c);
      for (int r = 0; r < RowCount; ++r) {
        bool hasNull = false;
        // One Null in a marked column leaves the row out, even if another condition would have
        // decided the result.
        for (int col : valueColumns) hasNull |= VarIsNull(t.rows[r][col]);
        if (hasNull)
          q.skipped.insert(r);
        else if (c.MatchData(&t.rows[r]))
          q.expected.insert(r);
      }
      // The # line comes ahead of the ids, so a query that selects no rows still has its place in
      // the output.
      sql << "SELECT '#';\nSELECT id FROM t WHERE " << q.where << " ORDER BY id;\n";
      queries.push_back(q);
    }
    std::string output;
    TSqliteRun run = RunSqliteScript(sql.str(), "qv_filter_check_" + std::to_string(table), output);
    // Without sqlite3 there is nothing to compare with, so the test is skipped rather than failed.
    if (run == TSqliteRun::Missing) GTEST_SKIP() << output;
    ASSERT_EQ(run, TSqliteRun::Done) << output;

    std::istringstream out(output);
    std::string line;
    // The first # moves this to 0; lines before it belong to no query.
    int index = -1;
    std::vector<std::set<int>> selected(queries.size());
    while (std::getline(out, line)) {
      if (line == "#")
        ++index;
      else if (index >= 0 && !line.empty())
        selected[index].insert(std::stoi(line));
    }
    // A missing marker would pair results with the wrong filters, so the test stops here.
    ASSERT_EQ(index + 1, static_cast<int>(queries.size()));
    for (size_t i = 0; i < queries.size(); ++i) {
      std::set<int> fromSqlite;
      // SQLite saw all the rows, so the skipped ones are taken out of its answer before the sets
      // are compared.
      for (int r : selected[i])
        if (!queries[i].skipped.count(r)) fromSqlite.insert(r);
      EXPECT_EQ(queries[i].expected, fromSqlite) << "table " << table << " WHERE " << queries[i].where;
      compared += RowCount - static_cast<int>(queries[i].skipped.size());
    }
  }
  // The comparison must not have been emptied by skipped rows.
  EXPECT_GT(compared, 25 * 20 * RowCount / 3);
}
