// The customization dialog as an editor of the manager's contents inside a
// form designer: commands added, deleted, cleared and their sub menus edited;
// categories added, inserted, renamed and deleted.

#include <algorithm>
#include <tuple>

#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "framework/ActnList.h"
#include "framework/ComCtrls.h"
#include "framework/ImgList.h"
#include "core/NumConv.h"
#include "core/TypInfo.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/barext/customize/zqBarAddGroupItemsEd.h"
#include "ui/barext/customize/zqBarCustForm.h"
#include "ui/barext/customize/zqBarCustomCustomizationForm.h"
#include "ui/barext/customize/zqBarCustomizationDesign.h"
#include "ui/barext/customize/zqBarItemEd.h"
#include "ui/barext/customize/zqBarNameEd.h"
#include "ui/barext/customize/zqBarPopupMenuEd.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarPopupMenu.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/zqCore.h"

namespace zqBarCustomizationDesign {
namespace {

// Does nothing for a null list or one that cannot take focus, such as a list on a hidden page, so
// the handlers can call it at their end whatever state the dialog is in.
void FocusDesignList(TListBox* AList) {
  if (AList && AList->CanFocus()) AList->SetFocus();
}

// OK and Cancel with a warning icon; true for OK.
bool ConfirmDesignChange(const TResStringRec* AText, const String& AName) {
  // The text is a format pattern that takes one argument, the name of the category concerned.
  // Closing the box without pressing OK counts as a refusal, because the result is compared with
  // IDOK alone.
  return zqBar::MessageBoxWithAppTitle(Format(ResolveResourceString(AText), {AName}), MB_OKCANCEL | MB_ICONWARNING) ==
         IDOK;
}

// Keeps the plain Insert and Delete keys apart from their modified forms, so that a combination
// such as Ctrl+Delete falls through to the list's own handling.
bool NoShiftKeys(TShiftState AShift) {
  return !AShift.Contains(ssShift) && !AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt);
}

// The group tool bars' images, drawn here rather than shipped: a plus, a
// cross, an up and a down arrow, 16 x 16 on a transparent ground, in this
// order (the actions' image indexes).
void DrawGroupGlyphs(TCustomImageList* AImages) {
  // Each glyph is painted on a fuchsia ground and added with fuchsia as the mask colour, which is
  // what makes the ground transparent. No ink may therefore be fuchsia. Every call of the lambda
  // appends one image, so the order of the calls below fixes the image indexes.
  constexpr Integer size = 16;
  const auto glyph = [AImages](TColor AInk, auto ADraw) {
    TBitmap bmp;
    bmp.SetSize(size, size);
    TCanvas* canvas = bmp.Canvas();
    canvas->Brush()->SetColor(clFuchsia);
    canvas->FillRect(TRect{0, 0, size, size});
    canvas->Brush()->SetColor(AInk);
    ADraw(canvas);
    AImages->AddMasked(&bmp, clFuchsia);
  };
  // TColor holds its bytes as blue, green, red, so 0x008000 is green, 0x0000C0 red and 0x800000
  // blue. Right and bottom edges are exclusive: the first bar covers columns 3 to 12 of rows 7 and
  // 8, the second columns 7 and 8 of rows 3 to 12.
  glyph(TColor(0x008000), [](TCanvas* c) {
    c->FillRect(TRect{3, 7, 13, 9});
    c->FillRect(TRect{7, 3, 9, 13});
  });
  glyph(TColor(0x0000C0), [](TCanvas* c) {
    // Two diagonal strokes, each two pixels wide, are drawn row by row. In row 4 they cover
    // columns 4-5 and 10-11; in row 7 both cover columns 7-8, where they cross.
    for (Integer y = 4; y < 12; ++y) {
      c->FillRect(TRect{y, y, y + 2, y + 1});
      c->FillRect(TRect{14 - y, y, 16 - y, y + 1});
    }
  });
  // the head widens by a pixel on each side per row, over a shaft four wide
  const auto arrow = [](TCanvas* c, bool AUp) {
    // One description serves both arrows: rows are given for the up arrow and mirrored for the
    // down arrow. Row 3, the tip, lands on row 16 - 1 - 3 = 12 when the arrow points down.
    const auto row = [c, AUp](Integer y, Integer left, Integer right) {
      const Integer top = AUp ? y : size - 1 - y;
      c->FillRect(TRect{left, top, right, top + 1});
    };
    // Row 3 spans columns 7 to 8, two pixels, and row 8 spans 2 to 13, twelve pixels. The shaft
    // then takes columns 6 to 9 in rows 9 to 12.
    for (Integer y = 3; y <= 8; ++y) row(y, 7 - (y - 3), 9 + (y - 3));
    for (Integer y = 9; y <= 12; ++y) row(y, 6, 10);
  };
  glyph(TColor(0x800000), [&arrow](TCanvas* c) { arrow(c, true); });
  glyph(TColor(0x800000), [&arrow](TCanvas* c) { arrow(c, false); });
}

// Returns the indexes in ascending order, which aMoveGroupItemExecute relies on when it takes the
// first and last as the ends of the selection. A single-select list has no per-entry flags to ask,
// so its ItemIndex is compared instead and the result holds at most one index.
std::vector<Integer> GroupsPageSelection(TListBox* AList) {
  std::vector<Integer> selected;
  for (Integer i = 0; i < AList->Items()->Count(); ++i)
    if (AList->MultiSelect() ? AList->Selected(i) : AList->ItemIndex() == i) selected.push_back(i);
  return selected;
}

}  // namespace
}  // namespace zqBarCustomizationDesign

using zqBarCustomizationDesign::ConfirmDesignChange;
using zqBarCustomizationDesign::FocusDesignList;

// The four command actions are bound in every case; the rest needs a manager that is being
// designed. The early return also means that at run time no popup menus are created, which is why
// the mouse handlers test the menu pointers before using them.
void TzqBarCustomCustomizationForm::InitializeDesignTimeEditing() {
  aAddItem->SetOnExecute(TNotifyEvent(this, &TzqBarCustomCustomizationForm::aAddItemExecute));
  aDeleteItem->SetOnExecute(TNotifyEvent(this, &TzqBarCustomCustomizationForm::aDeleteItemExecute));
  aSubMenuEditor->SetOnExecute(TNotifyEvent(this, &TzqBarCustomCustomizationForm::aSubMenuEditorExecute));
  aClearItemList->SetOnExecute(TNotifyEvent(this, &TzqBarCustomCustomizationForm::aClearItemListExecute));
  if (!BarManager || !BarManager->Designing()) return;
  GetCategoriesList()->SetOnKeyDown(TKeyEvent(this, &TzqBarCustomCustomizationForm::DesignCategoriesKeyDown));
  GetItemsListBox()->SetOnKeyDown(TKeyEvent(this, &TzqBarCustomCustomizationForm::DesignItemsKeyDown));
  GetItemsListBox()->SetOnDblClick(TNotifyEvent(this, &TzqBarCustomCustomizationForm::DesignItemsDblClick));
  TListBox* categories = GetCategoriesList();
  // The handler already on the list is saved before it is replaced, and DesignCategoriesMouseDown
  // calls it first. Reading it after the replacement would make that method call itself without
  // end.
  FOldCategoriesMouseDown = categories->OnMouseDown();
  categories->SetOnMouseDown(TMouseEvent(this, &TzqBarCustomCustomizationForm::DesignCategoriesMouseDown));
  categories->SetOnDragOver(TDragOverEvent(this, &TzqBarCustomCustomizationForm::DesignCategoriesDragOver));
  categories->SetOnEndDrag(TEndDragEvent(this, &TzqBarCustomCustomizationForm::DesignCategoriesEndDrag));
  GetItemsListBox()->SetOnMouseUp(TMouseEvent(this, &TzqBarCustomCustomizationForm::DesignItemsMouseUp));
  CreateDesignTimePopups();
}

