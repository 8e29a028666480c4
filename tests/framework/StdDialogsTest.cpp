// File dialogs answered by the shell's script, speed buttons clicked by the
// mouse, and a form described in text holding every standard control.

#include "core/Files.h"
#include "core/Filer.h"
#include "core/TypInfo.h"
#include "framework/Buttons.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "platform/WinShell.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fwtest {
namespace {

// Runs dialogs, speed buttons and a form read from text against scripted answers and simulated
// input, then checks the state they end in. Dialog tests queue an answer in qvShell before Execute
// and afterwards read both the dialog's properties and the request it recorded. Mouse and key
// input goes through Drv, and Pump has to run before the results are read. The script lives
// outside the fixture, so it is cleared after a test, ahead of the base teardown.
class StdDialogs : public TFrameworkTest {
 protected:
  void TearDown() override {
    qvShell::ClearDialogScript();
    TFrameworkTest::TearDown();
  }
};

// Covers both directions of one Execute call: the answer copied into the dialog, and the dialog's
// settings passed on in the request.
TEST_F(StdDialogs, AnOpenDialogReturnsTheScriptedFilesWithTheirFolder) {
  qvTest::TTempDir dir;
  const String a = dir.File("a.avi");
  const String b = dir.File("b.mkv");
  qvTest::WriteFile(dir.Path() / "a.avi", "x");
  qvTest::WriteFile(dir.Path() / "b.mkv", "y");
  TOpenDialog dialog(nullptr);
  // Description and pattern alternate between bars. The closing bar adds no empty entry: four
  // fields make the two pairs counted below.
  dialog.SetFilter(u"AVI Files (*.avi)|*.avi|Matroska (*.mkv)|*.mkv|");
  // Adding to Options() keeps what the dialog starts with, which matters because OFN_HIDEREADONLY
  // is expected below though nothing here sets it.
  dialog.SetOptions(dialog.Options() + ofAllowMultiSelect + ofFileMustExist);
  dialog.SetTitle(u"Add files");
  auto answer = qvShell::AnswerFiles({a, b});
  // Filter indexes count from 1, so 2 picks the Matroska pair, which is Filters[1] in the request.
  answer.FilterIndex = 2;
  qvShell::SetDialogAnswers({answer});
  // Fatal on failure, since the string lookups below need a filled file list.
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Files()->Count(), 2);
  EXPECT_EQ(dialog.Files()->Strings(0), a);
  EXPECT_EQ(dialog.Files()->Strings(1), b);
  // With several files chosen, FileName is the first of them.
  EXPECT_EQ(dialog.FileName(), a);
  EXPECT_EQ(dialog.FilterIndex(), 2);
  // the dialog was asked with the filter pairs, the title and the flags
  ASSERT_EQ(qvShell::Requests().size(), 1u);
  const qvShell::TDialogRequest& r = qvShell::Requests()[0];
  EXPECT_EQ(r.Kind, qvShell::dkOpenFile);
  EXPECT_EQ(r.Caption, u"Add files");
  ASSERT_EQ(r.Filters.size(), 2u);
  EXPECT_EQ(r.Filters[1], (std::pair<String, String>{u"Matroska (*.mkv)", u"*.mkv"}));
  EXPECT_NE(r.Flags & OFN_ALLOWMULTISELECT, 0u);
  EXPECT_NE(r.Flags & OFN_FILEMUSTEXIST, 0u);
  EXPECT_NE(r.Flags & OFN_HIDEREADONLY, 0u);
}

TEST_F(StdDialogs, ACancelledDialogKeepsTheFormerChoice) {
  TOpenDialog dialog(nullptr);
  dialog.SetFileName(u"/tmp/keep.avi");
  // The answer carries just the button code, so any file name seen afterwards comes from the
  // dialog itself.
  qvShell::SetDialogAnswers({qvShell::Answer(IDCANCEL)});
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), u"/tmp/keep.avi");
  // FileName and Files are separate here: the name set beforehand survives the cancel while the
  // list stays empty.
  EXPECT_EQ(dialog.Files()->Count(), 0);
  // The preset name is also handed to the shell as the starting name.
  EXPECT_EQ(qvShell::Requests()[0].FileName, u"/tmp/keep.avi");
}

