// The in-place edit lists, the editors' data binding, per-cell edit data
// and the deferral of change events.

#include <algorithm>
#include <memory>

#include "core/Variants.h"
#include "ui/editors/cxEdit.h"

QV_CLASS_IMPL(TcxEditChangeEventsCatcher, TObject)
QV_CLASS_IMPL(TcxCustomEditData, TObject)
QV_CLASS_IMPL(TcxEditDataBinding, TPersistent)
QV_CLASS_IMPL(TcxInplaceEditList, TObject)

namespace {
// Every in-place edit list of the process; made with the first, freed with the last.
std::vector<TcxInplaceEditList*>* gInplaceEditLists = nullptr;
}  // namespace

namespace cxEdit {
bool InplaceEditListsExist() { return gInplaceEditLists != nullptr; }

// Within a list at most one item holds a given properties object, since FindEdit looks for it
// before it ties or GetEdit adds one. Clearing that pointer is therefore enough.
void DisconnectPropertiesFromInplaceEditLists(TcxCustomEditProperties* AProperties) {
  if (!gInplaceEditLists) return;
  for (TcxInplaceEditList* list : *gInplaceEditLists) list->DisconnectProperties(AProperties);
}
}  // namespace cxEdit

// ---- TcxEditChangeEventsCatcher ----------------------------------------------------

void TcxEditChangeEventsCatcher::Lock(bool ALock, bool AInvokeChangedOnUnlock) {
  if (ALock) {
    // Only the outermost lock clears the flags, so changes recorded before or during a nested lock
    // survive until the last unlock.
    if (FLockCount == 0) OnChangeEvent = OnEditValueChangedEvent = false;
    ++FLockCount;
    return;
  }
  // An unlock without a matching lock is ignored, which keeps the count from going below zero.
  if (FLockCount <= 0) return;
  // Two locks and two unlocks take the count through 1, 2, 1, 0, and only the step to 0 can fire
  // events. The argument of that last unlock alone decides; what the inner ones passed has no
  // effect.
  if (--FLockCount > 0 || !AInvokeChangedOnUnlock) return;
  const TComponentState state = FEdit->ComponentState();
  if (state.Contains(csLoading) || state.Contains(csDestroying)) return;
  // The flags are plain booleans, so however many changes were recorded, each event is fired at
  // most once here.
  if (OnChangeEvent && FEdit->HasOnChangeHandlers()) FEdit->FireOnChange();
  if (OnEditValueChangedEvent && FEdit->HasOnEditValueChangedHandlers()) FEdit->FireOnEditValueChanged();
}

// ---- TcxCustomEditData -------------------------------------------------------------

TcxCustomEditData::TcxCustomEditData(TcxCustomEdit* AEdit) : FEdit(AEdit) {
  // Either side may go first: the notificator reports the editor's end to EditFreed, which clears
  // FEdit, and the destructor tells an editor that is still there through EditDataFreed.
  FFreeNotificator = new TcxFreeNotificator(nullptr);
  FFreeNotificator->OnFreeNotification = TcxFreeNotificationEvent(this, &TcxCustomEditData::EditFreed);
  FFreeNotificator->AddSender(AEdit);
  Clear();
}

TcxCustomEditData::~TcxCustomEditData() {
  if (FEdit) FEdit->EditDataFreed(this);
  delete FFreeNotificator;
}

void TcxCustomEditData::EditFreed(TComponent*) { FEdit = nullptr; }

// Only the editor's own data is prepared again at once; any other is
// prepared when an activation hands it to the editor.
void TcxCustomEditData::Clear() {
  // Set before the call below, because PrepareEditData acts only on data marked as cleared.
  FCleared = true;
  if (FEdit && FEdit->EditData() == this) FEdit->PrepareEditData();
}

// ---- TcxEditDataBinding ------------------------------------------------------------

