/*
 * Checks the MyUtils helpers and the seek-flag conversion against fixed expected values, mostly at
 * the edges where a result changes form. The tests share no fixture, but some touch state of the
 * whole process: the zone test rewrites TZ and the binding test holds a library handle, and each
 * gives it back through a scope guard. The last test needs the main thread to keep calling
 * CheckSynchronize while a worker waits on it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/DynLib.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/ScopeGuard.h"
#include "core/SyncObjs.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFBaseComponent.h"
#include "media/MyUtils.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(MyUtilsTest, SizeToTextSteps) {
  const struct {
    Int64 Bytes;
    // A unit is left only above 1024 of it: 1024 stays in bytes, while 1025 / 1024 = 1.001 prints
    // as 1.00 KB.
    const char16_t* Text;
  } table[] = {{-5, u"-5 Byte"},         {0, u"0 Byte"},        {1024, u"1024 Byte"},        {1025, u"1.00 KB"},
               {1048576, u"1024.00 KB"}, {1048577, u"1.00 MB"}, {1073741824, u"1024.00 MB"}, {1073741825, u"1.00 GB"}};
  for (const auto& row : table) EXPECT_EQ(MyUtils::SizeToText(row.Bytes), row.Text) << row.Bytes;
}

TEST(MyUtilsTest, CutAtDelimiter) {
  String text = u"a=b=c", head;
  MyUtils::CutAtDelimiter(text, u"=", true, head);
  EXPECT_EQ(head, u"a");
  EXPECT_EQ(text, u"b=c");
  // With false the head is still returned, but the text keeps both it and the delimiter.
  MyUtils::CutAtDelimiter(text, u"=", false, head);
  EXPECT_EQ(head, u"b");
  EXPECT_EQ(text, u"b=c");
  text = u"plain";
  // Without a delimiter the whole text is the head, so removing it leaves nothing.
  MyUtils::CutAtDelimiter(text, u"=", true, head);
  EXPECT_EQ(head, u"plain");
  EXPECT_EQ(text, u"");
}

TEST(MyUtilsTest, FileSizeAndTimes) {
  qvTest::TTempDir dir;
  const String name = dir.File("qv_media_empty_file");
  std::FILE* f = std::fopen(StringToUTF8(name).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(MyUtils::GetFileSize(name), 0);
  DeleteFile(name);
  // -1 tells a missing file from an empty one, which gives 0.
  EXPECT_EQ(MyUtils::GetFileSize(name), -1);
  // a name whose bytes are not UTF-8 is the file's, not a mended one's
  const std::string latin1 = StringToFileName(dir.File("caf")) + "\xe9.mp4";
  f = std::fopen(latin1.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("seven b", f);
  std::fclose(f);
  EXPECT_EQ(MyUtils::GetFileSize(FileNameToString(latin1)), 7);
  EXPECT_DOUBLE_EQ(MyUtils::UnixTimeToLocal(0), 25569.0 + MyUtils::LocalTimeZoneOffset());
  // The result counts days: 172800 seconds add 2, and the zone offset is a fraction of a day.
  EXPECT_DOUBLE_EQ(MyUtils::UnixTimeToLocal(86400 * 2), 25571.0 + MyUtils::LocalTimeZoneOffset());
  EXPECT_EQ(MyUtils::GetExeFolder().back(), u'/');
}

// East of Greenwich the local clock is ahead: the offset is positive there,
// negative to the west, and a summer's daylight hour is not in it.
TEST(MyUtilsTest, TimeZoneOffsetIsLocalTimeLessUniversalTime) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv; afterwards the pointer only
  // tells whether TZ was set.
  const std::string saved = old ? old : "";
  auto restore = ScopeExit([&] {
    if (old)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  });
  const struct {
    const char* Zone;
    // Minutes east of UTC, the opposite sign to the TZ text: EST5 gives -300.
    Integer Minutes;
    const char16_t* Epoch;
  } rows[] = {{"UTC0", 0, u"1970-01-01 00:00"},
              {"EST5EDT,M3.2.0,M11.1.0", -300, u"1969-12-31 19:00"},
              {"IST-5:30", 330, u"1970-01-01 05:30"},
              {"CET-1CEST,M3.5.0,M10.5.0/3", 60, u"1970-01-01 01:00"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Zone);
    // No tzset follows, so the helpers must notice the new zone themselves.
    setenv("TZ", row.Zone, 1);
    EXPECT_DOUBLE_EQ(MyUtils::LocalTimeZoneOffset(), row.Minutes / 1440.0);
    EXPECT_EQ(MyUtils::FormatDateTimeText(u"yyyy-mm-dd hh:nn", MyUtils::UnixTimeToLocal(0)), row.Epoch);
  }
}

TEST(MyUtilsTest, SeekFlagsAsLibraryBits) {
  // The bits add up: backward 1 and any 4 make 5, byte 2 and frame 8 make 10.
  EXPECT_EQ(FFBaseComponent::SeekFlagsToInt(TSeekFlags{sfBackward, sfAny}), 5);
  EXPECT_EQ(FFBaseComponent::SeekFlagsToInt(TSeekFlags{sfByte, sfFrame}), 10);
  EXPECT_EQ(FFBaseComponent::SeekFlagsToInt(TSeekFlags{}), 0);
}

// A data symbol binds like an entry point; a missing one raises its own text
// unless it is optional.
TEST(MyUtilsTest, BindingAVariableNamesWhatIsMissing) {
  const HMODULE libc = LoadLibrary(u"libc.so.6");
  ASSERT_NE(libc, 0);
  auto release = ScopeExit([&] { FreeLibrary(libc); });
  void* entry = nullptr;
  MyUtils::BindVariable(u"libc.so.6", libc, "environ", false, entry);
  EXPECT_NE(entry, nullptr);
  // Any non-null value will do; it makes the clearing visible.
  entry = &entry;
  MyUtils::BindVariable(u"libc.so.6", libc, "qv_no_such_variable", true, entry);
  EXPECT_EQ(entry, nullptr) << "an optional symbol that is missing is cleared";
  try {
    MyUtils::BindVariable(u"libc.so.6", libc, "qv_no_such_variable", false, entry);
    FAIL() << "a missing symbol that is not optional raises";
  } catch (const Exception& e) {
    // Only the start is compared, as the loader's own words follow it.
    EXPECT_EQ(StringToUTF8(e.Message()).rfind("Load variable qv_no_such_variable@libc.so.6 error: ", 0), 0u)
        << StringToUTF8(e.Message());
  }
}

// From another thread the method runs on the main thread, and the caller
// returns only once it has run; on the main thread it runs at once.
TEST(MyUtilsTest, CallInMainThreadRunsTheMethodOnTheMainThread) {
  TThreadID ranOn = 0;
  Integer runs = 0;
  const TNotifyEvent method = [&](TObject*) {
    ranOn = GetCurrentThreadId();
    ++runs;
  };
  MyUtils::CallInMainThread(method, nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, MainThreadID());

  // Cleared so that the first call's thread id can't satisfy the last check.
  ranOn = 0;
  std::atomic<bool> returned{false};
  Integer runsWhenReturned = -1;
  std::thread worker([&] {
    MyUtils::CallInMainThread(method, nullptr);
    // Read straight after the call: 1 here would mean it returned before the method ran.
    runsWhenReturned = runs;
    returned = true;
  });
  while (!returned) CheckSynchronize(1);
  // Joining before the loop would deadlock, with the worker waiting for the main thread to run the
  // method.
  worker.join();
  EXPECT_EQ(runsWhenReturned, 2) << "the caller waited for the call";
  EXPECT_EQ(ranOn, MainThreadID());
}

}  // namespace
