// The item's data binding, its default-values provider and the control's
// data controller.

#include "ui/vgrid/cxInplaceContainerData.h"

#include "core/TypInfo.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxEditDataRegisteredRepositoryItems.h"
#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxInplaceContainerItems.h"

namespace {
// Connects the items of an editing control with its data controller. A binding settles the value
// type: a caption is looked up by SetValueType, passed on to SetValueTypeClass, and
// ValueTypeClassChanged then informs the data controller before the item's properties are
// refreshed. In the other direction the data controller holds no items of its own here and
// forwards its questions and updates to the owning control and its containers. Both directions
// identify an item by its container's index, so that index has to be current.
bool ValueTypeStored(TObject* o) { return static_cast<TcxItemDataBinding*>(o)->StoresValueType(); }

constexpr TPropInfo BindingProps[] = {
    QV_PROP_STR(TcxItemDataBinding, ValueType).WithStored(&ValueTypeStored),
};
}  // namespace

QV_CLASS_IMPL(TcxContainerItemDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
QV_CLASS_IMPL(TcxCustomItemDataBinding, TcxOwnedPersistent)
QV_CLASS_IMPL_PUBLISHED(TcxItemDataBinding, TcxCustomItemDataBinding, BindingProps)
QV_CLASS_IMPL(TcxControlDataController, TcxDataController)

// ---- bindings -----------------------------------------------------------------------------

TcxCustomItemDataBinding::TcxCustomItemDataBinding(TcxCustomInplaceEditContainer* AOwner)
    : TcxOwnedPersistent(AOwner), FEditContainer(AOwner) {}

TcxCustomItemDataBinding::~TcxCustomItemDataBinding() = default;

void TcxCustomItemDataBinding::CheckDefaultValuesProvider() {
  // The class getter returns a factory function, called here with the binding as owner. Later
  // calls keep the existing provider, so a pointer handed out stays good for the binding's
  // lifetime.
  if (!FDefaultValuesProvider) FDefaultValuesProvider.reset(GetDefaultValuesProviderClass()(this));
}

TcxCustomDataController* TcxCustomItemDataBinding::DataController() const {
  return FEditContainer ? FEditContainer->GetDataController() : nullptr;
}

TcxEditRepositoryItem* TcxCustomItemDataBinding::GetDefaultRepositoryItem() {
  return GetDefaultEditDataRepositoryItems()->GetItem(GetValueTypeClass());
}

// The properties argument plays no part: callers share one provider, which the binding goes on
// owning.
void TcxCustomItemDataBinding::GetDefaultValuesProvider(TcxCustomEditProperties*,
                                                        IcxEditDefaultValuesProvider*& AProvider) {
  CheckDefaultValuesProvider();
  AProvider = FDefaultValuesProvider.get();
}

TcxCustomEditDefaultValuesProviderClass TcxCustomItemDataBinding::GetDefaultValuesProviderClass() {
  return [](TPersistent* AOwner) -> TcxCustomEditDefaultValuesProvider* {
    return new TcxContainerItemDefaultValuesProvider(AOwner);
  };
}

TcxValueTypeClass TcxCustomItemDataBinding::GetValueTypeClass() { return TcxStringValueType::Class(); }

// An item with no place in the data controller, its index negative or not below the item count,
// skips the data step but still has its properties updated.
void TcxCustomItemDataBinding::ValueTypeClassChanged() {
  if (TcxCustomDataController* data = DataController())
    if (FEditContainer->ItemIndex() >= 0 && FEditContainer->ItemIndex() < data->GetItemCount())
      data->ChangeValueTypeClass(FEditContainer->ItemIndex(), GetValueTypeClass());
  if (FEditContainer) FEditContainer->UpdateProperties();
}

// A null field means that nothing was chosen and the inherited string type applies, so setting
// null returns to the default.
TcxValueTypeClass TcxItemDataBinding::GetValueTypeClass() {
  return FValueTypeClass ? FValueTypeClass : TcxCustomItemDataBinding::GetValueTypeClass();
}

bool TcxItemDataBinding::StoresValueType() {
  return GetValueTypeClass() != TcxCustomItemDataBinding::GetValueTypeClass();
}

String TcxItemDataBinding::ValueType() {
  TcxValueTypeClass cls = GetValueTypeClass();
  return cls ? cls->Caption() : String();
}

void TcxItemDataBinding::SetValueType(const String& Value) {
  if (Value == ValueType()) return;
  if (TcxValueTypeClass cls = cxDataStorage::GetValueTypeRegistry()->ItemByCaption(Value)) SetValueTypeClass(cls);
}

// The test uses the effective class, not the field: choosing the string type on an untouched
// binding returns early and leaves the field null.
void TcxItemDataBinding::SetValueTypeClass(TcxValueTypeClass Value) {
  if (Value == GetValueTypeClass()) return;
  // Must come before the notification, which reads the new type back through GetValueTypeClass.
  FValueTypeClass = Value;
  ValueTypeClassChanged();
}

void TcxItemDataBinding::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxItemDataBinding*>(Source)) {
    SetValueType(src->ValueType());
    // Carries the class over even when the registry did not know its caption; if the caption
    // already brought the same class, this returns at once.
    SetValueTypeClass(src->ValueTypeClass());
    return;
  }
  TcxCustomItemDataBinding::Assign(Source);
}

// ---- the control's data controller ---------------------------------------------------------

TcxControlDataController::TcxControlDataController(TComponent* AOwner) : TcxDataController(AOwner) {}

// The constructor accepts any component, but this cast requires the owner to be an editing
// control.
TcxEditingControl* TcxControlDataController::GetEditingControl() const {
  return static_cast<TcxEditingControl*>(Owner());
}

void TcxControlDataController::UpdateData() { GetEditingControl()->PostEditorValue(); }

void TcxControlDataController::UpdateItemIndexes() {
  GetEditingControl()->UpdateContainerIndexes();
  TcxDataController::UpdateItemIndexes();
}

TObject* TcxControlDataController::GetItem(Integer AIndex) { return GetEditingControl()->Containers(AIndex); }

// An object that is not an edit container, null included, gets -1.
Integer TcxControlDataController::GetItemID(TObject* AItem) {
  auto* container = dynamic_cast<TcxCustomInplaceEditContainer*>(AItem);
  return container ? container->ItemIndex() : -1;
}

// The index must name an existing container, which is asked directly; without prepared properties
// the item falls back to evsValue.
TcxDataEditValueSource TcxControlDataController::GetItemValueSource(Integer AItemIndex) {
  TcxCustomEditProperties* properties = GetEditingControl()->Containers(AItemIndex)->GetPreparedProperties();
  return properties ? properties->GetEditValueSource(true) : evsValue;
}

void TcxControlDataController::FireUpdateControl(TcxUpdateControlInfo* AInfo) {
  GetEditingControl()->HandleDataControllerUpdate(AInfo);
}
