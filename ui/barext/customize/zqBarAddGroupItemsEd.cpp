// The add-group-items dialog, read from its form description each time it is shown.

#include "ui/barext/customize/zqBarAddGroupItemsEd.h"

#include <algorithm>
#include <memory>

#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/ExtCtrls.h"
#include "framework/Graphics.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/zqCore.h"

namespace zqBarAddGroupItemsEd {
namespace {

constexpr TMethodEntry AddGroupItemsMethods[] = {
    QV_METHOD(TfrmAddGroupItems, FormCloseQuery),
};

// Entries that begin with this are headers: no component, drawn as a band.
constexpr char16_t AddGroupItemsHeaderMark = u'~';
// What the other groups are listed under.
const char16_t* const AddGroupItemsGroupsHeader = u"~< Groups >";

// Finds a component of the form description by name. The cast gives null both for a missing
// component and for one of another type, so either raises the same error, and callers need no
// check of their own.
template <class T>
T* AddGroupItemsField(TComponent* AForm, const char16_t* AName) {
  T* found = dynamic_cast<T*>(AForm->FindComponent(AName));
  if (!found) throw EComponentError(AForm->ClassName() + u" has no " + String(AName));
  return found;
}

// The length is tested before the first character is read, so an empty text counts as an ordinary
// entry.
bool IsAddGroupItemsHeader(const String& AText) { return !AText.empty() && AText[0] == AddGroupItemsHeaderMark; }

}  // namespace
}  // namespace zqBarAddGroupItemsEd

QV_CLASS_IMPL_METHODS(TfrmAddGroupItems, TForm, zqBarAddGroupItemsEd::AddGroupItemsMethods)

TfrmAddGroupItems::~TfrmAddGroupItems() {
  // The hook is bound to this form, while the list box may still get messages as the base class
  // takes the form down. Its earlier procedure is therefore put back first.
  if (lbGroupItems && PrevListBoxWndProc) lbGroupItems->SetWindowProc(PrevListBoxWndProc);
}

// Binds the fields by name once the description has been read, so renaming a component there needs
// the same change here. The other methods use these fields unchecked.
void TfrmAddGroupItems::Loaded() {
  TForm::Loaded();
  using zqBarAddGroupItemsEd::AddGroupItemsField;
  lbGroupItems = AddGroupItemsField<TListBox>(this, u"lbGroupItems");
  pnlButtons = AddGroupItemsField<TPanel>(this, u"pnlButtons");
  btnOk = AddGroupItemsField<TButton>(this, u"btnOk");
  btnCancel = AddGroupItemsField<TButton>(this, u"btnCancel");
  // The list fills what the button panel leaves, inside 5-pixel margins.
  lbGroupItems->SetBounds(5, 5, ClientWidth() - 10, ClientHeight() - pnlButtons->Height() - 10);
  lbGroupItems->SetStyle(lbOwnerDrawVariable);
  lbGroupItems->SetOnDrawItem(TDrawItemEvent(this, &TfrmAddGroupItems::lbGroupItemsDrawItem));
  // The earlier procedure is saved before it is replaced, since ListBoxWndProc passes messages on
  // to it.
  PrevListBoxWndProc = lbGroupItems->WindowProc();
  lbGroupItems->SetWindowProc(TWndMethod(this, &TfrmAddGroupItems::ListBoxWndProc));
}

// Stands in front of the list box's own procedure. Only the erase message is kept from it;
// painting and creation get extra work after it has run, and the rest passes through unchanged.
void TfrmAddGroupItems::ListBoxWndProc(TMessage& Message) {
  // The entries paint every pixel themselves: erasing first would only flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    // A nonzero result tells the system that the background is taken care of.
    Message.Result = 1;
    return;
  }
  if (Message.Msg == WM_PAINT) {
    // The list paints first and so completes its paint cycle; the fill afterwards draws through a
    // device context of its own.
    PrevListBoxWndProc(Message);
    // What the entries leave below them shows the button face.
    if (lbGroupItems->HandleAllocated()) FillBelowEntries();
    return;
  }
  if (Message.Msg == WM_CREATE) {
    PrevListBoxWndProc(Message);
    // Entries are drawn from the width: a wider list draws them all again.
    if (lbGroupItems->HandleAllocated()) {
      const HWND list = lbGroupItems->Handle();
      // The redraw flag belongs to the window class and not to the single window, and is added to
      // the flags already there.
      SetClassLongPtr(list, GCL_STYLE, LONG_PTR(GetClassLongPtr(list, GCL_STYLE) | CS_HREDRAW));
    }
    return;
  }
  PrevListBoxWndProc(Message);
}

// Rebuilds the list for a group: the other groups first, then each category that has items. An
// entry carries its component as its object, which drawing and FormCloseQuery rely on, while a
// header carries none. With no group, or a group without a manager, the list stays empty.
void TfrmAddGroupItems::SetGroup(TzqBarGroup* Value) {
  FGroup = Value;
  TStrings* entries = lbGroupItems->Items();
  entries->BeginUpdate();
  entries->Clear();
  TzqBarManager* manager = Value ? Value->BarManager() : nullptr;
  if (manager) {
    Font()->Assign(manager->Font());
    // A lone group would leave the header with nothing under it. With three groups, the header is
    // followed by the two others.
    if (manager->GroupCount() > 1) {
      entries->Add(zqBarAddGroupItemsEd::AddGroupItemsGroupsHeader);
      for (Integer i = 0; i < manager->GroupCount(); ++i)
        if (TzqBarGroup* other = manager->GetGroup(i); other != Value) entries->AddObject(other->Name(), other);
    }
    for (Integer category = 0; category < manager->Categories()->Count(); ++category) {
      TList items;
      if (manager->GetItemsByCategory(category, &items) == 0) continue;
      entries->Add(String(1, zqBarAddGroupItemsEd::AddGroupItemsHeaderMark) + manager->Categories()->Strings(category));
      for (Integer i = 0; i < items.Count(); ++i) {
        auto* item = static_cast<TzqBarItem*>(items.Items(i));
        entries->AddObject(item->Caption(), item);
      }
    }
  }
  entries->EndUpdate();
  TCanvas* canvas = lbGroupItems->Canvas();
  canvas->Font()->Assign(lbGroupItems->Font());
  // The canvas measures with its own font, hence the assignment above. Two pixels are added to the
  // text height: 13 gives rows of 15.
  lbGroupItems->SetItemHeight(canvas->TextHeight(u"Wg") + 2);
}