TEST_F(StdDialogs, ASaveDialogAsksAsASaveAndAddsTheDefaultExtension) {
  qvTest::TTempDir dir;
  TSaveDialog dialog(nullptr);
  dialog.SetDefaultExt(u"avi");
  dialog.SetOptions(dialog.Options() + ofOverwritePrompt);
  // The scripted name has no extension and DefaultExt has no dot, so "out" and "avi" must join as
  // "out.avi".
  qvShell::SetDialogAnswers({qvShell::AnswerFiles({dir.File("out")})});
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(qvShell::Requests()[0].Kind, qvShell::dkSaveFile);
  EXPECT_EQ(qvShell::Requests()[0].DefaultExt, u"avi");
  EXPECT_NE(qvShell::Requests()[0].Flags & OFN_OVERWRITEPROMPT, 0u);
  EXPECT_EQ(ExtractFileName(dialog.FileName()), u"out.avi");
}

class SpeedButtons : public TFrameworkTest {};

TEST_F(SpeedButtons, GroupedSpeedButtonsStayDownOneAtATime) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(50, 50, 200, 60);
  auto* play = new TSpeedButton(&form);
  auto* pause = new TSpeedButton(&form);
  auto* snap = new TSpeedButton(&form);
  // The constructor argument sets the owner; the parent, set separately, is what places the
  // buttons on the form.
  for (auto* b : {play, pause, snap}) b->SetParent(&form);
  play->SetBounds(0, 0, 30, 30);
  pause->SetBounds(40, 0, 30, 30);
  snap->SetBounds(80, 0, 30, 30);
  // Sharing a non-zero group index ties play and pause together; snap is left without one and acts
  // as a plain push button.
  play->SetGroupIndex(1);
  pause->SetGroupIndex(1);
  std::vector<std::string> log;
  // pause gets no handler, so its two clicks leave no trace and the log expected below is just
  // play, then snap.
  play->SetOnClick([&](TObject*) { log.push_back("play"); });
  snap->SetOnClick([&](TObject*) { log.push_back("snap"); });
  form.Show();
  Pump();
  ClickAt(play, 5, 5);
  EXPECT_TRUE(play->Down());
  ClickAt(pause, 5, 5);
  EXPECT_FALSE(play->Down());
  EXPECT_TRUE(pause->Down());
  ClickAt(pause, 6, 6);
  EXPECT_TRUE(pause->Down()) << "without AllowAllUp one stays down";
  ClickAt(snap, 5, 5);
  EXPECT_FALSE(snap->Down()) << "a button outside a group springs back";
  EXPECT_EQ(log, (std::vector<std::string>{"play", "snap"}));
  // pressed and dragged off: no click
  const TPoint p = snap->ClientToScreen({5, 5});
  // Relative to snap, which sits at 80,0, this is 140,40 on the form: outside the 30 by 30 button
  // but still within the 200 by 60 form.
  const TPoint off = snap->ClientToScreen({60, 40});
  Drv->MoveMouse(p.X, p.Y);
  Drv->PressButton();
  Pump();
  // State follows the press in progress, unlike Down, which stayed false after the full click on
  // snap.
  EXPECT_EQ(snap->State(), bsDown);
  Drv->MoveMouse(off.X, off.Y);
  Pump();
  // The mouse button is still held here; leaving the control is enough to raise it again.
  EXPECT_EQ(snap->State(), bsUp);
  Drv->ReleaseButton();
  Pump();
  // Still the two entries from before, so releasing outside added no click.
  EXPECT_EQ(log.size(), 2u);
}

// The form class named in kStdForm. Its handlers append to Log, letting the test see which events
// fired and in what order.
class TStdTestForm : public TForm {
  QV_CLASS(TStdTestForm, TForm)
 public:
  using TForm::TForm;
  void OkClick(TObject*) { Log.push_back("ok"); }
  // Must not run during the test: the final check wants Log to hold just "ok", so loading the
  // edit's Text may not count as a change.
  void FolderChange(TObject*) { Log.push_back("change"); }
  std::vector<std::string> Log;
};

