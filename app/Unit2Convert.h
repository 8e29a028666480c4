#pragma once
// The convert dialog: source files, one output profile with its settings and
// an output folder. OK appends one "Convert" job per source to the main
// window's job list and shows the last one in the main window's grid.
#include <memory>

#include "app/ProfileGrid.h"
#include "framework/Forms.h"

class IJobListHost;
class TComboBox;
class TGroupBox;
class TLabel;
class TListView;
class TOpenDialog;
class TcxButton;
class TcxCategoryRow;
class TcxEditorRow;
class TcxListView;
class TcxTextEdit;
class TcxVerticalGrid;

namespace Unit2Convert {
// The open dialog's filter of the convert, split and join dialogs: 24 pairs
// of description and patterns, each part followed by "|".
String GetOpenDialogFilter();

extern const char16_t* const NoFileMessage;
}  // namespace Unit2Convert

class TForm2 : public TForm {
  QV_CLASS(TForm2, TForm)
 public:
  using TForm::TForm;
  ~TForm2() override;

  TcxListView* Form2ListView1 = nullptr;
  TComboBox* ComboOutputFormat = nullptr;
  TGroupBox* GroupBoxProperties = nullptr;
  TcxVerticalGrid* cxVerticalGrid1 = nullptr;
  TcxCategoryRow* GridVideoCategory = nullptr;
  TcxCategoryRow* GridAudioCategory = nullptr;
  TcxTextEdit* OutputFolderEdit = nullptr;
  TLabel* LabelTargetFolder = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TcxButton* ButtonAddFiles = nullptr;
  TcxButton* ButtonDeleteFile = nullptr;
  TcxButton* ButtonClearAll = nullptr;
  TcxButton* ButtonOutputFolder = nullptr;
  TcxButton* ButtonOK = nullptr;
  TcxButton* ButtonCancel = nullptr;

  // Where the jobs go; the main window hands itself over at start-up.
  IJobListHost* JobListHost() const { return FHost; }
  void SetJobListHost(IJobListHost* AHost) { FHost = AHost; }
  TcxEditorRow* GridRow(Integer ARow) const { return FGridRows[ARow]; }
  IProfileGrid& Grid() { return *FGrid; }
  // What "Convert Video" does: the dialog shown modeless with no files.
  void ShowWithEmptyList();
  // Puts a stored folder into the output-folder field.
  void ShowOutputFolder(const String& AFolder);
  // The extension the outputs of the last confirmed jobs got.
  const String& OutputExtension() const { return FOutputExtension; }

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void ComboOutputFormatChange(TObject* Sender);
  void ButtonAddFilesClick(TObject* Sender);
  void ButtonDeleteFileClick(TObject* Sender);
  void ButtonClearAllClick(TObject* Sender);
  void ButtonOutputFolderClick(TObject* Sender);
  void ButtonOKClick(TObject* Sender);
  void ButtonCancelClick(TObject* Sender);

  void Loaded() override;

 private:
  // Appends the job of one source; false when the job list is full.
  bool AddJob(const String& ASource, Integer AProfile);

  TcxEditorRow* FGridRows[GridRowCount] = {};
  std::unique_ptr<IProfileGrid> FGrid;
  IJobListHost* FHost = nullptr;
  String FOutputExtension;
};

extern TForm2* Form2;
