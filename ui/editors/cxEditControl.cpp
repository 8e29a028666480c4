// The edit control: its value, modified flags, change events, editing
// permission, validation, posting, focus, repository item and auto-size.

#include <algorithm>
#include <memory>

#include "core/Exceptions.h"
#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Variants.h"
#include "framework/Forms.h"
#include "core/NumConv.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/foundation/cxGraphics.h"

// Keeps an editor's value and decides when a change to it is announced, validated and handed to
// the data binding. Assigned values go through StoreEditValue, which sets the modified flags,
// refreshes the shown text and raises the events. Typed text waits in the inner edit until
// ValidateEdit turns it into a value and PostValueToBinding passes it on. These paths share the
// modified flags, the keyboard-action flag and some lock counters, so scope guards put them back
// when a step throws. ActiveProperties picks the settings in force: the repository item's when one
// is attached, otherwise the editor's own. An in-place editor posts through an event to its host,
// a standalone one through its binding.
QV_CLASS_IMPL(TcxCustomEditContainer, TcxContainer)

namespace {
bool RepositoryItemStored(TObject* o) { return static_cast<TcxCustomEdit*>(o)->RepositoryItem() != nullptr; }

bool HeightStored(TObject* o) { return static_cast<TcxCustomEdit*>(o)->IsHeightStored(); }
bool WidthStored(TObject* o) { return static_cast<TcxCustomEdit*>(o)->IsWidthStored(); }

// Height is read through EditHeight, which first tries to create the window, so the figure is
// taken once the editor has had the chance to size itself.
constexpr TPropInfo EditProps[] = {
    TPropInfo{.Name = u"Height",
              .Kind = tkInteger,
              .GetOrd = [](TObject* o) -> Int64 { return static_cast<TcxCustomEdit*>(o)->EditHeight(); },
              .SetOrd = [](TObject* o, Int64 v) { static_cast<TcxCustomEdit*>(o)->SetHeight(Integer(v)); },
              .Stored = &HeightStored},
    QV_PROP_INT_ND(TControl, Width).WithStored(&WidthStored),
    QV_PROP_CLASS(TcxCustomEdit, RepositoryItem, TcxEditRepositoryItem).WithStored(&RepositoryItemStored),
    QV_PROP_EVENT(TcxCustomEdit, PropertiesEvents),
    QV_PROP_EVENT(TcxCustomEdit, OnFocusChanged),
};
}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxCustomEdit, TcxCustomEditContainer, EditProps)
QV_CLASS_IMPL(EcxEditValidationError, EcxEditError)

// ---- construction ----

TcxContainer::TClassRefs TcxCustomEdit::ContainerRefs(const TEditClassRefs& ARefs) {
  TClassRefs refs;
  refs.StyleClass = ARefs.StyleClass;
  refs.ViewInfoClass = ARefs.ViewInfoClass;
  return refs;
}

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomEdit(AOwner, AIsInplace, TEditClassRefs{}) {}

TcxCustomEdit::TcxCustomEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomEditContainer(AOwner, ContainerRefs(AClassRefs)), FIsInplace(AIsInplace), FEditClassRefs(AClassRefs) {
  // Stays set until every member below exists, and is cleared just before the first refresh at the
  // end.
  FIsCreating = true;
  // The styles were made before the editor knew it is in place: a cell
  // editor follows no default controller, only what its host gives it.
  if (FIsInplace) Style()->SetStyleController(nullptr);
  // InitializeEdit
  FChangeEventsCatcher = std::make_unique<TcxEditChangeEventsCatcher>(this);
  // The properties come first because the content parameters, the inner edit's change handler and
  // the binding's default values are all set up through them in the steps that follow.
  FProperties = static_cast<TcxCustomEditProperties*>(FEditClassRefs.PropertiesClass->Create(this));
  InitContentParams();
  SetControlStyle(ControlStyle() + TControlStyle{csCaptureMouse, csSetCaption});
  SetTabStop(true);
  // The factory may return a control that is an inner edit itself or one that only supplies it
  // through a helper. A control that offers neither is deleted, and the editor then works without
  // an inner edit.
  if (FEditClassRefs.InnerEditClass) {
    TWinControl* inner = FEditClassRefs.InnerEditClass(this);
    FInnerEdit = dynamic_cast<IcxCustomInnerEdit*>(inner);
    if (!FInnerEdit)
      if (auto* helper = dynamic_cast<IcxInnerEditHelper*>(inner)) FInnerEdit = helper->GetHelper();
    if (FInnerEdit)
      InitializeInnerEdit();
    else
      delete inner;
  }
  MakeReplicatable();
  if (FIsInplace) {
    // A cell editor takes every key its host would otherwise use to move
    // between cells; Tab too when no inner edit handles it for the editor.
    TcxKeys keys = Keys() + TcxKeys{kAll, kArrows};
    if (!FEditClassRefs.InnerEditClass) keys += TcxKeys{kTab};
    SetKeys(keys);
  }
  FDataBinding.reset(FEditClassRefs.DataBindingClass(this));
  // A cell editor's settings take their host's provider when the host hands
  // them over; only a standalone editor answers from its own binding.
  if (!FIsInplace) FProperties->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  // Hooked only now that the binding exists: the handler asks the binding whether it is read-only
  // as soon as there is an inner edit to update.
  FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TcxCustomEdit::HandlePropertiesChanged));
  // Created without an owner, so the destructor has to delete it.
  FDblClickTimer = new TcxTimer(nullptr);
  FDblClickTimer->SetEnabled(false);
  FDblClickTimer->SetInterval(GetDoubleClickTime());
  FDblClickTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomEdit::DblClickTimerHandler));
  // Auto-size is for standalone editors. SetAutoSize refuses any change in place, so a cell editor
  // keeps the size its host gives it.
  FAutoSize = !FIsInplace;
  // A new editor holds no value: Null, which Clear sets too, not Empty.
  FEditValue = Variant::Null();
  FIsCreating = false;
  if (HandleAllocated()) ShortRefreshContainer(false);
}

