#pragma once
// The main window made as the program makes it, with the settings, about and
// wait windows, on the headless display with a driven clock; jobs added as
// the dialogs add them and the window served until a batch ends.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "MediaTestSupport.h"
#include "app/AppUnits.h"
#include "app/JobFailure.h"
#include "app/JobTable.h"
#include "app/ProfileTable.h"
#include "app/Settings.h"
#include "app/Unit1Main.h"
#include "app/Unit6Settings.h"
#include "app/Unit7About.h"
#include "app/Unit8Wait.h"
#include "core/Clock.h"
#include "core/Env.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "core/Registry.h"
#include "core/StringList.h"
#include "core/Threads.h"
#include "core/Units.h"
#include "core/Utf.h"
#include "framework/ComCtrls.h"
#include "media/FFEncoder.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarServices.h"
#include "tests/support/TextOf.h"

class TzqBar;
class TzqBarItemLink;

namespace mwtest {

using namespace Unit1Main;
using qvApp::TConverterSettings;

extern const char16_t* const ToolbarCaptions[9];

class MainWindow : public fwtest::TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    LoadMediaLibraries();
    qvUnits::Clear();
    AppUnits::RegisterUnits();
    InitializeUnits();
    zqBar::ResetKeyboardState();
    qvShell::ResetForTests();
    qvClock::Drive(true);
    FHome = GetEnvironmentVariable(u"HOME");
    FPath = GetEnvironmentVariable(u"PATH");
    FTmp = GetEnvironmentVariable(u"TMPDIR");
    FState = GetEnvironmentVariable(u"XDG_STATE_HOME");
    SetEnvironmentVariable(u"HOME", FDir.File(""));
    // the program's log of job ends
    SetEnvironmentVariable(u"XDG_STATE_HOME", FDir.File("state"));
    std::filesystem::create_directories(FDir.Path() / "tmp");
    SetEnvironmentVariable(u"TMPDIR", FDir.File("tmp"));
    qvRegistry::SetStoreFile(FDir.File("registry.txt"));
    Settings::ConverterSettings() = TConverterSettings();
    JobTable::ClearJobTables();
    qvShell::SetDialogScript([this](const qvShell::TDialogRequest& r) {
      Messages.push_back(r.Text);
      Captions.push_back(r.Caption);
      return qvShell::Answer(IDOK);
    });
    qvShell::SetSoundSink([this](const qvShell::TWaveFormat&, const std::string&) { ++Sounds; });
    Application->CreateForm(Form1);
    Application->CreateForm(Form6);
    Application->CreateForm(Form7);
    Application->CreateForm(Form8);
    Form1->ConnectDialogs();
    Form1->Show();
    Pump();
    FindBars();
  }
  void FindBars();
  void TearDown() override {
    if (BatchRunning) Form1->StopClick(nullptr);
    Form1->FFEncoder->Stop(true);
    Pump();
    qvShell::WaitForSound();
    TFrameworkTest::TearDown();
    FinalizeUnits();
    qvUnits::Clear();
    StartSynchronize();
    qvShell::ResetForTests();
    qvClock::Drive(false);
    qvRegistry::SetStoreFile(String());
    SetEnvironmentVariable(u"HOME", FHome);
    SetEnvironmentVariable(u"PATH", FPath);
    SetEnvironmentVariable(u"TMPDIR", FTmp);
    if (FState.empty())
      UnsetEnvironmentVariable(u"XDG_STATE_HOME");
    else
      SetEnvironmentVariable(u"XDG_STATE_HOME", FState);
    Settings::ConverterSettings() = TConverterSettings();
    JobTable::ClearJobTables();
    BatchRunning = false;
    AuthoringRunning = false;
  }

  std::string Clip(const char* AName, bool AVideo = true) {
    const std::string path = (FDir.Path() / AName).string();
    TClipSpec spec;
    spec.Width = 64;
    spec.Height = 48;
    spec.Gop = 5;
    if (!AVideo) spec.VideoCodec.clear();
    MakeClip(path, spec);
    return path;
  }

  // What a job dialog does: the grid filled from the profile, a record
  // saved from it, a row appended, numbered, selected and clicked.
  Integer AddJob(const String& AProfile, const std::string& ASource, const std::string& AOutputBase,
                 TJobKind AKind = TJobKind::Convert) {
    const Integer profile = ProfileTable::FindProfile(AProfile);
    EXPECT_GE(profile, 0) << S(AProfile);
    TGridRows grid;
    EXPECT_TRUE(ProfileGrid::ParseProfileToGrid(grid, AProfile));
    ProfileGrid::SetChannelItems(grid, AProfile);
    std::vector<Integer> held;
    TListItems* items = Form1->ListView1->Items();
    for (Integer i = 0; i < items->Count(); ++i) held.push_back(StrToInt(TForm1::Cell(items->Item(i), jcHidden)));
    String why;
    const Integer index = JobTable::NewJobIndex(held, why);
    const String output = W((FDir.Path() / AOutputBase).string() + "." + S(ProfileTable::OutputExtension(profile)));
    grid.SetRowValue(grSourceFile, W(ASource));
    grid.SetRowValue(grOutputFile, output);
    TJobDialogFields fields;
    fields.ComboBoxText = AProfile;
    JobTable::SaveGridToJob(grid, index, profile, &fields);
    TJobRecord& job = JobTable::Record(index);
    job.Kind = AKind;
    // the output is named by the profile
    job.Output = AProfile;
    job.Source = W(ASource);
    job.Target = job.DVDOutput() ? ChangeFileExt(output, String()) : output;
    TListItem* item = items->Add();
    item->SetCaption(IntToStr(items->Count()));
    for (const String& cell : {JobTable::KindCaption(job.Kind), job.Output, job.Source, job.Target, String(), String(),
                               String(), IntToStr(index)})
      item->SubItems()->Add(cell);
    Form1->ListView1->SetSelected(item);
    Form1->ListView1Click(Form1->ListView1);
    return index;
  }

  TListItem* Row(Integer AIndex) { return Form1->ListView1->Items()->Item(AIndex); }
  // A click on a row of the job list, near its left end.
  void ClickRow(Integer AIndex, TMouseButton AButton = mbLeft) {
    const TRect r = Row(AIndex)->DisplayRect(drBounds);
    ClickAt(Form1->ListView1, r.Left + 30, (r.Top + r.Bottom) / 2, AButton);
  }
  // A right-click on a row; the popup it opens gets the keys, then is closed
  // if they left it open.
  void RightClickRowWithKeys(Integer AIndex, std::deque<uint8_t> AKeys) {
    Drv->SetIdleHandler([&] {
      if (AKeys.empty()) return EndMenu() != FALSE;
      Drv->PressKey(AKeys.front());
      AKeys.pop_front();
      return true;
    });
    ClickRow(AIndex, mbRight);
    Drv->SetIdleHandler(nullptr);
    Pump();
  }
  // At its first width of 800 the toolbar's last button lies behind its
  // chevron: wide enough, every button is there to click.
  void ShowEveryTool() {
    Form1->SetBounds(Form1->Left(), Form1->Top(), 1000, Form1->Height());
    Pump();
  }
  String Progress(Integer AIndex) { return TForm1::Cell(Row(AIndex), jcProgress); }

  TzqBarItemLink* ToolLink(const char16_t* ACaption);
  // A press and release in the middle of a toolbar button.
  void ClickTool(const char16_t* ACaption);
  // A press and release in the middle of a rectangle of a window's client area.
  void ClickRect(TControl* AWindow, const TRect& ARect);
  // A click on a main menu title, then on an entry of the menu it opens.
  void ClickMenu(const char16_t* AMenu, const char16_t* AEntry);
  // Queued from another thread, the call runs at the main thread's next
  // serving of handed-over calls: the first wait of a Stop or a Start
  // clicked right after it.
  static void HandOver(const TThreadMethod& ACall) {
    std::thread([&] { TThread::Queue(nullptr, ACall); }).join();
  }
  void Press(uint8_t AKey) {
    Drv->PressKey(AKey);
    Pump();
  }
  // F10, Right to the menu, Down to open it, Down to the entry, Return.
  void MenuCommand(Integer AMenu, Integer AEntry) {
    Press(VK_F10);
    for (Integer i = 0; i < AMenu; ++i) Press(VK_RIGHT);
    Press(VK_DOWN);
    for (Integer i = 0; i < AEntry; ++i) Press(VK_DOWN);
    Press(VK_RETURN);
  }

  // Serves the window, hands-over of the encoder's thread and timers on
  // the driven clock, a quarter second a step (more than the 100 ms between
  // two previews), until the condition holds.
  bool RunUntil(const std::function<bool()>& ADone, int ASeconds = 120) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ASeconds);
    while (!ADone()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      CheckSynchronize(5);
      Pump();
      if (ADone()) break;
      qvClock::Advance(250'000);
      Pump();
      if (OnStep) OnStep();
    }
    return true;
  }
  bool RunBatch() {
    return RunUntil([] { return !BatchRunning; });
  }

  void WriteWave(const std::filesystem::path& APath) {
    std::string data(800, '\0');
    std::string w = "RIFF";
    auto u32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) w.push_back(char(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
      for (int i = 0; i < 2; ++i) w.push_back(char(v >> (8 * i)));
    };
    u32(36 + uint32_t(data.size()));
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    w += "data";
    u32(uint32_t(data.size()));
    qvTest::WriteFile(APath, w + data);
  }

  void SavePicture(const std::string& AName) {
    RedrawWindow(Form1->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Pump();
    EXPECT_TRUE(Drv->SaveToPng(Form1->Handle(), AName));
  }

  qvTest::TTempDir FDir{"qv-main"};
  String FHome, FPath, FTmp, FState;
  TzqBar* Tools = nullptr;
  TzqBar* Menu = nullptr;
  std::vector<String> Messages, Captions;
  int Sounds = 0;
  std::function<void()> OnStep;
};

// The program's job log, a line each, split at its tabs.
inline std::vector<std::vector<std::string>> JobLogLines() {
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

}  // namespace mwtest
