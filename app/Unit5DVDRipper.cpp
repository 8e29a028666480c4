/*
 * Ties the DVD dialog's controls to one record per title row and turns the checked titles into rip
 * jobs. Loaded must bind the controls before FormCreate and FormShow use them; showing the form
 * starts a scan, and a newly arrived device starts another. Selecting a row copies its record into
 * the stream, chapter and deinterlace controls, and their change handlers write edits back to the
 * selected row's record. FChanging is above zero during that copy, so filling a control is not
 * taken for an edit. OK fetches the source names from DVDTitleScan and adds jobs one by one.
 */
#include "app/Unit5DVDRipper.h"

#include "app/DVDPlugIn.h"
#include "app/DVDTitleScan.h"
#include "app/FormFields.h"
#include "app/JobDialog.h"
#include "app/JobTable.h"
#include "app/OutputNaming.h"
#include "app/ProfileTable.h"
#include "app/Settings.h"
#include "app/UnitOpenDirectory.h"
#include "core/Exceptions.h"
#include "core/Files.h"
#include "core/Format.h"
#include "core/NumConv.h"
#include "core/StringList.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Variants.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "platform/WinShell.h"
#include "ui/controls/cxButtons.h"
#include "ui/controls/cxListView.h"
#include "ui/vgrid/cxVGrid.h"

// FormCreate sets this for the first instance, and a destructor clears it only if it points to the
// instance being destroyed.
TForm5* Form5 = nullptr;

namespace Unit5DVDRipper {
const char16_t* const NoTitleCheckedMessage = u"Please check at least one DVD title you want to rip.";
const char16_t* const UntitledDVDName = u"UNTITLED_DVD";

String DiscFolderName(const String& ALabel) {
  String folder = ALabel;
  // Both kinds of separator are replaced, so the label "A/B" names one folder "A_B" and not a
  // folder inside another.
  for (Char& c : folder)
    if (c == u'/' || c == u'\\') c = u'_';
  // An empty label lands here too, because the search finds no character other than a dot: "" and
  // ".." both give UNTITLED_DVD.
  if (folder.find_first_not_of(u'.') == String::npos) return UntitledDVDName;
  return folder;
}
}  // namespace Unit5DVDRipper

using namespace Unit5DVDRipper;

namespace {

// QV_CLASS_IMPL_METHODS below takes this table, so a new handler of the form description needs an
// entry here as well as a declaration.
constexpr TMethodEntry Form5Methods[] = {
    QV_METHOD(TForm5, FormCreate),
    QV_METHOD(TForm5, FormShow),
    QV_METHOD(TForm5, ComboOutputFormatChange),
    QV_METHOD(TForm5, ComboBox1Change),
    QV_METHOD(TForm5, Form5ListView1SelectItem),
    QV_METHOD(TForm5, ComboBoxAudioChange),
    QV_METHOD(TForm5, ComboBoxSubTitlesChange),
    QV_METHOD(TForm5, EditChapterFromChange),
    QV_METHOD(TForm5, EditChapterToChange),
    QV_METHOD(TForm5, CheckBoxInterlaceClick),
    QV_METHOD(TForm5, SpinFromChangingEx),
    QV_METHOD(TForm5, SpinToChangingEx),
    QV_METHOD(TForm5, CheckBoxSelectAllTitlesClick),
    QV_METHOD(TForm5, ButtonChooseOutputFolderClick),
    QV_METHOD(TForm5, ButtonOKClick),
    QV_METHOD(TForm5, ButtonCANCELClick),
    QV_METHOD(TForm5, OutputFolderEditChange),
};
// The title list is the only list view of the library the forms place.
const bool Form5Registered = (RegisterClasses({TForm5::StaticClass(), TcxListView::StaticClass()}), true);

// A stream's entry in a stream box.
String StreamEntry(const String& ADescription, Integer AStreamID) {
  // The ID is written in hexadecimal: "English" with ID 128 gives "English[0x80]".
  return Format(u"%s[0x%x]", {ADescription, AStreamID});
}

// The title number of an "opendvd:" name ("...|Title=3,..." gives 3).
Integer TitleNumber(const String& AName) {
  const size_t at = AName.find(u"|Title=");
  if (at == String::npos) return 0;
  // "|Title=" has seven characters, so start is the first one of the number. Without a comma after
  // it the count becomes huge and substr simply runs to the end of the name. Text that is no
  // number gives 0, as a missing marker does.
  const size_t start = at + 7;
  return StrToIntDef(AName.substr(start, AName.find(u',', start) - start), 0);
}

}  // namespace