TcxCustomEdit::~TcxCustomEdit() {
  // Marks the editor as being destroyed before anything is taken apart. SetRepositoryItem then
  // only drops its links to the item and returns, instead of refreshing a half-destroyed editor.
  // The item is detached while the properties and the binding still exist.
  Destroying();
  for (IzqSpellCheckerHook* hook : {cxControls::SpellChecker, cxControls::SpellCheckerAutoCorrect})
    if (hook) hook->EditDestroying(this);
  UnhookInnerEditWindowProc();
  SetRepositoryItem(nullptr);
  delete FDblClickTimer;
  FDataBinding.reset();
  delete FProperties;
  FProperties = nullptr;
}

TcxContainerStyleValues TcxCustomEdit::GetUnusedStyleValues() {
  // Collects one mask bit for each style value from esvButtonStyle to esvGradientDirection, both
  // included. The result depends on the order of that enumeration: a value added between the two
  // joins the set by itself.
  TcxContainerStyleValues values = 0;
  for (TcxContainerStyleValue value = esvButtonStyle; value <= esvGradientDirection; ++value)
    values |= cxContainerStyleValueMask(value);
  return values;
}

void TcxCustomEdit::InitializeInnerEdit() {
  TWinControl* inner = FInnerEdit->GetControl();
  FInnerEdit->SetParent(this);
  // Hooked only for kinds that track the inner edit. For the others StoreEditValue calls
  // ProcessChange itself, so a change is announced by one path or the other and not by both.
  if (FProperties->TracksInnerEditChanges())
    FInnerEdit->SetOnChange(TNotifyEvent(this, &TcxCustomEdit::InnerEditChangedHandler));
  inner->SetParentShowHint(false);
  SetInnerControl(inner);
}

// So that a container painting copies of its controls paints the editor whole.
void TcxCustomEdit::MakeReplicatable() {
  // A lambda cannot name itself, so it receives itself as an argument in order to walk down
  // through the children. The scroll bars are marked apart from that walk, and either of them may
  // be null.
  auto makeReplicatable = [](auto& self, TControl* AControl) -> void {
    AControl->SetControlStyle(AControl->ControlStyle() + csReplicatable);
    if (auto* w = dynamic_cast<TWinControl*>(AControl))
      for (Integer i = 0; i < w->ControlCount(); ++i) self(self, w->Controls(i));
  };
  makeReplicatable(makeReplicatable, this);
  for (TControl* bar : {static_cast<TControl*>(HScrollBar()), static_cast<TControl*>(VScrollBar())})
    if (bar) bar->SetControlStyle(bar->ControlStyle() + csReplicatable);
}

void TcxCustomEdit::InitContentParams() {
  // The view data is made only to read its default content parameters and is freed on return.
  // CreateEditViewData copies the kept parameters into the view data of an in-place editor.
  std::unique_ptr<TcxCustomEditViewData> viewData(FProperties->CreateViewData(Style() ? Style() : nullptr, FIsInplace));
  ContentParams = viewData->EditContentParams;
}

// The caller owns the returned object; the callers here hold it in a unique_ptr.
TcxCustomEditViewData* TcxCustomEdit::CreateEditViewData() {
  TcxCustomEditViewData* viewData =
      ActiveProperties()->CreateViewData(static_cast<TcxCustomEditStyle*>(GetActiveStyle()), FIsInplace);
  if (FIsInplace) viewData->EditContentParams = ContentParams;
  // Kinds without an inner edit (check box, label, image) are laid out with
  // their editor too: their parent's colour, capture and visible bounds
  // come from it.
  viewData->SetEdit(this);
  viewData->WindowHandle = HandleAllocated() ? Handle() : nullptr;
  PrepareViewData(viewData);
  return viewData;
}

void TcxCustomEdit::PrepareViewData(TcxCustomEditViewData* AViewData) {
  AViewData->Enabled = Enabled();
  AViewData->Focused = Focused();
  // A hidden scroll bar is passed as null, so the layout sees only the bars that are visible.
  AViewData->HScrollBar = IsHScrollBarVisible() ? HScrollBar() : nullptr;
  AViewData->VScrollBar = IsVScrollBarVisible() ? VScrollBar() : nullptr;
  AViewData->InnerEdit = FInnerEdit;
  AViewData->IsDesigning = ComponentState().Contains(csDesigning);
}

// ---- container questions ----

TcxContainerStyle::TStyleFactory TcxCustomEdit::GetStyleClass() {
  // The class references answer while there are no properties yet, as when the base constructor
  // asks before FProperties has been created.
  return FProperties ? FProperties->GetStyleClass() : FEditClassRefs.StyleClass;
}

TcxContainer::TViewInfoFactory TcxCustomEdit::GetViewInfoClass() {
  return FProperties ? FProperties->GetViewInfoClass() : FEditClassRefs.ViewInfoClass;
}

bool TcxCustomEdit::IsNativeStyle() { return TcxCustomEditViewData::IsNativeStyle(Style()->LookAndFeel()); }

TRect TcxCustomEdit::GetBorderExtent() {
  // Measures how far ShadowRect lies inside Bounds on each side. With Bounds 0, 0, 100, 20 and
  // ShadowRect 1, 1, 97, 17 the result is 1, 1, 3, 3.
  TcxCustomEditViewInfo* vi = ViewInfo();
  return TRect{vi->ShadowRect.Left - vi->Bounds.Left, vi->ShadowRect.Top - vi->Bounds.Top,
               vi->Bounds.Right - vi->ShadowRect.Right, vi->Bounds.Bottom - vi->ShadowRect.Bottom};
}

void TcxCustomEdit::FocusInnerControl() {
  if (FInnerEdit)
    FInnerEdit->SafelySetFocus();
  else if (CanFocus())
    SetFocus();
}

void TcxCustomEdit::GetTabOrderList(std::vector<TWinControl*>& List) {
  TcxContainer::GetTabOrderList(List);
  // The host is taken out of the tab order while its cell editor is visible, so that Tab does not
  // stop on both. Nothing happens if the parent is not in the list.
  if (FIsInplace && Visible()) List.erase(std::remove(List.begin(), List.end(), Parent()), List.end());
}

bool TcxCustomEdit::ExecuteAction(TBasicAction* Action) {
  return TcxContainer::ExecuteAction(Action) || FDataBinding->ExecuteAction(Action);
}

bool TcxCustomEdit::UpdateAction(TBasicAction* Action) {
  return TcxContainer::UpdateAction(Action) || FDataBinding->UpdateAction(Action);
}

