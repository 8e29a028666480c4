#include "app/Unit2Convert.h"

#include <utility>
#include <vector>

#include "app/FormFields.h"
#include "app/JobTable.h"
#include "app/OutputNaming.h"
#include "app/ProfileTable.h"
#include "app/Unit1Main.h"
#include "app/Settings.h"
#include "app/UnitOpenDirectory.h"
#include "core/Files.h"
#include "core/NumConv.h"
#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Variants.h"
#include "framework/ComCtrls.h"
#include "framework/Dialogs.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxTextEdit.h"
#include "ui/vgrid/cxVGrid.h"

TForm2* Form2 = nullptr;

namespace Unit2Convert {

const char16_t* const NoFileMessage = u"Please add a video file to convert.";
const char16_t* const CDROMFolderMessage = u"Output folder cannot be located in CD-ROM.";
const char16_t* const ChooserTitle = u"Select Output Folder";

String GetOpenDialogFilter() {
  static const std::pair<const char16_t*, const char16_t*> pairs[] = {
    {u"All Supported Files", u"*.avi;*.mpeg;*.mpg;*.mpa;*.m1v;*.mv2;*.wma;*.wmv;*.asf;*.asx;*.mov; *.qt;*.3gp;*.3g2;*.mp3;*.mp2;*.ogg;*.aac;*.mp4;*.m4a;*.rm;*.rmvb;*.ram;*.ra;*.vob; *.dat;*.cda;*.dv; *.dif;*.wav; *.au; *.aiff;*.mjpg; *.mjpeg;*.ac3; *.gif; *.swf; *.flv; *.mkv"},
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
  for (const auto& [description, patterns] : pairs) filter += String(description) + u"|" + patterns + u"|";
  return filter;
}

}  // namespace Unit2Convert

using namespace Unit2Convert;

namespace {

constexpr TMethodEntry Form2Methods[] = {
    QV_METHOD(TForm2, FormCreate),          QV_METHOD(TForm2, FormShow),
    QV_METHOD(TForm2, ComboOutputFormatChange), QV_METHOD(TForm2, ButtonAddFilesClick),
    QV_METHOD(TForm2, ButtonDeleteFileClick), QV_METHOD(TForm2, ButtonClearAllClick),
    QV_METHOD(TForm2, ButtonOutputFolderClick), QV_METHOD(TForm2, ButtonOKClick),
    QV_METHOD(TForm2, ButtonCancelClick),
};
const bool Form2Registered = (RegisterClasses({TForm2::StaticClass(), TcxListView::StaticClass()}), true);

// The dialog's grid: values live in the grid's rows, item lists in the
// rows' combo boxes (and beside them, for the rules that read them back).
class TDialogGrid : public TGridRows {
 public:
  explicit TDialogGrid(TForm2* AForm) : TGridRows(false), FForm(AForm) {}
  void SetRowItems(Integer row, const std::vector<String>& items) override {
    TGridRows::SetRowItems(row, items);
    TcxEditorRow* r = FForm->GridRow(row);
    auto* combo = r ? dynamic_cast<TcxComboBoxProperties*>(r->Properties()->EditProperties()) : nullptr;
    if (!combo) return;
    // one repaint for the whole list
    combo->BeginUpdate();
    auto endUpdate = ScopeExit([&] { combo->EndUpdate(); });
    combo->Items()->Clear();
    for (const String& item : items) combo->Items()->Add(item);
  }
  void SetRowValue(Integer row, const String& value) override {
    TGridRows::SetRowValue(row, value);
    if (TcxEditorRow* r = FForm->GridRow(row)) r->Properties()->SetValue(Variant(value));
  }
  String RowValue(Integer row) const override {
    TcxEditorRow* r = FForm->GridRow(row);
    return r ? VarToStr(r->Properties()->Value()) : TGridRows::RowValue(row);
  }

