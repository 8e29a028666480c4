// Editor properties: change batching, explicitly set values against the
// defaults of a data binding, the alignment and the copy between kinds.

#include <algorithm>
#include <memory>

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "core/Variants.h"
#include "framework/Controls.h"
#include "ui/data/cxCustomData.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxEditConsts.h"

namespace {
const char16_t* const kVertAlignmentNames[] = {u"taTopJustify", u"taBottomJustify", u"taVCenter"};

// A function-local static is built on its first use, so properties objects constructed during
// static initialisation can already register. The pointers are not owned: the constructor adds an
// object and the destructor takes it out.
std::vector<TcxCustomEditProperties*>& PropertiesList() {
  static std::vector<TcxCustomEditProperties*> list;
  return list;
}

// Goes by the assigned flag and not by the value, so a Horz set explicitly to taLeftJustify still
// counts as stored.
bool HorzStored(TObject* o) { return static_cast<TcxEditAlignment*>(o)->IsHorzAssigned(); }

constexpr TPropInfo AlignmentProps[] = {
    QV_PROP_ENUM(TcxEditAlignment, Horz, &AlignmentInfo, taLeftJustify).NoDefault().WithStored(&HorzStored),
    QV_PROP_ENUM(TcxEditAlignment, Vert, &cxEditVertAlignmentInfo, taTopJustify),
};

constexpr TPropInfo ValuesProps[] = {
    QV_PROP_BOOL(TcxCustomEditPropertiesValues, ReadOnly, false),
};
}  // namespace

const TEnumInfo cxEditVertAlignmentInfo{u"TcxEditVertAlignment", kVertAlignmentNames, 3};

QV_CLASS_IMPL(TcxCustomEditDefaultValuesProvider, TcxInterfacedPersistent)
QV_CLASS_IMPL_PUBLISHED(TcxCustomEditPropertiesValues, TPersistent, ValuesProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditAlignment, TPersistent, AlignmentProps)
QV_CLASS_IMPL(TcxCustomEditProperties, TcxInterfacedPersistent)

const std::vector<TcxCustomEditProperties*>& cxEdit::EditPropertiesList() { return PropertiesList(); }

// ---- TcxCustomEditDefaultValuesProvider -------------------------------------------

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() { ClearUsers(); }

// Detaches this provider from the properties objects that still point to it. The destructor relies
// on this, since they keep a bare pointer and would otherwise call into a deleted provider.
void TcxCustomEditDefaultValuesProvider::ClearUsers() {
  // A copy: clearing may make a properties object drop others.
  const std::vector<TcxCustomEditProperties*> users = PropertiesList();
  for (TcxCustomEditProperties* p : users) {
    // The interface pointer need not have the address of the object behind it, so identity is
    // compared through GetInstance().
    IcxEditDefaultValuesProvider* provider = p->IDefaultValuesProvider();
    if (provider && provider->GetInstance() == static_cast<TObject*>(this)) p->ClearDefaultValuesProvider();
  }
}

// ---- TcxCustomEditPropertiesValues ------------------------------------------------

TcxCustomEditPropertiesValues::TcxCustomEditPropertiesValues(TPersistent* AOwner)
    : FOwner(dynamic_cast<TcxCustomEditProperties*>(AOwner)) {}

TPersistent* TcxCustomEditPropertiesValues::GetOwner() { return FOwner; }

// The flags have no update counter of their own: batching is the owner's, so flags and values
// changed together end in one notification. Without an owner this and EndUpdate() do nothing.
void TcxCustomEditPropertiesValues::BeginUpdate() {
  if (FOwner) FOwner->BeginUpdate();
}

void TcxCustomEditPropertiesValues::EndUpdate() {
  if (FOwner) FOwner->EndUpdate(true);
}

// Clearing a flag leaves the owner's stored number in place but unused: with FMaxValue at 10 and
// the flag cleared, GetMaxValue() answers with the provider's default or 0.
void TcxCustomEditPropertiesValues::SetFlag(bool& AFlag, bool Value) {
  if (AFlag == Value) return;
  AFlag = Value;
  if (FOwner) FOwner->Changed();
}

