#pragma once
// The small modal dialog that asks for the caption of a new category row.

#include "framework/Forms.h"

class TLabel;
class TBevel;
class TcxButton;
class TcxTextEdit;
class TcxLookAndFeel;

class TfmCreateCategory : public TForm {
  QV_CLASS(TfmCreateCategory, TForm)
 public:
  using TForm::TForm;

  TLabel* lbCaption = nullptr;
  TBevel* Bevel = nullptr;
  TcxButton* btOK = nullptr;
  TcxButton* btCancel = nullptr;
  TcxTextEdit* edCaption = nullptr;

  void FormCreate(TObject* Sender);
  // The owner form's font name; the buttons and the edit follow the look and feel.
  void Prepare(TCustomForm* AOwnerForm, TcxLookAndFeel* ALookAndFeel);
  // OK only with a caption (spaces count).
  void edCaptionPropertiesChange(TObject* Sender);
  void Loaded() override;
};

namespace cxVGridNewCategory {
// Asks for a caption, starting from ACaption; True with the caption typed
// when the dialog closes with OK, False (ACaption unchanged) otherwise.
bool ShowNewCategoryDialog(TCustomForm* AOwner, String& ACaption, TcxLookAndFeel* ALookAndFeel);
}  // namespace cxVGridNewCategory