QV_CLASS_IMPL_METHODS(TForm5, TForm, Form5Methods)

TForm5::~TForm5() {
  if (Form5 == this) Form5 = nullptr;
}

void TForm5::Loaded() {
  TForm::Loaded();
  using FormFields::Find;
  // Controls are looked up by name, so renaming one in the form description means changing its
  // string here.
  GroupBoxOutputFormat = Find<TGroupBox>(this, u"GroupBoxOutputFormat");
  ComboOutputFormat = Find<TComboBox>(this, u"ComboOutputFormat");
  PanelProperties = Find<TPanel>(this, u"PanelProperties");
  cxVerticalGrid1 = Find<TcxVerticalGrid>(this, u"cxVerticalGrid1");
  GridVideoCategory = Find<TcxCategoryRow>(this, u"GridVideoCategory");
  GridAudioCategory = Find<TcxCategoryRow>(this, u"GridAudioCategory");
  // FormCreate builds the grid object over this array, so the rows have to be found first.
  JobDialog::FindGridRows(this, FGridRows);
  LabelTargetFolder = Find<TLabel>(this, u"LabelTargetFolder");
  OutputFolderEdit = Find<TEdit>(this, u"OutputFolderEdit");
  ButtonChooseOutputFolder = Find<TcxButton>(this, u"ButtonChooseOutputFolder");
  LabelDVDSource = Find<TLabel>(this, u"LabelDVDSource");
  ComboBox1 = Find<TComboBox>(this, u"ComboBox1");
  ButtonBrowseForOtherDVDSource = Find<TcxButton>(this, u"ButtonBrowseForOtherDVDSource");
  LabelTitles = Find<TLabel>(this, u"LabelTitles");
  Form5ListView1 = Find<TcxListView>(this, u"Form5ListView1");
  CheckBoxSelectAllTitles = Find<TCheckBox>(this, u"CheckBoxSelectAllTitles");
  Label2 = Find<TLabel>(this, u"Label2");
  LabelAudio = Find<TLabel>(this, u"LabelAudio");
  ComboBoxAudio = Find<TComboBox>(this, u"ComboBoxAudio");
  LabelSubTitles = Find<TLabel>(this, u"LabelSubTitles");
  ComboBoxSubTitles = Find<TComboBox>(this, u"ComboBoxSubTitles");
  GroupBoxChapters = Find<TGroupBox>(this, u"GroupBoxChapters");
  EditChapterFrom = Find<TEdit>(this, u"EditChapterFrom");
  SpinFrom = Find<TUpDown>(this, u"SpinFrom");
  EditChapterTo = Find<TEdit>(this, u"EditChapterTo");
  SpinTo = Find<TUpDown>(this, u"SpinTo");
  CheckBoxInterlace = Find<TCheckBox>(this, u"CheckBoxInterlace");
  ButtonOK = Find<TcxButton>(this, u"ButtonOK");
  ButtonCANCEL = Find<TcxButton>(this, u"ButtonCANCEL");
}

// ---- the title rows ----------------------------------------------------------------------

TListItems* TForm5::Titles() const { return Form5ListView1->Items(); }

// Accepts null, so callers can pass the list's Selected() even when no row is selected.
DVDTitleRecord* TForm5::TitleRecord(TListItem* AItem) {
  return AItem ? static_cast<DVDTitleRecord*>(AItem->Data()) : nullptr;
}

String TForm5::TitleCell(TListItem* AItem, TTitleColumn AColumn) {
  TStrings* cells = AItem->SubItems();
  // A row may have fewer cells than there are columns; a missing cell reads as empty text.
  return AColumn < cells->Count() ? cells->Strings(AColumn) : String();
}

