// The item container: its properties life cycle, values through the data
// controller, the view data shared by its cells, and its link to the control.

#include "ui/vgrid/cxInplaceContainerItems.h"

#include <cstdint>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/vgrid/cxInplaceContainerControl.h"
#include "ui/vgrid/cxInplaceContainerData.h"

namespace {
// Binds one item of an editing control to a column of the control's data controller and to one set
// of editor properties. Changes to the class, the repository item, the binding or the control lead
// to UpdateProperties, which picks the effective FPropertiesValue, rebuilds the shared
// FEditViewData and asks the control for a new size. Cells then go through InitEditViewInfo, which
// gives them properties and view data, and CalculateEditViewInfo, which lays them out. As cells
// share one view data object, whatever depends on the cell has to be written into it again before
// each use. Values are read and written by record index and FItemIndex.
constexpr TPropInfo ContainerProps[] = {
    QV_PROP_STR(TcxCustomInplaceEditContainer, PropertiesClassName),
    QV_PROP_CLASS(TcxCustomInplaceEditContainer, Properties, TcxCustomEditProperties),
    QV_PROP_EVENT(TcxCustomInplaceEditContainer, PropertiesEvents),
    QV_PROP_CLASS(TcxCustomInplaceEditContainer, RepositoryItem, TcxEditRepositoryItem),
    QV_PROP_CLASS(TcxCustomInplaceEditContainer, Styles, TcxEditContainerStyles),
};

// Packs the record index itself into the untyped event argument, so a handler must cast it back
// and never dereference it. Record 3 arrives as the pointer value 3, and record 0 looks like a
// null pointer. Going through intptr_t keeps the sign of a negative index.
void* RecordData(Integer ARecordIndex) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(ARecordIndex)); }
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxCustomInplaceEditContainer, TComponent, ContainerProps)

TcxCustomInplaceEditContainer::TcxCustomInplaceEditContainer(TComponent* AOwner)
    : TcxCustomInplaceEditContainer(AOwner, TClassRefs{}) {}

// The classes come in as an argument because a virtual call made in a constructor does not reach a
// descendant's override. FClassRefs is therefore set in the initializer list, before the three
// getters below read it.
TcxCustomInplaceEditContainer::TcxCustomInplaceEditContainer(TComponent* AOwner, const TClassRefs& AClassRefs)
    : TComponent(AOwner), FClassRefs(AClassRefs) {
  FDataBinding.reset(GetDataBindingClass()(this));
  FOptions.reset(GetOptionsClass()(this));
  FStyles.reset(GetStylesClass()(this));
}

TcxCustomInplaceEditContainer::~TcxCustomInplaceEditContainer() {
  // A form designer must not keep a destroyed item selected.
  if (FEditingControl && !FEditingControl->IsDestroying() && FEditingControl->IsDesigning())
    if (TcxCustomDesignSelectionHelper* helper = FEditingControl->DesignSelectionHelper()) helper->UnselectObject(this);
  // The links to the repository item and the control are cut while the binding still exists:
  // dropping a repository item runs UpdateProperties, which may ask FDataBinding for a default
  // item. Moving the resets above these two calls would make that a null dereference.
  SetRepositoryItem(nullptr);
  SetEditingControl(nullptr);
  FOptions.reset();
  FDataBinding.reset();
  FStyles.reset();
  // Goes last, when neither a repository item nor a control refers to this item any more; it also
  // frees the edit data and view data that were built from the properties.
  DestroyProperties();
}

TcxCustomItemDataBindingClass TcxCustomInplaceEditContainer::GetDataBindingClass() {
  if (FClassRefs.DataBindingClass) return FClassRefs.DataBindingClass;
  // The return type is spelled out because the lambda has to convert to a function pointer that
  // returns the base binding class, while the object made is a TcxItemDataBinding.
  return
      [](TcxCustomInplaceEditContainer* AOwner) -> TcxCustomItemDataBinding* { return new TcxItemDataBinding(AOwner); };
}

TcxCustomEditContainerItemOptionsClass TcxCustomInplaceEditContainer::GetOptionsClass() {
  if (FClassRefs.OptionsClass) return FClassRefs.OptionsClass;
  return [](TcxCustomInplaceEditContainer* AOwner) { return new TcxCustomEditContainerItemOptions(AOwner); };
}

