#pragma once
// Runs a script through Debian's sqlite3 on an in-memory database, started
// with an argument vector. Tests skip when the program is missing.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "core/Process.h"
#include "core/Utf.h"

enum class TSqliteRun { Done, Missing, Failed };

// Output holds the standard output, or why the run failed or could not start.
inline TSqliteRun RunSqliteScript(const std::string& script, const std::string& name, std::string& output) {
  std::string path = testing::TempDir() + name + ".sql";
  std::ofstream(path) << script;
  TProcess sqlite;
  sqlite.SetProgram(u"sqlite3");
  sqlite.Arguments() = {u"-batch", u":memory:", UTF8ToString(".read " + path)};
  if (!sqlite.Start()) {
    std::remove(path.c_str());
    output = "sqlite3 is not installed: " + StringToUTF8(sqlite.ErrorMessage());
    return TSqliteRun::Missing;
  }
  bool ended = sqlite.WaitFor(60000);
  std::remove(path.c_str());
  if (!ended || sqlite.ExitCode() != 0) {
    output = ended ? sqlite.ErrorOutput() : std::string("sqlite3 did not end");
    return TSqliteRun::Failed;
  }
  output = sqlite.Output();
  return TSqliteRun::Done;
}
