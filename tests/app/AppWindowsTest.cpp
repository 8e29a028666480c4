// The settings, about and wait windows, read from the program's form
// descriptions and driven headless: the boxes are the settings, the stored
// settings reach them when the about window is made, the wait window sits at
// its place by the main window.

#include "app/AppUnits.h"
#include "app/Settings.h"
#include "app/Unit6Settings.h"
#include "app/Unit7About.h"
#include "app/Unit8Wait.h"
#include "core/Registry.h"
#include "core/Threads.h"
#include "core/Units.h"
#include "framework/Buttons.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/platform/ShellTestUtil.h"
#include "ui/controls/cxButtons.h"

namespace {

using TAppSettings = qvApp::TConverterSettings;

// Drives the settings window (Form6), the about window (Form7) and the wait window (Form8) with
// simulated clicks and checks what they show and store. The windows and the tests share one
// settings object, Settings::ConverterSettings, so a click on a box is checked both on the box and
// in that object. HOME and the registry store point into a temporary directory, which keeps the
// user's own settings out of the tests. SetUp must have started the units before a form is
// created, and TearDown puts the shared state back for the next test.
class AppWindows : public fwtest::TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    qvUnits::Clear();
    AppUnits::RegisterUnits();
    InitializeUnits();
    qvShell::ResetForTests();
    FHome = GetEnvironmentVariable(u"HOME");
    // Redirected, like the registry store below, before a test creates a form, since making the
    // about window loads the stored settings.
    SetEnvironmentVariable(u"HOME", FDir.File(""));
    qvRegistry::SetStoreFile(FDir.File("registry.txt"));
    Settings::ConverterSettings() = TAppSettings();
  }
  void TearDown() override {
    // The framework's own tear-down comes first, while the units are still up.
    TFrameworkTest::TearDown();
    FinalizeUnits();
    qvUnits::Clear();
    StartSynchronize();  // the units' end stopped the hand-overs of workers
    qvShell::ResetForTests();
    qvRegistry::SetStoreFile(String());
    SetEnvironmentVariable(u"HOME", FHome);
    Settings::ConverterSettings() = TAppSettings();
  }
  // Clicks a check box where its box is, as a user does.
  void ClickBox(TCheckBox* box) { ClickAt(box, 7, box->Height() / 2); }
  void Save(TCustomForm* form, const std::string& name) { EXPECT_TRUE(Drv->SaveToPng(form->Handle(), name)); }

  qvTest::TTempDir FDir{"qv-appwin"};
  String FHome;
};

TEST_F(AppWindows, EachSettingsBoxClickedChangesItsSettingAndTheSuffixBoxStaysOn) {
  Application->CreateForm(Form6);
  ASSERT_NE(Form6, nullptr);
  Form6->Show();
  Pump();
  EXPECT_EQ(Form6->Caption(), u"Settings");
  EXPECT_EQ(Form6->ClientWidth(), 384);
  EXPECT_EQ(Form6->ClientHeight(), 419);
  EXPECT_EQ(Form6->Font()->Name(), u"Segoe UI");
  EXPECT_EQ(Form6->BorderStyle(), bsDialog);
  EXPECT_EQ(Form6->CheckBoxShowPlayer->Caption(), u" Show Video Player.");
  EXPECT_EQ(Form6->CheckBoxOverWriteFile->Parent(), Form6->GroupBoxGeneral);
  EXPECT_EQ(Form6->CheckBoxPreview->Parent(), Form6->GroupBoxPlayer);
  EXPECT_EQ(Form6->GroupBoxPlayer->Caption(), u" Video Player ");
  EXPECT_EQ(Form6->EditPlaySound->Text(), u"Default Sound");
  EXPECT_TRUE(Form6->EditPlaySound->Font()->Style().Contains(fsItalic));
  Save(Form6, "settings.png");

  // A reference to the shared object itself, not a copy, so the pointers in the table below see
  // what the clicks change.
  TAppSettings& s = Settings::ConverterSettings();
  struct Case {
    TCheckBox* box;
    bool* setting;
    bool initially;
  } cases[] = {
      {Form6->CheckBoxOverWriteFile, &s.Overwrite, false},
      {Form6->CheckBoxPlaySound, &s.PlaySound, false},
      {Form6->CheckBoxShowPlayer, &s.ShowPlayer, true},
      {Form6->CheckBoxPreview, &s.Preview, true},
  };
  // Two clicks bring the box back to its start, so the cases do not influence one another and both
  // directions are seen to reach the setting.
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.box->Name()));
    EXPECT_EQ(c.box->Checked(), c.initially);
    EXPECT_EQ(*c.setting, c.initially);
    ClickBox(c.box);
    EXPECT_EQ(c.box->Checked(), !c.initially);
    EXPECT_EQ(*c.setting, !c.initially);
    ClickBox(c.box);
    EXPECT_EQ(*c.setting, c.initially);
  }
  // This box is checked from the start, and a click neither clears it nor its setting.
  ClickBox(Form6->CheckBoxAddSuffix);
  EXPECT_TRUE(Form6->CheckBoxAddSuffix->Checked());
  EXPECT_TRUE(s.AddSuffix);
}

