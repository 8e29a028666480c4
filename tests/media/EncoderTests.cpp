#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "MediaTestSupport.h"
#include "core/Clock.h"
#include "core/Filer.h"
#include "core/TypInfo.h"
#include "core/Threads.h"
#include "core/Utf.h"
#include "media/FFEncode.h"
#include "media/FFAPI.h"
#include "media/FFEncoder.h"
#include "media/FFLoad.h"
#include "media/MyUtils.h"
#include "core/Streams.h"
#include "core/SyncObjs.h"
#include "framework/Graphics.h"
#include "tests/support/RealClock.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextOf.h"

namespace {

TEST(EncoderOptionStrings, TokenizerCutsLinesAndNames) {
  using Lines = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char16_t* Text;
    Lines Expected;
  } cases[] = {
      {u"acodec=mp2<CRLF>ab=64000", {{"acodec", "mp2"}, {"ab", "64000"}}},
      {u"  a=1\r\nb=2\rc=3\nd=4 \t\r\n", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
      {u"Join", {{"Join", ""}}},
      {u"a=b=c", {{"a", "b=c"}}},
      {u" x = y <CRLF><CRLF>z", {{"x ", " y "}, {"", ""}, {"z", ""}}},
      {u"a=1<crlf>b=2", {{"a", "1<crlf>b=2"}}},
      {u"", {}},
      {u"a=1\n\nb", {{"a", "1"}, {"", ""}, {"b", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(S(c.Text));
    Lines got;
    for (const FFEncode::TOptionLine& l : FFEncode::SplitOptionLines(c.Text)) got.push_back({S(l.Name), S(l.Value)});
    EXPECT_EQ(got, c.Expected);
  }
}

TEST(EncoderOptionStrings, StringFormsTakeTheirOwnKeys) {
  const struct {
    const char16_t* Text;
    bool Join;
  } joins[] = {{u"Join", true}, {u"join=0", false}, {u"JOIN=false", true}, {u"Join=", true}};
  for (const auto& j : joins) EXPECT_EQ(FFEncode::OutputOptionsFromText(j.Text).Join, j.Join) << S(j.Text);

  const TOutputOptions o = FFEncode::OutputOptionsFromText(
      u"TimeStart=abc<CRLF>TimeLength=2000000<CRLF>VideoHookBitsPixel=x<CRLF>"
      u"AudioHook<CRLF>acodec=mp2<CRLF>ab=64000");
  EXPECT_EQ(o.TimeStart, FFUtils::NoTimestamp);
  EXPECT_EQ(o.TimeLength, 2000000);
  EXPECT_EQ(o.VideoHookBitsPixel, 24);
  EXPECT_TRUE(o.AudioHook);
  EXPECT_EQ(S(o.ExtOptions), "acodec=mp2\nab=64000\n");

  const TInputOptions i = FFEncode::InputOptionsFromText(u"timestart=1500<CRLF>re");
  EXPECT_EQ(i.TimeStart, 1500);
  EXPECT_EQ(S(i.ExtOptions), "re=\n");
}

// A form description sets the encoder's published settings and wires its events.
TEST(EncoderPublished, FormTextSetsSettingsAndEventsArePublished) {
  const String text =
      u"object FFEncoder: TFFEncoder\n"
      u"  Preview = True\n"
      u"  PreviewBitmap = True\n"
      u"  ProgressInterval = 250\n"
      u"  ThreadPriority = tpLower\n"
      u"  TriggerEventInMainThread = False\n"
      u"end\n";
  std::unique_ptr<TFFEncoder> encoder(static_cast<TFFEncoder*>(ReadComponentFromText(text, new TFFEncoder(nullptr))));
  EXPECT_TRUE(encoder->Preview());
  EXPECT_TRUE(encoder->PreviewBitmap());
  EXPECT_EQ(250, encoder->ProgressInterval());
  EXPECT_EQ(tpLower, encoder->ThreadPriority);
  EXPECT_FALSE(encoder->TriggerEventInMainThread);
  for (const char16_t* name :
       {u"OnAudioHook", u"OnBeforeFindStreamInfo", u"OnPreviewBitmap", u"OnProgress", u"OnTerminate",
        u"OnVideoInputHook", u"OnVideoOutputHook", u"OnFrameInputHook", u"OnFrameOutputHook"}) {
    const TPropInfo* prop = GetPropInfo(encoder.get(), name);
    ASSERT_NE(nullptr, prop) << S(name);
    EXPECT_EQ(tkMethod, prop->Kind) << S(name);
  }
  // Defaults are not written: a fresh encoder stores none of them.
  TFFEncoder fresh(nullptr);
  for (const TPropInfo* prop : GetPropList(fresh.ClassType()))
    if (prop->Kind != tkMethod && prop->Kind != tkString) {
      EXPECT_TRUE(IsDefaultPropValue(&fresh, prop)) << S(prop->Name);
    }
}

// About is free text of the form; Version is the engine's own, whatever the
// form says, yet a form that names one loads, and a saved form carries it.
TEST(EncoderPublished, AboutIsStoredAndVersionIsReadOnly) {
  const String text =
      u"object FFEncoder: TFFEncoder\n"
      u"  About = 'made for the batch window'\n"
      u"  Version = '0.9'\n"
      u"end\n";
  std::unique_ptr<TFFEncoder> encoder(static_cast<TFFEncoder*>(ReadComponentFromText(text, new TFFEncoder(nullptr))));
  EXPECT_EQ("made for the batch window", S(encoder->About()));
  EXPECT_EQ("1.0", S(encoder->Version()));
  SetStrProp(encoder.get(), u"Version", u"2.0");
  EXPECT_EQ("1.0", S(GetStrProp(encoder.get(), u"Version")));

  TMemoryStream stream;
  WriteComponentToStream(&stream, encoder.get());
  const std::string binary(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  const std::string saved = S(ObjectBinaryToText(binary));
  EXPECT_NE(std::string::npos, saved.find("About = 'made for the batch window'")) << saved;
  EXPECT_NE(std::string::npos, saved.find("Version = '1.0'")) << saved;
}

TEST(EncoderOptionStrings, RecordFieldsBeatOptionLinesAsDefaults) {
  TOutputOptions o;
  o.AudioCodec = u"aac";
  o.ExtOptions = u"acodec=mp2\nvfilters=hflip\nvcodec=\nvcodec=mpeg4\nvcodec=h263\n";
  std::vector<std::pair<std::string, std::string>> got;
  for (const FFEncode::TOptionLine& l : FFEncode::CollectOutputDefaults(o)) got.push_back({S(l.Name), S(l.Value)});
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"def_acodec", "aac"},   {"acodec", "mp2"},   {"def_vf", "hflip"}, {"vf", "hflip"},
      {"def_vcodec", "mpeg4"}, {"vcodec", "mpeg4"}, {"vcodec", "h263"},
  };
  EXPECT_EQ(got, expected);
}

class EncoderTest : public ::testing::Test {
 protected:
  // Conversions run on worker threads at the machine's pace, and their
  // progress reports and previews are paced by the clock: real time.
  qvTest::TRealClock FRealClock;
  void SetUp() override {
    LoadMediaLibraries();
    Dir = Temp.Path().string();
  }
  std::string Clip(const char* AName, double ASeconds = 1) {
    const std::string path = Dir + "/" + AName;
    TClipSpec spec;
    spec.Seconds = ASeconds;
    spec.Width = 64;
    spec.Height = 48;
    MakeClip(path, spec);
    return path;
  }
  String Out(int AIndex) const { return W(Dir + "/out" + std::to_string(AIndex) + ".avi"); }

  // Serves the main thread's hand-overs until the -1 notice came, or fails.
  void WaitForFinalNotice() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Final()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no final notice";
      CheckSynchronize(10);
    }
  }
  bool Final() {
    std::lock_guard<std::mutex> g(Mutex);
    return !Notices.empty() && Notices.back().TaskIndex == -1;
  }
  TTerminateEvent Recorder() {
    return [this](TObject* Sender, const TTerminateInfo& AInfo) { Record(Sender, AInfo); };
  }
  void Record(TObject*, const TTerminateInfo& AInfo) {
    EXPECT_EQ(GetCurrentThreadId(), MainThreadID());
    std::lock_guard<std::mutex> g(Mutex);
    Notices.push_back(AInfo);
  }

  qvTest::TTempDir Temp;
  std::string Dir;
  TLogRecorder Log;
  std::mutex Mutex;
  std::vector<TTerminateInfo> Notices;
};

TEST_F(EncoderTest, StartWithTwoThreadsDeliversEveryNoticeWithTheFinalOneLast) {
  const std::string in = Clip("in.mkv");
  TFFEncoder e;
  e.OnTerminate = Recorder();
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(e.AddTask(W(in)), i) << S(e.LastErrMsg());
    ASSERT_TRUE(e.SetOutputFile(i, Out(i), u"vcodec=mpeg4<CRLF>acodec=mp2")) << S(e.LastErrMsg());
  }
  e.Start(2);
  WaitForFinalNotice();
  ASSERT_EQ(Notices.size(), 6u);
  std::vector<bool> seen(5);
  for (size_t i = 0; i < 5; ++i) {
    const TTerminateInfo& n = Notices[i];
    ASSERT_TRUE(n.TaskIndex >= 0 && n.TaskIndex < 5);
    EXPECT_FALSE(seen[n.TaskIndex]) << n.TaskIndex;
    seen[n.TaskIndex] = true;
    EXPECT_TRUE(n.Finished) << S(n.ExceptionMsg);
    EXPECT_FALSE(n.Exception);
  }
  EXPECT_TRUE(Notices[5].Finished);
  EXPECT_FALSE(Notices[5].Exception);
  EXPECT_TRUE(e.Terminated());
  EXPECT_TRUE(e.Working());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadBack(S(Out(i))).Streams.size(), 2u) << i;

  // The run is over but the list stays closed until it is cleared.
  EXPECT_EQ(qvTest::MessageOf<Exception>([&] { e.AddTask(W(in)); }), "Cannot AddTask while working.");
  EXPECT_EQ(qvTest::MessageOf<Exception>([&] { e.Start(1); }), "Cannot StartTask while working.");
  e.ClearTasks();
  EXPECT_FALSE(e.Working());
  EXPECT_EQ(e.AddTask(W(in)), 0);
}

