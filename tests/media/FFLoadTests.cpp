#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "MediaTestSupport.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFDecoder.h"
#include "media/FFEncoder.h"
#include "media/FFLoad.h"
#include "media/FFPlay.h"
#include "media/FFmpeg.h"
#include "tests/support/TestSupport.h"

namespace {

bool StartsWith(const String& s, const String& head) { return s.compare(0, head.size(), head) == 0; }

TEST(FFLoadTest, LoadsEveryLibraryBySonameAndBindsItsEntryPoints) {
  LoadMediaLibraries();
  TFFLoader* loader = FFLoad::Loader();
  EXPECT_EQ(loader->GetLibraryName(avCodec), u"libavcodec.so.59");
  EXPECT_EQ(loader->GetLibraryName(swScale), u"libswscale.so.6");
  EXPECT_EQ(loader->GetLibraryName(myUtil), u"libc.so.6");
  EXPECT_TRUE(loader->Loaded(AllLibraries));
  EXPECT_EQ(FFAPI::avutil_version() >> 16, 57u);
  EXPECT_NE(FFAPI::strtod, nullptr);
  // Loading again binds nothing new and still succeeds.
  EXPECT_TRUE(loader->Load(avFormat));
}

TEST(FFLoadTest, AMissingLibraryIsReportedWithItsName) {
  LoadMediaLibraries();
  TFFLoader* loader = FFLoad::Loader();
  loader->SetLibraryName(swScale, u"libqv_absent.so.1");
  EXPECT_FALSE(loader->Loaded(swScale));
  EXPECT_FALSE(loader->Load(TLibraries{swScale, myUtil}));
  EXPECT_TRUE(StartsWith(loader->LastErrMsg(), u"Load library libqv_absent.so.1 error: "))
      << StringToUTF8(loader->LastErrMsg());
  EXPECT_FALSE(loader->Loaded(myUtil));
  EXPECT_EQ(FFAPI::sws_scale, nullptr);

  // Not found in the library folder either: the message names folder and file.
  loader->SetLibraryPath(u"/nonexistent");
  EXPECT_FALSE(loader->Load(swScale));
  EXPECT_TRUE(StartsWith(loader->LastErrMsg(), u"Load library /nonexistent/libqv_absent.so.1 error: "))
      << StringToUTF8(loader->LastErrMsg());
  // The C library is a system library: never looked for in the library folder.
  EXPECT_TRUE(loader->Load(myUtil));
  loader->SetLibraryPath(u"");
  loader->SetLibraryName(swScale, u"");
  LoadMediaLibraries();
}

TEST(FFLoadTest, AMissingEntryPointFailsTheSetAndUnloadsIt) {
  LoadMediaLibraries();
  TFFLoader* loader = FFLoad::Loader();
  // The utility library lacks every filter entry point.
  loader->SetLibraryName(avFilter, u"libavutil.so.57");
  EXPECT_FALSE(loader->Load(TLibraries{avCodec, avFilter}));
  EXPECT_TRUE(StartsWith(loader->LastErrMsg(), u"Load function avfilter_version@libavutil.so.57 error: "))
      << StringToUTF8(loader->LastErrMsg());
  EXPECT_FALSE(loader->Loaded(avCodec));
  EXPECT_FALSE(loader->Loaded(avFilter));
  loader->SetLibraryName(avFilter, u"");
  LoadMediaLibraries();
}

// The libraries are the process's: a component letting go of them, or an
// encoder failing to load its set, leaves them bound for a decoder still at
// work; the last one to let go unbinds them.
TEST(FFLoadTest, OneComponentsUnloadLeavesTheLibrariesToAnotherAtWork) {
  qvTest::TTempDir dir;
  const std::string clip = (dir.Path() / "held.mkv").string();
  MakeClip(clip, TClipSpec::Tiny(2));
  TFFLoader* loader = FFLoad::Loader();
  const TLibraries decoderSet{avCodec, avFilter, avFormat, avUtil, swScale, swResample, myUtil};
  loader->Unload(AllLibraries);
  auto restore = ScopeExit([&] {
    loader->SetLibraryName(avDevice, u"");
    LoadMediaLibraries();
  });
  {
    TFFDecoder working;
    ASSERT_TRUE(working.LoadAVLib()) << StringToUTF8(working.LastErrMsg());
    ASSERT_TRUE(working.LoadFile(UTF8ToString(clip))) << StringToUTF8(working.LastErrMsg());
    ASSERT_TRUE(working.Decode()) << StringToUTF8(working.LastErrMsg());

    TCustomPlayer player;
    ASSERT_TRUE(player.LoadAVLib(String(), false)) << StringToUTF8(player.LastErrMsg());
    player.UnloadAVLib();
    EXPECT_FALSE(player.AVLibLoaded());
    EXPECT_FALSE(loader->Loaded(avDevice)) << "held by the player alone";
    ASSERT_TRUE(loader->Loaded(decoderSet));
    EXPECT_TRUE(working.Decode()) << StringToUTF8(working.LastErrMsg());

    loader->SetLibraryName(avDevice, u"libqv_absent.so.1");
    {
      TFFEncoder encoder;
      EXPECT_FALSE(encoder.LoadAVLib(String()));
      EXPECT_FALSE(encoder.AVLibLoaded());
    }
    loader->SetLibraryName(avDevice, u"");
    ASSERT_TRUE(loader->Loaded(decoderSet));
    EXPECT_TRUE(working.Decode()) << StringToUTF8(working.LastErrMsg());

    // Loaded by another, the set is not this decoder's until it loads it.
    TFFDecoder other;
    EXPECT_FALSE(other.AVLibLoaded());
    ASSERT_TRUE(other.LoadAVLib());
    EXPECT_TRUE(other.AVLibLoaded());
    other.UnloadAVLib();
    EXPECT_FALSE(other.AVLibLoaded());
    EXPECT_TRUE(working.AVLibLoaded());
    ASSERT_TRUE(loader->Loaded(decoderSet));
    EXPECT_TRUE(working.Decode()) << StringToUTF8(working.LastErrMsg());

    working.CloseFile();
    working.UnloadAVLib();
    EXPECT_FALSE(working.AVLibLoaded());
    EXPECT_FALSE(loader->Loaded(avCodec));
    EXPECT_EQ(FFAPI::avcodec_send_packet, nullptr);
  }
  // A component freed without unloading holds nothing any more.
  auto freed = std::make_unique<TFFDecoder>();
  ASSERT_TRUE(freed->LoadAVLib());
  TFFDecoder last;
  ASSERT_TRUE(last.LoadAVLib());
  freed.reset();
  last.UnloadAVLib();
  EXPECT_FALSE(loader->Loaded(avCodec));
}

TEST(FFLoadTest, LockManagerAnswersEachOperation) {
  LoadMediaLibraries();
  TLogRecorder rec;
  FFLog::FFLogger()->SetLogLevel(llDebug);
  void* slot = nullptr;
  const Integer before = FFLoad::LockEntryCount();
  for (int op = 0; op < 4; ++op) EXPECT_EQ(FFLoad::LockManagerCallback(&slot, op), 0) << op;
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(FFLoad::LockEntryCount(), before);

  rec.Clear();
  EXPECT_EQ(FFLoad::LockManagerCallback(&slot, 0), 0);
  EXPECT_EQ(FFLoad::LockManagerCallback(&slot, 0), -1);
  EXPECT_TRUE(StartsWith(rec.Last().Text, u"[lock manager] error, mutex [")) << StringToUTF8(rec.Last().Text);
  EXPECT_NE(rec.Last().Text.find(u"] already exist."), String::npos);
  EXPECT_EQ(FFLoad::LockManagerCallback(&slot, 3), 0);
  EXPECT_EQ(FFLoad::LockManagerCallback(&slot, 1), -1);
  EXPECT_EQ(rec.Last().Text, u"[lock manager] error, mutex not available.");
  EXPECT_EQ(FFLoad::LockManagerCallback(&slot, 4), -1);
  EXPECT_EQ(rec.Last().Text, u"[lock manager] error, invalid mutex operation 4.");
  EXPECT_EQ(rec.Last().Level, llError);
  // The failed obtain and the invalid operation left an entry without a mutex.
  EXPECT_EQ(FFLoad::LockManagerCallback(&slot, 3), -1);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(FFLoad::LockEntryCount(), before);
}

struct TStopper : TObject {
  std::atomic<int> Asked{0};
  bool Answer = true;
  bool Check(TObject*) {
    ++Asked;
    return Answer;
  }
};

TEST(FFLoadTest, InterruptsAreDispatchedPerThread) {
  TInterruptCB* list = FFLoad::InterruptList();
  TStopper a, b;
  b.Answer = false;
  struct TProbe : TThread {
    int Result = -1;
    void Execute() override { Result = FFLoad::InterruptCallback(nullptr); }
  } other;
  other.Start();
  other.WaitFor();  // a thread that registered nothing is never interrupted
  EXPECT_EQ(other.Result, 0);

  const NativeUInt me = GetCurrentThreadId();
  list->Add(me, &a, TInterruptProc(&a, &TStopper::Check));
  list->Add(me, &a, TInterruptProc(&a, &TStopper::Check));
  list->Add(me + 1000000, &b, TInterruptProc(&b, &TStopper::Check));
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(FFLoad::InterruptCallback(nullptr), 1);
  EXPECT_EQ(a.Asked, 1);
  EXPECT_EQ(b.Asked, 0);
  EXPECT_FALSE(list->Interrupt(me + 1000000));
  EXPECT_EQ(b.Asked, 1);

  list->Remove(me, &a, TInterruptProc(&a, &TStopper::Check));
  EXPECT_EQ(FFLoad::InterruptCallback(nullptr), 0);
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
}

// While one thread holds the list, another's Add cannot land: the item is
// missing for as long as the list is held and there once it is let go. The
// adder's short wait only gives an unguarded Add the chance to show itself;
// a guarded one passes however slowly the threads run.
TEST(FFLoadTest, AnAddWaitsWhileAnotherThreadHoldsTheList) {
  TInterruptCB list;
  TStopper a;
  struct TAdder : TThread {
    TInterruptCB* List = nullptr;
    TStopper* Stopper = nullptr;
    TEvent Starting, Added;
    void Execute() override {
      Starting.SetEvent();
      List->Add(7, Stopper, TInterruptProc(Stopper, &TStopper::Check));
      Added.SetEvent();
    }
  } adder;
  adder.List = &list;
  adder.Stopper = &a;
  {
    TInterruptListHold hold(&list);
    adder.Start();
    ASSERT_EQ(adder.Starting.WaitFor(), wrSignaled);
    EXPECT_EQ(adder.Added.WaitFor(50), wrTimeout);
    EXPECT_TRUE(hold.List().empty());
  }
  ASSERT_EQ(adder.Added.WaitFor(), wrSignaled);
  adder.WaitFor();
  EXPECT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Interrupt(7));
}

}  // namespace

