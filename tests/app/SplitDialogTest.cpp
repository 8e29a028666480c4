// The split dialog read from its form description and driven headless: the
// file comes from the scripted open dialog and plays in the dialog's player
// (sound to SDL's disk device), marks take the player's positions, and OK
// appends a Split job that the job starter runs for the marked stretch.

#include <chrono>
#include <functional>
#include <limits>
#include <memory>

#include "JobDialogFixture.h"
#include "RowHeaderStyle.h"
#include "MediaTestSupport.h"
#include "app/TrackBarScale.h"
#include "app/Unit1Player.h"
#include "app/Unit3SplitFile.h"
#include "core/Files.h"
#include "core/ScopeGuard.h"
#include "core/Utf.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "media/FFPlay.h"
#include "ui/controls/cxButtons.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

constexpr Int64 Second = 1000000;
constexpr Int64 Minute = 60 * Second;

TEST(TrackBarScale, LongFilesScaleIntoThirtyTwoBitsAndShortOnesCountMicroseconds) {
  const Int64 maxInt = std::numeric_limits<Integer>::max();
  struct TCase {
    Int64 Duration;
    Int64 Scale;
  } cases[] = {{0, 1}, {90 * Second, 1}, {maxInt, 1}, {maxInt + 1, 2}, {40 * Minute, 2}, {24 * 60 * Minute, 41}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Duration);
    TTrackBarScale scale;
    scale.SetDuration(c.Duration);
    EXPECT_EQ(scale.Scale(), c.Scale);
    EXPECT_LE(Int64(scale.Range()), maxInt);
    EXPECT_NEAR(double(scale.MicrosecondsOf(scale.Range())), double(c.Duration), double(c.Scale));
    EXPECT_EQ(scale.PositionOf(c.Duration + Minute), scale.Range()) << "beyond the end: the end";
    EXPECT_EQ(scale.PositionOf(-5), 0);
  }
  TTrackBarScale shortFile;
  shortFile.SetDuration(90 * Second);
  EXPECT_EQ(shortFile.PositionOf(60500000), 60500000);
  EXPECT_EQ(shortFile.MicrosecondsOf(30500000), 30500000);
  TTrackBarScale longFile;
  longFile.SetDuration(40 * Minute);
  EXPECT_EQ(longFile.MicrosecondsOf(longFile.Range() / 2), 20 * Minute);
  EXPECT_EQ(longFile.MicrosecondsOf(longFile.PositionOf(39 * Minute)), 39 * Minute);
}

TEST(SplitTime, PlayTimesShowHoursUnwrappedAndMilliseconds) {
  EXPECT_EQ(Unit3SplitFile::FormatPlayTime(0), u"00:00:00.000");
  EXPECT_EQ(Unit3SplitFile::FormatPlayTime(90500000), u"00:01:30.500");
  EXPECT_EQ(Unit3SplitFile::FormatPlayTime(3599999999), u"00:59:59.999");
  EXPECT_EQ(Unit3SplitFile::FormatPlayTime(100 * 3600 * Second + 61 * Second + 1000), u"100:01:01.001");
}

