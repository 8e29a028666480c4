#pragma once
// The dialog that picks the items and groups to add to an item group.

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

class TButton;
class TListBox;
class TPanel;
class TzqBarGroup;

class TfrmAddGroupItems : public TForm {
  QV_CLASS(TfrmAddGroupItems, TForm)
 public:
  using TForm::TForm;
  ~TfrmAddGroupItems() override;

  TListBox* lbGroupItems = nullptr;
  TPanel* pnlButtons = nullptr;
  TButton* btnOk = nullptr;
  TButton* btnCancel = nullptr;

  TzqBarGroup* Group() const { return FGroup; }
  // Lists the manager's other groups and its items by category.
  void SetGroup(TzqBarGroup* Value);
  TList* GroupItems = nullptr;  // receives the chosen components on OK

  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void lbGroupItemsDrawItem(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State);
  void Loaded() override;

 private:
  void ListBoxWndProc(TMessage& Message);
  void FillBelowEntries();

  TzqBarGroup* FGroup = nullptr;
  TWndMethod PrevListBoxWndProc;
};

namespace zqBarAddGroupItemsEd {

// True for OK; AGroupItems then holds the chosen components.
bool ShowAddGroupItemsDialog(TzqBarGroup* AGroup, TList* AGroupItems);

void RegisterUnit();

}  // namespace zqBarAddGroupItemsEd
