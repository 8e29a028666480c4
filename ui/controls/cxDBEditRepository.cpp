/*
 * Publishes an edit repository item that holds the settings of a lookup combo box and registers
 * its class by name.
 */
#include "ui/controls/cxDBEditRepository.h"

#include "core/TypInfo.h"
#include "core/Units.h"
#include "ui/controls/cxDBLookupComboBox.h"

namespace cxDBEditRepositoryImpl {
constexpr TPropInfo LookupComboBoxItemProps[] = {
    QV_PROP_CLASS(TcxEditRepositoryLookupComboBoxItem, Properties, TcxLookupComboBoxProperties),
};
void RegisterDBEditRepositoryItems() { RegisterClasses({TcxEditRepositoryLookupComboBoxItem::StaticClass()}); }
}  // namespace cxDBEditRepositoryImpl

QV_CLASS_IMPL_PUBLISHED(TcxEditRepositoryLookupComboBoxItem, TcxEditRepositoryItem,
                        cxDBEditRepositoryImpl::LookupComboBoxItemProps)

TClass TcxEditRepositoryLookupComboBoxItem::GetEditPropertiesClass() {
  return TcxLookupComboBoxProperties::StaticClass();
}

TcxLookupComboBoxProperties* TcxEditRepositoryLookupComboBoxItem::Properties() {
  // The cast relies on GetEditPropertiesClass, which names this same class as the one the item
  // holds.
  return static_cast<TcxLookupComboBoxProperties*>(TcxEditRepositoryItem::Properties());
}

void TcxEditRepositoryLookupComboBoxItem::SetProperties(TcxLookupComboBoxProperties* Value) {
  TcxEditRepositoryItem::SetProperties(Value);
}

namespace cxDBEditRepository {
void RegisterUnit() {
  // The lookup combo box unit comes first, so its properties class is registered before an item
  // that refers to it.
  cxDBLookupComboBox::RegisterUnit();
  ::RegisterUnit(u"cxDBEditRepository", &cxDBEditRepositoryImpl::RegisterDBEditRepositoryItems, {});
}
}  // namespace cxDBEditRepository
