// Why a job failed, where the user reads it: the row's hint when the pointer
// rests on a failed row, and one line per job end in the program's log.

#include <sstream>
#include <thread>
#include <utility>

#include "MainWindowFixture.h"
#include "SmallDisk.h"
#include "app/JobFailure.h"
#include "framework/ExtCtrls.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarItems.h"

namespace {

using namespace mwtest;

class JobFailureTest : public MainWindow {
 protected:
  // Rests the pointer on the middle of a row until a hint shows; its text,
  // or empty when none comes within two seconds.
  String HintOverRow(Integer AIndex) {
    TListView* list = Form1->ListView1;
    const TRect r = Row(AIndex)->DisplayRect(drBounds);
    const TPoint p = list->ClientToScreen({r.Left + 40, (r.Top + r.Bottom) / 2});
    Drv->MoveMouse(p.X, p.Y);
    Pump();
    for (int i = 0; i < 20; ++i) {
      qvClock::Advance(100'000);
      Pump();
      THintWindow* hint = Application->HintWindow();
      if (hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle())) return hint->Caption();
    }
    return String();
  }
  std::vector<std::vector<std::string>> LogLines() { return JobLogLines(); }
};

TEST_F(JobFailureTest, EachFailedRowAndItsLogLineNameTheCause) {
  EXPECT_EQ(S(JobFailure::LogFileName()), (FDir.Path() / "state/quenvar/quenvar.log").string());
  const std::string clip = Clip("clip.mkv");
  const std::string text = (FDir.Path() / "notes.mp4").string();
  qvTest::WriteFile(text, "Shopping list: milk, bread.\n");
  const std::string missing = (FDir.Path() / "missing.mkv").string();
  AddJob(u"MP4", clip, "good");
  AddJob(u"MP4", text, "text");
  AddJob(u"MP4", missing, "missing");
  // a folder that even the superuser cannot write into
  const Integer denied = AddJob(u"MP4", clip, "denied");
  JobTable::Job(denied).OutputFile = u"/sys/denied.mp4";
  JobTable::Record(denied).Target = u"/sys/denied.mp4";
  const Integer rm = AddJob(u"RM", clip, "rm");
  JobTable::Job(rm).VideoSize = u"640x360";
  // A recording stopped amid a packet: it converts, and its line says where it ends.
  const std::string recording = qvTest::ReadFile(Clip("recording.ts"));
  const std::string stopped = (FDir.Path() / "stopped.ts").string();
  qvTest::WriteFile(stopped, recording.substr(0, recording.size() * 3 / 4 / 188 * 188 + 100));
  AddJob(u"MP4", stopped, "stopped");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());

  struct Expected {
    const char* Progress;
    std::string Reason;  // a part of the log line's message, and of the hint of a failed row
  } expected[] = {
      {"Success", ""},
      {"Fail", "The file \"" + text + "\" is not a media file"},
      {"Fail", "The source file \"" + missing + "\" is missing."},
      {"Fail", "The folder \"/sys\" cannot be written."},
      {"Fail", "The size 640x360 is not allowed by the codec \"rv10\": width and height must be a multiple of 16."},
      {"Success", "The source \"" + stopped + "\" ends at 00:00:01."},
  };
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 6u);
  for (Integer i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const Expected& e = expected[i];
    EXPECT_EQ(Progress(i), W(e.Progress)) << "the cell keeps its word";
    const std::string hint = S(HintOverRow(i));
    if (e.Reason.empty() || std::string(e.Progress) == "Success") {
      EXPECT_EQ(hint, "");
    } else {
      EXPECT_NE(hint.find(e.Reason), std::string::npos) << hint;
    }
    ASSERT_EQ(lines[i].size(), 5u);
    EXPECT_EQ(lines[i][1], e.Progress);
    EXPECT_EQ(lines[i][2], S(TForm1::Cell(Row(i), jcSource)));
    EXPECT_EQ(lines[i][3], S(TForm1::Cell(Row(i), jcTarget)));
    if (e.Reason.empty()) {
      EXPECT_EQ(lines[i][4], "");
    } else {
      EXPECT_NE(lines[i][4].find(e.Reason), std::string::npos) << lines[i][4];
    }
  }
  // the last row's hint stays up while the pointer rests there
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(Drv->SaveToPng(Application->HintWindow()->Handle(), "failed-row-hint.png"));
  SavePicture("failed-rows.png");
  // a new start forgets the old reasons with the old words
  Drv->MoveMouse(0, 0);
  Pump();
  for (Integer i = 5; i >= 1; --i) {
    Form1->ListView1->SetSelected(Row(i));
    ClickTool(u"Remove   ");
  }
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(LogLines().size(), 7u);
}