TEST_F(EncoderTest, StartWithoutThreadsDeliversEverythingBeforeItReturns) {
  const std::string in = Clip("in.mkv");
  TFFEncoder e;
  e.OnTerminate = Recorder();
  std::vector<Integer> progressTasks;
  e.OnProgress = [&](TObject* Sender, PProgressInfo AInfo) {
    EXPECT_EQ(Sender, &e);
    progressTasks.push_back(AInfo->TaskIndex * 10 + (AInfo->FileIndex == -1));
  };
  // A task that fails still lets the next one run.
  ASSERT_EQ(e.AddTask(W(in)), 0);
  ASSERT_TRUE(e.SetOutputFile(0, W(Dir + "/bad.avi"), u"an<CRLF>vn"));
  ASSERT_EQ(e.AddTask(W(in)), 1);
  ASSERT_TRUE(e.SetOutputFile(1, Out(1)));
  e.Start(0);
  ASSERT_EQ(Notices.size(), 3u);
  EXPECT_EQ(Notices[0].TaskIndex, 0);
  EXPECT_TRUE(Notices[0].Exception);
  EXPECT_EQ(S(Notices[0].ExceptionMsg), "Output file #0 does not contain any stream");
  EXPECT_EQ(Notices[1].TaskIndex, 1);
  EXPECT_TRUE(Notices[1].Finished);
  EXPECT_EQ(Notices[2].TaskIndex, -1);
  ASSERT_FALSE(progressTasks.empty());
  EXPECT_EQ(progressTasks.back(), 11);
}

// A stop that lands while a task announces its end makes the task end a
// second time; that end is not counted, so the run's end still comes after
// the last task's.
TEST_F(EncoderTest, ATaskThatEndsTwiceIsCountedOnce) {
  class TTwiceEnding : public TFFEncoder {
   public:
    void EndAgain(Integer AIndex) { RelayTerminate(GetFFmpegs(AIndex)); }
  };
  const std::string in = Clip("in.mkv");
  TTwiceEnding e;
  e.OnTerminate = [&](TObject* Sender, const TTerminateInfo& AInfo) {
    Record(Sender, AInfo);
    if (AInfo.TaskIndex == 0 && Notices.size() == 1) e.EndAgain(0);
  };
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(e.AddTask(W(in)), i);
    ASSERT_TRUE(e.SetOutputFile(i, Out(i), u"vcodec=mpeg4<CRLF>acodec=mp2")) << S(e.LastErrMsg());
  }
  e.Start(0);
  std::vector<Integer> order;
  for (const TTerminateInfo& n : Notices) order.push_back(n.TaskIndex);
  EXPECT_EQ(order, (std::vector<Integer>{0, 1, -1}));
}