class SplitDialog : public qvTest::TJobDialogTest {
 protected:
  void SetUp() override {
    TJobDialogTest::SetUp();
    LoadMediaLibraries();
    Capture = (FDir.Path() / "capture.raw").string();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", Capture.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    Settings::ConverterSettings().Form3OutputFolder = Out();
    Application->CreateForm(Form3);
    Pace = std::make_unique<TPlayerPace>(*Form3->Player1);
    Form3->SetJobListHost(&Main);
  }
  void TearDown() override {
    delete Form3;
    Pace.reset();
    TJobDialogTest::TearDown();
  }
  // What the "Split Video" command does.
  void Open() {
    Form3->TrackBar1->SetSelStart(0);
    Form3->TrackBar1->SetSelEnd(0);
    Form3->OpenDialog1->SetFileName(String());
    Form3->Show();
    Pump();
  }
  // A clip of a moving pattern at 10 frames a second with a tone.
  String Clip(const std::string& AName, double ASeconds, Integer ARate = 10, bool AAudio = true) {
    TClipSpec spec;
    spec.Width = 64;
    spec.Height = 48;
    spec.RateNum = ARate;
    spec.Gop = ARate;
    spec.Seconds = ASeconds;
    if (!AAudio) spec.AudioCodec.clear();
    const std::string path = (FDir.Path() / "in" / AName).string();
    MakeClip(path, spec);
    return UTF8ToString(path);
  }
  void Choose(const String& AFile) {
    Answers.push_back(qvShell::AnswerFiles({AFile}));
    Click(Form3->ButtonAddFileToSplit);
  }
  bool WaitUntil(const std::function<bool()>& ACondition, int ASeconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(ASeconds);
    while (!ACondition()) {
      if (std::chrono::steady_clock::now() > end) return false;
      CheckSynchronize(5);
      Pump();
    }
    return true;
  }
  bool Opened() {
    return WaitUntil([] { return Form3->TrackBar1->Max() > 0 && Form3->Player1->PlayState() == psPlay; });
  }
  // The player reporting its position, as it does while playing.
  void Report(Int64 APTS) {
    const TPositionEvent& handler = FPositions ? FPositions : Form3->Player1->OnPosition;
    handler(Form3->Player1, APTS);
  }
  // From here on only the test reports positions: a late report of the real
  // player, slow under load, would otherwise land between a report and a mark.
  void TakeOverPositions() {
    FPositions = Form3->Player1->OnPosition;
    Form3->Player1->OnPosition = nullptr;
  }
  std::string Capture;
  // Held where a step waits for the clip to be playing and then acts on
  // where it is.
  std::unique_ptr<TPlayerPace> Pace;
  // Holds the pace, the player's libraries loaded as the dialog loads them.
  void HoldPace() {
    ASSERT_TRUE(Form3->Player1->LoadAVLib(ProgramFolder(), true)) << StringToUTF8(Form3->Player1->LastErrMsg());
    Pace->Hold();
  }
  TPositionEvent FPositions;
};

TEST_F(SplitDialog, TheDialogIsMadeFromItsDescription) {
  Open();
  EXPECT_EQ(Form3->Caption(), u"Split Video File");
  EXPECT_EQ(Form3->FormStyle(), fsStayOnTop);
  EXPECT_EQ(Form3->BorderStyle(), bsDialog);
  EXPECT_EQ(Form3->ClientWidth(), 811);
  EXPECT_EQ(Form3->ClientHeight(), 613);
  EXPECT_EQ(Form3->TrackBar1->ThumbLength(), 30);
  EXPECT_EQ(Form3->TrackBar1->TickStyle(), tsNone);
  EXPECT_TRUE(Form3->TrackBar1->ShowSelRange());
  EXPECT_EQ(Form3->PlayerStatus(), u"nil");
  EXPECT_FALSE(Form3->ButtonPreviousFrame->Visible());
  const std::pair<TcxButton*, const char16_t*> buttons[] = {{Form3->ButtonAddFileToSplit, u"Choose File To Split"},
                                                            {Form3->ButtonPlay, u"Play"},
                                                            {Form3->ButtonPause, u"Pause"},
                                                            {Form3->ButtonStop, u"Stop"},
                                                            {Form3->ButtonNextFrame, u"Step Forward One Frame"},
                                                            {Form3->ButtonPreviousFrame, u"Step Backward"},
                                                            {Form3->ButtonMarkStart, u"Mark Start"},
                                                            {Form3->ButtonMarkEnd, u"Mark End"},
                                                            {Form3->ButtonChooseOutputFolder, u"..."},
                                                            {Form3->ButtonOK, u"OK"},
                                                            {Form3->ButtonCancel, u"Cancel"}};
  for (const auto& [button, caption] : buttons) EXPECT_EQ(button->Caption(), caption);
  EXPECT_EQ(Form3->EditStart->Text(), u"00:00:00");
  EXPECT_EQ(Form3->EditEnd->Text(), u"00:00:00");
  EXPECT_TRUE(Form3->EditStart->ReadOnly());
  EXPECT_EQ(Form3->PanelAPTS->Caption(), u"00:00:00");
  EXPECT_EQ(Form3->LabelCurrentTime->Caption(), u"Current Time");
  EXPECT_EQ(Form3->LabelOutputFormat->Caption(), u"Output Format : ");
  EXPECT_EQ(Form3->LabelTargetFolder->Caption(), u"Target Folder :");
  EXPECT_EQ(Form3->ComboOutputFormat->DropDownCount(), 28);
  EXPECT_EQ(Form3->OpenDialog1->Filter(), Unit2Convert::GetOpenDialogFilter());
  EXPECT_EQ(Form3->OutputFolderEdit->Text(), Out());
  EXPECT_EQ(Main.Current, u"3GP Mobile Phone Video (Mono)");
  HoldPace();
  Choose(Clip("pattern.mkv", 4));
  ASSERT_TRUE(Opened());
  Form3->Player1->Pause();
  Pump();
  qvTest::ExpectRowHeadersInTheFormsStyle(Form3, Form3->cxVerticalGrid1);
  Save(Form3, "split-dialog.png");
  // OK before an end mark is refused and the dialog stays
  Click(Form3->ButtonOK);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, u"The End Time is less than or equal to the Start Time!\n\rPlease correct it.");
  EXPECT_EQ(Boxes[0].Caption, u"Information");
  EXPECT_TRUE(Form3->Visible());
  EXPECT_EQ(Jobs()->Count(), 0);
  Click(Form3->ButtonCancel);
  EXPECT_FALSE(Form3->Visible());
  EXPECT_TRUE(WaitUntil([] { return Form3->Player1->PlayState() == psStop; }));
}