void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomEditPropertiesValues*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  SetMaxValue(src->FMaxValue);
  SetMinValue(src->FMinValue);
  SetReadOnly(src->FReadOnly);
}

void TcxCustomEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  SetMaxValue(false);
  SetMinValue(false);
  SetReadOnly(false);
}

// A bound of 0 is the property's default and is not written by the property
// itself, so only the flag says that it was set.
bool TcxCustomEditPropertiesValues::IsFlagStreamedAlone(bool AFlag, const char16_t* AName, double AValue) {
  // An explicit MaxValue of 0 gives true here and one of 5 gives false, because a written 5 raises
  // the flag again through the owner's setter. A kind that does not publish the bound writes
  // nothing.
  return AFlag && AValue == 0 && FOwner && IsPublishedProp(FOwner, AName);
}

void TcxCustomEditPropertiesValues::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  const double maxValue = FOwner ? FOwner->FMaxValue : 0;
  const double minValue = FOwner ? FOwner->FMinValue : 0;
  Filer->DefineProperty(u"MaxValue", TReaderProc([this](TReader* Reader) { SetMaxValue(Reader->ReadBoolean()); }),
                        TWriterProc([](TWriter* Writer) { Writer->WriteBoolean(true); }),
                        IsFlagStreamedAlone(FMaxValue, u"MaxValue", maxValue));
  Filer->DefineProperty(u"MinValue", TReaderProc([this](TReader* Reader) { SetMinValue(Reader->ReadBoolean()); }),
                        TWriterProc([](TWriter* Writer) { Writer->WriteBoolean(true); }),
                        IsFlagStreamedAlone(FMinValue, u"MinValue", minValue));
}

// ---- TcxEditAlignment -------------------------------------------------------------

void TcxEditAlignment::DoChanged() { CallNotifyEvent(this, OnChanged); }

// Copies the assigned flag along with the value, so an unassigned source leaves the target
// unassigned. OnChanged fires even when nothing differs, which is why GetAlignment() takes the
// handler off first.
void TcxEditAlignment::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxEditAlignment*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FVert = src->FVert;
  FHorz = src->FHorz;
  FIsHorzAssigned = src->FIsHorzAssigned;
  DoChanged();
}

void TcxEditAlignment::Reset() {
  FIsHorzAssigned = false;
  DoChanged();
}

void TcxEditAlignment::SetHorz(TAlignment Value) {
  // The first explicit set must get through even with an equal value: unassigned with FHorz at
  // taLeftJustify, setting taLeftJustify still raises the flag and notifies.
  if (FIsHorzAssigned && FHorz == Value) return;
  FIsHorzAssigned = true;
  FHorz = Value;
  DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  DoChanged();
}

// ---- TcxCustomEditProperties ------------------------------------------------------

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner)
    : TcxInterfacedPersistent(AOwner), FOwner(AOwner) {
  PropertiesList().push_back(this);
  FFreeNotificator = new TcxFreeNotificator(nullptr);
  FFreeNotificator->OnFreeNotification =
      TcxFreeNotificationEvent(this, &TcxCustomEditProperties::FreeNotificationHandler);
  // FAlignment is the copy handed out to callers and reports their edits; FInnerAlignment holds
  // the settings proper. The inner one gets no handler, since the code that writes it calls
  // Changed() itself.
  FAlignment = new TcxEditAlignment(this);
  FAlignment->OnChanged = TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChangedHandler);
  FInnerAlignment = new TcxEditAlignment(this);
  // The buttons, the assigned values and the default of
  // UseLeftAlignmentOnEditing come from the kind's class questions, which
  // answer for the kind only once it is constructed: they are made on first use.
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  // The edit lists are disconnected first, while the parts of this object still exist. FButtons
  // and FAssignedValues may be null if never asked for, which delete accepts.
  cxEdit::DisconnectPropertiesFromInplaceEditLists(this);
  ClearDefaultValuesProvider();
  delete FButtons;
  delete FInnerAlignment;
  delete FAssignedValues;
  delete FAlignment;
  delete FFreeNotificator;
  auto& list = PropertiesList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