TEST_F(EncoderTest, StopAndWaitEndsRunningAndWaitingTasksUnfinished) {
  const std::string in = Clip("in.mkv", 2);
  std::set<Integer> writing;  // outlives the encoder's threads
  TFFEncoder e;
  e.OnTerminate = Recorder();
  for (int i = 0; i < 5; ++i) {
    // Read at the clip's own pace, so that the two started tasks are still running.
    ASSERT_EQ(e.AddTask(W(in), u"re"), i) << S(e.LastErrMsg());
    ASSERT_TRUE(e.SetOutputFile(i, Out(i))) << S(e.LastErrMsg());
  }
  // Stopped once both started tasks have written frames: a fixed pause
  // would end them before their first frame on a busy machine.
  e.OnProgress = [&](TObject*, PProgressInfo AInfo) {
    if (AInfo->FrameNumber > 0) writing.insert(AInfo->TaskIndex);
  };
  e.Start(2);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (writing.size() < 2) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the started tasks wrote no frames";
    CheckSynchronize(10);
  }
  e.Stop(true);
  // It returns with the run ended (ClearTasks refuses a run that is not).
  EXPECT_TRUE(e.Terminated());
  WaitForFinalNotice();
  ASSERT_EQ(Notices.size(), 6u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FALSE(Notices[i].Finished) << Notices[i].TaskIndex;
    EXPECT_FALSE(Notices[i].Exception) << S(Notices[i].ExceptionMsg);
  }
  EXPECT_EQ(Notices[5].TaskIndex, -1);
  // The two that ran still wrote a readable file up to the stop.
  int readable = 0;
  for (int i = 0; i < 5; ++i) readable += ReadBack(S(Out(i))).Opened;
  EXPECT_EQ(readable, 2);
}

// Ends the test program when a call it guards has not returned in time: a
// hang reported, rather than a run that never ends.
class TWatchdog {
 public:
  explicit TWatchdog(const char* AWhat) : FWhat(AWhat), FThread([this] { Watch(); }) {}
  ~TWatchdog() {
    {
      std::lock_guard<std::mutex> g(FLock);
      FDone = true;
    }
    FChanged.notify_all();
    FThread.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> g(FLock);
    if (FChanged.wait_for(g, std::chrono::seconds(120), [this] { return FDone; })) return;
    std::fprintf(stderr, "hung: %s\n", FWhat);
    std::abort();
  }
  const char* FWhat;
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FDone = false;
  std::thread FThread;
};

// Without threads every task runs inside Start on this thread: a handler
// that stops with waiting gets the call back at once, the running task
// ends at its next step and the waiting ones each get their notice, all on
// the main thread, before Start returns.
TEST_F(EncoderTest, StopAndWaitFromAHandlerOfARunWithoutThreadsReturns) {
  const std::string in = Clip("in.mkv", 2);
  TFFEncoder e;
  e.OnTerminate = Recorder();
  e.SetProgressInterval(100);
  for (int i = 0; i < 3; ++i) {
    // Read at the clip's own pace, so that a report comes while it runs.
    ASSERT_EQ(e.AddTask(W(in), u"re"), i) << S(e.LastErrMsg());
    ASSERT_TRUE(e.SetOutputFile(i, Out(i))) << S(e.LastErrMsg());
  }
  int stops = 0;
  e.OnProgress = [&](TObject*, PProgressInfo AInfo) {
    if (stops == 0 && AInfo->FileIndex >= 0 && AInfo->FrameNumber > 0) {
      ++stops;
      e.Stop(true);
      ++stops;
    }
  };
  {
    TWatchdog dog("Stop(true) in a handler of Start(0)");
    e.Start(0);
  }
  EXPECT_EQ(stops, 2);
  ASSERT_EQ(Notices.size(), 4u);
  std::set<Integer> tasks;
  for (size_t i = 0; i < 3; ++i) {
    tasks.insert(Notices[i].TaskIndex);
    EXPECT_FALSE(Notices[i].Finished) << Notices[i].TaskIndex;
    EXPECT_FALSE(Notices[i].Exception) << S(Notices[i].ExceptionMsg);
  }
  EXPECT_EQ(tasks, (std::set<Integer>{0, 1, 2}));
  EXPECT_EQ(Notices[3].TaskIndex, -1);
  EXPECT_TRUE(e.Terminated());
}

// With threads, a report's handler runs while its conversion thread waits
// for it (on the main thread, or on that thread itself): a stop with
// waiting from there cannot wait for the tasks' ends, which come only after
// the handler returns. It returns at once; the notices follow as usual.
TEST_F(EncoderTest, StopAndWaitFromAReportHandlerOfAThreadedRunReturns) {
  const std::string in = Clip("in.mkv", 2);
  for (const bool inMain : {true, false}) {
    SCOPED_TRACE(inMain ? "main thread" : "conversion thread");
    Notices.clear();
    std::atomic<int> stops{0};  // outlives the encoder's threads
    TWatchdog dog("Stop(true) in a report handler of a threaded run");
    TFFEncoder e;
    e.TriggerEventInMainThread = inMain;
    // Off the main thread the notices come on the delivering thread.
    e.OnTerminate = inMain ? Recorder() : TTerminateEvent([this](TObject*, const TTerminateInfo& AInfo) {
      std::lock_guard<std::mutex> g(Mutex);
      Notices.push_back(AInfo);
    });
    e.SetProgressInterval(100);
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(e.AddTask(W(in), u"re"), i) << S(e.LastErrMsg());
      ASSERT_TRUE(e.SetOutputFile(i, Out(i))) << S(e.LastErrMsg());
    }
    e.OnProgress = [&](TObject*, PProgressInfo AInfo) {
      int none = 0;
      if (AInfo->FileIndex >= 0 && AInfo->FrameNumber > 0 && stops.compare_exchange_strong(none, 1)) {
        e.Stop(true);
        stops = 2;
      }
    };
    e.Start(2);
    WaitForFinalNotice();
    EXPECT_EQ(stops, 2);
    ASSERT_EQ(Notices.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Notices[i].Finished) << Notices[i].TaskIndex;
    EXPECT_EQ(Notices[3].TaskIndex, -1);
  }
}