void TzqBarCustomCustomizationForm::CreateDesignTimePopups() {
  using F = TzqBarCustomCustomizationForm;
  // The popups get a manager of their own, so their items do not appear among the commands of the
  // manager being designed. The form owns it, and the two popup menus as well.
  BarManager1 = new TzqBarManager(this);
  BarManager1->SetName(u"BarManager1");
  // The menus show the designed manager's font; unscaled, so that the
  // system's menu font does not replace it.
  BarManager1->SetScaled(false);
  BarManager1->Font()->Assign(BarManager->Font());
  // The order of these two calls matters: the items created below refer to the categories by
  // index, 0 for the categories menu and 1 for the commands menu.
  BarManager1->Categories()->Add(u"Categories");
  BarManager1->Categories()->Add(u"Commands");
  // The items carry no shortcuts: the internal manager would take Insert,
  // Delete and Ctrl+arrows from the lists, whose own keys do the same.
  auto add = [this](TClass AClass, const char16_t* AName, const String& ACaption, Integer ACategory,
                    TShortCut AShortCut, void (F::*AClick)(TObject*)) {
    auto* item = static_cast<TzqBarItem*>(BarManager1->AddItem(AClass));
    item->SetName(AName);
    item->SetCaption(ACaption);
    item->SetCategory(ACategory);
    item->SetShortCut(AShortCut);
    // The combo box passes no click method, because it reports through OnChange, which is set
    // separately below.
    if (AClick) item->SetOnClick(TNotifyEvent(this, AClick));
    return item;
  };
  const TClass button = TzqBarButton::StaticClass();
  CategoriesAdd = add(button, u"CategoriesAdd", ResolveResourceString(&zqSBAR_ADDEX), 0, 0, &F::CategoriesAddClick);
  CategoriesAdd->SetHint(u"Add");
  CategoriesInsert =
      add(button, u"CategoriesInsert", ResolveResourceString(&zqSBAR_INSERTEX), 0, 0, &F::CategoriesInsertClick);
  CategoriesRename =
      add(button, u"CategoriesRename", ResolveResourceString(&zqSBAR_RENAMEEX), 0, 0, &F::CategoriesRenameClick);
  CategoriesVisible =
      add(button, u"CategoriesVisible", ResolveResourceString(&zqSBAR_VISIBLE), 0, 0, &F::CategoriesVisibleClick);
  static_cast<TzqBarButton*>(CategoriesVisible)->SetButtonStyle(bsChecked);
  CategoriesItemsVisible = add(TzqBarCombo::StaticClass(), u"CategoriesItemsVisible", u"Items Visible:", 0, 0, nullptr);
  auto* combo = static_cast<TzqBarCombo*>(CategoriesItemsVisible);
  combo->SetWidth(100);
  // The order of the entries is a contract: the entry's index is cast to TzqBarItemVisible in
  // CategoriesItemsVisibleChange, and the enum value is used as the index in
  // CategoriesPopupMenuPopup. Reordering or translating by position must keep both in step.
  for (const char16_t* entry : {u"Never", u"InCustomizing", u"Always"}) combo->Items()->Add(entry);
  combo->SetOnChange(TNotifyEvent(this, &F::CategoriesItemsVisibleChange));
  CategoriesDelete =
      add(button, u"CategoriesDelete", ResolveResourceString(&zqSBAR_DELETE), 0, 0, &F::CategoriesDeleteClick);
  CommandsAdd = add(button, u"CommandsAdd", ResolveResourceString(&zqSBAR_ADDEX), 1, 0, &F::CommandsAddClick);
  CommandsDelete = add(button, u"CommandsDelete", ResolveResourceString(&zqSBAR_DELETE), 1, 0, &F::CommandsDeleteClick);
  CommandsClear = add(button, u"CommandsClear", ResolveResourceString(&zqSBAR_CLEAR), 1, 0, &F::CommandsClearClick);
  CommandsMoveUp = add(button, u"CommandsMoveUp", ResolveResourceString(&zqSBAR_MOVEUP), 1, 0, &F::CommandsMoveUpClick);
  CommandsMoveDown =
      add(button, u"CommandsMoveDown", ResolveResourceString(&zqSBAR_MOVEDOWN), 1, 0, &F::CommandsMoveDownClick);
  CommandsSubMenuEditor = add(button, u"CommandsSubMenuEditor", ResolveResourceString(&zqSBAR_SUBMENUEDITOR), 1, 0,
                              &F::CommandsSubMenuEditorClick);

  // Builds one menu from pairs of an item and a flag that says whether a separator goes before it.
  // The items must already exist, since the pairs copy their pointers when the call is made.
  auto menu = [this](const char16_t* AName, std::initializer_list<std::pair<TzqBarItem*, bool>> ALinks,
                     void (F::*APopup)(TObject*)) {
    auto* popup = new TzqBarPopupMenu(this);
    popup->SetName(AName);
    popup->SetBarManager(BarManager1);
    for (const auto& [item, beginsGroup] : ALinks) popup->ItemLinks()->Add(item)->SetBeginGroup(beginsGroup);
    popup->SetOnPopup(TNotifyEvent(this, APopup));
    return popup;
  };
  CategoriesPopupMenu = menu(u"CategoriesPopupMenu",
                             {{CategoriesAdd, false},
                              {CategoriesInsert, false},
                              {CategoriesRename, false},
                              {CategoriesVisible, true},
                              {CategoriesItemsVisible, false},
                              {CategoriesDelete, false}},
                             &F::CategoriesPopupMenuPopup);
  CommandsPopupMenu = menu(u"CommandsPopupMenu",
                           {{CommandsAdd, false},
                            {CommandsDelete, false},
                            {CommandsClear, false},
                            {CommandsMoveUp, true},
                            {CommandsMoveDown, false},
                            {CommandsSubMenuEditor, true}},
                           &F::CommandsPopupMenuPopup);
}

// The menu items go through the actions instead of calling the handlers, so the menu, the buttons
// and the keys share one implementation for each operation.
void TzqBarCustomCustomizationForm::CommandsAddClick(TObject*) { aAddItem->Execute(); }
void TzqBarCustomCustomizationForm::CommandsDeleteClick(TObject*) { aDeleteItem->Execute(); }
void TzqBarCustomCustomizationForm::CommandsClearClick(TObject*) { aClearItemList->Execute(); }
void TzqBarCustomCustomizationForm::CommandsMoveUpClick(TObject*) { aMoveUpItem->Execute(); }
void TzqBarCustomCustomizationForm::CommandsMoveDownClick(TObject*) { aMoveDownItem->Execute(); }
void TzqBarCustomCustomizationForm::CommandsSubMenuEditorClick(TObject*) { aSubMenuEditor->Execute(); }

