/*
 * Checks how log lines reach the one logger of the process: partial lines joined, context prefixes
 * added, repeats folded, levels filtered, and handlers called from worker threads or from inside
 * the libraries. Lines go in through FFLog::LibraryLog, the logger's own Log or, in one test, the
 * library's av_log, and come back through a TLogRecorder or a handler set with SetOnLog. The
 * logger, its level and the pending line state outlive a test, so SetUp resets them each time. The
 * tests that replace the logger install the library callback again at their end.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "MediaTestSupport.h"
#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/Streams.h"
#include "core/TypInfo.h"
#include "core/Threads.h"
#include "media/FFAPI.h"
#include "tests/support/TextOf.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// A context as the libraries pass one: its first member is its class.
const char* TestItemName(void*) { return "probe"; }
// Value-initialised, so parent_log_context_offset stays 0, which the libraries take as "no
// parent". The child test below copies this class and sets the offset.
AVClass MakeTestClass() {
  AVClass cls{};
  cls.class_name = "probe";
  cls.item_name = TestItemName;
  cls.version = LIBAVUTIL_VERSION_INT;
  return cls;
}
const AVClass TestClass = MakeTestClass();
struct TFakeContext {
  const AVClass* Class = &TestClass;
};

class FFLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loading comes first because SetLogLevel also moves the libraries' own level, as
    // LevelFiltersEngineAndLibraryLines checks.
    LoadMediaLibraries();
    // Leaves no partial line or repeat state from an earlier test behind.
    FFLog::LibraryLog(nullptr, AV_LOG_QUIET, "%s", "");
    // A level set by an earlier test would still hold here: at llError, for example, the info
    // lines most tests send would be dropped.
    FFLog::FFLogger()->SetLogLevel(llInfo);
  }
};

TEST_F(FFLogTest, PartialLibraryLinesJoinWithThePrefixOfTheFirstPart) {
  TLogRecorder rec;
  TFakeContext ctx;
  FFLog::LibraryLog(&ctx, AV_LOG_INFO, "abc");
  // A part without a newline is held back, so nothing is delivered until the second call ends the
  // line.
  EXPECT_TRUE(rec.Texts().empty());
  FFLog::LibraryLog(&ctx, AV_LOG_INFO, "def\n");
  auto lines = rec.Lines();
  ASSERT_EQ(lines.size(), 1u);
  char expected[64];
  // The prefix stands once, before "abc": the second part adds no prefix of its own although it
  // comes with the same context.
  std::snprintf(expected, sizeof expected, "[probe @ %p]abcdef", static_cast<void*>(&ctx));
  EXPECT_EQ(lines[0].Text, String(expected, expected + std::strlen(expected)));
  EXPECT_EQ(lines[0].Level, llInfo);
  EXPECT_EQ(lines[0].ThreadID, GetCurrentThreadId());
}

// A context whose class names a parent is shown after its parent, as a
// codec's log lines name the file they belong to.
TEST_F(FFLogTest, AChildContextsLinesNameTheParentFirst) {
  struct TChildContext {
    const AVClass* Class;
    void* Parent;
  };
  // Static because the context keeps only a pointer to its class. The lambda for item_name
  // captures nothing, which lets it convert to the plain C function pointer the field needs.
  static const AVClass childClass = [] {
    AVClass cls = MakeTestClass();
    cls.class_name = "child";
    cls.item_name = [](void*) { return "child"; };
    // The offset is counted in bytes from the start of the context, and the parent pointer is read
    // from there. Class must therefore stay the first member, while Parent may stand anywhere its
    // offset says.
    cls.parent_log_context_offset = offsetof(TChildContext, Parent);
    return cls;
  }();
  TFakeContext parent;
  TChildContext child{&childClass, &parent};
  TLogRecorder rec;
  FFLog::LibraryLog(&child, AV_LOG_INFO, "line\n");
  char expected[128];
  // A blank separates the two prefixes, but the text follows the context's own bracket directly.
  std::snprintf(expected, sizeof expected, "[probe @ %p] [child @ %p]line", static_cast<void*>(&parent),
                static_cast<void*>(&child));
  EXPECT_EQ(rec.Texts(), (std::vector<String>{String(expected, expected + std::strlen(expected))}));
  // Without a parent only the context's own prefix comes.
  child.Parent = nullptr;
  rec.Clear();
  FFLog::LibraryLog(&child, AV_LOG_INFO, "alone\n");
  std::snprintf(expected, sizeof expected, "[child @ %p]alone", static_cast<void*>(&child));
  EXPECT_EQ(rec.Texts(), (std::vector<String>{String(expected, expected + std::strlen(expected))}));
}

TEST_F(FFLogTest, RepeatedLibraryLinesFoldIntoOneNote) {
  TLogRecorder rec;
  // The first "same" is delivered at once and the next two are only counted. The differing line
  // "other" then brings out the note with 2, ahead of itself.
  for (int i = 0; i < 3; ++i) FFLog::LibraryLog(nullptr, AV_LOG_INFO, "same\n");
  FFLog::LibraryLog(nullptr, AV_LOG_INFO, "other\n");
  EXPECT_EQ(rec.Texts(), (std::vector<String>{u"same", u"    Last message repeated 2 times", u"other"}));

  rec.Clear();
  // A single repeat is dropped without a note, so two equal lines leave one. The note begins at
  // two repeats.
  for (int i = 0; i < 2; ++i) FFLog::LibraryLog(nullptr, AV_LOG_INFO, "twice\n");
  FFLog::LibraryLog(nullptr, AV_LOG_INFO, "next\n");
  EXPECT_EQ(rec.Texts(), (std::vector<String>{u"twice", u"next"}));

  // The empty quiet line of a finished conversion flushes a pending note.
  rec.Clear();
  // Four equal lines are one delivered and three counted. No differing text follows, so without
  // the quiet line the count would stay pending.
  for (int i = 0; i < 4; ++i) FFLog::LibraryLog(nullptr, AV_LOG_INFO, "end\n");
  FFLog::LibraryLog(nullptr, AV_LOG_QUIET, "%s", "");
  EXPECT_EQ(rec.Texts(), (std::vector<String>{u"end", u"    Last message repeated 3 times"}));
}

// 5000 characters are well past the 1024-byte line buffer of FFmpeg's default callback, so a fixed
// buffer of that size would cut the text. The closing newline is not part of the delivered line.
TEST_F(FFLogTest, ALongLibraryLineIsDeliveredWhole) {
  TLogRecorder rec;
  const std::string longText(5000, 'x');
  FFLog::LibraryLog(nullptr, AV_LOG_INFO, "%s\n", longText.c_str());
  ASSERT_EQ(rec.Texts().size(), 1u);
  EXPECT_EQ(rec.Texts()[0].size(), 5000u);
}

TEST_F(FFLogTest, LevelFiltersEngineAndLibraryLines) {
  TLogRecorder rec;
  TFFLogger* logger = FFLog::FFLogger();
  logger->SetLogLevel(llError);
  // One SetLogLevel call moves both thresholds, the one LibraryLog filters by and the one inside
  // the libraries.
  EXPECT_EQ(FFLog::LibraryThreshold(), AV_LOG_ERROR);
  EXPECT_EQ(FFAPI::av_log_get_level(), AV_LOG_ERROR);
  logger->Log(nullptr, llWarning, u"dropped");
  // Verbose lines are exempt from the filter: at llError a warning is dropped, yet this less
  // severe level still comes through.
  logger->Log(nullptr, llVerbose, u"verbose passes");
  logger->Log(nullptr, llError, u"error %d", {7});
  FFLog::LibraryLog(nullptr, AV_LOG_WARNING, "library warning\n");
  EXPECT_EQ(rec.Texts(), (std::vector<String>{u"verbose passes", u"error 7"}));
}

TEST_F(FFLogTest, LevelTableAndOptLogLevel) {
  const struct {
    TLogLevel Level;
    const char16_t* Text;
    Integer Library;
  } table[] = {{llQuiet, u"quiet", -8},     {llPanic, u"panic", 0},      {llFatal, u"fatal", 8},
               {llError, u"error", 16},     {llWarning, u"warning", 24}, {llInfo, u"info", 32},
               {llVerbose, u"verbose", 40}, {llDebug, u"debug", 48}};
  TFFLogger* logger = FFLog::FFLogger();
  for (const auto& row : table) {
    EXPECT_EQ(FFLog::LogLevelText(row.Level), row.Text);
    EXPECT_EQ(FFLog::LogLevelToLibrary(row.Level), row.Library);
    EXPECT_EQ(FFLog::LibraryToLogLevel(row.Library), row.Level);
    // Starts each row from a different level, llDebug for the llInfo row and llInfo for the
    // others, so OptLogLevel has to make a real change to pass.
    logger->SetLogLevel(llInfo == row.Level ? llDebug : llInfo);
    logger->OptLogLevel(row.Text);
    EXPECT_EQ(logger->LogLevel(), row.Level);
  }
  // Numbers between the steps behave like a division by 8 that truncates towards zero: -7 and 7
  // both give 0, llPanic, and 39 gives 4, the step of 32, llInfo. Values beyond the ends are
  // clamped to llQuiet and llDebug.
  const struct {
    Integer Library;
    TLogLevel Level;
  } mapping[] = {{-100, llQuiet}, {-7, llPanic}, {7, llPanic}, {39, llInfo}, {48, llDebug}, {1000, llDebug}};
  for (const auto& row : mapping) EXPECT_EQ(FFLog::LibraryToLogLevel(row.Library), row.Level) << row.Library;

  // The option also takes a library number or a name in any case; a word that is neither raises
  // EConvertError.
  logger->OptLogLevel(u"24");
  EXPECT_EQ(logger->LogLevel(), llWarning);
  logger->OptLogLevel(u"DEBUG");
  EXPECT_EQ(logger->LogLevel(), llDebug);
  EXPECT_THROW(logger->OptLogLevel(u"loud"), EConvertError);
  logger->SetLogLevel(llInfo);
}

TEST_F(FFLogTest, ASecondApplicationLoggerIsRefused) {
  FFLog::FFLogger();  // the auto-created one gives way
  // Constructing a logger is enough to make it the one FFLogger() returns; no separate
  // registration follows.
  auto* mine = new TFFLogger(nullptr);
  EXPECT_EQ(FFLog::FFLogger(), mine);
  try {
    // The constructor throws, so no second object exists to be destroyed and the first logger
    // stays in place.
    TFFLogger second(nullptr);
    ADD_FAILURE() << "a second logger was made";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Allow creating only one instance of TFFLogger.");
  }
  delete mine;
  EXPECT_TRUE(FFLog::FFLogger()->AutoCreated());

  // A logger placed on a form goes with its owner.
  auto* form = new TComponent(nullptr);
  auto* owned = new TFFLogger(form);
  EXPECT_EQ(FFLog::FFLogger(), owned);
  EXPECT_EQ(owned->Owner(), form);
  EXPECT_EQ(owned->Version(), String(FFBaseComponent::ComponentVersion));
  // The form owns the logger and deletes it too, so owned dangles from here on and must not be
  // deleted again.
  delete form;
  EXPECT_NE(FFLog::FFLogger(), nullptr);
  EXPECT_TRUE(FFLog::FFLogger()->AutoCreated());
  // Back to the libraries' logging through the new instance.
  FFLog::FFLogger()->InstallAVLogCallback();
}

// A form may hold a configured logger: its settings and its event are read
// and written with the form.
TEST_F(FFLogTest, AFormReadsAndWritesTheLoggersSettings) {
  const String text =
      u"object FFLogger1: TFFLogger\n"
      u"  LogLevel = llWarning\n"
      u"  TriggerEventInMainThread = False\n"
      u"end\n";
  auto* logger = static_cast<TFFLogger*>(ReadComponentFromText(text, new TFFLogger(nullptr)));
  EXPECT_EQ(FFLog::FFLogger(), logger);
  EXPECT_EQ(logger->LogLevel(), llWarning);
  EXPECT_FALSE(logger->TriggerEventInMainThread());
  // The event must be published as a method property, or a form could not bind a handler to it by
  // name.
  const TPropInfo* onLog = GetPropInfo(logger, u"OnLog");
  ASSERT_NE(nullptr, onLog);
  EXPECT_EQ(tkMethod, onLog->Kind);

  TMemoryStream stream;
  WriteComponentToStream(&stream, logger);
  // The stream holds the binary form, which is turned back into text so that the settings can be
  // looked up by name.
  const std::string saved =
      S(ObjectBinaryToText(std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()))));
  EXPECT_NE(std::string::npos, saved.find("LogLevel = llWarning")) << saved;
  EXPECT_NE(std::string::npos, saved.find("TriggerEventInMainThread = False")) << saved;
  delete logger;
  // The next logger takes the libraries' threshold this one set: give the
  // tests after this one the usual level back.
  FFLog::FFLogger()->InstallAVLogCallback();
  FFLog::FFLogger()->SetLogLevel(llInfo);
}

TEST_F(FFLogTest, AFailingHandlerDoesNotUnwindThroughTheLibraries) {
  // The libraries' own av_log: the lines reach the logger through their C frames.
  const std::string name = "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
  // RTLD_NOLOAD only finds a library that is already loaded, so this is the copy the engine uses
  // and not a fresh one without its callback. The handle still counts as a reference, which
  // dlclose gives back at the end.
  void* avutil = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(avutil, nullptr) << name;
  auto avLog = reinterpret_cast<void (*)(void*, int, const char*, ...)>(dlsym(avutil, "av_log"));
  ASSERT_NE(avLog, nullptr);
  TLogRecorder rec;
  std::vector<String> seen;
  // The line is recorded before the throw, so "boom" in seen proves that the handler was really
  // reached.
  FFLog::FFLogger()->SetOnLog([&](TObject*, Cardinal, TLogLevel, const String& text) {
    seen.push_back(text);
    if (text == u"boom") throw Exception(u"the handler failed");
  });
  EXPECT_NO_THROW(avLog(nullptr, AV_LOG_ERROR, "boom\n"));
  EXPECT_NO_THROW(avLog(nullptr, AV_LOG_ERROR, "after\n"));  // nothing was left locked
  EXPECT_EQ(seen, (std::vector<String>{u"boom", u"after"}));
  dlclose(avutil);
}

TEST_F(FFLogTest, WorkerLinesReachTheMainThreadBySynchronisation) {
  TFFLogger* logger = FFLog::FFLogger();
  std::vector<bool> onMain;
  // The worker's line is handed over to the main thread, so onMain is filled there and needs no
  // lock.
  logger->SetOnLog(
      [&](TObject*, Cardinal, TLogLevel, const String&) { onMain.push_back(GetCurrentThreadId() == MainThreadID()); });
  struct TWorker : TThread {
    void Execute() override { FFLog::LibraryLog(nullptr, AV_LOG_ERROR, "from worker\n"); }
  } worker;
  worker.Start();
  worker.WaitFor();  // serves the synchronised call
  // The handler refers to the local onMain, so it is removed before the assertion below, which may
  // leave the test early.
  logger->SetOnLog(nullptr);
  ASSERT_EQ(onMain.size(), 1u);
  EXPECT_TRUE(onMain[0]);
}

}  // namespace
