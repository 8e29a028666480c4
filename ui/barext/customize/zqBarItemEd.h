#pragma once
// The dialog that creates a new bar item of a chosen class in a category.

#include "framework/Forms.h"

class TLabel;
class TEdit;
class TButton;
class TComboBox;
class TzqBarItem;
class TzqBarManager;

class TzqBarItemAddEditor : public TForm {
  QV_CLASS(TzqBarItemAddEditor, TForm)
 public:
  using TForm::TForm;

  TComboBox* ComboBox1 = nullptr;  // the item classes
  TComboBox* ComboBox2 = nullptr;  // the categories
  TEdit* Edit1 = nullptr;          // the name
  TEdit* Edit2 = nullptr;          // the caption
  TButton* BOk = nullptr;
  TButton* BCancel = nullptr;

  TzqBarManager* BarManager = nullptr;
  TzqBarItem* ABarItem = nullptr;  // the item created by OK

  // The chosen class: a fresh name for it.
  void ComboBox1Change(TObject* Sender);
  void FormShow(TObject* Sender);
  // Creates the item; a name the item refuses keeps the dialog open with a fresh one.
  void BOkClick(TObject* Sender);
  void Loaded() override;

  // The class chosen in ComboBox1, nil without one.
  TClass SelectedClass() const;
};

namespace zqBarItemEd {

// The new item, nil when the dialog was cancelled. ACategoryIndex out of the
// manager's categories preselects the first one.
TzqBarItem* ShowItemAddEditor(TzqBarManager* ABarManager, Integer ACategoryIndex);

void RegisterUnit();

}  // namespace zqBarItemEd
