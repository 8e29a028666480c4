#pragma once
// The join dialog: two or more sources, one output profile with its settings
// and an output folder. OK appends one "Join" job that converts the sources,
// in list order, into one output; its further sources go to the job's join
// list.
#include <memory>

#include "app/ProfileGrid.h"
#include "framework/Forms.h"

class IJobListHost;
class TComboBox;
class TGroupBox;
class TLabel;
class TOpenDialog;
class TcxButton;
class TcxCategoryRow;
class TcxEditorRow;
class TcxListView;
class TcxTextEdit;
class TcxVerticalGrid;

namespace Unit4JoinFile {
extern const char16_t* const TooFewFilesMessage;
}  // namespace Unit4JoinFile

class TForm4 : public TForm {
  QV_CLASS(TForm4, TForm)
 public:
  using TForm::TForm;
  ~TForm4() override;

  TcxListView* Form4ListView1 = nullptr;
  TcxButton* AddFileButton = nullptr;
  TcxButton* ButtonRemoveSelected = nullptr;
  TcxButton* ButtonClearAllFiles = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TLabel* LabelOutputFormat = nullptr;
  TComboBox* ComboOutputFormat = nullptr;
  TGroupBox* GroupBoxProperties = nullptr;
  TcxVerticalGrid* cxVerticalGrid1 = nullptr;
  TcxCategoryRow* GridVideoCategory = nullptr;
  TLabel* LabelTargetFolder = nullptr;
  TcxTextEdit* OutputFolderEdit = nullptr;
  TcxButton* ButtonChooseOutputFolder = nullptr;
  TcxButton* ButtonOK = nullptr;
  TcxButton* ButtonCancel = nullptr;

  IJobListHost* JobListHost() const { return FHost; }
  void SetJobListHost(IJobListHost* AHost) { FHost = AHost; }
  TcxEditorRow* GridRow(Integer ARow) const { return FGridRows[ARow]; }
  IProfileGrid& Grid() { return *FGrid; }
  // Puts a stored folder into the output-folder field.
  void ShowOutputFolder(const String& AFolder);
  const String& OutputExtension() const { return FOutputExtension; }

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void ComboOutputFormatChange(TObject* Sender);
  void AddFileButtonClick(TObject* Sender);
  void ButtonRemoveSelectedClick(TObject* Sender);
  void ButtonClearAllFilesClick(TObject* Sender);
  void ButtonChooseOutputFolderClick(TObject* Sender);
  void ButtonOKClick(TObject* Sender);
  void ButtonCancelClick(TObject* Sender);

  void Loaded() override;

 private:
  TcxEditorRow* FGridRows[GridRowCount] = {};
  std::unique_ptr<IProfileGrid> FGrid;
  IJobListHost* FHost = nullptr;
  String FOutputExtension;
};

extern TForm4* Form4;
