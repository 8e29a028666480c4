#pragma once
// Runs a script through Debian's sqlite3 on an in-memory database, started
// with an argument vector. Tests skip when the program is missing.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/Process.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

enum class TSqliteRun { Done, Missing, Failed };

// sqlite3 with the arguments. Output holds the standard output, or why the
// run failed or could not start.
inline TSqliteRun RunSqlite(const std::vector<std::string>& arguments, std::string& output) {
  TProcess sqlite;
  sqlite.SetProgram(u"sqlite3");
  for (const std::string& a : arguments) sqlite.Arguments().push_back(UTF8ToString(a));
  if (!sqlite.Start()) {
    output = "sqlite3 is not installed: " + StringToUTF8(sqlite.ErrorMessage());
    return TSqliteRun::Missing;
  }
  bool ended = sqlite.WaitFor(60000);
  if (!ended || sqlite.ExitCode() != 0) {
    output = ended ? sqlite.ErrorOutput() : std::string("sqlite3 did not end");
    return TSqliteRun::Failed;
  }
  output = sqlite.Output();
  return TSqliteRun::Done;
}

// A script on an in-memory database.
inline TSqliteRun RunSqliteScript(const std::string& script, const std::string& name, std::string& output) {
  // a folder of its own: parallel runs of the same test never share the script
  qvTest::TTempDir dir("qv-sqlite");
  const std::string path = (dir.Path() / (name + ".sql")).string();
  std::ofstream(path) << script;
  return RunSqlite({"-batch", ":memory:", ".read " + path}, output);
}