// Escape does what Cancel does: the dialog closes and adds nothing. On an
// open list it closes the list only, and the dialog keeps its picks.
TEST_F(SplitDialog, EscapeClosesTheDialogAsCancelDoes) {
  Open();
  Pick(Form3->ComboOutputFormat, u"MKV");
  EscapeOnOpenList(Form3->ComboOutputFormat);
  EXPECT_TRUE(Form3->Visible());
  EXPECT_EQ(Form3->ComboOutputFormat->Text(), u"MKV");
  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Form3->Visible());
  EXPECT_EQ(Jobs()->Count(), 0);
}

// Centred over the main window, but a dialog larger than the screen keeps
// its caption's top-left corner on it (the split dialog is 811 x 613 inside).
TEST_F(SplitDialog, OnASmallScreenTheCaptionStaysOnTheScreen) {
  const std::vector<TMonitorDesc> before = Drv->Monitors();
  auto restore = ScopeExit([&] { Drv->SetMonitors(before); });
  const TRect screen{0, 0, 800, 600};
  Drv->SetMonitors({TMonitorDesc{screen, screen, 96, true, u"one"}});
  Application->MainForm()->SetBounds(0, 0, 800, 600);
  Open();
  RECT r{};
  GetWindowRect(Form3->Handle(), &r);
  EXPECT_GT(r.Width(), 811);
  EXPECT_EQ(r.Left, 0);
  EXPECT_EQ(r.Top, 0);
  Save(Form3, "split-dialog-800x600.png");
}