// Lets the form reader turn a handler name in the text, such as OnClick = OkClick, into a method.
// A handler named in kStdForm has to be listed here under the same spelling.
constexpr TMethodEntry StdTestFormMethods[] = {
    QV_METHOD(TStdTestForm, OkClick),
    QV_METHOD(TStdTestForm, FolderChange),
};
QV_CLASS_IMPL_METHODS(TStdTestForm, TForm, StdTestFormMethods)

const char* const kStdForm = R"(object StdTestForm: TStdTestForm
  Left = 120
  Top = 90
  BorderStyle = bsDialog
  Caption = 'Add Video File To Convert'
  ClientWidth = 420
  ClientHeight = 300
  Position = poDesigned
  PixelsPerInch = 96
  object Panel1: TPanel
    Align = alTop
    Height = 60
    BevelInner = bvLowered
    Caption = 'Properties'
    Color = clSilver
    object Bevel1: TBevel
      Left = 4
      Top = 50
      Width = 200
      Height = 2
      Shape = bsTopLine
    end
    object SpeedButton1: TSpeedButton
      Left = 300
      Top = 8
      Width = 23
      Height = 22
      GroupIndex = 1
    end
  end
  object Label1: TLabel
    Left = 8
    Top = 72
    Caption = 'Target &Folder :'
    FocusControl = OutputFolderEdit
  end
  object OutputFolderEdit: TEdit
    Left = 120
    Top = 68
    Width = 200
    Height = 21
    ReadOnly = True
    TabOrder = 0
    Text = 'C:\'
    OnChange = FolderChange
  end
  object ComboOutputFormat: TComboBox
    Left = 120
    Top = 96
    Width = 200
    Height = 21
    Style = csDropDownList
    DropDownCount = 28
    TabOrder = 1
    Items.Strings = (
      'AVI'
      'MKV'
      'MP4')
    ItemIndex = 1
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 124
    Width = 200
    Height = 80
    Caption = 'Audio'
    TabOrder = 2
    object RadioButton1: TRadioButton
      Left = 8
      Top = 20
      Width = 100
      Height = 17
      Caption = 'Mono'
      TabOrder = 0
    end
    object RadioButton2: TRadioButton
      Left = 8
      Top = 44
      Width = 100
      Height = 17
      Caption = 'Stereo'
      Checked = True
      TabOrder = 1
    end
  end
  object CheckBox1: TCheckBox
    Left = 220
    Top = 130
    Width = 180
    Height = 17
    Caption = 'Show Video Player.'
    Checked = True
    TabOrder = 3
  end
  object ListBox1: TListBox
    Left = 220
    Top = 150
    Width = 180
    Height = 60
    Items.Strings = (
      'first'
      'second')
    TabOrder = 4
  end
  object Memo1: TMemo
    Left = 8
    Top = 210
    Width = 200
    Height = 50
    Lines.Strings = (
      'line one'
      'line two')
    ScrollBars = ssVertical
    TabOrder = 5
  end
  object Image1: TImage
    Left = 220
    Top = 214
    Width = 32
    Height = 32
    Stretch = True
  end
  object ButtonOK: TButton
    Left = 250
    Top = 268
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 6
    OnClick = OkClick
  end
  object ButtonCancel: TButton
    Left = 335
    Top = 268
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 7
  end
  object OpenDialog1: TOpenDialog
    Filter = 'AVI (*.avi)|*.avi|'
    Options = [ofHideReadOnly, ofAllowMultiSelect, ofEnableSizing]
  end
end
)";

// Makes the class and its text known before the form is created, and offers a typed lookup by
// component name.
class StdForm : public TFrameworkTest {
 protected:
  void SetUp() override {
    TFrameworkTest::SetUp();
    // SetUp runs before each test but the registrations outlast it, so the static flag keeps them
    // to one per process.
    static bool added = false;
    if (!added) {
      added = true;
      RegisterClass(TStdTestForm::StaticClass());
      // The resource is filed under the class name, which ties the text to TStdTestForm.
      AddFormResource(u"TStdTestForm", kStdForm);
    }
  }
  // Yields null both for an unknown name and for a component of another type. The expectation
  // records the failure without stopping the test, so callers must check before using the pointer.
  template <class T>
  T* Find(TComponent* Owner, const char16_t* Name) {
    auto* c = dynamic_cast<T*>(Owner->FindComponent(Name));
    EXPECT_NE(c, nullptr);
    return c;
  }
};

