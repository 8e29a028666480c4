/*
 * A dataset over one SQLite query that reads its rows into memory on opening and writes edits back
 * by rowid. Opening connects, prepares the statement (with a rowid column in front when an update
 * table is named), describes the columns, reads and converts the rows, and then defines the
 * fields. Posting and deleting build their own statements, find the row by the record's Key, and
 * need the FHasRowId that opening sets. FColumns, the field definitions and a record's Data share
 * one index, which leaves out the rowid column. The connection outlives a close and ends with a
 * new database name or the destructor.
 */
#include "framework/SqliteDataSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/DateTime.h"
#include "core/LazyLib.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Utf.h"

namespace {

// SQLite loads when a query first connects: most runs open no database.
// clang-format off
#define QV_SQLITE_ENTRIES(X) \
  X(sqlite3_bind_blob64) X(sqlite3_bind_double) X(sqlite3_bind_int) X(sqlite3_bind_int64) \
  X(sqlite3_bind_null) X(sqlite3_bind_parameter_count) X(sqlite3_bind_parameter_name) \
  X(sqlite3_bind_text) X(sqlite3_changes) X(sqlite3_close_v2) X(sqlite3_column_blob) \
  X(sqlite3_column_bytes) X(sqlite3_column_count) X(sqlite3_column_database_name) \
  X(sqlite3_column_decltype) X(sqlite3_column_double) X(sqlite3_column_int64) \
  X(sqlite3_column_name) X(sqlite3_column_origin_name) X(sqlite3_column_table_name) \
  X(sqlite3_column_text) X(sqlite3_column_type) X(sqlite3_errmsg) X(sqlite3_errstr) \
  X(sqlite3_extended_result_codes) X(sqlite3_finalize) X(sqlite3_last_insert_rowid) \
  X(sqlite3_open_v2) X(sqlite3_prepare_v2) X(sqlite3_step) X(sqlite3_table_column_metadata)
// clang-format on
namespace sqlite {
// Connect tests sqlite::Loaded() before its first call. The other calls work on an open FDb or on
// a statement made from it, so they come after that test.
QV_LAZY_LIBRARY(QV_SQLITE_SONAME, QV_SQLITE_ENTRIES)
}  // namespace sqlite

// The name under which the rewritten statement returns each row's rowid.
const char16_t* const RowIdColumn = u"qv$rowid";

// Makes an SQL identifier of a name. Quotes inside are doubled, so a"b becomes "a""b" and cannot
// end the identifier early.
String Quoted(const String& AName) {
  String out = u"\"";
  for (Char c : AName) {
    if (c == u'"') out += u'"';
    out += c;
  }
  return out + u"\"";
}

// SQLite returns null for the table and origin of a computed column. Here that becomes an empty
// string, which later code reads as having no origin.
String FromUtf8(const char* AText) { return AText ? UTF8ToString(AText) : String(); }

bool IsWordChar(Char c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u'$' ||
         c > 0x7F;
}

// A dataset filter compares with NULL to test for it ("Name = NULL" keeps
// the rows without a name), where SQL would answer unknown for every row:
// such a comparison becomes IS NULL or IS NOT NULL. Literals and quoted
// names are copied untouched.
String SqlFilterText(const String& AFilter) {
  // One pass from left to right, copying whole literals, quoted names and words. For example, Name
  // = NULL and Age<>null becomes Name IS NULL and Age IS NOT NULL; only the second needs a space
  // added before it.
  String out;
  const size_t n = AFilter.size();
  size_t i = 0;
  while (i < n) {
    const Char c = AFilter[i];
    Char close = 0;
    if (c == u'\'' || c == u'"' || c == u'`')
      close = c;
    else if (c == u'[')
      close = u']';
    if (close) {
      // In 'it''s' the pair in the middle is stepped over and the last quote ends the literal. A
      // closing bracket has no doubled form. A literal left open runs to the end of the text.
      size_t end = i + 1;
      // a doubled closing quote stands for itself
      while (end < n && (AFilter[end] != close || (end + 1 < n && AFilter[end + 1] == close && close != u']')))
        end += AFilter[end] == close ? 2 : 1;
      end = std::min(end + 1, n);
      out.append(AFilter, i, end - i);
      i = end;
      continue;
    }
    if (IsWordChar(c)) {
      size_t end = i;
      while (end < n && IsWordChar(AFilter[end])) ++end;
      // Words are copied whole, so that the scan does not stop inside one.
      out.append(AFilter, i, end - i);
      i = end;
      continue;
    }
    // Stays at i unless an operator starts here. The signs = and == ask for NULL, <> and != for
    // anything but NULL.
    size_t opEnd = i;
    bool negated = false;
    if (c == u'=')
      opEnd = i + (i + 1 < n && AFilter[i + 1] == u'=' ? 2 : 1);
    else if ((c == u'<' && i + 1 < n && AFilter[i + 1] == u'>') || (c == u'!' && i + 1 < n && AFilter[i + 1] == u'='))
      opEnd = i + 2, negated = true;
    if (opEnd > i) {
      size_t word = opEnd;
      while (word < n && AFilter[word] <= u' ') ++word;
      // NULL must end as a word: in a = NULLIF(b, c) the next character is a letter, so the
      // operator is copied unchanged.
      if (word + 4 <= n && AnsiUpperCase(AFilter.substr(word, 4)) == u"NULL" &&
          (word + 4 == n || !IsWordChar(AFilter[word + 4]))) {
        // the operator's own spacing stays on the left
        if (out.empty() || out.back() > u' ') out += u' ';
        out += negated ? u"IS NOT NULL" : u"IS NULL";
        i = word + 4;
        continue;
      }
      out.append(AFilter, i, opEnd - i);
      i = opEnd;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

bool Contains(const String& AUpperText, const char16_t* APart) { return AUpperText.find(APart) != String::npos; }

// The field type of a declared column type, by SQLite's own affinity rules
// where they decide, and by the usual names of dates and Booleans.
TFieldType FieldTypeOf(const String& ADeclared, Integer& ASize) {
  // The first match wins, so the order of the tests matters. VARCHAR(40) gives a wide string of
  // size 40, while VARCHAR without a length and TEXT give a memo. A computed column has no
  // declared type and becomes a variant.
  String t = AnsiUpperCase(ADeclared);
  ASize = 0;
  if (t.empty()) return DB::ftVariant;
  if (Contains(t, u"INT")) return DB::ftLargeint;
  if (Contains(t, u"CHAR") || Contains(t, u"CLOB") || Contains(t, u"TEXT")) {
    size_t open = t.find(u'(');
    if (open != String::npos && !Contains(t, u"CLOB") && !Contains(t, u"TEXT")) {
      Integer size = 0;
      // Reads digits up to the first other character, so CHAR(30, 2) has size 30. Size 0 counts as
      // no length.
      for (size_t i = open + 1; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) size = size * 10 + (t[i] - u'0');
      if (size > 0) {
        ASize = size;
        return DB::ftWideString;
      }
    }
    return DB::ftWideMemo;
  }
  if (Contains(t, u"BLOB")) return DB::ftBlob;
  if (Contains(t, u"REAL") || Contains(t, u"FLOA") || Contains(t, u"DOUB")) return DB::ftFloat;
  if (Contains(t, u"BOOL")) return DB::ftBoolean;
  // Must come before DATE and TIME, because DATETIME contains both words and TIMESTAMP contains
  // TIME.
  if (Contains(t, u"DATETIME") || Contains(t, u"TIMESTAMP")) return DB::ftDateTime;
  if (Contains(t, u"DATE")) return DB::ftDate;
  if (Contains(t, u"TIME")) return DB::ftTime;
  if (Contains(t, u"DEC") || Contains(t, u"NUM")) return DB::ftFloat;
  return DB::ftVariant;
}

bool IsDateType(TFieldType AType) { return AType == DB::ftDate || AType == DB::ftTime || AType == DB::ftDateTime; }

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (or with "T"), "HH:MM[:SS[.fff]]".
bool ParseIsoDateTime(const String& AText, TDateTime& AValue) {
  std::string s = StringToUTF8(AText);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, n = 0;
  double sec = 0;
  TDateTime date = 0, time = 0;
  const char* p = s.c_str();
  // %n stores how many characters were read. Asking for 10 demands the full width: 2024-1-5 stops
  // at 8, is not taken as a date, and then fails as a time too.
  if (std::sscanf(p, "%4d-%2d-%2d%n", &y, &mo, &d, &n) == 3 && n == 10) {
    if (!TryEncodeDate(static_cast<Word>(y), static_cast<Word>(mo), static_cast<Word>(d), date)) return false;
    p += n;
    if (*p == 0) {
      AValue = date;
      return true;
    }
    if (*p != ' ' && *p != 'T') return false;
    ++p;
  }
  // Reached with a date already read or, for a time alone, with date still 0. n is cleared because
  // the next scan sets it only when both numbers match.
  n = 0;
  int fields = std::sscanf(p, "%2d:%2d%n", &h, &mi, &n);
  if (fields != 2) return false;
  p += n;
  if (*p == ':') {
    int m = 0;
    if (std::sscanf(p + 1, "%lf%n", &sec, &m) != 1) return false;
    p += 1 + m;
  }
  // Nothing may follow the time, so a text with a zone such as 10:30Z is refused.
  if (*p != 0 || sec < 0 || sec >= 60) return false;
  double whole = std::floor(sec);
  auto msec = static_cast<Word>(std::lround((sec - whole) * 1000) % 1000);
  if (!TryEncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(whole), msec, time)) return false;
  // In a TDateTime before the zero day the time still counts away from zero: 6:00 on day -1 is -1
  // - 0.25 = -1.25, not -0.75.
  AValue = date + (date < 0 ? -time : time);
  return true;
}

String IsoText(TDateTime AValue, TFieldType AType) {
  // The separators are quoted so that FormatDateTime copies them as they stand and does not use
  // the regional ones. ParseIsoDateTime can then read the text back.
  if (AType == DB::ftDate) return FormatDateTime(u"yyyy\"-\"mm\"-\"dd", AValue);
  if (AType == DB::ftTime) return FormatDateTime(u"hh\":\"nn\":\"ss", AValue);
  // Also serves a date value bound without a date type, such as a parameter of another type: it
  // gets both date and time.
  return FormatDateTime(u"yyyy\"-\"mm\"-\"dd\" \"hh\":\"nn\":\"ss", AValue);
}

// Whether a posted value differs from the one read: type and value.
bool SameValue(const Variant& A, const Variant& B) {
  // Null and Empty both stand for no value, so going from one to the other is no change.
  bool nullA = VarIsNull(A) || VarIsEmpty(A), nullB = VarIsNull(B) || VarIsEmpty(B);
  if (nullA || nullB) return nullA == nullB;
  if (VarIsArray(A) || VarIsArray(B)) return VarIsArray(A) && VarIsArray(B) && VarArrayToBytes(A) == VarArrayToBytes(B);
  // The text '1' and the number 1 can be stored differently in SQLite, so a change of kind counts
  // as a change even if both look alike.
  if (VarIsStr(A) != VarIsStr(B)) return false;
  try {
    return VarCompareValue(A, B) == vrEqual;
  } catch (const Exception&) {
    // Values that cannot be compared count as different, so the post writes the new one.
    return false;
  }
}

}  // namespace

TSqliteQuery::TSqliteQuery(TComponent* AOwner)
    : TDataSet(AOwner), FSQL(std::make_unique<TStringList>()), FParams(std::make_unique<TParams>(this)) {
  // SQLChanged uses FParams, so the handler is set only when both objects exist.
  FSQL->SetOnChange([this](TObject*) { SQLChanged(); });
}

// Closes here and not in the base destructor, where virtual calls would no longer reach the
// overrides of this class. The connection goes last, after the close that may still need it.
TSqliteQuery::~TSqliteQuery() {
  Destroying();
  if (Active()) {
    try {
      Close();
    } catch (...) {
      // A destructor must not throw: the query goes, closed or not.
    }
  }
  Disconnect();
}

TStrings* TSqliteQuery::SQL() const { return FSQL.get(); }

void TSqliteQuery::SetSQL(TStrings* Value) { FSQL->Assign(Value); }

void TSqliteQuery::SetParams(TParams* Value) { FParams->AssignValues(Value); }

// Setting the same name again does nothing. A new one needs a closed dataset and drops the
// connection, so that the next Connect opens the new database.
void TSqliteQuery::SetDatabaseName(const String& Value) {
  if (FDatabaseName == Value) return;
  CheckInactive();
  Disconnect();
  FDatabaseName = Value;
}

void TSqliteQuery::SetUpdateTableName(const String& Value) {
  if (FUpdateTableName == Value) return;
  // The table name shapes the statement that opening prepares and the ones that posting runs, so
  // it must not change in between.
  CheckInactive();
  FUpdateTableName = Value;
}

void TSqliteQuery::SQLChanged() {
  // The rows in memory belong to the old text. While a form is being read the dataset is left as
  // it is.
  if (Active() && !ComponentState().Contains(csReading)) Close();
  // Reading a form: the parameters stream in after the text and keep their own list.
  FParams->ParseSQL(FSQL->Text(), true);
}

// Does nothing when already connected, so each opening may call it.
void TSqliteQuery::Connect() {
  if (FDb) return;
  if (FDatabaseName.empty()) DatabaseError(u"Missing DatabaseName");
  if (!sqlite::Loaded()) DatabaseError(FDatabaseName + u": " QV_SQLITE_SONAME u" cannot be loaded");
  sqlite3* db = nullptr;
  // Opened without SQLITE_OPEN_CREATE: a missing file is an error and does not become a new, empty
  // database.
  int rc = sqlite::sqlite3_open_v2(StringToFileName(FDatabaseName).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still returns a handle that holds the message. It is read before the
    // handle is closed, and without a handle the result code gives the text.
    String message = db ? FromUtf8(sqlite::sqlite3_errmsg(db)) : FromUtf8(sqlite::sqlite3_errstr(rc));
    sqlite::sqlite3_close_v2(db);
    DatabaseError(FDatabaseName + u": " + message);
  }
  sqlite::sqlite3_extended_result_codes(db, 1);
  FDb = db;
}

void TSqliteQuery::Disconnect() {
  if (!FDb) return;
  sqlite::sqlite3_close_v2(FDb);
  FDb = nullptr;
}

// SQLite keeps the message of the latest call on the connection, so this must run before another
// call replaces it.
void TSqliteQuery::SqliteError() const { DatabaseError(FromUtf8(sqlite::sqlite3_errmsg(FDb))); }

// Returns a statement that the caller must finalize. With ARaise false a failure gives null
// instead of an exception, which lets callers try another text.
sqlite3_stmt* TSqliteQuery::Prepare(const String& ASql, bool ARaise) const {
  sqlite3_stmt* statement = nullptr;
  std::string text = StringToUTF8(ASql);
  const char* tail = nullptr;
  int rc = sqlite::sqlite3_prepare_v2(FDb, text.c_str(), static_cast<int>(text.size()), &statement, &tail);
  if (rc != SQLITE_OK || !statement) {
    // The statement is null here and finalizing null does nothing, so the error message is still
    // there for SqliteError.
    sqlite::sqlite3_finalize(statement);
    if (ARaise) {
      // SQLite reports success with no statement for a text that is empty or only a comment, so
      // there is no SQLite message to show.
      if (rc == SQLITE_OK) DatabaseError(u"The SQL text holds no statement");
      SqliteError();
    }
    return nullptr;
  }
  // One statement only: a second one would run unseen.
  while (tail && *tail && (*tail == ' ' || *tail == '\t' || *tail == '\r' || *tail == '\n' || *tail == ';')) ++tail;
  if (tail && *tail) {
    sqlite::sqlite3_finalize(statement);
    if (ARaise) DatabaseError(u"The SQL text holds more than one statement");
    return nullptr;
  }
  return statement;
}

String TSqliteQuery::SelectText(bool AWithRowId) const {
  // Semicolons at the end must go because the text may be put in parentheses as a subquery.
  String sql = Trim(FSQL->Text());
  while (!sql.empty() && (sql.back() == u';' || sql.back() <= u' ')) sql.pop_back();
  if (AWithRowId) {
    // The rows of the update table, named by their rowids.
    String upper = AnsiUpperCase(sql);
    if (upper.rfind(u"SELECT", 0) != 0) return String();
    String rest = sql.substr(6);
    String qualifier = FUpdateTableName.empty() ? String() : Quoted(FUpdateTableName) + u".";
    // With update table Cust, SELECT Name FROM Cust becomes SELECT "Cust"._rowid_ AS "qv$rowid",
    // Name FROM Cust. A text that does not begin with SELECT gives an empty string, which means
    // that no rowids can be added.
    sql = u"SELECT " + qualifier + u"_rowid_ AS " + Quoted(RowIdColumn) + u"," + rest;
  }
  // The filter goes around the whole query, so it can use the names of the result columns. SELECT
  // * keeps the rowid column first.
  if (Filtered() && !Filter().empty()) sql = u"SELECT * FROM (" + sql + u") WHERE (" + SqlFilterText(Filter()) + u")";
  return sql;
}

void TSqliteQuery::BindValue(sqlite3_stmt* AStatement, Integer AIndex, const Variant& AValue, TFieldType AType) const {
  int rc;
  Word type = VarType(AValue) & varTypeMask;
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    rc = sqlite::sqlite3_bind_null(AStatement, AIndex);
  } else if (VarIsArray(AValue)) {
    std::vector<Byte> bytes = VarArrayToBytes(AValue);
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local buffer is gone before the
    // statement runs.
    rc = sqlite::sqlite3_bind_blob64(AStatement, AIndex, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  } else if (type == varDate || IsDateType(AType)) {
    // The type decides as well as the value: a plain number bound for a date field is also written
    // as ISO text.
    std::string text = StringToUTF8(IsoText(VarToDateTime(AValue), AType));
    rc = sqlite::sqlite3_bind_text(AStatement, AIndex, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  } else if (type == varBoolean) {
    // SQLite has no Boolean storage class, so true is stored as 1 and false as 0. ReadBooleans
    // turns them back.
    rc = sqlite::sqlite3_bind_int(AStatement, AIndex, AValue.AsBoolean() ? 1 : 0);
  } else if (VarIsOrdinal(AValue)) {
    rc = sqlite::sqlite3_bind_int64(AStatement, AIndex, AValue.AsInt64());
  } else if (VarIsFloat(AValue) || type == varCurrency) {
    rc = sqlite::sqlite3_bind_double(AStatement, AIndex, AValue.AsDouble());
  } else {
    std::string text = StringToUTF8(VarToStr(AValue));
    rc = sqlite::sqlite3_bind_text(AStatement, AIndex, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) SqliteError();
}

void TSqliteQuery::BindParams(sqlite3_stmt* AStatement) const {
  // SQLite numbers parameters from 1, and a name used several times has a single number.
  for (int i = 1; i <= sqlite::sqlite3_bind_parameter_count(AStatement); ++i) {
    String name = FromUtf8(sqlite::sqlite3_bind_parameter_name(AStatement, i));
    // Positional ones are the caller's.
    if (name.empty()) continue;
    // The reported name includes its prefix, such as the colon of :Id, which is cut off for the
    // search.
    TParam* p = FParams->FindParam(name.substr(1));
    if (!p) DatabaseError(Format(u"Parameter '%s' not found", {name.substr(1)}));
    BindValue(AStatement, i, p->Value(), p->DataType());
  }
}

Variant TSqliteQuery::ReadValue(sqlite3_stmt* AStatement, Integer AColumn) const {
  // Goes by the type of the stored value and not by the declared one, since SQLite lets each row
  // of a column hold a different type.
  switch (sqlite::sqlite3_column_type(AStatement, AColumn)) {
    case SQLITE_INTEGER: return Variant(static_cast<Int64>(sqlite::sqlite3_column_int64(AStatement, AColumn)));
    case SQLITE_FLOAT: return Variant(sqlite::sqlite3_column_double(AStatement, AColumn));
    case SQLITE_TEXT: {
      // The text is fetched before its length, because fetching may convert the value. Passing the
      // length keeps zero characters inside the text.
      auto* text = reinterpret_cast<const char*>(sqlite::sqlite3_column_text(AStatement, AColumn));
      return Variant(UTF8ToString(std::string_view(text, sqlite::sqlite3_column_bytes(AStatement, AColumn))));
    }
    case SQLITE_BLOB:
      return VarArrayFromBytes(sqlite::sqlite3_column_blob(AStatement, AColumn),
                               sqlite::sqlite3_column_bytes(AStatement, AColumn));
    default: return Variant::Null();
  }
}

namespace {

// The rows a query reads, each with its rowid (0 when it has none).
using TReadRows = std::vector<std::pair<std::vector<Variant>, Int64>>;

// Dates stored as ISO texts read as dates; a column holding anything else stays as it is stored.
void ReadIsoDates(std::vector<TFieldType>& ATypes, TReadRows& ARows) {
  // Checks a whole column before converting any of it, so that a column is not left half
  // converted. One text that is no date turns the field into a variant; nulls do not count against
  // it, and a column with only nulls keeps its date type.
  for (size_t c = 0; c < ATypes.size(); ++c) {
    if (!IsDateType(ATypes[c])) continue;
    bool dates = true;
    for (auto& row : ARows) {
      const Variant& v = row.first[c];
      TDateTime d;
      if (!VarIsNull(v) && !(VarIsStr(v) && ParseIsoDateTime(VarToStr(v), d))) dates = false;
    }
    if (!dates) {
      ATypes[c] = DB::ftVariant;
      continue;
    }
    for (auto& row : ARows) {
      TDateTime d;
      if (!VarIsNull(row.first[c]) && ParseIsoDateTime(VarToStr(row.first[c]), d)) row.first[c] = Variant::FromDate(d);
    }
  }
}

// Only integers are converted, with any value but 0 as true. Texts and nulls stay as they were
// read.
void ReadBooleans(const std::vector<TFieldType>& ATypes, TReadRows& ARows) {
  for (auto& row : ARows)
    for (size_t c = 0; c < ATypes.size(); ++c)
      if (ATypes[c] == DB::ftBoolean && VarIsOrdinal(row.first[c])) row.first[c] = Variant(row.first[c].AsInt64() != 0);
}

}  // namespace

// What opening learns of the result columns besides their names, and the rows it reads.
struct TSqliteQuery::TOpenResult {
  // The vectors run in parallel, one entry per result column without the rowid, and the values in
  // each row use the same index.
  std::vector<TFieldType> Types;
  std::vector<Integer> Sizes;
  std::vector<bool> AutoInc;
  TReadRows Rows;
};

void TSqliteQuery::InternalOpen() {
  Connect();
  // The statement as written first, so that its own faults are reported as they are.
  sqlite3_stmt* plain = Prepare(SelectText(false), true);
  sqlite::sqlite3_finalize(plain);
  sqlite3_stmt* statement = PrepareOpenStatement();
  // Finalizes the statement on every way out, including an exception from binding or reading.
  struct TFinalize {
    sqlite3_stmt* S;
    ~TFinalize() { sqlite::sqlite3_finalize(S); }
  } finalize{statement};
  BindParams(statement);
  // PrepareOpenStatement has just set FHasRowId. With a rowid the query's own columns start at 1.
  const Integer first = FHasRowId ? 1 : 0;
  TOpenResult result;
  DescribeColumns(statement, first, result);
  ReadRows(statement, first, result);
  // Conversion comes before the fields are defined, because it may change a column's type to
  // variant.
  ReadIsoDates(result.Types, result.Rows);
  ReadBooleans(result.Types, result.Rows);
  DefineFields(result);
  for (auto& row : result.Rows) AddRecord(std::move(row.first), row.second);
}

// The statement that reads the rows: with the rowids of the update table
// when there is one, and then FHasRowId is set.
sqlite3_stmt* TSqliteQuery::PrepareOpenStatement() {
  sqlite3_stmt* statement = nullptr;
  // Cleared first and set only on success, so a failed opening leaves the dataset read-only.
  FHasRowId = false;
  if (FUpdateTableName.empty()) return Prepare(SelectText(false), true);
  String text = SelectText(true);
  if (!text.empty()) statement = Prepare(text, false);
  if (!statement) {
    // The table may be the only one of the query, under another name.
    String saved = FUpdateTableName;
    // SelectText takes its qualifier from this member, so it is emptied for one call and put back
    // at once. For SELECT c.Name FROM Cust c the name "Cust" is hidden by the alias, but a bare
    // _rowid_ still works.
    FUpdateTableName.clear();
    String unqualified = SelectText(true);
    FUpdateTableName = saved;
    if (!unqualified.empty()) statement = Prepare(unqualified, false);
  }
  if (!statement) DatabaseError(Format(u"The rows of table '%s' cannot be found in the query", {FUpdateTableName}));
  FHasRowId = true;
  return statement;
}

// The result columns from AFirst on: their names and origins, and the field
// type, size and auto-increment of each.
void TSqliteQuery::DescribeColumns(sqlite3_stmt* AStatement, Integer AFirst, TOpenResult& AResult) {
  // The rowid column is not counted, so it never becomes a field.
  const Integer count = sqlite::sqlite3_column_count(AStatement) - AFirst;
  FColumns.assign(count, {});
  AResult.Types.assign(count, TFieldType());
  AResult.Sizes.assign(count, 0);
  AResult.AutoInc.assign(count, false);
  for (Integer c = 0; c < count; ++c) {
    TColumn& col = FColumns[c];
    col.Name = FromUtf8(sqlite::sqlite3_column_name(AStatement, c + AFirst));
    col.Table = FromUtf8(sqlite::sqlite3_column_table_name(AStatement, c + AFirst));
    col.Origin = FromUtf8(sqlite::sqlite3_column_origin_name(AStatement, c + AFirst));
    AResult.Types[c] = FieldTypeOf(FromUtf8(sqlite::sqlite3_column_decltype(AStatement, c + AFirst)), AResult.Sizes[c]);
    // Only a column that comes straight from a table can be looked up there.
    if (!col.Table.empty() && !col.Origin.empty()) AResult.AutoInc[c] = IsAutoInc(AStatement, c + AFirst, col);
  }
}

// Whether the table column that a result column reads gets its values from SQLite.
bool TSqliteQuery::IsAutoInc(sqlite3_stmt* AStatement, Integer AIndex, const TColumn& AColumn) const {
  // A column declared INT PRIMARY KEY does not count: only the exact type INTEGER makes a key
  // another name for the rowid.
  const char* declared = nullptr;
  int notNull = 0, primaryKey = 0, autoIncrement = 0;
  // The metadata must come from the database the column belongs to, which may be an attached one.
  std::string db = FromUtf8(sqlite::sqlite3_column_database_name(AStatement, AIndex)).empty()
                       ? std::string("main")
                       : std::string(sqlite::sqlite3_column_database_name(AStatement, AIndex));
  if (sqlite::sqlite3_table_column_metadata(FDb, db.c_str(), StringToUTF8(AColumn.Table).c_str(),
                                            StringToUTF8(AColumn.Origin).c_str(), &declared, nullptr, &notNull,
                                            &primaryKey, &autoIncrement) != SQLITE_OK)
    return false;
  // An INTEGER PRIMARY KEY is the rowid: SQLite gives it its values.
  return autoIncrement || (primaryKey && declared && AnsiSameText(FromUtf8(declared), u"INTEGER"));
}

void TSqliteQuery::ReadRows(sqlite3_stmt* AStatement, Integer AFirst, TOpenResult& AResult) const {
  const Integer count = static_cast<Integer>(AResult.Types.size());
  for (;;) {
    int rc = sqlite::sqlite3_step(AStatement);
    if (rc == SQLITE_DONE) break;
    // Anything but a row or the end is an error, so a read that breaks off raises and does not
    // pass for a shorter result.
    if (rc != SQLITE_ROW) SqliteError();
    std::vector<Variant> values(count);
    for (Integer c = 0; c < count; ++c) values[c] = ReadValue(AStatement, c + AFirst);
    // Column 0 is the rowid, later the record's Key in UPDATE and DELETE. Without an update table
    // the key is 0 and is not used.
    Int64 key = FHasRowId ? sqlite::sqlite3_column_int64(AStatement, 0) : 0;
    AResult.Rows.emplace_back(std::move(values), key);
  }
}

// One field for each column, a name taken twice made unique with a number.
void TSqliteQuery::DefineFields(const TOpenResult& AResult) {
  FieldDefs()->BeginUpdate();
  FieldDefs()->Clear();
  for (size_t c = 0; c < FColumns.size(); ++c) {
    String name = FColumns[c].Name;
    // Three columns called ID become ID, ID_1 and ID_2. Each candidate is checked against the
    // names already given.
    for (Integer n = 1; FieldDefs()->Find(name); ++n) name = FColumns[c].Name + u"_" + IntToStr(n);
    // Only the field name changes; Origin keeps the table's column name, which posting needs.
    FColumns[c].Name = name;
    TFieldDef* d = FieldDefs()->AddFieldDef();
    d->SetName(name);
    d->SetDataType(AResult.Types[c]);
    d->SetSize(AResult.Sizes[c]);
    d->SetAutoInc(AResult.AutoInc[c]);
  }
  FieldDefs()->EndUpdate();
}

// The connection stays open, so the next opening can use it again.
void TSqliteQuery::InternalClose() { FColumns.clear(); }

void TSqliteQuery::InternalRefresh() { ReloadRecords(); }

// The filter is part of the SQL text, so a new one needs the rows read again. A pending edit is
// settled first, before its record is replaced.
void TSqliteQuery::FilterChanged() {
  CheckBrowseMode();
  ReloadRecords();
  TDataSet::FilterChanged();
}

// Computed columns and those of joined tables are left out of the INSERT and UPDATE statements.
// Table names are compared without regard to case.
bool TSqliteQuery::IsUpdatable(Integer AColumn) const {
  const TColumn& c = FColumns[AColumn];
  return !c.Origin.empty() && AnsiSameText(c.Table, FUpdateTableName);
}

// AValues and ATypes run in parallel and fill the question marks in order. The statement must
// return no rows: the single step has to end with SQLITE_DONE.
void TSqliteQuery::Execute(const String& ASql, const std::vector<Variant>& AValues,
                           const std::vector<TFieldType>& ATypes) {
  sqlite3_stmt* statement = Prepare(ASql, true);
  struct TFinalize {
    sqlite3_stmt* S;
    ~TFinalize() { sqlite::sqlite3_finalize(S); }
  } finalize{statement};
  for (size_t i = 0; i < AValues.size(); ++i) BindValue(statement, static_cast<Integer>(i) + 1, AValues[i], ATypes[i]);
  if (sqlite::sqlite3_step(statement) != SQLITE_DONE) SqliteError();
}

// An update needs AOldRecord for comparison; an insert does not touch it.
void TSqliteQuery::InternalPost(TRecord& ARecord, const TRecord* AOldRecord, bool AInserting) {
  if (!FHasRowId) DatabaseError(u"Cannot modify a read-only dataset");
  String table = Quoted(FUpdateTableName);
  std::vector<Variant> values;
  std::vector<TFieldType> types;
  String columns, marks;
  for (Integer c = 0; c < static_cast<Integer>(FColumns.size()); ++c) {
    if (!IsUpdatable(c)) continue;
    const Variant& v = ARecord.Data[c];
    // An insert leaves out empty values so that the table's defaults apply. An update takes only
    // changed columns, so changing the name alone gives UPDATE "Cust" SET "Name" = ? WHERE _rowid_
    // = ?.
    if (AInserting ? (VarIsNull(v) || VarIsEmpty(v)) : SameValue(v, AOldRecord->Data[c])) continue;
    if (AInserting) {
      columns += (columns.empty() ? u"" : u", ") + Quoted(FColumns[c].Origin);
      marks += marks.empty() ? u"?" : u", ?";
    } else {
      columns += (columns.empty() ? u"" : u", ") + Quoted(FColumns[c].Origin) + u" = ?";
    }
    values.push_back(v);
    types.push_back(FieldDefs()->Items(c)->DataType());
  }
  if (AInserting) {
    // With no values at all an empty column list would not be valid SQL, hence DEFAULT VALUES.
    Execute(columns.empty() ? u"INSERT INTO " + table + u" DEFAULT VALUES"
                            : u"INSERT INTO " + table + u" (" + columns + u") VALUES (" + marks + u")",
            values, types);
    // Read straight after the insert, before another one on this connection can replace it.
    ARecord.Key = sqlite::sqlite3_last_insert_rowid(FDb);
    // The rowid column holds the new key even where the query no longer selects the row.
    for (Integer c = 0; c < static_cast<Integer>(FColumns.size()); ++c)
      if (IsUpdatable(c) && FieldDefs()->Items(c)->AutoInc()) ARecord.Data[c] = Variant(ARecord.Key);
  } else {
    // Nothing has changed, so no statement is run and the row is not read again.
    if (columns.empty()) return;
    // The key is added last because its question mark stands in the WHERE clause, after those of
    // the columns.
    values.push_back(Variant(ARecord.Key));
    types.push_back(DB::ftLargeint);
    Execute(u"UPDATE " + table + u" SET " + columns + u" WHERE _rowid_ = ?", values, types);
    // No changed row means that none with this rowid was there any more.
    if (sqlite::sqlite3_changes(FDb) == 0) DatabaseError(u"Record not found or changed by another user");
  }
  // The row as the table holds it now: defaults, generated keys, affinities.
  String again = u"SELECT * FROM (" + SelectText(true) + u") WHERE " + Quoted(RowIdColumn) + u" = ?";
  if (sqlite3_stmt* s = Prepare(again, false)) {
    struct TFinalize {
      sqlite3_stmt* S;
      ~TFinalize() { sqlite::sqlite3_finalize(S); }
    } finalize{s};
    BindParams(s);
    // The rowid's question mark is the last in the text, so its number equals the parameter count.
    // BindParams has filled the named ones and skipped this one.
    sqlite::sqlite3_bind_int64(s, sqlite::sqlite3_bind_parameter_count(s), ARecord.Key);
    // If the query no longer returns the row, for instance because of its filter, the record keeps
    // the values as posted.
    if (sqlite::sqlite3_step(s) == SQLITE_ROW) {
      for (Integer c = 0; c < static_cast<Integer>(FColumns.size()); ++c) {
        // Column 0 is the rowid, so field c is read from column c + 1.
        Variant v = ReadValue(s, c + 1);
        TFieldType type = FieldDefs()->Items(c)->DataType();
        TDateTime d;
        // The same conversions as on opening, but for one value: the field type is already fixed,
        // so a text that is no date stays a text.
        if (IsDateType(type) && VarIsStr(v) && ParseIsoDateTime(VarToStr(v), d)) v = Variant::FromDate(d);
        if (type == DB::ftBoolean && VarIsOrdinal(v)) v = Variant(v.AsInt64() != 0);
        ARecord.Data[c] = v;
      }
    }
  }
}

// Deletes by rowid alone, so the row goes whatever its other columns now hold.
void TSqliteQuery::InternalDelete(TRecord& ARecord) {
  if (!FHasRowId) DatabaseError(u"Cannot modify a read-only dataset");
  Execute(u"DELETE FROM " + Quoted(FUpdateTableName) + u" WHERE _rowid_ = ?", {Variant(ARecord.Key)}, {DB::ftLargeint});
  if (sqlite::sqlite3_changes(FDb) == 0) DatabaseError(u"Record not found or changed by another user");
}

namespace {
const TPropInfo SqliteQueryProps[] = {
    QV_PROP_BOOL(TSqliteQuery, Active, false),
    QV_PROP_STR(TSqliteQuery, DatabaseName),
    QV_PROP_STR(TSqliteQuery, Filter),
    QV_PROP_BOOL(TSqliteQuery, Filtered, false),
    QV_PROP_SET(TSqliteQuery, FilterOptions, &DBFilterOptionInfo, 0),
    QV_DATASET_EVENT_PROPS(TSqliteQuery),
    QV_PROP_CLASS(TSqliteQuery, SQL, TStrings),
    QV_PROP_CLASS(TSqliteQuery, Params, TParams),
    QV_PROP_STR(TSqliteQuery, UpdateTableName),
};
// The comma expression registers the class while the program's static objects are set up, and true
// is only there to give the constant a value.
const bool SqliteQueryRegistered = (RegisterClass(TSqliteQuery::StaticClass()), true);
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TSqliteQuery, TDataSet, SqliteQueryProps)