// A terminate handler that raises still lets the run end: every task is
// counted, the -1 notice comes and the list can be cleared; a stop with
// waiting returns though the notice of a task that never started raised.
TEST_F(EncoderTest, ATerminateHandlerThatRaisesStillEndsTheRun) {
  const std::string in = Clip("in.mkv", 2);
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "run through");
    Notices.clear();
    TWatchdog dog("a run whose terminate handler raises");
    TFFEncoder e;
    e.SetProgressInterval(100);
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(e.AddTask(W(in), stop ? u"re" : u""), i) << S(e.LastErrMsg());
      ASSERT_TRUE(e.SetOutputFile(i, Out(i))) << S(e.LastErrMsg());
    }
    e.OnTerminate = [&](TObject* Sender, const TTerminateInfo& AInfo) {
      Record(Sender, AInfo);
      if (AInfo.TaskIndex >= 0) throw Exception(u"handler failed");
    };
    bool stopped = false;
    e.OnProgress = [&](TObject*, PProgressInfo AInfo) {
      if (stop && !stopped && AInfo->FileIndex >= 0 && AInfo->FrameNumber > 0) {
        stopped = true;
        e.Stop(true);
      }
    };
    e.Start(0);
    EXPECT_EQ(stopped, stop);
    ASSERT_EQ(Notices.size(), 3u);
    EXPECT_EQ(Notices[2].TaskIndex, -1);
    EXPECT_TRUE(e.Terminated());
    e.ClearTasks();
    EXPECT_FALSE(e.Working());
  }
}

// A conversion thread's report may be waiting for the main thread, inside
// the report's lock, when the encoder goes: the encoder serves it and ends
// the tasks rather than wait for that lock.
TEST_F(EncoderTest, DestroyingWhileAReportWaitsForTheMainThreadEndsTheTasks) {
  const std::string in = Clip("in.mkv", 2);
  std::atomic<int> reports{0};  // outlives the encoder's threads
  auto e = std::make_unique<TFFEncoder>();
  e->SetProgressInterval(100);
  e->OnProgress = [&](TObject*, PProgressInfo) { ++reports; };
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(e->AddTask(W(in), u"re"), i) << S(e->LastErrMsg());
    ASSERT_TRUE(e->SetOutputFile(i, Out(i))) << S(e->LastErrMsg());
  }
  e->Start(2);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (reports == 0) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no report";
    CheckSynchronize(10);
  }
  // Not served from here on: the next report waits in its lock.
  ASSERT_EQ(qvThreads::SyncSignal().WaitFor(30000), wrSignaled);
  {
    TWatchdog dog("destroying an encoder whose report waits");
    e.reset();
  }
  EXPECT_GT(reports, 1);
}

// A memory stream whose writes, once its gate is set, wait until a
// condition holds (at most half a minute).
class TGatedStream : public TMemoryStream {
 public:
  std::atomic<bool> Gate{false};
  std::function<bool()> Until;
  std::atomic<int> Writes{0};
  Integer Write(const void* ABuffer, Integer ACount) override {
    ++Writes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Gate && Until && !Until() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return TMemoryStream::Write(ABuffer, ACount);
  }
};

// While the encoder goes, a task that ends by itself starts no waiting one:
// here the second task ends while the first one's stop is held up in its
// output, and the third must never write.
TEST_F(EncoderTest, DestroyingStartsNoWaitingTask) {
  // Read at the clip's pace: the second task runs on well after its first report.
  const std::string in = Clip("in.mkv", 2);
  TGatedStream first, third;  // outlive the encoder's threads
  TMemoryStream second;
  std::set<Integer> writing;
  auto e = std::make_unique<TFFEncoder>();
  e->SetProgressInterval(100);
  TOutputOptions o;
  o.ForceFormat = u"matroska";
  o.VideoCodec = u"mpeg4";
  TStream* outputs[] = {&first, &second, &third};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(e->AddTask(W(in), u"re"), i) << S(e->LastErrMsg());
    ASSERT_TRUE(e->SetOutputStream(i, outputs[i], u"out", &o)) << S(e->LastErrMsg());
  }
  TFFmpeg* secondTask = e->GetFFmpegs(1);
  first.Until = [secondTask] { return secondTask->Terminated(); };
  e->OnProgress = [&](TObject*, PProgressInfo AInfo) {
    if (AInfo->FrameNumber > 0) writing.insert(AInfo->TaskIndex);
  };
  e->Start(2);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (writing.size() < 2) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the started tasks wrote no frames";
    CheckSynchronize(10);
  }
  ASSERT_EQ(third.Writes, 0);
  first.Gate = true;
  {
    TWatchdog dog("destroying an encoder whose task ends meanwhile");
    e.reset();
  }
  EXPECT_EQ(third.Writes, 0);
}

// Unloading the libraries while a task converts ends the run first: the
// conversion thread never calls into unbound libraries.
TEST_F(EncoderTest, UnloadingTheLibrariesEndsTheRunningTasksFirst) {
  const std::string in = Clip("in.mkv", 2);
  std::atomic<bool> converting{false}, unloading{false};  // shared with the conversion thread
  TFFEncoder e;
  e.OnTerminate = Recorder();
  e.OnVideoInputHook = [&](TObject*, PHookInfo) {
    converting = true;
    while (!unloading) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  ASSERT_EQ(e.AddTask(W(in)), 0) << S(e.LastErrMsg());
  ASSERT_TRUE(e.SetOutputFile(0, Out(0), u"VideoInputHook")) << S(e.LastErrMsg());
  e.Start(1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!converting) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the task never converted";
    CheckSynchronize(10);
  }
  unloading = true;
  e.UnloadAVLib();
  EXPECT_TRUE(e.Terminated());
  EXPECT_FALSE(FFLoad::Loader()->Loaded(avCodec));
  // Bound again, so that the task closes its files.
  LoadMediaLibraries();
  WaitForFinalNotice();
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_FALSE(Notices[0].Finished);
  EXPECT_FALSE(Notices[0].Exception) << S(Notices[0].ExceptionMsg);
}

