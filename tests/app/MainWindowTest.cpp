// The main window read from the program's form description and driven
// headless: commands clicked on the toolbar or reached through the menu bar
// by keyboard, 2-second clips converted for real, and the batch timer and
// job clock on the display's clock.

#include <algorithm>
#include <map>

#include "MainWindowFixture.h"
#include "RowHeaderStyle.h"
#include "app/ALProgressBar.h"
#include "app/BMDThread.h"
#include "app/DVDAuthoring.h"
#include "app/DVDPlugIn.h"
#include "app/SecToHHMMSS.h"
#include "app/Unit2Convert.h"
#include "core/ScopeGuard.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "media/FFEncode.h"
#include "media/FFLoad.h"
#include "platform/WinCtrl.h"
#include "tests/platform/ShellTestUtil.h"
#include "tests/ui/foundation/ScreenShot.h"
#include "ui/barext/items/cxBarEditItem.h"
#include "ui/barext/items/zqBarExtDBItems.h"
#include "ui/barext/items/zqBarExtItems.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/controls/cxButtons.h"
#include "ui/bars/zqBar.h"

namespace mwtest {

TEST(SecToHHMMSS, FormatsWholeSecondsOfMicrosecondsWithoutWrappingTheHours) {
  const struct {
    Int64 us;
    const char16_t* text;
  } cases[] = {
      {0, u"00:00:00"},
      {59'900'000, u"00:00:59"},
      {60'000'000, u"00:01:00"},
      {3600'000'000, u"01:00:00"},
      {90000'000'000, u"25:00:00"},
      {-5'000'000, u"00:00:00"},
      {360000'000'000, u"100:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(SecToHHMMSS::FormatTime(c.us), c.text) << c.us;
}

TEST_F(MainWindow, TheDescriptionGivesTheWindowItsListGridStatusBarAndCommands) {
  EXPECT_EQ(Form1->Caption(), u"Quenvar Video Converter");
  EXPECT_EQ(Form1->Width(), 800);
  EXPECT_EQ(Application->MainForm(), Form1);
  EXPECT_EQ(Application->HintHidePause(), 25200);
  EXPECT_EQ(Application->HelpFile(), IncludeTrailingPathDelimiter(Form1->ProgramFolder) + u"helpfile.chm");
  const struct {
    const char16_t* caption;
    Integer width;
  } columns[] = {{u"No", 50},       {u"Task", 65},       {u"Output", 100},       {u"Source", 210}, {u"Target", 210},
                 {u"Progress", 70}, {u"Remaining", 110}, {u"Time Elapsed", 110}, {u"Hidden", 0}};
  TListColumns* cols = Form1->ListView1->Columns();
  ASSERT_EQ(cols->Count(), 9);
  for (Integer i = 0; i < 9; ++i) {
    EXPECT_EQ(cols->Items(i)->Caption(), columns[i].caption);
    if (i < 8) {
      EXPECT_EQ(cols->Items(i)->Width(), columns[i].width) << i;
    }
  }
  EXPECT_LE(cols->Items(jcHidden)->Width(), 1);
  EXPECT_EQ(Form1->ListView1->ViewStyle(), vsReport);
  EXPECT_TRUE(Form1->ListView1->ReadOnly());
  EXPECT_TRUE(Form1->ListView1->RowSelect());
  EXPECT_TRUE(Form1->ListView1->GridLines());
  EXPECT_EQ(Form1->ListView1->Items()->Count(), 0);
  ASSERT_NE(Form1->cxImageList1, nullptr);
  EXPECT_EQ(Form1->cxImageList1->Width(), 32);
  EXPECT_EQ(Form1->cxImageList1->Height(), 32);
  EXPECT_EQ(Form1->cxImageList1->Count(), 0);

  TStatusPanels* panels = Form1->StatusBar1->Panels();
  ASSERT_EQ(panels->Count(), 4);
  EXPECT_EQ(panels->Items(0)->Text(), u"Ready");
  const Integer widths[] = {50, 600, 50, 50};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(panels->Items(i)->Width(), widths[i]);
  EXPECT_EQ(panels->Items(1)->Style(), psOwnerDraw);
  EXPECT_EQ(Form1->ProgressBar1->Parent(), Form1->StatusBar1);
  EXPECT_EQ(Form1->ProgressBar1->BarColor1(), clBlue);
  EXPECT_EQ(Form1->ProgressBar1->BarColor2(), clAqua);
  EXPECT_EQ(Form1->ProgressBar1->BarColor3(), clBlue);
  EXPECT_EQ(Form1->ProgressBar1->PosTextSuffix(), u"%");
  EXPECT_TRUE(Form1->FFEncoder->PreviewBitmap());
  EXPECT_EQ(Form1->Timer1->Interval(), 1000u);
  EXPECT_EQ(Form1->Timer2->Interval(), 1000u);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Form1->Timer2->Enabled());

  // the bars: toolbar captions with their blanks, the menus without accelerators
  EXPECT_FALSE(Form1->zqBarManager1->CanCustomize());
  EXPECT_FALSE(Form1->zqBarManager1->CanDockBar(Tools, dsBottom, nullptr));
  EXPECT_EQ(Menu->Caption(), u"1.Menu");
  EXPECT_EQ(Tools->Caption(), u"2.Toolbar");
  ASSERT_EQ(Tools->ItemLinks()->Count(), Integer(std::size(ToolbarCaptions)));
  for (Integer i = 0; i < Tools->ItemLinks()->Count(); ++i) {
    EXPECT_EQ(Tools->ItemLinks()->Items(i)->Caption(), ToolbarCaptions[i]);
    EXPECT_NE(dynamic_cast<TzqBarLargeButton*>(Tools->ItemLinks()->Items(i)->Item()), nullptr);
  }
  const std::map<String, std::vector<String>> entries = {
      {u"File", {u"Settings", u"-", u"Exit"}},
      {u"Task", {u"Convert Video", u"Split Video", u"Join Video", u"-", u"Rip DVD"}},
      {u"Help", {u"Open Help File", u"-", u"Visit our Website", u"Contact Support Department", u"-", u"About"}},
  };
  ASSERT_EQ(Menu->ItemLinks()->Count(), 3);
  for (Integer i = 0; i < 3; ++i) {
    auto* sub = static_cast<TzqBarSubItem*>(Menu->ItemLinks()->Items(i)->Item());
    std::vector<String> shown;
    for (Integer j = 0; j < sub->ItemLinks()->Count(); ++j) {
      if (sub->ItemLinks()->Items(j)->BeginGroup()) shown.push_back(u"-");
      shown.push_back(sub->ItemLinks()->Items(j)->Caption());
    }
    ASSERT_TRUE(entries.count(sub->Caption())) << S(sub->Caption());
    EXPECT_EQ(entries.at(sub->Caption()), shown) << S(sub->Caption());
  }

  // the manager holds a static item, a lookup combo and two combo-box edit items that no bar shows
  auto* statik = dynamic_cast<TzqBarStatic*>(Form1->FindComponent(u"zqBarStatic1"));
  auto* lookup = dynamic_cast<TzqBarLookupCombo*>(Form1->FindComponent(u"zqBarLookupCombo1"));
  auto* edit1 = dynamic_cast<TcxBarEditItem*>(Form1->FindComponent(u"cxBarEditItem1"));
  auto* edit2 = dynamic_cast<TcxBarEditItem*>(Form1->FindComponent(u"cxBarEditItem2"));
  for (TzqBarItem* item : std::initializer_list<TzqBarItem*>{statik, lookup, edit1, edit2}) {
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->LinkCount(), 0);
    EXPECT_EQ(item->BarManager(), Form1->zqBarManager1);
  }
  auto* fixed = dynamic_cast<TcxComboBoxProperties*>(edit1->Properties());
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->DropDownListStyle(), lsFixedList);
  EXPECT_EQ(fixed->Items()->Count(), 2);
  EXPECT_NE(dynamic_cast<TcxComboBoxProperties*>(edit2->Properties()), nullptr);

