/*
 * Runs the dialog that edits a bar manager's toolbars and commands. ShowCustomizationForm creates
 * the one open instance through CreateEx, which sets the manager before AfterConstruction hooks up
 * lists, selection and change events. RefreshListBox drives the lists by private messages that
 * their helpers answer. Selection runs both ways: a click goes to the manager's designer, and the
 * designer's changes return through DesignSelectionChanged; at run time a small controller stands
 * in for the designer. FormDestroyed undoes the hooks, and the bars reach it all through function
 * pointers set at registration.
 */
#include "ui/barext/customize/zqBarCustomCustomizationForm.h"

#include <algorithm>

#include "core/Format.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/ActnList.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinShell.h"
#include "platform/WinText.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarControl.h"
#include "ui/bars/zqBarDrag.h"
#include "ui/bars/zqBarFlatPainter.h"
#include "ui/bars/zqBarItems.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarOffice11Painter.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarToolbars.h"
#include "ui/bars/zqBarXPPainter.h"
#include "ui/foundation/zqCore.h"
#include "ui/skins/cxLookAndFeelPainters.h"
#include "ui/skins/cxLookAndFeels.h"

namespace zqBarCustomCustomizationForm {
namespace {
// The open dialog or null. It is assigned after CreateEx returns, so while the form is being built
// the bars' hooks still find no dialog. It is cleared before or during destruction, never after
// it.
TzqBarCustomCustomizationForm* gInstance = nullptr;
// Set while the dialog's own destruction ends customizing: the dialog is not freed twice.
bool gDestroyingForm = false;

// A multi-select list keeps a state per entry, while a single-select list knows just its current
// one; ItemIndex of the first kind would be the focused entry, which need not be selected.
bool ListHasSelection(TListBox* AList, Integer AIndex) {
  return AList->MultiSelect() ? AList->Selected(AIndex) : AList->ItemIndex() == AIndex;
}

// The indexes come out in ascending order. UpdateListActions relies on that for its front and back
// tests, and MoveSelectedObjects for keeping the entries in sequence.
std::vector<Integer> SelectedEntries(TListBox* AList) {
  std::vector<Integer> result;
  for (Integer i = 0; i < AList->Items()->Count(); ++i)
    if (zqBarCustomCustomizationForm::ListHasSelection(AList, i)) result.push_back(i);
  return result;
}

// The base dialog's handlers published by name. One handler serves both moves: aMoveItemExecute
// takes the direction from the Tag of the action that called it.
constexpr TMethodEntry CustomCustomizationFormMethods[] = {
    QV_METHOD(TzqBarCustomCustomizationForm, aNewToolBarExecute),
    QV_METHOD(TzqBarCustomCustomizationForm, aRenameToolBarExecute),
    QV_METHOD(TzqBarCustomCustomizationForm, aDeleteToolBarExecute),
    QV_METHOD(TzqBarCustomCustomizationForm, aResetToolBarExecute),
    QV_METHOD(TzqBarCustomCustomizationForm, aMoveItemExecute),
};
}  // namespace
// Set by the unit of the actual dialog. While it is null, ShowCustomizationForm opens no form.
TClass CustomizationFormClass = nullptr;
}  // namespace zqBarCustomCustomizationForm

QV_CLASS_IMPL(TzqBarRunTimeSelectionController, TObject)
QV_CLASS_IMPL(TzqBarCustomizationFormListBoxHelper, TObject)
QV_CLASS_IMPL(TzqBarCustomizationFormBarListHelper, TzqBarCustomizationFormListBoxHelper)
QV_CLASS_IMPL(TzqBarCustomizationFormCategoryListHelper, TzqBarCustomizationFormListBoxHelper)
QV_CLASS_IMPL(TzqBarCustomizationFormItemsListHelper, TzqBarCustomizationFormListBoxHelper)
QV_CLASS_IMPL_METHODS(TzqBarCustomCustomizationForm, TForm,
                      zqBarCustomCustomizationForm::CustomCustomizationFormMethods)

// ---- the run-time selection ---------------------------------------------------------------------

TzqBarRunTimeSelectionController::TzqBarRunTimeSelectionController() = default;

// Frees the links alone; the selected objects belong to others.
TzqBarRunTimeSelectionController::~TzqBarRunTimeSelectionController() {
  for (TcxObjectLink* link : FLinks) DestroyObjectLink(link);
}

// FLinks and FSelectionList run in parallel: entry i of one belongs to entry i of the other, so
// both are erased together. A link whose Ref has become null stands for an object that is gone.
// Going backwards keeps the indexes still to be visited valid.
void TzqBarRunTimeSelectionController::Purge() {
  // Objects freed meanwhile leave the selection without a word.
  for (size_t i = FLinks.size(); i-- > 0;)
    if (!FLinks[i]->Ref) {
      DestroyObjectLink(FLinks[i]);
      FLinks.erase(FLinks.begin() + Integer(i));
      FSelectionList.erase(FSelectionList.begin() + Integer(i));
    }
}

// Appends to AList without clearing it. Purging first keeps pointers to freed objects out of the
// caller's list.
void TzqBarRunTimeSelectionController::GetSelection(TList* AList) {
  Purge();
  for (TPersistent* object : FSelectionList) AList->Add(object);
}

TzqBarSelectionStatus TzqBarRunTimeSelectionController::GetSelectionStatus(TPersistent* AObject) {
  return IsComponentSelected(AObject) ? ssActiveSelected : ssUnselected;
}

bool TzqBarRunTimeSelectionController::IsComponentSelected(TPersistent* AObject) {
  Purge();
  return std::find(FSelectionList.begin(), FSelectionList.end(), AObject) != FSelectionList.end();
}

// Apart from soExclude, which leaves the selection alone, the operations all act alike. Even
// soExclusive replaces only objects of the same kind: selecting a toolbar leaves a selected
// command selected.
void TzqBarRunTimeSelectionController::SelectComponent(TPersistent* AObject, TzqBarSelectionOperation AOperation) {
  if (AOperation != soExclude) AddToSelection(AObject);
}

// Objects are added one by one, so if AList holds toolbars A and B, A is replaced at once and B
// remains. An empty list changes nothing.
void TzqBarRunTimeSelectionController::SetSelection(TList* AList) {
  ++FUpdateCount;
  auto done = ScopeExit([this] { --FUpdateCount; });
  for (Integer i = 0; i < AList->Count(); ++i) AddToSelection(static_cast<TPersistent*>(AList->Items(i)));
}

// A null object counts as a command here: it takes the selected command out and puts nothing in
// its place. An object already selected is left alone, with no notification.
void TzqBarRunTimeSelectionController::AddToSelection(TPersistent* AObject) {
  Purge();
  if (AObject && IsComponentSelected(AObject)) return;
  // One toolbar and one item at most: an object replaces the selected ones of its kind.
  const bool isBar = dynamic_cast<TzqBar*>(AObject) != nullptr;
  // Goes backwards because Remove erases from the list being walked.
  for (size_t i = FSelectionList.size(); i-- > 0;) {
    TPersistent* selected = FSelectionList[i];
    const bool kindMatches =
        isBar ? dynamic_cast<TzqBar*>(selected) != nullptr : dynamic_cast<TzqBarItem*>(selected) != nullptr;
    if (kindMatches) Remove(selected);
  }
  if (!AObject) return;
  FSelectionList.push_back(AObject);
  TcxObjectLink* link = CreateObjectLink(AObject);
  FLinks.push_back(link);
  // Called once both lists have the new entry: Changed purges, and Purge would index past the end
  // of FLinks if the link were not there yet.
  Changed(AObject);
}

// The position is noted before the erase, since the matching link is found by it. An object that
// is not selected is ignored. The object must still exist, because Changed asks it to repaint.
void TzqBarRunTimeSelectionController::Remove(TObject* AObject) {
  auto it = std::find(FSelectionList.begin(), FSelectionList.end(), AObject);
  if (it == FSelectionList.end()) return;
  const size_t index = size_t(it - FSelectionList.begin());
  FSelectionList.erase(it);
  DestroyObjectLink(FLinks[index]);
  FLinks.erase(FLinks.begin() + Integer(index));
  Changed(static_cast<TPersistent*>(AObject));
}

// Lets the object redraw its selection mark and then tells the dialog, whose
// DesignSelectionChanged brings the lists in line. An object that is not a component is reported
// as null.
void TzqBarRunTimeSelectionController::Changed(TPersistent* AObject) {
  Purge();
  if (auto* selectable = dynamic_cast<IzqBarSelectableItem*>(AObject)) selectable->RepaintSelection();
  if (OnSelectionChanged) OnSelectionChanged(this, dynamic_cast<TComponent*>(AObject));
}

// ---- list-box helpers ---------------------------------------------------------------------------

TzqBarCustomizationFormListBoxHelper::TzqBarCustomizationFormListBoxHelper(TzqBarCustomCustomizationForm* AOwner,
                                                                           TListBox* AListBox)
    : ListBox(AListBox), Owner(AOwner) {
  // Kept for two uses: WndProc passes on what it does not handle, and the destructor puts it back.
  // It must be read before the next line, which replaces it.
  OldWndProc = ListBox->WindowProc();
  ListBox->SetWindowProc(TWndMethod(this, &TzqBarCustomizationFormListBoxHelper::WndProc));
}

