#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/BMDThread.h"
#include "app/DVDAuthoring.h"
#include "app/JobTable.h"
#include "core/Env.h"
#include "core/Files.h"
#include "core/Utf.h"
#include "MpegFixture.h"
#include "tests/support/TestSupport.h"

using namespace DVDAuthoring;

namespace {

// Runs xmllint on a file and returns what it wrote, with its exit code when not 0.
std::string Xmllint(std::vector<String> arguments, const String& file) {
  arguments.push_back(file);
  Integer exitCode = -1;
  String output, error;
  if (!ExecuteAndWait(u"xmllint", arguments, exitCode, output, error)) return StringToUTF8(error);
  std::string text = StringToUTF8(output);
  if (exitCode != 0) text += "<exit " + std::to_string(exitCode) + ">";
  return text;
}

// Points the temporary folder and PATH at a test folder for the test's run.
class DVDAuthoringTest : public ::testing::Test {
 protected:
  qvTest::TTempDir FDir{"qv-dvd"};
  String FTmp, FPath, FRuntime;
  void SetUp() override {
    FTmp = GetEnvironmentVariable(u"TMPDIR");
    FPath = GetEnvironmentVariable(u"PATH");
    FRuntime = GetEnvironmentVariable(u"XDG_RUNTIME_DIR");
    UnsetEnvironmentVariable(u"XDG_RUNTIME_DIR");
    std::filesystem::create_directories(FDir.Path() / "tmp");
    SetEnvironmentVariable(u"TMPDIR", FDir.File("tmp"));
  }
  void TearDown() override {
    SetEnvironmentVariable(u"PATH", FPath);
    if (FRuntime.empty())
      UnsetEnvironmentVariable(u"XDG_RUNTIME_DIR");
    else
      SetEnvironmentVariable(u"XDG_RUNTIME_DIR", FRuntime);
    if (FTmp.empty())
      UnsetEnvironmentVariable(u"TMPDIR");
    else
      SetEnvironmentVariable(u"TMPDIR", FTmp);
  }
  // A stand-in dvdauthor first on PATH, running the given shell body.
  void FakeDVDAuthor(const std::string& body) {
    std::filesystem::create_directories(FDir.Path() / "bin");
    const auto file = FDir.Path() / "bin" / "dvdauthor";
    qvTest::WriteFile(file, "#!/bin/sh\n" + body + "\n");
    chmod(file.c_str(), 0755);
    SetEnvironmentVariable(u"PATH", FDir.File("bin") + u":" + FPath);
  }
  String MakeMpeg(const std::string& name) {
    qvTest::WriteFile(FDir.Path() / name, "not really an MPEG program stream");
    return FDir.File(name);
  }
};

}  // namespace

TEST(DiscTarget, VariantsGiveNormSizeFilterAndAspect) {
  struct Case {
    const char16_t* Output;
    const char16_t* Variant;
    bool NTSC;
    const char16_t* Size;
    const char16_t* Filter;
    const char16_t* Aspect;
  } cases[] = {
      {u"DVD", u"DVD(NTSC 16:9)", true, u"720x480", u"scale=720:480", u"16:9"},
      {u"DVD", u"DVD(NTSC 4:3)", true, u"720x480", u"scale=720:480", u"4:3"},
      {u"DVD", u"DVD(PAL 16:9)", false, u"720x576", u"scale=720:576", u"16:9"},
      {u"DVD", u"DVD(PAL 4:3)", false, u"720x576", u"scale=720:576", u"4:3"},
      {u"VCD", u"VCD(NTSC)", true, u"352x240", u"scale=352:240", u""},
      {u"VCD", u"VCD(PAL)", false, u"352x288", u"scale=352:288", u""},
      {u"SVCD", u"SVCD(NTSC)", true, u"480x480", u"scale=480:480", u""},
      {u"SVCD", u"SVCD(PAL)", false, u"480x576", u"scale=480:576", u""},
  };
  for (const Case& c : cases) {
    TDiscTarget t;
    ASSERT_TRUE(DiscTargetOf(c.Output, c.Variant, t)) << StringToUTF8(c.Variant);
    EXPECT_EQ(t.Target, c.Output);
    EXPECT_EQ(t.NTSC, c.NTSC) << StringToUTF8(c.Variant);
    EXPECT_EQ(t.FrameSize, c.Size);
    EXPECT_EQ(t.ScaleFilter, c.Filter);
    EXPECT_EQ(t.FrameAspectRatio, c.Aspect);
  }
  TDiscTarget t;
  EXPECT_FALSE(DiscTargetOf(u"MP4", u"DVD(PAL 4:3)", t));
  EXPECT_FALSE(DiscTargetOf(u"DVD", u"Original Size", t));
}