TEST_F(SplitDialog, MarksGiveTheJobItsStartAndLengthAndTheOutputLastsTheStretch) {
  Open();
  Pick(Form3->ComboOutputFormat, u"MKV");
  const String clip = Clip("long.mkv", 95, 10, false);
  Choose(clip);
  ASSERT_TRUE(Opened());
  EXPECT_EQ(Form3->TrackBar1->Max(), Form3->TrackScale().Range());
  EXPECT_NEAR(double(Form3->TrackBar1->Max()), 95e6, 2e5) << "a short file counts microseconds";
  Click(Form3->ButtonPause);
  EXPECT_EQ(Form3->PlayerStatus(), u"Pause");
  TakeOverPositions();

  Form3->TrackBar1->SetPosition(60000000);
  Report(60000000);
  EXPECT_EQ(Form3->PanelAPTS->Caption(), u"00:01:00.000");
  Click(Form3->ButtonMarkStart);
  EXPECT_EQ(Form3->EditStart->Text(), u"00:01:00.000");
  EXPECT_EQ(Form3->TrackBar1->SelStart(), 60000000);
  EXPECT_EQ(Unit3SplitFile::StartText(), u"60000000");

  // an end before the start is told at once
  Report(59000000);
  Click(Form3->ButtonMarkEnd);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, u"The End Time is less than or equal to the Start Time!");
  EXPECT_EQ(Boxes[0].Caption, u"Information");

  Form3->TrackBar1->SetPosition(90500000);
  Report(90500000);
  Click(Form3->ButtonMarkEnd);
  EXPECT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Form3->EditEnd->Text(), u"00:01:30.500");
  EXPECT_EQ(Form3->TrackBar1->SelEnd(), 90500000);
  EXPECT_EQ(Unit3SplitFile::LengthText(), u"30500000");

  Click(Form3->ButtonOK);
  EXPECT_FALSE(Form3->Visible());
  EXPECT_TRUE(WaitUntil([] { return Form3->Player1->PlayState() == psStop; }));
  ASSERT_EQ(Jobs()->Count(), 1);
  EXPECT_EQ(Jobs()->Item(0)->Caption(), u"1");
  EXPECT_EQ(Cell(0, 0), u"Split");
  EXPECT_EQ(Cell(0, 1), u"MKV");
  EXPECT_EQ(Cell(0, 2), clip);
  EXPECT_EQ(Cell(0, 3), Out() + u"long_new.mkv");
  EXPECT_EQ(Cell(0, 4), u"0%");
  EXPECT_EQ(Cell(0, 7), u"0");
  EXPECT_EQ(JobTable::Job(0).TimeStart, u"60000000");
  EXPECT_EQ(JobTable::Job(0).TimeLength, u"30500000");
  EXPECT_EQ(Main.List->Selected(), Jobs()->Item(0));
  EXPECT_EQ(Main.Clicks, 1);

  // the reopened dialog still shows the playing position
  Open();
  EXPECT_EQ(Form3->PanelAPTS->Caption(), u"00:01:30.500");
  EXPECT_EQ(Form3->EditStart->Text(), u"00:00:00");
  EXPECT_EQ(Form3->TrackBar1->Position(), 0);
  Click(Form3->ButtonCancel);

  ASSERT_EQ(qvTest::RunDialogJob(0, Main.List), "");
  const std::string output = StringToUTF8(JobTable::Job(0).OutputFile);
  EXPECT_NEAR(std::stod(ProbeEntry(output, "format=duration")), 30.5, 0.1 + 0.001);
}

TEST_F(SplitDialog, DraggingTheThumbMutesUntilReleaseAndSeeks) {
  Open();
  HoldPace();
  Choose(Clip("drag.mkv", 6));
  ASSERT_TRUE(Opened());
  TTrackBar* bar = Form3->TrackBar1;
  EXPECT_FALSE(Form3->Player1->Mute());
  const TPoint from = bar->ClientToScreen({15, bar->Height() / 2});
  const TPoint to = bar->ClientToScreen({bar->Width() - 20, bar->Height() / 2});
  Drv->MoveMouse(from.X, from.Y);
  Pump();
  Drv->PressButton();
  Pump();
  EXPECT_TRUE(Form3->Player1->Mute());
  Drv->MoveMouse((from.X + to.X) / 2, to.Y);
  Pump();
  Drv->MoveMouse(to.X, to.Y);
  Pump();
  EXPECT_TRUE(Form3->Player1->Mute());
  Drv->ReleaseButton();
  Pump();
  EXPECT_FALSE(Form3->Player1->Mute());
  EXPECT_GT(bar->Position(), bar->Max() / 2);
  // the pictures go on from the new place; the sound stands, and the clip,
  // near its end now, cannot end and park at its start meanwhile
  Pace->RunClock();
  ASSERT_TRUE(WaitUntil([] { return Form3->Player1->CurrentPTS() > 3 * Second; }));
}