void TzqBarCustomCustomizationForm::CommandsPopupMenuPopup(TObject*) {
  // The actions are brought up to date first, then their enabled state is copied to the menu
  // items. The items are not linked to the actions, so without this copy they would show the state
  // of the last time the menu opened.
  UpdateCommandActions();
  const std::pair<TzqBarItem*, TAction*> pairs[] = {
      {CommandsAdd, aAddItem},       {CommandsDelete, aDeleteItem},     {CommandsClear, aClearItemList},
      {CommandsMoveUp, aMoveUpItem}, {CommandsMoveDown, aMoveDownItem}, {CommandsSubMenuEditor, aSubMenuEditor}};
  for (const auto& [item, action] : pairs) item->SetEnabled(action->Enabled());
}

void TzqBarCustomCustomizationForm::CategoriesPopupMenuPopup(TObject*) {
  // Without a current category the index is negative, and everything that works on one is
  // disabled. The Add item is left alone, since a new category goes to the end and needs no
  // current one.
  const Integer category = CurrentCategory();
  const bool current = category >= 0;
  CategoriesInsert->SetEnabled(current);
  CategoriesRename->SetEnabled(current);
  CategoriesVisible->SetEnabled(current);
  // The check mark is read from the manager each time the menu opens. The short circuit keeps a
  // negative index from reaching GetCategoryVisible.
  static_cast<TzqBarButton*>(CategoriesVisible)->SetDown(current && BarManager->GetCategoryVisible(category));
  CategoriesItemsVisible->SetEnabled(current);
  if (current)
    static_cast<TzqBarCombo*>(CategoriesItemsVisible)
        ->SetItemIndex(Integer(BarManager->GetCategoryItemsVisible(category)));
  CategoriesDelete->SetEnabled(CanDeleteCategory());
}

void TzqBarCustomCustomizationForm::CategoriesVisibleClick(TObject* Sender) {
  // The new state comes from the button itself, so a Sender that is not a bar button changes
  // nothing. Focus returns to the list either way, which keeps its keys working after the menu
  // closes.
  if (const Integer category = CurrentCategory(); category >= 0)
    if (auto* button = dynamic_cast<TzqBarButton*>(Sender)) BarManager->SetCategoryVisible(category, button->Down());
  FocusDesignList(GetCategoriesList());
}

void TzqBarCustomCustomizationForm::CategoriesItemsVisibleChange(TObject* Sender) {
  // An ItemIndex of -1 means that no entry is chosen and must not be cast to the enum, so it is
  // filtered out before the manager is touched.
  if (const Integer category = CurrentCategory(); category >= 0)
    if (auto* combo = dynamic_cast<TzqBarCombo*>(Sender); combo && combo->ItemIndex() >= 0)
      BarManager->SetCategoryItemsVisible(category, TzqBarItemVisible(combo->ItemIndex()));
  FocusDesignList(GetCategoriesList());
}

void TzqBarCustomCustomizationForm::DesignItemsMouseUp(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
  if (Button == mbRight && CommandsPopupMenu) CommandsPopupMenu->PopupFromCursorPos();
}

// ---- commands ----

void TzqBarCustomCustomizationForm::aAddItemExecute(TObject*) {
  // Stays null when the editor adds nothing, and then the designer's selection is left as it was.
  TzqBarItem* item = nullptr;
  {
    // Change notifications of the item list are held back while the editor is open. The inner
    // block ends the update before the item is selected, so the lists have heard of the new
    // command by the time the selection looks for it. The scope guard also ends the update if the
    // editor throws.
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
  // Focus is set before the editor opens, unlike in the other handlers, so the list has it again
  // when the editor closes.
  FocusDesignList(list);
  // An entry whose object owns no links yields null, and no editor opens for it.
  if (TzqBarItemLinks* links = zqBar::LinksOfOwner(GetItemList(list->ItemIndex())))
    zqBarPopupMenuEd::ShowSubMenuEditor(links);
}

void TzqBarCustomCustomizationForm::aClearItemListExecute(TObject*) {
  TListBox* list = GetItemsListBox();
  const Integer category = CurrentCategory();
  // Checked before the name is looked up for the question, since there is no category name for a
  // negative index.
  if (category < 0) return;
  if (!ConfirmDesignChange(&zqSBAR_WANTTOCLEARCOMMANDS, BarManager->Categories()->Strings(category))) return;
  {
    list->Items()->BeginUpdate();
    auto end = ScopeExit([list] { list->Items()->EndUpdate(); });
    // Selecting every entry lets the ordinary deletion of selected objects do the clearing, so
    // Clear and Delete follow the same path. The string list's update lock spans both steps, so
    // the list is not redrawn for each one, and it is released before the focus moves.
    for (Integer i = 0; i < list->Items()->Count(); ++i) list->SetSelected(i, true);
    DeleteSelectedListObjects(list, true);
  }
  FocusDesignList(list);
}

void TzqBarCustomCustomizationForm::DesignItemsKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Ctrl alone with an arrow moves the selected commands. Key is set to 0 afterwards so that the
  // list box does not also act on the arrow and shift its own focus or selection.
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
  // The event handler belongs to the designer, so both an item under the cursor index and a
  // designer are needed; otherwise the double click does nothing.
  if (item && BarManager->Designer()) BarManager->Designer()->ShowDefaultEventHandler(item);
}

// ---- categories ----

bool TzqBarCustomCustomizationForm::CanDeleteCategory() {
  // At least one category has to remain, and CategoriesDeleteClick depends on this when it picks
  // the next entry to select.
  if (BarManager->Categories()->Count() < 2 || CurrentCategory() < 0) return false;
  IzqBarDesigner* designer = BarManager->Designer();
  TListBox* list = GetItemsListBox();
  // The commands list holds the commands of the current category, so walking it checks the whole
  // category. One command that the designer refuses, for example, blocks the deletion; with no
  // designer nothing can refuse.
  for (Integer i = 0; i < list->Items()->Count(); ++i)
    if (designer && !designer->CanDeleteComponent(GetItemList(i))) return false;
  return true;
}

void TzqBarCustomCustomizationForm::CategoriesAddClick(TObject*) {
  TListBox* list = GetCategoriesList();
  String name;
  // The name is filled in by the dialog and used only when it returns true. Category and list
  // entry are then added side by side: both collections use the same index for the same category,
  // and every handler here has to keep it that way.
  if (zqBarNameEd::ShowNameDialog(name, 1, 0, nullptr, BarManager)) {
    BarManager->Categories()->Add(name);
    list->Items()->Add(name);
    list->SetItemIndex(list->Items()->Count() - 1);
    // The commands list shows the current category, so it is refilled after the index has moved to
    // the new entry. Refilling earlier would show the commands of the former category.
    RefreshListBox(GetItemsListBox());
  }
  FocusDesignList(list);
}

void TzqBarCustomCustomizationForm::CategoriesInsertClick(TObject*) {
  TListBox* list = GetCategoriesList();
  const Integer index = list->ItemIndex();
  String name;
  // The index is tested before the dialog opens, so nobody is asked for a name that could not be
  // placed. With entry 2 current, the new category becomes 2 and the former one moves to 3.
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
    // The present name is handed to the dialog as the starting value and comes back changed.
    String name = BarManager->Categories()->Strings(index);
    if (zqBarNameEd::ShowNameDialog(name, 1, 2, nullptr, BarManager)) {
      BarManager->Categories()->SetStrings(index, name);
      list->Items()->SetStrings(index, name);
      // Replacing the text of a list box entry can drop its selection, so the index is set again.
      // The commands list needs no refill, because the category keeps its index and its commands.
      list->SetItemIndex(index);
    }
  }
  FocusDesignList(list);
}

