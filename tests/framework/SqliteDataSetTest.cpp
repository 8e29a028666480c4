// The SQLite query against Debian's sqlite3 on a database file made by the
// test: what the query reads equals what sqlite3 prints, and what it writes
// sqlite3 reads back. Tests skip when sqlite3 is missing.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>

#include "core/DateTime.h"
#include "core/StringList.h"
#include "core/Utf.h"
#include "framework/SqliteDataSet.h"
#include "tests/support/SqliteRun.h"
#include "tests/support/TestSupport.h"

using qvTest::MessageOf;

namespace {

// sqlite3 with the arguments; false (and the reason in AOutput) when it
// cannot start or fails.
bool SqliteOk(const std::vector<std::string>& AArguments, std::string& AOutput) {
  return RunSqlite(AArguments, AOutput) == TSqliteRun::Done;
}

// A JSON value of sqlite3 -json: null, a number or a text.
struct TJsonValue {
  // Kind says which of the other two members holds anything. It starts as null, so a parsed null
  // needs no assignment and leaves Number and Text at their defaults.
  enum { kNull, kNumber, kText } Kind = kNull;
  double Number = 0;
  std::string Text;
};
using TJsonRow = std::map<std::string, TJsonValue>;

// The array of flat objects that sqlite3 -json prints.
std::vector<TJsonRow> ParseJsonRows(const std::string& s) {
  // Both lambdas below share the cursor i by reference, so each call picks up where the last one
  // stopped.
  std::vector<TJsonRow> rows;
  size_t i = 0;
  // Commas and colons are skipped like blanks, so the loops never look for them. That is enough
  // for output of a known shape; it does not check that the JSON is well formed.
  auto skip = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == ',' || s[i] == ':')) ++i;
  };
  // Called with the cursor on the opening quote, and leaves it one past the closing quote. Keys
  // and text values both go through here.
  auto text = [&] {
    std::string out;
    for (++i; i < s.size() && s[i] != '"'; ++i) {
      if (s[i] == '\\') {
        char e = s[++i];
        if (e == 'n')
          out += '\n';
        else if (e == 't')
          out += '\t';
        else if (e == 'u') {
          out += static_cast<char>(std::stoi(s.substr(i + 1, 4), nullptr, 16));
          i += 4;
        } else
          out += e;
      } else {
        out += s[i];
      }
    }
    ++i;
    return out;
  };
  skip();
  // Output that does not begin with an array, empty output included, gives no rows rather than an
  // error.
  if (i >= s.size() || s[i] != '[') return rows;
  ++i;
  // One pass reads one object. The closing bracket or the end of the text is no opening brace and
  // so ends the loop.
  for (skip(); i < s.size() && s[i] == '{'; skip()) {
    ++i;
    TJsonRow row;
    for (skip(); i < s.size() && s[i] != '}'; skip()) {
      std::string key = text();
      skip();
      TJsonValue v;
      if (s[i] == '"') {
        v.Kind = TJsonValue::kText;
        v.Text = text();
      } else if (s.compare(i, 4, "null") == 0) {
        // The value is null already, so only the cursor has to pass the word.
        i += 4;
      } else {
        size_t used = 0;
        v.Kind = TJsonValue::kNumber;
        // stod reads the longest number at the start of the rest and reports its length: for 1.25
        // followed by a comma, used is 4 and the cursor lands on the comma.
        v.Number = std::stod(s.substr(i), &used);
        i += used;
      }
      // The map orders a row by column name, so the order of the columns in the SELECT is lost and
      // values are found by key.
      row[key] = v;
    }
    ++i;
    rows.push_back(row);
  }
  return rows;
}

