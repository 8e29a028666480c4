#pragma once
// The base of the customization dialog: the bookkeeping of the one open
// dialog, the helpers that run its toolbars, categories and commands lists,
// the selection kept in step between the lists and the bars, the toolbar
// and command operations, and the selection controller that stands in for a
// form designer while a manager is customized at run time.

#include <memory>
#include <vector>

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "ui/barext/customize/zqBarCustomizationPainters.h"
#include "ui/bars/zqBarComponents.h"
#include "ui/foundation/cxClasses.h"

class TAction;
class TActionList;
class TBasicAction;
class TCustomListBox;
class TListBox;
class TzqBar;
class TzqBarItem;
class TzqBarManager;
class TzqBarPopupMenu;
class TcxCustomLookAndFeelPainter;
class TzqBarCustomCustomizationForm;

// Private messages of the dialog's lists.
namespace zqBarCustomCustomizationForm {
// wParam: the changed object or 0 (refill the list); lParam: the object's entry.
constexpr UINT WM_LISTREFRESH = 0x80C9;
// Select in the list what the designer has selected.
constexpr UINT WM_LISTSELECTFROMDESIGNER = 0x80CA;
// Update the actions that depend on the list's selection.
constexpr UINT WM_LISTUPDATEACTIONS = 0x80CB;
// Posted to the dialog, wParam a list box: a deferred full refresh of it.
constexpr UINT WM_LISTDEFERREDREFRESH = 0x80CC;
}  // namespace zqBarCustomCustomizationForm

// Stands in for the form designer while a manager is customized at run time:
// at most one toolbar and one item are selected.
class TzqBarRunTimeSelectionController : public TObject, public IzqBarDesigner {
  QV_CLASS(TzqBarRunTimeSelectionController, TObject)
 public:
  TzqBarRunTimeSelectionController();
  ~TzqBarRunTimeSelectionController() override;

  bool CanDeleteComponent(TComponent*) override { return true; }
  void GetSelection(TList* AList) override;
  TzqBarSelectionStatus GetSelectionStatus(TPersistent* AObject) override;
  bool IsComponentSelected(TPersistent* AObject) override;
  void SelectComponent(TPersistent* AObject, TzqBarSelectionOperation AOperation) override;
  void SetSelection(TList* AList) override;
  void ShowDefaultEventHandler(TComponent*) override {}
  String UniqueName(const String&) override { return String(); }

  TClosure<void(TObject* Sender, TComponent* AComponent)> OnSelectionChanged;
  Integer SelectionCount() const { return Integer(FSelectionList.size()); }

 private:
  void AddToSelection(TPersistent* AObject);
  void Purge();
  void Remove(TObject* AObject);
  void Changed(TPersistent* AObject);
  std::vector<TPersistent*> FSelectionList;
  std::vector<TcxObjectLink*> FLinks;
  Integer FUpdateCount = 0;
};

class TzqBarCustomizationFormListBoxHelper : public TObject {
  QV_CLASS(TzqBarCustomizationFormListBoxHelper, TObject)
 public:
  TzqBarCustomizationFormListBoxHelper(TzqBarCustomCustomizationForm* AOwner, TListBox* AListBox);
  ~TzqBarCustomizationFormListBoxHelper() override;

  TListBox* ListBox = nullptr;
  TWndMethod OldWndProc;
  TzqBarCustomCustomizationForm* Owner = nullptr;
  TzqBarManager* BarManager() const;
  TzqBarCustomizationFormPainterClass PainterClass() const;

  virtual void WndProc(TMessage& Message);

 protected:
  virtual void Refill() {}
  virtual void UpdateEntry(TObject* AObject, Integer AIndex) {}
  Integer FEntryHeight = 0;
};

class TzqBarCustomizationFormBarListHelper : public TzqBarCustomizationFormListBoxHelper {
  QV_CLASS(TzqBarCustomizationFormBarListHelper, TzqBarCustomizationFormListBoxHelper)
 public:
  TzqBarCustomizationFormBarListHelper(TzqBarCustomCustomizationForm* AOwner, TListBox* AListBox);
  void WndProc(TMessage& Message) override;

 protected:
  void Refill() override;
  void UpdateEntry(TObject* AObject, Integer AIndex) override;

 private:
  void Click(TObject* Sender);
  void DblClick(TObject* Sender);
  void DrawItem(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State);
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void KeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  // The entry under the client point when the point lies in its check-box cell, else -1.
  Integer CheckCellAt(const TPoint& P) const;
};

class TzqBarCustomizationFormCategoryListHelper : public TzqBarCustomizationFormListBoxHelper {
  QV_CLASS(TzqBarCustomizationFormCategoryListHelper, TzqBarCustomizationFormListBoxHelper)
 public:
  TzqBarCustomizationFormCategoryListHelper(TzqBarCustomCustomizationForm* AOwner, TListBox* AListBox);
  Integer FDraggingCategoryIndex = -1;