TEST_F(DVDAuthoringTest, DescriptionIsWellFormedUtf8AndCarriesEveryPathExactly) {
  const String dest = u"/out/Tom & Jerry <1> \"quoted\" 'x' Ünïcødé 映画";
  const String mpeg = dest + u"_new.mpg";
  const TAuthoringFolder folder;
  ASSERT_TRUE(folder.Made());
  const String xml = WriteDVDAuthorXML(folder, dest, mpeg);
  ASSERT_EQ(xml, folder.Path() + u"makedvd.xml");
  const std::string text = qvTest::ReadFile(qvFiles::SystemName(xml));
  EXPECT_EQ(text.substr(0, 20), "<dvdauthor dest =  \"");
  EXPECT_NE(text.find("\r\n <vmgm />\r\n   <titleset>\r\n       <titles>\r\n           <pgc>\r\n"
                      "                   <vob file = \""),
            std::string::npos);
  EXPECT_NE(text.find("\" chapters=\"0\" />\r\n                      <post>exit; </post>\r\n"
                      "           </pgc>\r\n       </titles>\r\n  </titleset>\r\n</dvdauthor>\r\n"),
            std::string::npos);
  if (system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  EXPECT_EQ(Xmllint({u"--noout"}, xml), "");
  EXPECT_EQ(Xmllint({u"--xpath", u"string(/dvdauthor/@dest)"}, xml), StringToUTF8(dest) + "\n");
  EXPECT_EQ(Xmllint({u"--xpath", u"string(//vob/@file)"}, xml), StringToUTF8(mpeg) + "\n");
}

// The description is Unicode text: a name it cannot carry is never
// written into it. A file name that holds such a character (a control
// character, a byte that is not UTF-8) is still a name of the system's:
// it reaches the program as a link it can read from and write through.
TEST_F(DVDAuthoringTest, NamesXmlCannotCarryReachTheProgramThroughLinks) {
  const Char lone[] = {u'/', u'a', 0xD800, 0};
  const TAuthoringFolder folder;
  for (const String& bad : {String(u"/a\x01"
                                   u"b"),
                            String(lone)}) {
    EXPECT_EQ(WriteDVDAuthorXML(folder, bad, u"/x.mpg"), folder.Path());
    EXPECT_EQ(WriteDVDAuthorXML(folder, u"/x", bad + u".mpg"), folder.Path());
  }
  // The stand-in copies the title it reads into the folder it is given.
  FakeDVDAuthor(
      "d=$(sed -n 's/.*dest =  \"\\(.*\\)\">.*/\\1/p' \"$2\")\n"
      "f=$(sed -n 's/.*vob file = \"\\([^\"]*\\)\".*/\\1/p' \"$2\")\n"
      "mkdir -p \"$d/VIDEO_TS\" && cp \"$f\" \"$d/VIDEO_TS/VIDEO_TS.IFO\"");
  for (const std::string& name : {std::string("caf\xe9"), std::string("tab\x02")}) {
    SCOPED_TRACE(name);
    const String mpeg = MakeMpeg(name + ".mpg");
    TDVDAuthoringResult r = RunDVDAuthoring(FDir.File(name), mpeg, u"PAL");
    EXPECT_TRUE(r.Succeeded) << StringToUTF8(r.ErrorText);
    EXPECT_EQ(qvTest::ReadFile(FDir.Path() / name / "VIDEO_TS" / "VIDEO_TS.IFO"), "not really an MPEG program stream");
  }
}

TEST_F(DVDAuthoringTest, OutcomeOfTheProgramDecidesSuccessAndTheMpegIsKeptOnFailure) {
  // The stand-in checks what dvdauthor is given: "-x", the description, and
  // the norm in VIDEO_FORMAT; it then builds what the case asks for.
  struct Case {
    const char* Name;
    std::string Body;
    bool Succeeds;
    const char* ErrorPart;
  } cases[] = {
      {"builds the folder",
       "[ \"$1\" = -x ] && [ -f \"$2\" ] && [ \"$VIDEO_FORMAT\" = NTSC ] || exit 3\n"
       "d=$(sed -n 's/.*dest =  \"\\(.*\\)\">.*/\\1/p' \"$2\")\nmkdir -p \"$d/VIDEO_TS\" && : > "
       "\"$d/VIDEO_TS/VIDEO_TS.IFO\"",
       true, ""},
      {"exits non-zero", "echo 'ERR:  no video format specified for VMGM' >&2\nexit 1", false,
       "no video format specified for VMGM"},
      {"leaves no IFO", "echo done; exit 0", false, "VIDEO_TS/VIDEO_TS.IFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeDVDAuthor(c.Body);
    const String mpeg = MakeMpeg("movie_new.mpg");
    const String dest = FDir.File("movie");
    std::filesystem::remove_all(FDir.Path() / "movie");
    TDVDAuthoringResult r = RunDVDAuthoring(dest, mpeg, u"NTSC");
    EXPECT_EQ(r.Succeeded, c.Succeeds) << StringToUTF8(r.ErrorText);
    EXPECT_NE(StringToUTF8(r.ErrorText).find(c.ErrorPart), std::string::npos) << StringToUTF8(r.ErrorText);
    EXPECT_EQ(FinishDVDAuthoring(r, mpeg), c.Succeeds ? u"Success" : u"Fail");
    EXPECT_EQ(FileExists(mpeg), !c.Succeeds);
  }
}

// The program's path reaches the system as the program, whatever it holds.
TEST_F(DVDAuthoringTest, AProgramInAFolderWithAnEqualsSignRunsWithItsNorm) {
  const auto folder = FDir.Path() / "tools=1";
  std::filesystem::create_directories(folder);
  qvTest::WriteFile(folder / "dvdauthor",
                    "#!/bin/sh\n[ \"$1\" = -x ] && [ \"$VIDEO_FORMAT\" = PAL ] || exit 3\n"
                    "d=$(sed -n 's/.*dest =  \"\\(.*\\)\">.*/\\1/p' \"$2\")\n"
                    "mkdir -p \"$d/VIDEO_TS\" && : > \"$d/VIDEO_TS/VIDEO_TS.IFO\"\n");
  chmod((folder / "dvdauthor").c_str(), 0755);
  SetEnvironmentVariable(u"PATH", FDir.File("tools=1") + u":" + FPath);
  if (FindDVDAuthorProgram() != FDir.File("tools=1/dvdauthor"))
    GTEST_SKIP() << "a dvdauthor lies in the program's folder";
  const TDVDAuthoringResult result = RunDVDAuthoring(FDir.File("movie"), MakeMpeg("movie.mpg"), u"PAL");
  EXPECT_TRUE(result.Succeeded) << StringToUTF8(result.ErrorText);
  EXPECT_TRUE(FileExists(FDir.File("movie/VIDEO_TS/VIDEO_TS.IFO")));
  EXPECT_EQ(GetEnvironmentVariable(u"VIDEO_FORMAT"), u"") << "this process's environment is left alone";
}

TEST_F(DVDAuthoringTest, MissingProgramFailsWithAClearMessage) {
  SetEnvironmentVariable(u"PATH", FDir.File("nothing-here"));
  if (!FindDVDAuthorProgram().empty()) GTEST_SKIP() << "a dvdauthor lies in the program's folder";
  const String mpeg = MakeMpeg("in.mpg");
  TDVDAuthoringResult r = RunDVDAuthoring(FDir.File("dvd"), mpeg, u"PAL");
  EXPECT_FALSE(r.Succeeded);
  EXPECT_EQ(StringToUTF8(r.ErrorText), "The program dvdauthor was not found.");
  EXPECT_EQ(FinishDVDAuthoring(r, mpeg), u"Fail");
  EXPECT_TRUE(FileExists(mpeg));

  Integer exitCode = 0;
  String output, error;
  EXPECT_FALSE(ExecuteAndWait(FDir.File("no-such-program"), {}, exitCode, output, error));
  EXPECT_NE(StringToUTF8(error).find("Cannot start program"), std::string::npos);
}

// The real program on input that is not an MPEG program stream: it must end
// as a failure with dvdauthor's own words, never as a success.
TEST_F(DVDAuthoringTest, RealDvdauthorRejectsABadStreamAndTheJobFails) {
  if (FindDVDAuthorProgram().empty()) GTEST_SKIP() << "dvdauthor is not installed";
  const String mpeg = MakeMpeg("bad.mpg");
  TDVDAuthoringResult r = RunDVDAuthoring(FDir.File("bad dvd & co"), mpeg, u"PAL");
  EXPECT_FALSE(r.Succeeded);
  EXPECT_FALSE(r.ErrorText.empty());
  EXPECT_EQ(FinishDVDAuthoring(r, mpeg), u"Fail");
  EXPECT_TRUE(FileExists(mpeg));
}

// The whole road on the thread component: a DVD job of the table is authored
// on the worker, and its end word is decided on the main thread.
TEST_F(DVDAuthoringTest, AJobIsAuthoredOnTheThreadComponentWithItsNorm) {
  FakeDVDAuthor(
      "[ \"$VIDEO_FORMAT\" = PAL ] || exit 4\n"
      "d=$(sed -n 's/.*dest =  \"\\(.*\\)\">.*/\\1/p' \"$2\")\nmkdir -p \"$d/VIDEO_TS\" && : > "
      "\"$d/VIDEO_TS/VIDEO_TS.IFO\"");
  JobTable::ClearJobTables();
  ListviewItemsInfo& job = JobTable::Job(3);
  job.OutputFile = MakeMpeg("holiday_new.mpg");
  job.VideoSize = u"DVD(PAL 4:3)";
  TDVDAuthoringResult result;
  String word;
  {
    TBMDThread thread(nullptr);
    thread.SetOnExecute([&](TObject*, TBMDExecuteThread*, void*) { result = AuthorDVDJob(3); });
    thread.SetOnTerminate(
        [&](TObject*, TBMDExecuteThread*, void*) { word = FinishDVDAuthoring(result, job.OutputFile); });
    thread.Start();
    for (int i = 0; i < 500 && thread.Runing(); ++i) CheckSynchronize(10);
  }
  EXPECT_EQ(word, u"Success") << StringToUTF8(result.ErrorText);
  EXPECT_TRUE(FileExists(FDir.File("holiday_new/VIDEO_TS/VIDEO_TS.IFO")));
  EXPECT_FALSE(FileExists(job.OutputFile));
  JobTable::ClearJobTables();
}

// The real program on a real (tiny) program stream, in a folder whose name
// needs escaping: the DVD folder it builds is read back by lsdvd.
TEST_F(DVDAuthoringTest, RealDvdauthorBuildsAFolderWithOneTitleOfTheClipsLength) {
  if (FindDVDAuthorProgram().empty()) GTEST_SKIP() << "dvdauthor is not installed";
  qvTest::WriteFile(FDir.Path() / "clip_new.mpg", qvTest::MakeGreyPalMpeg2(50));
  const String mpeg = FDir.File("clip_new.mpg");
  const String dest = FDir.File("Tom & Jerry <Ünï>");
  TDVDAuthoringResult r = RunDVDAuthoring(dest, mpeg, u"PAL");
  ASSERT_TRUE(r.Succeeded) << StringToUTF8(r.ErrorText);
  EXPECT_EQ(FinishDVDAuthoring(r, mpeg), u"Success");
  EXPECT_FALSE(FileExists(mpeg));

  Integer exitCode = -1;
  String output, error;
  if (!ExecuteAndWait(u"lsdvd", {dest}, exitCode, output, error)) GTEST_SKIP() << "lsdvd is not installed";
  const std::string text = StringToUTF8(output);
  EXPECT_NE(text.find("Title: 01, Length: 00:00:02.000"), std::string::npos) << text;
  EXPECT_EQ(text.find("Title: 02"), std::string::npos) << text;
}

namespace {

// Builds the folder the description names, after noting where the
// description lay, that folder's mode and what it held.
const char* const RecordingAuthor =
    "x=$(dirname \"$2\"); echo \"$x $(stat -c %a \"$x\") $(ls -A \"$x\")\" >> \"$NOTES\"\n"
    "d=$(sed -n 's/.*dest =  \"\\(.*\\)\">.*/\\1/p' \"$2\")\nmkdir -p \"$d/VIDEO_TS\" && : > "
    "\"$d/VIDEO_TS/VIDEO_TS.IFO\"";

// Everything under a folder, by path relative to it.
std::vector<std::string> Tree(const std::filesystem::path& AFolder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(AFolder))
    names.push_back(std::filesystem::relative(e.path(), AFolder).string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// The description goes into a folder of the run's own, made private under
// $XDG_RUNTIME_DIR (else the temporary folder), gone when the run ends
// however it ends; a link planted in the old fixed folder is never followed.
TEST_F(DVDAuthoringTest, EachRunAuthorsInAPrivateFolderThatGoesWithIt) {
  std::filesystem::create_directories(FDir.Path() / "runtime");
  std::filesystem::create_directories(FDir.Path() / "tmp" / "$7777");
  qvTest::WriteFile(FDir.Path() / "precious.txt", "the user's own file\n");
  std::filesystem::create_symlink(FDir.Path() / "precious.txt", FDir.Path() / "tmp" / "$7777" / "makedvd.xml");
  const std::vector<std::string> tmpBefore = Tree(FDir.Path() / "tmp");
  const std::string notes = (FDir.Path() / "notes").string();
  setenv("NOTES", notes.c_str(), 1);
  struct Case {
    const char* Name;
    bool Runtime;   // XDG_RUNTIME_DIR set
    bool Succeeds;  // else the program fails after reading the description
  } cases[] = {
      {"in the runtime folder", true, true}, {"in the temporary folder", false, true}, {"a failing run", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove(notes);
    if (c.Runtime)
      SetEnvironmentVariable(u"XDG_RUNTIME_DIR", FDir.File("runtime"));
    else
      UnsetEnvironmentVariable(u"XDG_RUNTIME_DIR");
    FakeDVDAuthor(std::string(RecordingAuthor) + (c.Succeeds ? "" : "\nexit 1"));
    std::filesystem::remove_all(FDir.Path() / "movie");
    const TDVDAuthoringResult r = RunDVDAuthoring(FDir.File("movie"), MakeMpeg("movie.mpg"), u"PAL");
    EXPECT_EQ(r.Succeeded, c.Succeeds) << StringToUTF8(r.ErrorText);
    // "<folder> <mode> <entries>", as the program saw them
    const std::string seen = qvTest::ReadFile(notes);
    const std::string base = (FDir.Path() / (c.Runtime ? "runtime" : "tmp")).string() + "/quenvar-dvd-";
    ASSERT_EQ(seen.compare(0, base.size(), base), 0) << seen;
    const std::string folder = seen.substr(0, seen.find(' '));
    EXPECT_EQ(seen.substr(folder.size()), " 700 makedvd.xml\n");
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the private folder outlived the run";
    EXPECT_TRUE(std::filesystem::is_empty(FDir.Path() / "runtime"));
    EXPECT_EQ(Tree(FDir.Path() / "tmp"), tmpBefore) << "nothing left in the temporary folder, nothing planted touched";
  }
  unsetenv("NOTES");
  EXPECT_EQ(qvTest::ReadFile(FDir.Path() / "precious.txt"), "the user's own file\n");
}

// A relative temporary folder, output folder, MPEG name and PATH entry, as
// a user's shell may give them: dvdauthor runs in the program's folder, so
// each reaches it absolute and the DVD is built where the user asked.
TEST_F(DVDAuthoringTest, RelativeFoldersReachTheProgramAbsolute) {
  FakeDVDAuthor(
      "x=\"$2\"; d=$(sed -n 's/.*dest =  \"\\(.*\\)\">.*/\\1/p' \"$x\")\n"
      "f=$(sed -n 's/.*vob file = \"\\(.*\\)\" chapters.*/\\1/p' \"$x\")\n"
      "for p in \"$0\" \"$x\" \"$d\" \"$f\"; do case \"$p\" in /*) ;; *) echo \"ERR: relative $p\"; exit 3;; esac; "
      "done\n"
      "[ -f \"$f\" ] || { echo \"ERR: no $f\"; exit 4; }\n"
      "mkdir -p \"$d/VIDEO_TS\" && : > \"$d/VIDEO_TS/VIDEO_TS.IFO\"");
  MakeMpeg("movie.mpg");
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_EQ(::chdir(FDir.Path().c_str()), 0);
  SetEnvironmentVariable(u"TMPDIR", u"tmp");
  SetEnvironmentVariable(u"PATH", u"bin:" + FPath);
  const String program = FindDVDAuthorProgram();
  const TDVDAuthoringResult r = RunDVDAuthoring(u"out/movie", u"movie.mpg", u"PAL");
  std::filesystem::current_path(before);
  if (program != FDir.File("bin/dvdauthor")) GTEST_SKIP() << "a dvdauthor lies in the program's folder";
  EXPECT_TRUE(r.Succeeded) << StringToUTF8(r.ErrorText + r.Log);
  EXPECT_TRUE(std::filesystem::exists(FDir.Path() / "out" / "movie" / "VIDEO_TS" / "VIDEO_TS.IFO"));
  EXPECT_FALSE(DirectoryExists(ProgramFolder() + u"out")) << "written in the program's folder";
  EXPECT_TRUE(std::filesystem::is_empty(FDir.Path() / "tmp")) << "the private folder went with the run";
}

// Two instances authoring at once: each has its description, and neither
// waits for the other (each program waits until both are running).
TEST_F(DVDAuthoringTest, TwoInstancesAuthorAtTheSameTime) {
  FakeDVDAuthor(
      "d=$(sed -n 's/.*dest =  \"\\(.*\\)\">.*/\\1/p' \"$2\")\n: > \"$d.running\"\n"
      "i=0; while [ $(ls \"$(dirname \"$d\")\"/*.running | wc -l) -lt 2 ] && [ $i -lt 200 ]; do sleep 0.05; "
      "i=$((i+1)); done\n"
      "[ $i -lt 200 ] || exit 5\n"
      "grep -q \"$(basename \"$d\")_new.mpg\" \"$2\" || exit 6\n"
      "mkdir -p \"$d/VIDEO_TS\" && : > \"$d/VIDEO_TS/VIDEO_TS.IFO\"");
  const String one = MakeMpeg("one_new.mpg"), two = MakeMpeg("two_new.mpg");
  const pid_t other = qvTest::ForkAlone();
  ASSERT_GE(other, 0);
  if (other == 0) _exit(RunDVDAuthoring(FDir.File("two"), two, u"PAL").Succeeded ? 0 : 1);
  const TDVDAuthoringResult r = RunDVDAuthoring(FDir.File("one"), one, u"PAL");
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(r.Succeeded) << StringToUTF8(r.ErrorText);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other instance's run failed";
  EXPECT_TRUE(FileExists(FDir.File("one/VIDEO_TS/VIDEO_TS.IFO")));
  EXPECT_TRUE(FileExists(FDir.File("two/VIDEO_TS/VIDEO_TS.IFO")));
  EXPECT_TRUE(std::filesystem::is_empty(FDir.Path() / "tmp"));
}