TcxEditContainerStylesClass TcxCustomInplaceEditContainer::GetStylesClass() {
  if (FClassRefs.StylesClass) return FClassRefs.StylesClass;
  return [](TcxCustomInplaceEditContainer* AOwner) { return new TcxEditContainerStyles(AOwner); };
}

void TcxCustomInplaceEditContainer::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomInplaceEditContainer*>(Source);
  if (!src) {
    TComponent::Assign(Source);
    return;
  }
  FDataBinding->Assign(src->FDataBinding.get());
  // The class is taken over first, so that own properties of the source's class exist when the
  // next line copies the values into them. SetProperties alone would do nothing on an item without
  // properties.
  SetPropertiesClassName(src->PropertiesClassName());
  SetProperties(src->Properties());
  SetRepositoryItem(src->RepositoryItem());
  SetStyles(src->Styles());
  FOnGetEditProperties = src->FOnGetEditProperties;
}

void TcxCustomInplaceEditContainer::Loaded() {
  // The control may have finished the item's loading already, in one batch with its others.
  const bool wasLoading = ComponentState().Contains(csLoading);
  TComponent::Loaded();
  if (wasLoading && FEditingControl) UpdateProperties();
}

// ---- the control ---------------------------------------------------------------------------

TcxCustomDataController* TcxCustomInplaceEditContainer::GetDataController() {
  return FEditingControl ? FEditingControl->DataController() : nullptr;
}

TcxCustomControlController* TcxCustomInplaceEditContainer::GetController() {
  return FEditingControl ? FEditingControl->Controller() : nullptr;
}

// Moves the item from one control to another, or detaches it when Value is null. The old control
// lets go of the item before FEditingControl changes, and the new one gets it only afterwards, so
// code called from AddItemContainer already sees the new control.
void TcxCustomInplaceEditContainer::SetEditingControl(TcxEditingControl* Value) {
  if (Value == FEditingControl) return;
  if (Value && Value->ViewInfo()) Value->ViewInfo()->SetState(cvis_StyleInvalid, true);
  if (FEditingControl) FEditingControl->RemoveItemContainer(this);
  FEditingControl = Value;
  if (!Value) {
    // Its view data was made with the old control's editor style.
    FEditViewData.reset();
    return;
  }
  Value->BeginUpdate();
  // Runs on leaving the function, after the item is added and its value type announced. The update
  // lock is released first, so the size change that UpdateProperties requests is made outside it.
  auto settle = ScopeExit([this, Value] {
    Value->CancelUpdate();
    UpdateProperties();
  });
  Value->AddItemContainer(this);
  FDataBinding->ValueTypeClassChanged();
}

// Lets text be measured before the control has a window: without a handle the shared screen canvas
// stands in for the control's own.
TcxCanvas* TcxCustomInplaceEditContainer::GetControlCanvas() {
  if (FEditingControl && FEditingControl->HandleAllocated()) return FEditingControl->Canvas();
  return cxGraphics::GetSharedScreenCanvas();
}

TcxCustomEditStyle* TcxCustomInplaceEditContainer::GetEditStyle(Integer) {
  return FEditingControl ? FEditingControl->EditStyle() : nullptr;
}

bool TcxCustomInplaceEditContainer::GetFocused() {
  TcxCustomControlController* controller = GetController();
  return controller && controller->FocusedItem() == this;
}

void TcxCustomInplaceEditContainer::SetFocused(bool Value) {
  TcxCustomControlController* controller = GetController();
  if (!controller) return;
  // Clearing is limited to the case where this item holds the focus; otherwise switching off one
  // item would take the focus from another. SetEditing follows the same rule for the editor.
  if (Value)
    controller->SetFocusedItem(this);
  else if (controller->FocusedItem() == this)
    controller->SetFocusedItem(nullptr);
}

bool TcxCustomInplaceEditContainer::IsEditing() {
  TcxCustomControlController* controller = GetController();
  return controller && controller->GetEditingItem() == this;
}

void TcxCustomInplaceEditContainer::SetEditing(bool Value) {
  TcxCustomControlController* controller = GetController();
  if (!controller) return;
  if (Value)
    controller->SetEditingItem(this);
  else if (IsEditing())
    controller->SetEditingItem(nullptr);
}

bool TcxCustomInplaceEditContainer::IsIncSearching() {
  TcxCustomControlController* controller = GetController();
  return controller && controller->IsIncSearching() && controller->GetIncSearchingItem() == this;
}