namespace {

TEST(FFLoadTest, DuringFinalizationTheLockManagerAnswersSuccess) {
  LoadMediaLibraries();
  FFLoad::Finalize();
  void* slot = nullptr;
  for (int op : {1, 2, 4}) EXPECT_EQ(FFLoad::LockManagerCallback(&slot, op), 0) << op;
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(FFAPI::av_malloc, nullptr);
  FFLoad::Reinitialize();
  LoadMediaLibraries();
  EXPECT_EQ(FFLoad::LockManagerCallback(&slot, 1), -1);
  EXPECT_EQ(FFLoad::LockManagerCallback(&slot, 3), -1);
}

// The engine runs with every floating-point exception masked and rounding
// to nearest, whatever the program had set; the end of the engine gives
// the program its own setting back.
TEST(FFLoadTest, TheEngineMasksFloatingPointExceptionsUntilItEnds) {
  LoadMediaLibraries();
  FFLoad::Finalize();
  feenableexcept(FE_DIVBYZERO);
  std::fesetround(FE_UPWARD);
  FFLoad::Reinitialize();
  EXPECT_EQ(fegetexcept(), 0);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  FFLoad::Finalize();
  EXPECT_EQ(fegetexcept(), FE_DIVBYZERO);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  fedisableexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  FFLoad::Reinitialize();
  LoadMediaLibraries();
}

// The virtual size of the process and its peak, in bytes, as the kernel
// counts them: a block asked for shows in the peak even when it is never
// touched.
Int64 StatusBytes(const std::string& AKey) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(AKey + ":", 0) == 0) return std::stoll(line.substr(AKey.size() + 1)) * 1024;
  return -1;
}