void TzqBarCustomCustomizationForm::CategoriesDeleteClick(TObject*) {
  TListBox* list = GetCategoriesList();
  // Declared ahead of the checks so that the list regains the focus on each way out, including a
  // refusal and a cancelled question.
  auto focus = ScopeExit([list] { FocusDesignList(list); });
  if (!CanDeleteCategory()) return;
  const Integer index = list->ItemIndex();
  if (!ConfirmDesignChange(&zqSBAR_WANTTODELETECATEGORY, BarManager->Categories()->Strings(index))) return;
  // The selection moves to the manager itself before the category goes, so that the designer is
  // not left with a command of the vanishing category selected.
  BarManager->SelectInDesigner(BarManager, soExclusive);
  BarManager->Categories()->Delete(index);
  list->Items()->Delete(index);
  // The entry that moves into the gap becomes current, or the last one if the end was deleted.
  // Deleting index 2 of three entries leaves two, and min(2, 1) selects entry 1. The result cannot
  // be negative, because CanDeleteCategory asked for two categories.
  list->SetItemIndex(std::min(index, list->Items()->Count() - 1));
  RefreshListBox(GetItemsListBox());
}

void TzqBarCustomCustomizationForm::DesignCategoriesMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                                              Integer X, Integer Y) {
  // The earlier handler runs first, so the list's usual response to a press is done before a menu
  // opens or a drag begins.
  if (FOldCategoriesMouseDown) FOldCategoriesMouseDown(Sender, Button, Shift, X, Y);
  TListBox* list = GetCategoriesList();
  if (Button == mbRight && CategoriesPopupMenu) {
    CategoriesPopupMenu->PopupFromCursorPos();
    return;
  }
  if (Button != mbLeft) return;
  // A press below the last entry gives -1 and starts no drag. The index is kept in the form
  // because the drag handlers need to know which entry is on its way.
  FDraggingCategoryIndex = list->ItemAtPos(TPoint{X, Y}, true);
  if (FDraggingCategoryIndex < 0) return;
  // A press may become a drag that reorders the categories.
  list->SetDragMode(dmAutomatic);
  // Passing false delays the drag until the mouse has moved some way, so a plain click still only
  // selects.
  list->BeginDrag(false);
}

void TzqBarCustomCustomizationForm::DesignCategoriesDragOver(TObject*, TObject*, Integer X, Integer Y, TDragState,
                                                             bool& Accept) {
  TListBox* list = GetCategoriesList();
  // Drags that come from other controls are refused; only the categories list may drop on itself.
  Accept = DragControl() == list;
  if (!Accept || FDraggingCategoryIndex < 0) return;
  const Integer target = list->ItemAtPos(TPoint{X, Y}, true);
  // Drag-over events keep arriving while the mouse rests on an entry. Once the category has been
  // moved there, source and target are equal and the repeated events end here without another move
  // or refill.
  if (target < 0 || target == FDraggingCategoryIndex) return;
  BarManager->Categories()->Move(FDraggingCategoryIndex, target);
  list->Items()->Move(FDraggingCategoryIndex, target);
  list->SetItemIndex(target);
  // The category moves during the drag, not at its end, so the remembered index has to follow.
  // Dragging entry 1 onto 3 moves it to 3 and stores 3; going on to 4 then moves the same category
  // from 3. With the old index the next step would move a neighbour.
  FDraggingCategoryIndex = target;
  RefreshListBox(GetItemsListBox());
}

void TzqBarCustomCustomizationForm::DesignCategoriesEndDrag(TObject*, TObject*, Integer, Integer) {
  // Undoes what the press set up. The order is already final, since each move was made during the
  // drag, and -1 marks that no entry is being dragged.
  GetCategoriesList()->SetDragMode(dmManual);
  FDraggingCategoryIndex = -1;
}

void TzqBarCustomCustomizationForm::DesignCategoriesKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (!zqBarCustomizationDesign::NoShiftKeys(Shift)) return;
  if (Key == VK_INSERT) {
    // The click handlers ignore their Sender, so null may be passed. The key runs Insert, which
    // places the category at the current entry, and not Add, which appends it.
    CategoriesInsertClick(nullptr);
    Key = 0;
  } else if (Key == VK_DELETE) {
    CategoriesDeleteClick(nullptr);
    Key = 0;
  }
}

void TzqBarCustomizationForm::DesignSelectionChanged(TObject* Sender, TComponent* AComponent) {
  // The base class handles the lists it knows; the all-commands list and the groups list exist in
  // this class and are synchronized after it. The guard comes between the two because those lists
  // must not be touched while the form is being destroyed, and because they follow the selection
  // of a designer only.
  TzqBarCustomCustomizationForm::DesignSelectionChanged(Sender, AComponent);
  if (FDestroying || !BarManager || !BarManager->Designing() || ComponentState().Contains(csDestroying)) return;
  SynchronizeListBox(LAllCommands);
  SynchronizeListBox(lbGroups);
}

void TzqBarCustomizationForm::ItemsChanged(TObject* Sender, TComponent* AComponent,
                                           TcxComponentCollectionNotification AAction) {
  TzqBarCustomCustomizationForm::ItemsChanged(Sender, AComponent, AAction);
  // The helper of the Groups page may not exist, and the notification then ends with the base
  // class.
  if (FGroupsHelper) FGroupsHelper->ItemsChanged(AComponent, AAction);
}

// ---- the "... modify" buttons ----

void TzqBarCustomizationForm::CreateModifyButtons() {
  // The table copies the menu pointers when this method is called, so the popup menus have to be
  // created earlier. The last column is the address of the field that receives the button.
  const std::tuple<TPanel*, TLabel*, TzqBarPopupMenu*, TCheckableButton**> places[] = {
      {CategoriesPopupButtonPlace, LabelCategories, CategoriesPopupMenu, &CategoriesModifyButton},
      {CommandsPopupButtonPlace, LabelCommands, CommandsPopupMenu, &CommandsModifyButton}};
  for (const auto& [place, label, menu, button] : places) {
    // A place that is absent from the form is skipped, and so is one whose button was already
    // made, so a second call creates no duplicates.
    if (!place || *button) continue;
    auto* modify = new TCheckableButton(this);
    modify->SetParent(place->Parent());
    modify->SetBounds(place->Left(), place->Top(), place->Width(), place->Height());
    modify->SetCaption(ResolveResourceString(&zqSBAR_MODIFY));
    modify->SetDropDownMenu(menu);
    modify->AdjustWithControl(label);
    *button = modify;
    // the button takes the place's room: a place left showing would sit over it and take its clicks
    place->SetVisible(false);
  }
}

// ---- the Groups page ----

QV_CLASS_IMPL(TzqBarCustomizationFormGroupsHelper, TObject)

