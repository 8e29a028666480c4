#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "MediaTestSupport.h"
#include "tests/support/RealClock.h"
#include "tests/support/TestSupport.h"
#include <sys/stat.h>

#include "core/Clock.h"
#include "core/Files.h"
#include "core/SyncObjs.h"
#include "core/Utf.h"
#include "media/FFAPI.h"
#include "media/FFLoad.h"
#include "media/FFLog.h"
#include "media/FFmpeg.h"

namespace {

// A conversion whose transcode the test scripts; it reaches the protected
// state the way the output and transcode units do.
class TScriptedFFmpeg : public TCustomFFmpeg {
 public:
  TScriptedFFmpeg() : TCustomFFmpeg(4) {}
  void PretendFiles() {
    Fnb_input_files = 1;
    Fnb_output_files = 1;
  }
  void AddOutput(AVFormatContext* ctx, bool created, Int64 packets = 0, bool trailer = false) {
    Foutput_files[Fnb_output_files] = ctx;
    Foutput_state[Fnb_output_files] = {created, packets, trailer};
    ++Fnb_output_files;
  }
  void SetEnd(bool finished, bool broken) {
    FFinished = finished;
    FBroken = broken;
  }
  enum {
    ScriptEnd,
    ScriptLoopUntilStopped,
    ScriptHoldUntilStopped,
    ScriptRaise,
    ScriptRaiseOther,
    ScriptStopItself
  } Script = ScriptEnd;
  std::atomic<int> InterruptSeen{-1};
  std::atomic<int> InterruptAfterStop{-1};
  std::atomic<bool> Started{false};
  TEvent& StopEvent() { return *FStopEvent; }
  // Holds the first notice of a terminate thread until that thread is asked
  // to end, i.e. until a later call has begun to wait for it.
  bool HoldTerminateNotice = false;
  std::atomic<bool> NoticeHeld{false};

 protected:
  void NotifyTerminated() override {
    if (HoldTerminateNotice && TerminateThread() && TerminateThread()->ThreadID() == GetCurrentThreadId()) {
      HoldTerminateNotice = false;
      NoticeHeld = true;
      while (!TerminateThread()->Terminated()) Sleep(1);
    }
    TCustomFFmpeg::NotifyTerminated();
  }
  void Transcode() override {
    Started = true;
    if (Script == ScriptRaise) throw FFmpegException(u"Output file #0 does not contain any stream");
    if (Script == ScriptRaiseOther) throw 42;  // as a host's handler may
    if (Script == ScriptStopItself) Stop(true);
    // The packet loop's safe point, where a paused run is held.
    while (Script == ScriptHoldUntilStopped && !FBroken) {
      HoldPoint();
      Sleep(1);
    }
    // An I/O call under way when the stop comes is interrupted; one that
    // begins after it (the trailer) is not.
    BeginGuardedIO();
    while (Script == ScriptLoopUntilStopped && !FBroken) Sleep(2);
    InterruptSeen = FFLoad::InterruptCallback(nullptr);
    EndGuardedIO();
    Sleep(1);
    BeginGuardedIO();
    InterruptAfterStop = FFLoad::InterruptCallback(nullptr);
    EndGuardedIO();
    FFinished = !FBroken;
  }
};

class FFmpegCoreTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadMediaLibraries(); }
};

TEST_F(FFmpegCoreTest, ConstructionGivesTheDefaults) {
  TCustomFFmpeg c(1);
  EXPECT_EQ(c.Frecording_time, std::numeric_limits<Int64>::max());
  EXPECT_FLOAT_EQ(c.Faudio_qscale, -99999.0f);
  EXPECT_FLOAT_EQ(c.Fmux_preload, 0.5f);
  EXPECT_FLOAT_EQ(c.Fmux_max_delay, 0.7f);
  for (Integer m : c.Fmax_frames) EXPECT_EQ(m, 2147483647);
  EXPECT_EQ(c.Fbit_buffer_size, 262144);
  EXPECT_EQ(c.Fframe_pix_fmt, -1);
  EXPECT_EQ(c.Faudio_volume, 256);
  EXPECT_EQ(c.Fintra_dc_precision, 8);
  EXPECT_EQ(c.Fvideo_sync_method, -1);
  EXPECT_EQ(c.Fmetadata_global_autocopy, 1);
  EXPECT_TRUE(c.HaltOnInvalidOption);
  EXPECT_EQ(c.ReadTimeout(), 10000);
  EXPECT_EQ(c.TotalOutputDuration(), -1);
  EXPECT_EQ(c.ReportInterval, 500000);
  EXPECT_EQ(c.PreviewInterval, 100000);

  c.Fverbose = 7;
  c.SetExtOption(u"t", u"5");
  c.ResetOptions();
  EXPECT_EQ(c.Fverbose, 1);
  EXPECT_EQ(c.Frecording_time, std::numeric_limits<Int64>::max());
  EXPECT_EQ(c.TotalOutputDuration(), -1);
  EXPECT_NE(c.Options().avcodec_opts[0], nullptr);
}

