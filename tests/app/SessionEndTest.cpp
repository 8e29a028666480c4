// The end of a session: SIGTERM (as a desktop logout sends it) closes the
// main window through its close path, in a modal dialog or during a batch,
// and what the user changed is in the settings store afterwards. Each test
// ends the application, so each runs in a process of its own.

#include <csignal>

#include "MainWindowFixture.h"
#include "app/EndSignals.h"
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
  // at its first width of 800 the toolbar's last button lies behind its chevron
  Form1->SetBounds(Form1->Left(), Form1->Top(), 1000, Form1->Height());
  Pump();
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

}  // namespace
}  // namespace mwtest