TzqBarCustomizationFormGroupsHelper::TzqBarCustomizationFormGroupsHelper(TzqBarCustomizationForm* AForm)
    : FForm(AForm), FGroups(AForm->lbGroups), FGroupItems(AForm->lbGroupItems) {
  // The list has to exist before the first NewAction call, which attaches each action to it. Both
  // it and the actions are owned by the form.
  alGroupCustomize = new TActionList(AForm);
  alGroupCustomize->SetName(u"alGroupCustomize");
  using H = TzqBarCustomizationFormGroupsHelper;
  if (TImageList* images = FForm->imgGroups) {
    // Glyphs are drawn only into an empty image list. A list that already holds images is used as
    // it is, and its first four must then follow the same order.
    if (images->Count() == 0) zqBarCustomizationDesign::DrawGroupGlyphs(images);
    alGroupCustomize->SetImages(images);
  }
  // image indexes: 0 plus, 1 cross, 2 up arrow, 3 down arrow
  aAddGroup = NewAction(u"aAddGroup", u"Add Group", u"Add Group (Ins)", 0, 0, &H::aAddGroupExecute);
  aDeleteGroup = NewAction(u"aDeleteGroup", u"Delete Group", u"Delete Group (Del)", 0, 1, &H::aDeleteGroupExecute);
  // The tag carries the direction: a negative value means up, any other down. Both move actions
  // share one handler, which tells them apart by this sign alone.
  aMoveUpGroup = NewAction(u"aMoveUpGroup", u"Move Up Group", u"", -1, 2, &H::aMoveGroupExecute);
  aMoveDownGroup = NewAction(u"aMoveDownGroup", u"Move Down Group", u"", 1, 3, &H::aMoveGroupExecute);
  aAddGroupItem = NewAction(u"aAddGroupItem", u"&Add...", u"", 0, 0, &H::aAddGroupItemExecute);
  aDeleteGroupItem = NewAction(u"aDeleteGroupItem", u"Delete", u"", 0, 1, &H::aDeleteGroupItemExecute);
  aMoveUpGroupItem = NewAction(u"aMoveUpGroupItem", u"Move Up Item", u"", -1, 2, &H::aMoveGroupItemExecute);
  aMoveDownGroupItem = NewAction(u"aMoveDownGroupItem", u"", u"", 1, 3, &H::aMoveGroupItemExecute);
  const std::pair<TToolButton*, TAction*> buttons[] = {{FForm->tbAddGroup, aAddGroup},
                                                       {FForm->tbDeleteGroup, aDeleteGroup},
                                                       {FForm->tbMoveUpGroup, aMoveUpGroup},
                                                       {FForm->tbMoveDownGroup, aMoveDownGroup},
                                                       {FForm->tbAddGroupItem, aAddGroupItem},
                                                       {FForm->tbDeleteGroupItem, aDeleteGroupItem},
                                                       {FForm->tbMoveUpGroupItem, aMoveUpGroupItem},
                                                       {FForm->tbMoveDownGroupItem, aMoveDownGroupItem}};
  for (const auto& [button, action] : buttons)
    if (button) button->SetAction(action);

  for (TListBox* list : {FGroups, FGroupItems}) {
    list->SetStyle(lbOwnerDrawVariable);
    list->SetMultiSelect(true);
    list->SetOnDrawItem(TDrawItemEvent(this, &H::DrawEntry));
    list->SetOnKeyDown(TKeyEvent(this, &H::ListKeyDown));
    TCanvas* canvas = list->Canvas();
    canvas->Font()->Assign(list->Font());
    // The two extra pixels go with DrawEntry, which writes the text one pixel below the top of the
    // entry and so leaves one beneath it. The height is measured with the list's own font, which
    // is why the canvas receives that font first.
    list->SetItemHeight(canvas->TextHeight(u"Wg") + 2);
  }
  FGroups->SetOnClick(TNotifyEvent(this, &H::GroupsClick));
  FGroupItems->SetOnClick(TNotifyEvent(this, &H::GroupItemsClick));
  // Each window procedure is saved before it is replaced, since the new one passes on every
  // message it does not handle itself.
  FOldGroupsWndProc = FGroups->WindowProc();
  FGroups->SetWindowProc(TWndMethod(this, &H::GroupsWndProc));
  FOldGroupItemsWndProc = FGroupItems->WindowProc();
  FGroupItems->SetWindowProc(TWndMethod(this, &H::GroupItemsWndProc));
  TzqBarComponentList* groups = FForm->BarManager->GroupList();
  // The handler found here is kept and called first by GroupsChanged, so whoever listened to the
  // group list before goes on hearing of changes.
  FOldGroupsChanged = groups->OnComponentListChanged;
  groups->OnComponentListChanged = TcxComponentListChangeEvent(this, &H::GroupsChanged);
  // The first fill comes last, because the refresh message is answered by GroupsWndProc, which has
  // to be installed by then.
  FForm->RefreshListBox(FGroups);
}

TzqBarCustomizationFormGroupsHelper::~TzqBarCustomizationFormGroupsHelper() {
  // The lists can still receive messages after this helper is gone, so their former window
  // procedures are put back before anything else.
  FGroups->SetWindowProc(FOldGroupsWndProc);
  FGroupItems->SetWindowProc(FOldGroupItemsWndProc);
  // Only a handler that is still ours is given back; a manager that is going
  // must not call into this helper either.
  if (TzqBarManager* manager = FForm->BarManager; manager && manager->GroupList())
    if (manager->GroupList()->OnComponentListChanged ==
        TcxComponentListChangeEvent(this, &TzqBarCustomizationFormGroupsHelper::GroupsChanged))
      manager->GroupList()->OnComponentListChanged = FOldGroupsChanged;
}

TAction* TzqBarCustomizationFormGroupsHelper::NewAction(
    const char16_t* AName, const char16_t* ACaption, const char16_t* AHint, Integer ATag, Integer AImageIndex,
    void (TzqBarCustomizationFormGroupsHelper::*AHandler)(TObject*)) {
  auto* action = new TAction(FForm);
  action->SetName(AName);
  action->SetCaption(ACaption);
  action->SetHint(AHint);
  action->SetTag(ATag);
  action->SetImageIndex(AImageIndex);
  action->SetActionList(alGroupCustomize);
  action->SetOnExecute(TNotifyEvent(this, AHandler));
  return action;
}

// Gives a group only when exactly one entry is selected. With none or several there is no single
// group whose members could be shown, and the callers treat null as an empty member list with
// adding and removing switched off.
TzqBarGroup* TzqBarCustomizationFormGroupsHelper::SelectedGroup() const {
  const std::vector<Integer> selected = zqBarCustomizationDesign::GroupsPageSelection(FGroups);
  return selected.size() == 1 ? dynamic_cast<TzqBarGroup*>(FGroups->Items()->Objects(selected[0])) : nullptr;
}

void TzqBarCustomizationFormGroupsHelper::GroupsWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case zqBarCustomCustomizationForm::WM_LISTREFRESH:
      // With wParam 0 the list is rebuilt; otherwise wParam is the changed group and lParam its
      // entry, and just the text is replaced. The index is compared with the count because the
      // list may hold fewer entries than the sender expects.
      if (!Message.WParam)
        RefillGroups();
      else if (auto* group = reinterpret_cast<TzqBarGroup*>(Message.WParam);
               Integer(Message.LParam) < FGroups->Items()->Count())
        FGroups->Items()->SetStrings(Integer(Message.LParam), group->Name());
      return;
    case zqBarCustomCustomizationForm::WM_LISTSELECTFROMDESIGNER: FForm->SynchronizeListBox(FGroups); return;
    case zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS:
      // A change of the selected group also changes whose members are shown, so the second list is
      // refilled along with the update of the group actions.
      RefillGroupItems();
      FForm->UpdateListActions(FGroups, aAddGroup, nullptr, aMoveDownGroup, aMoveUpGroup, aDeleteGroup);
      return;
    default: FOldGroupsWndProc(Message); return;
  }
}

