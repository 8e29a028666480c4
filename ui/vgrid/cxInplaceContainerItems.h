#pragma once
// An item of an editing control: a column-like component that binds one item
// of the control's data controller to one editor-properties object, decides
// which properties show and edit a record's value, reads and writes the
// values, and turns every change of its properties, binding, options or
// styles into a layout change of the control.

#include <memory>

#include "core/Classes.h"
#include "core/Variants.h"
#include "ui/editors/cxEdit.h"
#include "ui/vgrid/cxInplaceContainerOptions.h"

class TcxEditingControl;
class TcxCustomControlController;
class TcxCustomDataController;
class TcxCustomItemDataBinding;
class TcxEditCellViewInfo;
class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;

using TcxGetEditPropertiesEvent =
    TClosure<void(TObject* Sender, void* AData, TcxCustomEditProperties*& AEditProperties)>;
using TcxCustomItemDataBindingClass = TcxCustomItemDataBinding* (*)(TcxCustomInplaceEditContainer*);

// The properties object of an editor container and its class.
class IcxEditorPropertiesContainer {
 public:
  virtual ~IcxEditorPropertiesContainer() = default;
  virtual TcxCustomEditProperties* GetProperties() = 0;
  virtual TcxCustomEditPropertiesClass GetPropertiesClass() = 0;
  virtual void SetPropertiesClass(TcxCustomEditPropertiesClass Value) = 0;
};

