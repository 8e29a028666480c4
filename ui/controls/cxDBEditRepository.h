#pragma once
// The edit-repository item of the lookup combo box.

#include "ui/editors/cxEdit.h"

class TcxLookupComboBoxProperties;

class TcxEditRepositoryLookupComboBoxItem : public TcxEditRepositoryItem {
  QV_CLASS(TcxEditRepositoryLookupComboBoxItem, TcxEditRepositoryItem)
 public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TClass GetEditPropertiesClass() override;
  TcxLookupComboBoxProperties* Properties();
  void SetProperties(TcxLookupComboBoxProperties* Value);
};

namespace cxDBEditRepository {
// Enters the unit: the item class is known by name so form data can make it.
void RegisterUnit();
}  // namespace cxDBEditRepository