// A context menu the inner control leaves alone is the editor's, as if asked on its own window.
bool TcxCustomEdit::InnerControlMenuHandler(TMessage& Message) {
  if (TcxContainer::InnerControlMenuHandler(Message)) return true;
  if (Message.Msg != WM_CONTEXTMENU) return false;
  if (CanFocus()) SetFocus();
  // The message is sent again with the editor's handle in place of the inner control's. A zero
  // result counts as not handled, and the caller is told so.
  Message.Result = Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), Message.LParam);
  return Message.Result != 0;
}

// ---- properties and repository item ----

TcxCustomEditProperties* TcxCustomEdit::ActiveProperties() const {
  if (!FRepositoryItem) return FProperties;
  // An item may serve several editors: its properties take the defaults of
  // the editor reading them.
  TcxCustomEditProperties* properties = FRepositoryItem->Properties();
  // Reading the settings has a side effect here: an item shared by two editors changes provider
  // each time the other one reads it. Call ActiveProperties again rather than keep its result
  // while another editor may run. Once the binding is gone the provider is left as it is.
  IcxEditDefaultValuesProvider* provider = FDataBinding ? FDataBinding->IDefaultValuesProvider() : nullptr;
  if (FDataBinding && properties->IDefaultValuesProvider() != provider) properties->SetIDefaultValuesProvider(provider);
  return properties;
}

bool TcxCustomEdit::IsRepositoryItemAcceptable(TcxEditRepositoryItem* ARepositoryItem) {
  return !ARepositoryItem || ARepositoryItem->IsPropertiesClassCompatible(GetPropertiesClass());
}

void TcxCustomEdit::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (Value == FRepositoryItem) return;
  // Checked before anything is touched, so a refused item leaves the old one attached and
  // listening. Null is accepted and detaches the current item.
  if (!IsRepositoryItemAcceptable(Value)) throw EcxEditError(cxEditConsts::ResolveString(cxSEditInvalidRepositoryItem));
  BeforeRepositoryItemChange();
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    FRepositoryItem->RemoveFreeNotification(this);
  }
  FRepositoryItem = Value;
  if (ComponentState().Contains(csDestroying)) return;
  if (FRepositoryItem) {
    FRepositoryItem->AddListener(this);
    FRepositoryItem->FreeNotification(this);
    // With an item attached the editor stops listening to its own properties, so a change to them
    // causes no refresh while the item's settings are in force. Both the branch below and
    // ItemRemoved hook them up again.
    FProperties->SetOnPropertiesChanged(TNotifyEvent());
    FProperties->SetIDefaultValuesProvider(nullptr);
    HandlePropertiesChanged(ActiveProperties());
  } else {
    FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TcxCustomEdit::HandlePropertiesChanged));
    FProperties->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
    HandlePropertiesChanged(FProperties);
  }
  AfterRepositoryItemChange();
}

// The item goes first, so the removal notice that follows finds the
// setter with nothing to change: the own properties are taken back here,
// or the editor would stay deaf to them.
void TcxCustomEdit::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender == FRepositoryItem) FRepositoryItem = nullptr;
  if (!ComponentState().Contains(csDestroying)) {
    FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TcxCustomEdit::HandlePropertiesChanged));
    FProperties->SetIDefaultValuesProvider(FDataBinding->IDefaultValuesProvider());
  }
}

void TcxCustomEdit::PropertiesChanged(TcxEditRepositoryItem* Sender) {
  if (Sender == FRepositoryItem) HandlePropertiesChanged(Sender->Properties());
}

void TcxCustomEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxContainer::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

bool TcxCustomEdit::IsChildWindow(HWND AWnd) { return cxContainer::IsHandleOfControl(this, AWnd, true); }

bool TcxCustomEdit::IsEffectiveReadOnly() { return ActiveProperties()->ReadOnly() || FDataBinding->IsReadOnly(); }

void TcxCustomEdit::SyncInnerEditReadOnly() {
  if (!FInnerEdit || ComponentState().Contains(csDestroying)) return;
  FInnerEdit->SetReadOnly(IsEffectiveReadOnly());
}

void TcxCustomEdit::HandlePropertiesChanged(TObject*) {
  // New settings may judge the same text differently, so text that has already passed has to be
  // validated again.
  FIsEditValidated = false;
  SyncInnerEditReadOnly();
  // Once the editor turns read-only, typed text no longer counts as an edit: ValidateEdit then
  // returns early and does not store it.
  if (FModifiedAfterEnter && IsEffectiveReadOnly()) FModifiedAfterEnter = false;
  // Only a true setting is passed on, so an unrelated change of properties does not undo a
  // SetTransparent call made directly.
  if (ActiveProperties()->Transparent()) SetTransparent(true);
  CalculateAnchor();
  ShortRefreshContainer(false);
}

void TcxCustomEdit::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // csOpaque promises that the control fills its whole area. A transparent editor has to give that
  // up, or its parent would not be painted behind it.
  if (Value)
    SetControlStyle(ControlStyle() - TControlStyle{csOpaque});
  else
    SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  ShortRefreshContainer(false);
}

TcxEditStateColorKind TcxCustomEdit::GetEditStateColorKind() {
  if (FProperties->ReadOnly() && Enabled()) return esckReadOnly;
  return TcxCustomEditContainer::GetEditStateColorKind();
}

// ---- value ----

Variant TcxCustomEdit::GetEmptyEditValue() { return Variant::Null(); }

void TcxCustomEdit::Clear() { SetEditValue(GetEmptyEditValue()); }

void TcxCustomEdit::DoSetEditValue(const Variant& Value) {
  if (IsEditValueChangingLocked()) return;
  // The click lock is held while the value is stored and released even if storing throws.
  // SetInternalEditValue stores in the same way without that lock.
  LockClick(true);
  auto unlock = ScopeExit([&] { LockClick(false); });
  StoreEditValue(Value);
}

void TcxCustomEdit::SetInternalEditValue(const Variant& Value) {
  if (IsEditValueChangingLocked()) return;
  StoreEditValue(Value);
}

bool TcxCustomEdit::TracksChanges() { return ActiveProperties()->TracksInnerEditChanges(); }