// The list box must outlive its helper, as its old window procedure is restored here; the dialog's
// destructor sees to that order.
TzqBarCustomizationFormListBoxHelper::~TzqBarCustomizationFormListBoxHelper() {
  if (ListBox) ListBox->SetWindowProc(OldWndProc);
}

TzqBarManager* TzqBarCustomizationFormListBoxHelper::BarManager() const { return Owner->BarManager; }

TzqBarCustomizationFormPainterClass TzqBarCustomizationFormListBoxHelper::PainterClass() const {
  return Owner->PainterClass();
}

// Answers the dialog's private messages and sends the rest to the list box's own procedure. The
// private ones return early, so the list box never sees them.
void TzqBarCustomizationFormListBoxHelper::WndProc(TMessage& Message) {
  // LB_GETITEMHEIGHT is compared first, so the height is set once and not at each paint. Helpers
  // with no FEntryHeight of their own skip this.
  if (Message.Msg == WM_PAINT && FEntryHeight > 0 && ListBox->HandleAllocated() &&
      SendMessage(ListBox->Handle(), LB_GETITEMHEIGHT, 0, 0) != FEntryHeight)
    // The window measured its entries before it was known as the list's: it learns their height now.
    SendMessage(ListBox->Handle(), LB_SETITEMHEIGHT, 0, FEntryHeight);
  if (Message.Msg == zqBarCustomCustomizationForm::WM_LISTREFRESH) {
    // WParam tells the two kinds of refresh apart: null asks for a full refill, otherwise it is
    // the changed object and LParam its entry index.
    if (Message.WParam)
      UpdateEntry(reinterpret_cast<TObject*>(Message.WParam), Integer(Message.LParam));
    else
      Refill();
    return;
  }
  if (Message.Msg == zqBarCustomCustomizationForm::WM_LISTSELECTFROMDESIGNER) {
    // The current category is the dialog's own, not the designer's.
    if (ListBox != Owner->GetCategoriesList()) Owner->SynchronizeListBox(ListBox);
    return;
  }
  OldWndProc(Message);
}

// The toolbars list.

TzqBarCustomizationFormBarListHelper::TzqBarCustomizationFormBarListHelper(TzqBarCustomCustomizationForm* AOwner,
                                                                           TListBox* AListBox)
    : TzqBarCustomizationFormListBoxHelper(AOwner, AListBox) {
  ListBox->SetStyle(lbOwnerDrawFixed);
  // A font height may be negative, when it gives the character height, so its absolute value is
  // used: -11 makes entries 13 pixels high.
  FEntryHeight = std::abs(ListBox->Font()->Height()) + 2;
  ListBox->SetItemHeight(FEntryHeight);
  // Several toolbars can be selected only in a form designer; at run time the selection controller
  // holds one toolbar at most, so the list matches it.
  ListBox->SetMultiSelect(BarManager()->Designing());
  ListBox->SetOnClick(TNotifyEvent(this, &TzqBarCustomizationFormBarListHelper::Click));
  ListBox->SetOnDblClick(TNotifyEvent(this, &TzqBarCustomizationFormBarListHelper::DblClick));
  ListBox->SetOnDrawItem(TDrawItemEvent(this, &TzqBarCustomizationFormBarListHelper::DrawItem));
  ListBox->SetOnMouseDown(TMouseEvent(this, &TzqBarCustomizationFormBarListHelper::MouseDown));
  ListBox->SetOnKeyDown(TKeyEvent(this, &TzqBarCustomizationFormBarListHelper::KeyDown));
}

// Handled here and not in the base helper, because each list has its own set of actions to update.
void TzqBarCustomizationFormBarListHelper::WndProc(TMessage& Message) {
  if (Message.Msg == zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS) {
    Owner->UpdateToolbarActions();
    return;
  }
  TzqBarCustomizationFormListBoxHelper::WndProc(Message);
}

// Hidden toolbars are left out at run time, so an entry's index is not the toolbar's index in the
// manager. With bars A, B and C and B hidden, C is entry 1 but bar 2. The toolbar is therefore
// stored as the entry's object, where GetBarList finds it.
void TzqBarCustomizationFormBarListHelper::Refill() {
  TzqBarManager* manager = BarManager();
  ListBox->Items()->Clear();
  for (Integer i = 0; i < manager->Bars()->Count(); ++i) {
    TzqBar* bar = manager->Bars()->Items(i);
    if (manager->Designing() || !bar->Hidden()) ListBox->Items()->AddObject(bar->Caption(), bar);
  }
}

// Changes the text and nothing else. An index out of range or an object that is not a toolbar is
// ignored.
void TzqBarCustomizationFormBarListHelper::UpdateEntry(TObject* AObject, Integer AIndex) {
  if (auto* bar = dynamic_cast<TzqBar*>(AObject); bar && AIndex >= 0 && AIndex < ListBox->Items()->Count())
    ListBox->Items()->SetStrings(AIndex, bar->Caption());
}

// Gives the entry whose check cell is at P, or -1. The cell is a square as wide as the entry is
// high: with entries 15 high, x from 0 to 14 hits and 15 misses. DrawItem draws the same square,
// so the two must change together.
Integer TzqBarCustomizationFormBarListHelper::CheckCellAt(const TPoint& P) const {
  const Integer index = ListBox->ItemAtPos(P, true);
  if (index < 0) return -1;
  const TRect r = ListBox->ItemRect(index);
  return P.X - r.Left < r.Height() ? index : -1;
}

void TzqBarCustomizationFormBarListHelper::Click(TObject*) { Owner->SynchronizeDesignerSelection(ListBox); }

void TzqBarCustomizationFormBarListHelper::DblClick(TObject*) {
  // The event brings no position, so the mouse is asked for it.
  const TPoint p = ListBox->ScreenToClient(Mouse->CursorPos());
  // A double click in the cell has already toggled with its first click.
  if (CheckCellAt(p) >= 0) return;
  const Integer index = ListBox->ItemAtPos(p, true);
  if (index >= 0) Owner->ToggleBarVisible(Owner->GetBarList(index));
}

void TzqBarCustomizationFormBarListHelper::MouseDown(TObject*, TMouseButton Button, TShiftState, Integer X, Integer Y) {
  if (Button != mbLeft) return;
  const Integer index = CheckCellAt(TPoint{X, Y});
  if (index >= 0) Owner->ToggleBarVisible(Owner->GetBarList(index));
}

// Space toggles the current toolbar, and the key is then set to 0 so the list box does not also
// use it for its own selection. The key is taken even when there is no current entry.
void TzqBarCustomizationFormBarListHelper::KeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_SPACE:
      if (ListBox->ItemIndex() >= 0) Owner->ToggleBarVisible(Owner->GetBarList(ListBox->ItemIndex()));
      Key = 0;
      break;
    case VK_INSERT: Owner->aNewToolBar->Execute(); break;
    case VK_DELETE: Owner->aDeleteToolBar->Execute(); break;
    default: break;
  }
}

void TzqBarCustomizationFormBarListHelper::DrawItem(TWinControl*, Integer Index, const TRect& Rect,
                                                    TOwnerDrawState State) {
  TCanvas* canvas = ListBox->Canvas();
  canvas->FillRect(Rect);
  // Null for an entry without a toolbar; its row stays blank, as the background has been filled
  // already.
  TzqBar* bar = Owner->GetBarList(Index);
  if (!bar) return;
  const TRect cell{Rect.Left, Rect.Top, Rect.Left + Rect.Height(), Rect.Bottom};
  PainterClass()->DrawCheckBox(canvas, cell, bar->CanBeClosed(), bar->Visible());
  TRect text{cell.Right + 2, Rect.Top, Rect.Right, Rect.Bottom};
  const String caption = ListBox->Items()->Strings(Index);
  // Without this the text would be drawn on a box in the canvas's background colour.
  SetBkMode(canvas->Handle(), TRANSPARENT);
  // DT_NOPREFIX shows an ampersand in a caption as it is and does not turn it into an underlined
  // letter.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (ListBox->UseRightToLeftReading()) flags |= DT_RTLREADING | DT_RIGHT;
  DrawText(canvas->Handle(), caption.c_str(), Integer(caption.size()), &text, flags);
}

// The categories list.

TzqBarCustomizationFormCategoryListHelper::TzqBarCustomizationFormCategoryListHelper(
    TzqBarCustomCustomizationForm* AOwner, TListBox* AListBox)
    : TzqBarCustomizationFormListBoxHelper(AOwner, AListBox) {
  ListBox->SetOnClick(TNotifyEvent(this, &TzqBarCustomizationFormCategoryListHelper::Click));
  ListBox->SetOnMouseDown(TMouseEvent(this, &TzqBarCustomizationFormCategoryListHelper::MouseDown));
}

// Selects the first category so that the commands list has something to show. With no categories
// the index stays -1 and CurrentCategory passes that on. Positions count visible categories only,
// which is why CurrentCategory translates them.
void TzqBarCustomizationFormCategoryListHelper::Refill() {
  TzqBarManager* manager = BarManager();
  ListBox->Items()->Clear();
  for (Integer i = 0; i < manager->Categories()->Count(); ++i)
    if (manager->Designing() || manager->GetCategoryVisible(i))
      ListBox->Items()->Add(manager->Categories()->Strings(i));
  if (ListBox->Items()->Count() > 0) ListBox->SetItemIndex(0);
}

