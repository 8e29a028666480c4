// The main window's settings grid: a clicked job row fills it with the
// job's values, and an edited quality level writes the job's own bitrate
// pair.

#include "MainWindowFixture.h"
#include "core/Variants.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/vgrid/cxVGrid.h"

namespace mwtest {

namespace {
TcxCustomComboBoxProperties* Combo(Integer ARow) {
  return dynamic_cast<TcxCustomComboBoxProperties*>(Form1->GridRow(ARow)->Properties()->GetEditProperties());
}
std::vector<String> ItemsOf(Integer ARow) {
  std::vector<String> items;
  for (Integer i = 0; i < Combo(ARow)->Items()->Count(); ++i) items.push_back(Combo(ARow)->Items()->Strings(i));
  return items;
}
}  // namespace

TEST_F(MainWindow, TheGridRowsCarryTheirNumbersAndTheFileLocationsStayHidden) {
  // every editor row carries its number as its Tag; two rows and a category stay hidden
  for (Integer i = 0; i < GridRowCount; ++i) EXPECT_EQ(Form1->GridRow(i)->Tag(), i);
  EXPECT_EQ(Form1->GridRow(grOutputFile)->Properties()->Caption(), u"Target File");
  EXPECT_FALSE(Form1->GridRow(grLetterBox)->Visible());
  EXPECT_FALSE(Form1->GridRow(grHighDefinition)->Visible());
  EXPECT_FALSE(Form1->GridRow(grSourceFile)->Parent()->Visible());
  EXPECT_EQ(Form1->GridVideoCategory->Properties()->Caption(), u"Video");
  EXPECT_EQ(Form1->GridAudioCategory->Properties()->Caption(), u"Audio");
  // the main window's lists drop down 18 rows, the sizes' too
  for (Integer row : {grFileQuality, grVideoSize, grAudioVolume}) EXPECT_EQ(Combo(row)->DropDownRows(), 18) << row;
}

TEST_F(MainWindow, AClickedRowLoadsItsJobIntoTheGridAndAnAudioRowHidesVideo) {
  const std::string clip = Clip("clip.mkv");
  const Integer mp4 = AddJob(u"MP4", clip, "one");
  const Integer mp3 = AddJob(u"MP3", clip, "two");
  JobTable::Job(mp4).Rotate = u"Right";
  JobTable::Job(mp4).AudioVolume = u"150%";
  Pump();
  EXPECT_FALSE(Form1->GridVideoCategory->Visible());  // the last added row is the MP3 one
  EXPECT_EQ(SelectedJobIndex, mp3);

  ClickRow(0);
  EXPECT_EQ(SelectedJobIndex, mp4);
  EXPECT_TRUE(Form1->GridVideoCategory->Visible());
  EXPECT_EQ(Form1->CurrentComboOutputFormat, u"MP4");
  const ListviewItemsInfo& job = JobTable::Job(mp4);
  for (Integer row = 0; row < GridRowCount; ++row) EXPECT_EQ(Form1->Grid().RowValue(row), job.Field(row)) << row;
  EXPECT_EQ(VarToStr(Form1->GridRow(grRotate)->Properties()->Value()), u"Right");
  EXPECT_EQ(VarToStr(Form1->GridRow(grAudioVolume)->Properties()->Value()), u"150%");
  // the lists: the profile's own choices, the standard ones, the channels of its name
  EXPECT_EQ(ItemsOf(grVideoCodec), (std::vector<String>{u"mpeg4", u"h264(Normal)", u"h264(High)"}));
  EXPECT_EQ(ItemsOf(grAudioVolume), ProfileGrid::StandardItems(grAudioVolume));
  EXPECT_EQ(ItemsOf(grFileQuality), ProfileGrid::StandardItems(grFileQuality));
  EXPECT_EQ(ItemsOf(grAudioChannel), (std::vector<String>{u"1 (Mono)", u"2 (Stereo)"}));
  EXPECT_EQ(ItemsOf(grSourceFile), std::vector<String>{job.SourceFile});

  ClickRow(1);
  EXPECT_EQ(SelectedJobIndex, mp3);
  EXPECT_FALSE(Form1->GridVideoCategory->Visible());
  EXPECT_EQ(Form1->Grid().RowValue(grAudioCodec), JobTable::Job(mp3).AudioCodec);
  SavePicture("main-window-grid.png");
}

// Removing the job the grid shows empties the grid; removing another row,
// chosen by a right-click in the list's popup, leaves the grid on its job.
TEST_F(MainWindow, RemovingTheShownJobEmptiesTheGridAndAnotherRowLeavesIt) {
  const std::string clip = Clip("clip.mkv");
  const Integer one = AddJob(u"MP4", clip, "one");
  AddJob(u"AVI", clip, "two");
  AddJob(u"MP3", clip, "three");
  ClickRow(0);
  ASSERT_EQ(SelectedJobIndex, one);
  // "Play selected file", "Stop playing", "Remove selected file"
  RightClickRowWithKeys(2, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 2);
  EXPECT_EQ(TForm1::Cell(Row(0), jcOutput), u"MP4");
  EXPECT_EQ(TForm1::Cell(Row(1), jcOutput), u"AVI");
  EXPECT_EQ(Form1->Grid().RowValue(grSourceFile), JobTable::Job(one).SourceFile);
  EXPECT_EQ(Form1->CurrentComboOutputFormat, u"MP4");

  ClickRow(0);
  ClickTool(u"Remove   ");
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 1);
  for (Integer row = 0; row < GridRowCount; ++row) {
    EXPECT_EQ(Form1->Grid().RowValue(row), u"") << row;
    EXPECT_TRUE(ItemsOf(row).empty()) << row;
  }
  EXPECT_EQ(Form1->CurrentComboOutputFormat, u"");
  EXPECT_TRUE(Messages.empty());
  SavePicture("main-window-shown-job-removed.png");
}