// A stopped row says so and what of its output stays; its "Remaining"
// cell no longer counts down.
TEST_F(JobFailureTest, AnAbortedRowNamesWhatItKeepsAndHasNoTimeRemaining) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunUntil([&] { return Form1->ListViewCurrentItems == 1; }));
  // held, so that the short job is surely still running when it is stopped
  Form1->FFEncoder->Pause();
  // the job clock has ticked on the stopped row
  qvClock::Advance(1'000'000);
  Pump();
  ClickTool(u"   Stop   ");
  ASSERT_EQ(Progress(1), u"Abort");
  EXPECT_EQ(TForm1::Cell(Row(1), jcRemaining), u"");
  const String output = TForm1::Cell(Row(1), jcTarget);
  const std::string hint = S(HintOverRow(1));
  EXPECT_EQ(hint.rfind("The job was stopped.", 0), 0u) << hint;
  if (FileExists(output))
    EXPECT_NE(hint.find("kept in \"" + S(output) + "\""), std::string::npos) << hint;
  else
    EXPECT_NE(hint.find("Nothing of its output was kept."), std::string::npos) << hint;
  EXPECT_EQ(S(HintOverRow(0)), "") << "a row that succeeded has no hint";
  ASSERT_NE(Application->HintWindow(), nullptr);
  HintOverRow(1);
  EXPECT_TRUE(Drv->SaveToPng(Application->HintWindow()->Handle(), "aborted-row-hint.png"));
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1][1], "Abort");
  EXPECT_EQ(lines[1][4], hint);
}

// The stop waits for the stopped job's end, and its end notices may be
// handled within that wait (as on a busy machine): the row still says
// "Abort", the log keeps one line for it, and a notice told after the stop
// does not rewrite the row either.
TEST_F(JobFailureTest, AStoppedRowKeepsItsWordWhenItsEndIsToldDuringOrAfterTheStop) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunUntil([&] { return Form1->ListViewCurrentItems == 1; }));
  Form1->FFEncoder->Pause();
  int notices = 0;
  const TTerminateEvent told = Form1->FFEncoder->OnTerminate;
  Form1->FFEncoder->OnTerminate = [&](TObject* ASender, const TTerminateInfo& AInfo) {
    ++notices;
    told(ASender, AInfo);
  };
  // A call handed over just before the stop runs is served at the first
  // wait of the stop, and serves the job's two notices there.
  TzqBarItem* stop = ToolLink(u"   Stop   ")->Item();
  const TNotifyEvent click = stop->OnClick();
  stop->SetOnClick([&](TObject* ASender) {
    HandOver([&] {
      for (int i = 0; i < 600 && notices < 2; ++i) {
        CheckSynchronize(0);
        qvThreads::SyncSignal().WaitFor(50);
      }
    });
    click(ASender);
  });
  ClickTool(u"   Stop   ");
  stop->SetOnClick(click);
  ASSERT_EQ(notices, 2) << "the job's end was told within the stop";
  EXPECT_EQ(Progress(1), u"Abort");
  EXPECT_EQ(TForm1::Cell(Row(1), jcRemaining), u"");
  auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1][1], "Abort");
  // A task's end told late, as finished or failed, leaves the stop's word.
  for (const bool failed : {false, true}) {
    TTerminateInfo late;
    late.TaskIndex = 0;
    late.Finished = !failed;
    late.Exception = failed;
    late.ExceptionMsg = u"Immediate exit requested";
    Form1->FFEncoderTerminate(Form1->FFEncoder, late);
    late = TTerminateInfo();
    late.TaskIndex = -1;
    late.Finished = true;
    Form1->FFEncoderTerminate(Form1->FFEncoder, late);
    Pump();
    EXPECT_EQ(Progress(1), u"Abort");
    EXPECT_EQ(LogLines().size(), 2u);
  }
  // and the next batch runs as any other
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(1), u"Success");
}

// The stop's wait ends once the job's tasks have ended; their notices reach
// the window on the next turns of its loop, which may come after a Start
// clicked at once. They belong to the stopped job: the new batch's first job
// is neither cut short by them nor its batch ended while it runs.
TEST_F(JobFailureTest, AStoppedJobsNoticesToldAfterTheNextStartLeaveTheNewBatchAlone) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(BatchRunning);
  Form1->FFEncoder->Pause();
  // The stopped job's notices are held back, as a busy loop would.
  std::vector<TTerminateInfo> held;
  const TTerminateEvent told = Form1->FFEncoder->OnTerminate;
  Form1->FFEncoder->OnTerminate = [&](TObject*, const TTerminateInfo& AInfo) { held.push_back(AInfo); };
  ClickTool(u"   Stop   ");
  ASSERT_TRUE(RunUntil([&] { return held.size() == 2; }, 30));
  EXPECT_EQ(Progress(0), u"Abort");
  Form1->FFEncoder->OnTerminate = told;
  ClickTool(u"    Start     ");
  ASSERT_TRUE(BatchRunning);
  for (const TTerminateInfo& info : held) told(Form1->FFEncoder, info);
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(Progress(1), u"Success");
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0][1], "Abort");
  EXPECT_EQ(lines[1][1], "Success");
  EXPECT_EQ(lines[2][1], "Success");
}