// The commands shown depend on the category, so that list is filled anew.
void TzqBarCustomizationFormCategoryListHelper::Click(TObject*) { Owner->RefreshListBox(Owner->GetItemsListBox()); }

// A Windows list box does not select on a right click, so it is done here, and a menu opened by
// that click concerns the entry under the mouse. If the entry is already current the commands list
// is not refilled, which keeps its selection.
void TzqBarCustomizationFormCategoryListHelper::MouseDown(TObject*, TMouseButton Button, TShiftState, Integer X,
                                                          Integer Y) {
  if (Button != mbRight) return;
  if (ListBox->CanFocus()) ListBox->SetFocus();
  const Integer index = ListBox->ItemAtPos(TPoint{X, Y}, true);
  if (index < 0 || index == ListBox->ItemIndex()) return;
  ListBox->SetItemIndex(index);
  Owner->RefreshListBox(Owner->GetItemsListBox());
}

// The commands list.

TzqBarCustomizationFormItemsListHelper::TzqBarCustomizationFormItemsListHelper(TzqBarCustomCustomizationForm* AOwner,
                                                                               TListBox* AListBox)
    : TzqBarCustomizationFormListBoxHelper(AOwner, AListBox) {
  ListBox->SetStyle(lbOwnerDrawFixed);
  FEntryHeight = 22;
  ListBox->SetItemHeight(FEntryHeight);
  // With csOpaque the control counts as painting its whole area, which EraseBelowEntries and
  // DrawItem do between them. Without csCaptureMouse a press does not capture the mouse; MouseDown
  // leaves that to DragDetect.
  ListBox->SetControlStyle((ListBox->ControlStyle() + csOpaque) - csCaptureMouse);
  ListBox->SetMultiSelect(BarManager()->Designing());
  ListBox->SetOnClick(TNotifyEvent(this, &TzqBarCustomizationFormItemsListHelper::Click));
  ListBox->SetOnDrawItem(TDrawItemEvent(this, &TzqBarCustomizationFormItemsListHelper::DrawItem));
  ListBox->SetOnMouseDown(TMouseEvent(this, &TzqBarCustomizationFormItemsListHelper::MouseDown));
}

void TzqBarCustomizationFormItemsListHelper::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS: Owner->UpdateCommandActions(); return;
    case CN_DRAWITEM: {
      TzqBarCustomizationFormListBoxHelper::WndProc(Message);
      // The list frames a focused entry after its owner drew it; the same
      // inverted frame once more takes it off, so only the painter's shows.
      const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      // Windows sends an itemID of -1 when an empty list has the focus; there is no entry frame to
      // take off then.
      if (d && Integer(d->itemID) >= 0 && (d->itemState & ODS_FOCUS)) DrawFocusRect(d->hDC, &d->rcItem);
      return;
    }
    // Only the part below the entries is erased, as the entries paint their own background;
    // erasing them as well would flicker. Result 1 tells Windows that the erasing is done.
    case WM_ERASEBKGND:
      EraseBelowEntries(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 1;
      return;
    // Comes before the button message when a click lands in an inactive window. The base handling
    // runs first and its result stays in Message, since that decides about the activation.
    case WM_MOUSEACTIVATE: {
      TzqBarCustomizationFormListBoxHelper::WndProc(Message);
      const TPoint p = ListBox->ScreenToClient(Mouse->CursorPos());
      const Integer index = ListBox->ItemAtPos(p, true);
      if (index >= 0 && ListBox->MultiSelect())
        // Current, not selected: the multi-selection stays for the click to extend.
        SendMessage(ListBox->Handle(), LB_SETCARETINDEX, WPARAM(index), 0);
      else if (index >= 0)
        ListBox->SetItemIndex(index);
      return;
    }
    default: TzqBarCustomizationFormListBoxHelper::WndProc(Message);
  }
}

// With three entries of 22 pixels, not scrolled, the entries end at 66, so in an area 100 high the
// strip from 66 to 100 is filled. An empty list gives 0 and the whole area is filled; if the
// entries reach the bottom there is nothing to do.
void TzqBarCustomizationFormItemsListHelper::EraseBelowEntries(HDC DC) {
  const Integer count = ListBox->Items()->Count();
  const TRect client = ListBox->ClientRect();
  const Integer below = count > 0 ? ListBox->ItemRect(count - 1).Bottom : 0;
  if (below >= client.Bottom) return;
  // The painter's colour, as the last entry's drawing fills this part: with
  // the list's own brush a strip uncovered alone (the dialog grown taller)
  // would differ from the rest where the two colours differ.
  HBRUSH brush = CreateSolidBrush(ColorToRGB(PainterClass()->BrushColors(false, nullptr)));
  RECT r{client.Left, std::max(below, 0), client.Right, client.Bottom};
  FillRect(DC, &r, brush);
  // The brush is made anew at each call, so it has to be deleted here or a GDI handle would leak
  // with each erase.
  DeleteObject(brush);
}

// With no current category the list is left empty. The commands are stored as the entries'
// objects, from where GetItemList and the selection code read them.
void TzqBarCustomizationFormItemsListHelper::Refill() {
  TzqBarManager* manager = BarManager();
  ListBox->Items()->Clear();
  const Integer category = Owner->CurrentCategory();
  if (category < 0) return;
  TList items;
  manager->GetItemsByCategory(category, &items);
  for (Integer i = 0; i < items.Count(); ++i) {
    auto* item = static_cast<TzqBarItem*>(items.Items(i));
    ListBox->Items()->AddObject(item->Caption(), item);
  }
}

void TzqBarCustomizationFormItemsListHelper::UpdateEntry(TObject* AObject, Integer AIndex) {
  if (auto* item = dynamic_cast<TzqBarItem*>(AObject); item && AIndex >= 0 && AIndex < ListBox->Items()->Count())
    ListBox->Items()->SetStrings(AIndex, item->Caption());
}

void TzqBarCustomizationFormItemsListHelper::Click(TObject*) { Owner->SynchronizeDesignerSelection(ListBox); }

void TzqBarCustomizationFormItemsListHelper::DrawItem(TWinControl*, Integer Index, const TRect& Rect,
                                                      TOwnerDrawState State) {
  TCanvas* canvas = ListBox->Canvas();
  TzqBarItem* item = Owner->GetItemList(Index);
  if (!item) return;
  // The items draw their entries with this painter while the dialog lists them.
  item->DrawCommandsListItem(canvas, Rect, State.Contains(odSelected));
  // The last entry fills the space under it as well, so that part is refreshed when the entry is
  // repainted without an erase.
  if (Index == ListBox->Items()->Count() - 1) EraseBelowEntries(canvas->Handle());
  // Drawn after the entry, which would otherwise paint over the frame.
  if (State.Contains(odFocused)) PainterClass()->DrawFocusedRect(canvas, Rect, item);
}

// Selects on a right click, tells the designer, and on a left click may start dragging the command
// out of the list.
void TzqBarCustomizationFormItemsListHelper::MouseDown(TObject*, TMouseButton Button, TShiftState, Integer X,
                                                       Integer Y) {
  if (Button == mbRight) {
    if (ListBox->CanFocus()) ListBox->SetFocus();
    const Integer index = ListBox->ItemAtPos(TPoint{X, Y}, true);
    // In a multi-select list exactly the entry under the mouse ends up selected. Below the last
    // entry the index is -1, which matches none, so the selection is cleared. A single-select list
    // keeps its entry in that case.
    if (ListBox->MultiSelect())
      for (Integer i = 0; i < ListBox->Items()->Count(); ++i) ListBox->SetSelected(i, i == index);
    else if (index >= 0)
      ListBox->SetItemIndex(index);
  }
  // Done before any drag, so the designer already knows the command that is about to move.
  Owner->SynchronizeDesignerSelection(ListBox);
  if (Button != mbLeft || !ListBox->HandleAllocated()) return;
  const std::vector<Integer> selected = zqBarCustomCustomizationForm::SelectedEntries(ListBox);
  // A drag carries one command, so with several selected, or none, the press is just a click.
  if (selected.size() != 1) return;
  const TPoint screen = ListBox->ClientToScreen(TPoint{X, Y});
  // Waits until the mouse has moved far enough or the button is released; false means a plain
  // click. It wants screen coordinates, hence the conversion above.
  if (!DragDetect(ListBox->Handle(), POINT{screen.X, screen.Y})) return;
  TzqBarItem* item = Owner->GetItemList(selected[0]);
  // The drop goes onto a toolbar or menu of the manager.
  if (item && BarManager()) BarManager()->RunItemDrag(item, nullptr);
}

// ---- the dialog ---------------------------------------------------------------------------------

TzqBarCustomCustomizationForm::TzqBarCustomCustomizationForm(TComponent* AOwner) : TForm(AOwner) {}

// Creates the form in two steps so that the manager is set before AfterConstruction, which returns
// at once without one. The class must descend from this dialog and be creatable. Until the last
// line the unique_ptr owns the form, so an exception in AfterConstruction deletes it.
TzqBarCustomCustomizationForm* TzqBarCustomCustomizationForm::CreateEx(TClass AClass, TzqBarManager* ABarManager) {
  if (!AClass || !AClass->InheritsFrom(StaticClass()) || !AClass->Create)
    throw EInvalidOperation(u"A customization form class is needed");
  std::unique_ptr<TObject> object(AClass->Create(nullptr));
  auto* form = static_cast<TzqBarCustomCustomizationForm*>(object.get());
  form->BarManager = ABarManager;
  form->AfterConstruction();
  return static_cast<TzqBarCustomCustomizationForm*>(object.release());
}