// A reset lets go of the files opened before it, contexts and streams with
// them: the next file's streams are numbered from 0 and the object converts
// as a new one would. (A build with the leak checker sees nothing left over.)
TEST_F(FFmpegCoreTest, ResetOptionsClosesTheFilesOpenedBeforeIt) {
  qvTest::TTempDir dir;
  const std::string in = (dir.Path() / "in.mkv").string(), first = (dir.Path() / "first.mkv").string(),
                    out = (dir.Path() / "out.mkv").string();
  MakeClip(in, TClipSpec::Tiny(1));
  TCustomFFmpeg c(4);
  ASSERT_TRUE(c.OpenInputFile(UTF8ToString(in))) << StringToUTF8(c.LastErrMsg());
  ASSERT_EQ(c.OpenOutputFile(UTF8ToString(first)), 1) << StringToUTF8(c.LastErrMsg());
  ASSERT_EQ(c.nb_input_streams(), 2);
  c.ResetOptions();
  EXPECT_EQ(c.nb_input_files(), 0);
  EXPECT_EQ(c.nb_input_streams(), 0);
  EXPECT_EQ(c.nb_output_files(), 0);
  // The output made by the open and never written is not left behind.
  EXPECT_FALSE(FileExists(UTF8ToString(first)));

  ASSERT_TRUE(c.OpenInputFile(UTF8ToString(in))) << StringToUTF8(c.LastErrMsg());
  EXPECT_EQ(c.nb_input_streams(), 2);
  EXPECT_EQ(c.Get_input_files()[0].ist_index, 0);
  ASSERT_EQ(c.OpenOutputFile(UTF8ToString(out)), 1) << StringToUTF8(c.LastErrMsg());
  EXPECT_EQ(c.Get_output_files(0)->nb_streams, 2u);
  ASSERT_TRUE(Converted(c));
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Find(0) && r.Find(1));
  EXPECT_EQ(r.Find(0)->Packets, 10);
}

TEST_F(FFmpegCoreTest, StartingWithoutFilesEndsTheRunAtOnce) {
  const struct {
    bool Outputs;
    const char16_t* Message;
  } table[] = {{false, u"At least one output file must be specified"},
               {true, u"At least one input file must be specified"}};
  for (const auto& row : table) {
    TScriptedFFmpeg c;
    if (row.Outputs) c.AddOutput(nullptr, false);
    int terminated = 0;
    c.FOnTerminate = [&](TObject*) { ++terminated; };
    EXPECT_EQ(c.StartConvert(true), nullptr);
    EXPECT_TRUE(c.FatalException());
    EXPECT_EQ(c.FatalMessage(), row.Message);
    EXPECT_TRUE(c.Terminated());
    EXPECT_FALSE(c.Converting());
    EXPECT_EQ(terminated, 1);
    // An object runs once.
    EXPECT_EQ(c.StartConvert(false), nullptr);
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(c.Started);
  }
}

TEST_F(FFmpegCoreTest, ARunOnTheCallingThreadEndsNormally) {
  TScriptedFFmpeg c;
  c.PretendFiles();
  int terminated = 0;
  c.FOnTerminate = [&](TObject*) { ++terminated; };
  EXPECT_EQ(c.StartConvert(false), nullptr);
  EXPECT_TRUE(c.Finished());
  EXPECT_TRUE(c.Terminated());
  EXPECT_FALSE(c.FatalException());
  EXPECT_EQ(terminated, 1);
  // The main thread registers no stop handler for itself.
  EXPECT_EQ(c.InterruptSeen, 0);
  EXPECT_EQ(c.nb_output_files(), 0);
}