// The conversion threads run at the priority the encoder is given.
TEST_F(EncoderTest, ConversionThreadsRunAtTheEncodersPriority) {
  const std::string in = Clip("in.mkv");
  std::atomic<int> nice{-100};  // written on the conversion thread
  TFFEncoder e;
  e.OnTerminate = Recorder();
  e.ThreadPriority = tpLowest;
  e.OnVideoInputHook = [&](TObject*, PHookInfo AInfo) {
    nice = getpriority(PRIO_PROCESS, 0);
    AInfo->StopHook = true;
  };
  ASSERT_EQ(e.AddTask(W(in)), 0) << S(e.LastErrMsg());
  ASSERT_TRUE(e.SetOutputFile(0, Out(0), u"VideoInputHook")) << S(e.LastErrMsg());
  e.Start(1);
  WaitForFinalNotice();
  EXPECT_EQ(nice, std::min(getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())) + 10, 19));
}

TEST_F(EncoderTest, PauseHoldsTheConversionUntilResume) {
  const std::string in = Clip("in.mkv", 2);
  std::atomic<Int64> lastDuration{0};  // these outlive the encoder's thread
  bool pausedOnce = false;
  TFFEncoder e;
  e.OnTerminate = Recorder();
  e.SetProgressInterval(100);
  // Paused from its first report of progress but the last, which the
  // conversion waits for: it cannot have ended however fast it runs.
  e.OnProgress = [&](TObject*, PProgressInfo AInfo) {
    lastDuration = AInfo->CurrentDuration;
    if (AInfo->FileIndex >= 0 && AInfo->CurrentDuration > 0 && !pausedOnce) {
      pausedOnce = true;
      e.Pause();
    }
  };
  ASSERT_EQ(e.AddTask(W(in), u"re"), 0);
  ASSERT_TRUE(e.SetOutputFile(0, Out(0)));
  e.Start(1);
  // It finishes the step it is in, then holds: from then on nothing moves.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!e.GetFFmpegs(0)->Held()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "never held";
    CheckSynchronize(10);
  }
  EXPECT_TRUE(e.Paused());
  const Int64 held = lastDuration;
  EXPECT_GT(held, 0);
  for (int i = 0; i < 40; ++i) CheckSynchronize(10);
  EXPECT_EQ(lastDuration, held);
  EXPECT_TRUE(e.GetFFmpegs(0)->Held());
  EXPECT_TRUE(Notices.empty());
  // A running list is neither cleared nor changed.
  EXPECT_EQ(qvTest::MessageOf<Exception>([&] { e.ClearTasks(); }), "Cannot ClearTasks while working.");
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"AddInputFile", [&] { e.AddInputFile(0, W(in)); }},
      {"SetOutputFile", [&] { e.SetOutputFile(0, Out(1)); }},
      {"Exchange", [&] { e.Exchange(0, 0); }},
      {"RemoveTask", [&] { e.RemoveTask(0); }},
  };
  for (const auto& [name, call] : refused)
    EXPECT_EQ(qvTest::MessageOf<Exception>(call), std::string("Cannot ") + name + " while working.");
  EXPECT_EQ(e.TasksCount(), 1);
  EXPECT_EQ(e.GetFFmpegs(0)->nb_output_files(), 1);
  e.Resume();
  EXPECT_FALSE(e.Paused());
  WaitForFinalNotice();
  ASSERT_EQ(Notices.size(), 2u);
  EXPECT_TRUE(Notices[0].Finished) << S(Notices[0].ExceptionMsg);
  EXPECT_GT(lastDuration, held);
}

// A task that ends while the run is paused starts the next one held: a
// paused run converts nothing until it is resumed.
TEST_F(EncoderTest, ATaskStartedWhilePausedIsHeld) {
  const std::string in = Clip("in.mkv");
  bool pausedOnce = false;
  TFFEncoder e;
  e.OnTerminate = Recorder();
  // Paused from the first task's last report, which its conversion waits
  // for: past its last hold, the task goes on to its end and starts the next.
  e.OnProgress = [&](TObject*, PProgressInfo AInfo) {
    if (AInfo->TaskIndex == 0 && AInfo->FileIndex == -1 && !pausedOnce) {
      pausedOnce = true;
      e.Pause();
    }
  };
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(e.AddTask(W(in)), i) << S(e.LastErrMsg());
    ASSERT_TRUE(e.SetOutputFile(i, Out(i))) << S(e.LastErrMsg());
  }
  e.Start(1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!e.GetFFmpegs(1)->Held() && !Final()) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the second task neither held nor ended";
    CheckSynchronize(10);
  }
  EXPECT_TRUE(e.Paused());
  EXPECT_TRUE(e.GetFFmpegs(1)->Held());
  EXPECT_FALSE(Final());
  e.Resume();
  WaitForFinalNotice();
  ASSERT_EQ(Notices.size(), 3u);
  for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(Notices[i].Finished) << S(Notices[i].ExceptionMsg);
}

TEST_F(EncoderTest, OptionFailuresAndCapacityAreResultsNotExceptions) {
  const std::string in = Clip("in.mkv");
  TFFEncoder e;
  e.CustomMaxFiles = 5;
  ASSERT_EQ(e.AddTask(W(in)), 0);
  for (int i = 1; i < 5; ++i) ASSERT_TRUE(e.AddInputFile(0, W(in))) << i;
  EXPECT_FALSE(e.AddInputFile(0, W(in)));
  EXPECT_EQ(S(e.LastErrMsg()), "max input files 5 reached");
  ASSERT_EQ(e.AddTask(W(in)), 1);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(e.SetOutputFile(1, Out(10 + i))) << i << S(e.LastErrMsg());
  EXPECT_FALSE(e.SetOutputFile(1, Out(15)));
  EXPECT_EQ(S(e.LastErrMsg()), "max output files 5 reached");
  e.RemoveTask(1);

  // An unknown option name stops the call only when the encoder says so.
  EXPECT_FALSE(e.SetOutputFile(0, Out(0), u"nosuchoption=1"));
  EXPECT_FALSE(e.LastErrMsg().empty());
  EXPECT_EQ(e.GetOutputOptions(0, 0).ExtOptions, u"");
  e.HaltOnInvalidOption = false;
  EXPECT_TRUE(e.SetOutputFile(0, Out(0), u"nosuchoption=1")) << S(e.LastErrMsg());
  EXPECT_EQ(e.GetOutputOptions(0, 0).ExtOptions, u"nosuchoption=1\n");

  TOutputOptions bad;
  bad.FrameAspectRatio = u"4:0";
  EXPECT_FALSE(e.SetOutputFile(0, Out(1), &bad));
  EXPECT_EQ(S(e.LastErrMsg()), "Incorrect aspect ratio specification.");
  bad = TOutputOptions();
  bad.FrameRate = u"fast";
  EXPECT_FALSE(e.SetOutputFile(0, Out(1), &bad));
  EXPECT_EQ(S(e.LastErrMsg()), "Incorrect frame rate");

  EXPECT_EQ(e.AddTask(W(Dir + "/missing.mkv")), -1);
  EXPECT_FALSE(e.LastErrMsg().empty());
  EXPECT_EQ(e.TasksCount(), 1);
}

