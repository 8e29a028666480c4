#pragma once
// The DVD ripper: the user picks a drive, checks the titles to rip, chooses
// the selected title's streams, chapters and deinterlacing, an output
// profile, its settings and a target folder; OK adds one "Rip DVD" job per
// checked title to the main window's job list and job table.
#include <memory>
#include <vector>

#include "app/ProfileGrid.h"
#include "framework/ComCtrls.h"
#include "framework/Forms.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TLabel;
class TPanel;
class TcxButton;
class TcxCategoryRow;
class TcxEditorRow;
class TcxListView;
class TcxVerticalGrid;
class IJobListHost;
struct DVDTitleRecord;

namespace Unit5DVDRipper {
extern const char16_t* const NoTitleCheckedMessage;
extern const char16_t* const UntitledDVDName;
// The folder a disc's jobs write into, named after its label: a label may
// hold path delimiters or be only dots, which would lead out of the target
// folder.
String DiscFolderName(const String& ALabel);
}  // namespace Unit5DVDRipper

// The title list's columns after the caption.
enum TTitleColumn : Integer { tcChapters = 0, tcDuration, tcAudio, tcSubtitles };

class TForm5 : public TForm {
  QV_CLASS(TForm5, TForm)
 public:
  using TForm::TForm;
  ~TForm5() override;

  TGroupBox* GroupBoxOutputFormat = nullptr;
  TComboBox* ComboOutputFormat = nullptr;
  TPanel* PanelProperties = nullptr;
  TcxVerticalGrid* cxVerticalGrid1 = nullptr;
  TcxCategoryRow* GridVideoCategory = nullptr;
  TcxCategoryRow* GridAudioCategory = nullptr;
  TLabel* LabelTargetFolder = nullptr;
  TEdit* OutputFolderEdit = nullptr;
  TcxButton* ButtonChooseOutputFolder = nullptr;
  TLabel* LabelDVDSource = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TcxButton* ButtonBrowseForOtherDVDSource = nullptr;
  TLabel* LabelTitles = nullptr;
  TcxListView* Form5ListView1 = nullptr;
  TCheckBox* CheckBoxSelectAllTitles = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* LabelAudio = nullptr;
  TComboBox* ComboBoxAudio = nullptr;
  TLabel* LabelSubTitles = nullptr;
  TComboBox* ComboBoxSubTitles = nullptr;
  TGroupBox* GroupBoxChapters = nullptr;
  TEdit* EditChapterFrom = nullptr;
  TUpDown* SpinFrom = nullptr;
  TEdit* EditChapterTo = nullptr;
  TUpDown* SpinTo = nullptr;
  TCheckBox* CheckBoxInterlace = nullptr;
  TcxButton* ButtonOK = nullptr;
  TcxButton* ButtonCANCEL = nullptr;

  // While above 0 the stream, chapter and deinterlace handlers do nothing.
  Integer FChanging = 0;
  // The drive root of the last list of "opendvd:" names.
  String CurrentDVDDrive;
  // The name and the volume label of the job being added.
  String DVDRipperSource;
  String DVDName;
  // The drive entries' roots ("D:\") and volume labels, in the order of
  // ComboBox1, which shows each drive by the folder its disc is mounted on.
  std::vector<String> DriveRoots, DriveLabels;
  // The selected entry's root and label; empty without one.
  String SelectedDriveRoot() const;
  String SelectedDriveLabel() const;
  // Where the DVD plug-in is loaded from.
  String ProgramFolder;
  // The main window's side (tests put a stand-in here).
  IJobListHost* JobList = nullptr;

  IProfileGrid& Grid() { return *FGrid; }
  TcxEditorRow* GridRow(Integer ARow) const { return FGridRows[ARow]; }
  // The title list's items.
  TListItems* Titles() const;
  // The record a row owns; null for a row of an invalid title.
  static DVDTitleRecord* TitleRecord(TListItem* AItem);
  // A title column's text.
  static String TitleCell(TListItem* AItem, TTitleColumn AColumn);
  // Keeps a title record for a row of the list, until the rows go.
  DVDTitleRecord* KeepTitleRecord(std::unique_ptr<DVDTitleRecord> ARecord);
  // Frees the records of all rows; their rows lose their data.
  void FreeTitleRecords();

  bool CanEditSelectedTitle() const;
  void ShowTitleStreams(DVDTitleRecord& ATitle);
  void SetTitleAudio();
  void SetTitleSubtitle();
  void SetTitleFromChapter();
  void SetTitleToChapter();
  void SetTitleDeinterlace();
  // Empties both stream boxes.
  void ClearStreamBoxes();

  // Handlers named in the form description.
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void ComboOutputFormatChange(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void Form5ListView1SelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void ComboBoxAudioChange(TObject* Sender);
  void ComboBoxSubTitlesChange(TObject* Sender);
  void EditChapterFromChange(TObject* Sender);
  void EditChapterToChange(TObject* Sender);
  void CheckBoxInterlaceClick(TObject* Sender);
  void SpinFromChangingEx(TObject* Sender, bool& AllowChange, int16_t NewValue, TUpDownDirection Direction);
  void SpinToChangingEx(TObject* Sender, bool& AllowChange, int16_t NewValue, TUpDownDirection Direction);
  void CheckBoxSelectAllTitlesClick(TObject* Sender);
  void ButtonChooseOutputFolderClick(TObject* Sender);
  void ButtonOKClick(TObject* Sender);
  void ButtonCANCELClick(TObject* Sender);
  void OutputFolderEditChange(TObject* Sender);

  void Loaded() override;

 protected:
  void Dispatch(TMessage& Message) override;

 private:
  void WMDeviceChange(TMessage& Message);
  void DeviceRemoved();
  // The output name of the title being added.
  String BuildOutputName(const String& ATitle, const String& AExtension, bool AThumbnail = false);

  TcxEditorRow* FGridRows[GridRowCount] = {};
  std::unique_ptr<IProfileGrid> FGrid;
  std::vector<std::unique_ptr<DVDTitleRecord>> FTitleRecords;
};

extern TForm5* Form5;
