/*
 * Moves values between the settings dialog's controls and the settings object the running program
 * shares. ShowSettings fills the controls from a given set; from then on a click or an edit runs a
 * handler that writes the new value straight back. The check boxes share WriteThrough, which finds
 * the field belonging to the box that raised the event. Loaded has to bind the controls before
 * values can move either way.
 */
#include "app/Unit6Settings.h"

#include <utility>

#include "app/FormFields.h"
#include "app/Settings.h"
#include "core/TypInfo.h"
#include "framework/Buttons.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "ui/controls/cxButtons.h"

// The destructor resets this when the instance it points to goes, so others can test it for null.
TForm6* Form6 = nullptr;

namespace {
constexpr TMethodEntry Form6Methods[] = {
    QV_METHOD(TForm6, ButtonBrowseForSoundFileClick),
    QV_METHOD(TForm6, CheckBoxShowPlayerClick),
    QV_METHOD(TForm6, CheckBoxClick),
    QV_METHOD(TForm6, EditPlaySoundChange),
    QV_METHOD(TForm6, ButtonCancelClick),
    QV_METHOD(TForm6, cxButton1Click),
};
const bool Form6Registered = (RegisterClass(TForm6::StaticClass()), true);
}  // namespace

QV_CLASS_IMPL_METHODS(TForm6, TForm, Form6Methods)

TForm6::~TForm6() {
  if (Form6 == this) Form6 = nullptr;
}

void TForm6::Loaded() {
  TForm::Loaded();
  using FormFields::Find;
  GroupBoxGeneral = Find<TGroupBox>(this, u"GroupBoxGeneral");
  GroupBoxPlayer = Find<TGroupBox>(this, u"GroupBoxPlayer");
  CheckBoxOverWriteFile = Find<TCheckBox>(this, u"CheckBoxOverWriteFile");
  CheckBoxPlaySound = Find<TCheckBox>(this, u"CheckBoxPlaySound");
  EditPlaySound = Find<TEdit>(this, u"EditPlaySound");
  ButtonBrowseForSoundFile = Find<TSpeedButton>(this, u"ButtonBrowseForSoundFile");
  CheckBoxAddSuffix = Find<TCheckBox>(this, u"CheckBoxAddSuffix");
  Label1 = Find<TLabel>(this, u"Label1");
  Label2 = Find<TLabel>(this, u"Label2");
  CheckBoxShowPlayer = Find<TCheckBox>(this, u"CheckBoxShowPlayer");
  CheckBoxPreview = Find<TCheckBox>(this, u"CheckBoxPreview");
  ButtonCancel = Find<TcxButton>(this, u"ButtonCancel");
  cxButton1 = Find<TcxButton>(this, u"cxButton1");
  OpenDialog1 = Find<TOpenDialog>(this, u"OpenDialog1");
}

void TForm6::ShowSettings(const qvApp::TConverterSettings& stored) {
  // Each box writes through as it changes: work from a copy, which may be
  // the very settings the boxes write to.
  const qvApp::TConverterSettings settings = stored;
  EditPlaySound->SetText(settings.SoundFile);
  CheckBoxOverWriteFile->SetChecked(settings.Overwrite);
  CheckBoxPlaySound->SetChecked(settings.PlaySound);
  CheckBoxShowPlayer->SetChecked(settings.ShowPlayer);
  CheckBoxPreview->SetChecked(settings.Preview);
}

void TForm6::WriteThrough(TObject* Box) {
  qvApp::TConverterSettings& settings = Settings::ConverterSettings();
  // Pairs each box with the field it controls; a new switch needs an entry here, or its clicks
  // change nothing.
  const std::pair<TCheckBox*, bool*> boxes[] = {
      {CheckBoxOverWriteFile, &settings.Overwrite}, {CheckBoxPlaySound, &settings.PlaySound},
      {CheckBoxAddSuffix, &settings.AddSuffix},     {CheckBoxShowPlayer, &settings.ShowPlayer},
      {CheckBoxPreview, &settings.Preview},
  };
  // The sender is matched by address, so an object that is not in the table leaves the settings
  // untouched.
  for (const auto& [box, value] : boxes)
    if (box == Box) *value = box->Checked();
}

void TForm6::ButtonBrowseForSoundFileClick(TObject*) {
  OpenDialog1->SetFilter(u"Wave File (*.wav)|*.wav|");
  // Cancelling keeps the current sound file.
  if (!OpenDialog1->Execute()) return;
  OpenDialog1->SetOptions(TOpenOptions{ofAllowMultiSelect, ofFileMustExist, ofEnableSizing, ofHideReadOnly});
  // Changing the text raises EditPlaySoundChange, which stores the path, so nothing is written to
  // the settings here.
  EditPlaySound->SetText(OpenDialog1->FileName());
}

void TForm6::CheckBoxShowPlayerClick(TObject* Sender) {
  // The setting is written before the event is raised, so a listener that reads ShowPlayer gets
  // the new value. The event may be unassigned.
  WriteThrough(Sender);
  if (OnShowPlayerChange) OnShowPlayerChange(this);
}

void TForm6::CheckBoxClick(TObject* Sender) { WriteThrough(Sender); }

void TForm6::EditPlaySoundChange(TObject*) { Settings::ConverterSettings().SoundFile = EditPlaySound->Text(); }

// The boxes took effect as they were clicked: both buttons only close.
void TForm6::ButtonCancelClick(TObject*) { Close(); }

void TForm6::cxButton1Click(TObject*) { Close(); }