// Gives each test a database of its own with the same five rows. The query under test and the
// sqlite3 helpers work on the same file, so each side sees what the other has written.
class SqliteQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    FFile = StringToUTF8(FDir.File("data.db"));
    std::string script = StringToUTF8(FDir.File("make.sql"));
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before sqlite3 reads it. The rows put NULL beside values close to it: an
    // empty note in row 5 against NULL in row 2, an empty blob in row 3 against NULL in rows 2 and
    // 4.
    std::ofstream(script) << "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL,\n"
                             "  note VARCHAR(20), born DATE, flag BOOLEAN, data BLOB);\n"
                             "INSERT INTO t VALUES(1, 'apple', 5, 1.25, 'red', '2020-01-02', 1, x'00ff');\n"
                             "INSERT INTO t VALUES(2, 'Banana', NULL, 0.5, NULL, NULL, 0, NULL);\n"
                             "INSERT INTO t VALUES(3, 'cherry', 12, NULL, 'dark red', '1999-12-31', NULL, x'');\n"
                             "INSERT INTO t VALUES(4, NULL, 7, -3.75, 'none', '2024-02-29', 1, NULL);\n"
                             "INSERT INTO t VALUES(5, 'apricot', 2, 2.0, '', NULL, 0, x'41');\n";
    std::string output;
    // A failure here does not fail the test. It is only remembered, and each test has to check
    // FHaveSqlite first and skip with the output as its reason.
    FHaveSqlite = SqliteOk({"-batch", FFile, ".read " + script}, output);
    FSkip = output;
  }

  // Returns the default list form: one line a row, columns parted by a bar, NULL printed as
  // nothing. A failed run is recorded as a test failure, but the output is still returned.
  std::string Sqlite(const std::string& sql) {
    std::string output;
    EXPECT_TRUE(SqliteOk({"-batch", FFile, sql}, output)) << output;
    return output;
  }

  // The JSON form keeps NULL and an empty text apart, which the list form cannot.
  std::string SqliteJson(const std::string& sql) {
    std::string output;
    EXPECT_TRUE(SqliteOk({"-json", FFile, sql}, output)) << output;
    return output;
  }

  void OpenQuery(TSqliteQuery& q, const String& sql) {
    q.SetDatabaseName(UTF8ToString(FFile));
    q.SQL()->SetText(sql);
    q.Open();
  }

  qvTest::TTempDir FDir{"qv-sqlite"};
  std::string FFile;
  bool FHaveSqlite = false;
  std::string FSkip;
};

}  // namespace

TEST_F(SqliteQuery, ValuesNullsAndTypesReadAsSqlite3PrintsThem) {
  if (!FHaveSqlite) GTEST_SKIP() << FSkip;
  TSqliteQuery q(nullptr);
  OpenQuery(q, u"SELECT id, name, qty, price, note, born, flag FROM t ORDER BY id");
  struct TType {
    const char16_t* name;
    TFieldType type;
    // Only note expects a size, the 20 of its VARCHAR(20).
    Integer size;
  } types[] = {{u"id", DB::ftLargeint, 0}, {u"name", DB::ftWideMemo, 0},    {u"qty", DB::ftLargeint, 0},
               {u"price", DB::ftFloat, 0}, {u"note", DB::ftWideString, 20}, {u"born", DB::ftDate, 0},
               {u"flag", DB::ftBoolean, 0}};
  ASSERT_EQ(q.FieldCount(), 7);
  for (auto& t : types) {
    EXPECT_EQ(q.FieldByName(t.name)->DataType(), t.type) << StringToUTF8(t.name);
    EXPECT_EQ(q.FieldByName(t.name)->Size(), t.size) << StringToUTF8(t.name);
  }
  // An INTEGER PRIMARY KEY gets its value from SQLite when none is given; qty is an INTEGER too
  // but has no such rule.
  EXPECT_TRUE(q.FieldByName(u"id")->AutoInc());
  EXPECT_FALSE(q.FieldByName(u"qty")->AutoInc());
  EXPECT_FALSE(q.CanModify());  // no update table

  std::vector<TJsonRow> rows =
      ParseJsonRows(SqliteJson("SELECT id, name, qty, price, note, born, flag FROM t ORDER BY id;"));
  ASSERT_EQ(rows.size(), 5u);
  // The loop below pairs rows by position, which needs equal counts and the same ORDER BY on both
  // sides.
  ASSERT_EQ(q.RecordCount(), 5);
  q.First();
  for (const TJsonRow& row : rows) {
    for (auto& [key, value] : row) {
      TField* f = q.FieldByName(UTF8ToString(key));
      std::string where = key + " of " + std::to_string(q.RecNo());
      if (value.Kind == TJsonValue::kNull) {
        EXPECT_TRUE(f->IsNull()) << where;
      } else if (value.Kind == TJsonValue::kNumber && f->DataType() == DB::ftBoolean) {
        EXPECT_EQ(f->AsBoolean(), value.Number != 0) << where;
      } else if (value.Kind == TJsonValue::kNumber) {
        ASSERT_FALSE(f->IsNull()) << where;
        EXPECT_DOUBLE_EQ(f->AsFloat(), value.Number) << where;
      } else if (f->DataType() == DB::ftDate) {
        // The date is stored as text, so it is formatted back to the same form; the quotes keep
        // the dashes literal.
        EXPECT_EQ(StringToUTF8(FormatDateTime(u"yyyy\"-\"mm\"-\"dd", f->AsDateTime())), value.Text) << where;
      } else {
        EXPECT_EQ(StringToUTF8(f->AsString()), value.Text) << where;
      }
    }
    q.Next();
  }
  EXPECT_TRUE(q.Eof());
  q.Locate(u"id", Variant(1), {});
  EXPECT_TRUE(q.FieldByName(u"flag")->AsBoolean());
  EXPECT_EQ(q.FieldByName(u"flag")->DisplayText(), u"True");

  // Blobs as bytes.
  TSqliteQuery blobs(nullptr);
  OpenQuery(blobs, u"SELECT data FROM t ORDER BY id");
  EXPECT_EQ(blobs.Fields()->Fields(0)->DataType(), DB::ftBlob);
  std::vector<std::vector<Byte>> bytes;
  for (blobs.First(); !blobs.Eof(); blobs.Next()) {
    TField* f = blobs.Fields()->Fields(0);
    // The single byte EE stands for NULL, as no stored blob equals it. Row 3 can then show as an
    // empty blob, distinct from the NULL of rows 2 and 4.
    bytes.push_back(f->IsNull() ? std::vector<Byte>{0xEE} : VarArrayToBytes(f->Value()));
  }
  EXPECT_EQ(bytes, (std::vector<std::vector<Byte>>{{0x00, 0xff}, {0xEE}, {}, {0xEE}, {0x41}}));
  blobs.First();
  // Capitals mark a blob with a value (row 1), small letters a NULL (row 2).
  EXPECT_EQ(blobs.Fields()->Fields(0)->DisplayText(), u"(BLOB)");
  blobs.Next();
  EXPECT_EQ(blobs.Fields()->Fields(0)->DisplayText(), u"(blob)");
}

