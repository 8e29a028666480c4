// The add-item dialog, read from its form description each time it is shown.

#include "ui/barext/customize/zqBarItemEd.h"

#include <memory>

#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "ui/bartexts/zqBarStrs.h"
#include "ui/bars/zqBar.h"
#include "ui/bars/zqBarServices.h"
#include "ui/foundation/zqCore.h"

namespace zqBarItemEd {
namespace {

// Pairs the handler names with the methods, so an event named in the form description can be bound
// to code. A handler renamed here must be renamed in the description too.
constexpr TMethodEntry ItemAddEditorMethods[] = {
    QV_METHOD(TzqBarItemAddEditor, ComboBox1Change),
    QV_METHOD(TzqBarItemAddEditor, FormShow),
    QV_METHOD(TzqBarItemAddEditor, BOkClick),
};

// Throws both when the form has no component of that name and when it has one of another type,
// because the dynamic_cast gives null in either case. The handlers can therefore use the fields
// without null checks.
template <class T>
T* ItemAddEditorField(TComponent* AForm, const char16_t* AName) {
  T* found = dynamic_cast<T*>(AForm->FindComponent(AName));
  if (!found) throw EComponentError(AForm->ClassName() + u" has no " + String(AName));
  return found;
}

}  // namespace
}  // namespace zqBarItemEd

QV_CLASS_IMPL_METHODS(TzqBarItemAddEditor, TForm, zqBarItemEd::ItemAddEditorMethods)

void TzqBarItemAddEditor::Loaded() {
  // The inherited step comes first; the lookups below need the form's components to be in place.
  TForm::Loaded();
  using zqBarItemEd::ItemAddEditorField;
  ComboBox1 = ItemAddEditorField<TComboBox>(this, u"ComboBox1");
  ComboBox2 = ItemAddEditorField<TComboBox>(this, u"ComboBox2");
  Edit1 = ItemAddEditorField<TEdit>(this, u"Edit1");
  Edit2 = ItemAddEditorField<TEdit>(this, u"Edit2");
  BOk = ItemAddEditorField<TButton>(this, u"BOk");
  BCancel = ItemAddEditorField<TButton>(this, u"BCancel");
}

TClass TzqBarItemAddEditor::SelectedClass() const {
  // The list position doubles as the registry's visible index: ShowItemAddEditor fills ComboBox1
  // in that order, so sorting or filtering the box would make this return the wrong class.
  TzqBarItemList* registry = zqBar::ItemClassRegistry();
  return registry ? registry->GetVisibleItemClass(ComboBox1->ItemIndex()) : nullptr;
}

void TzqBarItemAddEditor::ComboBox1Change(TObject*) {
  if (TClass itemClass = SelectedClass(); itemClass && BarManager)
    Edit1->SetText(BarManager->GetUniqueItemName(itemClass));
}

void TzqBarItemAddEditor::FormShow(TObject*) {
  if (Edit1->CanFocus()) Edit1->SetFocus();
}

void TzqBarItemAddEditor::BOkClick(TObject*) {
  TClass itemClass = SelectedClass();
  // Without a class that can be created, or without a manager, mrNone takes back the OK and the
  // dialog stays open.
  if (!itemClass || !itemClass->Create || !BarManager) {
    SetModalResult(mrNone);
    return;
  }
  TzqBarItem* item = nullptr;
  try {
    // The new item belongs to the component that owns the manager, not to the dialog, so it
    // outlives the dialog.
    item = dynamic_cast<TzqBarItem*>(itemClass->Create(BarManager->TComponent::Owner()));
    if (!item) throw EComponentError(String(itemClass->Name) + u" is not a bar item");
    if (item->BarManager() != BarManager) item->SetBarManager(BarManager);
    item->SetName(Edit1->Text());
    item->SetCategory(ComboBox2->ItemIndex());
    item->SetCaption(Edit2->Text());
    // Published only after every setter has passed; a name refused by SetName jumps to the
    // handler, where item is still set and gets deleted.
    ABarItem = item;
  } catch (const Exception&) {
    // The user sees a fresh name to try again; the refusal itself is not worth a message.
    delete item;
    ABarItem = nullptr;
    Edit1->SetText(BarManager->GetUniqueItemName(itemClass));
    SetModalResult(mrNone);
  }
}

namespace zqBarItemEd {

// Runs the dialog modally and hands back the item that BOkClick made. The unique_ptr frees the
// dialog on every way out, exceptions included.
TzqBarItem* ShowItemAddEditor(TzqBarManager* ABarManager, Integer ACategoryIndex) {
  if (!ABarManager) return nullptr;
  std::unique_ptr<TzqBarItemAddEditor> dialog(new TzqBarItemAddEditor(nullptr));
  dialog->AfterConstruction();
  // Must be set before ComboBox1Change is called below, which suggests no name without a manager.
  dialog->BarManager = ABarManager;
  // The customization dialog's font; without it the manager's, as that dialog takes it.
  TCustomForm* customization =
      zqBar::CustomizationFormInstance ? dynamic_cast<TCustomForm*>(zqBar::CustomizationFormInstance()) : nullptr;
  if (customization) {
    dialog->Font()->Assign(customization->Font());
  } else {
    dialog->Font()->SetName(ABarManager->Font()->Name());
    dialog->Font()->SetCharset(ABarManager->Font()->Charset());
  }

  TStrings* categories = dialog->ComboBox2->Items();
  categories->BeginUpdate();
  for (Integer i = 0; i < ABarManager->Categories()->Count(); ++i)
    categories->Add(ABarManager->Categories()->Strings(i));
  categories->EndUpdate();
  // With three categories, index 1 is kept and 5 or -1 becomes 0; with no categories the selection
  // is -1.
  const bool valid = ACategoryIndex >= 0 && ACategoryIndex < categories->Count();
  dialog->ComboBox2->SetItemIndex(valid ? ACategoryIndex : (categories->Count() > 0 ? 0 : -1));

  TStrings* classes = dialog->ComboBox1->Items();
  classes->BeginUpdate();
  if (TzqBarItemList* registry = zqBar::ItemClassRegistry())
    for (Integer i = 0; i < registry->VisibleItemCount(); ++i) classes->Add(registry->GetVisibleItemClass(i)->Name);
  classes->EndUpdate();
  if (classes->Count() > 0) {
    dialog->ComboBox1->SetItemIndex(0);
    // Called by hand so that the preselected first class has a suggested name before the dialog
    // appears.
    dialog->ComboBox1Change(nullptr);
  }
  dialog->BOk->SetCaption(ResolveResourceString(&zqSBAR_OK));
  dialog->BCancel->SetCaption(ResolveResourceString(&zqSBAR_CANCEL));

  dialog->ShowModal();
  // The item pointer is read before the dialog is destroyed at the end of this function.
  return dialog->ModalResult() == mrOk ? dialog->ABarItem : nullptr;
}

namespace {

void RegisterItemAddEditor() { RegisterClass(TzqBarItemAddEditor::StaticClass()); }
void UnregisterItemAddEditor() { UnRegisterClass(TzqBarItemAddEditor::StaticClass()); }

}  // namespace

void RegisterUnit() {
  zqBar::RegisterUnit();
  ::RegisterUnit(u"zqBarItemEd", &RegisterItemAddEditor, &UnregisterItemAddEditor);
}

}  // namespace zqBarItemEd