TcxEditButtons* TcxCustomEditProperties::Buttons() {
  if (!FButtons) {
    FButtons = static_cast<TcxEditButtons*>(GetButtonsClass()->Create(nullptr));
    FButtons->SetOwner(this);
    FButtons->OnChange = TNotifyEvent(this, &TcxCustomEditProperties::ButtonsChangedHandler);
  }
  return FButtons;
}

void TcxCustomEditProperties::SetButtons(TcxEditButtons* Value) { Buttons()->Assign(Value); }

TcxCustomEditPropertiesValues* TcxCustomEditProperties::AssignedValues() {
  if (!FAssignedValues) {
    FAssignedValues = static_cast<TcxCustomEditPropertiesValues*>(GetPropertiesValuesClass()->Create(nullptr));
    // The object was created with a null owner, so its constructor left FOwner null. Without this
    // line its flags would change without a notification and its BeginUpdate() would do nothing.
    FAssignedValues->FOwner = this;
  }
  return FAssignedValues;
}

void TcxCustomEditProperties::SetAssignedValues(TcxCustomEditPropertiesValues* Value) {
  AssignedValues()->Assign(Value);
}

// ---- change batching ----

void TcxCustomEditProperties::BeginUpdate() {
  // Only the outermost level clears the mark; a nested call would otherwise lose a change recorded
  // before it.
  if (FUpdateCount == 0) FChangedOccurred = false;
  ++FUpdateCount;
}

// Surplus calls are ignored, so the count does not drop below 0. With two nested levels and a
// change inside, the first call goes from 2 to 1 silently and the second reaches 0, where one
// Changed() goes out. Passing false at the outermost level leaves the change unreported.
void TcxCustomEditProperties::EndUpdate(bool AInvokeChanged) {
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && AInvokeChanged && FChangedOccurred) Changed();
}

bool TcxCustomEditProperties::OwnerIsDestroying() {
  auto* owner = dynamic_cast<TComponent*>(GetOwner());
  return owner && owner->ComponentState().Contains(csDestroying);
}

// Under a lock, or while the owner is being destroyed, the change is only recorded, so handlers do
// not run against a half-destroyed owner. EndUpdate() comes back through here and meets the same
// test.
void TcxCustomEditProperties::Changed() {
  if (ChangedLocked() || OwnerIsDestroying()) {
    FChangedOccurred = true;
    return;
  }
  FirePropertiesChanged();
}

void TcxCustomEditProperties::FirePropertiesChanged() {
  // A count rather than a flag, because a handler may change a property and come back in here. The
  // scope guard lowers it even when a handler throws.
  ++FIsChangingCount;
  auto lower = ScopeExit([&] { --FIsChangingCount; });
  CallNotifyEvent(this, FOnPropertiesChanged);
}

// ---- values and defaults ----

double TcxCustomEditProperties::GetMaxValue() {
  // An explicit value wins, then the provider's default, then 0; GetMinValue() and GetReadOnly()
  // follow the same order, the latter ending in false.
  if (AssignedValues()->MaxValue()) return FMaxValue;
  return FIDefaultValuesProvider ? FIDefaultValuesProvider->DefaultMaxValue() : 0;
}

double TcxCustomEditProperties::GetMinValue() {
  if (AssignedValues()->MinValue()) return FMinValue;
  return FIDefaultValuesProvider ? FIDefaultValuesProvider->DefaultMinValue() : 0;
}

bool TcxCustomEditProperties::GetReadOnly() {
  if (AssignedValues()->ReadOnly()) return FReadOnly;
  return FIDefaultValuesProvider ? FIDefaultValuesProvider->DefaultReadOnly() : false;
}

void TcxCustomEditProperties::SetMaxValue(double Value) {
  // Flag and value are both compared, so setting 0 on a fresh object still marks the bound as
  // assigned. The flag is then written directly, as its setter would notify before the new value
  // is in place.
  if (AssignedValues()->MaxValue() && FMaxValue == Value) return;
  AssignedValues()->FMaxValue = true;
  FMaxValue = Value;
  Changed();
}

void TcxCustomEditProperties::SetMinValue(double Value) {
  if (AssignedValues()->MinValue() && FMinValue == Value) return;
  AssignedValues()->FMinValue = true;
  FMinValue = Value;
  Changed();
}