void TzqBarCustomizationFormGroupsHelper::GroupItemsWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case zqBarCustomCustomizationForm::WM_LISTREFRESH:
      if (!Message.WParam)
        RefillGroupItems();
      else if (auto* item = reinterpret_cast<TzqBarItem*>(Message.WParam);
               Integer(Message.LParam) < FGroupItems->Items()->Count())
        FGroupItems->Items()->SetStrings(Integer(Message.LParam), item->Name());
      return;
    // The refill chose the entries from the dialog's own selection.
    case zqBarCustomCustomizationForm::WM_LISTSELECTFROMDESIGNER: return;
    // Unlike its counterpart for groups this refills nothing: the selection of a member affects
    // the actions of this list and no other list.
    case zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS: UpdateGroupItemActions(); return;
    default: FOldGroupItemsWndProc(Message); return;
  }
}

// Brings the member list up to date when any command of the manager changes. A command that is
// leaving is taken out of the remembered selection as well, so that no pointer to it stays behind.
// The index is -1 when the command is not a member of the group on show, and there is then no
// entry to delete.
void TzqBarCustomizationFormGroupsHelper::ItemsChanged(TComponent* AComponent,
                                                       TcxComponentCollectionNotification AAction) {
  if (AAction == ccnDeleting || AAction == ccnExtracting) {
    // The command may still be a member while it goes: its entry goes now,
    // where a refill would list it again.
    FSelectedGroupItems.Remove(AComponent);
    const Integer index = FGroupItems->Items()->IndexOfObject(AComponent);
    if (index >= 0) FGroupItems->Items()->Delete(index);
    UpdateGroupItemActions();
    return;
  }
  FForm->RefreshListBox(FGroupItems, AComponent, AAction);
}

void TzqBarCustomizationFormGroupsHelper::RefillGroups() {
  TzqBarManager* manager = FForm->BarManager;
  // Entries follow the order of the manager's groups, so an entry's index equals the group's
  // index, as the moving of groups and the single-entry refresh expect.
  FGroups->Items()->Clear();
  for (Integer i = 0; i < manager->GroupCount(); ++i)
    FGroups->Items()->AddObject(manager->GetGroup(i)->Name(), manager->GetGroup(i));
}

// Clearing the list loses its selection, so the selection is restored afterwards from
// FSelectedGroupItems by comparing object pointers. That is how members stay selected after they
// have been moved to other positions. Remembered objects that are not members of the shown group
// match no entry and have no effect. Without a single selected group the list stays empty.
void TzqBarCustomizationFormGroupsHelper::RefillGroupItems() {
  TStrings* entries = FGroupItems->Items();
  entries->BeginUpdate();
  {
    auto end = ScopeExit([entries] { entries->EndUpdate(); });
    entries->Clear();
    if (TzqBarGroup* group = SelectedGroup())
      for (Integer i = 0; i < group->Count(); ++i) entries->AddObject(group->GetItem(i)->Name(), group->GetItem(i));
    for (Integer i = 0; i < entries->Count(); ++i)
      FGroupItems->SetSelected(i, FSelectedGroupItems.IndexOf(entries->Objects(i)) >= 0);
  }
  UpdateGroupItemActions();
}

void TzqBarCustomizationFormGroupsHelper::UpdateGroupItemActions() {
  // Adding depends on the selected group and not on the selected members, so it is set here, and
  // null is passed in its place below. The deletion test accepts everything, because deleting on
  // this list means taking a member out of the group.
  aAddGroupItem->SetEnabled(SelectedGroup() != nullptr);
  FForm->UpdateListActions(
      FGroupItems, nullptr, [](TObject*) { return true; }, aMoveDownGroupItem, aMoveUpGroupItem, aDeleteGroupItem);
}

void TzqBarCustomizationFormGroupsHelper::GroupsChanged(TObject* Sender, TComponent* AComponent,
                                                        TcxComponentCollectionNotification AAction) {
  if (FOldGroupsChanged) FOldGroupsChanged(Sender, AComponent, AAction);
  FForm->RefreshListBox(FGroups, AComponent, AAction);
}

void TzqBarCustomizationFormGroupsHelper::GroupsClick(TObject*) {
  // The order is from the list to the designer and then to the actions. Perform delivers the
  // message at once, so the member list and the buttons are current when the click returns.
  FForm->SynchronizeDesignerSelection(FGroups);
  FGroups->Perform(zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS, 0, 0);
}

void TzqBarCustomizationFormGroupsHelper::GroupItemsClick(TObject*) {
  // Rebuilds the remembered selection from the list. Every refill reads it back, so a click that
  // was not recorded here would be lost at the next refresh.
  FSelectedGroupItems.Clear();
  for (Integer index : zqBarCustomizationDesign::GroupsPageSelection(FGroupItems))
    FSelectedGroupItems.Add(FGroupItems->Items()->Objects(index));
  UpdateGroupItemActions();
}

void TzqBarCustomizationFormGroupsHelper::ListKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  // One handler serves both lists, and Sender decides which set of actions applies.
  const bool groups = Sender == FGroups;
  TAction* action = nullptr;
  if (Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt)) {
    if (Key == VK_UP) action = groups ? aMoveUpGroup : aMoveUpGroupItem;
    if (Key == VK_DOWN) action = groups ? aMoveDownGroup : aMoveDownGroupItem;
  } else if (Key == VK_INSERT) {
    action = groups ? aAddGroup : aAddGroupItem;
  } else if (Key == VK_DELETE) {
    action = groups ? aDeleteGroup : aDeleteGroupItem;
  }
  // Key is cleared only after an action was found; other keys keep their usual effect in the list.
  if (!action) return;
  action->Execute();
  Key = 0;
}

void TzqBarCustomizationFormGroupsHelper::DrawEntry(TWinControl* Control, Integer Index, const TRect& Rect,
                                                    TOwnerDrawState) {
  auto* list = static_cast<TListBox*>(Control);
  TCanvas* canvas = list->Canvas();
  canvas->FillRect(Rect);
  TFontStyles style = canvas->Font()->Style();
  // Groups stand out from items in bold.
  if (dynamic_cast<TzqBarGroup*>(list->Items()->Objects(Index))) style.Include(fsBold);
  canvas->Font()->SetStyle(style);
  canvas->TextOut(Rect.Left + 2, Rect.Top + 1, list->Items()->Strings(Index));
}

void TzqBarCustomizationFormGroupsHelper::aAddGroupExecute(TObject*) {
  TzqBarManager* manager = FForm->BarManager;
  TzqBarGroup* group = nullptr;
  {
    // Creating and naming happen inside one update, so listeners learn of the group when it
    // already has its name. Without a designer no name is given here. The update ends before the
    // group is selected, so that its entry can exist by then.
    manager->GroupList()->BeginUpdate();
    auto end = ScopeExit([manager] { manager->GroupList()->EndUpdate(); });
    group = manager->CreateGroup();
    if (IzqBarDesigner* designer = manager->Designer()) group->SetName(designer->UniqueName(u"zqBarGroup"));
  }
  manager->SelectInDesigner(group, soExclusive);
  manager->MarkModified();
  FForm->SynchronizeListBox(FGroups);
}

void TzqBarCustomizationFormGroupsHelper::aDeleteGroupExecute(TObject*) {
  FForm->DeleteSelectedListObjects(FGroups, true);
  // The selected group is another one or none after the deletion, so the members and the actions
  // are brought up to date explicitly.
  FGroups->Perform(zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS, 0, 0);
}

void TzqBarCustomizationFormGroupsHelper::aMoveGroupExecute(TObject* Sender) {
  auto* action = dynamic_cast<TComponent*>(Sender);
  // Up needs a sender whose tag is negative; anything else moves the groups down.
  FForm->MoveSelectedObjects(FGroups, FForm->BarManager->GroupList(), action && action->Tag() < 0 ? -1 : 1);
}