  // the list's popup: entries and their Tags
  TMenuItem* popup = Form1->ListviewPopupMenu->Items();
  const struct {
    const char16_t* caption;
    Integer tag;
  } popupEntries[] = {
      {u"Play selected file", 10}, {u"Stop playing", 11}, {u"-", 0}, {u"Remove selected file", 12}, {u"-", 0},
      {u"Clear all files", 13}};
  ASSERT_EQ(popup->Count(), 6);
  for (Integer i = 0; i < 6; ++i) {
    EXPECT_EQ(popup->Items(i)->Caption(), popupEntries[i].caption);
    EXPECT_EQ(popup->Items(i)->Tag(), popupEntries[i].tag);
  }
  EXPECT_EQ(Form1->ListView1->PopupMenu(), Form1->ListviewPopupMenu);
  qvTest::ExpectRowHeadersInTheFormsStyle(Form1, Form1->cxVerticalGrid1);
  SavePicture("main-window-empty.png");
}

TEST_F(MainWindow, ThePopupDispatchesByTagToRemoveAndClear) {
  const std::string clip = Clip("a.mkv");
  AddJob(u"MP4", clip, "a");
  AddJob(u"MP4", clip, "b");
  AddJob(u"MP4", clip, "c");
  TMenuItem* popup = Form1->ListviewPopupMenu->Items();
  Form1->ListView1->SetSelected(Row(1));
  popup->Items(3)->Click();  // "Remove selected file"
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 2);
  EXPECT_EQ(Row(0)->Caption(), u"1");
  EXPECT_EQ(Row(1)->Caption(), u"3");  // not renumbered
  popup->Items(5)->Click();            // "Clear all files"
  EXPECT_EQ(Form1->ListView1->Items()->Count(), 0);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(MainWindow, StartOnAnEmptyListDoesNothing) {
  ClickTool(u"    Start     ");
  EXPECT_FALSE(BatchRunning);
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_TRUE(Form1->ExitEntry->Enabled());
  EXPECT_TRUE(Form1->ConvertVideoEntry->Enabled());
  EXPECT_TRUE(Messages.empty());
}

TEST_F(MainWindow, ThreeGoodJobsEndInSuccessAndTheSoundPlaysOnce) {
  WriteWave(FDir.Path() / "done.wav");
  Settings::ConverterSettings().PlaySound = true;
  Settings::ConverterSettings().SoundFile = FDir.File("done.wav");
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"PSP", clip, "two");
  AddJob(u"MP3", clip, "three");
  std::vector<String> words;
  bool lockedWhileRunning = true;
  // the word each terminate event leaves, or the batch's end
  const TTerminateEvent window = Form1->FFEncoder->OnTerminate;
  Form1->FFEncoder->OnTerminate = [&](TObject* Sender, const TTerminateInfo& AInfo) {
    window(Sender, AInfo);
    words.push_back(BatchRunning ? Form1->Label3Caption : String(u"ended"));
  };
  bool previewShown = false;
  OnStep = [&] {
    if (BatchRunning && Form1->PanelPlay->Visible()) previewShown = true;
    if (BatchRunning && (Form1->ExitEntry->Enabled() || Form1->SettingsEntry->Enabled() ||
                         Form1->AboutEntry->Enabled() || Form1->ListviewPopupMenu->AutoPopup()))
      lockedWhileRunning = false;
  };
  ClickTool(u"    Start     ");
  ASSERT_TRUE(BatchRunning);
  EXPECT_FALSE(Form1->ExitEntry->Enabled());
  EXPECT_TRUE(Form1->OpenHelpFileEntry->Enabled());
  ASSERT_TRUE(RunBatch());
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(Progress(i), u"Success") << i;
    EXPECT_EQ(TForm1::Cell(Row(i), jcRemaining), u"00:00:00") << i;
  }
  EXPECT_EQ(words, (std::vector<String>{u"", u"Terminated", u"", u"Terminated", u"", u"ended"}));
  EXPECT_TRUE(lockedWhileRunning);
  // the preview shows while the jobs run, as the settings ask; at the end the
  // preview panel is hidden: where it was, neither its last frame nor a black
  // picture stays, only the player panel's own background
  EXPECT_TRUE(previewShown);
  EXPECT_FALSE(Form1->PanelPlay->Visible());
  Pump();
  if (const auto* surface = Drv->SurfaceOf(Form1->Handle())) {
    auto pixel = [&](TControl* AControl, Integer AX, Integer AY) {
      const TPoint at = AControl->ClientToScreen({AX, AY});
      const Integer x = at.X - surface->Rect.Left, y = at.Y - surface->Rect.Top;
      return surface->Pixels[size_t(y) * size_t(surface->Rect.Width()) + size_t(x)] & 0xFFFFFFu;
    };
    TControl* player = Form1->PanelPlay->Parent();
    EXPECT_EQ(pixel(Form1->PanelPlay, Form1->PanelPlay->Width() / 2, Form1->PanelPlay->Height() / 2),
              pixel(player, 1, 1));
    EXPECT_NE(pixel(player, 1, 1), 0u);
  } else {
    ADD_FAILURE() << "the main window has no surface";
  }
  for (TzqBarButton* entry : {Form1->SettingsEntry, Form1->ExitEntry, Form1->ConvertVideoEntry, Form1->RipDVDEntry,
                              Form1->VisitWebsiteEntry, Form1->ContactSupportEntry, Form1->AboutEntry})
    EXPECT_TRUE(entry->Enabled()) << S(entry->Caption());
  EXPECT_TRUE(Form1->ListviewPopupMenu->AutoPopup());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Form1->Timer2->Enabled());
  EXPECT_EQ(Form1->ListViewCurrentItems, -1);
  EXPECT_EQ(Form1->ProgressBar1->Position(), 0);
  qvShell::WaitForSound();
  EXPECT_EQ(Sounds, 1);
  EXPECT_TRUE(Messages.empty());
  for (const char* name : {"one.mp4", "two.mp4", "three.mp3"})
    EXPECT_TRUE(std::filesystem::exists(FDir.Path() / name)) << name;
  // the PSP job's first preview from frame 5 on is its thumbnail; no other job has one
  EXPECT_TRUE(std::filesystem::exists(FDir.Path() / "two.THM"));
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "one.THM"));
  Form1->ListView1->SetSelected(Row(2));
  SavePicture("main-window-three-jobs.png");
  // wide enough for the list's last columns and the toolbar's last button
  Form1->SetBounds(0, 0, 1280, 600);
  SavePicture("main-window-three-jobs-wide.png");
}

// The engine scales each preview once, to the picture panel's size, not to
// the frame's (64 x 48 here) for the window to shrink or stretch again.
TEST_F(MainWindow, APreviewIsMadeAtThePicturePanelsSize) {
  Settings::ConverterSettings().Preview = true;
  AddJob(u"MP4", Clip("clip.mkv"), "out");
  std::vector<std::pair<Integer, Integer>> sizes;
  const TPreviewBitmapEvent window = Form1->FFEncoder->OnPreviewBitmap;
  Form1->FFEncoder->OnPreviewBitmap = [&](TObject* Sender, const TPreviewInfo& AInfo) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(AInfo.Bitmap)) sizes.emplace_back(bitmap->Width(), bitmap->Height());
    window(Sender, AInfo);
  };
  // The window's encoder outlives this test: it lets go of the test's handler however the test ends.
  auto unhook = ScopeExit([&] {
    Form1->FFEncoder->Stop(true);
    Form1->FFEncoder->OnPreviewBitmap = window;
  });
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  ASSERT_FALSE(sizes.empty());
  const std::pair<Integer, Integer> panel{Form1->PanelPlay->Width(), Form1->PanelPlay->Height()};
  for (const auto& size : sizes) EXPECT_EQ(size, panel);
}

