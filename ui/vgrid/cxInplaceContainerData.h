#pragma once
// The data side of an editing control's items: the item's data binding with
// its value type, the default values the binding offers the editor
// properties, and the data controller whose items are the control's
// containers.

#include <memory>

#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/foundation/cxClasses.h"

class TcxCustomInplaceEditContainer;
class TcxEditingControl;
class TcxEditRepositoryItem;
class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;

// The bound data's answers to the editor properties.
class TcxContainerItemDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  QV_CLASS(TcxContainerItemDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
 public:
  using TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider;
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override { return false; }
};
using TcxCustomEditDefaultValuesProviderClass = TcxCustomEditDefaultValuesProvider* (*)(TPersistent* AOwner);

// What an item is bound to.
class TcxCustomItemDataBinding : public TcxOwnedPersistent {
  QV_CLASS(TcxCustomItemDataBinding, TcxOwnedPersistent)
 public:
  explicit TcxCustomItemDataBinding(TcxCustomInplaceEditContainer* AOwner = nullptr);
  ~TcxCustomItemDataBinding() override;

  virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
  virtual String GetDefaultCaption() { return String(); }
  virtual void GetDefaultValuesProvider(TcxCustomEditProperties* AProperties, IcxEditDefaultValuesProvider*& AProvider);
  virtual TcxCustomEditDefaultValuesProviderClass GetDefaultValuesProviderClass();
  virtual TcxValueTypeClass GetValueTypeClass();
  virtual void DataChanged() {}
  // The data controller's item takes the value type; the item's properties follow.
  virtual void ValueTypeClassChanged();

  TcxCustomInplaceEditContainer* EditContainer() const { return FEditContainer; }
  TcxCustomDataController* DataController() const;
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider.get(); }
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }

 protected:
  // The provider exists from the first question on: the constructor cannot
  // ask a descendant which class it wants.
  void CheckDefaultValuesProvider();

 private:
  TcxCustomInplaceEditContainer* FEditContainer;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider> FDefaultValuesProvider;
  void* FData = nullptr;
};

// A binding whose value type can be chosen by its caption.
class TcxItemDataBinding : public TcxCustomItemDataBinding {
  QV_CLASS(TcxItemDataBinding, TcxCustomItemDataBinding)
 public:
  using TcxCustomItemDataBinding::TcxCustomItemDataBinding;
  void Assign(TPersistent* Source) override;
  TcxValueTypeClass GetValueTypeClass() override;
  // Stored only when it differs from the default.
  virtual bool StoresValueType();

  // The caption of the value type ("String"); an unknown caption is ignored.
  String ValueType();
  void SetValueType(const String& Value);
  TcxValueTypeClass ValueTypeClass() { return GetValueTypeClass(); }
  void SetValueTypeClass(TcxValueTypeClass Value);

 private:
  TcxValueTypeClass FValueTypeClass = nullptr;
};

// The data controller of an editing control; its items are the control's containers.
class TcxControlDataController : public TcxDataController {
  QV_CLASS(TcxControlDataController, TcxDataController)
 public:
  explicit TcxControlDataController(TComponent* AOwner);

  void UpdateData() override;
  // The containers' positions first, then the data items' order.
  void UpdateItemIndexes() override;
  TObject* GetItem(Integer AIndex) override;
  Integer GetItemID(TObject* AItem) override;
  TcxDataEditValueSource GetItemValueSource(Integer AItemIndex) override;
  void FireUpdateControl(TcxUpdateControlInfo* AInfo) override;
  TcxEditingControl* GetEditingControl() const;
};
