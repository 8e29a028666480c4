/*
 * Turns a list of source files into conversion jobs, one per row, which share the format, grid
 * settings and output folder chosen in the dialog. Loaded looks up the controls and builds the
 * settings grid, so it has to run before FormCreate, which fills them. The OK handler resolves the
 * profile once, leaving the output extension in FOutputExtension, and then calls AddJob row by row
 * until the files or the room in the job list run out. The host set through SetJobListHost
 * receives the jobs.
 */
#include "app/Unit2Convert.h"

#include <utility>
#include <vector>

#include "app/FormFields.h"
#include "app/JobDialog.h"
#include "app/JobTable.h"
#include "app/ProfileTable.h"
#include "app/Settings.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Variants.h"
#include "framework/ComCtrls.h"
#include "framework/Dialogs.h"
#include "framework/StdCtrls.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

TForm2* Form2 = nullptr;

namespace Unit2Convert {

const char16_t* const NoFileMessage = u"Please add a video file to convert.";

// Joins the pairs in table order, giving for example "3GPP Files (*.3gp)|*.3gp|" for the second
// one. The order of the table is therefore the order of the filters, with the entry for all
// formats first.
String GetOpenDialogFilter() {
  static const std::pair<const char16_t*, const char16_t*> pairs[] = {
      {u"All Supported Files",
       u"*.avi;*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2;*.wma;*.wmv;*.asf;*.asx;*.mov; "
       u"*.qt;*.3gp;*.3g2;*.mp3;*.mp2;*.ogg;*.aac;*.mp4;*.m4a;*.rm;*.rmvb;*.ram;*.ra;*.vob; *.dat;*.cda;*.dv; "
       u"*.dif;*.wav; *.au; *.aiff;*.mjpg; *.mjpeg;*.ac3; *.gif; *.swf; *.flv; *.mkv"},
      {u"3GPP Files (*.3gp)", u"*.3gp"},
      {u"3GPP2 Files (*.3g2)", u"*.3g2"},
      {u"AAC Files (*.aac)", u"*.aac"},
      {u"AC3 Files (*.ac3)", u"*.ac3"},
      {u"AVI Files (*.avi)", u"*.avi"},
      {u"DV Video Files (*.dv, *.dif)", u"*.dv;*.dif"},
      {u"DVD VOB Files (*.vob)", u"*.vob"},
      {u"GIF Animated Files (*.gif)", u"*.gif"},
      {u"Macromedia Flash Files (*.flv, *.swf)", u"*.flv; *.swf"},
      {u"Matroska Video (*.mkv)", u"*.mkv"},
      {u"Monkey Audio Files (*.ape, *.cue)", u"*.ape;*.cue"},
      {u"MJpeg Video Files (*.mjpg, *.mjpeg)", u"*.mjpg; *.mjpeg"},
      {u"MP2 Files (*.mp2)", u"*.mp2"},
      {u"MP3 Files (*.mp3)", u"*.mp3"},
      {u"MPEG Files (*.mpeg, *.mpg, *.mpa, *.m1v, *.mv2)", u"*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2"},
      {u"MPEG-4 Files (*.mp4)", u"*.mp4"},
      {u"MPEG-4 Audio Files (*.m4a, *.mp4)", u"*.m4a; *.mp4"},
      {u"Ogg Vorbis Files (*.ogg)", u"*.ogg"},
      {u"RealMedia Files (*.rm, *.rmvb, *.ram, *.ra)", u"*.rm; *.rmvb; *.ram; *.ra"},
      {u"QuickTime Files (*.mov, *.qt)", u"*.mov; *.qt"},
      {u"VCD DAT Files (*.dat)", u"*.dat"},
      {u"WAV Files (*.wav, *.au, *.aiff)", u"*.wav; *.au; *.aiff"},
      {u"Windows Media Files(*.wma, *.wmv, *.asf, *.asx)", u"*.wma;*.wmv;*.asf;*.asx"},
  };
  String filter;
  // The description is wrapped in a String because two plain character pointers cannot be added.
  for (const auto& [description, patterns] : pairs) filter += String(description) + u"|" + patterns + u"|";
  return filter;
}

}  // namespace Unit2Convert

using namespace Unit2Convert;

namespace {

constexpr TMethodEntry Form2Methods[] = {
    QV_METHOD(TForm2, FormCreate),
    QV_METHOD(TForm2, FormShow),
    QV_METHOD(TForm2, ComboOutputFormatChange),
    QV_METHOD(TForm2, ButtonAddFilesClick),
    QV_METHOD(TForm2, ButtonDeleteFileClick),
    QV_METHOD(TForm2, ButtonClearAllClick),
    QV_METHOD(TForm2, ButtonOutputFolderClick),
    QV_METHOD(TForm2, ButtonOKClick),
    QV_METHOD(TForm2, ButtonCancelClick),
};
// The comma expression makes the registration run while this constant is initialised; the value
// itself is just true. The list view class is registered along with the form that holds one.
const bool Form2Registered = (RegisterClasses({TForm2::StaticClass(), TcxListView::StaticClass()}), true);

}  // namespace

QV_CLASS_IMPL_METHODS(TForm2, TForm, Form2Methods)