// A job's start shows the picture panel for its previews only when the
// settings ask for them, and takes it away otherwise.
TEST_F(MainWindow, AStartedJobShowsThePicturePanelOnlyWhenPreviewsAreChosen) {
  AddJob(u"MP4", Clip("clip.mkv"), "out");
  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview);
    Settings::ConverterSettings().Preview = preview;
    Form1->PanelPlay->SetVisible(!preview);
    ClickTool(u"    Start     ");
    EXPECT_EQ(Form1->PanelPlay->Visible(), preview);
    ASSERT_TRUE(RunBatch());
    EXPECT_EQ(Progress(0), u"Success");
  }
}

TEST_F(MainWindow, APspJobKeepsTheUsersFileWhereItsThumbnailWouldGoAndTakesTheNextName) {
  const std::string clip = Clip("clip.mkv");
  qvTest::WriteFile(FDir.Path() / "two.THM", "the user's own");
  AddJob(u"PSP", clip, "two");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(qvTest::ReadFile(FDir.Path() / "two.THM"), "the user's own");
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "two.mp4"));
  EXPECT_TRUE(std::filesystem::exists(FDir.Path() / "two_1.mp4"));
  EXPECT_TRUE(std::filesystem::exists(FDir.Path() / "two_1.THM"));
  EXPECT_TRUE(Messages.empty());
}

TEST_F(MainWindow, AFailedJobMovesOnAndAFailedLastJobEndsTheBatch) {
  const std::string clip = Clip("clip.mkv");
  const std::string missing = (FDir.Path() / "missing.mkv").string();
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", missing, "two");
  AddJob(u"MP4", clip, "three");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(Progress(1), u"Fail");
  EXPECT_EQ(Progress(2), u"Success");

  // the last row failing ends the batch with the menus back
  WriteWave(FDir.Path() / "done.wav");
  Settings::ConverterSettings().PlaySound = true;
  Settings::ConverterSettings().SoundFile = FDir.File("done.wav");
  Form1->ListView1->SetSelected(Row(1));
  ClickTool(u"Remove   ");
  AddJob(u"MP4", missing, "four");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(Progress(1), u"Success");
  EXPECT_EQ(Progress(2), u"Fail");
  EXPECT_TRUE(Form1->ExitEntry->Enabled());
  EXPECT_FALSE(Form1->Timer1->Enabled());
  qvShell::WaitForSound();
  EXPECT_EQ(Sounds, 1);
  EXPECT_TRUE(Messages.empty());
}

// The batch is over when its last job ends, whether it converted, failed
// to start or was a DVD whose authoring ended after its run's final notice:
// Clear List clicked at once, before the batch timer ticks again, clears the
// list. The clock moves only to start a job after its predecessor, so no
// tick comes between the last job's end and the click.
TEST_F(MainWindow, ClearListAtOnceAfterTheLastJobEndsClearsTheList) {
  const std::string clip = Clip("clip.mkv");
  const std::string missing = (FDir.Path() / "missing.mkv").string();
  const struct {
    const char* name;
    const char16_t* profile;
    std::vector<std::string> sources;
    const char16_t* last;
  } cases[] = {
      {"the last job converts", u"MP4", {clip}, u"Success"},
      {"the last job's source is missing", u"MP4", {clip, missing}, u"Fail"},
      {"the last job's DVD is authored", u"DVD", {clip}, u"Success"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.sources.size(); ++i) {
      const Integer index = AddJob(c.profile, c.sources[i], "out" + std::to_string(i));
      if (JobTable::Record(index).DVDOutput()) JobTable::Job(index).VideoSize = u"DVD(PAL 4:3)";
    }
    const Integer last = Integer(c.sources.size()) - 1;
    ClickTool(u"    Start     ");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    auto ended = [&] { return Progress(last) == c.last && !Form1->FinalNoticeDue; };
    while (!ended() && std::chrono::steady_clock::now() < deadline) {
      CheckSynchronize(5);
      Pump();
      if (ended()) break;
      // a job ended, its successor waits for the batch timer
      if (!Form1->Label3Caption.empty() && !Form1->FinalNoticeDue) {
        qvClock::Advance(1'000'000);
        Pump();
      }
    }
    ASSERT_TRUE(ended()) << S(Progress(last));
    EXPECT_FALSE(BatchRunning);
    EXPECT_TRUE(Form1->ExitEntry->Enabled());
    ClickTool(u"Clear List   ");
    EXPECT_TRUE(Messages.empty()) << S(Messages.front());
    ASSERT_EQ(Form1->ListView1->Items()->Count(), 0);
    // the timer's next tick finds nothing left to do
    qvClock::Advance(2'000'000);
    Pump();
    EXPECT_FALSE(BatchRunning);
    EXPECT_FALSE(Form1->Timer1->Enabled());
    Messages.clear();
  }
}

// A job whose settings raise while it is set up fails at once and takes the
// preview away; the batch's end leaves it hidden.
TEST_F(MainWindow, AJobThatRaisesWhileStartingFailsAndHidesThePreview) {
  Settings::ConverterSettings().Preview = true;
  const Integer index = AddJob(u"MP4", Clip("clip.mkv"), "one");
  JobTable::Record(index).Options.SamplingRate = u"Auto";
  ClickTool(u"    Start     ");
  EXPECT_EQ(Progress(0), u"Fail");
  // the only job ended: so did the batch
  EXPECT_FALSE(BatchRunning);
  EXPECT_FALSE(Form1->PanelPlay->Visible());
  ASSERT_TRUE(RunBatch());
  EXPECT_FALSE(Form1->PanelPlay->Visible());
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "one.mp4"));
}

// Without the media libraries the first Start says what is missing and the
// job ends as "Fail", with the batch over and the menus back; a command
// that opens a job dialog says the same and opens nothing.
TEST_F(MainWindow, MissingMediaLibrariesFailTheJobWithTheirMessage) {
  AddJob(u"MP4", Clip("clip.mkv"), "one");
  TFFLoader* loader = FFLoad::Loader();
  const TPathFileName path = loader->LibraryPath();
  auto restore = ScopeExit([&] {
    loader->SetLibraryPath(path);
    LoadMediaLibraries();
  });
  loader->Unload(AllLibraries);
  // a program folder whose codec library is no library
  std::filesystem::create_directories(FDir.Path() / "program");
  qvTest::WriteFile(FDir.Path() / "program" / S(ExtractFileName(loader->GetLibraryName(avCodec))), "not a library");
  Form1->ProgramFolder = FDir.File("program");

  ClickTool(u"    Start     ");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"A required file is missing. Please re-install this software");
  EXPECT_EQ(Captions[0], u"Information");
  EXPECT_EQ(Progress(0), u"Fail");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Fail");
  EXPECT_TRUE(Form1->ConvertVideoEntry->Enabled());
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "one.mp4"));

  Messages.clear();
  ClickTool(u"Convert Video  ");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], u"A required file is missing. Please re-install this software");
  EXPECT_FALSE(BatchRunning);
}

TEST_F(MainWindow, StopInTheSecondJobAbortsItAndLeavesTheThirdAtZero) {
  ShowEveryTool();
  Settings::ConverterSettings().Preview = true;
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  AddJob(u"MP4", clip, "three");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunUntil([&] { return Form1->ListViewCurrentItems == 1; }));
  EXPECT_TRUE(Form1->PanelPlay->Visible());
  ClickTool(u"   Stop   ");
  EXPECT_FALSE(BatchRunning);
  EXPECT_FALSE(Form1->PanelPlay->Visible());
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(Progress(1), u"Abort");
  EXPECT_EQ(Progress(2), u"0%");
  EXPECT_FALSE(Form1->Timer1->Enabled());
  EXPECT_FALSE(Form1->Timer2->Enabled());
  EXPECT_EQ(Form1->ProgressBar1->Position(), 0);
  EXPECT_TRUE(Form1->ExitEntry->Enabled());
  // the stopped task's notices change nothing more
  for (int i = 0; i < 30; ++i) {
    CheckSynchronize(5);
    qvClock::Advance(100'000);
    Pump();
  }
  EXPECT_EQ(Progress(1), u"Abort");
  EXPECT_EQ(Progress(2), u"0%");
  // Stop without a batch does nothing
  ClickTool(u"   Stop   ");
  EXPECT_EQ(Progress(1), u"Abort");
}

