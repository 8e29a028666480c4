// The customization dialog as an editor of the manager's contents inside a
// form designer: commands added, deleted, cleared and their sub menus edited;
// categories added, inserted, renamed and deleted.

#include <algorithm>

#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "framework/ActnList.h"
#include "framework/StdCtrls.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarCustomCustomizationForm.h"
#include "ui/barext/customize/zqBarItemEd.h"
#include "ui/barext/customize/zqBarNameEd.h"
#include "ui/barext/customize/zqBarPopupMenuEd.h"
#include "ui/barext/customize/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/zqCore.h"

namespace zqBarCustomizationDesign {
namespace {

void FocusDesignList(TListBox* AList) {
  if (AList && AList->CanFocus()) AList->SetFocus();
}

// OK and Cancel with a warning icon; true for OK.
bool ConfirmDesignChange(const TResStringRec* AText, const String& AName) {
  return zqBar::MessageBoxWithAppTitle(Format(ResolveResourceString(AText), {AName}), MB_OKCANCEL | MB_ICONWARNING) ==
         IDOK;
}

bool NoShiftKeys(TShiftState AShift) {
  return !AShift.Contains(ssShift) && !AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt);
}

}  // namespace
}  // namespace zqBarCustomizationDesign

using zqBarCustomizationDesign::ConfirmDesignChange;
using zqBarCustomizationDesign::FocusDesignList;

void TzqBarCustomCustomizationForm::InitializeDesignTimeEditing() {
  aAddItem->SetOnExecute(TNotifyEvent(this, &TzqBarCustomCustomizationForm::aAddItemExecute));
  aDeleteItem->SetOnExecute(TNotifyEvent(this, &TzqBarCustomCustomizationForm::aDeleteItemExecute));
  aSubMenuEditor->SetOnExecute(TNotifyEvent(this, &TzqBarCustomCustomizationForm::aSubMenuEditorExecute));
  aClearItemList->SetOnExecute(TNotifyEvent(this, &TzqBarCustomCustomizationForm::aClearItemListExecute));
  if (!BarManager || !BarManager->Designing()) return;
  GetCategoriesList()->SetOnKeyDown(TKeyEvent(this, &TzqBarCustomCustomizationForm::DesignCategoriesKeyDown));
  GetItemsListBox()->SetOnKeyDown(TKeyEvent(this, &TzqBarCustomCustomizationForm::DesignItemsKeyDown));
  GetItemsListBox()->SetOnDblClick(TNotifyEvent(this, &TzqBarCustomCustomizationForm::DesignItemsDblClick));
}

// ---- commands ----

void TzqBarCustomCustomizationForm::aAddItemExecute(TObject*) {
  TzqBarItem* item = nullptr;
  {
    BarManager->ItemList()->BeginUpdate();
    auto end = ScopeExit([this] { BarManager->ItemList()->EndUpdate(); });
    item = zqBarItemEd::ShowItemAddEditor(BarManager, CurrentCategory());
  }
  if (item) BarManager->SelectInDesigner(item, soExclusive);
  FocusDesignList(GetItemsListBox());
}

void TzqBarCustomCustomizationForm::aDeleteItemExecute(TObject*) {
  DeleteSelectedListObjects(GetItemsListBox(), true);
  FocusDesignList(GetItemsListBox());
}

void TzqBarCustomCustomizationForm::aSubMenuEditorExecute(TObject*) {
  TListBox* list = GetItemsListBox();
  FocusDesignList(list);
  if (TzqBarItemLinks* links = zqBar::LinksOfOwner(GetItemList(list->ItemIndex())))
    zqBarPopupMenuEd::ShowSubMenuEditor(links);
}

void TzqBarCustomCustomizationForm::aClearItemListExecute(TObject*) {
  TListBox* list = GetItemsListBox();
  const Integer category = CurrentCategory();
  if (category < 0) return;
  if (!ConfirmDesignChange(&zqSBAR_WANTTOCLEARCOMMANDS, BarManager->Categories()->Strings(category))) return;
  {
    list->Items()->BeginUpdate();
    auto end = ScopeExit([list] { list->Items()->EndUpdate(); });
    for (Integer i = 0; i < list->Items()->Count(); ++i) list->SetSelected(i, true);
    DeleteSelectedListObjects(list, true);
  }
  FocusDesignList(list);
}

