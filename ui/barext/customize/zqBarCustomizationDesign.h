#pragma once
// The Customize dialog's Groups page in a form designer: the manager's item
// groups and the members of the selected one, with their actions.

#include <memory>

#include "core/Lists.h"
#include "framework/Controls.h"
#include "framework/StdCtrls.h"
#include "ui/foundation/cxClasses.h"

class TAction;
class TActionList;
class TListBox;
class TzqBarGroup;
class TzqBarCustomizationForm;

class TzqBarCustomizationFormGroupsHelper : public TObject {
  QV_CLASS(TzqBarCustomizationFormGroupsHelper, TObject)
 public:
  explicit TzqBarCustomizationFormGroupsHelper(TzqBarCustomizationForm* AForm);
  ~TzqBarCustomizationFormGroupsHelper() override;

  TActionList* alGroupCustomize = nullptr;
  TAction *aAddGroup = nullptr, *aDeleteGroup = nullptr, *aMoveUpGroup = nullptr, *aMoveDownGroup = nullptr,
          *aAddGroupItem = nullptr, *aDeleteGroupItem = nullptr, *aMoveUpGroupItem = nullptr,
          *aMoveDownGroupItem = nullptr;
  // The members chosen in the group-items list: the dialog's own, not the designer's.
  TList FSelectedGroupItems;

  // The only selected group, nil otherwise.
  TzqBarGroup* SelectedGroup() const;

  void aAddGroupExecute(TObject* Sender);
  void aDeleteGroupExecute(TObject* Sender);
  void aMoveGroupExecute(TObject* Sender);
  void aAddGroupItemExecute(TObject* Sender);
  void aDeleteGroupItemExecute(TObject* Sender);
  void aMoveGroupItemExecute(TObject* Sender);

 private:
  TAction* NewAction(const char16_t* AName, const char16_t* ACaption, const char16_t* AHint, Integer ATag,
                     void (TzqBarCustomizationFormGroupsHelper::*AHandler)(TObject*));
  void GroupsWndProc(TMessage& Message);
  void GroupItemsWndProc(TMessage& Message);
  void RefillGroups();
  void RefillGroupItems();
  void UpdateGroupItemActions();
  void GroupsChanged(TObject* Sender, TComponent* AComponent, TcxComponentCollectionNotification AAction);
  void GroupsClick(TObject* Sender);
  void GroupItemsClick(TObject* Sender);
  void ListKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void DrawEntry(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State);

  TzqBarCustomizationForm* FForm;
  TListBox* FGroups;
  TListBox* FGroupItems;
  TWndMethod FOldGroupsWndProc, FOldGroupItemsWndProc;
  TcxComponentListChangeEvent FOldGroupsChanged;
};