TEST_F(AppWindows, ClosingTheSettingsDialogKeepsTheChangedBoxes) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  Application->CreateForm(Form6);
  Form6->Show();
  Pump();
  EXPECT_EQ(Form6->ButtonCancel->Caption(), u"Cancel");
  EXPECT_EQ(Form6->ButtonCancel->Hint(), u"Cancel and reject changes");
  EXPECT_EQ(Form6->cxButton1->Caption(), u"OK");
  EXPECT_EQ(Form6->cxButton1->Hint(), u"Keep Changes");
  // Either button just hides the window: the changed box and its setting stay, after Cancel as
  // after OK. PlaySound starts off, so the first round leaves it on and the second turns it off
  // again.
  for (TcxButton* button : {Form6->ButtonCancel, Form6->cxButton1}) {
    SCOPED_TRACE(StringToUTF8(button->Caption()));
    // The button of the round before hid the window, so it is shown again before the next click.
    Form6->Show();
    Pump();
    ClickBox(Form6->CheckBoxPlaySound);
    const bool changed = Form6->CheckBoxPlaySound->Checked();
    ClickAt(button, 20, 10);
    EXPECT_FALSE(Form6->Visible());
    EXPECT_EQ(Form6->CheckBoxPlaySound->Checked(), changed);
    EXPECT_EQ(Settings::ConverterSettings().PlaySound, changed);
  }
}

TEST_F(AppWindows, BrowsingForTheSoundAsksForWaveFilesAndShowsTheChosenName) {
  Application->CreateForm(Form6);
  Form6->Show();
  Pump();
  const String chosen = FDir.File("bell.wav");
  qvTest::WriteFile(FDir.Path() / "bell.wav", "RIFF");  // the dialog wants an existing file
  // Answers are used up in order: the first opening of the dialog is cancelled, the second returns
  // the file.
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL), qvShell::AnswerFiles({chosen})});
  TSpeedButton* browse = Form6->ButtonBrowseForSoundFile;
  EXPECT_EQ(browse->Hint(), u"Browse for sound file");
  ClickAt(browse, 4, 4);  // cancelled: nothing changes
  EXPECT_EQ(Form6->EditPlaySound->Text(), u"Default Sound");
  ClickAt(browse, 16, 16);  // away from the first click, so no double click
  ASSERT_EQ(qvShell::Requests().size(), 2u);
  // Both openings are recorded, the cancelled one at index 0, so the one that chose the file is at
  // index 1.
  const qvShell::TDialogRequest& asked = qvShell::Requests()[1];
  EXPECT_EQ(asked.Kind, qvShell::dkOpenFile);
  ASSERT_EQ(asked.Filters.size(), 1u);
  EXPECT_EQ(asked.Filters[0].first, u"Wave File (*.wav)");
  EXPECT_EQ(asked.Filters[0].second, u"*.wav");
  EXPECT_EQ(Form6->EditPlaySound->Text(), chosen);
  EXPECT_EQ(Settings::ConverterSettings().SoundFile, chosen);
  // The whole set is compared, so an option too many fails as much as a missing one.
  EXPECT_EQ(Form6->OpenDialog1->Options(),
            (TOpenOptions{ofAllowMultiSelect, ofFileMustExist, ofEnableSizing, ofHideReadOnly}));
}