TEST_F(SqliteQuery, PostedEditsInsertsAndDeletesAreWhatSqlite3ReadsBack) {
  if (!FHaveSqlite) GTEST_SKIP() << FSkip;
  TSqliteQuery q(nullptr);
  // Naming the table to update is what makes the query modifiable.
  q.SetUpdateTableName(u"t");
  OpenQuery(q, u"SELECT id, name, qty, born, flag FROM t WHERE id < 5 ORDER BY id");
  EXPECT_TRUE(q.CanModify());
  ASSERT_TRUE(q.Locate(u"id", Variant(2), {}));
  // Taken before the edit, the delete and the append, and used again after the refresh.
  TBookmark two = q.Bookmark();
  q.Edit();
  q.FieldByName(u"name")->SetAsString(u"blue \"berry\"");
  q.FieldByName(u"qty")->SetAsInteger(40);
  q.FieldByName(u"born")->SetAsDateTime(EncodeDate(2001, 9, 8));
  q.Post();
  ASSERT_TRUE(q.Locate(u"id", Variant(3), {}));
  q.Delete();
  q.Append();
  q.FieldByName(u"name")->SetAsString(u"new");
  q.FieldByName(u"flag")->SetAsBoolean(true);
  q.Post();
  // The generated key is read back into the record.
  Int64 id = q.FieldByName(u"id")->AsLargeInt();
  EXPECT_EQ(id, 6);
  // Row 5 lies outside the query and must come through unchanged. The new row got key 6, one above
  // the highest existing key, and its unset columns are NULL.
  EXPECT_EQ(Sqlite("SELECT id, name, qty, born, flag FROM t ORDER BY id;"),
            "1|apple|5|2020-01-02|1\n2|blue \"berry\"|40|2001-09-08|0\n4||7|2024-02-29|1\n5|apricot|2||0\n6|new|||1\n");
  // Refreshing keeps the bookmarks of the rows that stay.
  q.Refresh();
  // Rows 1, 2 and 4 are left: row 3 was deleted, and the appended row 6 does not meet id < 5 once
  // the query runs again.
  EXPECT_EQ(q.RecordCount(), 3);
  ASSERT_TRUE(q.BookmarkValid(two));
  q.GotoBookmark(two);
  EXPECT_EQ(q.FieldByName(u"name")->AsString(), u"blue \"berry\"");
  // A row deleted behind the query's back is reported, not ignored.
  Sqlite("DELETE FROM t WHERE id = 2;");
  q.Edit();
  q.FieldByName(u"qty")->SetAsInteger(1);
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.Post(); }), "Record not found or changed by another user");
  // The refused Post leaves the edit pending, so it is dropped here.
  q.Cancel();
}