void TcxCustomEdit::StoreEditValue(const Variant& Value) {
  // A change made by the keyboard needs permission first. If DoEditing refuses, the value, the
  // flags and the shown text all stay as they were.
  if (FKeyboardAction && !DoEditing()) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  // Worked out before FEditValue is overwritten, since there is nothing to compare with
  // afterwards. Storing 5 over 5 still updates the text and the flags but raises no event. For
  // kinds that cannot compare values this is false.
  const bool changed = properties->CanCompareEditValue() && !cxEdit::VarEqualsForEdit(Value, FEditValue);
  FEditValue = Value;
  SynchronizeDisplayValue();
  // A keyboard change counts as the user's edit and sets both modified flags; a value assigned by
  // the program clears both.
  if (FKeyboardAction)
    SetModifiedAfterEnter(true);
  else
    SetEditModified(false);
  if (changed) {
    ProcessEditValueChange();
    if (!TracksChanges()) ProcessChange();
  }
}

Variant TcxCustomEdit::GetEditingValue() {
  // While the user is typing, the text has not been stored yet, so it is converted on the spot.
  // Once it is validated, or when the editor has no focus, FEditValue is already the answer.
  if (Focused() && FModifiedAfterEnter && !FIsEditValidated) return ConvertDisplayTextToValue();
  return FEditValue;
}

// Clearing FModified clears FModifiedAfterEnter too, and SetModifiedAfterEnter(true) sets both, so
// with these two setters an edit made since entry always counts as a modification. The reverse
// does not hold: an editor can be modified without having been edited since entry.
void TcxCustomEdit::SetEditModified(bool Value) {
  FModified = Value;
  if (!Value) FModifiedAfterEnter = false;
}

void TcxCustomEdit::SetModifiedAfterEnter(bool Value) {
  FModifiedAfterEnter = Value;
  if (Value) {
    FModified = true;
    FIsEditValidated = false;
  }
}

// The saved pairs form a stack, so nested saves come back in reverse order. Each save needs
// exactly one restore, or an outer caller gets the wrong pair; a restore with nothing saved does
// nothing.
void TcxCustomEdit::SaveModifiedState() { FPrevModifiedList.push_back({FModified, FModifiedAfterEnter}); }

void TcxCustomEdit::RestoreModifiedState() {
  if (FPrevModifiedList.empty()) return;
  const TcxEditModifiedState state = FPrevModifiedList.back();
  FPrevModifiedList.pop_back();
  FModified = state.Modified;
  FModifiedAfterEnter = state.ModifiedAfterEnter;
}

void TcxCustomEdit::UpdateDisplayValue(const Variant& ADisplayValue) {
  // The flags are put back on every way out, so applying a text neither starts an edit nor ends
  // one.
  SaveModifiedState();
  auto restore = ScopeExit([&] { RestoreModifiedState(); });
  ApplyDisplayValue(ADisplayValue);
}

// ---- change events ----

void TcxCustomEdit::LockChangeEvents(bool ALock, bool AInvokeChangedOnUnlock) {
  FChangeEventsCatcher->Lock(ALock, AInvokeChangedOnUnlock);
}

// Locks nest by counting: two locks need two unlocks. An unlock too many is ignored at zero, so
// the count cannot go negative. LockEditValueChanging counts in the same way.
void TcxCustomEdit::LockClick(bool ALock) {
  if (ALock)
    ++FClickLockCount;
  else if (FClickLockCount > 0)
    --FClickLockCount;
}

void TcxCustomEdit::LockEditValueChanging(bool ALock) {
  if (ALock)
    ++FEditValueChangingLockCount;
  else if (FEditValueChangingLockCount > 0)
    --FEditValueChangingLockCount;
}

bool TcxCustomEdit::HasOnChangeHandlers() {
  // Events add up where settings do not: handlers of the editor's own properties count even while
  // an item is attached and supplies the settings.
  return static_cast<bool>(FProperties->OnChange()) ||
         (FRepositoryItem && static_cast<bool>(FRepositoryItem->Properties()->OnChange()));
}

bool TcxCustomEdit::HasOnEditValueChangedHandlers() {
  return static_cast<bool>(FProperties->OnEditValueChanged()) ||
         (FRepositoryItem && static_cast<bool>(FRepositoryItem->Properties()->OnEditValueChanged()));
}

bool TcxCustomEdit::HasOnValidateHandlers() {
  return static_cast<bool>(FProperties->OnValidate()) ||
         (FRepositoryItem && static_cast<bool>(FRepositoryItem->Properties()->OnValidate()));
}

void TcxCustomEdit::FireOnValidate(Variant& ADisplayValue, String& AErrorText, bool& AError) {
  // Both handlers work on the same three arguments. The item's handler sees the text and the error
  // left by the editor's own and can overrule them.
  if (FProperties->OnValidate()) FProperties->OnValidate()(this, ADisplayValue, AErrorText, AError);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnValidate())
    FRepositoryItem->Properties()->OnValidate()(this, ADisplayValue, AErrorText, AError);
}

// The editor's own handler first, then the repository item's.
void TcxCustomEdit::FireOnChange() {
  CallNotifyEvent(this, FProperties->OnChange());
  if (FRepositoryItem) CallNotifyEvent(this, FRepositoryItem->Properties()->OnChange());
}

void TcxCustomEdit::FireClosePopup(TcxEditCloseUpReason AReason) {
  if (FProperties->OnClosePopup()) FProperties->OnClosePopup()(this, AReason);
  if (FRepositoryItem && FRepositoryItem->Properties()->OnClosePopup())
    FRepositoryItem->Properties()->OnClosePopup()(this, AReason);
}

void TcxCustomEdit::FireOnEditValueChanged() {
  CallNotifyEvent(this, FProperties->OnEditValueChanged());
  if (FRepositoryItem) CallNotifyEvent(this, FRepositoryItem->Properties()->OnEditValueChanged());
}