TEST_F(EncoderTest, OutputRecordAppliesCodecsSizeAndExtraStreams) {
  const std::string in = Clip("in.mkv");
  TFFEncoder e;
  ASSERT_EQ(e.AddTask(W(in)), 0);
  TOutputOptions o;
  o.AudioCodec = u"pcm_s16le";
  o.FrameSize = u"32x24";
  o.AudioBitrate = 64000;
  o.TargetType = ttIgnore;
  o.ExtOptions = u"acodec=mp2\nnewaudio=\n";
  const String name = W(Dir + "/out.mkv");
  ASSERT_TRUE(e.SetOutputFile(0, name, &o)) << S(e.LastErrMsg());
  EXPECT_EQ(e.GetOutputOptions(0, 0).FileName, name);
  e.Start(0);
  const TFileReport r = ReadBack(S(name));
  ASSERT_TRUE(r.Opened) << r.Error;
  ASSERT_EQ(r.Streams.size(), 3u);
  EXPECT_EQ(r.Streams[0].Width, 32);
  EXPECT_EQ(r.Streams[1].Codec, "pcm_s16le");
  EXPECT_EQ(r.Streams[2].Codec, "mp2");
}

}  // namespace

namespace {

TEST_F(EncoderTest, HooksSeeTheFramesAndMayChangeThem) {
  const std::string in = Clip("in.mkv");
  int outputCalls = 0, inputCalls = 0, frameCalls = 0, previews = 0;  // outlive the encoder's thread
  TFFEncoder e;
  EXPECT_EQ(e.ProgressInterval(), 500);
  e.SetProgressInterval(50);
  EXPECT_EQ(e.ProgressInterval(), 100);
  e.SetProgressInterval(101);
  EXPECT_EQ(e.ProgressInterval(), 101);

  // The output hook blackens every frame through its bitmap.
  e.OnVideoOutputHook = [&](TObject* Sender, PHookInfo AInfo) {
    EXPECT_EQ(Sender, &e);
    ++outputCalls;
    auto* bmp = static_cast<TBitmap*>(AInfo->Bitmap);
    ASSERT_NE(bmp, nullptr);
    // Held for the handler, so that no one draws the bitmap meanwhile.
    EXPECT_GT(bmp->Canvas()->LockCount(), 0);
    EXPECT_EQ(bmp->Width(), 64);
    for (Integer y = 0; y < bmp->Height(); ++y) std::memset(bmp->ScanLine(y), 0, 64 * 3);
    AInfo->Update = true;
  };
  // The input hook lets go after its first frame.
  e.OnVideoInputHook = [&](TObject*, PHookInfo AInfo) {
    ++inputCalls;
    AInfo->StopHook = true;
  };
  e.OnFrameOutputHook = [&](TObject*, PFrameHookInfo AInfo) {
    ++frameCalls;
    EXPECT_EQ(AInfo->Width, 64);
    EXPECT_NE(AInfo->Picture, nullptr);
  };
  e.SetPreviewBitmap(true);
  e.OnPreviewBitmap = [&](TObject*, const TPreviewInfo& AInfo) {
    EXPECT_EQ(GetCurrentThreadId(), MainThreadID());
    ASSERT_NE(AInfo.Bitmap, nullptr);
    EXPECT_EQ(static_cast<TBitmap*>(AInfo.Bitmap)->Height(), 48);
    ++previews;
  };
  ASSERT_EQ(e.AddTask(W(in)), 0);
  const String out = W(Dir + "/hooked.mkv");
  ASSERT_TRUE(
      e.SetOutputFile(0, out, u"VideoOutputHook<CRLF>VideoInputHook<CRLF>FrameOutputHook<CRLF>vcodec=ffv1<CRLF>an"))
      << S(e.LastErrMsg());
  e.GetFFmpegs(0)->PreviewInterval = 0;
  e.OnTerminate = Recorder();
  e.Start(1);
  WaitForFinalNotice();
  EXPECT_TRUE(Notices[0].Finished) << S(Notices[0].ExceptionMsg);
  EXPECT_EQ(inputCalls, 1);
  EXPECT_EQ(outputCalls, 25);
  EXPECT_EQ(frameCalls, 25);
  EXPECT_GT(previews, 0);
  const TDecoded d = DecodeAll(S(out), 0);
  ASSERT_EQ(d.Pictures.size(), 25u);
  for (const auto& p : d.Pictures) EXPECT_LE(p[64 * 24 + 32], 17);  // black luma
}

// The hook gets one buffer of interleaved samples whose size it is told, in
// the packed format of the decoded samples: the tone is the same on both
// channels, so neighbouring samples are equal.
TEST_F(EncoderTest, AudioHookGetsInterleavedSamplesOfTheSizeItIsTold) {
  TClipSpec spec;
  spec.VideoCodec.clear();
  spec.AudioCodec = "alac";  // lossless, decodes to planar 32-bit samples
  const std::string in = Dir + "/tone.mkv";
  MakeClip(in, spec);
  TFFEncoder e;
  Int64 samples = 0;
  int calls = 0;
  e.OnAudioHook = [&](TObject*, Integer, const Int64&, unsigned char* ASample, Integer ASize, Integer ASampleRate,
                      Integer AChannels, Integer ASampleFormat) {
    ++calls;
    ASSERT_EQ(ASampleFormat, AV_SAMPLE_FMT_S32);
    ASSERT_EQ(AChannels, 2);
    EXPECT_EQ(ASampleRate, 44100);
    ASSERT_EQ(ASize % 8, 0);
    const auto* v = reinterpret_cast<const int32_t*>(ASample);
    for (Integer i = 0; i < ASize / 4; i += 2) ASSERT_EQ(v[i], v[i + 1]) << "sample " << i / 2 << " of call " << calls;
    samples += ASize / 8;
  };
  ASSERT_EQ(e.AddTask(W(in)), 0) << S(e.LastErrMsg());
  TOutputOptions o;
  o.AudioHook = true;
  o.AudioCodec = u"pcm_s16le";
  ASSERT_TRUE(e.SetOutputFile(0, W(Dir + "/hooked.wav"), &o)) << S(e.LastErrMsg());
  e.Start(0);
  EXPECT_GT(calls, 10);
  EXPECT_NEAR(samples, 2 * 44100, 2048);
}

// Tasks read from and write to the caller's streams by the names
// "stream:%d:%s"; a name whose stream was never handed over opens nothing.
TEST_F(EncoderTest, StreamTasksReadAndWriteTheCallersStreams) {
  const std::string in = Clip("in.mkv");
  TMemoryStream source, target;
  source.LoadFromFile(W(in));
  TFFEncoder e;
  ASSERT_EQ(e.AddTask(&source, u"in.mkv"), 0) << S(e.LastErrMsg());
  TOutputOptions o;
  o.ForceFormat = u"matroska";
  o.VideoCodec = u"mpeg4";
  ASSERT_TRUE(e.SetOutputStream(0, &target, u"out", &o)) << S(e.LastErrMsg());
  e.Start(0);
  EXPECT_GT(target.Size(), 1000);
  const std::string out = Dir + "/from-stream.mkv";
  target.SaveToFile(W(out));
  const TFileReport r = ReadBack(out);
  ASSERT_TRUE(r.Opened) << r.Error;
  ASSERT_TRUE(r.Find(0));
  EXPECT_EQ(r.Find(0)->Packets, 25);
  EXPECT_TRUE(r.Find(1));

  e.ClearTasks();
  const String unknown = u"stream:12345:in.mkv";
  EXPECT_EQ(e.AddTask(unknown), -1);
  EXPECT_EQ(e.LastErrMsg(), unknown + u": No such file or directory");
}

// Mean brightness of the top and the bottom half of a 24-bit bitmap.
std::pair<double, double> HalfMeans(TBitmap* ABitmap) {
  double top = 0, bottom = 0;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  for (Integer y = 0; y < h; ++y) {
    const auto* row = static_cast<const unsigned char*>(ABitmap->ScanLine(y));
    double sum = 0;
    for (Integer x = 0; x < w * 3; ++x) sum += row[x];
    (y < h / 2 ? top : bottom) += sum / (w * 3);
  }
  return {top / (h / 2), bottom / (h - h / 2)};
}

// Preview frames come at the preview's size when one is set, else at the
// frame's, upright and with the same picture either way.
TEST_F(EncoderTest, PreviewBitmapsComeAtThePreviewsSize) {
  const std::string in = Clip("in.mkv");
  std::vector<std::pair<double, double>> means;
  for (const Integer size : {0, 1}) {
    SCOPED_TRACE(size ? "scaled" : "frame size");
    TFFEncoder e;
    e.PreviewWidth = size ? 32 : 0;
    e.PreviewHeight = size ? 24 : 0;
    e.SetPreviewBitmap(true);
    int previews = 0;
    e.OnPreviewBitmap = [&](TObject*, const TPreviewInfo& AInfo) {
      auto* bmp = static_cast<TBitmap*>(AInfo.Bitmap);
      EXPECT_EQ(bmp->Width(), size ? 32 : 64);
      EXPECT_EQ(bmp->Height(), size ? 24 : 48);
      if (previews++ == 0) means.push_back(HalfMeans(bmp));
    };
    ASSERT_EQ(e.AddTask(W(in)), 0);
    ASSERT_TRUE(e.SetOutputFile(0, W(Dir + "/previewed" + std::to_string(size) + ".mkv"), u"an")) << S(e.LastErrMsg());
    e.GetFFmpegs(0)->PreviewInterval = 0;
    e.Start(0);
    EXPECT_GT(previews, 0);
  }
  ASSERT_EQ(means.size(), 2u);
  // The test picture brightens downwards.
  EXPECT_LT(means[0].first + 5, means[0].second);
  EXPECT_NEAR(means[1].first, means[0].first, 4);
  EXPECT_NEAR(means[1].second, means[0].second, 4);
}

// The conversion hands each preview over and goes on: it never waits for the
// main thread to draw one. The main thread serves nothing until every frame
// is written, then gets the pictures that waited, the newest last.
TEST_F(EncoderTest, PreviewsDoNotHoldTheConversionForTheMainThread) {
  const std::string in = Clip("in.mkv");
  TFFEncoder e;
  e.PreviewWidth = 32;
  e.PreviewHeight = 24;
  e.SetPreviewBitmap(true);
  std::atomic<int> written{0};
  TEvent allWritten(true, false);
  e.OnFrameOutputHook = [&](TObject*, PFrameHookInfo) {
    if (++written == 25) allWritten.SetEvent();
  };
  std::vector<Integer> shown;
  e.OnPreviewBitmap = [&](TObject*, const TPreviewInfo& AInfo) {
    EXPECT_EQ(GetCurrentThreadId(), MainThreadID());
    auto* bmp = static_cast<TBitmap*>(AInfo.Bitmap);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 32);
    EXPECT_EQ(bmp->Height(), 24);
    shown.push_back(AInfo.FrameNumber);
  };
  e.OnTerminate = Recorder();
  ASSERT_EQ(e.AddTask(W(in)), 0);
  ASSERT_TRUE(e.SetOutputFile(0, W(Dir + "/handed.mkv"), u"FrameOutputHook<CRLF>vcodec=ffv1<CRLF>an"))
      << S(e.LastErrMsg());
  e.GetFFmpegs(0)->PreviewInterval = 0;
  e.Start(1);
  EXPECT_EQ(allWritten.WaitFor(60000), wrSignaled) << "the conversion waited for the main thread";
  WaitForFinalNotice();
  EXPECT_TRUE(Notices[0].Finished) << S(Notices[0].ExceptionMsg);
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(shown.back(), 25);
}