TEST_F(MainWindow, CommandsDuringABatchShowTheBusyMessageAndClosingIsRefused) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  // the panel as the message shows: a terminate event may give it back right after
  std::vector<bool> panelEnabled;
  qvShell::SetDialogScript([&](const qvShell::TDialogRequest& r) {
    Messages.push_back(r.Text);
    Captions.push_back(r.Caption);
    panelEnabled.push_back(Form1->Panel1->Enabled());
    return qvShell::Answer(IDOK);
  });
  ClickTool(u"    Start     ");
  ASSERT_TRUE(BatchRunning);
  // held, so that the batch is surely running while the commands and the
  // close are tried, however fast its short jobs would end
  Form1->FFEncoder->Pause();
  for (const char16_t* caption : ToolbarCaptions) {
    if (String(caption) == u"   Stop   ") continue;
    SCOPED_TRACE(S(caption));
    Messages.clear();
    panelEnabled.clear();
    Form1->Panel1->SetEnabled(true);
    ClickTool(caption);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0], BusyMessage);
    EXPECT_EQ(Captions.back(), u"Information");
    EXPECT_EQ(panelEnabled, std::vector<bool>{false});
  }
  EXPECT_EQ(Form1->ListView1->Items()->Count(), 2);  // neither removed nor cleared
  Messages.clear();
  Form1->Close();
  Pump();
  EXPECT_TRUE(Form1->Visible());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], BusyMessage);
  // the next terminate event gives the panel back
  Form1->Panel1->SetEnabled(false);
  Form1->FFEncoder->Resume();
  ASSERT_TRUE(RunUntil([&] { return Form1->Panel1->Enabled(); }));
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(Progress(1), u"Success");
}

TEST_F(MainWindow, TheJobClockShowsCalculatingUntilARateExists) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  // the clock alone, on a row as a running job leaves it
  Form1->ListViewCurrentItems = 0;
  Form1->Timer2Kount = 0;
  Form1->Timer2->SetEnabled(true);
  qvClock::Advance(1'000'000);
  Pump();
  EXPECT_EQ(Form1->Timer2Kount, 1);
  EXPECT_EQ(TForm1::Cell(Row(0), jcRemaining), u"Calculating...");
  Form1->ProgressBar1->SetPosition(40);  // 40 % in 2 s: 3 s to go
  qvClock::Advance(1'000'000);
  Pump();
  EXPECT_EQ(TForm1::Cell(Row(0), jcRemaining), u"00:00:03");
  Form1->ProgressBar1->SetPosition(100);
  qvClock::Advance(1'000'000);
  Pump();
  EXPECT_EQ(TForm1::Cell(Row(0), jcRemaining), u"00:00:00");
  Form1->StopJobClock();
  EXPECT_FALSE(Form1->Timer2->Enabled());
}

// The second job's clock starts from nothing: counted on from the first
// job's seconds, its rate and so its "Remaining" would be far off.
TEST_F(MainWindow, EachJobsClockStartsFromZero) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  // as the queue leaves things when the first job ran 30 s
  BatchRunning = true;
  Form1->ListViewCurrentItems = 0;
  Form1->Timer2Kount = 30;
  Form1->StartConvert();
  ASSERT_EQ(Form1->ListViewCurrentItems, 1);
  EXPECT_EQ(Form1->Timer2Kount, 0);
  Form1->ProgressBar1->SetPosition(50);  // half done in 1 s: 1 s to go
  Form1->Timer2Timer(Form1->Timer2);
  EXPECT_EQ(TForm1::Cell(Row(1), jcRemaining), u"00:00:01");
  Form1->StopClick(nullptr);
}

// A job that failed at 100 % leaves its bar there (only a success resets
// it): the next job would stop its own clock at its first progress report.
TEST_F(MainWindow, EachJobsBarStartsFromZero) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  BatchRunning = true;
  Form1->ListViewCurrentItems = 0;
  Form1->ProgressBar1->SetPosition(100);
  Form1->StartConvert();
  ASSERT_EQ(Form1->ListViewCurrentItems, 1);
  EXPECT_EQ(Form1->ProgressBar1->Position(), 0);
  EXPECT_TRUE(Form1->Timer2->Enabled());
  TProgressInfo info;  // a first report before any duration is known
  Form1->FFEncoderProgress(Form1->FFEncoder, &info);
  EXPECT_TRUE(Form1->Timer2->Enabled()) << "the job clock goes on";
  Form1->StopClick(nullptr);
}

// An output that runs a little past the source's duration, or a position
// before the start, keeps the row and the bar within 0 % .. 100 %.
TEST_F(MainWindow, ProgressStaysWithinItsEnds) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  Form1->ListViewCurrentItems = 0;
  const struct {
    Int64 Current, Total;
    const char16_t* Cell;
    Integer Bar;
  } cases[] = {
      {500'000, 1'000'000, u"50%", 50},
      {1'040'000, 1'000'000, u"100%", 100},
      {-40'000, 1'000'000, u"0%", 0},
  };
  for (const auto& c : cases) {
    TProgressInfo info;
    info.CurrentDuration = c.Current;
    info.TotalDuration = c.Total;
    Form1->FFEncoderProgress(Form1->FFEncoder, &info);
    EXPECT_EQ(Progress(0), c.Cell) << c.Current;
    EXPECT_EQ(Form1->ProgressBar1->Position(), c.Bar) << c.Current;
  }
}

TEST_F(MainWindow, TwoTerminateEventsOfAJobGiveOneStateWord) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  Form1->ListViewCurrentItems = 0;
  TTerminateInfo task;
  task.TaskIndex = 0;
  task.Finished = true;
  TTerminateInfo last;
  last.TaskIndex = -1;
  last.Finished = true;
  Form1->FFEncoderTerminate(Form1->FFEncoder, task);
  EXPECT_EQ(Form1->Label3Caption, u"");
  EXPECT_EQ(Progress(0), u"Success");
  Form1->FFEncoderTerminate(Form1->FFEncoder, last);
  EXPECT_EQ(Form1->Label3Caption, u"Terminated");
  EXPECT_EQ(Form1->Kount, 0);
  Form1->Label3Caption.clear();
  Form1->ListViewCurrentItems = 1;
  Form1->ThisIsListViewLastItem = true;
  TTerminateInfo failed = task;
  failed.Finished = false;
  failed.Exception = true;
  Form1->FFEncoderTerminate(Form1->FFEncoder, failed);
  EXPECT_EQ(Form1->Label3Caption, u"Fail");
  EXPECT_EQ(Progress(1), u"Fail");
  Form1->FFEncoderTerminate(Form1->FFEncoder, last);
  EXPECT_EQ(Form1->Label3Caption, u"NoMore");
}