TEST_F(FFmpegCoreTest, AnErrorInTheTranscodeBecomesTheFatalMessage) {
  TScriptedFFmpeg c;
  c.PretendFiles();
  c.Script = TScriptedFFmpeg::ScriptRaise;
  TLogRecorder rec;
  c.StartConvert(false);
  EXPECT_TRUE(c.FatalException());
  EXPECT_EQ(c.FatalMessage(), u"Output file #0 does not contain any stream");
  EXPECT_TRUE(c.Terminated());
  EXPECT_FALSE(c.Finished());
  bool logged = false;
  for (const auto& line : rec.Lines()) logged |= line.Level == llQuiet && line.Text == c.FatalMessage();
  EXPECT_TRUE(logged);
}

// What a host's handler throws that is no std::exception still ends the run
// as failed, on its thread or the caller's, and the end is told.
TEST_F(FFmpegCoreTest, AnyThrowInTheTranscodeEndsTheRunAsFailed) {
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded);
    TScriptedFFmpeg c;
    c.PretendFiles();
    c.Script = TScriptedFFmpeg::ScriptRaiseOther;
    std::atomic<int> ended{0};
    c.FOnTerminate = [&](TObject*) { ++ended; };
    if (TThread* thread = c.StartConvert(threaded)) {
      thread->Resume();
      c.Stop(true);
    }
    EXPECT_TRUE(c.Terminated());
    EXPECT_FALSE(c.Converting());
    EXPECT_FALSE(c.Finished());
    EXPECT_TRUE(c.FatalException());
    EXPECT_EQ(c.FatalMessage(), u"Unknown error");
    EXPECT_EQ(ended, 1);
  }
}

// A host's log handler that throws when the run's error is logged: the run
// still keeps its error, closes and tells of its end, on either thread.
TEST_F(FFmpegCoreTest, ALogHandlerThatThrowsLeavesTheRunItsErrorAndItsEnd) {
  TLogRecorder recorder;
  FFLog::FFLogger()->SetOnLog([](TObject*, Cardinal, TLogLevel level, const String&) {
    if (level == llQuiet) throw 7;
  });
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded);
    TScriptedFFmpeg c;
    c.PretendFiles();
    c.Script = TScriptedFFmpeg::ScriptRaise;
    std::atomic<int> ended{0};
    c.FOnTerminate = [&](TObject*) { ++ended; };
    EXPECT_NO_THROW({
      if (TThread* thread = c.StartConvert(threaded)) {
        thread->Resume();
        c.Stop(true);
      }
    });
    EXPECT_TRUE(c.Terminated());
    EXPECT_FALSE(c.Converting());
    EXPECT_TRUE(c.FatalException());
    EXPECT_EQ(c.FatalMessage(), u"Output file #0 does not contain any stream");
    EXPECT_EQ(ended, 1);
  }
  // Nor does a start refused for want of files lose its notice.
  TScriptedFFmpeg none;
  std::atomic<int> ended{0};
  none.FOnTerminate = [&](TObject*) { ++ended; };
  EXPECT_NO_THROW(none.StartConvert(false));
  EXPECT_TRUE(none.Terminated());
  EXPECT_EQ(none.FatalMessage(), u"At least one output file must be specified");
  EXPECT_EQ(ended, 1);
}

// The interrupt checks answer the libraries from their C frames, and the
// run's last line (a pending repeat note) comes after its end: a host's log
// handler that throws on either loses the line, never the answer nor the
// caller's return.
TEST_F(FFmpegCoreTest, ALogHandlerThatThrowsLeavesTheChecksAndTheRunsLastLine) {
  TLogRecorder recorder;
  FFLog::FFLogger()->SetOnLog([](TObject*, Cardinal, TLogLevel level, const String& text) {
    if (level == llInfo || text.find(u"repeated") != String::npos) throw 7;
  });
  TScriptedFFmpeg c;
  c.BeginGuardedIO();
  c.SetReadTimeout(1);
  qvClock::Advance(1001);
  bool interrupted = false;
  EXPECT_NO_THROW(interrupted = c.CheckIOTimeout(nullptr));
  EXPECT_TRUE(interrupted);
  c.EndGuardedIO();
  c.Stop(false);
  interrupted = false;
  EXPECT_NO_THROW(interrupted = c.CheckIOTimeout(nullptr));
  EXPECT_TRUE(interrupted);

  TScriptedFFmpeg run;
  run.PretendFiles();
  for (int i = 0; i < 3; ++i) FFLog::LibraryLog(nullptr, AV_LOG_ERROR, "%s", "the same line\n");
  EXPECT_NO_THROW(run.StartConvert(false));
  EXPECT_TRUE(run.Terminated());
  EXPECT_TRUE(run.Finished());
}

