/*
 * Starts real child processes and checks what comes back: captured output, exit status, error
 * codes and texts. Most tests run a helper program that acts on its arguments, such as writing
 * bytes, printing its folder or a variable, sleeping or killing itself. A TProcess is set up
 * first, then started, then waited for, and its results are read after that. The environment tests
 * at the end change state of the whole test process, so they undo their changes.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "core/Env.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Process.h"
#include "core/Utf.h"

namespace {

const String kChild = UTF8ToString(QV_TEST_CHILD);

// Runs the test child with the arguments to its end (at most 20 s).
struct TRun {
  // When Start fails the wait is skipped and ended stays false, so a test that asserts ended also
  // covers a failed start.
  explicit TRun(std::vector<String> args, const String& folder = String()) {
    p.SetProgram(kChild);
    p.Arguments() = std::move(args);
    p.SetCurrentDirectory(folder);
    started = p.Start();
    ended = started && p.WaitFor(20000);
  }
  TProcess p;
  bool started = false, ended = false;
};

TEST(Process, AChildWritingAMegabyteToEachOutputNeverHangsAndAllOfItIsKept) {
  // A Linux pipe holds 64 KiB by default, far less than this megabyte. Both pipes must be drained
  // while the child runs: reading one to its end first would leave the child blocked on the other.
  TRun r({u"--err", u"1048576", u"--out", u"1048576", u"--exit", u"3"});
  ASSERT_TRUE(r.started) << StringToUTF8(r.p.ErrorMessage());
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(r.p.ErrorOutput(), std::string(1048576, 'e'));
  EXPECT_EQ(r.p.Output(), std::string(1048576, 'o'));
  EXPECT_EQ(r.p.ExitCode(), 3);
  EXPECT_FALSE(r.p.Running());
}

TEST(Process, TheExitStatusIsTheExitCodeOrTheKillingSignalPlus128) {
  struct Case {
    std::vector<String> Args;
    Integer Status;
  };
  const Case cases[] = {
      {{}, 0},
      {{u"--exit", u"7"}, 7},
      {{u"--exit", u"255"}, 255},
      {{u"--kill"}, 128 + 9},
  };
  // The last case ends by signal 9, so the status is 128 + 9 = 137, while plain exit codes up to
  // 255 come through unchanged.
  for (const Case& c : cases) {
    TRun r(c.Args);
    ASSERT_TRUE(r.ended);
    EXPECT_EQ(r.p.ExitCode(), c.Status);
  }
}

TEST(Process, AProgramThatCannotStartIsAClearError) {
  // Failures met while starting the child must come back from Start itself. A missing folder gives
  // ENOENT too, and its message still names the program, not the folder.
  struct Case {
    String Program;
    String Folder;
    Integer Code;
    String Message;
  };
  const Case cases[] = {
      {u"/nonexistent/qv-program", u"", ENOENT,
       u"Cannot start program \"/nonexistent/qv-program\": No such file or directory"},
      {u"qv-no-such-program-on-path", u"", ENOENT,
       u"Cannot start program \"qv-no-such-program-on-path\": No such file or directory"},
      {u"", u"", ENOENT, u"Cannot start program \"\": No such file or directory"},
      {u"/dev/null", u"", EACCES, u"Cannot start program \"/dev/null\": Permission denied"},
      {kChild, u"/nonexistent-folder", ENOENT, u"Cannot start program \"" + kChild + u"\": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Program));
    TProcess p;
    p.SetProgram(c.Program);
    p.SetCurrentDirectory(c.Folder);
    EXPECT_FALSE(p.Start());
    EXPECT_EQ(p.ErrorCode(), c.Code);
    EXPECT_EQ(GetLastError(), c.Code);
    EXPECT_EQ(p.ErrorMessage(), c.Message);
    EXPECT_FALSE(p.Running());
    // -1 stands for no exit status, as the child never ran.
    EXPECT_EQ(p.ExitCode(), -1);
  }
}

TEST(Process, ArgumentsReachTheChildVerbatimWithoutAShell) {
  // A shell would split, expand or strip these. The empty string must also arrive as an argument
  // of its own.
  const std::vector<String> tricky = {u"two words", u"\"quoted\"", u"$HOME", u"a;b|c", u"*", u"", u"\u00e9t\u00e9"};
  std::vector<String> args = {u"--args"};
  args.insert(args.end(), tricky.begin(), tricky.end());
  TRun r(args);
  ASSERT_TRUE(r.ended);
  std::string expected;
  // The child prints each argument on its own line, so the empty one shows as a blank line.
  for (const String& a : tricky) expected += StringToUTF8(a) + "\n";
  EXPECT_EQ(r.p.Output(), expected);
}

// A file name is the system's bytes: one that is not UTF-8 reaches the
// child as it is, as an argument and as its folder.
TEST(Process, NamesThatAreNotUtf8ReachTheChildByteForByte) {
  // The byte E9 before an ASCII character or the end of the name is malformed UTF-8, so a plain
  // UTF-8 conversion could not carry it there and back.
  const std::string folder = (std::filesystem::temp_directory_path() / "qv-proc-caf\xe9").string();
  std::filesystem::create_directories(folder);
  TRun r({u"--cwd", u"--args", FileNameToString(folder + "/latin1_caf\xe9.mp4")}, FileNameToString(folder));
  // Removed before the assertion, because a failing ASSERT leaves the test at once. The child has
  // normally ended by now, since TRun waits for it.
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(r.ended) << StringToUTF8(r.p.ErrorMessage());
  EXPECT_EQ(r.p.Output(), folder + "\n" + folder + "/latin1_caf\xe9.mp4\n");
}

TEST(Process, TheChildGetsItsFolderAndTheEnvironmentAsSetHere) {
  ASSERT_TRUE(SetEnvironmentVariable(u"QV_TEST_VALUE", u"from the parent"));
  TRun r({u"--cwd", u"--env", u"QV_TEST_VALUE"}, u"/tmp");
  ASSERT_TRUE(r.ended);
  EXPECT_EQ(r.p.Output(), "/tmp\nfrom the parent\n");
  ASSERT_TRUE(UnsetEnvironmentVariable(u"QV_TEST_VALUE"));
  TRun unset({u"--env", u"QV_TEST_VALUE"});
  // The child prints this marker for a variable that does not exist, which keeps it apart from an
  // empty one.
  EXPECT_EQ(unset.p.Output(), "<unset>\n");
}

// A path to the program relative to our folder names the same program
// when the child starts in another folder.
TEST(Process, ARelativeProgramPathIsOursNotTheChildsFolders) {
  // ("./name" where the tests run in the child's own folder)
  std::string relative = std::filesystem::relative(StringToUTF8(kChild)).string();
  // A bare name without a slash would be searched for on PATH, so it gets a leading "./".
  if (relative.find('/') == std::string::npos) relative = "./" + relative;
  ASSERT_NE(relative[0], '/');
  TProcess p;
  p.SetProgram(UTF8ToString(relative));
  p.Arguments() = {u"--cwd"};
  p.SetCurrentDirectory(u"/");
  ASSERT_TRUE(p.Start()) << StringToUTF8(p.ErrorMessage());
  ASSERT_TRUE(p.WaitFor(20000));
  EXPECT_EQ(p.Output(), "/\n");
}

TEST(Process, TheChildsOwnEntriesReplaceOrAddVariablesAndLeaveThisProcesssAlone) {
  ASSERT_TRUE(SetEnvironmentVariable(u"QV_TEST_VALUE", u"from the parent"));
  ASSERT_TRUE(SetEnvironmentVariable(u"QV_TEST_KEPT", u"kept"));
  TProcess p;
  p.SetProgram(kChild);
  p.Arguments() = {u"--env", u"QV_TEST_VALUE", u"--env", u"QV_TEST_KEPT", u"--env", u"QV_TEST_NEW"};
  // The first equals sign ends the name, so QV_TEST_NEW gets the value "a=b". QV_TEST_KEPT is not
  // listed and must still be inherited.
  p.Environment() = {u"QV_TEST_VALUE=for the child", u"QV_TEST_NEW=a=b"};
  ASSERT_TRUE(p.Start()) << StringToUTF8(p.ErrorMessage());
  ASSERT_TRUE(p.WaitFor(20000));
  EXPECT_EQ(p.Output(), "for the child\nkept\na=b\n");
  EXPECT_EQ(GetEnvironmentVariable(u"QV_TEST_VALUE"), u"from the parent");
  EXPECT_EQ(GetEnvironmentVariable(u"QV_TEST_NEW"), u"");
  TProcess bad;
  bad.SetProgram(kChild);
  // An entry without an equals sign makes Start fail with EINVAL.
  bad.Environment() = {u"NO_EQUALS_SIGN"};
  EXPECT_FALSE(bad.Start());
  EXPECT_EQ(bad.ErrorCode(), EINVAL);
  UnsetEnvironmentVariable(u"QV_TEST_VALUE");
  UnsetEnvironmentVariable(u"QV_TEST_KEPT");
}

TEST(Process, AWaitWithALimitReturnsFalseWhileTheChildRuns) {
  TProcess p;
  p.SetProgram(kChild);
  p.Arguments() = {u"--out", u"10", u"--sleep", u"400"};
  p.SetHideWindow(true);
  ASSERT_TRUE(p.Start());
  EXPECT_GT(p.ProcessID(), 0);
  // The child sleeps 400 ms, so a wait of 20 ms runs out first. The process must stay usable after
  // that: the later wait without a limit still collects output and exit code.
  EXPECT_FALSE(p.WaitFor(20));
  EXPECT_TRUE(p.Running());
  EXPECT_EQ(p.ExitCode(), -1);
  EXPECT_TRUE(p.WaitFor());
  EXPECT_EQ(p.Output(), std::string(10, 'o'));
  EXPECT_EQ(p.ExitCode(), 0);
  // A TProcess runs once. A second Start is a misuse and raises, unlike a program that cannot
  // start, which returns false.
  EXPECT_THROW(p.Start(), EInvalidOperation);
}

TEST(Process, ADebianProgramRunsThroughItsArgumentVector) {
  TProcess p;
  p.SetProgram(u"head");
  p.Arguments() = {u"-c", u"1048576", u"/dev/zero"};
  ASSERT_TRUE(p.Start()) << StringToUTF8(p.ErrorMessage());
  ASSERT_TRUE(p.WaitFor(20000));
  EXPECT_EQ(p.Output().size(), 1048576u);
  EXPECT_EQ(p.ExitCode(), 0);
}

// ---------------------------------------------------------------------------

TEST(Environment, VariablesAreSetReadAndUnsetAndBadNamesRefused) {
  EXPECT_TRUE(SetEnvironmentVariable(u"QV_ENV_TEST", u"v\u00e4lue"));
  EXPECT_TRUE(EnvironmentVariableExists(u"QV_ENV_TEST"));
  EXPECT_EQ(GetEnvironmentVariable(u"QV_ENV_TEST"), u"v\u00e4lue");
  // An empty value still counts as set; only unsetting removes the variable.
  EXPECT_TRUE(SetEnvironmentVariable(u"QV_ENV_TEST", u""));
  EXPECT_TRUE(EnvironmentVariableExists(u"QV_ENV_TEST"));
  EXPECT_TRUE(UnsetEnvironmentVariable(u"QV_ENV_TEST"));
  EXPECT_FALSE(EnvironmentVariableExists(u"QV_ENV_TEST"));
  EXPECT_EQ(GetEnvironmentVariable(u"QV_ENV_TEST"), u"");

  // The explicit length of 3 keeps the embedded null, where a plain literal would stop at it. The
  // C environment cannot hold such a name, nor one with an equals sign.
  for (const String& bad : {String(u""), String(u"A=B"), String(u"A\0B", 3)}) {
    EXPECT_FALSE(SetEnvironmentVariable(bad, u"x"));
    EXPECT_FALSE(UnsetEnvironmentVariable(bad));
  }
  EXPECT_FALSE(SetEnvironmentVariable(u"QV_ENV_TEST", String(u"a\0b", 3)));
}

TEST(Environment, TheCurrentFolderChangesOnlyToAFolderThatExists) {
  // The current folder belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  const String before = GetCurrentDir();
  ASSERT_FALSE(before.empty());
  EXPECT_TRUE(SetCurrentDir(u"/tmp"));
  EXPECT_EQ(GetCurrentDir(), u"/tmp");
  EXPECT_FALSE(SetCurrentDir(u"/nonexistent-folder"));
  EXPECT_EQ(GetLastError(), ENOENT);
  EXPECT_FALSE(SetCurrentDir(u""));
  EXPECT_EQ(GetCurrentDir(), u"/tmp");
  EXPECT_TRUE(SetCurrentDir(before));
}

}  // namespace