// The creation date of an ASF file's properties object, in seconds since 1970.
Int64 AsfCreationTime(const std::string& APath) {
  const std::string bytes = qvTest::ReadFile(APath);
  static const unsigned char guid[] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                       0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
  const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(guid), sizeof guid));
  if (at == std::string::npos || at + 56 > bytes.size()) return -1;
  uint64_t filetime = 0;
  for (int i = 7; i >= 0; --i) filetime = filetime << 8 | static_cast<unsigned char>(bytes[at + 48 + i]);
  return static_cast<Int64>(filetime / 10000000) - 11644473600LL;
}

// Muxers that carry a creation time read it back as the stamp given, in UTC.
TEST_F(EncoderTest, CreationTimeReadsBackAsTheStampGiven) {
  const std::string in = Clip("in.mkv");
  for (const char* ext : {".mp4", ".mov", ".asf"}) {
    SCOPED_TRACE(ext);
    TFFEncoder e;
    ASSERT_EQ(e.AddTask(W(in)), 0);
    TOutputOptions o;
    o.Info.TimeStamp = MyUtils::UnixTimeToLocal(1700000000);
    const std::string out = Dir + "/stamped" + ext;
    ASSERT_TRUE(e.SetOutputFile(0, W(out), &o)) << S(e.LastErrMsg());
    e.Start(0);
    if (std::string(ext) == ".asf")
      EXPECT_EQ(AsfCreationTime(out), 1700000000);
    else
      EXPECT_EQ(ProbeEntry(out, "format_tags=creation_time"), "2023-11-14T22:13:20.000000Z");
  }
}