void TzqBarCustomizationFormGroupsHelper::aAddGroupItemExecute(TObject*) {
  TzqBarGroup* group = SelectedGroup();
  if (!group) return;
  TList chosen;
  if (!zqBarAddGroupItemsEd::ShowAddGroupItemsDialog(group, &chosen)) return;
  // Members added before a failing one stay, and the manager must know of them.
  auto marked = ScopeExit([this] {
    FForm->BarManager->MarkModified();
    RefillGroupItems();
  });
  // The chosen commands are remembered before they are added, so that the refill made by the guard
  // above shows them selected. The guard is declared first for the same reason that it exists: it
  // has to run even if one of the calls to Add throws.
  FSelectedGroupItems.Clear();
  for (Integer i = 0; i < chosen.Count(); ++i) FSelectedGroupItems.Add(chosen.Items(i));
  for (Integer i = 0; i < chosen.Count(); ++i) group->Add(static_cast<TComponent*>(chosen.Items(i)));
}

void TzqBarCustomizationFormGroupsHelper::aDeleteGroupItemExecute(TObject*) {
  TzqBarGroup* group = SelectedGroup();
  if (!group) return;
  // Members are found through their list entries, so the list is refilled only after the loop.
  // Refilling inside it would shift the indexes collected at the start.
  for (Integer index : zqBarCustomizationDesign::GroupsPageSelection(FGroupItems))
    group->Remove(static_cast<TComponent*>(FGroupItems->Items()->Objects(index)));
  FSelectedGroupItems.Clear();
  FForm->BarManager->MarkModified();
  RefillGroupItems();
}

void TzqBarCustomizationFormGroupsHelper::aMoveGroupItemExecute(TObject* Sender) {
  TzqBarGroup* group = SelectedGroup();
  const std::vector<Integer> selected = zqBarCustomizationDesign::GroupsPageSelection(FGroupItems);
  if (!group || selected.empty()) return;
  auto* action = dynamic_cast<TComponent*>(Sender);
  // The selection packs next to the entry beyond its first (up) or last (down) member.
  if (action && action->Tag() < 0) {
    // With members A B C D E and C and E selected, the indexes are 2 and 4 and the target is 1.
    // Move(2, 1) gives A C B D E and Move(4, 2) gives A C E B D. Going from the first to the last
    // keeps the later indexes valid. At the top the target stays at 0.
    const Integer target = std::max(selected.front() - 1, 0);
    for (size_t k = 0; k < selected.size(); ++k) group->Move(selected[k], target + Integer(k));
  } else {
    // Moving down runs from the last selected entry to the first, so the earlier indexes stay
    // valid. With A and C of A B C D E selected the target is 3: Move(2, 3) gives A B D C E, then
    // Move(0, 2) gives B D A C E.
    const Integer target = std::min(selected.back() + 1, group->Count() - 1);
    for (size_t k = 0; k < selected.size(); ++k) group->Move(selected[selected.size() - 1 - k], target - Integer(k));
  }
  FForm->BarManager->MarkModified();
  RefillGroupItems();
}

// ---- the All commands page ----

QV_CLASS_IMPL(TzqBarCustomizationFormAllCommandsHelper, TObject)

TzqBarItem* TzqBarCustomizationForm::GetAllCommandList(Integer AIndex) {
  // An index outside the list, such as the -1 of an empty selection, gives null instead of an
  // access past the entries.
  if (AIndex < 0 || AIndex >= LAllCommands->Items()->Count()) return nullptr;
  return dynamic_cast<TzqBarItem*>(LAllCommands->Items()->Objects(AIndex));
}

TzqBarCustomizationFormAllCommandsHelper::TzqBarCustomizationFormAllCommandsHelper(TzqBarCustomizationForm* AForm)
    : FForm(AForm), FList(AForm->LAllCommands) {
  using H = TzqBarCustomizationFormAllCommandsHelper;
  FList->SetStyle(lbOwnerDrawFixed);
  FList->SetItemHeight(16);
  FList->SetMultiSelect(true);
  FList->SetOnDrawItem(TDrawItemEvent(this, &H::DrawEntry));
  FList->SetOnClick(TNotifyEvent(this, &H::Click));
  FList->SetOnKeyDown(TKeyEvent(this, &H::KeyDown));
  FOldWndProc = FList->WindowProc();
  FList->SetWindowProc(TWndMethod(this, &H::WndProc));
  FForm->CBShowCommandsWithShortCut->SetOnClick(TNotifyEvent(this, &H::FilterClick));
  TzqBarManager* manager = FForm->BarManager;
  // The manager's three link events and the change event of its item list are saved, then replaced
  // by handlers that call the saved ones first. The saved values are also what the destructor puts
  // back.
  FOldLinkAdd = manager->OnItemLinkAdd();
  FOldLinkChange = manager->OnItemLinkChange();
  FOldLinkDelete = manager->OnItemLinkDelete();
  manager->SetOnItemLinkAdd(TzqBarItemLinkEvent(this, &H::LinkAdded));
  manager->SetOnItemLinkChange(TzqBarItemLinkEvent(this, &H::LinkChanged));
  manager->SetOnItemLinkDelete(TzqBarItemLinkEvent(this, &H::LinkDeleted));
  FOldItemsChanged = manager->ItemList()->OnComponentListChanged;
  manager->ItemList()->OnComponentListChanged = TcxComponentListChangeEvent(this, &H::ItemsChanged);
  // Comes after the window procedure and the events are in place, since the refresh message is
  // answered by WndProc.
  FForm->RefreshListBox(FList);
}

TzqBarCustomizationFormAllCommandsHelper::~TzqBarCustomizationFormAllCommandsHelper() {
  // The window procedure is restored even when the manager is already gone; the events can only be
  // given back to a manager that still exists. Each is compared with this helper's own handler
  // first, so one installed later by someone else is not overwritten.
  FList->SetWindowProc(FOldWndProc);
  TzqBarManager* manager = FForm->BarManager;
  if (!manager) return;
  using H = TzqBarCustomizationFormAllCommandsHelper;
  // The manager's own handlers are part of the designed form: they come back.
  if (manager->OnItemLinkAdd() == TzqBarItemLinkEvent(this, &H::LinkAdded)) manager->SetOnItemLinkAdd(FOldLinkAdd);
  if (manager->OnItemLinkChange() == TzqBarItemLinkEvent(this, &H::LinkChanged))
    manager->SetOnItemLinkChange(FOldLinkChange);
  if (manager->OnItemLinkDelete() == TzqBarItemLinkEvent(this, &H::LinkDeleted))
    manager->SetOnItemLinkDelete(FOldLinkDelete);
  // The dialog may have given the manager its own handler back already.
  if (manager->ItemList() &&
      manager->ItemList()->OnComponentListChanged ==
          TcxComponentListChangeEvent(this, &TzqBarCustomizationFormAllCommandsHelper::ItemsChanged))
    manager->ItemList()->OnComponentListChanged = FOldItemsChanged;
}

// The single source of the column texts: Refill measures them and DrawEntry paints them, so both
// agree on the widths. An item with two links shows "2 link(s)" in column 2, and any column beyond
// that gives the shortcut.
String TzqBarCustomizationFormAllCommandsHelper::ColumnText(TzqBarItem* AItem, Integer AColumn) {
  switch (AColumn) {
    case 0: return AItem->Name();
    case 1: return AItem->Caption();
    case 2: return IntToStr(AItem->LinkCount()) + u" link(s)";
    default: return ShortCutToText(AItem->ShortCut());
  }
}

