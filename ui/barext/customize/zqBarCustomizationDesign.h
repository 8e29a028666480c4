#pragma once
// The Customize dialog's design-time pages: All commands (every command with
// its name, caption, links and shortcut) and Groups (the manager's item
// groups and the members of the selected one, with their actions).

#include <memory>

#include "core/Lists.h"
#include "framework/Controls.h"
#include "framework/StdCtrls.h"
#include "ui/foundation/cxClasses.h"

class TAction;
class TActionList;
class TListBox;
class TzqBarGroup;
class TzqBarItem;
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
  // A command of the manager was added, changed or is going.
  void ItemsChanged(TComponent* AComponent, TcxComponentCollectionNotification AAction);

  void aAddGroupExecute(TObject* Sender);
  void aDeleteGroupExecute(TObject* Sender);
  void aMoveGroupExecute(TObject* Sender);
  void aAddGroupItemExecute(TObject* Sender);
  void aDeleteGroupItemExecute(TObject* Sender);
  void aMoveGroupItemExecute(TObject* Sender);

 private:
  TAction* NewAction(const char16_t* AName, const char16_t* ACaption, const char16_t* AHint, Integer ATag,
                     Integer AImageIndex, void (TzqBarCustomizationFormGroupsHelper::*AHandler)(TObject*));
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

class TzqBarManager;
class TzqBarItemLink;

class TzqBarCustomizationFormAllCommandsHelper : public TObject {
  QV_CLASS(TzqBarCustomizationFormAllCommandsHelper, TObject)
 public:
  explicit TzqBarCustomizationFormAllCommandsHelper(TzqBarCustomizationForm* AForm);
  ~TzqBarCustomizationFormAllCommandsHelper() override;

  // Name, caption, links and shortcut: the widest text of each over all entries.
  Integer ColumnWidth(Integer AColumn) const { return FColumnWidths[AColumn]; }
  static String ColumnText(TzqBarItem* AItem, Integer AColumn);

 private:
  void WndProc(TMessage& Message);
  void Refill();
  void DrawEntry(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State);
  void PaintLinesBelowEntries();
  void Click(TObject* Sender);
  void KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FilterClick(TObject* Sender);
  void LinkAdded(TzqBarManager* Sender, TzqBarItemLink* AItemLink);
  void LinkChanged(TzqBarManager* Sender, TzqBarItemLink* AItemLink);
  void LinkDeleted(TzqBarManager* Sender, TzqBarItemLink* AItemLink);
  void ItemsChanged(TObject* Sender, TComponent* AComponent, TcxComponentCollectionNotification AAction);

  TzqBarCustomizationForm* FForm;
  TListBox* FList;
  TWndMethod FOldWndProc;
  TcxComponentListChangeEvent FOldItemsChanged;
  // The manager's own link handlers, called on and given back when the page goes.
  TzqBarItemLinkEvent FOldLinkAdd, FOldLinkChange, FOldLinkDelete;
  Integer FColumnWidths[4] = {0, 0, 0, 0};
};
