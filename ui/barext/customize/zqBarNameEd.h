#pragma once
// The dialog that asks for the name of a new or renamed toolbar or category.

#include "framework/Forms.h"

class TLabel;
class TEdit;
class TButton;
class TzqBar;
class TzqBarManager;

class TzqBarNameEd : public TForm {
  QV_CLASS(TzqBarNameEd, TForm)
 public:
  using TForm::TForm;

  TLabel* LName = nullptr;
  TEdit* EName = nullptr;
  TButton* BOK = nullptr;
  TButton* BCancel = nullptr;

  Integer Kind = 0;  // 0 a toolbar name, 1 a category name
  TzqBarManager* BarManager = nullptr;
  TzqBar* Bar = nullptr;  // the toolbar being renamed, nil otherwise

  // OK only while there is a name.
  void ENameChange(TObject* Sender);
  // A toolbar name another toolbar already has is refused, the dialog stays.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void Loaded() override;

 protected:
  void CreateParams(TCreateParams& Params) override;
};

namespace zqBarNameEd {

// AKind 0: a toolbar name (AMode 0 add, 1 rename); AKind 1: a category name
// (AMode 0 add, 1 insert, 2 rename). AName is the initial text and, when the
// dialog closes with OK, the name typed; false (AName unchanged) otherwise.
bool ShowNameDialog(String& AName, Integer AKind, Integer AMode, TzqBar* ABar, TzqBarManager* ABarManager);

// Fills the bars' name-dialog slot while the units run.
void RegisterUnit();

}  // namespace zqBarNameEd