void TcxCustomEdit::ProcessChange() {
  const TComponentState state = ComponentState();
  if (state.Contains(csLoading) || state.Contains(csDestroying)) return;
  if (HasOnChangeHandlers()) {
    if (FChangeEventsCatcher->IsLocked()) {
      // While events are locked only a flag is kept, so three changes under one lock leave a
      // single pending event. ProcessEditValueChange has a flag of its own, which keeps the two
      // kinds of event apart.
      FChangeEventsCatcher->OnChangeEvent = true;
    } else if (FIsInplace) {
      // The handlers of a cell editor see it as modified by the user while they run. Afterwards
      // the real flags come back, even if a handler throws.
      SaveModifiedState();
      auto restore = ScopeExit([&] { RestoreModifiedState(); });
      FModified = FModifiedAfterEnter = true;
      FireOnChange();
    } else {
      FireOnChange();
    }
  }
  // Kinds that neither track the inner edit nor compare values cannot tell whether the value
  // really differs, so each change is taken as a value change. Kinds that can compare get this
  // call from StoreEditValue.
  if (!TracksChanges() && !ActiveProperties()->CanCompareEditValue()) ProcessEditValueChange();
}

void TcxCustomEdit::ProcessEditValueChange() {
  const TComponentState state = ComponentState();
  if (state.Contains(csLoading) || state.Contains(csDestroying)) return;
  if (!HasOnEditValueChangedHandlers()) return;
  if (FChangeEventsCatcher->IsLocked()) {
    FChangeEventsCatcher->OnEditValueChangedEvent = true;
  } else if (FIsInplace) {
    SaveModifiedState();
    auto restore = ScopeExit([&] { RestoreModifiedState(); });
    FModified = FModifiedAfterEnter = true;
    FireOnEditValueChanged();
  } else {
    FireOnEditValueChanged();
  }
}

void TcxCustomEdit::InnerEditChangedHandler(TObject*) {
  // A change in the focused editor is the user's typing. Without the focus it marks the binding as
  // modified, unless the properties are being changed at that moment. ProcessChange runs in all
  // these cases.
  if (Focused())
    SetModifiedAfterEnter(true);
  else if (!ActiveProperties()->IsChanging())
    FDataBinding->SetModified();
  ProcessChange();
}

// ---- editing permission ----

bool TcxCustomEdit::CanModifyValue() {
  TcxCustomEditProperties* properties = ActiveProperties();
  if (FIsInplace) return properties->CanModify();
  TcxCustomEditPropertiesValues* values = properties->AssignedValues();
  // A ReadOnly set explicitly decides alone, even where the provider would say otherwise. Without
  // one, the provider has to allow both the change and the switch to edit mode.
  if (values->ReadOnly()) return !properties->ReadOnly();
  TcxCustomEditDefaultValuesProvider* provider = FDataBinding->IDefaultValuesProvider();
  return provider->DefaultCanModify() && provider->CanSetEditMode();
}

bool TcxCustomEdit::DoEditing() {
  if (!IsTextEditable()) return false;
  // Once the binding is modified, permission has already been given, so OnEditing is not raised
  // again for each further key.
  if (FDataBinding->GetModified()) return true;
  if (!CanModifyValue()) return false;
  FEditModeSetting = true;
  auto reset = ScopeExit([&] { FEditModeSetting = false; });
  // Starts as true and goes to the handler by reference, so an editor with no OnEditing handler is
  // allowed to edit.
  bool canEdit = true;
  if (FIsInplace) {
    LockEditValueChanging(true);
    auto unlock = ScopeExit([&] { LockEditValueChanging(false); });
    if (FOnEditing) FOnEditing(this, canEdit);
    return canEdit;
  }
  // Read before the handler runs, because the handler may itself change the binding's mode.
  const bool wasEditing = FDataBinding->GetEditing();
  if (FOnEditing) FOnEditing(this, canEdit);
  if (!canEdit) return false;
  if (wasEditing) {
    FDataBinding->SetModified();
    return true;
  }
  // Entering edit mode can make the data source send its value again. The lock is held meanwhile
  // so that this does not replace what the user has just typed.
  LockEditValueChanging(true);
  auto unlock = ScopeExit([&] { LockEditValueChanging(false); });
  return FDataBinding->EnterEditMode();
}

bool TcxCustomEdit::CanPostEditValue() {
  return !ComponentState().Contains(csDesigning) && FDataBinding->CanPostEditorValue();
}

bool TcxCustomEdit::InternalFocused() {
  if (ActiveProperties()->RequiresOwnFocus() && !Focused()) return false;
  return true;
}

bool TcxCustomEdit::HasFocusInForm() {
  if (Focused()) return true;
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  // A form remembers its active control while another window has the focus, so the editor, or its
  // inner control, still counts here.
  TWinControl* active = form->ActiveControl();
  return active && (active == this || active == InnerControl());
}

// ---- validation ----

void TcxCustomEdit::CheckDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError) {
  TcxCustomEditProperties* properties = ActiveProperties();
  if (properties->CanValidate()) properties->ValidateDisplayValue(ADisplayValue, AErrorText, AError, this);
}

bool TcxCustomEdit::ValidateEdit(bool ARaiseExceptionOnError) {
  // Returns true when there is nothing to check: no typing since entry, text already validated, or
  // validation locked. True therefore does not mean that a value was stored.
  if (!FModifiedAfterEnter || FIsEditValidated || FLockValidate > 0) return true;
  FIsEditValidating = true;
  auto reset = ScopeExit([&] { FIsEditValidating = false; });
  // Passed on by reference, so validation can replace the text as well as refuse it. An accepted
  // replacement is what gets stored below.
  Variant displayValue(GetCurrentDisplayText());
  String errorText;
  bool error = false;
  CheckDisplayValue(displayValue, errorText, error);
  if (error) {
    // The replaced text stays in the editor, all selected, whatever happens next.
    auto showReplaced = ScopeExit([&] {
      if (VarToStr(displayValue) != GetCurrentDisplayText()) {
        SetInnerEditValue(displayValue);
        if (Visible()) {
          SelectAll();
          if (!IsEditClass()) PrepareExitText();
        }
      }
    });
    // This normally leaves by an exception. It comes back only when the editor cannot take the
    // focus, and the caller then gets false.
    if (ARaiseExceptionOnError) HandleValidationError(errorText, true);
    return false;
  }
  if (FKeyboardAction && !DoEditing()) return true;
  UpdateDisplayValue(displayValue);
  if (!FIsInplace && !Focused()) FModifiedAfterEnter = false;
  // Set last on purpose: storing the value under a keyboard action calls
  // SetModifiedAfterEnter(true), which clears this flag.
  FIsEditValidated = true;
  return true;
}