// Ends the search of the controller, whichever item it runs in. Callers that mean only this item
// have to check IsIncSearching first.
void TcxCustomInplaceEditContainer::CancelIncSearching() {
  if (TcxCustomControlController* controller = GetController()) controller->CancelIncSearching();
}

TcxEditCellViewInfo* TcxCustomInplaceEditContainer::GetFocusedCellViewInfo() {
  TcxCustomControlController* controller = GetController();
  return controller ? controller->GetFocusedCellViewInfo(this) : nullptr;
}

// A focused cell that is scrolled or clipped away entirely has an empty clip rectangle and counts
// as not visible.
bool TcxCustomInplaceEditContainer::HasVisibleCell() {
  TcxEditCellViewInfo* cell = GetFocusedCellViewInfo();
  return cell && !cxGeometry::IsRectEmpty(cell->ClipRect);
}

// ---- what may be done with the item ---------------------------------------------------------

bool TcxCustomInplaceEditContainer::IsFocusable() { return FOptions->Focusing(); }
bool TcxCustomInplaceEditContainer::IsTabStop() { return FOptions->TabStop(); }

// Every level has to agree: the item can take the focus, the control's data options and the item's
// own options both allow editing, the data controller supports showing an editor, and there is at
// least one record.
bool TcxCustomInplaceEditContainer::IsEditable() {
  if (!FEditingControl || !IsFocusable()) return false;
  if (!FEditingControl->GetOptionsInterface()->GetOptionsData()->Editing() || !FOptions->Editing()) return false;
  TcxCustomDataController* data = GetDataController();
  return data->EditOperations().Contains(dceoShowEdit) && data->GetRecordCount() > 0;
}

bool TcxCustomInplaceEditContainer::CanInitEditing() {
  TcxCustomDataController* data = GetDataController();
  return data && data->CanInitEditing(FItemIndex);
}

// Searching needs effective properties whose editor supports it, as well as the option on both the
// control and the item. Before UpdateProperties has found any properties the answer is false.
bool TcxCustomInplaceEditContainer::CanIncSearch() {
  if (!FEditingControl || !FPropertiesValue) return false;
  return FPropertiesValue->GetSupportedOperations().Contains(esoIncSearch) &&
         FEditingControl->GetOptionsInterface()->GetOptionsBehavior()->IncSearch() && FOptions->IncSearch();
}

void TcxCustomInplaceEditContainer::Changed() {
  if (FEditingControl) FEditingControl->SizeChanged();
}

// ---- properties -------------------------------------------------------------------------------

String TcxCustomInplaceEditContainer::PropertiesClassName() const {
  return FProperties ? FProperties->ClassName() : String();
}

void TcxCustomInplaceEditContainer::SetPropertiesClassName(const String& Value) {
  if (Value == PropertiesClassName()) return;
  SetPropertiesClass(cxEdit::GetEditPropertiesRegistry()->FindByClassName(Value));
}

// The new class is stored before the rebuild because CreateProperties reads it from the field. A
// null class leaves the item without own properties, and the effective ones then come from the
// repository item or the binding.
void TcxCustomInplaceEditContainer::SetPropertiesClass(TcxCustomEditPropertiesClass Value) {
  if (Value == FPropertiesClass) return;
  FPropertiesClass = Value;
  RecreateProperties();
}

void TcxCustomInplaceEditContainer::SetProperties(TcxCustomEditProperties* Value) {
  // Copies values into the existing object, so the caller keeps ownership of Value. Nothing
  // happens when either side is null, and the class stays as it is.
  if (FProperties && Value) FProperties->Assign(Value);
}

// The order matters: the old object goes with everything made from it, the new one is created, and
// only then are the effective properties chosen again. While the component is loading the last
// step does nothing until Loaded.
void TcxCustomInplaceEditContainer::RecreateProperties() {
  DestroyProperties();
  CreateProperties();
  UpdateProperties();
}

void TcxCustomInplaceEditContainer::CreateProperties() {
  if (FPropertiesClass) FProperties.reset(static_cast<TcxCustomEditProperties*>(FPropertiesClass->Create(this)));
}