template <class T>
static T* CustomizationFormField(TComponent* AForm, const char16_t* AName) {
  T* found = dynamic_cast<T*>(AForm->FindComponent(AName));
  if (!found) throw EComponentError(AForm->ClassName() + u" has no " + String(AName));
  return found;
}

// The description must contain all of these actions: later code enables and captions them without
// testing for null. A missing one raises EComponentError here.
void TzqBarCustomCustomizationForm::Loaded() {
  TForm::Loaded();
  alCustomize = CustomizationFormField<TActionList>(this, u"alCustomize");
  aNewToolBar = CustomizationFormField<TAction>(this, u"aNewToolBar");
  aRenameToolBar = CustomizationFormField<TAction>(this, u"aRenameToolBar");
  aDeleteToolBar = CustomizationFormField<TAction>(this, u"aDeleteToolBar");
  aResetToolBar = CustomizationFormField<TAction>(this, u"aResetToolBar");
  aAddItem = CustomizationFormField<TAction>(this, u"aAddItem");
  aDeleteItem = CustomizationFormField<TAction>(this, u"aDeleteItem");
  aMoveUpItem = CustomizationFormField<TAction>(this, u"aMoveUpItem");
  aMoveDownItem = CustomizationFormField<TAction>(this, u"aMoveDownItem");
  aSubMenuEditor = CustomizationFormField<TAction>(this, u"aSubMenuEditor");
  aClearItemList = CustomizationFormField<TAction>(this, u"aClearItemList");
}

// Hooks the dialog to its manager. The steps build on each other: the list helpers before anything
// that refreshes a list, the earlier selection before a run-time designer is set, the pages before
// the first update of options and lists. Without a manager nothing is hooked up.
void TzqBarCustomCustomizationForm::AfterConstruction() {
  TForm::AfterConstruction();
  if (!BarManager) return;
  FBarListBoxHelper = std::make_unique<TzqBarCustomizationFormBarListHelper>(this, GetBarsListBox());
  FCategoryListBoxHelper = std::make_unique<TzqBarCustomizationFormCategoryListHelper>(this, GetCategoriesList());
  FItemsListBoxHelper = std::make_unique<TzqBarCustomizationFormItemsListHelper>(this, GetItemsListBox());
  zqBarCustomCustomizationForm::AssignBarManagerFont(this, BarManager);
  SetOnClose(TCloseEvent(this, &TzqBarCustomCustomizationForm::FormClose));
  SetOnDestroy(TNotifyEvent(this, &TzqBarCustomCustomizationForm::FormDestroyed));
  SetOnShow(TNotifyEvent(this, &TzqBarCustomCustomizationForm::FormShow));
  SetOnHide(TNotifyEvent(this, &TzqBarCustomCustomizationForm::FormHide));
  SetPopupMode(pmAuto);
  FSelectionList = std::make_unique<TList>();
  // Remembers what was selected before the dialog opened; FormDestroyed selects it again. This
  // must come before the run-time controller is installed below, which starts a selection of its
  // own.
  BarManager->CollectDesignerSelection(FSelectionList.get());
  // The height from the form description becomes the lower limit; HandleNCHitTest lets the user
  // change the height but not the width.
  Constraints()->SetMinHeight(Height());
  SetCaption(ResolveResourceString(&zqSBAR_CAPTION));
  aNewToolBar->SetCaption(ResolveResourceString(&zqSBAR_TNEW));
  aRenameToolBar->SetCaption(ResolveResourceString(&zqSBAR_TRENAME));
  aDeleteToolBar->SetCaption(ResolveResourceString(&zqSBAR_TDELETE));
  aResetToolBar->SetCaption(ResolveResourceString(&zqSBAR_TRESET));
  aMoveUpItem->SetCaption(ResolveResourceString(&zqSBAR_MOVEUP));
  aMoveDownItem->SetCaption(ResolveResourceString(&zqSBAR_MOVEDOWN));
  aClearItemList->SetCaption(ResolveResourceString(&zqSBAR_CLEAR));
  aDeleteItem->SetCaption(ResolveResourceString(&zqSBAR_DELETE));
  aSubMenuEditor->SetCaption(ResolveResourceString(&zqSBAR_SUBMENUEDITOR));
  if (!BarManager->Designing()) {
    // Outside a form designer there is nobody to hold the selection, so the dialog brings its own
    // controller. It has to be the manager's designer before the first toolbar is selected on the
    // last line of this block.
    FRunTimeController = std::make_unique<TzqBarRunTimeSelectionController>();
    FRunTimeController->OnSelectionChanged =
        TClosure<void(TObject*, TComponent*)>(this, &TzqBarCustomCustomizationForm::DesignSelectionChanged);
    BarManager->SetDesigner(FRunTimeController.get());
    if (BarManager->Bars()->Count() > 0) BarManager->SelectInDesigner(BarManager->Bars()->Items(0), soExclusive);
  }
  // The former handlers are saved before they are replaced. BarsChanged and ItemsChanged still
  // call them, and RestoreManagerEvents puts them back.
  FBarsOldChangeEvent = BarManager->Bars()->OnChange;
  BarManager->Bars()->OnChange = TcxComponentCollectionChangeEvent(this, &TzqBarCustomCustomizationForm::BarsChanged);
  FItemsOldChangeEvent = BarManager->ItemList()->OnComponentListChanged;
  BarManager->ItemList()->OnComponentListChanged =
      TcxComponentListChangeEvent(this, &TzqBarCustomCustomizationForm::ItemsChanged);
  InitializeDesignTimeEditing();
  InitializePages();
  // Comes last, because it updates the options and refreshes the lists that InitializePages has
  // just prepared.
  BarManagerStyleChanged();
}

// The helpers go while the list boxes still exist, since their destructors restore the window
// procedures; the list boxes belong to the form and are freed by the base destructor later.
TzqBarCustomCustomizationForm::~TzqBarCustomCustomizationForm() {
  FBarListBoxHelper.reset();
  FCategoryListBoxHelper.reset();
  FItemsListBoxHelper.reset();
  // The manager would otherwise keep a pointer to the controller freed just below. A different
  // designer set meanwhile is left alone.
  if (FRunTimeController && BarManager && BarManager->Designer() == FRunTimeController.get())
    BarManager->SetDesigner(nullptr);
  FRunTimeController.reset();
}

void TzqBarCustomCustomizationForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Replaces the base class's styles outright, so whatever the window needs must be listed here.
  // WS_THICKFRAME makes it sizable, which HandleNCHitTest then limits to the height.
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  Params.WindowClass.style = CS_SAVEBITS | CS_OWNDC;
  TWinControl* owner = BarManager ? BarManager->Owner() : nullptr;
  // For a popup window this is the owner: Windows keeps the dialog above it. BarManager may be
  // null here, as the form can exist before CreateEx sets it.
  if (owner && owner->HandleAllocated()) Params.WndParent = owner->Handle();
}

void TzqBarCustomCustomizationForm::Dispatch(TMessage& Message) {
  if (Message.Msg == zqBarCustomCustomizationForm::WM_LISTDEFERREDREFRESH) {
    // Later copies of the same request are dropped: one refresh serves them all.
    MSG queued{};
    while (PeekMessage(&queued, Handle(), zqBarCustomCustomizationForm::WM_LISTDEFERREDREFRESH,
                       zqBarCustomCustomizationForm::WM_LISTDEFERREDREFRESH, PM_REMOVE)) {
    }
    // WParam is the list that PostRefreshListBox was given; null asks for nothing.
    if (auto* list = reinterpret_cast<TListBox*>(Message.WParam)) RefreshListBox(list);
    return;
  }
  TForm::Dispatch(Message);
}

void TzqBarCustomCustomizationForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: HandleNCHitTest(Message); return;
    case WM_MOUSEWHEEL:
      // If the wheel was not used for a list under the mouse, the message goes on to the base
      // class.
      if (HandleMouseWheel(Message)) return;
      break;
    case WM_ACTIVATE: {
      TForm::WndProc(Message);
      TCustomForm* form = BarManager ? BarManager->ParentForm() : nullptr;
      // LParam is the other window taking part in the change. If that is the customized form
      // itself, Windows already tells it, so the message is not passed on.
      HWND other = reinterpret_cast<HWND>(Message.LParam);
      // The customized form keeps its active look while the dialog is active.
      if (!FDestroying && form && form->HandleAllocated() && other != form->Handle() &&
          !BarManager->InternalState().Contains(bisFormActivating))
        SendMessage(form->Handle(), WM_ACTIVATE, Message.WParam, Message.LParam);
      return;
    }
    // The other forms are enabled again before this window goes, even if the dialog was not hidden
    // first; they would be left unusable otherwise.
    case WM_DESTROY: EnableDisabledWindows(); break;
    default: break;
  }
  TForm::WndProc(Message);
}