// Takes the maximum first. Both bounds are in place before the single Changed(), so a handler does
// not see a new maximum with an old minimum.
void TcxCustomEditProperties::SetMinMaxValues(double AMaxValue, double AMinValue) {
  TcxCustomEditPropertiesValues* values = AssignedValues();
  if (values->MaxValue() && values->MinValue() && FMaxValue == AMaxValue && FMinValue == AMinValue) return;
  values->FMaxValue = true;
  values->FMinValue = true;
  FMaxValue = AMaxValue;
  FMinValue = AMinValue;
  Changed();
}

void TcxCustomEditProperties::SetReadOnly(bool Value) {
  if (AssignedValues()->ReadOnly() && FReadOnly == Value) return;
  AssignedValues()->FReadOnly = true;
  FReadOnly = Value;
  Changed();
}

bool TcxCustomEditProperties::CanModify() {
  // An explicit ReadOnly of false settles the matter without asking the provider, even one whose
  // DefaultCanModify() is false.
  if (AssignedValues()->ReadOnly() && !FReadOnly) return true;
  if (GetReadOnly()) return false;
  if (FIDefaultValuesProvider)
    return FIDefaultValuesProvider->DefaultCanModify() && FIDefaultValuesProvider->CanSetEditMode();
  return true;
}

void TcxCustomEditProperties::SetIDefaultValuesProvider(IcxEditDefaultValuesProvider* Value) {
  FIDefaultValuesProvider = Value;
  // A standalone editor refreshes; grid items' properties are not refreshed this way.
  if (dynamic_cast<TcxCustomEdit*>(FOwner)) DefaultValuesProviderChanged();
}

void TcxCustomEditProperties::ClearDefaultValuesProvider() { FIDefaultValuesProvider = nullptr; }

bool TcxCustomEditProperties::UsesProviderDisplayFormat(bool AEditFocused) {
  const Integer flags = GetDisplayFormatFlags();
  if (AEditFocused || !(flags & cxEditDisplayFormatUsesProvider) || !FIDefaultValuesProvider) return false;
  return FIDefaultValuesProvider->IsDisplayFormatDefined(!(flags & cxEditDisplayFormatNoCurrency));
}

bool TcxCustomEditProperties::IsValueEditorWithValueFormatting() {
  // True needs a kind that answers evsValue for true and evsText for false; the base
  // GetEditValueSource() answers evsValue to both, so a kind that does not override it gets false.
  const Integer flags = GetDisplayFormatFlags();
  return (flags & cxEditDisplayFormatUsesProvider) && GetEditValueSource(true) == evsValue &&
         GetEditValueSource(false) == evsText && FIDefaultValuesProvider &&
         FIDefaultValuesProvider->IsDisplayFormatDefined(!(flags & cxEditDisplayFormatNoCurrency));
}

TcxDataEditValueSource TcxCustomEditProperties::GetEditValueSource(bool) { return evsValue; }

String TcxCustomEditProperties::GetInvalidInputText() { return cxEditConsts::ResolveString(cxSEditValidateErrorText); }

// ---- alignment ----

TcxEditAlignment* TcxCustomEditProperties::GetAlignment() {
  // The handler is off during the refill, since Assign() fires OnChanged: a mere read would
  // otherwise write back to FInnerAlignment and raise Changed().
  FAlignment->OnChanged = TNotifyEvent();
  // Each call refreshes the same object. If Horz is unassigned and the provider's default is
  // taRightJustify, callers see taRightJustify while the assigned flag stays false.
  FAlignment->Assign(FInnerAlignment);
  TComponent* owningComponent = cxEdit::FindOwningComponent(this);
  const bool writing = owningComponent && owningComponent->ComponentState().Contains(csWriting);
  // While written, the stored alignment goes out as it was set.
  if (!(writing && IsAlignmentStored()) && !FAlignment->FIsHorzAssigned) FAlignment->FHorz = GetDefaultHorzAlignment();
  FAlignment->OnChanged = TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChangedHandler);
  return FAlignment;
}

TAlignment TcxCustomEditProperties::GetDefaultHorzAlignment() {
  // Without a provider this relies on GetAlignment() having just copied the inner alignment into
  // FAlignment.
  return FIDefaultValuesProvider ? FIDefaultValuesProvider->DefaultAlignment() : FAlignment->FHorz;
}

