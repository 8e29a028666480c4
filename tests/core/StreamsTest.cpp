/*
 * Runs the stream classes against real memory, files and a pipe, and checks positions, sizes,
 * bytes and error texts. One shared contract is played through for the memory, string and file
 * kinds; the tests after it cover what is special to one kind. The last two go through
 * TStreamAdapter, which offers a TStream as an IStream and turns exceptions into result codes.
 * Most steps build on the position left by the step before, so their order matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Streams.h"
#include "core/Utf.h"
#include "tests/support/TestSupport.h"

namespace {

// A fresh folder for one test, removed with everything in it afterwards.
class StreamFiles : public ::testing::Test {
 protected:
  String Path(const char* name) const { return FTmp.File(name); }

  // Declared before FDir, because members are initialised in this order and FDir takes its value
  // from FTmp.
  qvTest::TTempDir FTmp{"qv-streams"};
  std::string FDir = FTmp.Path().string();
};

// Reads the whole content whatever the position was and leaves the stream at its end, which later
// steps have to allow for.
std::string ReadAll(TStream& s) {
  std::string out(size_t(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(out.data(), Integer(out.size()));
  return out;
}

// The read and seek contract every seekable stream keeps, run over each kind.
TEST_F(StreamFiles, SeekableStreamsKeepTheReadAndSeekContract) {
  struct Kind {
    const char* name;
    // Makes a fresh stream when its turn comes, so the kinds share no state and the file is
    // created only in its own round.
    std::function<std::unique_ptr<TStream>()> make;
  };
  const Kind kinds[] = {
      {"memory", [] { return std::make_unique<TMemoryStream>(); }},
      {"string", [] { return std::make_unique<TStringStream>(); }},
      {"file", [this] { return std::make_unique<TFileStream>(Path("contract.bin"), fmCreate); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<TStream> s = k.make();
    s->WriteBuffer("0123456789", 10);
    EXPECT_EQ(s->Size(), 10);

    struct SeekCase {
      Int64 offset;
      TSeekOrigin origin;
      Int64 expected;
    };
    // The seeks run in order on one stream, so those from soCurrent build on the row before: 3,
    // then 3 + 2 = 5, then 5 - 1 = 4. From the end, 10 - 2 = 8 and 10 + 4 = 14.
    const SeekCase seeks[] = {
        {3, soBeginning, 3}, {2, soCurrent, 5}, {-1, soCurrent, 4},
        {-2, soEnd, 8},      {0, soEnd, 10},    {4, soEnd, 14},  // past the end is allowed
        {0, soBeginning, 0},
    };
    for (const SeekCase& c : seeks) EXPECT_EQ(s->Seek(c.offset, c.origin), c.expected) << c.offset;

    // Negative positions are refused and leave the position where it was.
    s->SetPosition(6);
    EXPECT_EQ(s->Seek(-1, soBeginning), -1);
    EXPECT_EQ(s->Seek(-7, soCurrent), -1);
    EXPECT_EQ(s->Seek(-11, soEnd), -1);
    EXPECT_EQ(s->Position(), 6);

    // Reading past the end gives what is there; ReadBuffer refuses a short read.
    char buf[16] = {};
    EXPECT_EQ(s->Read(buf, 16), 4);
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(s->Read(buf, 16), 0);
    s->SetPosition(8);
    try {
      s->ReadBuffer(buf, 3);
      ADD_FAILURE() << "short ReadBuffer did not raise";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), u"Stream read error");
    }
    s->SetPosition(20);
    EXPECT_EQ(s->Read(buf, 1), 0);

    // Writing after a seek past the end fills the gap with zeros.
    s->SetPosition(12);
    // The size was 10, so bytes 10 and 11 become zeros and X lands at 12, making 13 bytes in all.
    s->WriteBuffer("X", 1);
    EXPECT_EQ(ReadAll(*s), std::string("0123456789\0\0X", 13));

    // Shrinking moves a position beyond the new end to it.
    s->SetPosition(13);
    s->SetSize(4);
    EXPECT_EQ(s->Size(), 4);
    EXPECT_EQ(s->Position(), 4);
    EXPECT_EQ(ReadAll(*s), "0123");
  }
}

TEST(MemoryStream, GrowsByCapacityAndKeepsItsContent) {
  TMemoryStream s;
  EXPECT_EQ(s.Memory(), nullptr);
  std::string expected;
  // 20000 single bytes pass both 8192 and 16384, so the buffer has to grow more than once and keep
  // its content each time.
  for (int i = 0; i < 20000; ++i) {
    const char c = char('a' + i % 26);
    s.WriteBuffer(&c, 1);
    expected += c;
    ASSERT_GE(s.Capacity(), s.Size());
  }
  EXPECT_EQ(s.Capacity() % 8192, 0);
  EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), size_t(s.Size())), expected);

  // Growing by SetSize adds zeros, even where earlier bytes were.
  s.SetSize(3);
  // The letters d, e and f stood here before the cut to 3 and must not come back.
  s.SetSize(6);
  EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), 6), std::string("abc\0\0\0", 6));

  s.Clear();
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_THROW(s.SetSize(-1), EStreamError);
}

TEST_F(StreamFiles, MemoryStreamLoadsAndSavesWholeContent) {
  TMemoryStream out;
  out.WriteBuffer("payload\0bytes", 13);
  out.SetPosition(5);  // saving does not depend on the position
  out.SaveToFile(Path("saved.bin"));
  EXPECT_EQ(FileSize(Path("saved.bin")), 13);

  TMemoryStream in;
  // Twice as long as the file, so a tail left over by the load would show in the size and the
  // content.
  in.WriteBuffer("old content that is longer", 26);
  in.LoadFromFile(Path("saved.bin"));
  EXPECT_EQ(in.Size(), 13);
  EXPECT_EQ(in.Position(), 0);
  EXPECT_EQ(ReadAll(in), std::string("payload\0bytes", 13));

  // LoadFromStream takes the source from its start, wherever it stands.
  TMemoryStream copy;
  in.SetPosition(9);
  copy.LoadFromStream(&in);
  EXPECT_EQ(ReadAll(copy), ReadAll(in));
}

TEST_F(StreamFiles, FileStreamOpenAndCreateFailuresNameTheFileAndTheReason) {
  struct Case {
    String name;
    Word mode;
    bool create;
    String reason;
  };
  const String missing = Path("missing.bin");
  const String inMissingDir = Path("no-such-dir/new.bin");
  const String dir = UTF8ToString(FDir);
  const Case cases[] = {
      {missing, fmOpenRead, false, u"No such file or directory"},
      {missing, fmOpenReadWrite | fmShareDenyNone, false, u"No such file or directory"},
      {inMissingDir, fmCreate, true, u"No such file or directory"},
      {dir, fmOpenRead, false, u"Is a directory"},
      {dir, fmCreate, true, u"Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.name));
    try {
      TFileStream s(c.name, c.mode);
      ADD_FAILURE() << "opened";
    } catch (const EFCreateError& e) {
      EXPECT_TRUE(c.create);
      EXPECT_EQ(e.Message(), u"Cannot create file \"" + c.name + u"\". " + c.reason);
    } catch (const EFOpenError& e) {
      EXPECT_FALSE(c.create);
      EXPECT_EQ(e.Message(), u"Cannot open file \"" + c.name + u"\". " + c.reason);
    }
  }
  // Still the code of the last row, a folder opened for creation: building and catching the
  // exception must not overwrite it.
  EXPECT_EQ(GetLastError(), EISDIR);

  // A relative name is reported in full.
  const std::string cwd = std::filesystem::current_path().string();
  // The working folder belongs to the whole process, so it is put back before the message is
  // checked and other tests run.
  ASSERT_EQ(::chdir(FDir.c_str()), 0);
  String message;
  try {
    // The folder sub is not made here, yet the message must show the path with sub/.. folded away.
    TFileStream s(u"sub/../gone.txt", fmOpenRead);
  } catch (const EFOpenError& e) {
    message = e.Message();
  }
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  EXPECT_EQ(message, u"Cannot open file \"" + Path("gone.txt") + u"\". No such file or directory");
}

TEST_F(StreamFiles, FileStreamModesControlTruncationAndAccess) {
  const String name = Path("modes.bin");
  { TFileStream(name, fmCreate).WriteBuffer("abcdef", 6); }
  {
    // Opening for writing keeps the content; writing replaces bytes in place.
    TFileStream w(name, fmOpenWrite | fmShareExclusive);
    w.WriteBuffer("XY", 2);
    char c;
    // Read on a write-only stream gives 0 bytes and does not raise, while WriteBuffer on the
    // read-only stream below does.
    EXPECT_EQ(w.Read(&c, 1), 0);
  }
  {
    TFileStream r(name, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(ReadAll(r), "XYcdef");
    EXPECT_EQ(r.FileName(), name);
    try {
      r.WriteBuffer("z", 1);
      ADD_FAILURE() << "wrote to a read-only stream";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message(), u"Stream write error");
    }
  }
  {
    TFileStream rw(name, fmOpenReadWrite | fmShareDenyWrite);
    EXPECT_EQ(rw.Size(), 6);
  }
  // Creating again truncates.
  {
    TFileStream c(name, fmCreate | fmShareDenyWrite);
    EXPECT_EQ(c.Size(), 0);
  }
  EXPECT_EQ(FileSize(name), 0);
}

TEST(HandleStream, PipeReadsAndRefusesToSeek) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // pipe gives the read end in fds[0] and the write end in fds[1]. The test closes both itself.
  THandleStream w(fds[1]), r(fds[0]);
  w.WriteBuffer("pipe", 4);
  ::close(fds[1]);
  char buf[8];
  EXPECT_EQ(r.Read(buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "pipe");
  // 0 means the end of the data, which a pipe reports only once its write end is closed. With that
  // end still open, this read would block.
  EXPECT_EQ(r.Read(buf, 8), 0);
  EXPECT_EQ(r.Seek(0, soBeginning), -1);
  EXPECT_EQ(GetLastError(), ESPIPE);
  ::close(fds[0]);
}

TEST(StringStream, HoldsTextAsUtf8) {
  TStringStream s(u"h\u00e9llo \u4e2d");
  EXPECT_EQ(s.Size(), 10);  // 1 + 2 + 3 + 1 + 3 bytes
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), 3), "h\xC3\xA9");
  EXPECT_EQ(s.DataString(), u"h\u00e9llo \u4e2d");

  // ReadString counts bytes, not characters, and stops at the end.
  EXPECT_EQ(s.ReadString(3), u"h\u00e9");
  EXPECT_EQ(s.ReadString(100), u"llo \u4e2d");
  EXPECT_EQ(s.ReadString(5), u"");

  s.SetPosition(1);
  s.WriteString(u"a");  // overwrites the first byte of the two-byte character
  // The second byte, A9, now stands without its lead byte, so it decodes as U+FFFD.
  EXPECT_EQ(s.DataString(), u"ha\uFFFDllo \u4e2d");
  s.Seek(0, soEnd);
  s.WriteString(u"!");
  EXPECT_EQ(s.DataString(), u"ha\uFFFDllo \u4e2d!");
}

TEST(Stream, CopyFromCopiesAllOrACountAndRaisesWhenShort) {
  TStringStream src(u"0123456789");
  TMemoryStream dst;
  src.SetPosition(7);
  EXPECT_EQ(dst.CopyFrom(&src, 0), 10);  // 0: the whole source from its start
  EXPECT_EQ(ReadAll(dst), "0123456789");

  TMemoryStream part;
  src.SetPosition(2);
  EXPECT_EQ(part.CopyFrom(&src, 3), 3);
  EXPECT_EQ(ReadAll(part), "234");
  // The copy above left the source at 5 with 5 bytes to go, so 50 cannot be met.
  EXPECT_THROW(part.CopyFrom(&src, 50), EReadError);
}

TEST(BytesStream, RoundTripsBinaryBytes) {
  const char data[] = {'\0', '\xFF', 'a', '\0'};
  TBytesStream s(data, 4);
  EXPECT_EQ(s.Bytes(), std::string(data, 4));
  s.Seek(0, soEnd);
  s.WriteBuffer("b", 1);
  EXPECT_EQ(s.Bytes(), std::string(data, 4) + "b");
}

TEST(StreamAdapter, ReadsWritesSeeksAndReportsSizeThroughIStream) {
  std::unique_ptr<TStreamAdapter> owner = CreateStreamOnMemory("hello", 5);
  IStream* is = owner.get();
  TStatStg stat;
  ASSERT_EQ(is->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize, 5u);
  EXPECT_EQ(stat.type, STGTY_STREAM);

  char buf[8] = {};
  Cardinal n = 99;
  EXPECT_EQ(is->Read(buf, 8, &n), S_OK);  // a short read at the end is no error
  // The caller has to look at this count to notice the end, since the code is S_OK either way.
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(is->Read(buf, 8, &n), S_OK);
  EXPECT_EQ(n, 0u);

  UInt64 pos = 0;
  EXPECT_EQ(is->Seek(-2, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos, 3u);
  EXPECT_EQ(is->Seek(1, STREAM_SEEK_CUR, &pos), S_OK);
  EXPECT_EQ(pos, 4u);
  // 4 - 5 would be -1, which is refused. The 3 in the next call is none of the origins 0, 1 and 2.
  // Both leave pos at 4.
  EXPECT_EQ(is->Seek(-5, STREAM_SEEK_CUR, &pos), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(is->Seek(0, 3, &pos), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(is->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);

  EXPECT_EQ(is->Write("J", 1, &n), S_OK);
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(is->Read(nullptr, 1, &n), STG_E_INVALIDPOINTER);
  EXPECT_EQ(is->Stat(nullptr, 0), STG_E_INVALIDPOINTER);

  // SetSize keeps the seek pointer; growing adds zeros.
  EXPECT_EQ(is->SetSize(7), S_OK);
  is->Stat(&stat, 0);
  EXPECT_EQ(stat.cbSize, 7u);
  EXPECT_EQ(owner->Stream()->Position(), 1);
  EXPECT_EQ(is->Commit(0), S_OK);

  // CopyTo moves bytes from the current position into another IStream.
  std::unique_ptr<TStreamAdapter> dest = CreateStreamOnMemory();
  UInt64 read = 0, written = 0;
  EXPECT_EQ(is->CopyTo(dest.get(), 100, &read, &written), S_OK);
  // The position is 1 after the write of J, so 7 - 1 = 6 bytes are left, although 100 were asked
  // for.
  EXPECT_EQ(read, 6u);
  EXPECT_EQ(written, 6u);
  EXPECT_EQ(ReadAll(*dest->Stream()), std::string("ello\0\0", 6));
  EXPECT_EQ(is->CopyTo(nullptr, 1, &read, &written), STG_E_INVALIDPOINTER);
}

// A stream whose every call fails, as a broken device would.
class TFailingStream : public TStream {
 public:
  Integer Read(void*, Integer) override { throw EReadError(u"Stream read error"); }
  Integer Write(const void*, Integer) override { throw EWriteError(u"Stream write error"); }
  Int64 Seek(Int64, TSeekOrigin) override { throw EStreamError(u"broken"); }
};

TEST(StreamAdapter, TurnsStreamExceptionsIntoErrorCodes) {
  TFailingStream failing;
  TStreamAdapter a(&failing);
  char buf[4];
  Cardinal n = 7;
  UInt64 pos = 0;
  TStatStg stat;
  // No exception may get out of these calls; each failure becomes a code instead. The count starts
  // at 7 to show that a failed read sets it to 0.
  EXPECT_EQ(a.Read(buf, 4, &n), STG_E_READFAULT);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(a.Write(buf, 4, &n), STG_E_WRITEFAULT);
  EXPECT_EQ(a.Seek(0, STREAM_SEEK_SET, &pos), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(a.SetSize(1), STG_E_MEDIUMFULL);
  EXPECT_EQ(a.Stat(&stat, 0), E_FAIL);
}

}  // namespace