void TzqBarCustomCustomizationForm::HandleNCHitTest(TMessage& Message) {
  // The default answer is taken first and then narrowed. Without that, the sizing border would let
  // the sides be dragged too.
  TForm::WndProc(Message);
  // The dialog grows only in height: side borders are client, corners their top or bottom border.
  switch (Message.Result) {
    case HTLEFT:
    case HTRIGHT: Message.Result = HTCLIENT; break;
    case HTTOPLEFT:
    case HTTOPRIGHT: Message.Result = HTTOP; break;
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT: Message.Result = HTBOTTOM; break;
    default: break;
  }
}

// Scrolls the list box under the mouse although it lacks the focus. If a list box has the focus,
// false is returned and the wheel goes the normal way.
bool TzqBarCustomCustomizationForm::HandleMouseWheel(TMessage& Message) {
  const TPoint cursor = Mouse->CursorPos();
  HWND under = WindowFromPoint(POINT{cursor.X, cursor.Y});
  auto* list = dynamic_cast<TCustomListBox*>(FindControl(under));
  if (!list || dynamic_cast<TCustomListBox*>(ActiveControl())) return false;
  RECT r{};
  GetWindowRect(list->Handle(), &r);
  // The right and bottom edges lie outside the rectangle, so they count as a miss.
  if (cursor.X < r.Left || cursor.X >= r.Right || cursor.Y < r.Top || cursor.Y >= r.Bottom) return false;
  const short delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // Only the sign of the delta matters: positive, the wheel turned away from the user, scrolls up.
  // A delta of 120 with a setting of 3 lines sends SB_LINEUP three times.
  for (UINT i = 0; i < lines; ++i) SendMessage(list->Handle(), WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  Message.Result = 0;
  return true;
}

TcxCustomLookAndFeelPainter* TzqBarCustomCustomizationForm::LookAndFeelPainter() const {
  return BarManager ? BarManager->LookAndFeel()->Painter() : nullptr;
}

// Null unless exactly one toolbar is selected, so with two selected the rename and reset actions
// have no target and UpdateToolbarActions disables them.
TzqBar* TzqBarCustomCustomizationForm::SelectedBar() {
  TListBox* list = GetBarsListBox();
  const std::vector<Integer> selected = zqBarCustomCustomizationForm::SelectedEntries(list);
  return selected.size() == 1 ? GetBarList(selected[0]) : nullptr;
}

// Does nothing in a form designer. At run time the manager's event comes first, and the help file
// is opened as well if a help context is set: one does not replace the other.
void TzqBarCustomCustomizationForm::ShowHelp() {
  if (BarManager->Designing()) return;
  CallNotifyEvent(BarManager, BarManager->OnHelpButtonClick());
  if (BarManager->HelpContext() != 0 && Application)
    WinHelp(Handle(), Application->HelpFile().c_str(), HELP_CONTEXT, ULONG_PTR(BarManager->HelpContext()));
}

TColor TzqBarCustomCustomizationForm::GetItemsListColor() const {
  return BarManager && BarManager->GetPaintStyle() == bmsFlat ? clWindow : clBtnFace;
}

// Returns null for any index out of range, so callers may pass on the -1 of a list with no current
// entry.
TzqBar* TzqBarCustomCustomizationForm::GetBarList(Integer AIndex) {
  TListBox* list = GetBarsListBox();
  if (AIndex < 0 || AIndex >= list->Items()->Count()) return nullptr;
  return dynamic_cast<TzqBar*>(list->Items()->Objects(AIndex));
}

TzqBarItem* TzqBarCustomCustomizationForm::GetItemList(Integer AIndex) {
  TListBox* list = GetItemsListBox();
  if (AIndex < 0 || AIndex >= list->Items()->Count()) return nullptr;
  return dynamic_cast<TzqBarItem*>(list->Items()->Objects(AIndex));
}

// The classes are compared for identity, not descent: a painter derived from one of these three
// gets the standard painter, as does a missing manager.
TzqBarCustomizationFormPainterClass TzqBarCustomCustomizationForm::GetPainterClass() const {
  TClass painter = BarManager ? BarManager->PainterClass() : nullptr;
  if (painter == TzqBarFlatPainter::StaticClass()) return TzqBarCustomizationFormFlatPainter::Class();
  if (painter == TzqBarOffice11Painter::StaticClass()) return TzqBarCustomizationFormOffice11Painter::Class();
  if (painter == TzqBarXPPainter::StaticClass()) return TzqBarCustomizationFormXPPainter::Class();
  return TzqBarCustomizationFormStandardPainter::Class();
}

// Hidden categories are not listed at run time, so a list position has to be translated. If the
// second of three categories is hidden, entry 1 is the manager's category 2. Returns -1 when
// nothing is selected.
Integer TzqBarCustomCustomizationForm::CurrentCategory() {
  TListBox* list = GetCategoriesList();
  const Integer index = list->ItemIndex();
  if (index < 0) return -1;
  return BarManager->GetCategoryRealIndex(index);
}

// The handler that was there before the dialog runs first, so opening the dialog takes no
// notifications away from it.
void TzqBarCustomCustomizationForm::BarsChanged(TObject* Sender, TcxComponentCollectionItem* AItem,
                                                TcxComponentCollectionNotification AAction) {
  if (FBarsOldChangeEvent) FBarsOldChangeEvent(Sender, AItem, AAction);
  RefreshListBox(GetBarsListBox(), AItem, AAction);
}

void TzqBarCustomCustomizationForm::ItemsChanged(TObject* Sender, TComponent* AComponent,
                                                 TcxComponentCollectionNotification AAction) {
  if (FItemsOldChangeEvent) FItemsOldChangeEvent(Sender, AComponent, AAction);
  RefreshListBox(GetItemsListBox(), AComponent, AAction);
}

// Without this the manager would go on calling a dialog that no longer exists. It must run while
// the manager is still there.
void TzqBarCustomCustomizationForm::RestoreManagerEvents() {
  if (!BarManager) return;
  BarManager->Bars()->OnChange = FBarsOldChangeEvent;
  BarManager->ItemList()->OnComponentListChanged = FItemsOldChangeEvent;
}

void TzqBarCustomCustomizationForm::BarManagerStyleChanged() {
  UpdateOptions();
  RefreshAllLists();
  // The design-time popups look like the bars they edit.
  if (BarManager1) {
    BarManager1->SetStyle(BarManager->Style());
    BarManager1->LookAndFeel()->Assign(BarManager->LookAndFeel());
  }
  TColor back = clWindow, text = clWindowText;
  // The painter's colours are asked for only when the manager follows a look and feel. A painter
  // may answer clDefault, which names no actual colour, so the system's window colours are used in
  // its place.
  if (BarManager->Style() == bmsUseLookAndFeel)
    if (TcxCustomLookAndFeelPainter* painter = LookAndFeelPainter()) {
      back = painter->DefaultEditorBackgroundColor(false);
      text = painter->DefaultEditorTextColor(false);
      if (back == clDefault) back = clWindow;
      if (text == clDefault) text = clWindowText;
    }
  for (TListBox* list : {GetBarsListBox(), GetCategoriesList()}) {
    list->SetColor(back);
    list->Font()->SetColor(text);
  }
  // The commands list keeps its own colour, as its entries are drawn like menu items: clWindow for
  // the flat style, clBtnFace for the others.
  GetItemsListBox()->SetColor(GetItemsListColor());
  GetItemsListBox()->Invalidate();
}

void TzqBarCustomCustomizationForm::DesignSelectionChanged(TObject*, TComponent*) {
  // The selection can still change while the dialog or the whole application is going down, when
  // the lists may no longer be usable.
  if (FDestroying || !Application || Application->Terminated() || ComponentState().Contains(csDestroying)) return;
  SynchronizeListBox(GetBarsListBox());
  SynchronizeListBox(GetItemsListBox());
}

// Follows a window whose position change is described in AWindowPos. If neither flag is set, as in
// a plain move, nothing happens.
void TzqBarCustomCustomizationForm::UpdateVisibility(const WINDOWPOS& AWindowPos) {
  if (!HandleAllocated()) return;
  if (AWindowPos.flags & SWP_SHOWWINDOW) ShowWindow(Handle(), SW_SHOW);
  if (AWindowPos.flags & SWP_HIDEWINDOW) ShowWindow(Handle(), SW_HIDE);
}

// ---- the list protocol ----

void TzqBarCustomCustomizationForm::RefreshListBox(TListBox* AListBox, TObject* AChanged,
                                                   TcxComponentCollectionNotification AKind) {
  // Changes in the manager's collections also arrive here while the manager or the dialog is being
  // torn down; the lists are left alone then.
  if (!AListBox || !BarManager || BarManager->IsDestroying() || FDestroying) return;
  TStrings* items = AListBox->Items();
  const Integer top = AListBox->TopIndex();
  items->BeginUpdate();
  {
    // Restores the scroll position after the update has ended, so the list does not jump to its
    // top. The inner block makes this run before MakeSelectionVisible, whose scrolling it would
    // undo.
    auto end = ScopeExit([&] {
      items->EndUpdate();
      AListBox->SetTopIndex(top);
    });
    // A change of one object rewrites its entry in place; any other kind of change, or a call
    // without an object, refills the whole list.
    if (AKind == ccnChanged && AChanged) {
      const Integer index = items->IndexOfObject(AChanged);
      if (index >= 0) {
        // Noted beforehand, since replacing an entry's text can lose its selection. The state is
        // put back after the helper has done its work.
        const bool wasSelected = AListBox->MultiSelect() && AListBox->Selected(index);
        const Integer current = AListBox->ItemIndex();
        AListBox->Perform(zqBarCustomCustomizationForm::WM_LISTREFRESH, reinterpret_cast<WPARAM>(AChanged), index);
        if (AListBox->MultiSelect())
          AListBox->SetSelected(index, wasSelected);
        else if (current == index)
          AListBox->SetItemIndex(index);
      }
      AListBox->Perform(zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS, 0, 0);
    } else {
      // After the refill the entries are new and unselected, so the next message takes the
      // selection from the designer. The category list ignores it and keeps the first category
      // that its refill selected.
      items->Clear();
      AListBox->Perform(zqBarCustomCustomizationForm::WM_LISTREFRESH, 0, 0);
      AListBox->Perform(zqBarCustomCustomizationForm::WM_LISTSELECTFROMDESIGNER, 0, 0);
    }
  }
  MakeSelectionVisible(AListBox);
}

// Puts the refresh off until the form handles its messages, for callers that cannot have the list
// change under them; Dispatch carries it out. The message holds the bare pointer, so the list must
// still exist by then. Without a window the request is dropped.
void TzqBarCustomCustomizationForm::PostRefreshListBox(TListBox* AListBox) {
  if (HandleAllocated())
    PostMessage(Handle(), zqBarCustomCustomizationForm::WM_LISTDEFERREDREFRESH, reinterpret_cast<WPARAM>(AListBox), 0);
}

void TzqBarCustomCustomizationForm::MakeSelectionVisible(TListBox* AListBox) {
  const std::vector<Integer> selected = zqBarCustomCustomizationForm::SelectedEntries(AListBox);
  if (selected.empty() || AListBox->ItemHeight() <= 0) return;
  const Integer first = selected.front();
  // At least 1, so that a list lower than one entry still scrolls to the right place.
  const Integer visible = std::max(1, AListBox->ClientHeight() / AListBox->ItemHeight());
  // Scrolls no more than needed. With 10 entries visible from 0 and entry 14 selected, the top
  // becomes 5, which puts 14 on the last line. With several selected, the first one counts.
  if (first < AListBox->TopIndex())
    AListBox->SetTopIndex(first);
  else if (first >= AListBox->TopIndex() + visible)
    AListBox->SetTopIndex(first - visible + 1);
}

// Hands the list's selection to the designer, which may report back through
// DesignSelectionChanged. FAlreadySynchronous marks the list as the source meanwhile, so
// SynchronizeListBox does not rewrite the selection the user is just making.
void TzqBarCustomCustomizationForm::SynchronizeDesignerSelection(TListBox* AListBox) {
  if (!BarManager || !BarManager->Designer()) return;
  FAlreadySynchronous = AListBox;
  auto done = ScopeExit([this] { FAlreadySynchronous = nullptr; });
  TList list;
  for (Integer index : zqBarCustomCustomizationForm::SelectedEntries(AListBox))
    list.Add(AListBox->Items()->Objects(index));
  // With nothing selected in the list the manager itself is selected, unless it is being
  // destroyed.
  if (list.Count() > 0)
    BarManager->Designer()->SetSelection(&list);
  else if (!BarManager->IsDestroying())
    BarManager->SelectInDesigner(BarManager, soExclusive);
}

void TzqBarCustomCustomizationForm::SynchronizeListBox(TListBox* AListBox) {
  if (!AListBox || !BarManager || !BarManager->Designer()) return;
  // This list started the change, so its entries are right already and just the actions need an
  // update.
  if (AListBox == FAlreadySynchronous) {
    AListBox->Perform(zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS, 0, 0);
    return;
  }
  IzqBarDesigner* designer = BarManager->Designer();
  TStrings* items = AListBox->Items();
  if (AListBox->MultiSelect()) {
    for (Integer i = 0; i < items->Count(); ++i)
      AListBox->SetSelected(i, designer->IsComponentSelected(static_cast<TPersistent*>(items->Objects(i))));
  } else {
    // A single-select list can show one entry, so the last selected object wins; -1 clears the
    // list when the designer has selected none of its objects.
    Integer last = -1;
    for (Integer i = 0; i < items->Count(); ++i)
      if (designer->IsComponentSelected(static_cast<TPersistent*>(items->Objects(i)))) last = i;
    AListBox->SetItemIndex(last);
    if (AListBox->HandleAllocated()) SendMessage(AListBox->Handle(), WM_NCPAINT, 0, 0);
  }
  MakeSelectionVisible(AListBox);
  AListBox->Perform(zqBarCustomCustomizationForm::WM_LISTUPDATEACTIONS, 0, 0);
}

// Enables the actions that edit a list according to its selection. A null action is skipped, so a
// caller passes just those it has.
void TzqBarCustomCustomizationForm::UpdateListActions(TListBox* AListBox, TBasicAction* AAddAction,
                                                      bool (*ADeletionTest)(TObject*), TBasicAction* AMoveDownAction,
                                                      TBasicAction* AMoveUpAction, TBasicAction* ADeleteAction) {
  auto enable = [](TBasicAction* AAction, bool AEnabled) {
    if (auto* action = dynamic_cast<TCustomAction*>(AAction)) action->SetEnabled(AEnabled);
  };
  const std::vector<Integer> selected = zqBarCustomCustomizationForm::SelectedEntries(AListBox);
  const Integer count = AListBox->Items()->Count();
  const Integer k = Integer(selected.size());
  if (AAddAction) enable(AAddAction, BarManager->CanAddComponents());
  if (ADeleteAction) {
    bool can = k > 0;
    for (Integer index : selected) {
      TObject* object = AListBox->Items()->Objects(index);
      // ADeletionTest, when given, takes the place of the manager's own check. One object that may
      // not go disables deletion for the whole selection.
      if (ADeletionTest ? !ADeletionTest(object) : !BarManager->CanDeleteComponent(dynamic_cast<TComponent*>(object)))
        can = false;
    }
    enable(ADeleteAction, can);
  }
  // Entries packed against an end cannot move further that way. Of 6 entries, 0 and 1 selected is
  // a top block, so moving up is off; 0 and 2 is not, since 2 can still close up. Likewise 4 and 5
  // form a bottom block: the first is 6 - 2 and the last 6 - 1.
  const bool topBlock = k > 0 && selected.front() == 0 && selected.back() == k - 1;
  const bool bottomBlock = k > 0 && selected.front() == count - k && selected.back() == count - 1;
  if (AMoveUpAction) enable(AMoveUpAction, k > 0 && !topBlock);
  if (AMoveDownAction) enable(AMoveDownAction, k > 0 && !bottomBlock);
}

void TzqBarCustomCustomizationForm::UpdateToolbarActions() {
  TzqBar* bar = SelectedBar();
  // The toolbars that count as predefined can be renamed in a form designer but not at run time.
  aRenameToolBar->SetEnabled(bar && (BarManager->Designing() || !bar->IsPredefined()));
  aResetToolBar->SetEnabled(bar && bar->CanReset());
  aNewToolBar->SetEnabled(BarManager->CanAddComponents());
  const std::vector<Integer> selected = zqBarCustomCustomizationForm::SelectedEntries(GetBarsListBox());
  // An empty selection cannot be deleted, and one toolbar that refuses disables the action for
  // all.
  bool canDelete = !selected.empty();
  for (Integer index : selected) canDelete = canDelete && CanDeleteBar(GetBarList(index));
  aDeleteToolBar->SetEnabled(canDelete);
}

void TzqBarCustomCustomizationForm::UpdateCommandActions() {
  TListBox* list = GetItemsListBox();
  const std::vector<Integer> selected = zqBarCustomCustomizationForm::SelectedEntries(list);
  TzqBarItem* only = selected.size() == 1 ? GetItemList(selected[0]) : nullptr;
  // The sub-menu editor needs a single command that holds others, so it is off for several
  // selected and for plain buttons.
  aSubMenuEditor->SetEnabled(only && (dynamic_cast<TzqBarSubItem*>(only) || dynamic_cast<TzqBarContainerItem*>(only)));
  // Clearing affects all the commands listed, not the selected ones, so each of them has to allow
  // deletion. An empty list has nothing to clear.
  bool canClear = list->Items()->Count() > 0;
  for (Integer i = 0; i < list->Items()->Count(); ++i)
    canClear = canClear && BarManager->CanDeleteComponent(GetItemList(i));
  aClearItemList->SetEnabled(canClear);
  UpdateListActions(list, aAddItem, nullptr, aMoveDownItem, aMoveUpItem, aDeleteItem);
  // With none or several selected the description is emptied, not left showing that of an earlier
  // command.
  SetDescription(only ? only->Description() : String());
}

// Finds the entry to select once the selected ones are gone: the first unselected one after the
// current entry, else the nearest before it. Of 5 entries with 3 and 4 selected and 4 current,
// that is 2. Returns -1 if all are selected.
Integer TzqBarCustomCustomizationForm::FindSelectionNeighbour(TListBox* AListBox) {
  const Integer count = AListBox->Items()->Count();
  const Integer current = AListBox->ItemIndex();
  for (Integer i = current + 1; i < count; ++i)
    if (!zqBarCustomCustomizationForm::ListHasSelection(AListBox, i)) return i;
  // Strictly before it: an unselected current entry is not its own neighbour.
  for (Integer i = std::min(current - 1, count - 1); i >= 0; --i)
    if (!zqBarCustomCustomizationForm::ListHasSelection(AListBox, i)) return i;
  return -1;
}

// Deletes the selected objects and selects a neighbour. The entries themselves vanish through the
// manager's change events, which refresh the list while this runs.
void TzqBarCustomCustomizationForm::DeleteSelectedListObjects(TListBox* AListBox, bool ASelectAfterwards,
                                                              const TClosure<void(TObject*)>& ARemove) {
  auto marked = ScopeExit([this] {
    if (BarManager) BarManager->MarkModified();
  });
  const Integer neighbour = FindSelectionNeighbour(AListBox);
  // Held as an object and not as an index, because the deletions shift the entries.
  TObject* keep = neighbour >= 0 ? AListBox->Items()->Objects(neighbour) : nullptr;
  // Collected before the first deletion: from then on the list changes and its indexes no longer
  // fit.
  std::vector<TObject*> doomed;
  for (Integer index : zqBarCustomCustomizationForm::SelectedEntries(AListBox))
    doomed.push_back(AListBox->Items()->Objects(index));
  {
    AListBox->Items()->BeginUpdate();
    auto end = ScopeExit([&] { AListBox->Items()->EndUpdate(); });
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
      if (ARemove)
        ARemove(*it);
      else
        delete *it;
  }
  // If the neighbour is no longer listed, this is -1 and nothing is selected.
  const Integer index = keep ? AListBox->Items()->IndexOfObject(keep) : -1;
  if (AListBox->MultiSelect())
    for (Integer i = 0; i < AListBox->Items()->Count(); ++i) AListBox->SetSelected(i, i == index);
  else
    AListBox->SetItemIndex(index);
  if (ASelectAfterwards) SynchronizeDesignerSelection(AListBox);
}

// Moves the selected objects one step in AList, up for a negative direction and down otherwise.
// Positions are those in AList, since the list box may show just one category of it. Scattered
// objects are brought together on the way, in their old order.
void TzqBarCustomCustomizationForm::MoveSelectedObjects(TListBox* AListBox, TcxComponentList* AList,
                                                        Integer ADirection) {
  // Objects and not indexes are kept, as each move changes the positions.
  std::vector<TObject*> selected;
  for (Integer index : zqBarCustomCustomizationForm::SelectedEntries(AListBox))
    selected.push_back(AListBox->Items()->Objects(index));
  if (selected.empty()) return;
  AList->BeginUpdate();
  {
    auto end = ScopeExit([AList] { AList->EndUpdate(); });
    if (ADirection < 0) {
      const Integer first = AList->IndexOf(static_cast<TComponent*>(selected.front()));
      // Up: with A B C D E and B, D selected, the target is 0. B goes to 0, giving B A C D E, then
      // D to 1, giving B D A C E. At the top the target stays 0.
      const Integer target = std::max(first - 1, 0);
      for (size_t k = 0; k < selected.size(); ++k)
        AList->Move(AList->IndexOf(static_cast<TComponent*>(selected[k])), target + Integer(k));
    } else {
      const Integer last = AList->IndexOf(static_cast<TComponent*>(selected.back()));
      // Down works from the last object backwards: with A B C D E and B, D selected, the target is
      // 4. D goes to 4, giving A B C E D, then B to 3, giving A C E B D. At the end the target
      // stays on the last position.
      const Integer target = std::min(last + 1, AList->Count() - 1);
      AList->Move(last, target);
      for (size_t k = 1; k < selected.size(); ++k) {
        TComponent* object = static_cast<TComponent*>(selected[selected.size() - 1 - k]);
        AList->Move(AList->IndexOf(object), target - Integer(k));
      }
    }
  }
  BarManager->MarkModified();
}

// Turns a toolbar on or off from the list. One that cannot be closed just gives a beep. The list
// is repainted because the check cells are drawn from the toolbars' own state.
void TzqBarCustomCustomizationForm::ToggleBarVisible(TzqBar* ABar) {
  if (!ABar) return;
  if (!ABar->CanBeClosed()) {
    MessageBeep(0);
    return;
  }
  ABar->SetVisible(!ABar->Visible());
  GetBarsListBox()->Invalidate();
}

// A null toolbar, or one without the selection interface, fails the cast and counts as not
// deletable.
bool TzqBarCustomCustomizationForm::CanDeleteBar(TzqBar* ABar) {
  auto* selectable = dynamic_cast<IzqBarSelectableItem*>(ABar);
  return selectable && selectable->AllowsDeletion(false);
}

// ---- toolbar operations ----

void TzqBarCustomCustomizationForm::aNewToolBarExecute(TObject*) {
  // AddToolBar can come back with nothing, in which case the selection stays as it was.
  if (TzqBar* bar = BarManager->AddToolBar(false, true)) BarManager->SelectInDesigner(bar, soExclusive);
}

void TzqBarCustomCustomizationForm::aRenameToolBarExecute(TObject*) { BarManager->RenameToolBar(SelectedBar()); }

void TzqBarCustomCustomizationForm::aDeleteToolBarExecute(TObject*) {
  TListBox* list = GetBarsListBox();
  const std::vector<Integer> selected = zqBarCustomCustomizationForm::SelectedEntries(list);
  // Set up before the early returns, so the dialog comes back to the front after the question is
  // declined too.
  auto front = ScopeExit([this] {
    if (HandleAllocated()) BringWindowToTop(Handle());
  });
  if (selected.empty()) return;
  String text;
  // One toolbar is asked about by name, several by a text without names. The name replaces the
  // first %s of the translated text; a text without it is shown unchanged.
  if (selected.size() < 2) {
    text = ResolveResourceString(&zqSBAR_WANTTODELETETOOLBAR);
    if (size_t p = text.find(u"%s"); p != String::npos) text.replace(p, 2, GetBarList(selected[0])->Caption());
  } else {
    text = ResolveResourceString(&zqSBAR_WANTTODELETETOOLBARS);
  }
  if (zqBar::MessageBoxWithAppTitle(text, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
  // The question is answered by now. The true lets the designer select the neighbour that the list
  // moves on to.
  DeleteSelectedListObjects(list, true);
}

void TzqBarCustomCustomizationForm::aResetToolBarExecute(TObject*) {
  BarManager->ResetToolBar(SelectedBar());
  if (HandleAllocated()) BringWindowToTop(Handle());
}

void TzqBarCustomCustomizationForm::aMoveItemExecute(TObject* Sender) {
  auto* action = dynamic_cast<TComponent*>(Sender);
  TListBox* list = GetItemsListBox();
  // The action's Tag gives the direction: negative moves up, zero or positive down. A sender that
  // is no component also moves down.
  MoveSelectedObjects(list, BarManager->ItemList(), action && action->Tag() < 0 ? -1 : 1);
  // Moved from the commands popup, the keys go on to the commands.
  if (list && list->CanFocus()) list->SetFocus();
}

// ---- window life ----

void TzqBarCustomCustomizationForm::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TzqBarCustomCustomizationForm::FormShow(TObject*) { DisableOtherWindows(); }

void TzqBarCustomCustomizationForm::FormHide(TObject*) { EnableDisabledWindows(); }

// Blocks the forms of all managers while the dialog is open, and the floating toolbars of the
// other managers. Those of the edited manager are left as they are. Enabling first empties both
// lists, so showing the dialog twice does not record a window twice.
void TzqBarCustomCustomizationForm::DisableOtherWindows() {
  EnableDisabledWindows();
  TzqBarManagerList* managers = zqBar::BarManagerList();
  for (Integer i = 0; managers && i < managers->Count(); ++i) {
    TzqBarManager* manager = managers->GetBarManager(i);
    TCustomForm* form = manager->Designing() ? manager->MainForm() : manager->MasterForm();
    if (!form || form == this || !form->HandleAllocated()) continue;
    // Two managers can share a form; its window is disabled and recorded once.
    if (std::find(FDisabledWindows.begin(), FDisabledWindows.end(), form->Handle()) == FDisabledWindows.end()) {
      EnableWindow(form->Handle(), false);
      FDisabledWindows.push_back(form->Handle());
    }
    if (manager != BarManager) {
      manager->DisableFloatingBars();
      FFloatingDisabledManagers.push_back(manager);
    }
  }
}

// Called on hiding, on WM_DESTROY and from FormDestroyed. Both lists are swapped into locals
// first, so a repeated call finds them empty and does nothing.
void TzqBarCustomCustomizationForm::EnableDisabledWindows() {
  std::vector<TzqBarManager*> managers;
  managers.swap(FFloatingDisabledManagers);
  TzqBarManagerList* list = zqBar::BarManagerList();
  // A manager may have been destroyed since it was recorded, so its pointer is looked up among the
  // living ones before it is used. The windows below are tested with IsWindow for the same reason.
  for (TzqBarManager* manager : managers)
    if (list && list->IndexOf(manager) >= 0) manager->EnableFloatingBars();
  std::vector<HWND> windows;
  windows.swap(FDisabledWindows);
  for (HWND wnd : windows)
    if (IsWindow(wnd)) EnableWindow(wnd, true);
}

void TzqBarCustomCustomizationForm::FormDestroyed(TObject*) {
  // Comes first: from here on RefreshListBox and DesignSelectionChanged return at once, whatever
  // the steps below set off.
  FDestroying = true;
  if (zqBarCustomCustomizationForm::gInstance == this) zqBarCustomCustomizationForm::gInstance = nullptr;
  RestoreManagerEvents();
  // When the user closes the dialog, the manager has to be told that customizing has ended. When
  // ShowCustomizationForm deletes the form, the flag is set already and the call is left out.
  // Setting it here keeps a way back into ShowCustomizationForm from deleting the form again.
  if (!zqBarCustomCustomizationForm::gDestroyingForm && BarManager) {
    zqBarCustomCustomizationForm::gDestroyingForm = true;
    auto clear = ScopeExit([] { zqBarCustomCustomizationForm::gDestroyingForm = false; });
    BarManager->Customizing(false);
  }
  // Selects again what was selected before the dialog opened.
  if (BarManager && BarManager->Designer() && FSelectionList)
    BarManager->Designer()->SetSelection(FSelectionList.get());
  FSelectionList.reset();
  EnableDisabledWindows();
}

// ---- process-wide routines ----------------------------------------------------------------------

namespace zqBarCustomCustomizationForm {

TzqBarCustomCustomizationForm* CustomizationFormInstance() { return gInstance; }

// Repaints the visible toolbars of all managers but one, as their look can depend on whether some
// manager is being customized. WM_NCPAINT is sent as well, because Invalidate does not cover the
// frame around the client area.
void RepaintOtherManagersBars(TzqBarManager* AExcept) {
  TzqBarManagerList* managers = zqBar::BarManagerList();
  for (Integer i = 0; managers && i < managers->Count(); ++i) {
    TzqBarManager* manager = managers->GetBarManager(i);
    if (manager == AExcept) continue;
    for (Integer j = 0; j < manager->Bars()->Count(); ++j) {
      TzqBarControl* window = manager->Bars()->Items(j)->BarControl();
      if (!window || !window->HandleAllocated() || !IsWindowVisible(window->Handle())) continue;
      window->RepaintBar();
      window->Invalidate();
      SendMessage(window->Handle(), WM_NCPAINT, 0, 0);
    }
  }
}

void ShowCustomizationForm(TzqBarManager* ABarManager, bool AShow) {
  if (AShow) {
    // There is one dialog in the process: while it is open, a second request is ignored, even for
    // another manager.
    if (gInstance) return;
    // Merged bars are taken apart before editing starts; the last line of the closing branch
    // merges them again.
    ABarManager->UnmergeBars(nullptr, true);
    CallNotifyEvent(ABarManager, ABarManager->OnShowCustomizingForm());
    RepaintOtherManagersBars(ABarManager);
    TClass formClass = CustomizationFormClass;
    if (!formClass) return;
    gInstance = TzqBarCustomCustomizationForm::CreateEx(formClass, ABarManager);
    gInstance->Show();
    return;
  }
  // Skipped when the form is already on its way out, yet the rest of the closing below still runs.
  // The instance is cleared before the delete, so hooks called from the destruction find no
  // dialog.
  if (!gDestroyingForm && gInstance) {
    TzqBarCustomCustomizationForm* form = gInstance;
    gDestroyingForm = true;
    auto clear = ScopeExit([] { gDestroyingForm = false; });
    gInstance = nullptr;
    delete form;
  }
  // The sub-menu editor goes with the dialog.
  if (zqBar::SubMenuEditorWindow)
    if (HWND editor = zqBar::SubMenuEditorWindow(); editor && IsWindow(editor)) SendMessage(editor, WM_CLOSE, 0, 0);
  CallNotifyEvent(ABarManager, ABarManager->OnHideCustomizingForm());
  RepaintOtherManagersBars(ABarManager);
  // A manager that is being destroyed has no use for merged bars, so they are not put back.
  if (!ABarManager->IsDestroying()) ABarManager->RemergeBars();
}

// Acts on the open dialog whichever manager it edits; StyleForBars is the form that checks the
// manager first.
void NotifyBarManagerStyleChanged() {
  if (gInstance) gInstance->BarManagerStyleChanged();
}

void UpdateCustomizationHelpButton() {
  if (gInstance) gInstance->UpdateHelpButton();
}

void UpdateCustomizationOptions() {
  if (gInstance) gInstance->UpdateOptions();
}

// Takes over name and charset alone. Size and style stay those of the form description, which its
// layout was made for.
void AssignBarManagerFont(TCustomForm* AForm, TzqBarManager* ABarManager) {
  if (!AForm || !ABarManager) return;
  AForm->Font()->SetName(ABarManager->Font()->Name());
  AForm->Font()->SetCharset(ABarManager->Font()->Charset());
}

namespace {

TObject* InstanceForBars() { return gInstance; }

// Null while no dialog is open.
const IzqBarCommandsListPainter* PainterForBars() { return gInstance ? gInstance->PainterClass() : nullptr; }

void ShowForBars(TzqBarManager* AManager, bool AShow) { ShowCustomizationForm(AManager, AShow); }

void VisibilityForBars(const WINDOWPOS& AWindowPos) {
  if (gInstance) gInstance->UpdateVisibility(AWindowPos);
}

// A change in a manager that the dialog does not edit is ignored.
void OptionsForBars(TzqBarManager* AManager) {
  if (gInstance && gInstance->BarManager == AManager) gInstance->UpdateOptions();
}

void StyleForBars(TzqBarManager* AManager) {
  if (gInstance && gInstance->BarManager == AManager) gInstance->BarManagerStyleChanged();
}

// The open dialog's category list, for a command dragged out of it at design
// time: dropped on a category, the command moves into it.
class TDragCategoryList : public IzqBarDragCategoryList {
 public:
  // Set by DragCategoryListForBars before the object is handed out; it is not owned.
  TListBox* List = nullptr;
  // Null without a window, as asking for Handle would create one.
  HWND CategoryListHandle() override { return List->HandleAllocated() ? List->Handle() : nullptr; }
  Integer CategoryItemAtPos(const TPoint& AClientPoint) override { return List->ItemAtPos(AClientPoint, true); }
  Integer CategoryCount() override { return List->Items()->Count(); }
  Integer CategoryItemIndex() override { return List->ItemIndex(); }
  void SetCategoryItemIndex(Integer AIndex) override { List->SetItemIndex(AIndex); }
};

// One static object serves all calls and is pointed at the present dialog's list each time. The
// result is therefore good only while that dialog is open. Null means that no dialog is open for
// AManager, or that it has no category list.
IzqBarDragCategoryList* DragCategoryListForBars(TzqBarManager* AManager) {
  static TDragCategoryList list;
  if (!gInstance || gInstance->BarManager != AManager || !gInstance->CategoriesList()) return nullptr;
  list.List = gInstance->CategoriesList();
  return &list;
}

// The bars call the dialog through these pointers, so they need no direct tie to this unit. The
// button class is registered by hand so that it can be found by its name.
void RegisterCustomCustomizationForm() {
  RegisterClass(TCheckableButton::StaticClass());
  zqBar::DragCategoryList = &DragCategoryListForBars;
  zqBar::CustomizationFormInstance = &InstanceForBars;
  zqBar::CommandsListPainter = &PainterForBars;
  zqBar::ShowCustomizationForm = &ShowForBars;
  zqBar::UpdateCustomizingFormOptions = &OptionsForBars;
  zqBar::CustomizingFormStyleChanged = &StyleForBars;
  zqBar::UpdateCustomizationHelpButton = &UpdateCustomizationHelpButton;
  zqBar::UpdateCustomizationFormVisibility = &VisibilityForBars;
}

void UnregisterCustomCustomizationForm() {
  // The dialog goes first, while the pointers are still set, because its FormDestroyed calls
  // Customizing on the manager.
  if (gInstance) {
    TzqBarCustomCustomizationForm* form = gInstance;
    gInstance = nullptr;
    delete form;
  }
  // Here and below a pointer is cleared only if it is still the one set at registration, so a
  // replacement by another unit survives.
  if (zqBar::CustomizationFormInstance == &InstanceForBars) zqBar::CustomizationFormInstance = nullptr;
  if (zqBar::DragCategoryList == &DragCategoryListForBars) zqBar::DragCategoryList = nullptr;
  if (zqBar::CommandsListPainter == &PainterForBars) zqBar::CommandsListPainter = nullptr;
  if (zqBar::ShowCustomizationForm == &ShowForBars) zqBar::ShowCustomizationForm = nullptr;
  if (zqBar::UpdateCustomizingFormOptions == &OptionsForBars) zqBar::UpdateCustomizingFormOptions = nullptr;
  if (zqBar::CustomizingFormStyleChanged == &StyleForBars) zqBar::CustomizingFormStyleChanged = nullptr;
  if (zqBar::UpdateCustomizationHelpButton == &UpdateCustomizationHelpButton)
    zqBar::UpdateCustomizationHelpButton = nullptr;
  if (zqBar::UpdateCustomizationFormVisibility == &VisibilityForBars)
    zqBar::UpdateCustomizationFormVisibility = nullptr;
  UnRegisterClass(TCheckableButton::StaticClass());
}

}  // namespace

// The bars' own unit goes first, as this one fills in pointers that belong to it. The leading ::
// picks the global function and not this one.
void RegisterUnit() {
  zqBar::RegisterUnit();
  ::RegisterUnit(u"zqBarCustomCustomizationForm", &RegisterCustomCustomizationForm, &UnregisterCustomCustomizationForm);
}

}  // namespace zqBarCustomCustomizationForm