// A run's final notice comes a little after its task's notice (each on its
// own short-lived thread): the batch waits for it, so that it never counts
// into the next job.
TEST_F(MainWindow, TheBatchMovesOnOnlyAfterTheRunsFinalNotice) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  AddJob(u"MP4", clip, "three");
  TTerminateInfo failed;
  failed.TaskIndex = 0;
  failed.Exception = true;
  TTerminateInfo finished;
  finished.TaskIndex = 0;
  finished.Finished = true;
  TTerminateInfo last;
  last.TaskIndex = -1;
  last.Finished = true;
  // the first job failed while running; the batch timer ticks before the final notice
  BatchRunning = true;
  Form1->ListViewCurrentItems = 0;
  Form1->FinalNoticeDue = true;
  Form1->FFEncoderTerminate(Form1->FFEncoder, failed);
  EXPECT_EQ(Progress(0), u"Fail");
  Form1->Timer1Timer(Form1->Timer1);
  EXPECT_EQ(Form1->ListViewCurrentItems, 0) << "no move before the final notice";
  Form1->FFEncoderTerminate(Form1->FFEncoder, last);
  EXPECT_EQ(Form1->Label3Caption, u"Terminated");
  EXPECT_EQ(Form1->Kount, 0);

  // a DVD job's authoring ends before the final notice of its conversion
  Form1->FFEncoder->Stop(true);
  Form1->ListViewCurrentItems = 1;
  Form1->Label3Caption.clear();
  Form1->FinalNoticeDue = true;
  AuthoringRunning = true;
  Form1->BMDThread1Terminate(Form1->BMDThread1, nullptr, nullptr);
  EXPECT_FALSE(AuthoringRunning);
  EXPECT_EQ(Progress(1), u"Fail") << "no authoring result: failed";
  Form1->Timer1Timer(Form1->Timer1);
  EXPECT_EQ(Form1->ListViewCurrentItems, 1);
  Form1->FFEncoderTerminate(Form1->FFEncoder, last);
  EXPECT_EQ(Form1->Label3Caption, u"Terminated");
  EXPECT_EQ(Form1->Kount, 0);
  // so the next job's two notices give its one word, at the final one
  Form1->ListViewCurrentItems = 2;
  Form1->ThisIsListViewLastItem = true;
  Form1->Label3Caption.clear();
  Form1->FFEncoderTerminate(Form1->FFEncoder, finished);
  EXPECT_EQ(Form1->Label3Caption, u"");
  EXPECT_TRUE(BatchRunning);
  // the last job's final notice ends the batch
  Form1->FFEncoderTerminate(Form1->FFEncoder, last);
  EXPECT_FALSE(BatchRunning);
  EXPECT_EQ(Form1->Label3Caption, u"");
  EXPECT_EQ(Form1->ListViewCurrentItems, -1);
}

// The convert dialog is modeless: opened before Start, it may add rows while
// the batch runs its last one. They run too; the batch does not end on them.
TEST_F(MainWindow, RowsAddedDuringTheLastJobRunToo) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(BatchRunning);
  ASSERT_TRUE(Form1->ThisIsListViewLastItem);
  AddJob(u"MP4", clip, "two");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Success");
  EXPECT_EQ(Progress(1), u"Success");
  EXPECT_TRUE(std::filesystem::exists(FDir.Path() / "two.mp4"));
}

// A stand-in dvdauthor first on PATH that runs the given shell body.
void StandInDvdauthor(const qvTest::TTempDir& ADir, const std::string& ABody, const String& APath) {
  std::filesystem::create_directories(ADir.Path() / "bin");
  const auto script = ADir.Path() / "bin" / "dvdauthor";
  qvTest::WriteFile(script, "#!/bin/sh\n" + ABody + "\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  SetEnvironmentVariable(u"PATH", ADir.File("bin") + u":" + APath);
}

TEST_F(MainWindow, ADvdJobIsAuthoredUnderTheWaitWindowAndARefusedAuthoringFails) {
  const std::string clip = Clip("clip.mkv");
  const Integer index = AddJob(u"DVD", clip, "movie");
  JobTable::Job(index).VideoSize = u"DVD(PAL 4:3)";
  bool waitShown = false;
  // the wait window as the authoring thread starts
  Form1->BMDThread1->SetOnStart([&](TObject*, TBMDExecuteThread*, void*) {
    waitShown = AuthoringRunning && Form8->Visible() && Form8->Panel1->Caption() == AuthoringMessage;
  });
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_TRUE(waitShown);
  EXPECT_FALSE(Form8->Visible());
  EXPECT_EQ(Progress(0), u"Success");
  const std::string folder = (FDir.Path() / "movie").string();
  EXPECT_EQ(TForm1::Cell(Row(0), jcTarget), W(folder));
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "movie.mpg"));
  Integer exitCode = -1;
  String output, error;
  ASSERT_TRUE(DVDAuthoring::ExecuteAndWait(u"lsdvd", {W(folder)}, exitCode, output, error)) << S(error);
  EXPECT_NE(S(output).find("Title: 01, Length: 00:00:02"), std::string::npos) << S(output);

  StandInDvdauthor(FDir, "echo 'ERR:  refused' >&2\nexit 1", FPath);
  ClickTool(u"Clear List   ");
  const Integer second = AddJob(u"DVD", clip, "refused");
  JobTable::Job(second).VideoSize = u"DVD(PAL 4:3)";
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(Progress(0), u"Fail");
  EXPECT_FALSE(Form8->Visible());
  // the converted video is kept when no DVD was made of it
  EXPECT_TRUE(std::filesystem::exists(FDir.Path() / "refused.mpg"));
}

// The header dragged at its drawn dividers as a user drags them: each press a
// second after the last, so that none is taken for a double click.
TEST_F(MainWindow, TheHiddenColumnStaysNarrowAndTheProgressBarFollowsItsPanel) {
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  // a window wide enough for every column, so that the last divider lies in the list
  const std::vector<TMonitorDesc> before = Drv->Monitors();
  auto restore = ScopeExit([&] { Drv->SetMonitors(before); });
  Drv->SetMonitors({TMonitorDesc{TRect{0, 0, 1600, 900}, TRect{0, 0, 1600, 860}, 96, true, u"wide"}});
  Form1->SetBounds(0, 0, 1400, 700);
  Pump();
  HWND header = reinterpret_cast<HWND>(SendMessage(Form1->ListView1->Handle(), LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  TListColumns* cols = Form1->ListView1->Columns();
  // the header's answers to the presses that begin a resize
  std::vector<std::pair<int, LRESULT>> begun;
  const TWndMethod inner = Form1->ListView1->WindowProc();
  Form1->ListView1->SetWindowProc([&](TMessage& M) {
    inner(M);
    const auto* nm = reinterpret_cast<const NMHEADERW*>(M.LParam);
    if (M.Msg == WM_NOTIFY && (nm->hdr.code == HDN_BEGINTRACKW || nm->hdr.code == HDN_BEGINTRACKA))
      begun.emplace_back(nm->iItem, M.Result);
  });
  auto unhook = ScopeExit([&] { Form1->ListView1->SetWindowProc(inner); });
  // a point on a section's right divider, AOffset pixels from it, on the screen
  auto divider = [&](Integer AColumn, Integer AOffset) {
    RECT item{};
    EXPECT_TRUE(SendMessage(header, HDM_GETITEMRECT, WPARAM(AColumn), reinterpret_cast<LPARAM>(&item)));
    POINT p{item.Right + AOffset, (item.Top + item.Bottom) / 2};
    ClientToScreen(header, &p);
    EXPECT_EQ(WindowFromPoint(p), header) << AColumn;
    return p;
  };
  // onto the divider (the cursor tells whether the header sees one there), press, two steps right, release
  auto drag = [&](POINT AFrom, Integer ADistance, bool& ASizeCursor, bool& ACaptured) {
    qvClock::Advance(1'000'000);
    Drv->MoveMouse(AFrom.X, AFrom.Y);
    Pump();
    ASizeCursor = Drv->Cursor() == LoadCursor(0, MAKEINTRESOURCEW(IDC_SIZEWE));
    Drv->PressButton();
    Pump();
    Drv->MoveMouse(AFrom.X + ADistance / 2, AFrom.Y);
    Pump();
    ACaptured = GetCapture() == header;
    Drv->MoveMouse(AFrom.X + ADistance, AFrom.Y);
    Pump();
    Drv->ReleaseButton();
    Pump();
  };
  bool sizeCursor = false, captured = false;
  // the last column a user may size follows the drag
  drag(divider(jcElapsed, -2), 40, sizeCursor, captured);
  EXPECT_TRUE(sizeCursor);
  EXPECT_TRUE(captured);
  EXPECT_EQ(cols->Items(jcElapsed)->Width(), 150);
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun[0], (std::pair<int, LRESULT>{jcElapsed, 0}));
  // the hidden one's divider is reached, its resize refused at the press, and it stays narrow
  begun.clear();
  drag(divider(jcHidden, 2), 60, sizeCursor, captured);
  EXPECT_TRUE(sizeCursor);
  EXPECT_FALSE(captured);
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun[0], (std::pair<int, LRESULT>{jcHidden, 1}));
  EXPECT_LE(cols->Items(jcHidden)->Width(), 1);
  EXPECT_EQ(cols->Items(jcElapsed)->Width(), 150);
  SavePicture("main-window-header-dragged.png");
  // a width given to it goes back to 1 when its cells are drawn
  Form1->ListView1->Columns()->Items(jcHidden)->SetWidth(40);
  Form1->ListView1->Repaint();
  Pump();
  EXPECT_EQ(Form1->ListView1->Columns()->Items(jcHidden)->Width(), 1);

  Form1->SetBounds(Form1->Left(), Form1->Top(), 1000, 640);
  Form1->StatusBar1->Repaint();
  Pump();
  // the panel is drawn inside its one-pixel bevel
  const TRect panel = Form1->StatusBar1->PanelRect(1);
  EXPECT_EQ(Form1->ProgressBar1->BoundsRect(),
            (TRect{panel.Left + 1, panel.Top + 1, panel.Right - 3, panel.Bottom - 1}));
}

