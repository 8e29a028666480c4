// The join dialog read from its form description and driven headless: the
// sources come from the scripted open dialog, and OK appends one Join job
// that the job starter runs into one output.

#include "JobDialogFixture.h"
#include "MediaTestSupport.h"
#include "RowHeaderStyle.h"
#include "app/ProfileTable.h"
#include "app/Unit3SplitFile.h"
#include "app/Unit4JoinFile.h"
#include "app/Unit7About.h"
#include "core/NumConv.h"
#include "core/Utf.h"
#include "framework/Dialogs.h"
#include "framework/StdCtrls.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

// Drives Form4 against a temporary folder and checks what it leaves behind: the file list, the
// message boxes, the host's job list and the job tables. A test opens the form, queues an answer
// for each system dialog ahead of the click that asks for it, and then reads the results. Accepted
// files pass from the list on the form into a new row of the job list and into the join list kept
// under that row's index. The last test goes on to run such a job and measures the result.
class JoinDialog : public qvTest::TJobDialogTest {
 protected:
  void SetUp() override {
    TJobDialogTest::SetUp();
    // Stored ahead of the form's creation and first showing, since the tests expect this folder in
    // the edit as soon as the dialog is open.
    Settings::ConverterSettings().Form4OutputFolder = Out();
    Application->CreateForm(Form4);
    Form4->SetJobListHost(&Main);
  }
  // What the "Join Video" command does.
  void Open() {
    Form4->Show();
    Pump();
  }
  void AddFiles(const std::vector<String>& AFiles) {
    // The answer has to be waiting before the click, because the click itself brings up the open
    // dialog that takes it.
    Answers.push_back(qvShell::AnswerFiles(AFiles));
    Click(Form4->AddFileButton);
  }
  // This overload hides the fixture's two-argument Pick, so the call has to name the base class;
  // unqualified, it would find only this one and not compile.
  void Pick(const String& AProfile) { TJobDialogTest::Pick(Form4->ComboOutputFormat, AProfile); }
  TListItems* Files() { return Form4->Form4ListView1->Items(); }
};

TEST_F(JoinDialog, TheDialogIsMadeFromItsDescription) {
  Open();
  EXPECT_EQ(Form4->Caption(), u"Video Joiner");
  EXPECT_EQ(Form4->BorderStyle(), bsDialog);
  EXPECT_EQ(Form4->ClientWidth(), 690);
  EXPECT_EQ(Form4->ClientHeight(), 546);
  ASSERT_EQ(Form4->Form4ListView1->Columns()->Count(), 1);
  EXPECT_EQ(Form4->Form4ListView1->Columns()->Items(0)->Caption(), u"Source Files");
  EXPECT_EQ(Form4->Form4ListView1->Columns()->Items(0)->Width(), 377);
  EXPECT_EQ(Form4->ComboOutputFormat->DropDownCount(), 28);
  EXPECT_EQ(Form4->ComboOutputFormat->Items()->Count(), FormatComboCount);
  EXPECT_EQ(Form4->LabelOutputFormat->Caption(), u"Output Format :");
  EXPECT_EQ(Form4->LabelTargetFolder->Caption(), u"Target Folder :");
  EXPECT_TRUE(Form4->OutputFolderEdit->Properties()->ReadOnly());
  EXPECT_EQ(Form4->OutputFolderEdit->Text(), Out());
  const std::pair<TcxButton*, const char16_t*> buttons[] = {{Form4->AddFileButton, u"Add Files To Join"},
                                                            {Form4->ButtonRemoveSelected, u"Delete Selected File"},
                                                            {Form4->ButtonClearAllFiles, u"Clear All Files"},
                                                            {Form4->ButtonChooseOutputFolder, u"..."},
                                                            {Form4->ButtonOK, u"OK"},
                                                            {Form4->ButtonCancel, u"Cancel"}};
  for (const auto& [button, caption] : buttons) EXPECT_EQ(button->Caption(), caption);
  EXPECT_EQ(Form4->OpenDialog1->Filter(), Unit2Convert::GetOpenDialogFilter());
  EXPECT_EQ(Form4->GridRow(grVideoCodec)->Properties()->Caption(), u"Codec");
  EXPECT_EQ(Main.Current, u"3GP Mobile Phone Video (Mono)");
  // Nothing is asserted after this point: the two files are there so that the saved picture shows
  // a filled list.
  AddFiles({Source("holiday.avi"), Source("party.avi")});
  Save(Form4, "join-dialog.png");
}

TEST_F(JoinDialog, TheSettingsRowsWearTheFormsHeaderColour) {
  Open();
  qvTest::ExpectRowHeadersInTheFormsStyle(Form4, Form4->cxVerticalGrid1);
  Save(Form4, "join-dialog-row-headers.png");
}

