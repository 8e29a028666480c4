/*
 * Collects at least two files and turns them into a single job that joins them in the order of the
 * rows. Loaded finds the controls and builds the settings grid before FormCreate fills them. On OK
 * the handler reserves a job index, saves the file names under it and only then adds the job row,
 * so a failure in the first two steps leaves the list and the dialog as they were. The filter text
 * comes from the convert dialog's code, and the jobs go to the host kept in FHost.
 */
#include "app/Unit4JoinFile.h"

#include <vector>

#include "app/FormFields.h"
#include "app/JobDialog.h"
#include "app/ProfileTable.h"
#include "app/Settings.h"
#include "app/Unit2Convert.h"
#include "core/StringList.h"
#include "core/TypInfo.h"
#include "framework/ComCtrls.h"
#include "framework/Dialogs.h"
#include "framework/StdCtrls.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

TForm4* Form4 = nullptr;

namespace Unit4JoinFile {

const char16_t* const TooFewFilesMessage = u"Please add at least two video files to join.";

}  // namespace Unit4JoinFile

namespace {

constexpr TMethodEntry Form4Methods[] = {
    QV_METHOD(TForm4, FormCreate),
    QV_METHOD(TForm4, FormShow),
    QV_METHOD(TForm4, ComboOutputFormatChange),
    QV_METHOD(TForm4, AddFileButtonClick),
    QV_METHOD(TForm4, ButtonRemoveSelectedClick),
    QV_METHOD(TForm4, ButtonClearAllFilesClick),
    QV_METHOD(TForm4, ButtonChooseOutputFolderClick),
    QV_METHOD(TForm4, ButtonOKClick),
    QV_METHOD(TForm4, ButtonCancelClick),
};
// Registers the form and the list view class it uses as a side effect of initialising this
// constant.
const bool Form4Registered = (RegisterClasses({TForm4::StaticClass(), TcxListView::StaticClass()}), true);

}  // namespace

QV_CLASS_IMPL_METHODS(TForm4, TForm, Form4Methods)

TForm4::~TForm4() {
  // Leaves the global alone when it points to another instance.
  if (Form4 == this) Form4 = nullptr;
}

void TForm4::Loaded() {
  TForm::Loaded();
  using FormFields::Find;
  Form4ListView1 = Find<TcxListView>(this, u"Form4ListView1");
  AddFileButton = Find<TcxButton>(this, u"AddFileButton");
  ButtonRemoveSelected = Find<TcxButton>(this, u"ButtonRemoveSelected");
  ButtonClearAllFiles = Find<TcxButton>(this, u"ButtonClearAllFiles");
  OpenDialog1 = Find<TOpenDialog>(this, u"OpenDialog1");
  LabelOutputFormat = Find<TLabel>(this, u"LabelOutputFormat");
  ComboOutputFormat = Find<TComboBox>(this, u"ComboOutputFormat");
  GroupBoxProperties = Find<TGroupBox>(this, u"GroupBoxProperties");
  cxVerticalGrid1 = Find<TcxVerticalGrid>(this, u"cxVerticalGrid1");
  GridVideoCategory = Find<TcxCategoryRow>(this, u"GridVideoCategory");
  LabelTargetFolder = Find<TLabel>(this, u"LabelTargetFolder");
  OutputFolderEdit = Find<TcxTextEdit>(this, u"OutputFolderEdit");
  ButtonChooseOutputFolder = Find<TcxButton>(this, u"ButtonChooseOutputFolder");
  ButtonOK = Find<TcxButton>(this, u"ButtonOK");
  ButtonCancel = Find<TcxButton>(this, u"ButtonCancel");
  JobDialog::FindGridRows(this, FGridRows);
  // Takes the rows that FindGridRows has just stored, so the two calls cannot be swapped.
  FGrid = std::make_unique<TDialogGrid>(FGridRows);
}