// The thread count the x264 header of the file names; -1 without one.
int X264Threads(const std::string& APath) {
  const std::string bytes = qvTest::ReadFile(APath);
  const size_t at = bytes.find(" threads=");
  if (at == std::string::npos) return -1;
  return std::atoi(bytes.c_str() + at + 9);
}

// Decoders and encoders thread as the library's own command lets them
// (frame and slice threads, the count their own): sources whose decoders
// run frame threads keep every picture and their length, and the H.264
// encoder names its thread count; an option line's threads=1 keeps one.
TEST_F(EncoderTest, CodecsChooseTheirThreadsAndKeepEveryPicture) {
  struct Case {
    const char* Codec;
    const char* File;
  } cases[] = {{"libx264", "h264.mkv"}, {"libx265", "hevc.mkv"}, {"mpeg2video", "mpeg2.mpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Codec);
    if (!FFAPI::avcodec_find_encoder_by_name(c.Codec)) continue;
    const std::string in = Dir + "/" + c.File;
    TClipSpec spec;
    spec.VideoCodec = c.Codec;
    spec.Width = 160;  // x264 gives a picture two rows of blocks a thread at most
    spec.Height = 120;
    spec.Seconds = 2;
    MakeClip(in, spec);
    const TFileReport source = ReadBack(in);
    ASSERT_TRUE(source.Opened) << source.Error;
    for (const char* line : {"", "threads=1\n"}) {
      SCOPED_TRACE(line);
      TFFEncoder e;
      ASSERT_EQ(e.AddTask(W(in)), 0) << S(e.LastErrMsg());
      TOutputOptions o;
      o.VideoCodec = u"libx264";
      o.AudioCodec = u"aac";
      o.TargetType = ttIgnore;
      o.ExtOptions = W(line);
      const std::string out = Dir + "/out-" + c.Codec + (*line ? "-1" : "") + ".mkv";
      ASSERT_TRUE(e.SetOutputFile(0, W(out), &o)) << S(e.LastErrMsg());
      e.Start(0);
      const TFileReport r = ReadBack(out);
      ASSERT_TRUE(r.Opened) << r.Error;
      const TStreamReport* video = r.Find(0);
      ASSERT_NE(video, nullptr);
      EXPECT_EQ(video->Packets, source.Find(0)->Packets);
      EXPECT_NEAR(video->Duration, source.Find(0)->Duration, 0.001);
      // On one core the codec chooses one thread; on more, more.
      if (*line || qvTest::UsableCores() == 1)
        EXPECT_EQ(X264Threads(out), 1);
      else
        EXPECT_GT(X264Threads(out), 1);
    }
  }
}

}  // namespace

namespace {

// The codec options reach each stream's encoder as the ffmpeg command hands
// them over, the encoder's own ones included; one that no stream takes is
// reported as the command reports it.
TEST_F(EncoderTest, CodecOptionsReachTheEncoderAndOnesNoStreamTakesAreReported) {
  const std::string in = Clip("in.mkv");
  const struct {
    const char16_t* Options;
    const char* Profile;  // of the video stream written; null: the output is refused
    const char* Said;     // a line of the log, or the refusal
  } cases[] = {
      {u"vcodec=libx264<CRLF>preset=ultrafast<CRLF>profile=baseline<CRLF>acodec=mp2", "Constrained Baseline",
       "Please use -profile:a or -profile:v, -profile is ambiguous"},
      {u"vcodec=libx264<CRLF>profile=main<CRLF>acodec=aac", "Main", nullptr},
      {u"vcodec=mpeg4<CRLF>crf=20<CRLF>acodec=mp2", "Simple Profile",
       "Codec AVOption crf (Select the quality for constant quality mode) specified for output file #0 (%s) has not "
       "been used for any "
       "stream. The most likely reason is either wrong type (e.g. a video option with no video streams) or that it is "
       "a private option "
       "of some encoder which was not actually used for any stream."},
      {u"vcodec=mpeg4<CRLF>apply_defdispwin=1", nullptr,
       "Codec AVOption apply_defdispwin (Apply default display window from VUI) specified for output file #0 (%s) is "
       "not an encoding "
       "option."},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(S(c.Options));
    const std::string out = Dir + "/options" + std::to_string(n++) + ".mkv";
    std::string said = c.Said ? c.Said : "";
    if (const size_t at = said.find("%s"); at != std::string::npos) said.replace(at, 2, out);
    Log.Clear();
    TFFEncoder e;
    ASSERT_EQ(e.AddTask(W(in)), 0) << S(e.LastErrMsg());
    const bool opened = e.SetOutputFile(0, W(out), c.Options);
    if (!c.Profile) {
      EXPECT_FALSE(opened);
      EXPECT_EQ(S(e.LastErrMsg()), said);
      continue;
    }
    ASSERT_TRUE(opened) << S(e.LastErrMsg());
    bool logged = said.empty();
    for (const String& line : Log.Texts()) logged |= S(line).find(said) != std::string::npos;
    EXPECT_TRUE(logged) << said;
    e.Start(0);
    EXPECT_EQ(ProbeEntry(out, "stream=profile:stream_tags=").substr(0, std::strlen(c.Profile)), c.Profile);
  }
}

}  // namespace