// Escape does what Cancel does: the dialog closes and adds nothing. On an
// open list it closes the list only, and the dialog keeps its picks.
TEST_F(JoinDialog, EscapeClosesTheDialogAsCancelDoes) {
  Open();
  AddFiles({Source("holiday.avi"), Source("party.avi")});
  Pick(u"MKV");
  EscapeOnOpenList(Form4->ComboOutputFormat);
  EXPECT_TRUE(Form4->Visible());
  EXPECT_EQ(Files()->Count(), 2);
  EXPECT_EQ(Form4->ComboOutputFormat->Text(), u"MKV");
  // The first Escape was spent on the open list, so this one reaches the form.
  Drv->PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Form4->Visible());
  // Two files were listed, enough for OK to add a job, so an empty job list shows that Escape did
  // not accept the dialog.
  EXPECT_EQ(Jobs()->Count(), 0);
}

TEST_F(JoinDialog, TheListTakesFilesInOrderAndAfterTheFirstUseOnlyExistingOnes) {
  Open();
  // Named against alphabetical order, so that a list that sorted its files would fail the checks
  // below.
  const String c = Source("c.avi"), a = Source("a.avi");
  EXPECT_FALSE(Form4->OpenDialog1->Options().Contains(ofFileMustExist));
  AddFiles({c, a});
  EXPECT_TRUE(Form4->OpenDialog1->Options().Contains(ofFileMustExist));
  EXPECT_TRUE(Form4->OpenDialog1->Options().Contains(ofAllowMultiSelect));
  ASSERT_EQ(Files()->Count(), 2);
  EXPECT_EQ(Files()->Item(0)->Caption(), c);
  EXPECT_EQ(Files()->Item(1)->Caption(), a);
  Files()->Item(0)->SetSelected(true);
  Click(Form4->ButtonRemoveSelected);
  ASSERT_EQ(Files()->Count(), 1);
  EXPECT_EQ(Files()->Item(0)->Caption(), a);
  // one file is no join
  Click(Form4->ButtonOK);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, u"Please add at least two video files to join.");
  EXPECT_EQ(Boxes[0].Caption, u"Information");
  // Flags also carries the button bits; the mask leaves only the icon to compare.
  EXPECT_EQ(Boxes[0].Flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
  EXPECT_EQ(Jobs()->Count(), 0);
  EXPECT_TRUE(Form4->Visible());
  Click(Form4->ButtonClearAllFiles);
  EXPECT_EQ(Files()->Count(), 0);
}

TEST_F(JoinDialog, TheTargetFollowsTheFirstFileAndTheFolder) {
  const String a = Source("a.avi"), b = Source("b.avi");
  const String sourceFolder = FDir.File("in") + u"/";
  // The cases share one growing job list, so their order matters. The second gives the same folder
  // without a closing delimiter and gets "_1" only because the first is already queued; the third
  // lands beside the sources, where the plain name is still free.
  struct TCase {
    String Folder, Target;
  } cases[] = {
      {Out(), Out() + u"a_new.avi"},
      {FDir.File("out"), Out() + u"a_new_1.avi"},  // the first job holds a_new.avi
      {u"(Source folder)", sourceFolder + u"a_new.avi"},
  };
  // Serves as the job count before each pass and as the index of the job it adds. On the second
  // pass it is 1: the list must hold 2 jobs, the new one is captioned "2", and its cell 7 and its
  // join list both use 1.
  Integer row = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(StringToUTF8(c.Folder));
    Open();
    Pick(u"AVI");
    Form4->OutputFolderEdit->SetText(c.Folder);
    AddFiles({a, b});
    Click(Form4->ButtonOK);
    ASSERT_EQ(Jobs()->Count(), row + 1);
    EXPECT_EQ(Jobs()->Item(row)->Caption(), IntToStr(row + 1));
    EXPECT_EQ(Cell(row, 0), u"Join");
    EXPECT_EQ(Cell(row, 1), u"AVI");
    EXPECT_EQ(Cell(row, 2), a);
    EXPECT_EQ(Cell(row, 3), c.Target);
    EXPECT_EQ(Cell(row, 4), u"0%");
    EXPECT_EQ(Cell(row, 7), IntToStr(row));
    EXPECT_EQ(JobTable::GetJoinFile(row, 0), a);
    EXPECT_EQ(JobTable::GetJoinFile(row, 1), b);
    // An empty name past the last file shows that the list holds these two and no more.
    EXPECT_EQ(JobTable::GetJoinFile(row, 2), String());
    EXPECT_EQ(JobTable::Job(row).ComboBoxText, u"AVI");
    EXPECT_EQ(JobTable::Job(row).OutputFile, c.Target);
    EXPECT_EQ(Main.List->Selected(), Jobs()->Item(row));
    EXPECT_FALSE(Form4->Visible());
    // the list is empty when the dialog is opened again
    EXPECT_EQ(Files()->Count(), 0);
    ++row;
  }
  EXPECT_EQ(Main.Clicks, 3);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(JoinDialog, MoreFilesThanAJoinTakesAddNoJob) {
  Open();
  std::vector<String> files;
  // Indices 0 to 20 make 21 files, one more than a join takes.
  for (Integer i = 0; i < 21; ++i) files.push_back(Source("f" + std::to_string(i) + ".avi"));
  AddFiles(files);
  Click(Form4->ButtonOK);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, u"A join takes at most 20 files; 21 were given.");
  EXPECT_EQ(Jobs()->Count(), 0);
  EXPECT_EQ(Files()->Count(), 21);
  EXPECT_TRUE(Form4->Visible());
  // twenty are taken
  Files()->Item(20)->SetSelected(true);
  Click(Form4->ButtonRemoveSelected);
  Click(Form4->ButtonOK);
  // Still the one box from the refusal, so the second OK was accepted without a message.
  EXPECT_EQ(Boxes.size(), 1u);
  ASSERT_EQ(Jobs()->Count(), 1);
  // Removing index 20 leaves files 0 to 19, so the last one kept is at 19.
  EXPECT_EQ(JobTable::GetJoinFile(0, 19), files[19]);
}

