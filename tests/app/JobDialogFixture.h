#pragma once
// What the split and join dialog tests share: a job list standing in for
// the main window's, and the shell's dialogs answered from a script.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppUnits.h"
#include "app/JobDialog.h"
#include "app/JobTable.h"
#include "app/ProfileGrid.h"
#include "app/Settings.h"
#include "app/Unit2Convert.h"
#include "core/Env.h"
#include "core/NumConv.h"
#include "core/Registry.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/Threads.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/ComCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "tests/framework/ControlTestSupport.h"
#include "ComboKeys.h"
#include "tests/support/TestSupport.h"

namespace qvTest {

// The main window's side: its job list and, for the selected row, its grid
// filled as its row click fills it.
class TTestJobHost : public IJobListHost {
 public:
  TListView* List = nullptr;
  TGridRows Grid{true};
  String Current;
  Integer Clicks = 0;
  TListView* JobList() override { return List; }
  void SetCurrentComboOutputFormat(const String& AName) override { Current = AName; }
  void JobListClick() override {
    ++Clicks;
    TListItem* row = List->Selected();
    if (!row) return;
    const Integer job = StrToInt(row->SubItems()->Strings(7));
    const String profile = JobTable::Job(job).ComboBoxText;
    ProfileGrid::ParseProfileToGrid(Grid, profile);
    Grid.SetStandardRowsFilled(true);
    ProfileGrid::SetChannelItems(Grid, profile);
    JobTable::LoadJobToGrid(Grid, job);
  }
};

// Runs the job of a job-list row as the main window's queue starts it;
// empty when it converted, else what went wrong.
std::string RunDialogJob(Integer ARow, TListView* AList);

struct TBox {
  String Text, Caption;
  UINT Flags = 0;
};

class TJobDialogTest : public fwtest::TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    qvUnits::Clear();
    AppUnits::RegisterUnits();
    InitializeUnits();
    qvShell::ResetForTests();
    FHome = GetEnvironmentVariable(u"HOME");
    std::filesystem::create_directories(FDir.Path() / "home");
    std::filesystem::create_directories(FDir.Path() / "out");
    std::filesystem::create_directories(FDir.Path() / "in");
    SetEnvironmentVariable(u"HOME", FDir.File("home"));
    qvRegistry::SetStoreFile(FDir.File("registry.txt"));
    Settings::ConverterSettings() = qvApp::TConverterSettings();
    JobTable::ClearJobTables();
    Application->SetTitle(u"Quenvar Video Converter");
    qvShell::SetDialogScript([this](const qvShell::TDialogRequest& r) {
      Asked.push_back(r);
      if (r.Kind == qvShell::dkMessageBox) {
        Boxes.push_back(TBox{r.Text, r.Caption, r.Flags});
        return qvShell::Answer(IDOK);
      }
      if (Answers.empty()) return qvShell::Answer(IDCANCEL);
      qvShell::TDialogAnswer a = Answers.front();
      Answers.erase(Answers.begin());
      return a;
    });
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(20, 20, 900, 400);
    Main.List = new TListView(main);
    Main.List->SetParent(main);
    Main.List->SetBounds(0, 0, 880, 360);
    Main.List->SetViewStyle(vsReport);
    for (const char16_t* c :
         {u"No", u"Task", u"Output", u"Source", u"Target", u"Progress", u"Remaining", u"Time Elapsed", u"Hidden"})
      Main.List->Columns()->Add()->SetCaption(c);
    main->Show();
  }
  void TearDown() override {
    TFrameworkTest::TearDown();
    FinalizeUnits();
    qvUnits::Clear();
    StartSynchronize();
    qvShell::ResetForTests();
    qvRegistry::SetStoreFile(String());
    SetEnvironmentVariable(u"HOME", FHome);
    Settings::ConverterSettings() = qvApp::TConverterSettings();
    JobTable::ClearJobTables();
  }

  String Out() const { return FDir.File("out") + u"/"; }
  // A source file of that name (the open dialog wants existing files).
  String Source(const std::string& AName) {
    WriteFile(FDir.Path() / "in" / AName, "clip");
    return FDir.File("in/" + AName);
  }
  void Click(TControl* AControl) {
    ClickAt(AControl, AControl->Width() / 2, AControl->Height() / 2);
    // the next click is no double click
    Drv->MoveMouse(0, 0);
    Pump();
  }
  // A pick from an output-format list, by keys as a user makes it, with the
  // fewest stops on the way (each profile the list stops at is applied to
  // the grid).
  void Pick(TComboBox* ACombo, const String& AProfile) {
    ACombo->SetFocus();
    Pump();
    const Integer target = ACombo->Items()->IndexOf(AProfile);
    ASSERT_GE(target, 0);
    PressComboKeysTo(Drv, ACombo, target, [&] { Pump(); });
    ASSERT_EQ(ACombo->ItemIndex(), target);
  }
  TListItems* Jobs() { return Main.List->Items(); }
  String Cell(Integer ARow, Integer ACell) { return Jobs()->Item(ARow)->SubItems()->Strings(ACell); }
  void Save(TCustomForm* AForm, const std::string& AName) { EXPECT_TRUE(Drv->SaveToPng(AForm->Handle(), AName)); }
  // Mounts a folder "disc" as a CD-ROM.
  String MountDisc() {
    std::filesystem::create_directories(FDir.Path() / "disc");
    WriteFile(FDir.Path() / "mounts",
              "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 " + (FDir.Path() / "disc").string() + " iso9660 ro 0 0\n");
    qvShell::SetDriveSources(UTF8ToString((FDir.Path() / "mounts").string()), FDir.File("no-block"));
    return FDir.File("disc");
  }

  TTempDir FDir{"qv-jobdialog"};
  String FHome;
  TTestJobHost Main;
  std::vector<qvShell::TDialogRequest> Asked;
  std::vector<qvShell::TDialogAnswer> Answers;
  std::vector<TBox> Boxes;
};

}  // namespace qvTest