// A line the library repeated before the run ended is counted only when
// another comes: the run's last line brings the count out.
TEST_F(FFmpegCoreTest, TheRunsEndDeliversAPendingRepeatNote) {
  TLogRecorder rec;
  TScriptedFFmpeg run;
  run.PretendFiles();
  for (int i = 0; i < 3; ++i) FFLog::LibraryLog(nullptr, AV_LOG_ERROR, "%s", "the same line\n");
  run.StartConvert(false);
  bool noted = false;
  for (const String& text : rec.Texts()) noted |= text.find(u"Last message repeated") != String::npos;
  EXPECT_TRUE(noted);
}

TEST_F(FFmpegCoreTest, AThreadedRunStopsOnRequestAndInterruptsItsIO) {
  // The stop and the worker's I/O are told apart by when each happened, so
  // the two threads need a clock that moves.
  qvTest::TRealClock realClock;
  TScriptedFFmpeg c;
  c.PretendFiles();
  c.Script = TScriptedFFmpeg::ScriptLoopUntilStopped;
  std::atomic<int> terminated{0};
  c.FOnTerminate = [&](TObject*) { ++terminated; };
  TThread* thread = c.StartConvert(true, tpLower);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(c.Converting());
  EXPECT_EQ(c.StartConvert(true), nullptr);  // one run at a time
  thread->Start();
  while (!c.Started) Sleep(1);
  c.Pause();
  c.Resume();
  c.Stop(true);
  EXPECT_TRUE(c.Terminated());
  EXPECT_FALSE(c.Finished());
  EXPECT_FALSE(c.Converting());
  EXPECT_EQ(c.InterruptSeen, 1);
  EXPECT_EQ(c.InterruptAfterStop, 0);
  EXPECT_EQ(terminated, 1);
}

// A stop lets a paused run go on to its end. The waits are bounded on the
// real clock because the fault is a run held for ever.
TEST_F(FFmpegCoreTest, AStopReleasesAPausedRun) {
  TScriptedFFmpeg c;
  c.PretendFiles();
  c.Script = TScriptedFFmpeg::ScriptHoldUntilStopped;
  TThread* thread = c.StartConvert(true);
  ASSERT_NE(thread, nullptr);
  thread->Start();
  c.Pause();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!c.Held() && std::chrono::steady_clock::now() < deadline) Sleep(1);
  ASSERT_TRUE(c.Held());
  c.Stop(false);
  ASSERT_EQ(c.StopEvent().WaitFor(10000), wrSignaled);
  EXPECT_TRUE(c.Terminated());
  EXPECT_FALSE(c.Converting());
  EXPECT_FALSE(c.Finished());
}

// An event of the run (a progress handler) may stop it and wait: it comes
// back at once, and the run ends after it. The wait for the thread is
// bounded on the real clock because the fault is a run that never ends.
TEST_F(FFmpegCoreTest, ARunStoppedFromItsOwnThreadEnds) {
  TScriptedFFmpeg c;
  c.PretendFiles();
  c.Script = TScriptedFFmpeg::ScriptStopItself;
  TThread* thread = c.StartConvert(true);
  ASSERT_NE(thread, nullptr);
  thread->Start();
  ASSERT_EQ(c.StopEvent().WaitFor(10000), wrSignaled);
  EXPECT_TRUE(c.Terminated());
  EXPECT_FALSE(c.Finished());
}

// A reset lets the object run again: the thread of the run before goes
// when the next one starts, not with the object (the leak checker of the
// sanitizer build sees the one left). The waits are bounded on the real
// clock because the fault would be a run that never ends.
TEST_F(FFmpegCoreTest, ARunAfterAResetTakesTheThreadOfTheRunBefore) {
  TScriptedFFmpeg c;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    c.ResetOptions();
    c.PretendFiles();
    TThread* thread = c.StartConvert(true);
    ASSERT_NE(thread, nullptr);
    thread->Start();
    ASSERT_EQ(c.StopEvent().WaitFor(10000), wrSignaled);
    EXPECT_TRUE(c.Terminated());
    EXPECT_TRUE(c.Finished());
  }
}