TEST_F(JoinDialog, ACDROMFolderIsRefused) {
  const String disc = MountDisc();
  Open();
  Answers.push_back(qvShell::AnswerFolder(disc));
  Click(Form4->ButtonChooseOutputFolder);
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(Boxes[0].Text, u"Output folder cannot be located in CD-ROM.");
  EXPECT_EQ(Boxes[0].Caption, u"Quenvar Video Converter");
  // A refused folder leaves the earlier one in the edit.
  EXPECT_EQ(Form4->OutputFolderEdit->Text(), Out());
  EXPECT_EQ(Asked[0].Text, u"Select Output Folder");
  std::filesystem::create_directories(FDir.Path() / "films");
  Answers.push_back(qvShell::AnswerFolder(FDir.File("films")));
  Click(Form4->ButtonChooseOutputFolder);
  // The answer came without a closing delimiter; the dialog adds one.
  EXPECT_EQ(Form4->OutputFolderEdit->Text(), FDir.File("films") + u"/");
  // OK was never clicked: a chosen folder goes into the settings at once, not when a job is added.
  EXPECT_EQ(Settings::ConverterSettings().Form4OutputFolder, FDir.File("films") + u"/");
}

TEST_F(JoinDialog, TheStoredFoldersReachTheSplitAndJoinDialogsWithTheSettings) {
  Application->CreateForm(Form3);
  {
    // The block ends the registry object, and with it the open key, before the settings are used
    // again.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(Settings::SettingsKey, true));
    reg.WriteString(u"Form3 Output Folder", FDir.File("in"));
    reg.WriteString(u"Form4 Output Folder", FDir.File("home"));
  }
  // Drops the Form4 folder that SetUp stored, so that the texts expected below can only come from
  // the registry.
  Settings::ConverterSettings() = qvApp::TConverterSettings();
  // Creating Form7 is the step that brings the stored folders to the other two dialogs, so both
  // must exist by now.
  Application->CreateForm(Form7);
  EXPECT_EQ(Form3->OutputFolderEdit->Text(), FDir.File("in"));
  EXPECT_EQ(Form4->OutputFolderEdit->Text(), FDir.File("home"));
}

TEST_F(JoinDialog, AJoinOfTwoClipsLastsTheirSum) {
  LoadMediaLibraries();
  TClipSpec spec;
  spec.Width = 64;
  spec.Height = 48;
  spec.Gop = 5;
  spec.Seconds = 1;
  const std::string a = (FDir.Path() / "in" / "a.mkv").string(), b = (FDir.Path() / "in" / "b.mkv").string();
  MakeClip(a, spec);
  // Unequal lengths tell the failures apart: a join that lost a clip would last about 1 or 2
  // seconds, far outside the 2.85 to 3.15 accepted below.
  spec.Seconds = 2;
  MakeClip(b, spec);
  Open();
  Pick(u"MKV");
  AddFiles({UTF8ToString(a), UTF8ToString(b)});
  Click(Form4->ButtonOK);
  ASSERT_EQ(Jobs()->Count(), 1);
  // An empty text means the job ran without an error; the test stops here otherwise, as there
  // would be no output to probe.
  ASSERT_EQ(qvTest::RunDialogJob(0, Main.List), "");
  const std::string output = StringToUTF8(JobTable::Job(0).OutputFile);
  EXPECT_NEAR(std::stod(ProbeEntry(output, "format=duration")), 3.0, 0.15);
}

}  // namespace