// The stop's wait keeps the window answering, so a command may be clicked
// within it: the batch is not over until the stopped job has ended, and the
// command answers as it does during the batch, rather than clearing the
// list under the stop or starting a batch whose job the stop then ends. A
// second Stop there is the same stop: the job ends once, in one log line.
TEST_F(JobFailureTest, ACommandClickedWhileTheStopWaitsAnswersThatTheBatchRuns) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  TzqBarItem* stop = ToolLink(u"   Stop   ")->Item();
  const TNotifyEvent click = stop->OnClick();
  const struct {
    const char16_t* Command;
    bool Busy;
  } cases[] = {{u"Clear List   ", true}, {u"    Start     ", true}, {u"Remove   ", true}, {u"   Stop   ", false}};
  for (const auto& c : cases) {
    // named here: lambdas below take it, which a structured binding may not be
    const char16_t* const command = c.Command;
    const bool busy = c.Busy;
    SCOPED_TRACE(S(command));
    const size_t logged = LogLines().size();
    ClickTool(u"    Start     ");
    ASSERT_TRUE(RunUntil([&] { return Form1->ListViewCurrentItems == 1; }));
    Form1->FFEncoder->Pause();
    Form1->ListView1->SetSelected(Row(1));
    Messages.clear();
    bool clicked = false, stopping = false;
    // served at the first wait of the stop, as a click the pump dispatches there
    stop->SetOnClick([&](TObject* ASender) {
      // the second Stop reaches the window's own handler
      if (std::exchange(stopping, true)) return click(ASender);
      HandOver([&] {
        ClickTool(command);
        clicked = true;
      });
      click(ASender);
    });
    ClickTool(u"   Stop   ");
    stop->SetOnClick(click);
    ASSERT_TRUE(clicked) << "the command was clicked within the stop";
    EXPECT_EQ(Messages, busy ? std::vector<String>{BusyMessage} : std::vector<String>{});
    EXPECT_FALSE(BatchRunning);
    ASSERT_EQ(Form1->ListView1->Items()->Count(), 2) << "neither cleared nor removed under the stop";
    EXPECT_EQ(Progress(0), u"Success");
    EXPECT_EQ(Progress(1), u"Abort");
    ASSERT_EQ(LogLines().size(), logged + 2) << "each job ended in one line";
    EXPECT_EQ(LogLines().back()[1], "Abort");
    EXPECT_TRUE(Form1->Panel1->Enabled());
    EXPECT_TRUE(Form1->ExitEntry->Enabled());
    for (int i = 0; i < 10; ++i) {
      CheckSynchronize(5);
      qvClock::Advance(100'000);
      Pump();
    }
    EXPECT_FALSE(BatchRunning);
    EXPECT_EQ(Progress(1), u"Abort");
  }
  EXPECT_EQ(LogLines().size(), 8u);
}

// An image job on a full disk and a folder given as the source: each row's
// hint says what happened in a sentence, and what the full disk keeps.
TEST_F(JobFailureTest, AFullDiskAndAFolderSourceEndInSentences) {
  const std::string disk = (FDir.Path() / "disk").string();
  qvTest::TSmallDisk small(disk, "64k");
  if (!small.Mounted()) GTEST_SKIP() << "a small tmpfs needs root: the full-disk case of the frames is not run";
  TClipSpec spec;
  spec.Seconds = 4;
  const std::string clip = (FDir.Path() / "shots.mkv").string();
  MakeClip(clip, spec);
  const std::string folder = (FDir.Path() / "a folder").string();
  std::filesystem::create_directories(folder);
  JobTable::Record(AddJob(u"Images/Pictures", clip, "disk/shots")).Output = u"JPEG";
  AddJob(u"MP4", folder, "from-folder");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  ASSERT_EQ(Progress(0), u"Fail");
  ASSERT_EQ(Progress(1), u"Fail");

  const std::string frames = disk + "/shots";
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(frames)) kept += e.is_regular_file();
  EXPECT_GT(kept, 1);
  const std::string full = S(HintOverRow(0));
  EXPECT_EQ(
      full.rfind("Cannot write the frame \"" + frames + "/" + std::to_string(kept + 1) + ".jpg\": no space left", 0),
      0u)
      << full;
  EXPECT_NE(
      full.find(" The folder \"" + frames + "\" keeps the " + std::to_string(kept) + " frames written before it."),
      std::string::npos)
      << full;
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(Drv->SaveToPng(Application->HintWindow()->Handle(), "full-disk-hint.png"));
  EXPECT_EQ(S(HintOverRow(1)), "The source \"" + folder + "\" is a folder, not a media file: choose a file in it.");
}

}  // namespace