TEST_F(MainWindow, ShowingTheWindowLoadsTheDVDPlugInAndShowsThePlayerAsTheSettingsSay) {
  DVDPlugIn::UnloadForTests();
  Form1->ProgramFolder = W(QV_PROGRAM_FOLDER);
  Settings::ConverterSettings().ShowPlayer = false;
  Form1->Hide();
  Form1->Show();
  Pump();
  EXPECT_TRUE(DVDPlugIn::IsDVDPlugInLoaded());
  EXPECT_FALSE(Form1->Panel7->Visible());
  Settings::ConverterSettings().ShowPlayer = true;
  Form1->Hide();
  Form1->Show();
  Pump();
  EXPECT_TRUE(Form1->Panel7->Visible());
  DVDPlugIn::UnloadForTests();
  // without the plug-in the player panel still follows the setting
  Form1->ProgramFolder = FDir.File("");
  for (bool show : {false, true}) {
    Settings::ConverterSettings().ShowPlayer = show;
    Form1->Hide();
    Form1->Show();
    Pump();
    EXPECT_FALSE(DVDPlugIn::IsDVDPlugInLoaded());
    EXPECT_EQ(Form1->Panel7->Visible(), show);
  }
  EXPECT_TRUE(Messages.empty());
}

// The settings dialog's player box, clicked as a user clicks it, hides and
// shows the main window's player panel while the dialog is still up.
TEST_F(MainWindow, ThePlayerBoxHidesAndShowsThePlayerPanelAtOnce) {
  ASSERT_TRUE(Form1->Panel7->Visible());
  std::vector<bool> seen;
  Drv->SetIdleHandler([&] {
    if (!Form6->Visible()) return false;
    if (seen.size() < 2) {
      const TPoint p = Form6->CheckBoxShowPlayer->ClientToScreen({6, Form6->CheckBoxShowPlayer->Height() / 2});
      Drv->Click(p.X, p.Y);
      Pump();
      seen.push_back(Form1->Panel7->Visible());
      if (seen.size() == 1) {
        EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, Form1->BoundsRect(), {Form1->Handle(), Form6->Handle()},
                                            "main-window-player-hidden.png"));
      }
      return true;
    }
    const TPoint p = Form6->cxButton1->ClientToScreen({20, 10});
    Drv->Click(p.X, p.Y);
    return true;
  });
  ClickTool(u"   Settings    ");
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Settings::ConverterSettings().ShowPlayer);
  EXPECT_TRUE(Form1->Panel7->Visible());
}

// At the form's own size every toolbar button shows whole, none behind the
// chevron, and the window is saved as a picture to look at.
TEST_F(MainWindow, AtItsFormSizeEveryToolbarButtonLiesWhollyInsideTheToolbar) {
  ASSERT_EQ(Form1->Width(), 800);
  ASSERT_EQ(Form1->Height(), 600);
  auto* bar = static_cast<TControl*>(Tools->Control());
  Integer right = 0;
  for (const char16_t* caption : ToolbarCaptions) {
    TzqBarItemLink* link = ToolLink(caption);
    ASSERT_NE(link, nullptr);
    const TRect r = link->ItemRect();
    EXPECT_GT(r.Width(), 0) << S(caption);
    EXPECT_GE(r.Left, right) << S(caption);
    EXPECT_LE(r.Right, bar->ClientWidth()) << S(caption);
    EXPECT_GE(r.Top, 0) << S(caption);
    EXPECT_LE(r.Bottom, bar->Height()) << S(caption);
    right = r.Right;
  }
  EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, Form1->BoundsRect(), {Form1->Handle()}, "main-window-800x600.png"));
}

TEST_F(MainWindow, RipDVDWithoutTheDVDPlugInSaysWhatIsMissing) {
  DVDPlugIn::UnloadForTests();
  Form1->ProgramFolder = FDir.File("");  // no plug-in there
  ClickTool(u"  Rip DVD  ");
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], DVDPlugIn::MissingPlugInMessage);
  EXPECT_EQ(Captions[0], u"Information");
  EXPECT_FALSE(Form8->Visible());
}

// The main window hears that it lost the activation when a modal dialog
// comes up, and that it has it again when the dialog goes.
TEST_F(MainWindow, AModalDialogDeactivatesTheMainWindowUntilItCloses) {
  std::vector<std::string> heard;
  TWndMethod old = Form1->WindowProc();
  Form1->SetWindowProc([&](TMessage& M) {
    if (M.Msg == WM_ACTIVATE) heard.push_back(LOWORD(M.WParam) == WA_INACTIVE ? "inactive" : "active");
    old(M);
  });
  auto restore = ScopeExit([&] { Form1->SetWindowProc(old); });
  Form1->SetFocus();
  Pump();
  heard.clear();
  int shown = 0;
  Drv->SetIdleHandler([&] {
    if (!Form6->Visible()) return false;
    ++shown;
    EXPECT_EQ(heard, std::vector<std::string>{"inactive"}) << "while the dialog is up";
    EXPECT_EQ(GetActiveWindow(), Form6->Handle());
    const TPoint p = Form6->cxButton1->ClientToScreen({20, 10});
    Drv->Click(p.X, p.Y);
    return true;
  });
  ClickTool(u"   Settings    ");
  Drv->SetIdleHandler(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"inactive", "active"}));
  EXPECT_EQ(GetActiveWindow(), Form1->Handle());
}

TEST_F(MainWindow, TheSettingsEntryAndButtonOpenTheSettingsDialog) {
  int shown = 0;
  Drv->SetIdleHandler([&] {
    if (!Form6->Visible()) return false;
    ++shown;
    const TPoint p = Form6->cxButton1->ClientToScreen({20, 10});
    Drv->Click(p.X, p.Y);
    return true;
  });
  MenuCommand(0, 0);  // File, Settings
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(Form6->Visible());
  ClickTool(u"   Settings    ");
  EXPECT_EQ(shown, 2);
  EXPECT_FALSE(Form6->Visible());
  Drv->SetIdleHandler(nullptr);
  EXPECT_TRUE(Messages.empty());
}

// The about window shown from the Help menu over the main window: the modal
// loop must go idle with it on show. A loop that never does is ended after a
// bounded number of messages, so a fault fails here rather than hanging.
TEST_F(MainWindow, TheAboutEntryShowsTheAboutWindowOverTheMainWindowAndOKClosesIt) {
  int shown = 0, messages = 0;
  bool runaway = false;
  Application->OnMessage = [&](MSG&, bool&) {
    if (!Form7->Visible() || ++messages < 20000) return;
    runaway = true;
    Form7->SetModalResult(mrCancel);
  };
  Drv->SetIdleHandler([&] {
    if (!Form7->Visible() || shown) return false;
    ++shown;
    messages = 0;
    const TRect main = Form1->BoundsRect(), about = Form7->BoundsRect();
    EXPECT_NEAR((about.Left + about.Right) / 2, (main.Left + main.Right) / 2, 2);
    EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, main, {Form1->Handle(), Form7->Handle()}, "main-window-about.png"));
    const TPoint p = Form7->cxButton1->ClientToScreen({20, 10});
    Drv->Click(p.X, p.Y);
    return true;
  });
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) {
      MenuCommand(2, 3);  // Help, About
    } else {
      // the mouse way: the Help menu, then its last entry
      ClickMenu(u"Help", u"About");
    }
    EXPECT_FALSE(runaway) << "the modal loop never went idle over the main window";
    EXPECT_EQ(shown, 1) << pass;
    EXPECT_FALSE(Form7->Visible());
    shown = 0;
    runaway = false;
  }
  Drv->SetIdleHandler(nullptr);
  Application->OnMessage = nullptr;
  EXPECT_TRUE(Messages.empty());
}

