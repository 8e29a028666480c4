// The end of a session: SIGTERM (as a desktop logout sends it) closes the
// main window through its close path, in a modal dialog or during a batch,
// and what the user changed is in the settings store afterwards. Each test
// ends the application, so each runs in a process of its own.

#include <csignal>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "MainWindowFixture.h"
#include "app/EndSignals.h"
#include "tests/support/TestSupport.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarItems.h"
#include "ui/controls/cxButtons.h"

namespace mwtest {
namespace {

class SessionEnd : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(EndSignals::Install(Unit1Main::CloseOnSignal));
  }
  void TearDown() override {
    EndSignals::Remove();
    Drv->SetIdleHandler(nullptr);
    MainWindow::TearDown();
  }
  // Opens File > Settings and, inside its modal loop, clicks the
  // "overwrite" box, then runs AThen (which may end the dialog).
  void InSettingsDialog(const std::function<void()>& AThen) {
    int step = 0;
    Drv->SetIdleHandler([&] {
      switch (step++) {
        case 0: {
          TCheckBox* box = Form6->CheckBoxOverWriteFile;
          const TPoint p = box->ClientToScreen({8, box->Height() / 2});
          Drv->Click(p.X, p.Y);
          return true;
        }
        case 1: AThen(); return true;
        default: return false;
      }
    });
    MenuCommand(0, 0);
    Drv->SetIdleHandler(nullptr);
  }
  // Serves the window until the application is told to end.
  bool RunUntilTerminated() {
    return RunUntil([] { return Application->Terminated(); }, 30);
  }
  static bool StoredOverwrite() {
    TRegistry reg;
    return reg.OpenKeyReadOnly(Settings::SettingsKey) && reg.ValueExists(u"Overwrite") && reg.ReadBool(u"Overwrite");
  }
};

TEST_F(SessionEnd, ATermSignalInTheSettingsDialogClosesTheWindowAndStoresTheChange) {
  bool shown = false;
  InSettingsDialog([&] {
    shown = Form6->Visible();
    ::kill(::getpid(), SIGTERM);
  });
  EXPECT_TRUE(shown);
  ASSERT_TRUE(RunUntilTerminated());
  EXPECT_FALSE(Form6->Visible()) << "the modal dialog ended with the program";
  EXPECT_TRUE(Settings::ConverterSettings().Overwrite);
  EXPECT_TRUE(StoredOverwrite());
  EXPECT_TRUE(Messages.empty()) << S(Messages.front());
}

TEST_F(SessionEnd, ATermSignalDuringABatchStopsTheJobAsStopDoesThenStoresTheSettings) {
  ShowEveryTool();
  InSettingsDialog([this] {
    TcxButton* ok = Form6->cxButton1;
    const TPoint p = ok->ClientToScreen({ok->Width() / 2, ok->Height() / 2});
    Drv->Click(p.X, p.Y);
  });
  EXPECT_FALSE(Form6->Visible());
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(BatchRunning);
  ::kill(::getpid(), SIGTERM);
  ASSERT_TRUE(RunUntilTerminated());
  EXPECT_FALSE(BatchRunning);
  EXPECT_EQ(Progress(0), u"Abort");
  EXPECT_EQ(Progress(1), u"0%");
  EXPECT_TRUE(StoredOverwrite());
  EXPECT_TRUE(Messages.empty()) << "no busy message at a session's end: " << S(Messages.front());
}

// The session's end told while Stop waits for the stopped job (its wait
// serves the window): the close waits for the stop, then goes as above.
TEST_F(SessionEnd, ATermSignalWhileStopWaitsClosesTheWindowAfterTheStop) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(BatchRunning);
  Form1->FFEncoder->Pause();
  TzqBarItem* stop = ToolLink(u"   Stop   ")->Item();
  const TNotifyEvent click = stop->OnClick();
  bool told = false;
  stop->SetOnClick([&](TObject* ASender) {
    // served at the first wait of the stop, as the signal's close would be
    HandOver([&] {
      Unit1Main::CloseOnSignal(SIGTERM);
      told = true;
    });
    click(ASender);
  });
  ClickTool(u"   Stop   ");
  stop->SetOnClick(click);
  ASSERT_TRUE(told);
  ASSERT_TRUE(RunUntilTerminated());
  EXPECT_FALSE(BatchRunning);
  EXPECT_EQ(Progress(0), u"Abort");
  EXPECT_EQ(Progress(1), u"0%");
  EXPECT_TRUE(Messages.empty()) << "no busy message at a session's end: " << S(Messages.front());
}

// The session's end told as the batch moves on to its next job, or as Start
// begins a batch: both first wait for the encoder's last run, serving the
// main thread's calls, and the close stops the batch there. No job is started
// once the window has closed.
TEST_F(SessionEnd, ATermSignalAsTheBatchMovesOnStartsNoJobAfterTheClose) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(BatchRunning);
  const TNotifyEvent tick = Form1->Timer1->OnTimer();
  bool told = false;
  Form1->Timer1->SetOnTimer([&](TObject* ASender) {
    if (!told && Form1->Label3Caption == u"Terminated") {
      // served at the wait for the first job's run, as the signal would be
      HandOver([] { Unit1Main::CloseOnSignal(SIGTERM); });
      told = true;
    }
    tick(ASender);
  });
  ASSERT_TRUE(RunUntilTerminated());
  ASSERT_TRUE(told);
  EXPECT_FALSE(BatchRunning);
  EXPECT_TRUE(!Form1->FFEncoder->Working() || Form1->FFEncoder->Terminated()) << "a job started after the close";
  EXPECT_FALSE(Form1->Timer2->Enabled()) << "a job clock started after the close";
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(Progress(1), u"0%");
  EXPECT_TRUE(Messages.empty()) << S(Messages.front());
}