void TcxCustomEdit::HandleValidationError(const String& AErrorText, bool ACanAbortExecution) {
  // An editor that cannot take the focus cannot offer its text for correction. The text is marked
  // as validated, so the same error does not come up again at each later check.
  if (!CanFocus()) {
    FIsEditValidated = true;
    return;
  }
  if (Visible()) {
    if (!Focused()) {
      // While this is set, DoEnter skips its entry work and ProcessExit and FocusChanged return at
      // once. Taking the focus back is thus not treated as a new visit, which would clear the edit
      // flag and validate again.
      FValidateErrorProcessing = true;
      auto reset = ScopeExit([&] { FValidateErrorProcessing = false; });
      FocusInnerControl();
    }
    SelectAll();
  }
  if (ActiveProperties()->BeepOnError()) MessageBeep(0);
  // An error text goes out as a visible exception. Without a text, Abort ends the operation
  // silently, or the call simply returns if the caller did not ask for that.
  if (!AErrorText.empty()) throw EcxEditValidationError(AErrorText);
  if (ACanAbortExecution) Abort();
}

// ---- posting ----

void TcxCustomEdit::PostEditValue() {
  if (CanPostEditValue())
    PostValueToBinding(true);
  else if (Focused())
    ForcePostEditValue();
}

void TcxCustomEdit::ForcePostEditValue() {
  if (!DoEditing()) return;
  SetModifiedAfterEnter(true);
  // Has to follow the line above, which clears this flag. With it set, a ValidateEdit call made
  // during the post returns at once.
  FIsEditValidated = true;
  auto reset = ScopeExit([&] { FModifiedAfterEnter = false; });
  PostValueToBinding(false);
}

void TcxCustomEdit::PostValueToBinding(bool AValidate) {
  if (AValidate) {
    // Permission for the keystroke is not asked again while validating, so the flag is off during
    // that step. It is back before the post itself begins.
    const bool keyboardAction = FKeyboardAction;
    FKeyboardAction = false;
    auto restore = ScopeExit([&] { FKeyboardAction = keyboardAction; });
    if (!ValidateEdit(true)) return;
  }
  try {
    BeginPosting();
    auto end = ScopeExit([&] { EndPosting(); });
    // In place the host stores the value from its event handler, and the editor then counts as
    // unmodified. Alone, the value is written only if the binding was marked as modified.
    if (FIsInplace) {
      CallNotifyEvent(this, FOnPostEditValue);
      SetEditModified(false);
    } else if (FDataBinding->GetModified()) {
      FDataBinding->SetStoredValue(FEditValue);
    }
  } catch (...) {
    // In place the failed post is dropped; alone the editor takes the focus back and passes it on.
    if (FIsInplace) return;
    // Called without a text and without leave to abort, so it can only refocus, select and beep.
    // It then returns and the original exception goes on to the caller.
    HandleValidationError(String(), false);
    throw;
  }
}

void TcxCustomEdit::Reset() { FDataBinding->Reset(); }

bool TcxCustomEdit::IsBindingDataStorage() { return FDataBinding->IDefaultValuesProvider()->IsDataStorage(); }

void TcxCustomEdit::RevertValue() {
  if (!FModifiedAfterEnter || !ActiveProperties()->IsResetEditClass()) return;
  // Held until the method returns, so the immediate post at the end also runs with change events
  // locked.
  LockChangeEvents(true);
  auto unlock = ScopeExit([&] { LockChangeEvents(false); });
  FModifiedAfterEnter = false;
  // A binding that stores data is the source to go back to. Otherwise the value remembered on
  // entry by HandleFocusEnter is used.
  if (IsBindingDataStorage())
    SetInternalEditValue(FDataBinding->GetStoredValue());
  else
    SetInternalEditValue(FPrevEditValue);
  // Storing the old value has just rewritten the flags, so the editor is marked as modified again
  // afterwards.
  SetEditModified(true);
  SelectAll();
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue()) PostValueToBinding(false);
}

// ---- painting ----

bool TcxCustomEdit::IsPaintCopyDrawing() {
  // A copy is painted only when the stored value differs from the editor's and nothing has been
  // typed since entry. In other cases the normal painting already shows the right value.
  return ControlState().Contains(csPaintCopy) && IsBindingDataStorage() && !FModifiedAfterEnter &&
         !cxEdit::VarEqualsForEdit(FDataBinding->GetStoredValue(), EditValue());
}

void TcxCustomEdit::Paint() {
  if (IsPaintCopyDrawing())
    PaintCopy(Canvas());
  else
    TcxCustomEditContainer::Paint();
}

// The copy shows another record's value: it is laid out apart from the
// editor's own view info, with no mouse over it.
void TcxCustomEdit::PaintCopy(TcxCanvas* ACanvas) {
  std::unique_ptr<TcxCustomEditViewInfo> viewInfo(
      static_cast<TcxCustomEditViewInfo*>(ActiveProperties()->GetViewInfoClass()()));
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateEditViewData());
  viewData->EditValueToDrawValue(ACanvas, FDataBinding->GetStoredValue(), viewInfo.get());
  viewData->Calculate(ACanvas, cxContainer::GetControlSizeRect(this), false, viewInfo.get(), {}, cxmbNone,
                      TPoint{-1, -1});
  viewInfo->Paint(ACanvas);
  // Takes the copy's area out of the clip region, so whatever is drawn later on the same canvas
  // does not paint over it.
  ACanvas->ExcludeClipRect(viewInfo->Bounds);
}

// ---- focus ----

void TcxCustomEdit::HandleFocusEnter() {
  SaveModifiedState();
  auto restore = ScopeExit([&] {
    // The restore has to come first, since it would bring back an old edit flag. Clearing that
    // flag afterwards starts each visit with no typing counted.
    RestoreModifiedState();
    FModifiedAfterEnter = false;
  });
  CallNotifyEvent(this, OnEnter());
  if (SynchronizesOnEnter()) FDataBinding->UpdateDisplayValue();
  // Taken after OnEnter and the binding's refresh, so RevertValue goes back to the value this
  // visit started with and not to an older one.
  if (ActiveProperties()->IsResetEditClass()) FPrevEditValue = FEditValue;
  if (SynchronizesOnEnter()) SynchronizeDisplayValue();
}