void TzqBarCustomCustomizationForm::DesignItemsKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt) &&
      (Key == VK_UP || Key == VK_DOWN)) {
    (Key == VK_UP ? aMoveUpItem : aMoveDownItem)->Execute();
    Key = 0;
    return;
  }
  if (!zqBarCustomizationDesign::NoShiftKeys(Shift)) return;
  if (Key == VK_INSERT) {
    aAddItem->Execute();
    Key = 0;
  } else if (Key == VK_DELETE) {
    aDeleteItem->Execute();
    Key = 0;
  }
}

void TzqBarCustomCustomizationForm::DesignItemsDblClick(TObject*) {
  TzqBarItem* item = GetItemList(GetItemsListBox()->ItemIndex());
  if (item && BarManager->Designer()) BarManager->Designer()->ShowDefaultEventHandler(item);
}

// ---- categories ----

bool TzqBarCustomCustomizationForm::CanDeleteCategory() {
  if (BarManager->Categories()->Count() < 2 || CurrentCategory() < 0) return false;
  IzqBarDesigner* designer = BarManager->Designer();
  TListBox* list = GetItemsListBox();
  for (Integer i = 0; i < list->Items()->Count(); ++i)
    if (designer && !designer->CanDeleteComponent(GetItemList(i))) return false;
  return true;
}

void TzqBarCustomCustomizationForm::CategoriesAddClick(TObject*) {
  TListBox* list = GetCategoriesList();
  String name;
  if (zqBarNameEd::ShowNameDialog(name, 1, 0, nullptr, BarManager)) {
    BarManager->Categories()->Add(name);
    list->Items()->Add(name);
    list->SetItemIndex(list->Items()->Count() - 1);
    RefreshListBox(GetItemsListBox());
  }
  FocusDesignList(list);
}

void TzqBarCustomCustomizationForm::CategoriesInsertClick(TObject*) {
  TListBox* list = GetCategoriesList();
  const Integer index = list->ItemIndex();
  String name;
  if (index >= 0 && zqBarNameEd::ShowNameDialog(name, 1, 1, nullptr, BarManager)) {
    BarManager->Categories()->Insert(index, name);
    list->Items()->Insert(index, name);
    list->SetItemIndex(index);
    RefreshListBox(GetItemsListBox());
  }
  FocusDesignList(list);
}

void TzqBarCustomCustomizationForm::CategoriesRenameClick(TObject*) {
  TListBox* list = GetCategoriesList();
  const Integer index = list->ItemIndex();
  if (index >= 0) {
    String name = BarManager->Categories()->Strings(index);
    if (zqBarNameEd::ShowNameDialog(name, 1, 2, nullptr, BarManager)) {
      BarManager->Categories()->SetStrings(index, name);
      list->Items()->SetStrings(index, name);
      list->SetItemIndex(index);
    }
  }
  FocusDesignList(list);
}

void TzqBarCustomCustomizationForm::CategoriesDeleteClick(TObject*) {
  TListBox* list = GetCategoriesList();
  auto focus = ScopeExit([list] { FocusDesignList(list); });
  if (!CanDeleteCategory()) return;
  const Integer index = list->ItemIndex();
  if (!ConfirmDesignChange(&zqSBAR_WANTTODELETECATEGORY, BarManager->Categories()->Strings(index))) return;
  BarManager->SelectInDesigner(BarManager, soExclusive);
  BarManager->Categories()->Delete(index);
  list->Items()->Delete(index);
  list->SetItemIndex(std::min(index, list->Items()->Count() - 1));
  RefreshListBox(GetItemsListBox());
}

void TzqBarCustomCustomizationForm::DesignCategoriesKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (!zqBarCustomizationDesign::NoShiftKeys(Shift)) return;
  if (Key == VK_INSERT) {
    CategoriesInsertClick(nullptr);
    Key = 0;
  } else if (Key == VK_DELETE) {
    CategoriesDeleteClick(nullptr);
    Key = 0;
  }
}