TForm2::~TForm2() {
  // The global may point to another instance, which has to stay reachable when this one goes.
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::Loaded() {
  TForm::Loaded();
  using FormFields::Find;
  Form2ListView1 = Find<TcxListView>(this, u"Form2ListView1");
  ComboOutputFormat = Find<TComboBox>(this, u"ComboOutputFormat");
  GroupBoxProperties = Find<TGroupBox>(this, u"GroupBoxProperties");
  cxVerticalGrid1 = Find<TcxVerticalGrid>(this, u"cxVerticalGrid1");
  GridVideoCategory = Find<TcxCategoryRow>(this, u"GridVideoCategory");
  GridAudioCategory = Find<TcxCategoryRow>(this, u"GridAudioCategory");
  JobDialog::FindGridRows(this, FGridRows);
  OutputFolderEdit = Find<TcxTextEdit>(this, u"OutputFolderEdit");
  LabelTargetFolder = Find<TLabel>(this, u"LabelTargetFolder");
  OpenDialog1 = Find<TOpenDialog>(this, u"OpenDialog1");
  ButtonAddFiles = Find<TcxButton>(this, u"ButtonAddFiles");
  ButtonDeleteFile = Find<TcxButton>(this, u"ButtonDeleteFile");
  ButtonClearAll = Find<TcxButton>(this, u"ButtonClearAll");
  ButtonOutputFolder = Find<TcxButton>(this, u"ButtonOutputFolder");
  ButtonOK = Find<TcxButton>(this, u"ButtonOK");
  ButtonCancel = Find<TcxButton>(this, u"ButtonCancel");
  // Built from the row array, so FindGridRows has to fill that first. FormCreate, FormShow and
  // AddJob dereference the grid.
  FGrid = std::make_unique<TDialogGrid>(FGridRows);
}

void TForm2::FormCreate(TObject*) {
  FGrid->SetStandardRowsFilled(false);
  OpenDialog1->SetFilter(GetOpenDialogFilter());
  // FillFormatCombo both adds the formats and returns the index to select.
  ComboOutputFormat->SetItemIndex(ProfileTable::FillFormatCombo(ComboOutputFormat->Items()));
  // The stored folder comes with the settings once every window exists.
  ShowOutputFolder(Settings::ConverterSettings().Form2OutputFolder);
}

void TForm2::ShowWithEmptyList() {
  Form2ListView1->Clear();
  Show();
}

void TForm2::ShowOutputFolder(const String& AFolder) { JobDialog::ShowOutputFolder(OutputFolderEdit, AFolder); }

// The profile is identified by the text shown in the combo, not by its index; the change and OK
// handlers do the same.
void TForm2::FormShow(TObject*) { JobDialog::ShowProfile(*FGrid, JobListHost(), ComboOutputFormat->Text()); }

void TForm2::ComboOutputFormatChange(TObject*) {
  JobDialog::ChangeProfile(*FGrid, JobListHost(), ComboOutputFormat->Text(), GridVideoCategory);
}

void TForm2::ButtonAddFilesClick(TObject*) {
  if (!OpenDialog1->Execute()) return;
  TStrings* files = OpenDialog1->Files();
  // New rows go after the existing ones and paths are not compared, so a file picked twice gets
  // two rows and later two jobs.
  for (Integer i = 0; i < files->Count(); ++i) Form2ListView1->Items()->Add()->SetCaption(files->Strings(i));
}

void TForm2::ButtonDeleteFileClick(TObject*) { JobDialog::DeleteSelectedFiles(Form2ListView1); }

void TForm2::ButtonClearAllClick(TObject*) { Form2ListView1->Clear(); }

void TForm2::ButtonOutputFolderClick(TObject*) {
  JobDialog::ChooseOutputFolderInto(OutputFolderEdit, Settings::ConverterSettings().Form2OutputFolder);
}

// Needs a host, which ButtonOKClick has checked before the first call. A negative index means that
// no job can be added, and full then holds the message to show.
bool TForm2::AddJob(const String& ASource, Integer AProfile) {
  IJobListHost& host = *JobListHost();
  String full;
  const Integer index = JobDialog::NewJobIndex(host, full);
  if (index < 0) {
    JobDialog::ShowInformation(full);
    return false;
  }
  const String profile = ComboOutputFormat->Text();
  // A disc profile gets mpg whatever extension ProfileOf found. The member itself is changed, so
  // OutputExtension() reports it too.
  if (ProfileTable::Traits(profile).Disc) FOutputExtension = u"mpg";
  JobDialog::AddJobRow(host, index, TJobKind::Convert, profile, AProfile, *FGrid, ASource, OutputFolderEdit->Text(),
                       FOutputExtension, TJobDialogFields());
  return true;
}

void TForm2::ButtonOKClick(TObject*) {
  TListItems* files = Form2ListView1->Items();
  if (files->Count() == 0) {
    JobDialog::ShowInformation(NoFileMessage);
    return;
  }
  IJobListHost* host = JobListHost();
  if (!host) return;
  const String profile = ComboOutputFormat->Text();
  // Done once before the loop, because ProfileOf also sets FOutputExtension, which AddJob reads.
  const Integer profileIndex = JobDialog::ProfileOf(profile, FOutputExtension);
  Integer added = 0;
  while (added < files->Count() && AddJob(files->Item(added)->Caption(), profileIndex)) ++added;

  if (added > 0) JobDialog::ShowLastJob(*host, profile);
  // Files that found no room stay for the user to see.
  if (added < files->Count()) {
    // The first rows, as many as added says, have become jobs. With five files and room for three,
    // AddJob fails on the fourth, rows 2, 1 and 0 are deleted and two files stay, so another OK
    // does not add the first three again. Going downwards keeps the indexes still to be deleted
    // valid.
    for (Integer i = added - 1; i >= 0; --i) files->Delete(i);
    return;
  }
  Form2ListView1->Clear();
  Close();
}

void TForm2::ButtonCancelClick(TObject*) { Close(); }