// The form owns the record and the row holds a plain pointer to it. Growth of the vector moves the
// owning pointers but not the records, so the returned address stays valid until FreeTitleRecords.
DVDTitleRecord* TForm5::KeepTitleRecord(std::unique_ptr<DVDTitleRecord> ARecord) {
  FTitleRecords.push_back(std::move(ARecord));
  return FTitleRecords.back().get();
}

void TForm5::FreeTitleRecords() {
  TListItems* items = Titles();
  // Rows lose their pointers before the records go, so TitleRecord gives null for a remaining row
  // and not a dangling address.
  for (Integer i = 0; i < items->Count(); ++i) items->Item(i)->SetData(nullptr);
  FTitleRecords.clear();
}

// ---- creation and showing ----------------------------------------------------------------

void TForm5::FormCreate(TObject*) {
  if (!Form5) Form5 = this;
  ProgramFolder = ::ProgramFolder();
  // FormShow and Grid() dereference this object, so neither may run before it is created.
  FGrid = std::make_unique<TDialogGrid>(FGridRows);
  for (TUpDown* spin : {SpinFrom, SpinTo}) {
    spin->SetIncrement(1);
    // Chapters count from 1; the upper bound depends on the title and is set in ShowTitleStreams.
    spin->SetMin(1);
  }
  FChanging = 0;
  ComboOutputFormat->SetItemIndex(ProfileTable::FillFormatCombo(ComboOutputFormat->Items()));
  ClearStreamBoxes();
  EditChapterFrom->SetText(String());
  EditChapterTo->SetText(String());
  ButtonBrowseForOtherDVDSource->SetEnabled(false);
  ButtonBrowseForOtherDVDSource->SetVisible(false);
  // the grid carries neither its alignment in its description
  cxVerticalGrid1->SetAlign(alClient);
}

void TForm5::FormShow(TObject*) {
  const String profile = ComboOutputFormat->Text();
  JobDialog::ShowProfile(*FGrid, JobList, profile);
  GridVideoCategory->SetVisible(!ProfileTable::Traits(profile).AudioOnly);
  // Only an empty field is filled: with the stored folder or, if that is blank or just spaces,
  // with the default one.
  if (OutputFolderEdit->Text().empty()) {
    const String stored = Settings::ConverterSettings().Form5OutputFolder;
    OutputFolderEdit->SetText(Trim(stored).empty() ? Settings::DefaultOutputFolder() : stored);
  }
  DVDTitleScan::RescanDVD();
}

void TForm5::ComboOutputFormatChange(TObject*) {
  JobDialog::ChangeProfile(*FGrid, JobList, ComboOutputFormat->Text(), GridVideoCategory);
}

void TForm5::OutputFolderEditChange(TObject*) {
  // Runs on each change of the text, so the setting follows the field without waiting for OK, and
  // Cancel does not take it back.
  Settings::ConverterSettings().Form5OutputFolder = OutputFolderEdit->Text();
}

// ---- drives and devices ------------------------------------------------------------------

void TForm5::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DEVICECHANGE: return WMDeviceChange(Message);
    default: return TForm::Dispatch(Message);
  }
}

void TForm5::WMDeviceChange(TMessage& Message) {
  // The form's normal handling comes first. A hidden dialog then stops, as FormShow scans again
  // anyway.
  TForm::Dispatch(Message);
  if (!Visible()) return;
  // An arrival rescans, while a completed removal just empties the stream boxes and the title
  // list.
  if (Message.WParam == DBT_DEVICEARRIVAL) return DVDTitleScan::RescanDVD();
  if (Message.WParam == DBT_DEVICEREMOVECOMPLETE) DeviceRemoved();
}

void TForm5::DeviceRemoved() {
  ClearStreamBoxes();
  DVDTitleScan::ClearTitleList();
}

String TForm5::SelectedDriveRoot() const {
  const Integer i = ComboBox1->ItemIndex();
  // ItemIndex is -1 without a selection, and the size check covers a combo box that has more
  // entries than the vector.
  return i >= 0 && size_t(i) < DriveRoots.size() ? DriveRoots[size_t(i)] : String();
}

String TForm5::SelectedDriveLabel() const {
  const Integer i = ComboBox1->ItemIndex();
  return i >= 0 && size_t(i) < DriveLabels.size() ? DriveLabels[size_t(i)] : String();
}