void TcxCustomInplaceEditContainer::DestroyProperties() {
  // The edit data and view data were built from properties, so they are freed while the properties
  // object still exists.
  FEditData.reset();
  FEditViewData.reset();
  // Holds the old object until the function ends, so both raw pointers that may refer to it are
  // cleared before it is destroyed. An FPropertiesValue that belongs to a repository item is left
  // alone.
  std::unique_ptr<TcxCustomEditProperties> old = std::move(FProperties);
  if (FPropertiesValue == old.get()) FPropertiesValue = nullptr;
  if (FLastEditingProperties == old.get()) FLastEditingProperties = nullptr;
}

void TcxCustomInplaceEditContainer::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  // Ends editing in this item while the old repository item is still in place, since an open
  // editor may be working with its properties.
  SetEditing(false);
  if (TcxEditRepositoryItem* old = FRepositoryItem) {
    old->RemoveListener(this);
    if (TcxCustomControlController* controller = GetController())
      controller->EditingController()->RemoveEdit(old->Properties());
    // Cleared here and not left to UpdateProperties, which returns early during loading and would
    // leave the pointer on an item this container no longer listens to.
    if (FPropertiesValue == old->Properties()) FPropertiesValue = nullptr;
  }
  FRepositoryItem = Value;
  if (Value) Value->AddListener(this);
  UpdateProperties();
}

void TcxCustomInplaceEditContainer::SetStyles(TcxEditContainerStyles* Value) { FStyles->Assign(Value); }

void TcxCustomInplaceEditContainer::SetDataBinding(TcxCustomItemDataBinding* Value) { FDataBinding->Assign(Value); }

// Order of preference: the repository item, then the item's own properties, then the default the
// binding offers. With both a repository item and own properties set, the own ones stay stored but
// unused. The result is null when none of the three is there.
TcxCustomEditProperties* TcxCustomInplaceEditContainer::GetRepositoryItemProperties() {
  if (FRepositoryItem) return FRepositoryItem->Properties();
  if (FProperties) return FProperties.get();
  TcxEditRepositoryItem* item = FDataBinding->GetDefaultRepositoryItem();
  return item ? item->Properties() : nullptr;
}

void TcxCustomInplaceEditContainer::InitProperties(TcxCustomEditProperties* AProperties) {
  if (!AProperties) return;
  // The provider is set between a lock and an unlock because UpdateProperties installs a change
  // handler that leads back to UpdateProperties, which calls this method again. The unlock sits in
  // a scope guard so that it also happens if the binding throws.
  AProperties->LockUpdate(true);
  auto unlock = ScopeExit([AProperties] { AProperties->LockUpdate(false); });
  IcxEditDefaultValuesProvider* provider = nullptr;
  FDataBinding->GetDefaultValuesProvider(AProperties, provider);
  AProperties->SetIDefaultValuesProvider(provider);
}

// Sets the default values provider again before handing the properties out, as a shared properties
// object may have been given another item's provider in the meantime.
TcxCustomEditProperties* TcxCustomInplaceEditContainer::GetPreparedProperties() {
  InitProperties(FPropertiesValue);
  return FPropertiesValue;
}

// Works out FPropertiesValue and rebuilds what depends on it, ending in PropertiesUpdated, which
// by default has the control recalculate its sizes. Runs for each change, so it must cope with a
// missing control and with no properties at all.
void TcxCustomInplaceEditContainer::UpdateProperties() {
  if (ComponentState().Contains(csLoading)) return;
  TcxCustomControlController* controller = GetController();
  if (controller) {
    controller->ClearHitTestItem();
    TcxEditingController* editing = controller->EditingController();
    // The edit data is kept while an editor is open or being hidden, because the editing
    // controller keeps the data of its active editor in the item.
    if (!editing->IsEditing() && !editing->EditHiding()) FEditData.reset();
  } else {
    FEditData.reset();
  }
  FEditViewData.reset();
  FPropertiesValue = GetRepositoryItemProperties();
  InitProperties(FPropertiesValue);
  if (FPropertiesValue) {
    // View data needs the control's edit style, so an item without a control has none. Record 0
    // only serves to ask for the style here; cells put in their own record later.
    if (FEditingControl) FEditViewData.reset(CreateEditViewData(FPropertiesValue, 0));
    // A handler that is already there is kept. Properties of a repository item can serve several
    // items but have one handler slot; the other items learn of changes as listeners, through
    // PropertiesChanged.
    if (!FPropertiesValue->OnPropertiesChanged())
      FPropertiesValue->SetOnPropertiesChanged(
          TNotifyEvent(this, &TcxCustomInplaceEditContainer::HandlePropertiesChanged));
  }
  PropertiesUpdated();
}