TEST_F(MainWindow, ExitClosesThroughTheCloseHandlingAndHelpEntriesCallTheShell) {
  shelltest::TStandInOpener opener;
  Form1->ProgramFolder = FDir.File("");
  qvTest::WriteFile(FDir.Path() / "help.chm", "help");
  MenuCommand(2, 0);  // Help, Open Help File
  MenuCommand(2, 1);  // Visit our Website
  MenuCommand(2, 2);  // Contact Support Department
  for (auto& m : Errors) ADD_FAILURE() << m;
  // the opener runs on its own: the three runs may come in any order
  auto runs = opener.Runs(3);
  std::sort(runs.begin(), runs.end());
  std::vector<std::vector<std::string>> expected = {
      {(FDir.Path() / "help.chm").string()}, {S(Unit7About::WebPage)}, {S(Unit7About::SupportMail)}};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(runs, expected);

  // no help file, then no program to open anything: the user is told
  std::filesystem::remove(FDir.Path() / "help.chm");
  MenuCommand(2, 0);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find(u"help.chm was not found"), String::npos) << S(Messages[0]);
  Messages.clear();
  qvTest::WriteFile(FDir.Path() / "help.chm", "help");
  const String path = GetEnvironmentVariable(u"PATH");
  SetEnvironmentVariable(u"PATH", FDir.File("nowhere"));
  MenuCommand(2, 0);
  MenuCommand(2, 1);
  MenuCommand(2, 2);
  SetEnvironmentVariable(u"PATH", path);
  ASSERT_EQ(Messages.size(), 3u);
  EXPECT_NE(Messages[0].find(u"No program was found to open the help file"), String::npos) << S(Messages[0]);
  EXPECT_EQ(Messages[1], String(u"No program was found to open the web page ") + Unit7About::WebPage + u".");
  EXPECT_EQ(Messages[2], u"No program was found to open a new mail to the support department.");
  EXPECT_EQ(Captions[2], u"Information");
  Messages.clear();

  Settings::ConverterSettings().Form2OutputFolder = u"/films/";
  std::filesystem::remove(FDir.Path() / "registry.txt");
  MenuCommand(0, 1);  // File, Exit
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(static_cast<bool>(Form1->FFEncoder->OnTerminate));
  TConverterSettings stored;
  Settings::LoadSettings(stored);
  EXPECT_EQ(stored.Form2OutputFolder, u"/films/");
}

// Stop while a DVD job is authored ends the batch at once; the authoring
// runs on to its end, which then deletes only the MPEG it authored and
// leaves the list alone, whatever the list and the job table hold by then.
TEST_F(MainWindow, StopDuringAuthoringLeavesTheListAndDeletesOnlyTheAuthoredMpeg) {
  ShowEveryTool();
  // the stand-in authors only once the test opens its gate (at most 30 s on)
  const std::string gate = (FDir.Path() / "gate").string();
  StandInDvdauthor(FDir,
                   "i=0; while [ ! -e \"" + gate +
                       "\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                       "mkdir -p \"$TMPDIR/../movie/VIDEO_TS\"\ntouch \"$TMPDIR/../movie/VIDEO_TS/VIDEO_TS.IFO\"",
                   FPath);
  const std::string clip = Clip("clip.mkv");
  const Integer index = AddJob(u"DVD", clip, "movie");
  JobTable::Job(index).VideoSize = u"DVD(PAL 4:3)";
  qvTest::WriteFile(FDir.Path() / "movie.mpg", "the converted video");
  // as the queue stands when the DVD job's conversion has ended
  BatchRunning = true;
  Form1->ListViewCurrentItems = 0;
  Form1->VARRecordItem = index;
  TTerminateInfo finished;
  finished.TaskIndex = 0;
  finished.Finished = true;
  Form1->FFEncoderTerminate(Form1->FFEncoder, finished);
  ASSERT_TRUE(AuthoringRunning);
  ClickTool(u"   Stop   ");
  EXPECT_FALSE(BatchRunning);
  EXPECT_EQ(Progress(0), u"Abort");
  // no new batch while the authoring runs
  Messages.clear();
  ClickTool(u"    Start     ");
  EXPECT_FALSE(BatchRunning);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], BusyMessage);
  // nor does the window close
  Messages.clear();
  Form1->Close();
  Pump();
  EXPECT_TRUE(Form1->Visible());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0], BusyMessage);
  // the row goes, and a new job takes its record
  Form1->ListView1->SetSelected(Row(0));
  ClickTool(u"Remove   ");
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 0);
  qvTest::WriteFile(FDir.Path() / "users.mp4", "the user's");
  AddJob(u"MP4", clip, "users");
  ASSERT_EQ(JobTable::Job(index).OutputFile, W((FDir.Path() / "users.mp4").string()));
  EXPECT_TRUE(AuthoringRunning);
  qvTest::WriteFile(gate, "");
  ASSERT_TRUE(RunUntil([] { return !AuthoringRunning; }));
  EXPECT_FALSE(std::filesystem::exists(FDir.Path() / "movie.mpg")) << "authored: the MPEG goes";
  EXPECT_TRUE(std::filesystem::exists(FDir.Path() / "users.mp4"));
  EXPECT_EQ(Progress(0), u"") << "the new row keeps its own state";
  EXPECT_FALSE(BatchRunning);
  EXPECT_FALSE(Form8->Visible());
  EXPECT_TRUE(Form1->Panel1->Enabled()) << "the refused Start and close no longer hold the Properties panel";
}

// Stop in the second before the batch timer moves on from an ended job:
// that job was not stopped, and the panel a busy message took comes back
// though no terminate event follows.
TEST_F(MainWindow, StopAfterAJobEndedKeepsItsWordAndGivesThePanelBack) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", (FDir.Path() / "missing.mkv").string(), "one");
  AddJob(u"MP4", clip, "two");
  ClickTool(u"    Start     ");
  ASSERT_EQ(Progress(0), u"Fail");
  ClickTool(u"Remove   ");
  ASSERT_EQ(Messages, std::vector<String>{BusyMessage});
  ASSERT_FALSE(Form1->Panel1->Enabled());
  ClickTool(u"   Stop   ");
  EXPECT_FALSE(BatchRunning);
  EXPECT_EQ(Progress(0), u"Fail");
  EXPECT_EQ(Progress(1), u"0%");
  EXPECT_TRUE(Form1->Panel1->Enabled());
  const auto lines = JobLogLines();
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][1], "Fail");

  // a job that succeeded, its state word set for the timer's next tick (the
  // last job's end ends the batch: a row follows it)
  AddJob(u"MP4", clip, "three");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunUntil([&] { return Form1->ListViewCurrentItems == 1 && !Form1->Label3Caption.empty(); }));
  ASSERT_EQ(Progress(1), u"Success");
  ClickTool(u"   Stop   ");
  EXPECT_EQ(Progress(1), u"Success");
  EXPECT_EQ(Progress(2), u"0%");
  EXPECT_EQ(JobLogLines().back()[1], "Success");
}