void TForm5::ComboBox1Change(TObject*) {
  const String root = SelectedDriveRoot();
  // Only the drive letter is passed on: "D:\" gives D, and no selected drive gives a zero
  // character.
  DVDTitleScan::ListDVDTitles(root.empty() ? Char(0) : root[0]);
}

// ---- the selected title's choices --------------------------------------------------------

void TForm5::ClearStreamBoxes() {
  for (TComboBox* box : {ComboBoxAudio, ComboBoxSubTitles}) {
    box->Items()->BeginUpdate();
    box->Items()->Clear();
    box->Items()->EndUpdate();
  }
}

// Handles both selecting and deselecting. The boxes are emptied in either case, so a deselected
// row, or one without a record, leaves them empty and the listed controls disabled.
void TForm5::Form5ListView1SelectItem(TObject*, TListItem* Item, bool Selected) {
  // The setters below can raise the change handlers; without this count they would write
  // half-filled controls back into the record.
  ++FChanging;
  ClearStreamBoxes();
  DVDTitleRecord* title = Selected ? TitleRecord(Item) : nullptr;
  if (title) ShowTitleStreams(*title);
  for (TWinControl* control :
       std::initializer_list<TWinControl*>{SpinFrom, SpinTo, ComboBoxAudio, ComboBoxSubTitles, CheckBoxInterlace})
    control->SetEnabled(title != nullptr);
  --FChanging;
}

void TForm5::ShowTitleStreams(DVDTitleRecord& ATitle) {
  const DVDTitleInfo& info = ATitle.Info;
  const Integer chapters = info.ChapterCount();
  // The range is set before the position. Otherwise chapter 12 could be cut to 5 if the title
  // shown before had five chapters.
  SpinTo->SetMin(1);
  SpinTo->SetMax(chapters);
  SpinTo->SetPosition(ATitle.ToChapter);
  EditChapterTo->SetText(IntToStr(ATitle.ToChapter));
  SpinFrom->SetMin(1);
  SpinFrom->SetMax(chapters);
  SpinFrom->SetPosition(ATitle.FromChapter);
  EditChapterFrom->SetText(IntToStr(ATitle.FromChapter));

  // Entries are added in stream order, so a combo box index equals the stream index; SetTitleAudio
  // relies on this.
  const Integer audio = std::min(info.AudioCount(), DVDTitleInfo::MaxAudio);
  TStrings* items = ComboBoxAudio->Items();
  Integer chosen = -1;
  for (Integer i = 0; i < audio; ++i) {
    items->Add(StreamEntry(info.AudioDescription(i), info.AudioStreamID(i)));
    if (chosen < 0 && info.AudioStreamID(i) == ATitle.AudioID) chosen = i;
  }
  items->Add(audio > 0 ? u"Disable" : u"N/A");
  // The extra last entry is taken when no listed stream has the record's ID. With streams 0x80 and
  // 0x81, an AudioID of 0x81 selects index 1 and an AudioID of 0 selects index 2, "Disable".
  ComboBoxAudio->SetItemIndex(chosen >= 0 ? chosen : items->Count() - 1);

  const Integer subtitles = std::min(info.SubtitleCount(), DVDTitleInfo::MaxSubtitles);
  items = ComboBoxSubTitles->Items();
  chosen = -1;
  for (Integer i = 0; i < subtitles; ++i) {
    items->Add(StreamEntry(info.SubtitleDescription(i), info.SubtitleStreamID(i)));
    if (chosen < 0 && info.SubtitleStreamID(i) == ATitle.SubtitleID) chosen = i;
  }
  items->Add(subtitles > 0 ? u"Disable" : u"N/A");
  ComboBoxSubTitles->SetItemIndex(chosen >= 0 ? chosen : items->Count() - 1);

  CheckBoxInterlace->SetChecked(ATitle.Deinterlace != 0);
}

// The SetTitle methods dereference the selected row's record without a check, so they may be
// called only after this has returned true.
bool TForm5::CanEditSelectedTitle() const {
  return FChanging == 0 && TitleRecord(Form5ListView1->Selected()) != nullptr;
}