void TcxCustomEdit::DoEnter() {
  if (ComponentState().Contains(csDestroying)) return;
  if (!FValidateErrorProcessing) HandleFocusEnter();
  ShortRefreshContainer(false);
  for (IzqSpellCheckerHook* hook : {cxControls::SpellChecker, cxControls::SpellCheckerAutoCorrect})
    if (hook) hook->EditEnter(this, InnerControl());
}

void TcxCustomEdit::DoExit() {
  const bool keyboardAction = FKeyboardAction;
  // Leaving the editor is not a keystroke. With the flag off, a value stored on the way out does
  // not ask DoEditing for permission. The flag returns even if validation throws.
  FKeyboardAction = false;
  auto restore = ScopeExit([&] { FKeyboardAction = keyboardAction; });
  for (IzqSpellCheckerHook* hook : {cxControls::SpellChecker, cxControls::SpellCheckerAutoCorrect})
    if (hook) hook->EditExit(this);
  ProcessExit(true);
}

void TcxCustomEdit::ProcessExit(bool AFireExit) {
  if (ComponentState().Contains(csDestroying) || FValidateErrorProcessing) return;
  SaveModifiedState();
  FIsHiding = true;
  // Events raised by validating and posting are held until both have succeeded, so handlers run
  // once the new value is in place.
  LockChangeEvents(true);
  bool unlocked = false;
  auto fail = ScopeFail([&] {
    if (!unlocked) LockChangeEvents(false);
    FIsHiding = false;
    RestoreModifiedState();
  });
  ValidateEdit(true);
  // The text was validated just above, so the post does not repeat it.
  if (!FIsInplace && CanPostEditValue()) PostValueToBinding(false);
  // Set before the unlock, because handlers released by it may throw. The guard would otherwise
  // unlock a second time and release a lock held by someone else.
  unlocked = true;
  LockChangeEvents(false);
  if (SynchronizesOnEnter()) FDataBinding->UpdateDisplayValue();
  PrepareExitText();
  ShortRefreshContainer(false);
  FIsHiding = false;
  RestoreModifiedState();
  if (AFireExit) CallNotifyEvent(this, OnExit());
  FModifiedAfterEnter = false;
}

void TcxCustomEdit::FocusChanged() {
  if (ComponentState().Contains(csDestroying) || FValidateErrorProcessing) return;
  // The last state is kept in FFocused, so repeated notices with no real change are dropped.
  // Losing the application's activation counts as losing the focus.
  const bool focused = Focused() && Application->Active();
  if (focused == FFocused) return;
  FFocused = focused;
  TcxContainer::FocusChanged();
  HandleFocusExit();
}

void TcxCustomEdit::HandleFocusExit() {
  PrepareExitText();
  TCustomForm* form = GetParentForm(this);
  // A hidden modal form with a result other than cancel is being accepted, so text still being
  // typed is validated now. No exception is asked for, since there is no visible form left to
  // return to.
  if (form && form->FormState().Contains(fsModal) && !form->Visible() && form->ModalResult() != 0 &&
      form->ModalResult() != mrCancel)
    ValidateEdit(false);
}

// ---- auto-size and anchors ----

bool TcxCustomEdit::IsWidthFromButtons() { return ActiveProperties()->ButtonsViewStyle() == bvsButtonsAutoWidth; }

bool TcxCustomEdit::IsAutoWidth() {
  // Only these alignments leave the width free; with the others the parent decides it.
  return IsAutoSizeActive() && IsWidthFromButtons() && (Align() == alNone || Align() == alLeft || Align() == alRight);
}

TcxEditSizeProperties TcxCustomEdit::GetEditSizeProperties() {
  TcxEditSizeProperties result;
  if (IsAutoWidth() && !IsAutoSizeWrapped()) {
    result.MaxLineCount = 1;
    result.Width = MaxInt;
  } else {
    result.Width = Width();
  }
  return result;
}

void TcxCustomEdit::SetAutoSize(bool Value) {
  if (FAutoSize == Value || FIsInplace) return;
  FAutoSize = Value;
  AutoSizeChanged();
  if (Value) {
    // AlignInnerControl does nothing without a window, so one is created before the new size is
    // worked out.
    EnsureHandle();
    LockedAlignInnerControl();
    ShortRefreshContainer(false);
  }
}

void TcxCustomEdit::EnsureHandle() {
  if (HandleAllocated() || ComponentState().Contains(csDestroying) || FHandleAllocating) return;
  // A window needs a parent control or a foreign parent window to live in.
  if (!Parent() && !ParentWindow()) return;
  // Creating the window can lead to the height being read, and EditHeight calls back in here. The
  // flag stops that second round.
  FHandleAllocating = true;
  auto reset = ScopeExit([&] { FHandleAllocating = false; });
  HandleNeeded();
}

Integer TcxCustomEdit::EditHeight() {
  EnsureHandle();
  return Height();
}

void TcxCustomEdit::AdjustAutoSize(Integer& AWidth, Integer& AHeight) {
  if (!IsAutoSizeActive()) return;
  TcxEditSizeProperties request = GetEditSizeProperties();
  request.Height = AHeight;
  request.Width = AWidth;
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateEditViewData());
  TcxScreenCanvas* canvas = cxGraphics::GetSharedScreenCanvas();
  const TSize size = viewData->GetEditSize(canvas, FEditValue, request, ViewInfo());
  canvas->Dormant();
  if (IsAutoWidth()) AWidth = size.cx;
  const TAlign align = Align();
  // The height is left alone where the alignment already determines it; for the rest it follows
  // the content.
  if (align != alLeft && align != alRight && align != alClient && align != alCustom) AHeight = size.cy;
}

bool TcxCustomEdit::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool result = TcxContainer::CanResize(NewWidth, NewHeight);
  // Loaded bounds are taken as they are, because the properties that the size depends on may not
  // have been read yet.
  if (result && !ComponentState().Contains(csLoading)) AdjustAutoSize(NewWidth, NewHeight);
  return result;
}