// A run's end handler may reset the object and start it again: the new
// run's stop event is not set by the thread of the one before when that
// thread's last steps are over, so a stop still waits for the new run; and
// a reset while a run is under way leaves its files alone. The waits are
// bounded on the real clock because the fault would be a run that never
// ends.
TEST_F(FFmpegCoreTest, ARunStartedAgainFromTheEndOfTheOneBeforeIsWaitedFor) {
  TScriptedFFmpeg c;
  c.PretendFiles();
  std::atomic<int> ended{0};
  std::atomic<bool> firstGone{false};
  TThread* second = nullptr;
  c.FOnTerminate = [&](TObject*) {
    if (++ended > 1) return;
    c.ResetOptions();
    c.PretendFiles();
    c.Script = TScriptedFFmpeg::ScriptLoopUntilStopped;
    c.Started = false;
    second = c.StartConvert(true);
    if (second) second->Start();
  };
  TThread* first = c.StartConvert(true);
  ASSERT_NE(first, nullptr);
  first->OnTerminate = [&](TObject*) { firstGone = true; };
  first->Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((!firstGone || !c.Started) && std::chrono::steady_clock::now() < deadline) CheckSynchronize(5);
  ASSERT_TRUE(firstGone);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(c.Started);
  EXPECT_EQ(c.StopEvent().WaitFor(0), wrTimeout);
  EXPECT_TRUE(c.Converting());
  c.ResetOptions();
  EXPECT_EQ(c.nb_input_files(), 1);
  EXPECT_EQ(c.nb_output_files(), 1);
  c.Stop(true);
  EXPECT_TRUE(c.Terminated());
  EXPECT_FALSE(c.Converting());
  EXPECT_EQ(ended, 2);
}

TEST_F(FFmpegCoreTest, StopOrTerminateEndsAnObjectThatNeverStarted) {
  TScriptedFFmpeg c;
  int terminated = 0;
  c.FOnTerminate = [&](TObject*) { ++terminated; };
  c.Stop(false);
  EXPECT_FALSE(c.Terminated());
  c.StopOrTerminate(true);
  EXPECT_TRUE(c.Terminated());
  EXPECT_EQ(terminated, 1);
  c.StopOrTerminate(true);
  EXPECT_EQ(terminated, 1);
}

// A second call while the first one's notice is still on its way gives no
// second notice.
TEST_F(FFmpegCoreTest, TwoQuickStopOrTerminateCallsNotifyOnce) {
  for (bool wait : {false, true}) {
    SCOPED_TRACE(wait);
    TScriptedFFmpeg c;
    std::atomic<int> terminated{0};
    c.FOnTerminate = [&](TObject*) { ++terminated; };
    c.HoldTerminateNotice = true;
    c.StopOrTerminate(false);
    while (!c.NoticeHeld) Sleep(1);
    c.StopOrTerminate(wait);
    c.WaitTerminateNotice();
    EXPECT_TRUE(c.Terminated());
    EXPECT_EQ(terminated, 1);
  }
}

TEST_F(FFmpegCoreTest, IOTimeoutAndCancellation) {
  TScriptedFFmpeg c;
  TLogRecorder rec;
  EXPECT_FALSE(c.CheckIOTimeout(nullptr));  // no guarded call under way
  c.BeginGuardedIO();
  EXPECT_FALSE(c.CheckIOTimeout(nullptr));
  c.SetReadTimeout(1);
  qvClock::Advance(1000);  // the limit itself is not yet past it
  EXPECT_FALSE(c.CheckIOTimeout(nullptr));
  qvClock::Advance(1);
  EXPECT_TRUE(c.CheckIOTimeout(nullptr));
  EXPECT_EQ(rec.Last().Text, u"connecting/reading/writing timeout");
  c.EndGuardedIO();
  EXPECT_FALSE(c.CheckIOTimeout(nullptr));

  c.Stop(false);  // no thread: cancels the pending open
  EXPECT_TRUE(c.CheckIOTimeout(nullptr));
  EXPECT_EQ(rec.Last().Text, u"connecting/reading/writing canceled");
  // The stop ends it without a time-out too; a watch without one never ends.
  c.SetReadTimeout(0);
  EXPECT_TRUE(c.CheckIOTimeout(nullptr));
  c.BeginGuardedIO();
  qvClock::Advance(1000000000);
  EXPECT_FALSE(c.CheckIOTimeout(nullptr));
}