void TForm4::FormCreate(TObject*) {
  FGrid->SetStandardRowsFilled(false);
  OpenDialog1->SetFilter(Unit2Convert::GetOpenDialogFilter());
  // The returned index selects a format at once, so the combo has a text when FormShow looks up
  // the profile.
  ComboOutputFormat->SetItemIndex(ProfileTable::FillFormatCombo(ComboOutputFormat->Items()));
  // The stored folder comes with the settings once every window exists.
  ShowOutputFolder(Settings::ConverterSettings().Form4OutputFolder);
}

void TForm4::ShowOutputFolder(const String& AFolder) { JobDialog::ShowOutputFolder(OutputFolderEdit, AFolder); }

void TForm4::FormShow(TObject*) { JobDialog::ShowProfile(*FGrid, FHost, ComboOutputFormat->Text()); }

void TForm4::ComboOutputFormatChange(TObject*) {
  JobDialog::ChangeProfile(*FGrid, FHost, ComboOutputFormat->Text(), GridVideoCategory);
}

void TForm4::AddFileButtonClick(TObject*) {
  if (!OpenDialog1->Execute()) return;
  // From the second use on only existing files are taken.
  OpenDialog1->SetOptions(TOpenOptions{ofAllowMultiSelect, ofFileMustExist, ofEnableSizing, ofHideReadOnly});
  TStrings* files = OpenDialog1->Files();
  // Files are appended in the order the dialog returns them. That order matters here, because it
  // becomes the order of the join, and a path picked twice is listed twice.
  for (Integer i = 0; i < files->Count(); ++i) Form4ListView1->Items()->Add()->SetCaption(files->Strings(i));
}

void TForm4::ButtonRemoveSelectedClick(TObject*) { JobDialog::DeleteSelectedFiles(Form4ListView1); }

void TForm4::ButtonClearAllFilesClick(TObject*) { Form4ListView1->Clear(); }

void TForm4::ButtonChooseOutputFolderClick(TObject*) {
  // Each of the three dialogs has a folder field of its own in the settings, so a choice made here
  // does not change the others.
  JobDialog::ChooseOutputFolderInto(OutputFolderEdit, Settings::ConverterSettings().Form4OutputFolder);
}

void TForm4::ButtonOKClick(TObject*) {
  TListItems* files = Form4ListView1->Items();
  if (files->Count() < 2) {
    JobDialog::ShowInformation(Unit4JoinFile::TooFewFilesMessage);
    return;
  }
  // Without a host there is nowhere to put the job; the dialog stays open with its files.
  if (!FHost) return;
  const String profile = ComboOutputFormat->Text();
  const Integer profileIndex = JobDialog::ProfileOf(profile, FOutputExtension);
  std::vector<String> names;
  // The captions are the full input of the join, copied from top to bottom.
  for (Integer i = 0; i < files->Count(); ++i) names.push_back(files->Item(i)->Caption());
  String message;
  // Comes before SaveJoinList, which needs the index. If the index is negative the list is not
  // saved at all, and message holds the text of whichever step failed.
  const Integer index = JobDialog::NewJobIndex(*FHost, message);
  // A list the join cannot take adds no job; the files stay for the user.
  if (index < 0 || !JobTable::SaveJoinList(names, index, message)) {
    JobDialog::ShowInformation(message);
    return;
  }
  // One row stands for the whole list, with the first file as its source: rows a, b and c give one
  // job with source a. The check for two files guarantees that names[0] exists.
  JobDialog::AddJobRow(*FHost, index, TJobKind::Join, profile, profileIndex, *FGrid, names[0], OutputFolderEdit->Text(),
                       FOutputExtension, TJobDialogFields());
  JobDialog::ShowLastJob(*FHost, profile);
  // Reached only after the job was added, so the files are not lost when something fails.
  Form4ListView1->Clear();
  Close();
}

// Adds no job and leaves the rows in the list.
void TForm4::ButtonCancelClick(TObject*) { Close(); }