void TForm5::SetTitleAudio() {
  TListItem* item = Form5ListView1->Selected();
  DVDTitleRecord& title = *TitleRecord(item);
  const DVDTitleInfo& info = title.Info;
  const Integer k = ComboBoxAudio->ItemIndex();
  // The last entry, "Disable" or "N/A", lies just past the streams and fails this test, as does -1
  // for no choice. With two streams, index 2 goes on to store 0.
  if (k >= 0 && k < std::min(info.AudioCount(), DVDTitleInfo::MaxAudio)) {
    title.AudioID = info.AudioStreamID(k);
    // The row's cell is rewritten together with the record, so that the list shows the new choice
    // at once.
    item->SubItems()->SetStrings(tcAudio, DVDTitleScan::StreamText(title.AudioID, info.AudioLanguage(k)));
    return;
  }
  title.AudioID = 0;
  item->SubItems()->SetStrings(tcAudio, info.AudioCount() < 1 ? u"N/A" : u"Disable");
}

void TForm5::SetTitleSubtitle() {
  TListItem* item = Form5ListView1->Selected();
  DVDTitleRecord& title = *TitleRecord(item);
  const DVDTitleInfo& info = title.Info;
  const Integer k = ComboBoxSubTitles->ItemIndex();
  // Works as for audio: with three subtitle streams, indexes 0 to 2 store a stream's ID and index
  // 3 stores 0.
  if (k >= 0 && k < std::min(info.SubtitleCount(), DVDTitleInfo::MaxSubtitles)) {
    title.SubtitleID = info.SubtitleStreamID(k);
    item->SubItems()->SetStrings(tcSubtitles, DVDTitleScan::StreamText(title.SubtitleID, info.SubtitleLanguage(k)));
    return;
  }
  title.SubtitleID = 0;
  item->SubItems()->SetStrings(tcSubtitles, info.SubtitleCount() < 1 ? u"N/A" : u"Disable");
}

// Reads the spin control's position and not the edit's text, so the record gets a number even
// while the field is being typed in.
void TForm5::SetTitleFromChapter() { TitleRecord(Form5ListView1->Selected())->FromChapter = SpinFrom->Position(); }

void TForm5::SetTitleToChapter() { TitleRecord(Form5ListView1->Selected())->ToChapter = SpinTo->Position(); }

void TForm5::SetTitleDeinterlace() {
  // Checked is stored as -1, but ShowTitleStreams treats any nonzero value as checked.
  TitleRecord(Form5ListView1->Selected())->Deinterlace = CheckBoxInterlace->Checked() ? -1 : 0;
}

void TForm5::ComboBoxAudioChange(TObject*) {
  if (CanEditSelectedTitle()) SetTitleAudio();
}

void TForm5::ComboBoxSubTitlesChange(TObject*) {
  if (CanEditSelectedTitle()) SetTitleSubtitle();
}

void TForm5::EditChapterFromChange(TObject*) {
  if (CanEditSelectedTitle()) SetTitleFromChapter();
  // Without titles there is no chapter to choose, so the field is kept blank.
  if (Titles()->Count() == 0) EditChapterFrom->SetText(String());
}

void TForm5::EditChapterToChange(TObject*) {
  if (CanEditSelectedTitle()) SetTitleToChapter();
  if (Titles()->Count() == 0) EditChapterTo->SetText(String());
}

void TForm5::CheckBoxInterlaceClick(TObject*) {
  if (CanEditSelectedTitle()) SetTitleDeinterlace();
}

void TForm5::SpinFromChangingEx(TObject*, bool&, int16_t NewValue, TUpDownDirection Direction) {
  // Stepping From past To takes To along: with both at 5, a step up brings 6 and To moves to 6,
  // which keeps the range from turning around.
  if (Direction == updUp && NewValue > SpinTo->Position()) SpinTo->SetPosition(NewValue);
}

void TForm5::SpinToChangingEx(TObject*, bool&, int16_t NewValue, TUpDownDirection Direction) {
  // The mirror case: with both at 3, stepping To down to 2 moves From to 2 as well.
  if (Direction == updDown && NewValue < SpinFrom->Position()) SpinFrom->SetPosition(NewValue);
}