void TfrmAddGroupItems::lbGroupItemsDrawItem(TWinControl*, Integer Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* canvas = lbGroupItems->Canvas();
  TStrings* entries = lbGroupItems->Items();
  String text = entries->Strings(Index);
  if (zqBarAddGroupItemsEd::IsAddGroupItemsHeader(text)) {
    text.erase(0, 1);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(Rect);
    canvas->Font()->SetColor(clBtnText);
    canvas->TextOut(Rect.Left + 2, Rect.Top + 1, text);
  } else {
    // Both casts may give null: a group is a component but no bar item, so it is drawn over the
    // full width without the name column.
    auto* component = dynamic_cast<TComponent*>(entries->Objects(Index));
    auto* item = dynamic_cast<TzqBarItem*>(component);
    const bool present = FGroup && component && FGroup->IndexOf(component) >= 0;
    // Already a member: greyed, selected or not, yet still selectable.
    if (present) {
      canvas->Brush()->SetColor(clWindow);
      canvas->Font()->SetColor(clBtnFace);
    }
    TRect left = Rect;
    // An item's row is split in two, caption on the left and component name on the right. For a
    // row from 0 to 200, the left part ends at 100, the line is drawn there and the name's part
    // starts at 101.
    if (item) left.Right = (Rect.Left + Rect.Right) / 2;
    canvas->FillRect(left);
    String caption = u"   " + text;
    const TBrushStyle brush = canvas->Brush()->Style();
    // The left part is already filled, so its text goes over it with a clear brush. The old style
    // is put back for the name's part, which has no fill of its own before its text.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextRect(left, caption, TTextFormat{tfSingleLine, tfVerticalCenter});
    canvas->Brush()->SetStyle(brush);
    if (item) {
      const Integer middle = left.Right;
      canvas->Pen()->SetColor(State.Contains(odSelected) ? clHighlightText : clWindowText);
      canvas->MoveTo(middle, Rect.Top);
      canvas->LineTo(middle, Rect.Bottom);
      const TRect right{middle + 1, Rect.Top, Rect.Right, Rect.Bottom};
      canvas->TextRect(right, right.Left + 2, right.Top + 1, item->Name());
    }
  }
}

// Paints the strip between the last entry and the bottom of the list. With a client height of 160
// and five rows of 15 from the top, that is 75 to 160; an empty list is filled whole, and one
// whose entries reach the bottom is left alone.
void TfrmAddGroupItems::FillBelowEntries() {
  TStrings* entries = lbGroupItems->Items();
  const TRect client = lbGroupItems->ClientRect();
  const Integer top = entries->Count() > 0 ? lbGroupItems->ItemRect(entries->Count() - 1).Bottom : client.Top;
  if (top >= client.Bottom) return;
  const HWND list = lbGroupItems->Handle();
  HDC dc = GetDC(list);
  const RECT rest{client.Left, std::max(top, client.Top), client.Right, client.Bottom};
  // The brush belongs to the system and must not be deleted; the device context has to be
  // released.
  FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
  ReleaseDC(list, dc);
}

// Collects the selection while the list still exists. The flag that could stop the closing is left
// untouched. A selected header is skipped because it has no object, but components already in the
// group are passed on like the others.
void TfrmAddGroupItems::FormCloseQuery(TObject*, bool&) {
  if (ModalResult() != mrOk || !GroupItems) return;
  TStrings* entries = lbGroupItems->Items();
  for (Integer i = 0; i < entries->Count(); ++i)
    if (lbGroupItems->Selected(i))
      if (TObject* component = entries->Objects(i)) GroupItems->Add(component);
}

namespace zqBarAddGroupItemsEd {

// Returns true when the dialog was closed with OK, even if nothing was selected. Chosen components
// are appended to AGroupItems, which is not cleared first and may be null. SetGroup comes after
// the construction steps because it needs the list box that Loaded finds.
bool ShowAddGroupItemsDialog(TzqBarGroup* AGroup, TList* AGroupItems) {
  std::unique_ptr<TfrmAddGroupItems> dialog(new TfrmAddGroupItems(nullptr));
  dialog->AfterConstruction();
  dialog->GroupItems = AGroupItems;
  dialog->SetGroup(AGroup);
  dialog->btnOk->SetCaption(ResolveResourceString(&zqSBAR_OK));
  dialog->btnCancel->SetCaption(ResolveResourceString(&zqSBAR_CANCEL));
  return dialog->ShowModal() == mrOk;
}

namespace {

void RegisterAddGroupItems() { RegisterClass(TfrmAddGroupItems::StaticClass()); }
void UnregisterAddGroupItems() { UnRegisterClass(TfrmAddGroupItems::StaticClass()); }

}  // namespace

// The bars' unit is registered first, as the dialog works on its groups and items.
void RegisterUnit() {
  zqBar::RegisterUnit();
  ::RegisterUnit(u"zqBarAddGroupItemsEd", &RegisterAddGroupItems, &UnregisterAddGroupItems);
}

}  // namespace zqBarAddGroupItemsEd