bool TcxCustomEditProperties::IsAlignmentStored() const {
  return FInnerAlignment->FIsHorzAssigned || FInnerAlignment->FVert != taTopJustify;
}

// Runs when a caller edits the object from GetAlignment(). The assigned flag is copied too, so a
// Horz merely filled in as a default stays unassigned.
void TcxCustomEditProperties::AlignmentChangedHandler(TObject*) {
  FInnerAlignment->Assign(FAlignment);
  Changed();
}

void TcxCustomEditProperties::DoSetAlignment(TcxEditAlignment* Value) {
  FInnerAlignment->Assign(Value);
  Changed();
}

// ---- other setters ----

void TcxCustomEditProperties::ButtonsChangedHandler(TObject*) { Changed(); }

void TcxCustomEditProperties::SetAutoSelect(bool Value) {
  if (FAutoSelect == Value) return;
  FAutoSelect = Value;
  Changed();
}

void TcxCustomEditProperties::SetButtonsViewStyle(TcxEditButtonsViewStyle Value) {
  if (FButtonsViewStyle == Value) return;
  FButtonsViewStyle = Value;
  Changed();
}

void TcxCustomEditProperties::ChangeTransparency(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Changed();
}

bool TcxCustomEditProperties::UseLeftAlignmentOnEditing() {
  // Negative means that the kind has not been asked yet; afterwards 0 or 1 is kept.
  if (FUseLeftAlignmentOnEditing < 0) FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing() ? 1 : 0;
  return FUseLeftAlignmentOnEditing != 0;
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value) {
  if (UseLeftAlignmentOnEditing() == Value) return;
  FUseLeftAlignmentOnEditing = Value ? 1 : 0;
  Changed();
}

bool TcxCustomEditProperties::IsUseLeftAlignmentOnEditingStored() {
  return UseLeftAlignmentOnEditing() != DefaultUseLeftAlignmentOnEditing();
}

// ---- copying, defaults, display ----

void TcxCustomEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!src) {
    TcxInterfacedPersistent::Assign(Source);
    return;
  }
  // Gathers the setters' changes into one notification at the end. Members copied directly below,
  // such as FClearKey or the events, record no change.
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(true); });
  SetAutoSelect(src->AutoSelect());
  Buttons()->Assign(src->Buttons());
  SetButtonsViewStyle(src->ButtonsViewStyle());
  FBeepOnError = src->FBeepOnError;
  FClearKey = src->FClearKey;
  FClickKey = src->FClickKey;
  // Asking the source resolves its pending default, so the target takes over the source kind's
  // answer even if its own kind would default otherwise.
  FUseLeftAlignmentOnEditing = src->UseLeftAlignmentOnEditing() ? 1 : 0;
  FIDefaultValuesProvider = src->FIDefaultValuesProvider;
  SetAlignment(src->Alignment());
  TcxCustomEditPropertiesValues* values = AssignedValues();
  TcxCustomEditPropertiesValues* srcValues = src->AssignedValues();
  // Each flag is cleared first and raised again only if the source has it. A target with an
  // explicit 10 and a source without a maximum thus falls back to the provider's default or 0;
  // without the clearing it would keep the 10.
  values->SetMaxValue(false);
  if (srcValues->MaxValue()) SetMaxValue(src->GetMaxValue());
  values->SetMinValue(false);
  if (srcValues->MinValue()) SetMinValue(src->GetMinValue());
  values->SetReadOnly(false);
  if (srcValues->ReadOnly()) SetReadOnly(src->GetReadOnly());
  FImmediatePost = src->FImmediatePost;
  ChangeTransparency(src->FTransparent);
  FUseMouseWheel = src->FUseMouseWheel;
  FValidateOnEnter = src->FValidateOnEnter;
  FOnButtonClick = src->FOnButtonClick;
  FOnChange = src->FOnChange;
  FOnEditValueChanged = src->FOnEditValueChanged;
  FOnValidate = src->FOnValidate;
}