 protected:
  void Refill() override;

 private:
  void Click(TObject* Sender);
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
};

class TzqBarCustomizationFormItemsListHelper : public TzqBarCustomizationFormListBoxHelper {
  QV_CLASS(TzqBarCustomizationFormItemsListHelper, TzqBarCustomizationFormListBoxHelper)
 public:
  TzqBarCustomizationFormItemsListHelper(TzqBarCustomCustomizationForm* AOwner, TListBox* AListBox);
  void WndProc(TMessage& Message) override;

 protected:
  void Refill() override;
  void UpdateEntry(TObject* AObject, Integer AIndex) override;

 private:
  void Click(TObject* Sender);
  void DrawItem(TWinControl* Control, Integer Index, const TRect& Rect, TOwnerDrawState State);
  void MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void EraseBelowEntries(HDC DC);
};

class TzqBarCustomCustomizationForm : public TForm {
  QV_CLASS(TzqBarCustomCustomizationForm, TForm)
 public:
  // Use CreateEx: the manager is known before the form description is read.
  explicit TzqBarCustomCustomizationForm(TComponent* AOwner);
  ~TzqBarCustomCustomizationForm() override;
  // Creates the dialog of the manager from its class's form description.
  static TzqBarCustomCustomizationForm* CreateEx(TClass AClass, TzqBarManager* ABarManager);
  void AfterConstruction() override;

  // ---- published components ----
  TActionList* alCustomize = nullptr;
  TAction *aNewToolBar = nullptr, *aRenameToolBar = nullptr, *aDeleteToolBar = nullptr, *aResetToolBar = nullptr,
          *aAddItem = nullptr, *aDeleteItem = nullptr, *aMoveUpItem = nullptr, *aMoveDownItem = nullptr,
          *aSubMenuEditor = nullptr, *aClearItemList = nullptr;

  TzqBarManager* BarManager = nullptr;
  TListBox* CategoriesList() { return GetCategoriesList(); }
  TcxCustomLookAndFeelPainter* LookAndFeelPainter() const;
  TzqBarCustomizationFormPainterClass PainterClass() const { return GetPainterClass(); }
  // The toolbar of the only selected entry of the toolbars list, nil otherwise.
  TzqBar* SelectedBar();
  TList* SelectionList() const { return FSelectionList.get(); }
  TzqBarRunTimeSelectionController* RunTimeController() const { return FRunTimeController.get(); }

  // ---- virtual operations ----
  virtual void ShowHelp();
  virtual TColor GetItemsListColor() const;
  TzqBar* GetBarList(Integer AIndex);
  TzqBarItem* GetItemList(Integer AIndex);
  virtual TListBox* GetBarsListBox() = 0;
  virtual TListBox* GetCategoriesList() = 0;
  virtual TListBox* GetItemsListBox() = 0;
  virtual TzqBarCustomizationFormPainterClass GetPainterClass() const;
  virtual void ItemsChanged(TObject* Sender, TComponent* AComponent, TcxComponentCollectionNotification AAction);
  virtual void RefreshAllLists() = 0;
  virtual void InitializePages() {}
  virtual void RestoreManagerEvents();
  virtual void SetDescription(const String&) {}
  virtual void BarManagerStyleChanged();
  virtual void DesignSelectionChanged(TObject* Sender, TComponent* AComponent);
  virtual void SelectPage(Integer APageIndex) = 0;
  virtual void SwitchToItemsPage() = 0;
  virtual void UpdateHelpButton() = 0;
  virtual void UpdateOptions() = 0;
  // The dialog window follows the manager's main form being shown or hidden.
  void UpdateVisibility(const WINDOWPOS& AWindowPos);

  // ---- lists ----
  void RefreshListBox(TListBox* AListBox, TObject* AChanged = nullptr,
                      TcxComponentCollectionNotification AKind = ccnAdded);
  // Refreshes the list later, once: further queued refreshes of it are dropped.
  void PostRefreshListBox(TListBox* AListBox);
  void MakeSelectionVisible(TListBox* AListBox);
  void SynchronizeDesignerSelection(TListBox* AListBox);
  void SynchronizeListBox(TListBox* AListBox);
  void UpdateListActions(TListBox* AListBox, TBasicAction* AAddAction, bool (*ADeletionTest)(TObject*),
                         TBasicAction* AMoveDownAction, TBasicAction* AMoveUpAction, TBasicAction* ADeleteAction);
  void UpdateToolbarActions();
  void UpdateCommandActions();
  Integer FindSelectionNeighbour(TListBox* AListBox);
  void DeleteSelectedListObjects(TListBox* AListBox, bool ASelectAfterwards,
                                 const TClosure<void(TObject*)>& ARemove = {});
  // ADirection -1 moves the selection up, 1 down.
  void MoveSelectedObjects(TListBox* AListBox, TcxComponentList* AList, Integer ADirection);
  // Toggles a closable toolbar; beeps for one that cannot close.
  void ToggleBarVisible(TzqBar* ABar);
  bool CanDeleteBar(TzqBar* ABar);
  // The items of the current category shown in the commands list.
  Integer CurrentCategory();