class TcxCustomInplaceEditContainer : public TComponent,
                                      public IcxEditorPropertiesContainer,
                                      public IcxEditRepositoryItemListener {
  QV_CLASS(TcxCustomInplaceEditContainer, TComponent)
 public:
  explicit TcxCustomInplaceEditContainer(TComponent* AOwner);
  ~TcxCustomInplaceEditContainer() override;
  void Assign(TPersistent* Source) override;
  // The effective properties are worked out once the item is read.
  void Loaded() override;

  // IcxEditorPropertiesContainer
  TcxCustomEditProperties* GetProperties() override { return FProperties.get(); }
  TcxCustomEditPropertiesClass GetPropertiesClass() override { return FPropertiesClass; }
  void SetPropertiesClass(TcxCustomEditPropertiesClass Value) override;
  // IcxEditRepositoryItemListener
  void ItemRemoved(TcxEditRepositoryItem* Sender) override { SetRepositoryItem(nullptr); }
  void PropertiesChanged(TcxEditRepositoryItem* Sender) override { HandlePropertiesChanged(Sender); }

  // Virtual operations, in the order descendants know them.
  virtual void CalculateEditViewInfo(const Variant& AValue, TcxEditCellViewInfo* AEditViewInfo, const TPoint& APoint);
  virtual bool IsEditable();
  virtual bool IsFocusable();
  virtual bool CanInitEditing();
  virtual bool CanIncSearch();
  virtual bool IsTabStop();
  virtual void Changed();
  virtual TcxCustomEditViewData* CreateEditViewData(TcxCustomEditProperties* AProperties, Integer ARecordIndex);
  virtual void DataChanged();
  virtual void FireGetDisplayText(Integer ARecordIndex, String& AText) {}
  virtual TcxCustomEditProperties* GetEditPropertiesFor(Integer ARecordIndex);
  virtual void GetEditingPropertiesFor(Integer ARecordIndex, TcxCustomEditProperties*& AProperties);
  virtual TcxCustomEditProperties* QueryProperties(Integer ARecordIndex, TcxCustomEditProperties* AProperties,
                                                   const TcxGetEditPropertiesEvent& AEvent);
  virtual void HandlePropertiesChanged(TObject* Sender);
  virtual void HandleViewDataGetDisplayText(TcxCustomEditViewData* Sender, String& AText);
  virtual TcxCanvas* GetControlCanvas();
  virtual TcxCustomControlController* GetController();
  virtual Variant GetFocusedRecordValue();
  virtual TcxCustomItemDataBindingClass GetDataBindingClass();
  virtual String GetDefaultCaption();
  virtual TcxCustomEditProperties* GetRepositoryItemProperties();
  virtual Variant GetDisplayValue(TcxCustomEditProperties* AProperties, Integer ARecordIndex);
  virtual TcxValueTypeClass GetValueTypeClass();
  virtual Integer CalculateDefaultEditHeight(TFont* AFont = nullptr);
  virtual Integer GetCellHeight(TcxEditCellViewInfo* ACellViewInfo);
  virtual bool IsEditing();
  virtual TcxCustomEditStyle* GetEditStyle(Integer ARecordIndex);
  // Unassigned while not editing; Null when the data controller has no records.
  virtual Variant GetEditValue();
  virtual Integer GetCellWidth(TcxEditCellViewInfo* ACellViewInfo);
  virtual TcxCustomEditContainerItemOptionsClass GetOptionsClass();
  virtual TcxEditContainerStylesClass GetStylesClass();
  virtual Variant GetValue(Integer ARecordIndex);
  virtual Integer GetValueCount();
  virtual bool HasDisplayTextEvent() { return false; }
  virtual void InitEditViewInfo(TcxEditCellViewInfo* ACellViewInfo);
  virtual void InitProperties(TcxCustomEditProperties* AProperties);
  virtual void PropertiesUpdated() { Changed(); }
  virtual void SetFocusedRecordValue(const Variant& Value);
  virtual void SetEditing(bool Value);
  virtual void SetEditingControl(TcxEditingControl* Value);
  virtual void SetEditValue(const Variant& Value);
  virtual void SetValue(Integer ARecordIndex, const Variant& Value);

  TcxCustomDataController* GetDataController();
  bool GetFocused();
  void SetFocused(bool Value);
  bool IsIncSearching();
  void CancelIncSearching();
  TcxEditCellViewInfo* GetFocusedCellViewInfo();
  bool HasVisibleCell();
  TcxCustomEditProperties* GetPreparedProperties();
  // The single place where the effective properties are worked out.
  void UpdateProperties();
  // The editing controller is about to make an editor with these properties.
  void SetLastEditingProperties(TcxCustomEditProperties* AProperties);

  // Published.
  String PropertiesClassName() const;
  void SetPropertiesClassName(const String& Value);
  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  // Assigned into the own properties, which are never replaced.
  void SetProperties(TcxCustomEditProperties* Value);
  const TNotifyEvent& PropertiesEvents() const { return FPropertiesEvents; }
  void SetPropertiesEvents(const TNotifyEvent& Value) { FPropertiesEvents = Value; }
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  TcxEditContainerStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TcxEditContainerStyles* Value);

  // Public.
  void* Data() const { return FData; }
  void SetData(void* Value) { FData = Value; }
  Integer ItemIndex() const { return FItemIndex; }
  TcxCustomEditPropertiesClass PropertiesClass() const { return FPropertiesClass; }
  TcxCustomItemDataBinding* DataBinding() const { return FDataBinding.get(); }
  void SetDataBinding(TcxCustomItemDataBinding* Value);
  TcxEditingControl* EditingControl() const { return FEditingControl; }
  TcxCustomEditContainerItemOptions* Options() const { return FOptions.get(); }
  TcxCustomEditProperties* PropertiesValue() const { return FPropertiesValue; }
  TcxCustomEditViewData* EditViewData() const { return FEditViewData.get(); }
  TcxCustomEditData* EditData() const { return FEditData.get(); }
  TcxDataEditValueSource EditValueSource() const { return FEditValueSource; }
  TcxCustomEditProperties* LastEditingProperties() const { return FLastEditingProperties; }
  const TcxGetEditPropertiesEvent& OnGetEditProperties() const { return FOnGetEditProperties; }
  void SetOnGetEditProperties(const TcxGetEditPropertiesEvent& Value) { FOnGetEditProperties = Value; }
  const TcxGetEditPropertiesEvent& OnGetEditingProperties() const { return FOnGetEditingProperties; }
  void SetOnGetEditingProperties(const TcxGetEditPropertiesEvent& Value) { FOnGetEditingProperties = Value; }

 protected:
  // The container is built with its binding, options and styles of these classes.
  struct TClassRefs {
    TcxCustomItemDataBindingClass DataBindingClass = nullptr;
    TcxCustomEditContainerItemOptionsClass OptionsClass = nullptr;
    TcxEditContainerStylesClass StylesClass = nullptr;
  };
  TcxCustomInplaceEditContainer(TComponent* AOwner, const TClassRefs& AClassRefs);

 private:
  friend class TcxEditingControl;
  // The editor's activation keeps its data in the item.
  friend class TcxEditingController;
  void CreateProperties();
  void DestroyProperties();
  void RecreateProperties();
  // The control is going: forget it without calling back.
  void ControlDestroying() { FEditingControl = nullptr; }

  TClassRefs FClassRefs;
  void* FData = nullptr;
  std::unique_ptr<TcxCustomEditData> FEditData;
  TcxEditingControl* FEditingControl = nullptr;
  std::unique_ptr<TcxCustomEditViewData> FEditViewData;
  TcxDataEditValueSource FEditValueSource{};  // evsValue
  Integer FItemIndex = -1;
  TcxCustomEditProperties* FLastEditingProperties = nullptr;
  std::unique_ptr<TcxCustomEditContainerItemOptions> FOptions;
  std::unique_ptr<TcxCustomEditProperties> FProperties;
  TcxCustomEditPropertiesClass FPropertiesClass = nullptr;
  TNotifyEvent FPropertiesEvents;
  TcxCustomEditProperties* FPropertiesValue = nullptr;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  std::unique_ptr<TcxEditContainerStyles> FStyles;
  TcxGetEditPropertiesEvent FOnGetEditProperties;
  TcxGetEditPropertiesEvent FOnGetEditingProperties;
  std::unique_ptr<TcxCustomItemDataBinding> FDataBinding;
};
