#pragma once
// A dataset over an SQL statement of an SQLite database file. Opening runs
// the statement with its ":name" parameters and reads its rows; the column
// types declared in the tables give the field types. With UpdateTableName
// set, posted edits, inserts and deletes are written to that table by
// rowid; without it the query is read-only. A filter text runs as a WHERE
// over the statement. SQLite's errors raise EDatabaseError with its message.

#include <memory>
#include <vector>

#include "framework/DB.h"

class TStrings;
class TStringList;
struct sqlite3;
struct sqlite3_stmt;

class TSqliteQuery : public TDataSet {
  QV_CLASS(TSqliteQuery, TDataSet)
 public:
  explicit TSqliteQuery(TComponent* AOwner);
  ~TSqliteQuery() override;

  // The database file; it must exist.
  const String& DatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const String& Value);
  // Changing the text closes the query and makes its parameters anew,
  // keeping the values of those that stay.
  TStrings* SQL() const;
  void SetSQL(TStrings* Value);
  TParams* Params() const { return FParams.get(); }
  void SetParams(TParams* Value);
  TParam* ParamByName(const String& Name) const { return FParams->ParamByName(Name); }
  const String& UpdateTableName() const { return FUpdateTableName; }
  void SetUpdateTableName(const String& Value);

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void InternalPost(TRecord& ARecord, const TRecord* AOldRecord, bool AInserting) override;
  void InternalDelete(TRecord& ARecord) override;
  void InternalRefresh() override;
  bool CanModifyData() const override { return !FUpdateTableName.empty(); }
  void FilterChanged() override;

 private:
  // A result column: its name, and the table column it reads, if any.
  struct TColumn {
    String Name;
    String Table;
    String Origin;
  };
  void Connect();
  void Disconnect();
  [[noreturn]] void SqliteError() const;
  sqlite3_stmt* Prepare(const String& ASql, bool ARaise) const;
  String SelectText(bool AWithRowId) const;
  void BindParams(sqlite3_stmt* AStatement) const;
  void BindValue(sqlite3_stmt* AStatement, Integer AIndex, const Variant& AValue, TFieldType AType) const;
  Variant ReadValue(sqlite3_stmt* AStatement, Integer AColumn) const;
  // What opening learns of the result columns, and the rows it reads.
  struct TOpenResult;
  sqlite3_stmt* PrepareOpenStatement();
  void DescribeColumns(sqlite3_stmt* AStatement, Integer AFirst, TOpenResult& AResult);
  bool IsAutoInc(sqlite3_stmt* AStatement, Integer AIndex, const TColumn& AColumn) const;
  void ReadRows(sqlite3_stmt* AStatement, Integer AFirst, TOpenResult& AResult) const;
  void DefineFields(const TOpenResult& AResult);
  void Execute(const String& ASql, const std::vector<Variant>& AValues, const std::vector<TFieldType>& ATypes);
  bool IsUpdatable(Integer AColumn) const;
  void SQLChanged();

  String FDatabaseName;
  std::unique_ptr<TStringList> FSQL;
  std::unique_ptr<TParams> FParams;
  String FUpdateTableName;
  sqlite3* FDb = nullptr;
  std::vector<TColumn> FColumns;
  bool FHasRowId = false;
};