void TcxCustomInplaceEditContainer::HandlePropertiesChanged(TObject*) { UpdateProperties(); }

// Edit data belongs to one properties object, so it is dropped when another one is about to be
// used. The value source is refreshed even for the same object, and GetEditValue and SetEditValue
// both use it, which keeps reading and writing in the same form. A null argument leaves the last
// source in place.
void TcxCustomInplaceEditContainer::SetLastEditingProperties(TcxCustomEditProperties* AProperties) {
  if (AProperties != FLastEditingProperties) {
    FLastEditingProperties = AProperties;
    FEditData.reset();
  }
  if (AProperties) FEditValueSource = AProperties->GetEditValueSource(true);
}

// Gives the event a chance to replace the properties for one record. A handler that sets null
// falls back to AProperties, so null comes out only if null went in. The result is initialised
// even without a handler, since it may be an object shared with other items.
TcxCustomEditProperties* TcxCustomInplaceEditContainer::QueryProperties(Integer ARecordIndex,
                                                                        TcxCustomEditProperties* AProperties,
                                                                        const TcxGetEditPropertiesEvent& AEvent) {
  TcxCustomEditProperties* result = AProperties;
  if (AEvent) {
    AEvent(this, RecordData(ARecordIndex), result);
    if (!result) result = AProperties;
  }
  InitProperties(result);
  return result;
}

TcxCustomEditProperties* TcxCustomInplaceEditContainer::GetEditPropertiesFor(Integer ARecordIndex) {
  return QueryProperties(ARecordIndex, FPropertiesValue, FOnGetEditProperties);
}

void TcxCustomInplaceEditContainer::GetEditingPropertiesFor(Integer ARecordIndex,
                                                            TcxCustomEditProperties*& AProperties) {
  AProperties = QueryProperties(ARecordIndex, AProperties, FOnGetEditingProperties);
}

// The caller owns the result: FEditViewData holds the shared one, and a cell deletes its own when
// IsViewDataCreated is set. AProperties must not be null.
TcxCustomEditViewData* TcxCustomInplaceEditContainer::CreateEditViewData(TcxCustomEditProperties* AProperties,
                                                                         Integer ARecordIndex) {
  TcxCustomEditViewData* viewData = AProperties->CreateViewData(GetEditStyle(ARecordIndex), true, false);
  viewData->OnGetDisplayText =
      TcxEditViewDataGetDisplayTextEvent(this, &TcxCustomInplaceEditContainer::HandleViewDataGetDisplayText);
  return viewData;
}

void TcxCustomInplaceEditContainer::HandleViewDataGetDisplayText(TcxCustomEditViewData* Sender, String& AText) {
  // One view data object serves many records, so the record is taken from the position last
  // written into it. This is why the cell methods set Position before asking for text.
  if (Sender) FireGetDisplayText(Sender->InplaceParams.Position.RecordIndex, AText);
}

void TcxCustomInplaceEditContainer::DataChanged() {
  // The binding goes first, because UpdateProperties may then ask it for the default repository
  // item.
  FDataBinding->DataChanged();
  UpdateProperties();
}

// ---- values ---------------------------------------------------------------------------------

TcxValueTypeClass TcxCustomInplaceEditContainer::GetValueTypeClass() { return FDataBinding->GetValueTypeClass(); }

String TcxCustomInplaceEditContainer::GetDefaultCaption() { return FDataBinding->GetDefaultCaption(); }

Integer TcxCustomInplaceEditContainer::GetValueCount() {
  TcxCustomDataController* data = GetDataController();
  return data ? data->GetRecordCount() : 0;
}

Variant TcxCustomInplaceEditContainer::GetValue(Integer ARecordIndex) {
  // Needs a control, as the data controller is reached through it; the same holds for SetValue and
  // the focused record methods. GetValueCount, by contrast, answers 0 without one.
  return GetDataController()->GetValue(ARecordIndex, FItemIndex);
}

void TcxCustomInplaceEditContainer::SetValue(Integer ARecordIndex, const Variant& Value) {
  GetDataController()->SetValue(ARecordIndex, FItemIndex, Value);
}

Variant TcxCustomInplaceEditContainer::GetFocusedRecordValue() {
  TcxCustomDataController* data = GetDataController();
  return data->GetValue(data->FocusedRecordIndex(), FItemIndex);
}

