/*
 * Exercises path splitting and expansion, file and folder operations, directory searches, bounded
 * writes, environment and parameter lookups, and the last error of a thread. The path tests mostly
 * walk tables of inputs and expected results, while tests built on FilesFixture work on real files
 * inside a temporary folder. Boolean operations are checked by their result first and then by
 * GetLastError, which has to be read before another failing call replaces it. FindFirst, FindNext
 * and WriteAll instead return the error code itself, with 0 for success.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(Paths, SplitAndChangeNames) {
  struct Case {
    String in;
    String path, dir, name, ext;
  };
  // The path keeps its trailing slash and the folder drops it, except at the root, where both are
  // "/". The extension starts at the last dot of the name and includes it, so "clip.tar.gz" gives
  // ".gz" and ".hidden" is all extension.
  const Case cases[] = {
      {u"/home/u/clip.mp4", u"/home/u/", u"/home/u", u"clip.mp4", u".mp4"},
      {u"/home/u.d/clip", u"/home/u.d/", u"/home/u.d", u"clip", u""},  // dot in a folder
      {u"/a/b/", u"/a/b/", u"/a/b", u"", u""},
      {u"/clip.tar.gz", u"/", u"/", u"clip.tar.gz", u".gz"},
      {u"clip.", u"", u"", u"clip.", u"."},
      {u".hidden", u"", u"", u".hidden", u".hidden"},
      {u"", u"", u"", u"", u""},
      {u"/", u"/", u"/", u"", u""},
      {u"r\u00e9p/\u00e9t\u00e9.avi", u"r\u00e9p/", u"r\u00e9p", u"\u00e9t\u00e9.avi", u".avi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.in));
    EXPECT_EQ(ExtractFilePath(c.in), c.path);
    EXPECT_EQ(ExtractFileDir(c.in), c.dir);
    EXPECT_EQ(ExtractFileName(c.in), c.name);
    EXPECT_EQ(ExtractFileExt(c.in), c.ext);
  }

  struct Change {
    String in, ext, out;
  };
  // Only a dot in the last component counts: "/v.d/clip" gains ".avi" and its folder stays whole.
  // An empty extension removes the old one, so "clip.tar.gz" becomes "clip.tar".
  const Change changes[] = {
      {u"/v/clip.mp4", u".avi", u"/v/clip.avi"},
      {u"/v.d/clip", u".avi", u"/v.d/clip.avi"},
      {u"clip.tar.gz", u"", u"clip.tar"},
      {u"clip", u".x", u"clip.x"},
  };
  for (const Change& c : changes) EXPECT_EQ(ChangeFileExt(c.in, c.ext), c.out) << StringToUTF8(c.in);

  struct Trail {
    String in, included, excluded;
  };
  // Excluding the delimiter strips even the root, so "/" becomes empty, and including it turns an
  // empty path into "/".
  const Trail trails[] = {
      {u"/a", u"/a/", u"/a"},
      {u"/a/", u"/a/", u"/a"},
      {u"", u"/", u""},
      {u"/", u"/", u""},
  };
  for (const Trail& t : trails) {
    EXPECT_EQ(IncludeTrailingPathDelimiter(t.in), t.included) << StringToUTF8(t.in);
    EXPECT_EQ(ExcludeTrailingPathDelimiter(t.in), t.excluded) << StringToUTF8(t.in);
  }
}

TEST(Paths, ExpandFileNameResolvesDotsAgainstTheCurrentFolder) {
  struct Case {
    String in, out;
  };
  // A final ".." leaves a trailing slash, as "/a/b/.." becomes "/a/". Empty input stays empty and
  // does not become the current folder.
  const Case cases[] = {
      {u"/a/b/../c", u"/a/c"},
      {u"/a/./b//c", u"/a/b/c"},
      {u"/a/b/..", u"/a/"},
      {u"/../../x", u"/x"},  // nothing above the root
      {u"/a/b/", u"/a/b/"},
      {u"/", u"/"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFileName(c.in), c.out) << StringToUTF8(c.in);

  const String cwd = UTF8ToString(std::filesystem::current_path().string());
  EXPECT_EQ(ExpandFileName(u"x.txt"), IncludeTrailingPathDelimiter(cwd) + u"x.txt");
  EXPECT_EQ(ExpandFileName(u"sub/../y"), IncludeTrailingPathDelimiter(cwd) + u"y");
}

// FTmp has to be declared before FDir, because members are initialised in that order and FDir is
// built from FTmp's path.
class FilesFixture : public ::testing::Test {
 protected:
  void Touch(const String& name, const std::string& content = "") {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and its size can be checked right after.
    std::ofstream(StringToUTF8(FDir + name), std::ios::binary) << content;
  }

  qvTest::TTempDir FTmp{"qv-files"};
  String FDir = UTF8ToString(FTmp.Path().string()) + u"/";
};

TEST_F(FilesFixture, FileAndFolderOperationsReportFailures) {
  const String file = FDir + u"\u00e9t\u00e9.txt";  // non-ASCII names reach the system as UTF-8
  Touch(u"\u00e9t\u00e9.txt", "12345");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(StringToUTF8(file))));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_EQ(FileSize(file), 5);
  EXPECT_FALSE(FileExists(FDir));  // a folder is no file
  EXPECT_TRUE(DirectoryExists(FDir));
  EXPECT_FALSE(FileExists(u""));

  TDateTime age = 0;
  ASSERT_TRUE(FileAge(file, age));
  // Dates count days with the time as a fraction, and 25569 is the day number of 1 January 1970. A
  // Unix time of 43200 seconds would therefore give 25569.5.
  const double nowUtc = 25569.0 + double(std::time(nullptr)) / 86400.0;
  EXPECT_LT(std::abs(age - nowUtc), 1.0);  // within a day of now, whatever the zone

  // Missing things fail and leave the reason for GetLastError.
  SetLastError(0);
  EXPECT_FALSE(DeleteFile(FDir + u"missing"));
  EXPECT_EQ(GetLastError(), ENOENT);
  EXPECT_EQ(FileSize(FDir + u"missing"), -1);
  EXPECT_FALSE(FileAge(FDir + u"missing", age));
  // CreateDir makes a single level, so the missing parent "a" causes ENOENT.
  EXPECT_FALSE(CreateDir(FDir + u"a/b"));
  EXPECT_EQ(GetLastError(), ENOENT);

  // ForceDirectories makes every missing level, and is content when it exists.
  const String deep = FDir + u"a/b.d/c/";
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_FALSE(ForceDirectories(file + u"/sub"));  // a file stands in the way
  EXPECT_FALSE(ForceDirectories(u""));
  EXPECT_TRUE(ForceDirectories(u"/"));

  // "a" still holds "b.d", hence ENOTEMPTY. Removing the deep path takes away only its last level,
  // "c".
  EXPECT_FALSE(RemoveDir(FDir + u"a"));
  EXPECT_EQ(GetLastError(), ENOTEMPTY);
  EXPECT_TRUE(RemoveDir(deep));
  EXPECT_FALSE(DirectoryExists(deep));

  // Renaming moves the file but never replaces another one.
  Touch(u"other.txt", "x");
  // The refused rename must leave the source where it was, since the next rename moves the same
  // file.
  EXPECT_FALSE(RenameFile(file, FDir + u"other.txt"));
  EXPECT_EQ(GetLastError(), EEXIST);
  EXPECT_TRUE(RenameFile(file, FDir + u"moved.txt"));
  EXPECT_FALSE(FileExists(file));
  EXPECT_EQ(FileSize(FDir + u"moved.txt"), 5);
  EXPECT_TRUE(DeleteFile(FDir + u"moved.txt"));
  EXPECT_FALSE(FileExists(FDir + u"moved.txt"));
}

// Collects names until a search call returns nonzero. FindClose also runs when FindFirst found
// nothing, in which case the list is empty.
std::vector<String> FindAll(const String& path, Integer attr) {
  std::vector<String> names;
  TSearchRec rec;
  for (Integer r = FindFirst(path, attr, rec); r == 0; r = FindNext(rec)) names.push_back(rec.Name);
  FindClose(rec);
  return names;
}

TEST_F(FilesFixture, FindFirstListsMatchingEntriesInNameOrder) {
  Touch(u"b.TXT", "bb");
  Touch(u"a.txt", "a");
  Touch(u"ab.dat");
  Touch(u"noext");
  Touch(u".hidden");
  ASSERT_TRUE(CreateDir(FDir + u"sub.d"));

  using V = std::vector<String>;
  struct Case {
    String mask;
    Integer attr;
    V names;
  };
  // The attributes widen the search and do not narrow it: faDirectory adds folders, "." and ".."
  // to the plain files, and faAnyFile adds the dot file too. "*.*" also takes names without a dot.
  // "*.d" finds "sub.d" but not "ab.dat", because a mask has to cover the whole name.
  const Case cases[] = {
      {u"*", 0, V{u"a.txt", u"ab.dat", u"b.TXT", u"noext"}},
      {u"*.*", faArchive, V{u"a.txt", u"ab.dat", u"b.TXT", u"noext"}},
      {u"*.txt", 0, V{u"a.txt", u"b.TXT"}},  // masks ignore case
      {u"?.txt", 0, V{u"a.txt", u"b.TXT"}},
      {u"a?*", 0, V{u"a.txt", u"ab.dat"}},
      {u"*e*t", 0, V{u"noext"}},
      {u"*.d", faDirectory, V{u"sub.d"}},
      {u"*", faDirectory, V{u".", u"..", u"a.txt", u"ab.dat", u"b.TXT", u"noext", u"sub.d"}},
      {u"*", faAnyFile, V{u".", u"..", u".hidden", u"a.txt", u"ab.dat", u"b.TXT", u"noext", u"sub.d"}},
      {u"noext", 0, V{u"noext"}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindAll(FDir + c.mask, c.attr), c.names) << StringToUTF8(c.mask);

  TSearchRec rec;
  ASSERT_EQ(FindFirst(FDir + u"b.*", faAnyFile, rec), 0);
  EXPECT_EQ(rec.Size, 2);
  EXPECT_EQ(rec.Attr & faDirectory, 0);
  // Day 40000 falls in 2009, so this rules out a zero or unconverted time stamp.
  EXPECT_GT(rec.Time, 40000.0);
  EXPECT_EQ(FindNext(rec), ENOENT);
  FindClose(rec);
  ASSERT_EQ(FindFirst(FDir + u"sub.d", faDirectory, rec), 0);
  EXPECT_NE(rec.Attr & faDirectory, 0);
  EXPECT_EQ(FindNext(rec), ENOENT);
  EXPECT_EQ(FindNext(rec), ENOENT);  // stays at the end

  EXPECT_EQ(FindFirst(FDir + u"*.none", faAnyFile, rec), ENOENT);
  EXPECT_EQ(FindFirst(FDir + u"no-such-folder/*", faAnyFile, rec), ENOENT);
  EXPECT_EQ(GetLastError(), ENOENT);
  // This record was never given to FindFirst, and a nonzero answer is what ends a loop like the
  // one in FindAll.
  TSearchRec closed;
  EXPECT_NE(FindNext(closed), 0);
}

// Pieces are written in order as one stretch, empty ones skipped, more
// than one system call takes (IOV_MAX); a file that takes no writes
// answers its cause.
TEST_F(FilesFixture, WriteAllWritesEveryPieceInOrder) {
  std::vector<std::string> texts;
  std::string whole;
  for (int i = 0; i < 3000; ++i) {
    // Lengths cycle through 0 to 4, so 2400 of the 3000 pieces hold data, 6000 bytes in total. The
    // changing letters make a swapped or lost piece visible.
    texts.push_back(std::string(size_t(i % 5), char('a' + i % 26)));
    whole += texts.back();
  }
  std::vector<qvFiles::TPiece> pieces;
  // Pieces point into the strings, so they are taken only once texts has stopped growing. A
  // reallocation would move short strings, whose characters may live inside the string object.
  for (const std::string& t : texts) pieces.push_back({t.data(), t.size()});
  const std::string name = StringToUTF8(FDir + u"pieces.bin");
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(qvFiles::WriteAll(fd, pieces), 0);
  ::close(fd);
  EXPECT_EQ(qvTest::ReadFile(name), whole);

  const int readOnly = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(readOnly, 0);
  EXPECT_EQ(qvFiles::WriteAll(readOnly, pieces), EBADF);
  ::close(readOnly);
  // A write to descriptor -1 would fail with EBADF, so 0 shows that an empty list makes no system
  // call that fails.
  EXPECT_EQ(qvFiles::WriteAll(-1, std::vector<qvFiles::TPiece>{}), 0) << "nothing to write, nothing written";
}

// No call hands the system more than the bound: a socket that keeps each
// call as a message of its own shows every call, pieces cut anywhere
// (inside a piece, at its edge, a piece larger than a call) and the bytes
// in order.
TEST(WriteAll, HandsTheSystemBoundedCallsInOrder) {
  std::string whole;
  std::vector<std::string> texts;
  // Lengths run 0, 37, 74 up to 481, then wrap to 18, which puts piece edges at uneven offsets
  // against the bounds below.
  for (int i = 0; i < 60; ++i) texts.push_back(std::string(size_t(i * 37 % 500), char('a' + i % 26)));
  texts.push_back(std::string(2500, 'Z'));
  std::vector<qvFiles::TPiece> pieces;
  for (const std::string& t : texts) {
    pieces.push_back({t.data(), t.size()});
    whole += t;
  }
  // A bound of 1 sends single bytes, 999 and 1000 cut the 2500-byte piece several times, and 4096
  // leaves room for many pieces in one call.
  for (const size_t bound : {size_t(1), size_t(999), size_t(1000), size_t(4096)}) {
    SCOPED_TRACE(bound);
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
    std::string got;
    size_t largest = 0;
    // The reader has to drain the socket while WriteAll runs, because its buffer is finite and a
    // blocking writer would otherwise wait forever.
    std::thread reader([&] {
      // The buffer is far larger than the biggest bound. A message that did not fit would be cut
      // by recv, and the lost bytes would show up in the comparison with whole.
      std::vector<char> buf(1 << 16);
      for (ssize_t n; (n = ::recv(fds[1], buf.data(), buf.size(), 0)) > 0;) {
        got.append(buf.data(), size_t(n));
        largest = std::max(largest, size_t(n));
      }
    });
    EXPECT_EQ(qvFiles::WriteAll(fds[0], pieces, bound), 0);
    ::shutdown(fds[0], SHUT_WR);
    // The shutdown before this makes recv return 0 and ends the reader's loop. Both got and
    // largest belong to that thread until the join, so they are compared only afterwards.
    reader.join();
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_EQ(got, whole);
    EXPECT_LE(largest, bound);
  }
}

TEST(Paths, MatchesMaskHandlesWildcardsAndBacktracking) {
  struct Case {
    const char16_t* name;
    const char16_t* mask;
    bool match;
  };
  // In "xaybzb" the second star first meets the "b" in the middle, so matching has to go back and
  // stretch it to the final "b". A question mark needs exactly one character, while a star accepts
  // none.
  const Case cases[] = {
      {u"xaybzb", u"*a*b", true}, {u"xaybzc", u"*a*b", false}, {u"abc", u"a?c", true},   {u"ac", u"a?c", false},
      {u"", u"*", true},          {u"", u"?", false},          {u"a.b.c", u"*.c", true}, {u"ABC", u"abc", true},
      {u"abc", u"ab", false},     {u"noext", u"*.*", true},    {u"a**b", u"a**b", true}, {u"\u00e9", u"?", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << StringToUTF8(c.name) << " ~ " << StringToUTF8(c.mask);
}

TEST(SystemPlaces, TempFolderProgramFolderAndParameters) {
  const char* saved = std::getenv("TMPDIR");
  // The value is copied because a later setenv or unsetenv may invalidate the pointer from getenv.
  const std::string keep = saved ? saved : "";
  ::setenv("TMPDIR", "/var/tmp/x", 1);
  EXPECT_EQ(TempFolder(), u"/var/tmp/x/");
  ::setenv("TMPDIR", "", 1);
  EXPECT_EQ(TempFolder(), u"/tmp/");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(TempFolder(), u"/tmp/");
  // When the variable was unset at the start, the unsetenv above has already restored that state.
  if (saved) ::setenv("TMPDIR", keep.c_str(), 1);

  const String exe = ParamStr(0);
  // This ties the test to the name of its executable, so renaming the program means changing it
  // here as well.
  EXPECT_EQ(ExtractFileName(exe), u"core_tests");
  EXPECT_EQ(ProgramFolder(), ExtractFilePath(exe));
  EXPECT_EQ(ProgramFolder().front(), u'/');
  EXPECT_TRUE(FileExists(exe));
  EXPECT_GE(ParamCount(), 0);
  // Parameters outside the range, on either side, read as empty text and do not raise.
  EXPECT_EQ(ParamStr(ParamCount() + 1), u"");
  EXPECT_EQ(ParamStr(-1), u"");
}

TEST(SystemErrors, LastErrorIsPerThreadAndRaisesWithItsText) {
  EXPECT_EQ(SysErrorMessage(ENOENT), u"No such file or directory");
  SetLastError(EACCES);
  std::thread([] {
    // A new thread starts at 0, and the ENOENT it stores must not reach the EACCES kept by the
    // main thread.
    EXPECT_EQ(GetLastError(), 0);
    SetLastError(ENOENT);
  }).join();
  EXPECT_EQ(GetLastError(), EACCES);

  try {
    // Raises from the EACCES set at the start of the test, which is 13 on Linux, so nothing in
    // between may change the last error.
    RaiseLastOSError();
    ADD_FAILURE() << "did not raise";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.Message(), u"System Error.  Code: 13.\nPermission denied");
    EXPECT_EQ(e.ErrorCode, 13u);
  }
  // An explicit code of 0 still raises.
  EXPECT_THROW(RaiseLastOSError(0), EOSError);
}

}  // namespace
