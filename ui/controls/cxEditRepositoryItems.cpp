// Repository items of the editor kinds and their registration by name.

#include "ui/controls/cxEditRepositoryItems.h"

#include <algorithm>
#include <vector>

#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/ImgList.h"
#include "ui/controls/cxBlobEdit.h"
#include "ui/controls/cxCalc.h"
#include "ui/controls/cxCalendar.h"
#include "ui/controls/cxCheckBox.h"
#include "ui/controls/cxCurrencyEdit.h"
#include "ui/controls/cxHyperLinkEdit.h"
#include "ui/controls/cxImage.h"
#include "ui/controls/cxImageComboBox.h"
#include "ui/controls/cxMRUEdit.h"
#include "ui/controls/cxMemo.h"
#include "ui/controls/cxRadioGroup.h"
#include "ui/controls/cxSpinEdit.h"
#include "ui/controls/cxTimeEdit.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxButtonEdit.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxEditDataRegisteredRepositoryItems.h"
#include "ui/editors/cxMaskEdit.h"
#include "ui/editors/cxTextEdit.h"

// Gives each editor kind a repository item class whose Properties are typed as that kind, and
// makes the classes known by name so that streams can create them. The macro below writes the
// three methods that differ between kinds: the properties class to create, and a typed getter and
// setter over the base class's untyped ones. The second half keeps a set of default editors by
// value type, made in the global edit repository at start-up, entered in a shared table, and taken
// out and deleted at shut-down. The class registration is entered as a unit before the default
// editors, which use those classes.
#define CX_REPOSITORY_ITEM_IMPL(ItemClass, PropertiesClass)                             \
  TClass ItemClass::GetEditPropertiesClass() { return PropertiesClass::StaticClass(); } \
  PropertiesClass* ItemClass::Properties() {                                            \
    return static_cast<PropertiesClass*>(TcxEditRepositoryItem::Properties());          \
  }                                                                                     \
  void ItemClass::SetProperties(PropertiesClass* Value) { TcxEditRepositoryItem::SetProperties(Value); }

namespace {
// Each item class has such a table, which publishes Properties under its exact type. The
// properties class named here must be the one given for the same item to CX_REPOSITORY_ITEM_IMPL,
// because the getter casts to it without a check.
constexpr TPropInfo TextItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryTextItem, Properties, TcxTextEditProperties),
};
constexpr TPropInfo ButtonItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryButtonItem, Properties, TcxButtonEditProperties),
};
constexpr TPropInfo MaskItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryMaskItem, Properties, TcxMaskEditProperties),
};
constexpr TPropInfo ComboBoxItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryComboBoxItem, Properties, TcxComboBoxProperties),
};
constexpr TPropInfo PopupItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryPopupItem, Properties, TcxPopupEditProperties),
};

// The editor controls' items.
constexpr TPropInfo ImageItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryImageItem, Properties, TcxImageProperties),
};
constexpr TPropInfo CalcItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryCalcItem, Properties, TcxCalcEditProperties),
};
constexpr TPropInfo DateItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryDateItem, Properties, TcxDateEditProperties),
};
constexpr TPropInfo CurrencyItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryCurrencyItem, Properties, TcxCurrencyEditProperties),
};
constexpr TPropInfo SpinItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositorySpinItem, Properties, TcxSpinEditProperties),
};
// The properties class names follow no single pattern: memo, image, check box, radio group and the
// combo boxes have no Edit before Properties, while calc, date, spin and others do.
constexpr TPropInfo MemoItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryMemoItem, Properties, TcxMemoProperties),
};
constexpr TPropInfo CheckBoxItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryCheckBoxItem, Properties, TcxCheckBoxProperties),
};
constexpr TPropInfo TimeItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryTimeItem, Properties, TcxTimeEditProperties),
};
constexpr TPropInfo MRUItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryMRUItem, Properties, TcxMRUEditProperties),
};
constexpr TPropInfo HyperLinkItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryHyperLinkItem, Properties, TcxHyperLinkEditProperties),
};
constexpr TPropInfo RadioGroupItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryRadioGroupItem, Properties, TcxRadioGroupProperties),
};
constexpr TPropInfo BlobItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryBlobItem, Properties, TcxBlobEditProperties),
};
// This item is declared by hand in the header instead of by the macro there, because it also
// overrides Notification; its table and its typed methods are made like the others'.
constexpr TPropInfo ImageComboBoxItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryImageComboBoxItem, Properties, TcxImageComboBoxProperties),
};
}  // namespace

