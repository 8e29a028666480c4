#pragma once
// The settings dialog: its check boxes are the user's switches. A change of
// a box or of the sound file writes through to Settings::ConverterSettings(),
// which the job logic and the other windows read.
#include "core/Events.h"
#include "framework/Forms.h"

class TCheckBox;
class TEdit;
class TGroupBox;
class TLabel;
class TOpenDialog;
class TSpeedButton;
class TcxButton;
namespace qvApp {
struct TConverterSettings;
}

class TForm6 : public TForm {
  QV_CLASS(TForm6, TForm)
 public:
  using TForm::TForm;
  ~TForm6() override;

  TGroupBox* GroupBoxGeneral = nullptr;
  TGroupBox* GroupBoxPlayer = nullptr;
  TCheckBox* CheckBoxOverWriteFile = nullptr;
  TCheckBox* CheckBoxPlaySound = nullptr;
  TEdit* EditPlaySound = nullptr;
  TSpeedButton* ButtonBrowseForSoundFile = nullptr;
  TCheckBox* CheckBoxAddSuffix = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TCheckBox* CheckBoxShowPlayer = nullptr;
  TCheckBox* CheckBoxPreview = nullptr;
  TcxButton* ButtonCancel = nullptr;
  TcxButton* cxButton1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;

  // The player box was clicked: the main window shows or hides its player
  // panel at once, as the box now says.
  TNotifyEvent OnShowPlayerChange;

  // Puts stored settings into the boxes and the sound field.
  void ShowSettings(const qvApp::TConverterSettings& settings);

  void ButtonBrowseForSoundFileClick(TObject* Sender);
  void CheckBoxShowPlayerClick(TObject* Sender);
  void CheckBoxClick(TObject* Sender);
  void EditPlaySoundChange(TObject* Sender);
  void ButtonCancelClick(TObject* Sender);
  void cxButton1Click(TObject* Sender);

  void Loaded() override;

 private:
  // Copies a box into the settings the program runs with.
  void WriteThrough(TObject* Box);
};

extern TForm6* Form6;