 private:
  TForm2* FForm;
};

// The main window as the dialogs see it.
class TMainWindowJobs : public IJobListHost {
 public:
  TListView* JobList() override { return Form1->ListView1; }
  void SetCurrentComboOutputFormat(const String& AName) override { Form1->CurrentComboOutputFormat = AName; }
  void JobListClick() override { Form1->ListView1Click(Form1->ListView1); }
};

bool IsAudioOnly(const String& AProfile) { return AProfile == u"MP3" || AProfile == u"WAV"; }

// The job-list cell of the record index (cells follow the row number).
constexpr Integer HiddenCell = jcHidden - 1;

}  // namespace

QV_CLASS_IMPL_METHODS(TForm2, TForm, Form2Methods)

TForm2::~TForm2() {
  if (Form2 == this) Form2 = nullptr;
}

IJobListHost* TForm2::JobListHost() const {
  static TMainWindowJobs mainWindow;
  if (FHost) return FHost;
  return Form1 ? &mainWindow : nullptr;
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
  for (Integer i = 0; i < GridRowCount; ++i) FGridRows[i] = Find<TcxEditorRow>(this, (u"Grid" + IntToStr(i)).c_str());
  OutputFolderEdit = Find<TcxTextEdit>(this, u"OutputFolderEdit");
  LabelTargetFolder = Find<TLabel>(this, u"LabelTargetFolder");
  OpenDialog1 = Find<TOpenDialog>(this, u"OpenDialog1");
  ButtonAddFiles = Find<TcxButton>(this, u"ButtonAddFiles");
  ButtonDeleteFile = Find<TcxButton>(this, u"ButtonDeleteFile");
  ButtonClearAll = Find<TcxButton>(this, u"ButtonClearAll");
  ButtonOutputFolder = Find<TcxButton>(this, u"ButtonOutputFolder");
  ButtonOK = Find<TcxButton>(this, u"ButtonOK");
  ButtonCancel = Find<TcxButton>(this, u"ButtonCancel");
  FGrid = std::make_unique<TDialogGrid>(this);
}

void TForm2::FormCreate(TObject*) {
  FGrid->SetStandardRowsFilled(false);
  OpenDialog1->SetFilter(GetOpenDialogFilter());
  ComboOutputFormat->SetItemIndex(ProfileTable::FillFormatCombo(ComboOutputFormat->Items()));
  // The stored folder comes with the settings once every window exists.
  ShowOutputFolder(Settings::ConverterSettings().Form2OutputFolder);
}

void TForm2::ShowWithEmptyList() {
  Form2ListView1->Clear();
  Show();
}

void TForm2::ShowOutputFolder(const String& AFolder) {
  OutputFolderEdit->SetText(AFolder.empty() ? Settings::DefaultOutputFolder() : AFolder);
}

void TForm2::FormShow(TObject*) {
  const String profile = ComboOutputFormat->Text();
  ProfileGrid::ParseProfileToGrid(*FGrid, profile);
  FGrid->SetStandardRowsFilled(true);
  if (IJobListHost* host = JobListHost()) host->SetCurrentComboOutputFormat(profile);
  ProfileGrid::SetChannelItems(*FGrid, profile);
}

void TForm2::ComboOutputFormatChange(TObject*) {
  const String profile = ComboOutputFormat->Text();
  FGrid->SetStandardRowsFilled(false);
  if (IJobListHost* host = JobListHost()) host->SetCurrentComboOutputFormat(profile);
  ProfileGrid::ParseProfileToGrid(*FGrid, profile);
  // The rows now hold the new profile's defaults; what the user picks next
  // is kept when the dialog is shown again.
  FGrid->SetStandardRowsFilled(ProfileTable::FindProfile(profile) >= 0);
  ProfileGrid::SetChannelItems(*FGrid, profile);
  GridVideoCategory->SetVisible(!IsAudioOnly(profile));
}

void TForm2::ButtonAddFilesClick(TObject*) {
  if (!OpenDialog1->Execute()) return;
  TStrings* files = OpenDialog1->Files();
  for (Integer i = 0; i < files->Count(); ++i) Form2ListView1->Items()->Add()->SetCaption(files->Strings(i));
}

// The list is read-only (no caption editing), which its own DeleteSelected
// honours; the rows go through the items instead.
void TForm2::ButtonDeleteFileClick(TObject*) {
  if (Form2ListView1->SelCount() == 0) return;
  TListItems* files = Form2ListView1->Items();
  files->BeginUpdate();
  for (Integer i = files->Count() - 1; i >= 0; --i)
    if (files->Item(i)->Selected()) files->Delete(i);
  files->EndUpdate();
}

void TForm2::ButtonClearAllClick(TObject*) { Form2ListView1->Clear(); }

void TForm2::ButtonOutputFolderClick(TObject*) {
  String folder = OutputFolderEdit->Text().empty() ? Settings::DefaultOutputFolder() : String();
  if (!UnitOpenDirectory::OpenDirectory(ChooserTitle, String(), folder)) return;
  if (GetDriveType(folder.c_str()) == DRIVE_CDROM) {
    Application->MessageBox(CDROMFolderMessage, Application->Title(), MB_OK | MB_ICONINFORMATION);
    return;
  }
  OutputFolderEdit->SetText(folder);
  Settings::ConverterSettings().Form2OutputFolder = folder;
}

void TForm2::ShowInformation(const String& AText) {
  Application->MessageBox(AText, u"Information", MB_OK | MB_ICONINFORMATION);
}

bool TForm2::AddJob(const String& ASource, Integer AProfile) {
  TListItems* rows = JobListHost()->JobList()->Items();
  std::vector<Integer> held;
  for (Integer i = 0; i < rows->Count(); ++i) {
    TStrings* cells = rows->Item(i)->SubItems();
    if (cells->Count() > HiddenCell) held.push_back(StrToIntDef(cells->Strings(HiddenCell), -1));
  }
  String full;
  const Integer index = JobTable::NewJobIndex(held, full);
  if (index < 0) {
    ShowInformation(full);
    return false;
  }
  const String profile = ComboOutputFormat->Text();
  TListItem* row = rows->Add();
  TStrings* cells = row->SubItems();
  cells->Add(u"Convert");
  cells->Add(profile == u"Images/Pictures" ? FGrid->RowValue(grVideoCodec) : profile);
  if (ProfileTable::IsDiscProfile(profile)) FOutputExtension = u"mpg";
  cells->Add(ASource);
  OutputNaming::BuildOutputName(*FGrid, ASource, OutputFolderEdit->Text(), FOutputExtension);
  const String output = FGrid->RowValue(grOutputFile);
  // A DVD job's target is the folder its authoring fills.
  cells->Add(profile == u"DVD" ? ChangeFileExt(output, String()) : output);
  cells->Add(u"0%");
  cells->Add(u"00:00:00");
  cells->Add(u"00:00:00");
  TJobDialogFields fields;
  fields.ComboBoxText = profile;
  JobTable::SaveGridToJob(*FGrid, index, AProfile, &fields);
  cells->Add(IntToStr(index));
  return true;
}

void TForm2::ButtonOKClick(TObject*) {
  TListItems* files = Form2ListView1->Items();
  if (files->Count() == 0) {
    ShowInformation(NoFileMessage);
    return;
  }
  IJobListHost* host = JobListHost();
  if (!host) return;
  const String profile = ComboOutputFormat->Text();
  Integer profileIndex = ProfileTable::FindProfile(profile);
  if (profileIndex >= 0)
    FOutputExtension = LowerCase(ProfileTable::MagicTable(profileIndex).OutFormat);
  else
    profileIndex = 0;
  Integer added = 0;
  while (added < files->Count() && AddJob(files->Item(added)->Caption(), profileIndex)) ++added;

  TListView* jobs = host->JobList();
  TListItems* rows = jobs->Items();
  for (Integer i = 0; i < rows->Count(); ++i) rows->Item(i)->SetCaption(IntToStr(i + 1));
  if (added > 0) {
    host->SetCurrentComboOutputFormat(profile);
    jobs->ClearSelection();
    jobs->SetSelected(rows->Item(rows->Count() - 1));
    host->JobListClick();
  }
  // Files that found no room stay for the user to see.
  if (added < files->Count()) {
    for (Integer i = added - 1; i >= 0; --i) files->Delete(i);
    return;
  }
  Form2ListView1->Clear();
  Close();
}

void TForm2::ButtonCancelClick(TObject*) { Close(); }