TEST_F(AppWindows, StoredSettingsReachTheBoxesWhenTheAboutWindowIsMade) {
  struct Case {
    const char* name;
    bool withBooleans;
    bool overwrite, playSound, showPlayer, preview;
  } cases[] = {
      {"all stored", true, true, true, false, false},
      // the loading ends at the missing "PlaySound": the later boxes keep their defaults
      {"PlaySound missing", false, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty store: otherwise the second would still find the PlaySound
    // value written by the first.
    std::filesystem::remove(FDir.Path() / "registry.txt");
    {
      // The block ends the registry object's life before the forms read the store.
      TRegistry reg;
      ASSERT_TRUE(reg.OpenKey(Settings::SettingsKey, true));
      reg.WriteString(u"Form2 Output Folder", u"/films/");
      reg.WriteString(u"Sound File", u"/sounds/done.wav");
      reg.WriteBool(u"Overwrite", true);
      if (c.withBooleans) {
        reg.WriteBool(u"PlaySound", true);
        reg.WriteBool(u"ShowPlayer", false);
        reg.WriteBool(u"Preview", false);
      }
    }
    // The settings object outlives the forms, so values loaded in the round before would pass for
    // defaults in this one.
    Settings::ConverterSettings() = TAppSettings();
    // The settings window comes first: its boxes must exist when the about window is made, as that
    // is the moment the stored values reach them.
    Application->CreateForm(Form6);
    Application->CreateForm(Form7);
    EXPECT_EQ(Form6->CheckBoxOverWriteFile->Checked(), c.overwrite);
    EXPECT_EQ(Form6->CheckBoxPlaySound->Checked(), c.playSound);
    EXPECT_EQ(Form6->CheckBoxShowPlayer->Checked(), c.showPlayer);
    EXPECT_EQ(Form6->CheckBoxPreview->Checked(), c.preview);
    EXPECT_TRUE(Form6->CheckBoxAddSuffix->Checked());
    // The texts arrive in both cases, so the missing "PlaySound" does not hold them back.
    EXPECT_EQ(Form6->EditPlaySound->Text(), u"/sounds/done.wav");
    const TAppSettings& s = Settings::ConverterSettings();
    EXPECT_EQ(s.Form2OutputFolder, u"/films/");
    EXPECT_EQ(s.ShowPlayer, c.showPlayer);
    EXPECT_EQ(s.PlaySound, c.playSound);
    delete Form7;
    delete Form6;
    // Deleting the window also clears the global pointer, so nothing is left pointing at the old
    // form when the next round creates another.
    EXPECT_EQ(Form6, nullptr);
  }
}

TEST_F(AppWindows, TheAboutWindowNamesTheProgramAndItsLabelsOpenThePageAndTheMail) {
  // Takes the place of the system's opener and records the arguments it is run with, so no browser
  // or mail program starts.
  shelltest::TStandInOpener opener;
  Application->CreateForm(Form7);
  EXPECT_EQ(Form7->Caption(), u"About");
  EXPECT_EQ(Form7->BorderStyle(), bsDialog);
  EXPECT_EQ(Form7->Label1->Caption(), u"Quenvar Video Converter");
  EXPECT_EQ(Form7->Label1->Alignment(), taCenter);
  EXPECT_EQ(Form7->Label2->Caption(), u"Version 5.2  (Build 8000)");
  EXPECT_EQ(Form7->Label3->Caption(), u"Visit Ostrevalan Website ");
  EXPECT_EQ(Form7->Label4->Caption(), u"Email Support Department");
  EXPECT_FALSE(Form7->Image1->Picture()->Bitmap()->Empty());
  Form7->Show();
  Pump();
  Save(Form7, "about.png");

  ClickAt(Form7->Label3, Form7->Label3->Width() / 2, 5);
  auto runs = opener.Runs(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], std::vector<std::string>{StringToUTF8(Unit7About::WebPage)});
  ClickAt(Form7->Label4, Form7->Label4->Width() / 2, 5);
  // The runs add up over the test: the mail is the second, at index 1, after the web page.
  runs = opener.Runs(2);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1], std::vector<std::string>{StringToUTF8(Unit7About::SupportMail)});
}