void TcxCustomEditProperties::RestoreDefaults() {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(true); });
  // Only the horizontal choice is given up, the vertical one stays. Changed() is called by hand
  // because FInnerAlignment has no handler to report the reset.
  if (FInnerAlignment->FIsHorzAssigned) {
    FInnerAlignment->Reset();
    Changed();
  }
  AssignedValues()->RestoreDefaults();
}

TcxEditSupportedOperations TcxCustomEditProperties::GetSupportedOperations() {
  if (Buttons()->Count() > 0) return {esoHotTrack};
  return {};
}

TcxCustomEditProperties* TcxCustomEditProperties::CreatePreviewProperties() {
  return static_cast<TcxCustomEditProperties*>(ClassType()->Create(nullptr));
}

String TcxCustomEditProperties::GetDisplayText(const Variant&, bool, bool) { return String(); }

void TcxCustomEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, bool) {
  DisplayValue = AEditValue;
}

// Two different edit values are equal here if they are prepared to the same display value. The
// base PrepareDisplayValue() copies the value, so without an override the edit values themselves
// are compared.
bool TcxCustomEditProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  Variant value1, value2;
  PrepareDisplayValue(AEditValue1, value1, false);
  PrepareDisplayValue(AEditValue2, value2, false);
  return value1 == value2;
}

// ---- the kind's classes and sizes ----

TcxEditViewDataClass TcxCustomEditProperties::GetViewDataClass() { return &TcxCustomEditViewData::New; }

TcxContainer::TViewInfoFactory TcxCustomEditProperties::GetViewInfoClass() {
  return []() -> TcxContainerViewInfo* { return new TcxCustomEditViewInfo; };
}

// The caller owns the result; the size methods below hold it in a unique_ptr for the length of one
// measurement.
TcxCustomEditViewData* TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                               bool APreviewMode) {
  TcxCustomEditViewData* viewData = GetViewDataClass()(this, AIsInplace, AStyle);
  viewData->PreviewMode = APreviewMode;
  return viewData;
}

TSize TcxCustomEditProperties::GetEditConstantPartSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                       const TcxEditSizeProperties& AEditSizeProperties,
                                                       TSize& MinContentSize) {
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData(AStyle, AIsInplace));
  return viewData->GetEditConstantPartSize(ACanvas, AEditSizeProperties, MinContentSize);
}

TSize TcxCustomEditProperties::GetEditContentSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                  const Variant& AEditValue,
                                                  const TcxEditSizeProperties& AEditSizeProperties) {
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData(AStyle, AIsInplace));
  return viewData->GetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
}

TSize TcxCustomEditProperties::GetEditSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                                           const Variant& AEditValue,
                                           const TcxEditSizeProperties& AEditSizeProperties) {
  std::unique_ptr<TcxCustomEditViewData> viewData(CreateViewData(AStyle, AIsInplace));
  return viewData->GetEditSize(ACanvas, AEditValue, AEditSizeProperties);
}

TcxEditClassRef TcxCustomEditProperties::GetContainerClass() {
  return TcxEditClassRef{TcxCustomEdit::StaticClass(), &TcxCustomEdit::New};
}

void TcxCustomEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                   TcxCustomEdit* AEdit) {
  if (!CanValidate()) return;
  // The default message is put in before the handlers run, so they can read or replace it; a text
  // passed in by the caller is kept.
  if (AErrorText.empty()) AErrorText = GetInvalidInputText();
  // With an editor its handlers decide, without one FOnValidate of this object. If there are none,
  // AError returns as it came in.
  if (AEdit ? !AEdit->HasOnValidateHandlers() : !FOnValidate) return;
  // Remembers the value as text to tell whether a handler replaced it. With an editor and AError
  // set, "12x" left alone becomes the editor's current text, while "12" put in its place stays.
  const String before = VarToStr(ADisplayValue);
  if (AEdit)
    AEdit->FireOnValidate(ADisplayValue, AErrorText, AError);
  else
    FOnValidate(nullptr, ADisplayValue, AErrorText, AError);
  // An untouched value gives way to what the editor shows; a replaced one stays.
  if (AError && VarToStr(ADisplayValue) == before && AEdit) ADisplayValue = Variant(AEdit->GetCurrentDisplayText());
}