TEST_F(SqliteQuery, ParametersAndFilterTextSelectWhatSqlite3Selects) {
  if (!FHaveSqlite) GTEST_SKIP() << FSkip;
  // Builds the ids one to a line, the same form sqlite3 prints for a single column, so the two
  // strings compare directly.
  auto ids = [](TSqliteQuery& q) {
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) out += std::to_string(q.FieldByName(u"id")->AsInteger()) + "\n";
    return out;
  };
  TSqliteQuery q(nullptr);
  q.SetDatabaseName(UTF8ToString(FFile));
  q.SQL()->SetText(u"SELECT id, name, qty, price, note FROM t WHERE qty > :least OR name = :name ORDER BY id");
  // The parameters exist as soon as the text is set, before the query is opened.
  ASSERT_EQ(q.Params()->Count(), 2);
  q.ParamByName(u"least")->SetValue(Variant(6));
  q.ParamByName(u"name")->SetValue(Variant(u"apple"));
  q.Open();
  // Rows 3 and 4 pass by quantity (12 and 7) and row 1 by name, so both sides give 1, 3, 4.
  EXPECT_EQ(ids(q), Sqlite("SELECT id FROM t WHERE qty > 6 OR name = 'apple' ORDER BY id;"));
  q.Close();
  q.ParamByName(u"least")->SetValue(Variant(2));
  // A cleared parameter counts as NULL, and a comparison with NULL is never true. Only qty > 2
  // selects now: rows 1, 3 and 4.
  q.ParamByName(u"name")->Clear();
  q.Open();
  EXPECT_EQ(ids(q), Sqlite("SELECT id FROM t WHERE qty > 2 OR name = NULL ORDER BY id;"));

  // Filter texts in the form the filter criteria write them.
  const char* filters[] = {
      "(qty > 4) AND (name LIKE 'a%')",    "name IS NULL", "(note IS NOT NULL) OR (qty <= 2)", "price BETWEEN 0 AND 2",
      "NOT (name IN ('apple', 'cherry'))",
  };
  // The filter works on the three open rows, while sqlite3 gets the same condition joined to the
  // WHERE clause. NULL has to follow SQL's rules: the last filter selects nothing, because the
  // NULL name of row 4 makes NOT IN unknown, not true.
  for (const char* filter : filters) {
    q.SetFilter(UTF8ToString(filter));
    q.SetFiltered(true);
    EXPECT_EQ(ids(q),
              Sqlite(std::string("SELECT id FROM t WHERE (qty > 2 OR name = NULL) AND (") + filter + ") ORDER BY id;"))
        << filter;
  }
  q.SetFiltered(false);
  EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(SqliteQuery, BrokenStatementsFilesAndReadOnlyQueriesRaise) {
  if (!FHaveSqlite) GTEST_SKIP() << FSkip;
  TSqliteQuery q(nullptr);
  q.SetDatabaseName(UTF8ToString(FFile));
  q.SQL()->SetText(u"SELEC * FRM t");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.Open(); }), "near \"SELEC\": syntax error");
  // A failed Open leaves the query closed, so the same object can take a new text and try again.
  EXPECT_FALSE(q.Active());
  q.SQL()->SetText(u"SELECT missing FROM t");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.Open(); }), "no such column: missing");
  q.SQL()->SetText(u"SELECT * FROM t; DELETE FROM t");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.Open(); }), "The SQL text holds more than one statement");

  std::string notDb = StringToUTF8(FDir.File("text.db"));
  std::ofstream(notDb) << "This is not a database, only some text that is long enough to fill a header page.\n";
  TSqliteQuery other(nullptr);
  other.SetDatabaseName(UTF8ToString(notDb));
  other.SQL()->SetText(u"SELECT * FROM t");
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { other.Open(); }), "file is not a database");
  // A missing file has to raise; it must not be created as an empty database.
  other.SetDatabaseName(UTF8ToString(StringToUTF8(FDir.File("missing.db"))));
  EXPECT_NE(MessageOf<EDatabaseError>([&] { other.Open(); }).find("unable to open database file"), std::string::npos);

  q.SQL()->SetText(u"SELECT id, name FROM t");
  q.Open();
  // No update table was named, so Edit raises before the state leaves browsing.
  EXPECT_EQ(MessageOf<EDatabaseError>([&] { q.Edit(); }), "Cannot modify a read-only dataset");
  EXPECT_EQ(q.State(), dsBrowse);
}