// An MP4 of 84 bytes (after the fuzz target's first byte) whose sync-sample
// table states 440,786,851 entries, as one that fuzzing found does: the
// demuxer asked for them in one block of 1.7 GB before reading one. The libraries may take no
// block past the engine's cap, so the open fails before it asks. The child
// process starts afresh, its peak size its own.
TEST(FFLoadDeathTest, AnInputStatingAHugeTableIsRefusedWithoutTheBlock) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        LoadMediaLibraries();
        bool refused;
        {
          qvTest::TTempDir temp;
          const std::string path = (temp.Path() / "sync-table.mp4").string();
          qvTest::WriteFile(
              path, qvTest::ReadFile(qvTest::SourceDir() + "/tests/fuzz/regressions/mp4-sync-table-1.7GB-alloc.bin")
                        .substr(1));
          const Int64 before = StatusBytes("VmSize");
          TCustomFFmpeg c(2);
          const bool opened = c.OpenInputFile(UTF8ToString(path));
          const Int64 grew = StatusBytes("VmPeak") - before;
          std::cerr << "opened " << opened << ", grew " << (grew >> 20) << " MiB: " << StringToUTF8(c.LastErrMsg())
                    << std::endl;
          refused = !opened && grew < (Int64{256} << 20);
        }
        std::_Exit(refused ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "opened 0, grew [0-9]+ MiB: .*sync-table.mp4: Not enough space / Out of memory");
}

}  // namespace