// Ties each class to its parent and to its property table. A new kind needs a table, a line here,
// a line in the CX_REPOSITORY_ITEM_IMPL block and an entry in RegisterItems, besides its
// declaration in the header.
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryTextItem, TcxEditRepositoryItem, TextItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryButtonItem, TcxEditRepositoryItem, ButtonItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryMaskItem, TcxEditRepositoryItem, MaskItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryComboBoxItem, TcxEditRepositoryItem, ComboBoxItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryPopupItem, TcxEditRepositoryItem, PopupItemProps)

QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryImageItem, TcxEditRepositoryItem, ImageItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryCalcItem, TcxEditRepositoryItem, CalcItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryDateItem, TcxEditRepositoryItem, DateItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryCurrencyItem, TcxEditRepositoryItem, CurrencyItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositorySpinItem, TcxEditRepositoryItem, SpinItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryMemoItem, TcxEditRepositoryItem, MemoItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryCheckBoxItem, TcxEditRepositoryItem, CheckBoxItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryTimeItem, TcxEditRepositoryItem, TimeItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryMRUItem, TcxEditRepositoryItem, MRUItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryHyperLinkItem, TcxEditRepositoryItem, HyperLinkItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryRadioGroupItem, TcxEditRepositoryItem, RadioGroupItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryBlobItem, TcxEditRepositoryItem, BlobItemProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryImageComboBoxItem, TcxEditRepositoryItem, ImageComboBoxItemProps)

CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryTextItem, TcxTextEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryButtonItem, TcxButtonEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryMaskItem, TcxMaskEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryComboBoxItem, TcxComboBoxProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryPopupItem, TcxPopupEditProperties)

CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryImageItem, TcxImageProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryCalcItem, TcxCalcEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryDateItem, TcxDateEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryCurrencyItem, TcxCurrencyEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositorySpinItem, TcxSpinEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryMemoItem, TcxMemoProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryCheckBoxItem, TcxCheckBoxProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryTimeItem, TcxTimeEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryMRUItem, TcxMRUEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryHyperLinkItem, TcxHyperLinkEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryRadioGroupItem, TcxRadioGroupProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryBlobItem, TcxBlobEditProperties)
CX_REPOSITORY_ITEM_IMPL(TcxEditRepositoryImageComboBoxItem, TcxImageComboBoxProperties)

void TcxEditRepositoryImageComboBoxItem::Notification(TComponent* AComponent, TOperation Operation) {
  // The base class goes first and sees every notification, including those the test below turns
  // away.
  TcxEditRepositoryItem::Notification(AComponent, Operation);
  // Only removals can leave a stale image list behind. While the item itself is being destroyed
  // its properties are not touched, since they may be on their way out as well.
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  // The component is passed on whatever its class, so it is up to ImageListFreed to tell whether
  // it is one of the lists in use.
  if (TcxImageComboBoxProperties* properties = Properties()) properties->ImageListFreed(AComponent);
}