// The job starter moves a job's output to a free name when its own was
// taken on disk since queueing; an edit in the grid, filled before, must
// not bring the old name back (a DVD job would then author, and delete, the
// file that took it).
TEST_F(MainWindow, AnEditOfARunningJobKeepsTheNameItsOutputWasGivenAtStart) {
  const std::string clip = Clip("clip.mkv");
  const Integer job = AddJob(u"MP4", clip, "one");
  ASSERT_EQ(SelectedJobIndex, job);
  qvTest::WriteFile(FDir.Path() / "one.mp4", "the user's");
  BatchRunning = true;
  Form1->StartConvert();
  const String moved = W((FDir.Path() / "one_1.mp4").string());
  ASSERT_EQ(JobTable::Job(job).OutputFile, moved);
  Form1->ApplyGridEdit(grRotate, u"Right", 1);
  EXPECT_EQ(JobTable::Job(job).Rotate, u"Right");
  EXPECT_EQ(JobTable::Job(job).OutputFile, moved);
  EXPECT_EQ(JobTable::Job(job).DVDFolderIfNeeded, ChangeFileExt(moved, String()));
  EXPECT_EQ(Form1->Grid().RowValue(grOutputFile), moved);
  Form1->StopClick(nullptr);
}

// Chosen by keyboard as a user does: a click on the value, F4 opens the
// list, Down moves to the next entry, Return takes it.
TEST_F(MainWindow, ALevelChosenByKeyboardWritesTheJobsOwnBitratePairIntoTheGridAndItsRecord) {
  const std::string clip = Clip("clip.mkv");
  const Integer other = AddJob(u"MP4", clip, "one");
  const Integer job = AddJob(u"3GP Mobile Phone Video (Mono)", clip, "two");
  String video, audio, otherVideo, otherAudio;
  ASSERT_TRUE(
      ProfileTable::LevelBitrates(ProfileTable::FindProfile(u"3GP Mobile Phone Video (Mono)"), 1, video, audio));
  ASSERT_TRUE(ProfileTable::LevelBitrates(ProfileTable::FindProfile(u"MP4"), 1, otherVideo, otherAudio));
  ASSERT_NE(audio, otherAudio);
  ASSERT_EQ(SelectedJobIndex, job);

  TcxVerticalGrid* grid = Form1->cxVerticalGrid1;
  auto choose = [&](Integer ARow) {
    auto* info = static_cast<TcxvgCustomViewInfo*>(grid->ViewInfo())->GetRowViewInfo(Form1->GridRow(ARow));
    ASSERT_NE(info, nullptr);
    const TRect r = info->ValuesRect();
    ClickAt(grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(FocusedGridRowTag, ARow);
    Press(VK_F4);
    Press(VK_DOWN);
    Press(VK_RETURN);
  };
  choose(grVideoSize);
  EXPECT_EQ(JobTable::Job(job).VideoSize, u"128x96 (SQCIF)");
  choose(grFileQuality);
  EXPECT_EQ(Form1->Grid().RowValue(grFileQuality), u"Level 7");
  EXPECT_EQ(Form1->Grid().RowValue(grVideoBitrate), video);
  EXPECT_EQ(Form1->Grid().RowValue(grAudioBitrate), audio);
  const ListviewItemsInfo& record = JobTable::Job(job);
  EXPECT_EQ(record.FileQuality, u"Level 7");
  EXPECT_EQ(record.VideoBitrate, video);
  EXPECT_EQ(record.AudioBitrate, audio);
  EXPECT_EQ(record.VideoSize, u"128x96 (SQCIF)");
  EXPECT_EQ(record.ComboBoxText, u"3GP Mobile Phone Video (Mono)");
  EXPECT_EQ(JobTable::Job(other).FileQuality, u"Level 8(Highest)");
  EXPECT_TRUE(Errors.empty());
  SavePicture("main-window-level-7.png");
}

// The settings grid scrolled to its end and then given more room by a taller
// window shows more rows from above: no room stays empty below its last row
// while rows above it are out of sight.
TEST_F(MainWindow, TheSettingsGridScrolledToItsEndFillsTheRoomATallerWindowGives) {
  AddJob(u"MP4", Clip("clip.mkv"), "one");
  TcxVerticalGrid* grid = Form1->cxVerticalGrid1;
  HWND form = Form1->Handle();
  SetWindowPos(form, nullptr, 0, 0, 800, 480, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  ASSERT_TRUE(grid->VScrollBar()->Visible()) << "the rows fit at 800 x 480: nothing to scroll";
  // to the bottom with the wheel over the grid
  const TPoint middle = grid->ClientToScreen(TPoint{grid->Width() / 2, grid->Height() / 2});
  Drv->MoveMouse(middle.X, middle.Y);
  for (Integer turn = 0, last = -1; turn < 60 && grid->TopVisibleRowIndex() != last; ++turn) {
    last = grid->TopVisibleRowIndex();
    Drv->Wheel(-120);
    Pump();
  }
  const Integer scrolledTop = grid->TopVisibleRowIndex();
  ASSERT_GT(scrolledTop, 0);
  auto* info = static_cast<TcxvgCustomViewInfo*>(grid->ViewInfo());
  const Integer rows = info->VisibleRowCount();
  ASSERT_EQ(info->RowsViewInfo().back()->Row(), info->GetVisibleRow(rows - 1));
  SavePicture("settings-grid-480.png");

  SetWindowPos(form, nullptr, 0, 0, 800, 680, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  SavePicture("settings-grid-680.png");
  // the top row is where the last row sits at the bottom, or the first row when all fit
  const Integer fromBottom = info->GetVisibleCountFromBottom(rows - 1);
  EXPECT_EQ(grid->TopVisibleRowIndex(), std::max(0, rows - fromBottom));
  EXPECT_LT(grid->TopVisibleRowIndex(), scrolledTop);
  ASSERT_FALSE(info->RowsViewInfo().empty());
  EXPECT_EQ(info->RowsViewInfo().front()->Row(), info->GetVisibleRow(grid->TopVisibleRowIndex()));
  EXPECT_EQ(info->RowsViewInfo().back()->Row(), info->GetVisibleRow(rows - 1));
  // with rows above out of sight, less room under the last row's line than the row above the top takes
  if (grid->TopVisibleRowIndex() > 0) {
    const Integer line = info->HorzLineWidth();
    const Integer above = info->RowViewInfoOf(info->GetVisibleRow(grid->TopVisibleRowIndex() - 1))->CalculatedHeight();
    EXPECT_LT(info->ClientRect().Bottom - info->RowsViewInfo().back()->RowRect().Bottom - line, above + line);
  }
}

// A row reached with the arrow keys is the selected job as a clicked one
// is: the grid shows it, and an edit there goes to it.
TEST_F(MainWindow, ARowChosenByKeyboardLoadsItsJobAndTakesTheEdits) {
  const std::string clip = Clip("clip.mkv");
  const Integer mp4 = AddJob(u"MP4", clip, "one");
  const Integer avi = AddJob(u"AVI", clip, "two");
  ClickRow(0);
  ASSERT_EQ(SelectedJobIndex, mp4);
  Press(VK_DOWN);
  ASSERT_EQ(Form1->ListView1->Selected(), Row(1));
  EXPECT_EQ(SelectedJobIndex, avi);
  EXPECT_EQ(Form1->CurrentComboOutputFormat, u"AVI");
  EXPECT_EQ(Form1->Grid().RowValue(grVideoCodec), JobTable::Job(avi).VideoCodec);
  EXPECT_EQ(Form1->Grid().RowValue(grAudioCodec), u"mp3");
  SavePicture("main-window-row-by-keyboard.png");
  Form1->ApplyGridEdit(grRotate, u"Left", 2);
  EXPECT_EQ(JobTable::Job(avi).Rotate, u"Left");
  EXPECT_EQ(JobTable::Job(mp4).Rotate, u"None");
  Press(VK_UP);
  EXPECT_EQ(SelectedJobIndex, mp4);
  EXPECT_EQ(Form1->Grid().RowValue(grRotate), u"None");
}

// The row a user edits is the one the keyboard moved to, not the one last
// clicked: a value chosen there lands in that row and that field only.
TEST_F(MainWindow, AValueChosenInARowReachedByKeyboardLandsInThatRow) {
  const std::string clip = Clip("clip.mkv");
  const Integer job = AddJob(u"MP4", clip, "one");
  TcxVerticalGrid* grid = Form1->cxVerticalGrid1;
  auto* info = static_cast<TcxvgCustomViewInfo*>(grid->ViewInfo())->GetRowViewInfo(Form1->GridRow(grRotate));
  ASSERT_NE(info, nullptr);
  const TRect r = info->ValuesRect();
  ClickAt(grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  ASSERT_EQ(FocusedGridRowTag, grRotate);
  Press(VK_ESCAPE);
  Press(VK_DOWN);  // to "Flip"
  ASSERT_EQ(grid->FocusedRow(), Form1->GridRow(grFlip));
  Press(VK_F2);
  Press(VK_F4);
  Press(VK_DOWN);
  Press(VK_RETURN);
  const ListviewItemsInfo& record = JobTable::Job(job);
  EXPECT_EQ(record.Flip, u"Vertically");
  EXPECT_EQ(record.Rotate, u"None");
  EXPECT_EQ(Form1->Grid().RowValue(grFlip), u"Vertically");
  EXPECT_EQ(Form1->Grid().RowValue(grRotate), u"None");
  EXPECT_EQ(FocusedGridRowTag, grFlip);
  SavePicture("main-window-flip-by-keyboard.png");
}

}  // namespace mwtest
