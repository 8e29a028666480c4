// Why a job failed, where the user reads it: the row's hint when the pointer
// rests on a failed row, and one line per job end in the program's log.

#include <sstream>

#include "MainWindowFixture.h"
#include "app/JobFailure.h"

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
  std::vector<std::vector<std::string>> LogLines() {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(qvTest::ReadFile(S(JobFailure::LogFileName())));
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      size_t start = 0;
      for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
      fields.push_back(line.substr(start));
      lines.push_back(fields);
    }
    return lines;
  }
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
  TForm1::SetCell(Row(3), jcTarget, u"/sys/denied.mp4");
  const Integer rm = AddJob(u"RM", clip, "rm");
  JobTable::Job(rm).VideoSize = u"640x360";
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());

  struct Expected {
    const char* Progress;
    std::string Reason;  // a part of the hint and of the log line's message
  } expected[] = {
      {"Success", ""},
      {"Fail", "The file \"" + text + "\" is not a media file"},
      {"Fail", "The source file \"" + missing + "\" is missing."},
      {"Fail", "The folder \"/sys\" cannot be written."},
      {"Fail", "The size 640x360 is not allowed by the codec \"rv10\": width and height must be a multiple of 16."},
  };
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 5u);
  for (Integer i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Expected& e = expected[i];
    EXPECT_EQ(Progress(i), W(e.Progress)) << "the cell keeps its word";
    const std::string hint = S(HintOverRow(i));
    if (e.Reason.empty()) {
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
  for (Integer i = 4; i >= 1; --i) {
    Form1->ListView1->SetSelected(Row(i));
    ClickTool(u"Remove   ");
  }
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(LogLines().size(), 6u);
}

}  // namespace