void TcxCustomInplaceEditContainer::SetFocusedRecordValue(const Variant& Value) {
  TcxCustomDataController* data = GetDataController();
  data->SetValue(data->FocusedRecordIndex(), FItemIndex, Value);
}

// Properties whose value source is not evsValue get the record's display text as a string; the
// others, and a call without properties, get the stored value.
Variant TcxCustomInplaceEditContainer::GetDisplayValue(TcxCustomEditProperties* AProperties, Integer ARecordIndex) {
  if (AProperties && AProperties->GetEditValueSource(false) != evsValue)
    return Variant(GetDataController()->GetDisplayText(ARecordIndex, FItemIndex));
  return GetValue(ARecordIndex);
}

Variant TcxCustomInplaceEditContainer::GetEditValue() {
  if (!IsEditing()) return Variant();
  TcxCustomDataController* data = GetDataController();
  if (data->GetRecordCount() == 0) return Variant::Null();
  return data->GetEditValue(FItemIndex, FEditValueSource);
}

void TcxCustomInplaceEditContainer::SetEditValue(const Variant& Value) {
  if (IsEditing()) GetDataController()->SetEditValue(FItemIndex, Value, FEditValueSource);
}

// ---- cells ------------------------------------------------------------------------------------

Integer TcxCustomInplaceEditContainer::CalculateDefaultEditHeight(TFont* AFont) {
  if (!FEditViewData || !FEditingControl) return 0;
  if (TcxCustomEditStyle* style = FEditViewData->Style()) style->SetFont(AFont ? AFont : FEditingControl->Font());
  FEditViewData->ContentOffset = TRect{};
  FEditViewData->InplaceParams.Position = {this, 0};
  TcxEditSizeProperties size;
  size.Height = -1;
  size.MaxLineCount = 0;
  size.Width = -1;
  return FEditViewData->GetEditSize(GetControlCanvas(), Variant::Null(), size).cy;
}

namespace {
TSize MeasureCell(TcxCustomInplaceEditContainer* AContainer, TcxEditCellViewInfo* ACell, bool ALimitWidth) {
  TcxCustomEditViewData* viewData = AContainer->EditViewData();
  TcxEditingControl* control = AContainer->EditingControl();
  if (!viewData || !control) return TSize{};
  if (TcxCustomEditStyle* style = viewData->Style())
    style->SetFont(ACell->ItemViewParams.Font ? ACell->ItemViewParams.Font : control->Font());
  viewData->ContentOffset = ACell->GetContentOffset();
  TcxEditSizeProperties size;
  // Height is measured at the cell's content width, where text may wrap, while -1 lifts the limit
  // to find the width the text would like.
  size.Width = ALimitWidth ? ACell->CellContentRect.Width() : -1;
  size.MaxLineCount = ACell->MaxLineCount();
  return viewData->GetEditSize(AContainer->GetControlCanvas(), ACell->CellValue, size);
}
}  // namespace

Integer TcxCustomInplaceEditContainer::GetCellHeight(TcxEditCellViewInfo* ACellViewInfo) {
  // The measured height covers the content only, so each horizontal border adds one pixel: content
  // of 17 with top and bottom borders gives 19.
  Integer height = MeasureCell(this, ACellViewInfo, true).cy;
  if (ACellViewInfo->CellBorders.Contains(bTop)) ++height;
  if (ACellViewInfo->CellBorders.Contains(bBottom)) ++height;
  return height;
}

Integer TcxCustomInplaceEditContainer::GetCellWidth(TcxEditCellViewInfo* ACellViewInfo) {
  return MeasureCell(this, ACellViewInfo, false).cx;
}