TEST_F(AppWindows, TheAboutWindowShowsModallyOverTheMainWindowAndOKClosesIt) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(100, 80, 600, 500);
  main->Show();
  Application->CreateForm(Form7);
  EXPECT_EQ(Form7->cxButton1->Caption(), u"OK");
  bool clicked = false;
  // ShowModal does not return until the window is closed, so the checks and the click on OK have
  // to come from inside its loop, through this handler. It does nothing until the window is
  // visible.
  Drv->SetIdleHandler([&] {
    if (clicked || !Form7->Visible()) return false;
    // Set before the click, so a further call of the handler while the click is handled does not
    // click again.
    clicked = true;
    const TPoint centre = Form7->ClientToScreen({Form7->ClientWidth() / 2, 0});
    // The main window starts at 100 and is 600 wide, so its middle is at 400. The tolerance allows
    // for rounding of the halves.
    EXPECT_NEAR(centre.X, 100 + 300, 2);
    const TPoint p = Form7->cxButton1->ClientToScreen({20, 10});
    Drv->Click(p.X, p.Y);
    return true;
  });
  Form7->ShowModal();
  // The handler refers to local variables of this test and must be gone before they are.
  Drv->SetIdleHandler(nullptr);
  // Shows that the handler really ran, as its own checks would otherwise be skipped unnoticed.
  EXPECT_TRUE(clicked);
  EXPECT_FALSE(Form7->Visible());
}

TEST_F(AppWindows, TheWaitWindowIsABlackBorderlessTopmostLineBelowTheMainWindowsCorner) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(100, 80, 500, 400);
  main->Show();
  Application->CreateForm(Form8);
  EXPECT_EQ(Form8->BorderStyle(), bsNone);
  EXPECT_EQ(Form8->FormStyle(), fsStayOnTop);
  EXPECT_EQ(Form8->ClientWidth(), 463);
  EXPECT_EQ(Form8->ClientHeight(), 103);
  TPanel* panel = Form8->Panel1;
  EXPECT_EQ(panel->Caption(), u"Scanning DVD ... Please wait");
  EXPECT_EQ(panel->Color(), clBlack);
  EXPECT_EQ(panel->Font()->Color(), clWhite);
  EXPECT_EQ(panel->Font()->Name(), u"Tahoma");
  EXPECT_EQ(panel->Font()->Height(), -21);
  EXPECT_TRUE(panel->Font()->Style().Contains(fsBold));
  // The panel covers the client area completely, so its black is the window's whole background.
  EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 463, 103));
  Form8->Show();
  Pump();
  // The place is counted from the main window's corner at 100, 80: 120 to the right gives 220, and
  // 250 down gives 330.
  EXPECT_EQ(Form8->Left(), 220);
  EXPECT_EQ(Form8->Top(), 330);
  // Asks the window itself for its style bit, as the form's FormStyle alone would not show that
  // the window got it.
  EXPECT_TRUE(GetWindowLongPtr(Form8->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  Save(Form8, "wait.png");
}

}  // namespace