void TcxCustomEdit::CalculateAnchor() {
  // While loading, position and size arrive one at a time, and an anchor taken from half of them
  // would replace the one being read.
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) return;
  TcxCustomEditProperties* properties = ActiveProperties();
  // The anchor is the point that stays fixed when the width changes: the right edge, or the middle
  // with the half rounded up. Left 10 and width 75 give 10 + 37 + 1 = 48 when centred and 85
  // otherwise.
  if (IsAnchoredHorizontally())
    FAnchorX = properties->Alignment()->Horz() == taCenter ? Left() + Width() / 2 + Width() % 2 : Left() + Width();
  if (IsAnchoredVertically())
    FAnchorY = properties->Alignment()->Vert() == taVCenter ? Top() + Height() / 2 + Height() % 2 : Top() + Height();
}

void TcxCustomEdit::AdjustInnerEditPosition() {
  if (!FInnerEdit) return;
  TWinControl* inner = FInnerEdit->GetControl();
  TRect clientRect = ViewInfo()->ClientRect;
  inner->SetBoundsRect(clientRect);
  // The view info's client area can change with no change of size (a new
  // border style): the editor's own aligned children follow it here.
  AlignControls(nullptr, clientRect);
}

void TcxCustomEdit::AlignInnerControl() {
  if (!HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  Integer width = Width(), height = Height();
  AdjustAutoSize(width, height);
  Integer left = Left(), top = Top();
  if (HasAutoSizeAnchor() && IsAutoWidth() && !IsAutoSizeWrapped()) {
    // The first pass after loading keeps the anchor read from the stream. Later passes take it
    // from the current bounds, before the new size is applied.
    if (!FIsFirstSetSize) CalculateAnchor();
    FIsFirstSetSize = false;
    TcxCustomEditProperties* properties = ActiveProperties();
    // Undoes the sum in CalculateAnchor with the same rounding, so the position does not drift.
    // From a centred anchor of 48, a new width of 51 gives 48 - (25 + 1) = 22. MaxInt means that
    // no anchor has been set.
    if (IsAnchoredHorizontally() && FAnchorX != MaxInt)
      left = properties->Alignment()->Horz() == taCenter ? FAnchorX - (width / 2 + width % 2) : FAnchorX - width;
    if (IsAnchoredVertically() && FAnchorY != MaxInt)
      top = properties->Alignment()->Vert() == taVCenter ? FAnchorY - (height / 2 + height % 2) : FAnchorY - height;
  }
  SetBounds(left, top, width, height);
  AdjustInnerEditPosition();
}

void TcxCustomEdit::DefineProperties(TFiler* Filer) {
  TcxContainer::DefineProperties(Filer);
  // Height and Width go out as the control's own published properties.
  Filer->DefineProperty(u"AnchorX", TReaderProc([this](TReader* R) {
                          FAnchorX = R->ReadInteger();
                          // Records that this anchor came from the stream and is still in the
                          // units it was saved in; ChangeScale converts it and clears the mark.
                          FAnchorScalingFlags += sfLeft;
                        }),
                        TWriterProc([this](TWriter* W) {
                          // Brought up to date first, so the stream gets the anchor of the present
                          // bounds. It is written only if the editor is anchored in that
                          // direction.
                          CalculateAnchor();
                          W->WriteInteger(FAnchorX);
                        }),
                        IsAnchoredHorizontally());
  Filer->DefineProperty(u"AnchorY", TReaderProc([this](TReader* R) {
                          FAnchorY = R->ReadInteger();
                          FAnchorScalingFlags += sfTop;
                        }),
                        TWriterProc([this](TWriter* W) {
                          CalculateAnchor();
                          W->WriteInteger(FAnchorY);
                        }),
                        IsAnchoredVertically());
}

void TcxCustomEdit::ChangeScale(Integer M, Integer D, bool IsDpiChange) {
  if ((M != D && !ComponentState().Contains(csLoading)) || !FAnchorScalingFlags.Empty()) {
    // Only an anchor marked as read from the stream is scaled, and clearing the marks below keeps
    // it from being scaled twice. At 144 to 96 an anchor of 200 becomes 300.
    if (FAnchorScalingFlags.Contains(sfLeft) && FAnchorX != MaxInt) FAnchorX = MulDiv(FAnchorX, M, D);
    if (FAnchorScalingFlags.Contains(sfTop) && FAnchorY != MaxInt) FAnchorY = MulDiv(FAnchorY, M, D);
    FAnchorScalingFlags = {};
  }
  TcxContainer::ChangeScale(M, D, IsDpiChange);
}

// ---- loading and parenting ----

void TcxCustomEdit::ReadState(TReader* Reader) {
  // The stream sets the properties one by one, and each would cause a refresh of a half-read
  // editor. Loaded hooks the handler up again.
  FProperties->SetOnPropertiesChanged(TNotifyEvent());
  TcxCustomEditContainer::ReadState(Reader);
}

void TcxCustomEdit::Loaded() {
  // Set before the inherited call, so that any alignment it causes already respects the loaded
  // anchor.
  FIsFirstSetSize = true;
  TcxContainer::Loaded();
  // Events that collect while loading is finished are dropped and not replayed: the unlock below
  // passes false for that.
  LockChangeEvents(true);
  LockClick(true);
  auto unlock = ScopeExit([&] {
    LockClick(false);
    LockChangeEvents(false, false);
  });
  FDataBinding->UpdateNotConnectedDBEditDisplayValue();
  ShortRefreshContainer(false);
  if (!FRepositoryItem)
    FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TcxCustomEdit::HandlePropertiesChanged));
  // One call makes up for all the notices muted during reading. It is needed with an item too,
  // whose properties are then the active ones.
  HandlePropertiesChanged(ActiveProperties());
  ViewInfo()->Shadow = false;
  ContainerStyleChanged(Style());
}

void TcxCustomEdit::SetParent(TWinControl* AParent) {
  // Done once, for the first real parent, and before the inherited call, so the settings and the
  // text are ready when the editor is placed in its parent.
  if (FIsJustCreated && AParent) {
    FIsJustCreated = false;
    FDataBinding->UpdateNotConnectedDBEditDisplayValue();
    HandlePropertiesChanged(FProperties);
    FDataBinding->UpdateDisplayValue();
  }
  TcxContainer::SetParent(AParent);
}

void TcxCustomEdit::SetName(const String& NewName) {
  TcxCustomEditContainer::SetName(NewName);
  FDataBinding->UpdateNotConnectedDBEditDisplayValue();
}