TEST_F(StdForm, AFormDescribedInTextHoldsTheStandardControlsAndWorks) {
  TStdTestForm* form = nullptr;
  // The pointer's type tells CreateForm which class to build.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  // Nested controls such as RadioButton1 are also looked up on the form, because the form owns
  // them even where a panel or group box is their parent.
  auto* panel = Find<TPanel>(form, u"Panel1");
  auto* edit = Find<TEdit>(form, u"OutputFolderEdit");
  auto* combo = Find<TComboBox>(form, u"ComboOutputFormat");
  auto* radio1 = Find<TRadioButton>(form, u"RadioButton1");
  auto* radio2 = Find<TRadioButton>(form, u"RadioButton2");
  auto* box = Find<TCheckBox>(form, u"CheckBox1");
  auto* list = Find<TListBox>(form, u"ListBox1");
  auto* memo = Find<TMemo>(form, u"Memo1");
  auto* label = Find<TLabel>(form, u"Label1");
  auto* dialog = Find<TOpenDialog>(form, u"OpenDialog1");
  ASSERT_TRUE(panel && edit && combo && radio1 && radio2 && box && list && memo && label && dialog);
  // The text gives the panel just a height of 60; alTop supplies the position and the 420 width
  // from ClientWidth.
  EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 420, 60));
  EXPECT_EQ(panel->BevelInner(), bvLowered);
  EXPECT_EQ(Find<TBevel>(form, u"Bevel1")->Parent(), panel);
  EXPECT_EQ(Find<TSpeedButton>(form, u"SpeedButton1")->GroupIndex(), 1);
  // The label comes before the edit in the text, so this reference can be resolved only once the
  // edit exists.
  EXPECT_EQ(label->FocusControl(), edit);
  EXPECT_EQ(edit->Text(), u"C:\\");
  EXPECT_TRUE(edit->ReadOnly());
  EXPECT_EQ(combo->Items()->Count(), 3);
  EXPECT_EQ(combo->DropDownCount(), 28);
  EXPECT_TRUE(radio2->Checked());
  EXPECT_FALSE(radio1->Checked());
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(list->Items()->CommaText(), u"first,second");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(1), u"line two");
  EXPECT_TRUE(Find<TImage>(form, u"Image1")->Stretch());
  EXPECT_TRUE(dialog->Options().Contains(ofAllowMultiSelect));

  form->Show();
  Pump();
  // ItemIndex counts from 0, so 1 selects MKV.
  EXPECT_EQ(combo->Text(), u"MKV");
  EXPECT_EQ(combo->ItemIndex(), 1);
  // Asks the native windows directly, showing that the loaded state reached them and not just the
  // wrapper objects.
  EXPECT_EQ(SendMessage(box->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(SendMessage(list->Handle(), LB_GETCOUNT, 0, 0), 2);
  // Text ends the last line with a line break too, although Lines counts two entries.
  EXPECT_EQ(memo->Text(), u"line one\r\nline two\r\n");
  EXPECT_TRUE(edit->Focused()) << "the first in the tab order";

  // keyboard: the label's accelerator, Tab order, space on the check box
  Drv->KeyDown(VK_MENU);
  // Alt+F matches the letter after the ampersand in Label1's caption; a label cannot hold focus,
  // so it passes to its FocusControl.
  Drv->PressKey('F');
  Drv->KeyUp(VK_MENU);
  Pump();
  EXPECT_TRUE(edit->Focused());
  box->SetFocus();
  // The box was loaded checked, so one press of space clears it.
  Drv->PressKey(VK_SPACE);
  Pump();
  EXPECT_FALSE(box->Checked());
  // Both radio buttons sit in GroupBox1, so checking one clears the other.
  ClickAt(radio1, 4, 8);
  EXPECT_TRUE(radio1->Checked());
  EXPECT_FALSE(radio2->Checked());
  // Return presses OK from anywhere but another button
  combo->SetFocus();
  // ButtonOK is marked Default, so it takes the key while the combo has focus; its ModalResult of
  // 1 is mrOk.
  Drv->PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_EQ(form->Log, std::vector<std::string>{"ok"});
}

}  // namespace
}  // namespace fwtest