TEST_F(SplitDialog, StopPlayPauseAndTheEnd) {
  Open();
  HoldPace();
  Choose(Clip("short.mkv", 2));
  ASSERT_TRUE(Opened());
  EXPECT_EQ(Form3->PlayerStatus(), u"Play");
  // the clip plays to its end
  Pace->Run();
  ASSERT_TRUE(WaitUntil([] { return Form3->PlayerStatus() == u"Stop"; }));
  EXPECT_EQ(Form3->PanelAPTS->Caption().substr(0, 7), u"00:00:0");
  // the end leaves the file open, paused at its start, showing its picture
  ASSERT_TRUE(WaitUntil([] { return !Form3->Player1->Seeking() && Form3->Player1->CurrentPTS() < 200000; }));
  Pump();
  EXPECT_TRUE(Form3->Player1->Paused());
  EXPECT_EQ(Form3->Player1->PlayState(), psPause);
  EXPECT_EQ(Form3->PlayerStatus(), u"Stop") << "the parking pause leaves the status alone";

  // stop, then play again from the beginning; pause works again, all on a
  // clip that stands where it is: between a step and the next it would
  // play to its end on a busy machine
  HoldPace();
  Click(Form3->ButtonPlay);
  ASSERT_TRUE(Opened());
  EXPECT_EQ(Form3->PlayerStatus(), u"Play");
  Click(Form3->ButtonStop);
  EXPECT_EQ(Form3->PlayerStatus(), u"Stop");
  EXPECT_EQ(Form3->Player1->PlayState(), psStop) << "the stop button waits";
  Report(1500000);
  Click(Form3->ButtonPlay);
  ASSERT_TRUE(Opened());
  ASSERT_TRUE(WaitUntil([] { return Form3->PanelAPTS->Caption() < u"00:00:01"; }));
  Click(Form3->ButtonPause);
  EXPECT_EQ(Form3->PlayerStatus(), u"Pause");
  EXPECT_TRUE(Form3->Player1->Paused());
  Click(Form3->ButtonPlay);
  EXPECT_EQ(Form3->PlayerStatus(), u"Play");
  EXPECT_FALSE(Form3->Player1->Paused());
  Click(Form3->ButtonNextFrame);
  EXPECT_EQ(Form3->PlayerStatus(), u"Pause");
  EXPECT_TRUE(Form3->Player1->Mute());
  Click(Form3->ButtonPlay);
  EXPECT_FALSE(Form3->Player1->Mute());
  Click(Form3->ButtonCancel);
  EXPECT_TRUE(WaitUntil([] { return Form3->Player1->PlayState() == psStop; }));
}

TEST_F(SplitDialog, AFortyMinuteClipFitsTheTrackBar) {
  Open();
  Choose(Clip("forty.mkv", 40 * 60, 1, false));
  ASSERT_TRUE(WaitUntil([] { return Form3->TrackBar1->Max() > 0; }, 60));
  EXPECT_EQ(Form3->TrackScale().Scale(), 2);
  EXPECT_GT(Form3->TrackBar1->Max(), 1000000000);
  Click(Form3->ButtonPause);
  Form3->TrackBar1->SetPosition(Form3->TrackBar1->Max() / 2);
  ASSERT_TRUE(WaitUntil([] { return std::abs(Form3->Player1->CurrentPTS() - 20 * Minute) < 2 * Second; }))
      << Form3->Player1->CurrentPTS();
  TakeOverPositions();
  Report(30 * Minute);
  Click(Form3->ButtonMarkStart);
  Report(39 * Minute);
  Click(Form3->ButtonMarkEnd);
  EXPECT_EQ(Unit3SplitFile::StartText(), u"1800000000");
  EXPECT_EQ(Unit3SplitFile::LengthText(), u"540000000");
  EXPECT_EQ(Form3->EditStart->Text(), u"00:30:00.000");
  EXPECT_EQ(Form3->EditEnd->Text(), u"00:39:00.000");
  Click(Form3->ButtonCancel);
}