namespace cxEditRepositoryItems {

namespace {

// The base class too, so that a stream naming only it still reads.
void RegisterItems() {
  // All 18 item classes implemented above are listed in the two calls, besides the base class. One
  // left out would still compile and work from code, but form data could not create it by name.
  RegisterClasses({TcxEditRepositoryItem::StaticClass(), TcxEditRepositoryTextItem::StaticClass(),
                   TcxEditRepositoryButtonItem::StaticClass(), TcxEditRepositoryMaskItem::StaticClass(),
                   TcxEditRepositoryComboBoxItem::StaticClass(), TcxEditRepositoryPopupItem::StaticClass()});
  // The editor controls' items.
  RegisterClasses({TcxEditRepositoryImageItem::StaticClass(), TcxEditRepositoryCalcItem::StaticClass(),
                   TcxEditRepositoryDateItem::StaticClass(), TcxEditRepositoryCurrencyItem::StaticClass(),
                   TcxEditRepositorySpinItem::StaticClass(), TcxEditRepositoryMemoItem::StaticClass(),
                   TcxEditRepositoryCheckBoxItem::StaticClass(), TcxEditRepositoryTimeItem::StaticClass(),
                   TcxEditRepositoryMRUItem::StaticClass(), TcxEditRepositoryHyperLinkItem::StaticClass(),
                   TcxEditRepositoryRadioGroupItem::StaticClass(), TcxEditRepositoryBlobItem::StaticClass(),
                   TcxEditRepositoryImageComboBoxItem::StaticClass()});
}

// The default editors by value type: the items made at start-up, freed at shut-down.
struct TDefaultEditorsEntry {
  // Both members are functions, so the table holds plain addresses and the classes are asked for
  // only when the start-up and shut-down code walks it.
  TcxValueTypeClass (*ValueType)();
  TClass (*ItemClass)();
};
// Currency and FMTBcd values both get a currency editor, and date-time and SQL time stamp values
// both a date editor, yet each row has its own item. With the text item that makes six. A value
// type without a row has nothing registered here but the text default.
const TDefaultEditorsEntry DefaultEditorsTable[] = {
    {&TcxBooleanValueType::Class, &TcxEditRepositoryCheckBoxItem::StaticClass},
    {&TcxCurrencyValueType::Class, &TcxEditRepositoryCurrencyItem::StaticClass},
    {&TcxDateTimeValueType::Class, &TcxEditRepositoryDateItem::StaticClass},
    {&TcxFMTBcdValueType::Class, &TcxEditRepositoryCurrencyItem::StaticClass},
    {&TcxSQLTimeStampValueType::Class, &TcxEditRepositoryDateItem::StaticClass},
};
// Registering and unregistering must use the same version, or the entries made at start-up would
// not be matched at shut-down.
constexpr Integer DefaultEditorsVersion = -1;
// Start-up and shut-down share this list. It does not own the items: the repository holds them,
// and the program may free one early, leaving a pointer here that may be compared but not
// followed.
std::vector<TcxEditRepositoryItem*>& DefaultEditorsItems() {
  static std::vector<TcxEditRepositoryItem*> Items;
  return Items;
}

void InitializeDefaultEditors() {
  // The calls below make an item in the repository, note it in the list for shut-down and then
  // enter it in the table; an item missing from the list would not be deleted by
  // FinalizeDefaultEditors.
  TcxEditRepository* repository = cxEdit::GetGlobalEditRepository();
  TcxEditDataRegisteredRepositoryItems* table = GetDefaultEditDataRepositoryItems();
  std::vector<TcxEditRepositoryItem*>& items = DefaultEditorsItems();
  TcxEditRepositoryItem* text = repository->CreateItem(TcxEditRepositoryTextItem::StaticClass());
  items.push_back(text);
  // The text item is the fallback, entered without a value type.
  table->RegisterDefaultItem(DefaultEditorsVersion, text);
  // One item per type, so that the settings given to one type's editor stay
  // that type's.
  for (const TDefaultEditorsEntry& entry : DefaultEditorsTable) {
    TcxEditRepositoryItem* item = repository->CreateItem(entry.ItemClass());
    items.push_back(item);
    // The value type class is the key, so FinalizeDefaultEditors has to walk the same rows to take
    // the entries out.
    table->RegisterItem(entry.ValueType(), DefaultEditorsVersion, item);
  }
}

void FinalizeDefaultEditors() {
  TcxEditDataRegisteredRepositoryItems* table = GetDefaultEditDataRepositoryItems();
  // The table lets go of the items and is freed before any of them is deleted, so it never holds a
  // pointer to a deleted item from this set.
  table->UnregisterDefaultItem(DefaultEditorsVersion);
  for (const TDefaultEditorsEntry& entry : DefaultEditorsTable)
    table->UnregisterItem(entry.ValueType(), DefaultEditorsVersion);
  // The table pointer above is dead from here on; what follows uses only the list and the
  // repository.
  FreeDefaultEditDataRepositoryItems();
  // Only the items the program has not freed itself are still listed.
  std::vector<TcxEditRepositoryItem*>& items = DefaultEditorsItems();
  TcxEditRepository* repository = cxEdit::GetGlobalEditRepository();
  // Each deletion shortens the repository, so the loop counts down to avoid skipping the item that
  // moves into the gap.
  for (Integer i = repository->Count() - 1; i >= 0; --i) {
    TcxEditRepositoryItem* item = repository->Items(i);
    // Items the program itself added to the global repository are not in the list and are left
    // alone.
    if (std::find(items.begin(), items.end(), item) != items.end()) delete item;
  }
  // Clearing drops the dead pointers, so a later start-up would begin with an empty list.
  items.clear();
}

}  // namespace

void RegisterUnit() {
  // The editor units come before the two units entered at the end, because the items refer to
  // these editors' properties classes. A new editor kind adds its unit to this run of calls.
  cxDropDownEdit::RegisterUnit();
  cxImage::RegisterUnit();
  cxCalc::RegisterUnit();
  cxCalendar::RegisterUnit();
  cxCurrencyEdit::RegisterUnit();
  cxSpinEdit::RegisterUnit();
  cxMemo::RegisterUnit();
  cxCheckBox::RegisterUnit();
  cxTimeEdit::RegisterUnit();
  cxMRUEdit::RegisterUnit();
  cxHyperLinkEdit::RegisterUnit();
  cxRadioGroup::RegisterUnit();
  cxBlobEdit::RegisterUnit();
  cxImageComboBox::RegisterUnit();
  // Classes stay known to the end: streams may still be read while units go.
  ::RegisterUnit(u"cxEditRepositoryItems", &RegisterItems, {});
  ::RegisterUnit(u"cxEditDataRegisteredRepositoryItems", &InitializeDefaultEditors, &FinalizeDefaultEditors);
}

}  // namespace cxEditRepositoryItems