TEST_F(SessionEnd, ATermSignalAsStartBeginsABatchStartsNoJobAfterTheClose) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  ASSERT_EQ(Progress(0), u"Success");
  TzqBarItem* start = ToolLink(u"    Start     ")->Item();
  const TNotifyEvent click = start->OnClick();
  start->SetOnClick([&](TObject* ASender) {
    // served at Start's wait for the run of the batch before
    HandOver([] { Unit1Main::CloseOnSignal(SIGTERM); });
    click(ASender);
  });
  ClickTool(u"    Start     ");
  start->SetOnClick(click);
  ASSERT_TRUE(RunUntilTerminated());
  EXPECT_FALSE(BatchRunning);
  EXPECT_TRUE(!Form1->FFEncoder->Working() || Form1->FFEncoder->Terminated()) << "a job started after the close";
  EXPECT_FALSE(Form1->Timer2->Enabled()) << "a job clock started after the close";
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(JobLogLines().size(), 1u);
  EXPECT_TRUE(Messages.empty()) << S(Messages.front());
}

// The batch before was stopped, and the list changed since: the close that
// stops the new batch within Start's wait ends no row of the old one, nor
// the row that now stands where the stopped one stood.
TEST_F(SessionEnd, ATermSignalAsStartBeginsAfterAStopEndsNoOtherRow) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  AddJob(u"MP4", clip, "three");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunUntil([&] { return Form1->ListViewCurrentItems == 1; }));
  Form1->FFEncoder->Pause();
  ClickTool(u"   Stop   ");
  ASSERT_EQ(Progress(1), u"Abort");
  Form1->ListView1->SetSelected(Row(1));
  ClickTool(u"Remove   ");
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 2);
  ASSERT_EQ(Progress(1), u"0%");
  TzqBarItem* start = ToolLink(u"    Start     ")->Item();
  const TNotifyEvent click = start->OnClick();
  start->SetOnClick([&](TObject* ASender) {
    HandOver([] { Unit1Main::CloseOnSignal(SIGTERM); });
    click(ASender);
  });
  ClickTool(u"    Start     ");
  start->SetOnClick(click);
  ASSERT_TRUE(RunUntilTerminated());
  EXPECT_FALSE(BatchRunning);
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(Progress(1), u"0%") << "a job that never ran was ended as stopped";
  const auto lines = JobLogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1][1], "Abort");
  EXPECT_TRUE(Messages.empty()) << S(Messages.front());
}

// A started on an empty store and changed nothing; B, started while A runs,
// changes settings and saves them; then A ends, by a signal or by the
// user's closing its window. A writes none of its start-up values (the
// defaults it never changed) over B's.
class UnchangedSettings : public SessionEnd, public ::testing::WithParamInterface<int> {
 protected:
  // B is forked before the signal watcher's thread starts: a forked child
  // that allocates must have been the only thread.
  void SetUp() override {
    MainWindow::SetUp();
    {
      TRegistry reg;
      ASSERT_FALSE(reg.OpenKeyReadOnly(Settings::SettingsKey) && reg.ValueExists(u"Overwrite"))
          << "A started on a store without settings";
    }
    OtherInstanceChangesAndSaves();
    ASSERT_TRUE(EndSignals::Install(Unit1Main::CloseOnSignal));
  }
  // Instance B: a process of its own on the same store.
  static void OtherInstanceChangesAndSaves() {
    const pid_t b = qvTest::ForkAlone();
    ASSERT_GE(b, 0);
    if (b == 0) {
      TConverterSettings settings;
      Settings::LoadSettings(settings);
      settings.Form2OutputFolder = u"/b/films/";
      settings.Form5OutputFolder = u"/b/rips/";
      settings.Overwrite = true;
      settings.ShowPlayer = false;
      Settings::SaveSettings(settings);
      _exit(qvRegistry::Flush() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(b, &status, 0), b);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

TEST_P(UnchangedSettings, AreNotWrittenOverAnotherInstancesWhenItEnds) {
  if (GetParam() != 0)
    ::kill(::getpid(), GetParam());
  else
    Drv->RequestClose(Form1->Handle());
  ASSERT_TRUE(RunUntilTerminated());
  ASSERT_TRUE(qvRegistry::Flush());
  // read afresh from the file, as a third instance would
  qvRegistry::SetStoreFile(FDir.File("registry.txt"));
  TConverterSettings stored;
  Settings::LoadSettings(stored);
  EXPECT_EQ(stored.Form2OutputFolder, u"/b/films/");
  EXPECT_EQ(stored.Form5OutputFolder, u"/b/rips/");
  EXPECT_TRUE(stored.Overwrite);
  EXPECT_FALSE(stored.ShowPlayer);
  EXPECT_TRUE(Messages.empty()) << S(Messages.front());
}

// Each ends the application: a process of its own for each (see CMakeLists.txt).
INSTANTIATE_TEST_SUITE_P(Ends, UnchangedSettings, ::testing::Values(SIGTERM, SIGHUP, SIGINT, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM  ? "Term"
                                              : info.param == SIGHUP ? "Hangup"
                                              : info.param == SIGINT ? "Interrupt"
                                                                     : "Close");
                         });

}  // namespace
}  // namespace mwtest