void TcxCustomInplaceEditContainer::InitEditViewInfo(TcxEditCellViewInfo* ACellViewInfo) {
  // Remembered before it is overwritten, so that the check below can tell whether the cell has
  // moved to another properties object.
  TcxCustomEditProperties* prev = ACellViewInfo->Properties;
  const Integer record = ACellViewInfo->RecordIndex();
  ACellViewInfo->Properties = GetEditPropertiesFor(record);
  TcxCustomEditProperties* properties = ACellViewInfo->Properties;
  ACellViewInfo->GetDisplayValue(ACellViewInfo->CellValue);
  ACellViewInfo->ItemViewParams = ACellViewInfo->GetEditViewParams();
  if (!properties) return;
  // Compares objects, not their contents: a cell that keeps its properties object keeps its view
  // info too, which saves rebuilding it on each pass.
  if (!prev || prev != properties || !ACellViewInfo->ViewInfo) {
    // Only view data made for this cell is deleted; the shared one belongs to the item, and
    // deleting it here would break the other cells.
    if (ACellViewInfo->IsViewDataCreated) delete ACellViewInfo->ViewData;
    ACellViewInfo->ViewData = nullptr;
    ACellViewInfo->ViewInfo.reset();
    // A cell shares the item's view data only if it shows the effective properties. If the event
    // returns a different object for record 5, that cell gets view data of its own while its
    // neighbours go on sharing.
    ACellViewInfo->IsViewDataCreated = properties != FPropertiesValue || !FEditViewData;
    ACellViewInfo->ViewData =
        ACellViewInfo->IsViewDataCreated ? CreateEditViewData(properties, record) : FEditViewData.get();
    ACellViewInfo->ViewInfo.reset(static_cast<TcxCustomEditViewInfo*>(properties->GetViewInfoClass()()));
    if (!ACellViewInfo->IsViewDataCreated && ACellViewInfo->ViewData) ACellViewInfo->ViewData->ReloadPropertiesData();
  } else if (!ACellViewInfo->IsViewDataCreated) {
    // UpdateProperties replaces FEditViewData even when the properties object stays the same, so a
    // reused cell must fetch the pointer again or it would keep one to freed memory.
    ACellViewInfo->ViewData = FEditViewData.get();
  }
  TcxCustomEditViewData* viewData = ACellViewInfo->ViewData;
  if (!viewData) return;
  TcxControlOptionsView* view = FEditingControl ? FEditingControl->GetOptionsInterface()->GetOptionsView() : nullptr;
  // Both branches are needed here and below, because the view data outlives a change of the
  // options and would otherwise keep a flag that has been switched off. Without a control both
  // flags are cleared.
  if (view && view->CellAutoHeight())
    viewData->PaintOptions += epoAutoHeight;
  else
    viewData->PaintOptions -= epoAutoHeight;
  if (view && view->CellEndEllipsis())
    viewData->PaintOptions += epoShowEndEllipsis;
  else
    viewData->PaintOptions -= epoShowEndEllipsis;
  viewData->InplaceParams.Position = {this, record};
}

void TcxCustomInplaceEditContainer::CalculateEditViewInfo(const Variant& AValue, TcxEditCellViewInfo* AEditViewInfo,
                                                          const TPoint& APoint) {
  TcxCustomEditViewData* viewData = AEditViewInfo->ViewData;
  if (!viewData || !AEditViewInfo->ViewInfo || !FEditingControl) return;
  TcxCanvas* canvas = GetControlCanvas();
  cxInplaceContainer::PrepareCellEditStyle(FEditingControl->EditStyle(), AEditViewInfo);
  // While a search runs in the item, the focused record shows what was typed selected.
  TcxCustomControlController* controller = GetController();
  // IsIncSearching is true only with a controller, so the pointer can be used without another
  // check. The selection starts at the first character: after typing "ab" it covers 0 to 2.
  if (IsIncSearching() && AEditViewInfo->RecordIndex() == controller->FocusedRecordIndex()) {
    viewData->SelTextColor = AEditViewInfo->GetSelectedTextColor();
    viewData->SelBackgroundColor = AEditViewInfo->GetSelectedBackgroundColor();
    viewData->SelStart = 0;
    viewData->SelLength = Integer(controller->GetIncSearchText().size());
  } else {
    // Resets what the searching cell may have left in the shared view data; otherwise the next
    // cells would show a selection too.
    viewData->SelLength = 0;
  }
  viewData->MaxLineCount = FEditingControl->GetOptionsInterface()->GetOptionsView()->CellTextMaxLineCount();
  // Set before the value is turned into text, since the display text handler reads the record from
  // it. The offset likewise has to be in place before CalculateEx lays the cell out.
  viewData->InplaceParams.Position = {this, AEditViewInfo->RecordIndex()};
  viewData->EditValueToDrawValue(canvas, AValue, AEditViewInfo->ViewInfo.get());
  viewData->ContentOffset = AEditViewInfo->GetContentOffset();
  viewData->CalculateEx(canvas, AEditViewInfo->CellContentRect, false, AEditViewInfo->ViewInfo.get(), {}, cxmbNone,
                        APoint);
}