  // ---- published handlers ----
  void aNewToolBarExecute(TObject* Sender);
  void aRenameToolBarExecute(TObject* Sender);
  void aDeleteToolBarExecute(TObject* Sender);
  void aResetToolBarExecute(TObject* Sender);
  void aMoveItemExecute(TObject* Sender);

  // ---- editing in a form designer: commands and categories ----
  void aAddItemExecute(TObject* Sender);
  void aDeleteItemExecute(TObject* Sender);
  void aSubMenuEditorExecute(TObject* Sender);
  void aClearItemListExecute(TObject* Sender);
  void CategoriesAddClick(TObject* Sender);
  void CategoriesInsertClick(TObject* Sender);
  void CategoriesRenameClick(TObject* Sender);
  void CategoriesDeleteClick(TObject* Sender);
  // More than one category, one current, and every listed command may go.
  bool CanDeleteCategory();
  void CategoriesVisibleClick(TObject* Sender);
  void CategoriesItemsVisibleChange(TObject* Sender);
  void CategoriesPopupMenuPopup(TObject* Sender);
  void CommandsPopupMenuPopup(TObject* Sender);
  void CommandsAddClick(TObject* Sender);
  void CommandsDeleteClick(TObject* Sender);
  void CommandsClearClick(TObject* Sender);
  void CommandsMoveUpClick(TObject* Sender);
  void CommandsMoveDownClick(TObject* Sender);
  void CommandsSubMenuEditorClick(TObject* Sender);

  // The internal manager of the design-time popups, with its items; nil at run time.
  TzqBarManager* BarManager1 = nullptr;
  TzqBarPopupMenu *CategoriesPopupMenu = nullptr, *CommandsPopupMenu = nullptr;
  TzqBarItem *CategoriesAdd = nullptr, *CategoriesInsert = nullptr, *CategoriesRename = nullptr,
             *CategoriesVisible = nullptr, *CategoriesItemsVisible = nullptr, *CategoriesDelete = nullptr,
             *CommandsAdd = nullptr, *CommandsDelete = nullptr, *CommandsClear = nullptr, *CommandsMoveUp = nullptr,
             *CommandsMoveDown = nullptr, *CommandsSubMenuEditor = nullptr;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void BarsChanged(TObject* Sender, TcxComponentCollectionItem* AItem, TcxComponentCollectionNotification AAction);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormDestroyed(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormHide(TObject* Sender);
  void DisableOtherWindows();
  void EnableDisabledWindows();
  bool HandleMouseWheel(TMessage& Message);
  void HandleNCHitTest(TMessage& Message);
  // Binds the command actions and, in a form designer, the lists' keys and double click.
  void InitializeDesignTimeEditing();
  void DesignCategoriesKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void DesignItemsKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void DesignItemsDblClick(TObject* Sender);
  void DesignCategoriesMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void DesignCategoriesDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  void DesignCategoriesEndDrag(TObject* Sender, TObject* Target, Integer X, Integer Y);
  void DesignItemsMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void CreateDesignTimePopups();
  TMouseEvent FOldCategoriesMouseDown;
  Integer FDraggingCategoryIndex = -1;

  TListBox* FAlreadySynchronous = nullptr;
  std::unique_ptr<TzqBarCustomizationFormListBoxHelper> FBarListBoxHelper, FCategoryListBoxHelper, FItemsListBoxHelper;
  TcxComponentCollectionChangeEvent FBarsOldChangeEvent;
  std::vector<HWND> FDisabledWindows;
  std::vector<TzqBarManager*> FFloatingDisabledManagers;
  TcxComponentListChangeEvent FItemsOldChangeEvent;
  std::unique_ptr<TList> FSelectionList;
  std::unique_ptr<TzqBarRunTimeSelectionController> FRunTimeController;
  bool FDestroying = false;
};

namespace zqBarCustomCustomizationForm {

TzqBarCustomCustomizationForm* CustomizationFormInstance();
// The class that opening creates.
extern TClass CustomizationFormClass;
// Opens (when none is open) or closes the manager's dialog.
void ShowCustomizationForm(TzqBarManager* ABarManager, bool AShow);
void NotifyBarManagerStyleChanged();
void UpdateCustomizationHelpButton();
void UpdateCustomizationOptions();
// The form takes the manager's font name and character set.
void AssignBarManagerFont(TCustomForm* AForm, TzqBarManager* ABarManager);
// The visible toolbars of every manager but this one are laid out and drawn again.
void RepaintOtherManagersBars(TzqBarManager* AExcept);

void RegisterUnit();

}  // namespace zqBarCustomCustomizationForm