void TzqBarCustomizationFormAllCommandsHelper::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case zqBarCustomCustomizationForm::WM_LISTREFRESH:
      // The entries hold empty strings and their text is computed while drawing, so a changed item
      // needs just a repaint. The column widths are measured again only by a full refill.
      if (Message.WParam)
        FList->Invalidate();
      else
        Refill();
      return;
    case zqBarCustomCustomizationForm::WM_LISTSELECTFROMDESIGNER: FForm->SynchronizeListBox(FList); return;
    case zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS: return;
    case WM_PAINT:
      FOldWndProc(Message);
      // The list clears what its entries leave below them: the column lines go on there.
      PaintLinesBelowEntries();
      return;
    default: FOldWndProc(Message); return;
  }
}

void TzqBarCustomizationFormAllCommandsHelper::PaintLinesBelowEntries() {
  const Integer count = FList->Items()->Count();
  // An empty list has no last entry to start from, and without a window handle there is nothing to
  // paint on.
  if (count == 0 || !FList->HandleAllocated()) return;
  const TRect last = FList->ItemRect(count - 1);
  const Integer bottom = FList->ClientHeight();
  // The entries already reach the bottom edge, so no gap is left to fill.
  if (last.Bottom >= bottom) return;
  HDC dc = GetDC(FList->Handle());
  HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(clWindowText));
  HGDIOBJ old = SelectObject(dc, pen);
  Integer left = last.Left;
  for (Integer column = 0; column < 3; ++column) {
    // Uses the same step as DrawEntry, the column width plus 10, so the lines continue those
    // inside the entries. Widths of 60, 80 and 40 put them at 70, 160 and 210 pixels from the left
    // edge of the entry.
    left += FColumnWidths[column] + 10;
    MoveToEx(dc, left, last.Bottom, nullptr);
    LineTo(dc, left, bottom);
  }
  // The former pen goes back into the device context first, because a pen cannot be deleted
  // properly while it is selected there.
  SelectObject(dc, old);
  DeleteObject(pen);
  ReleaseDC(FList->Handle(), dc);
}

void TzqBarCustomizationFormAllCommandsHelper::Refill() {
  TzqBarManager* manager = FForm->BarManager;
  const bool withShortCut = FForm->CBShowCommandsWithShortCut->Checked();
  FList->Items()->Clear();
  for (Integer i = 0; i < manager->ItemCount(); ++i) {
    TzqBarItem* item = manager->GetItem(i);
    // Items with a negative category belong to none and are left out.
    if (item->Category() < 0) continue;
    // The test asks whether the item's class publishes a ShortCut property, not whether a shortcut
    // is assigned. An item of such a class with an empty shortcut therefore stays in the list.
    if (withShortCut && !GetPropInfo(item->ClassType(), u"ShortCut")) continue;
    FList->Items()->AddObject(String(), item);
  }
  TCanvas* canvas = FList->Canvas();
  // Texts are measured with the list's font, so the canvas takes it over before the loop. Every
  // column becomes as wide as its widest text, or 0 if the list is empty.
  canvas->Font()->Assign(FList->Font());
  Integer total = 0;
  for (Integer column = 0; column < 4; ++column) {
    Integer widest = 0;
    for (Integer i = 0; i < FList->Items()->Count(); ++i)
      widest = std::max(widest, canvas->TextWidth(ColumnText(FForm->GetAllCommandList(i), column)));
    FColumnWidths[column] = widest;
    total += widest;
  }
  // An owner-drawn list with empty strings cannot know how wide its entries are, so the scrolling
  // width is set by hand. The 40 is the padding of four columns at 10 pixels each.
  if (FList->HandleAllocated()) SendMessage(FList->Handle(), LB_SETHORIZONTALEXTENT, WPARAM(total + 40), 0);
}

void TzqBarCustomizationFormAllCommandsHelper::DrawEntry(TWinControl*, Integer Index, const TRect& Rect,
                                                         TOwnerDrawState) {
  TzqBarItem* item = FForm->GetAllCommandList(Index);
  TCanvas* canvas = FList->Canvas();
  canvas->FillRect(Rect);
  if (!item) return;
  const bool last = Index == FList->Items()->Count() - 1;
  const Integer bottom = FList->ClientHeight();
  Integer left = Rect.Left;
  for (Integer column = 0; column < 4; ++column) {
    // The text starts 5 pixels into the column and the column is 10 wider than its widest text,
    // which leaves 5 pixels free on either side. No line follows the fourth column.
    canvas->TextOut(left + 5, Rect.Top + 1, ColumnText(item, column));
    left += FColumnWidths[column] + 10;
    if (column == 3) break;
    canvas->Pen()->SetColor(canvas->Font()->Color());
    canvas->MoveTo(left, Rect.Top);
    canvas->LineTo(left, Rect.Bottom);
    // Below the last entry the column lines run on to the bottom of the list.
    if (last && Rect.Bottom < bottom) {
      // The entry's font colour can be that of a selected entry, which does not suit the plain
      // ground below, so the window text colour takes over. LineTo continues from where the line
      // inside the entry ended.
      canvas->Pen()->SetColor(clWindowText);
      canvas->LineTo(left, bottom);
    }
  }
}

void TzqBarCustomizationFormAllCommandsHelper::Click(TObject*) { FForm->SynchronizeDesignerSelection(FList); }

void TzqBarCustomizationFormAllCommandsHelper::KeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Any modifier leaves the key to the list. The deletion goes through the form's shared routine,
  // as on the other pages.
  if (Key != VK_DELETE || !zqBarCustomizationDesign::NoShiftKeys(Shift)) return;
  FForm->DeleteSelectedListObjects(FList, true);
  Key = 0;
}

void TzqBarCustomizationFormAllCommandsHelper::FilterClick(TObject*) { FForm->RefreshListBox(FList); }

void TzqBarCustomizationFormAllCommandsHelper::LinkAdded(TzqBarManager* Sender, TzqBarItemLink* AItemLink) {
  if (FOldLinkAdd) FOldLinkAdd(Sender, AItemLink);
  // The refresh is posted and not made at once. Further requests are dropped while one is waiting,
  // so a run of link changes costs one refill, made after the operation that caused them has
  // finished.
  FForm->PostRefreshListBox(FList);
}

void TzqBarCustomizationFormAllCommandsHelper::LinkChanged(TzqBarManager* Sender, TzqBarItemLink* AItemLink) {
  if (FOldLinkChange) FOldLinkChange(Sender, AItemLink);
  FForm->PostRefreshListBox(FList);
}

void TzqBarCustomizationFormAllCommandsHelper::LinkDeleted(TzqBarManager* Sender, TzqBarItemLink* AItemLink) {
  if (FOldLinkDelete) FOldLinkDelete(Sender, AItemLink);
  FForm->PostRefreshListBox(FList);
}

void TzqBarCustomizationFormAllCommandsHelper::ItemsChanged(TObject* Sender, TComponent* AComponent,
                                                            TcxComponentCollectionNotification AAction) {
  if (FOldItemsChanged) FOldItemsChanged(Sender, AComponent, AAction);
  // Posting matters here as well: this event can arrive while an item is being removed, and the
  // refill reads the manager's items again once that is over.
  FForm->PostRefreshListBox(FList);
}