// The dialog's player and the main window's bind SDL from the program
// folder, each with a loader of its own, and a library file is bound by one
// loader at a time. The main window's player lets it go as the "Split Video"
// command opens the dialog, and the dialog's lets it go as it closes.
TEST_F(SplitDialog, TheDialogsPlayerAndTheMainWindowsTakeTurnsWithSDL) {
  const String clip = Clip("shared.mkv", 6);
  TZAZuzoru mainPlayer;
  ASSERT_TRUE(Unit1Player::LoadPlayer(&mainPlayer, ProgramFolder())) << StringToUTF8(mainPlayer.LastErrMsg());
  ASSERT_TRUE(mainPlayer.Open(clip)) << StringToUTF8(mainPlayer.LastErrMsg());
  ASSERT_TRUE(WaitUntil([&] { return mainPlayer.PlayState() == psPlay && mainPlayer.CurrentPTS() > 0; }));
  // Held by the main window's player, the library is refused to the dialog's.
  Open();
  Choose(clip);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, Unit3SplitFile::MissingFilesMessage);
  const std::string refused = StringToUTF8(Form3->Player1->LastErrMsg());
  EXPECT_TRUE(refused.ends_with("/libSDL-1.2.so.0 alreay loaded in another instance.")) << refused;
  Boxes.clear();
  EXPECT_EQ(mainPlayer.PlayState(), psPlay);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Unit1Player::ReleaseSDL(&mainPlayer);
    EXPECT_EQ(mainPlayer.PlayState(), psStop);
    Open();
    Choose(clip);
    EXPECT_TRUE(Boxes.empty()) << "no missing-file message";
    ASSERT_TRUE(Opened());
    Click(Form3->ButtonCancel);
    EXPECT_FALSE(Form3->Player1->SDLLibLoaded());
    ASSERT_TRUE(Unit1Player::LoadPlayer(&mainPlayer, ProgramFolder())) << StringToUTF8(mainPlayer.LastErrMsg());
    ASSERT_TRUE(mainPlayer.Open(clip)) << StringToUTF8(mainPlayer.LastErrMsg());
    EXPECT_TRUE(WaitUntil([&] { return mainPlayer.PlayState() == psPlay && mainPlayer.CurrentPTS() > 0; }));
  }
  mainPlayer.Stop(true);
}

TEST_F(SplitDialog, ACDROMFolderIsRefused) {
  const String disc = MountDisc();
  Open();
  Answers.push_back(qvShell::AnswerFolder(disc));
  Click(Form3->ButtonChooseOutputFolder);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, u"Output folder cannot be located in CD-ROM.");
  EXPECT_EQ(Boxes[0].Caption, u"Quenvar Video Converter");
  EXPECT_EQ(Form3->OutputFolderEdit->Text(), Out());
  std::filesystem::create_directories(FDir.Path() / "films");
  Answers.push_back(qvShell::AnswerFolder(FDir.File("films")));
  Click(Form3->ButtonChooseOutputFolder);
  EXPECT_EQ(Form3->OutputFolderEdit->Text(), FDir.File("films") + u"/");
  EXPECT_EQ(Settings::ConverterSettings().Form3OutputFolder, FDir.File("films") + u"/");
}

TEST_F(SplitDialog, MissingLibrariesCloseTheDialogAfterTheMessage) {
  std::filesystem::create_directories(FDir.Path() / "program");
  qvTest::WriteFile(FDir.Path() / "program" / "libSDL-1.2.so.0", "not a library");
  Form3->SetLibraryFolder(FDir.File("program"));
  Open();
  Choose(Source("clip.avi"));
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, u"A required file is missing. Please re-install this software");
  EXPECT_EQ(Boxes[0].Caption, u"Information");
  EXPECT_FALSE(Form3->Visible());
  EXPECT_FALSE(Form3->Player1->AVLibLoaded());
  // OK without a file closes too
  Open();
  Form3->OpenDialog1->SetFileName(String());
  Click(Form3->ButtonOK);
  EXPECT_FALSE(Form3->Visible());
  EXPECT_EQ(Jobs()->Count(), 0);
}

}  // namespace
