// The user's road through the program's own windows: "Convert Video" from the
// "Task" menu, a clip added through the open dialog with the "DVD" profile,
// OK, Start; the job runs, its DVD is authored under the wait window, the
// list says "Success" and lsdvd reads the folder.

#include "ComboKeys.h"
#include "MainWindowFixture.h"
#include "app/DVDAuthoring.h"
#include "app/Unit2Convert.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

using namespace mwtest;

class UserRoad : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    Application->CreateForm(Form2);
    Form1->ConnectDialogs();
    qvShell::SetDialogScript([this](const qvShell::TDialogRequest& r) {
      Messages.push_back(r.Text);
      Captions.push_back(r.Caption);
      if (r.Kind == qvShell::dkOpenFile) return qvShell::AnswerFiles(Files);
      return qvShell::Answer(IDOK);
    });
  }
  void Click(TControl* AControl) {
    ClickAt(AControl, AControl->Width() / 2, AControl->Height() / 2);
    Drv->MoveMouse(0, 0);
    Pump();
  }
  void Pick(const String& AProfile) {
    TComboBox* combo = Form2->ComboOutputFormat;
    combo->SetFocus();
    Pump();
    const Integer target = combo->Items()->IndexOf(AProfile);
    ASSERT_GE(target, 0);
    qvTest::PressComboKeysTo(Drv, combo, target, [&] { Pump(); });
    ASSERT_EQ(combo->ItemIndex(), target);
  }

  std::vector<String> Files;
};

TEST_F(UserRoad, AClipAddedWithTheDVDProfileIsConvertedAndAuthored) {
  const std::string clip = Clip("clip.mkv");
  Files = {W(clip)};
  MenuCommand(1, 0);  // Task > Convert Video
  ASSERT_TRUE(Form2->Visible());
  Pick(u"DVD");
  Form2->GridRow(grVideoSize)->Properties()->SetValue(Variant(String(u"DVD(PAL 4:3)")));
  Click(Form2->ButtonAddFiles);
  ASSERT_EQ(Form2->Form2ListView1->Items()->Count(), 1);
  Click(Form2->ButtonOK);
  EXPECT_FALSE(Form2->Visible());
  ASSERT_EQ(Form1->ListView1->Items()->Count(), 1);
  const std::string folder = (FDir.Path() / "clip_new").string();
  EXPECT_EQ(TForm1::Cell(Row(0), jcTask), u"Convert");
  EXPECT_EQ(TForm1::Cell(Row(0), jcOutput), u"DVD");
  EXPECT_EQ(TForm1::Cell(Row(0), jcTarget), W(folder));
  EXPECT_EQ(Form1->CurrentComboOutputFormat, u"DVD");
  EXPECT_EQ(Form1->Grid().RowValue(grVideoSize), u"DVD(PAL 4:3)") << "the main grid shows the new job";

  bool waitShown = false;
  OnStep = [&] {
    if (AuthoringRunning && Form8->Visible() && Form8->Panel1->Caption() == AuthoringMessage) waitShown = true;
  };
  ClickTool(u"    Start     ");
  ASSERT_TRUE(RunBatch());
  // a short authoring may come and go between two steps; its text stays
  EXPECT_TRUE(waitShown || Form8->Panel1->Caption() == AuthoringMessage);
  EXPECT_FALSE(Form8->Visible());
  EXPECT_EQ(Progress(0), u"Success");
  Integer exitCode = -1;
  String output, error;
  ASSERT_TRUE(DVDAuthoring::ExecuteAndWait(u"lsdvd", {W(folder)}, exitCode, output, error)) << S(error);
  EXPECT_EQ(exitCode, 0);
  EXPECT_NE(S(output).find("Title: 01"), std::string::npos) << S(output);
}

}  // namespace