// What the display shows of the job list after a user's action is what the
// window draws when it is drawn anew: no pieces of the list left over its
// header, its scroll bars where the list is scrolled.
TEST_F(MainWindow, TheJobListIsDrawnWholeAfterMaximisingResizingAndClearingTheList) {
  const std::string clip = Clip("clip.mkv");
  for (int i = 0; i < 24; ++i) AddJob(u"MP4", clip, "out" + std::to_string(i));
  Pump();
  HWND form = Form1->Handle(), list = Form1->ListView1->Handle();
  auto shown = [&] {
    Pump();
    RECT r{};
    GetWindowRect(list, &r);
    RECT f{};
    GetWindowRect(form, &f);
    const auto* surface = Drv->SurfaceOf(form);
    std::vector<uint32_t> px;
    if (!surface) return px;
    for (int y = r.Top - f.Top; y < r.Bottom - f.Top; ++y)
      for (int x = r.Left - f.Left; x < r.Right - f.Left; ++x)
        px.push_back(surface->Pixels[size_t(y) * size_t(surface->Rect.Width()) + size_t(x)]);
    return px;
  };
  auto expectWhole = [&](const char* step) {
    SCOPED_TRACE(step);
    const std::vector<uint32_t> seen = shown();
    EXPECT_TRUE(Drv->SaveToPng(form, std::string("job-list-") + step + ".png"));
    RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    const std::vector<uint32_t> fresh = shown();
    ASSERT_EQ(seen.size(), fresh.size());
    size_t differ = 0;
    for (size_t i = 0; i < seen.size(); ++i) differ += seen[i] != fresh[i];
    EXPECT_EQ(differ, 0u) << "pixels of the job list not drawn anew";
    if (differ) {
      EXPECT_TRUE(Drv->SaveToPng(form, std::string("job-list-") + step + "-drawn-anew.png"));
    }
  };
  auto horizontalBar = [&] {
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_HORZ, &si);
    return si;
  };
  // the list scrolled down with the wheel and right with the keys
  RECT lr{};
  GetWindowRect(list, &lr);
  Drv->MoveMouse((lr.Left + lr.Right) / 2, (lr.Top + lr.Bottom) / 2);
  Drv->Wheel(-360);
  Pump();
  expectWhole("scrolled");
  // maximised with the caption's button
  RECT fr{};
  GetWindowRect(form, &fr);
  POINT maxButton{-1, -1};
  for (int x = fr.Right - 2; x > fr.Right - 120 && maxButton.X < 0; --x)
    for (int y = fr.Top + 2; y < fr.Top + 30 && maxButton.X < 0; ++y)
      if (SendMessage(form, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTMAXBUTTON) maxButton = {x - 3, y + 3};
  ASSERT_GE(maxButton.X, 0) << "no maximise button";
  Drv->Click(maxButton.X, maxButton.Y);
  Pump();
  EXPECT_TRUE(IsZoomed(form));
  expectWhole("maximised");
  Drv->Click(maxButton.X, maxButton.Y);  // and back
  Pump();
  expectWhole("restored");
  // narrowed so that the columns need the horizontal bar, and scrolled right
  SetWindowPos(form, nullptr, 0, 0, 420, fr.Bottom - fr.Top, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  ASSERT_GT(int(horizontalBar().nMax), int(horizontalBar().nPage)) << "the columns fit: no horizontal scrolling";
  // clicks on the right arrow of the horizontal bar
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof(bar);
  ASSERT_TRUE(GetScrollBarInfo(list, OBJID_HSCROLL, &bar));
  for (int i = 0; i < 6; ++i) {
    Drv->Click(bar.rcScrollBar.Right - 5, (bar.rcScrollBar.Top + bar.rcScrollBar.Bottom) / 2);
    Pump();
  }
  const SCROLLINFO scrolled = horizontalBar();
  EXPECT_GT(scrolled.nPos, 0);
  expectWhole("narrow-scrolled");
  // widened again: the list scrolls back as far as it must, and the bar shows while it is scrolled
  SetWindowPos(form, nullptr, 0, 0, fr.Right - fr.Left, fr.Bottom - fr.Top, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  const SCROLLINFO wide = horizontalBar();
  EXPECT_TRUE(wide.nPos == 0 || int(wide.nMax) >= int(wide.nPage)) << "scrolled by " << wide.nPos << " without a bar";
  expectWhole("widened");
  ClickTool(u"Clear List   ");
  EXPECT_EQ(Form1->ListView1->Items()->Count(), 0);
  expectWhole("cleared");
}

// A toolbar button whose dialog is up is drawn as it is with the mouse away:
// the main window is disabled under the dialog, and no mouse-leave reaches its
// toolbar while the mouse rests there.
TEST_F(MainWindow, AToolbarButtonIsNotDrawnHotWhileItsDialogIsUp) {
  const char16_t* caption = u"   Settings    ";
  TzqBarItemLink* link = ToolLink(caption);
  ASSERT_NE(link, nullptr);
  auto* bar = static_cast<TControl*>(Tools->Control());
  const TRect item = link->ItemRect();
  const TPoint topLeft = bar->ClientToScreen({item.Left, item.Top});
  auto buttonPixels = [&] {
    std::vector<uint32_t> out;
    const THeadlessDriver::TSurface* s = Drv->SurfaceOf(Form1->Handle());
    if (!s) return out;
    for (Integer y = 0; y < item.Height(); ++y)
      for (Integer x = 0; x < item.Width(); ++x) {
        const Integer sx = topLeft.X + x - s->Rect.Left, sy = topLeft.Y + y - s->Rect.Top;
        out.push_back(s->Pixels[size_t(sy) * size_t(s->Rect.Width()) + size_t(sx)] & 0xFFFFFF);
      }
    return out;
  };
  // the mouse away from the toolbar: the button's normal drawing
  const TPoint away = Form1->ListView1->ClientToScreen({40, 40});
  Drv->MoveMouse(away.X, away.Y);
  Pump();
  const std::vector<uint32_t> normal = buttonPixels();
  ASSERT_FALSE(normal.empty());
  // the mouse over it: drawn hot, so the comparison below can tell
  const TPoint over = bar->ClientToScreen({(item.Left + item.Right) / 2, (item.Top + item.Bottom) / 2});
  Drv->MoveMouse(over.X, over.Y);
  Pump();
  ASSERT_NE(buttonPixels(), normal);
  int shown = 0;
  std::vector<uint32_t> whileUp;
  Drv->SetIdleHandler([&] {
    if (!Form6->Visible()) return false;
    if (shown++ == 0) {
      whileUp = buttonPixels();
      EXPECT_TRUE(qvTest::SaveScreenToPng(*Drv, Form1->BoundsRect(), {Form1->Handle(), Form6->Handle()},
                                          "main-window-settings-button-under-dialog.png"));
    }
    const TPoint p = Form6->cxButton1->ClientToScreen({20, 10});
    Drv->Click(p.X, p.Y);
    return true;
  });
  ClickTool(caption);
  Drv->SetIdleHandler(nullptr);
  EXPECT_GE(shown, 1);
  EXPECT_FALSE(Form6->Visible());
  EXPECT_TRUE(whileUp == normal) << "the button is drawn hot under its dialog";
}

// What a user reaches of the locked commands during a batch: a disabled
// menu entry does nothing, not even the busy message, and a right-click in
// the list opens no popup.
TEST_F(MainWindow, DuringABatchTheLockedEntriesAndTheListsPopupDoNothing) {
  ShowEveryTool();
  const std::string clip = Clip("clip.mkv");
  AddJob(u"MP4", clip, "one");
  AddJob(u"MP4", clip, "two");
  ClickTool(u"    Start     ");
  ASSERT_TRUE(BatchRunning);
  ClickMenu(u"Task", u"Convert Video");
  Pump();
  EXPECT_TRUE(Messages.empty());
  Press(VK_ESCAPE);
  Press(VK_ESCAPE);
  ClickMenu(u"File", u"Exit");
  Pump();
  EXPECT_TRUE(Form1->Visible());
  EXPECT_TRUE(Messages.empty());
  Press(VK_ESCAPE);
  Press(VK_ESCAPE);
  // an open popup would take these keys to "Remove selected file"
  RightClickRowWithKeys(0, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(Form1->ListView1->Items()->Count(), 2);
  ASSERT_TRUE(RunBatch());
}

}  // namespace mwtest