void TForm5::CheckBoxSelectAllTitlesClick(TObject*) {
  const bool all = CheckBoxSelectAllTitles->Checked();
  for (Integer i = 0; i < Titles()->Count(); ++i) Titles()->Item(i)->SetChecked(all);
}

// ---- output folder and OK ----------------------------------------------------------------

void TForm5::ButtonChooseOutputFolderClick(TObject*) {
  // the disc may be the target: a CD-ROM folder is taken as it is
  String folder = OutputFolderEdit->Text().empty() ? Settings::DefaultOutputFolder() : String();
  // A cancelled choice leaves the field as it was.
  if (UnitOpenDirectory::OpenDirectory(u"Select Output Folder", String(), folder)) OutputFolderEdit->SetText(folder);
}

// Also sets DVDName, which ButtonOKClick copies into the job's fields, so it has to run before
// they are filled. For target "D:\Out", label "MOVIE", "Title 3" and "avi", the name starts out as
// "D:\Out\MOVIE\Title 3.avi".
String TForm5::BuildOutputName(const String& ATitle, const String& AExtension, bool AThumbnail) {
  const String folder = IncludeTrailingPathDelimiter(OutputFolderEdit->Text());
  DVDName = Trim(SelectedDriveLabel());
  if (DVDName.empty()) DVDName = UntitledDVDName;
  // Only the folder gets the cleaned label; DVDName keeps the trimmed one, so "A/B" stays "A/B"
  // there.
  const String discFolder = folder + DiscFolderName(DVDName);
  try {
    ForceDirectories(discFolder);
  } catch (const Exception&) {
  }
  const String name = discFolder + PathDelim + ATitle + u"." + AExtension;
  // The outputs already listed are passed along, including those of titles added earlier in the
  // same OK click.
  return OutputNaming::GenerateOutputFile(name, u"." + AExtension, u"new",
                                          JobList ? JobDialog::ListedOutputs(*JobList) : std::vector<String>(),
                                          AThumbnail);
}

void TForm5::ButtonOKClick(TObject*) {
  bool anyChecked = false;
  for (Integer i = 0; i < Titles()->Count() && !anyChecked; ++i) anyChecked = Titles()->Item(i)->Checked();
  if (!anyChecked) return JobDialog::ShowInformation(NoTitleCheckedMessage);
  // Without a job list, or with an unknown profile, the click ends here silently and the dialog
  // stays open.
  if (!JobList || !JobList->JobList()) return;
  const String profile = ComboOutputFormat->Text();
  const Integer p = ProfileTable::FindProfile(profile);
  if (p < 0) return;
  const String extension = ProfileTable::OutputExtension(p);
  const TProfileTraits& traits = ProfileTable::Traits(profile);
  TStringList names;
  DVDTitleScan::BuildDVDSourceList(&names);
  const String label = SelectedDriveLabel();
  for (Integer i = 0; i < names.Count(); ++i) {
    String why;
    const Integer index = JobDialog::NewJobIndex(*JobList, why);
    // A negative index means that no job can be added, and why holds the reason to show. Jobs
    // added in earlier rounds stay, and the dialog still closes.
    if (index < 0) {
      JobDialog::ShowInformation(why);
      break;
    }
    // The number comes from the name, since i counts names and not titles: with titles 2 and 5
    // checked, i is 0 and 1.
    const Integer title = TitleNumber(names.Strings(i));
    const String source = DVDTitleScan::TitleSourceName(CurrentDVDDrive, label, title);
    DVDRipperSource = names.Strings(i);
    const String output = BuildOutputName(u"Title " + IntToStr(title), extension, traits.Thumbnail);
    TJobDialogFields fields;
    fields.DVDRipperSource = DVDRipperSource;
    fields.DVDName = DVDName;
    JobDialog::AddNamedJobRow(*JobList, index, TJobKind::RipDVD, profile, p, *FGrid, source, ComboBox1->Text(), output,
                              fields);
  }
  JobDialog::ShowLastJob(*JobList, profile);
  Close();
}

void TForm5::ButtonCANCELClick(TObject*) { Close(); }