TcxEditDataBinding::TcxEditDataBinding(TcxCustomEdit* AEdit, TDefaultValuesProviderClass AProviderClass)
    : FIDefaultValuesProvider(AProviderClass()), FEdit(AEdit) {}

TcxEditDataBinding::~TcxEditDataBinding() = default;

void TcxEditDataBinding::DefaultValuesChanged() {
  // With a repository item the provider change runs inside an update of the active properties, and
  // this editor is then told directly through HandlePropertiesChanged. Without one, only the
  // provider change is passed on.
  if (FEdit->RepositoryItem()) {
    TcxCustomEditProperties* properties = FEdit->ActiveProperties();
    properties->BeginUpdate();
    properties->DefaultValuesProviderChanged();
    properties->EndUpdate(false);
    FEdit->HandlePropertiesChanged(properties);
  } else {
    FEdit->ActiveProperties()->DefaultValuesProviderChanged();
  }
}

Variant TcxEditDataBinding::GetDisplayValue() { return Variant(FEdit->GetCurrentDisplayText()); }
bool TcxEditDataBinding::GetEditing() { return FEdit->ModifiedAfterEnter(); }
bool TcxEditDataBinding::GetIsDataAvailable() { return FIDefaultValuesProvider->IsDataAvailable(); }
bool TcxEditDataBinding::GetModified() { return FEdit->ModifiedAfterEnter(); }
Variant TcxEditDataBinding::GetStoredValue() { return FEdit->EditValue(); }
void TcxEditDataBinding::Reset() { FEdit->RevertValue(); }
void TcxEditDataBinding::SetDisplayValue(const Variant& Value) { FEdit->SetInnerEditValue(Value); }

// Editing and modified are one state in this binding: the flag set here is the one GetEditing and
// GetModified read, and entering is not refused.
bool TcxEditDataBinding::EnterEditMode() {
  FEdit->SetModifiedAfterEnter(true);
  return true;
}

// Outside design time, an edit made since entering the editor rules the check out.
bool TcxEditDataBinding::CanCheckEditorValue() {
  return FEdit->ComponentState().Contains(csDesigning) || !FEdit->ModifiedAfterEnter();
}

// Without the focus the call does nothing, so a change made by code elsewhere does not count as an
// edit by the user.
void TcxEditDataBinding::SetModified() {
  if (FEdit->Focused()) FEdit->SetModifiedAfterEnter(true);
}

void TcxEditDataBinding::UpdateDisplayValue() { FEdit->SynchronizeDisplayValue(); }

// ---- TcxInplaceEditList ------------------------------------------------------------

TcxInplaceEditList::TcxInplaceEditList(TComponent* AEditorOwner) : FEditorOwner(AEditorOwner) {
  if (!gInplaceEditLists) gInplaceEditLists = new std::vector<TcxInplaceEditList*>();
  gInplaceEditLists->push_back(this);
}

TcxInplaceEditList::~TcxInplaceEditList() {
  // The list leaves the global vector before its editors are deleted, so a disconnect set off by a
  // deletion no longer reaches this half-destroyed list. The vector itself may be gone by then,
  // which DisconnectPropertiesFromInplaceEditLists allows for.
  auto& lists = *gInplaceEditLists;
  lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
  if (lists.empty()) FreeAndNil(gInplaceEditLists);
  while (!FItems.empty()) RemoveByIndex(0);
}

TcxCustomEdit* TcxInplaceEditList::CreateEdit(TClass APropertiesClass) {
  // The kind's edit control class is a question of its properties.
  std::unique_ptr<TcxCustomEditProperties> probe(
      static_cast<TcxCustomEditProperties*>(APropertiesClass->Create(nullptr)));
  TcxCustomEdit* edit = probe->GetContainerClass().Create(FEditorOwner, true);
  // The editor stays hidden until Activate shows it.
  edit->SetVisible(false);
  return edit;
}

Integer TcxInplaceEditList::IndexOf(TcxCustomEditProperties* AProperties) {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[i].Properties == AProperties) return i;
  return -1;
}