// A codec asked for by name belongs to the files of its time: once they
// are closed, the next ones get the default again.
TEST_F(FFmpegCoreTest, CloseAllForgetsTheCodecsAskedForByName) {
  TCustomFFmpeg c(2);
  const struct {
    const char16_t* Option;
    AnsiString TConverterSettings::*Name;
  } rows[] = {{u"vcodec", &TConverterSettings::Fvideo_codec_name},
              {u"acodec", &TConverterSettings::Faudio_codec_name},
              {u"scodec", &TConverterSettings::Fsubtitle_codec_name},
              {u"dcodec", &TConverterSettings::Fdata_codec_name}};
  for (const auto& row : rows) {
    SCOPED_TRACE(StringToUTF8(row.Option));
    c.SetExtOption(row.Option, u"mpeg4");
    ASSERT_EQ(c.*row.Name, "mpeg4");
    c.CloseAll();
    EXPECT_TRUE((c.*row.Name).empty());
  }
}

// The run reads the post-hook set and paints with the previewer inside the
// post-hook lock: a change of the set waits for it, whichever setter makes
// it. The real clock bounds how long the change is given to slip past a
// lock that another thread holds.
TEST_F(FFmpegCoreTest, ChangingThePostHooksWaitsForTheLock) {
  TCustomFFmpeg c(1);
  TPostHooks hooks;
  hooks.Include(phBitmap);
  std::atomic<bool> changed{false};
  TCriticalSection& lock = FFmpeg::PostHookLock();
  lock.Acquire();
  std::thread setter([&] {
    c.SetPostHooks(hooks);
    changed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(changed);
  lock.Release();
  setter.join();
  EXPECT_TRUE(changed);
  EXPECT_TRUE(c.PostHooks().Contains(phBitmap));
}

AVFormatContext* OpenOutput(const String& name) {
  AVFormatContext* ctx = FFAPI::avformat_alloc_context();
  ctx->oformat = FFAPI::av_guess_format("mpegts", nullptr, nullptr);
  ctx->url = FFAPI::av_strdup(StringToUTF8(name).c_str());
  EXPECT_GE(FFAPI::avio_open2(&ctx->pb, ctx->url, AVIO_FLAG_WRITE, nullptr, nullptr), 0);
  return ctx;
}

TEST_F(FFmpegCoreTest, CloseAllDeletesOnlyEmptyFilesThisRunCreated) {
  qvTest::TTempDir dir;
  const String created = dir.File("qv_created_empty.ts"), existing = dir.File("qv_existing_empty.ts");
  DeleteFile(created);
  std::FILE* f = std::fopen(StringToUTF8(existing).c_str(), "wb");
  std::fclose(f);
  TScriptedFFmpeg c;
  c.SetEnd(true, false);
  c.AddOutput(OpenOutput(created), true);
  c.AddOutput(OpenOutput(existing), false);
  c.AddOutput(OpenOutput(u"/dev/null"), true);
  c.CloseAll();
  EXPECT_FALSE(FileExists(created));
  EXPECT_TRUE(FileExists(existing));
  EXPECT_EQ(c.nb_output_files(), 0);
  DeleteFile(existing);
  struct stat st;
  EXPECT_EQ(::stat("/dev/null", &st), 0);
}

// A file with something in it is kept when the run finished, or when it was
// stopped after writing packets and the trailer; a failed run leaves none of
// the files it made, and never touches one that was there before.
TEST_F(FFmpegCoreTest, CloseAllKeepsOnlyOutputsThatAreResults) {
  const struct {
    const char* Name;
    bool Finished, Broken, Created;
    Int64 Packets;
    bool Trailer, Kept;
  } rows[] = {
      {"finished", true, false, true, 10, true, true},
      {"failed", false, false, true, 10, true, false},
      {"failed, file was there before", false, false, false, 10, false, true},
      {"stopped with packets and trailer", false, true, true, 3, true, true},
      {"stopped before any packet", false, true, true, 0, true, false},
      {"stopped, trailer not written", false, true, true, 3, false, false},
  };
  qvTest::TTempDir dir;
  const String name = dir.File("qv_result.ts");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    DeleteFile(name);
    TScriptedFFmpeg c;
    c.AddOutput(OpenOutput(name), row.Created, row.Packets, row.Trailer);
    FFAPI::avio_write(c.Get_output_files(0)->pb, reinterpret_cast<const unsigned char*>("GGGG"), 4);
    c.SetEnd(row.Finished, row.Broken);
    c.CloseAll();
    EXPECT_EQ(FileExists(name), row.Kept);
  }
  DeleteFile(name);
}

}  // namespace