// An item is free when its Properties pointer is null. The class test is for equality, so an
// editor of a derived class is not taken.
Integer TcxInplaceEditList::IndexOfFreeEdit(TClass APropertiesClass) {
  std::unique_ptr<TcxCustomEditProperties> probe(
      static_cast<TcxCustomEditProperties*>(APropertiesClass->Create(nullptr)));
  const TClass editClass = probe->GetContainerClass().Class;
  for (Integer i = 0; i < Count(); ++i)
    if (!FItems[i].Properties && FItems[i].Edit->ClassType() == editClass) return i;
  return -1;
}

void TcxInplaceEditList::AssignEditProperties(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) {
  // The unlock passes false, so change events raised while the settings are copied are dropped
  // instead of being fired afterwards.
  AEdit->LockChangeEvents(true);
  AEdit->Properties()->Assign(AProperties);
  AEdit->LockChangeEvents(false, false);
}

// Prefers the editor already tied to these properties, then takes a free one of the same kind and
// ties it to them. A lookup can therefore change the list.
TcxCustomEdit* TcxInplaceEditList::FindEdit(TcxCustomEditProperties* AProperties) {
  Integer index = IndexOf(AProperties);
  if (index < 0) {
    index = IndexOfFreeEdit(AProperties->ClassType());
    if (index < 0) return nullptr;
    FItems[index].Properties = AProperties;
  }
  return FItems[index].Edit;
}

// Ties nothing, unlike the overload for a properties object: the editor stays free, and the next
// call for the same class can return it again.
TcxCustomEdit* TcxInplaceEditList::FindEdit(TClass APropertiesClass) {
  const Integer index = IndexOfFreeEdit(APropertiesClass);
  return index < 0 ? nullptr : FItems[index].Edit;
}

TcxCustomEdit* TcxInplaceEditList::GetEdit(TcxCustomEditProperties* AProperties) {
  TcxCustomEdit* edit = FindEdit(AProperties);
  if (!edit) {
    edit = CreateEdit(AProperties->ClassType());
    FItems.push_back({edit, AProperties});
  }
  // Runs for an editor that was found as well as for a new one, so changes made to AProperties
  // since the last call reach the editor.
  AssignEditProperties(edit, AProperties);
  return edit;
}

TcxCustomEdit* TcxInplaceEditList::GetEdit(TClass APropertiesClass) {
  TcxCustomEdit* edit = FindEdit(APropertiesClass);
  if (!edit) {
    edit = CreateEdit(APropertiesClass);
    FItems.push_back({edit, nullptr});
  }
  return edit;
}

void TcxInplaceEditList::RemoveByIndex(Integer AIndex) {
  TcxCustomEdit* edit = FItems[AIndex].Edit;
  // The item goes before the editor does, so a search during the deletion cannot return the dying
  // editor. AIndex must be valid; it is not checked.
  FItems.erase(FItems.begin() + AIndex);
  edit->SetParent(nullptr);
  delete edit;
}

void TcxInplaceEditList::RemoveItem(TcxCustomEditProperties* AProperties) {
  const Integer index = IndexOf(AProperties);
  if (index >= 0) RemoveByIndex(index);
}

void TcxInplaceEditList::RemoveItem(TClass APropertiesClass) {
  std::unique_ptr<TcxCustomEditProperties> probe(
      static_cast<TcxCustomEditProperties*>(APropertiesClass->Create(nullptr)));
  const TClass editClass = probe->GetContainerClass().Class;
  // Runs backwards because each removal moves the later items down by one. Editors still tied to
  // properties are kept.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (!FItems[i].Properties && FItems[i].Edit->ClassType() == editClass) RemoveByIndex(i);
}

void TcxInplaceEditList::DisconnectProperties(TcxCustomEditProperties* AProperties) {
  const Integer index = IndexOf(AProperties);
  // The editor stays in the list and becomes free for the next properties of its kind.
  if (index >= 0) FItems[index].Properties = nullptr;
}
