/*
 * Makes and prepares the editors in which filter values are typed, and finds the helper that does
 * so for a given properties class. Helpers are registered with a controller, which files them
 * under the parent of the properties class named; lookup takes the same step up before searching.
 * The helper found creates or borrows an editor, copies the column's properties into it and adapts
 * them, and later reads the value and names the operators. The controller sits in one file-local
 * pointer and can free itself, so fetch it anew instead of keeping it.
 */
#include "ui/editors/cxFilterControlUtils.h"

#include <algorithm>
#include <memory>

#include "core/Units.h"
#include "core/Variants.h"
#include "ui/data/cxDataStorage.h"
#include "ui/editors/cxEdit.h"
#include "ui/editors/cxFilterControlStrs.h"

QV_CLASS_IMPL(TcxCustomFilterEditHelper, TObject)
QV_CLASS_IMPL(TcxFilterEditsController, TcxRegisteredClassList)

// ---- TcxCustomFilterEditHelper ----------------------------------------------

TcxCustomFilterEditHelperClass TcxCustomFilterEditHelper::Class() {
  // Built on the first call and the same address ever after, which the duplicate check in Register
  // relies on. Being const, it can fill its cached properties class only because that field is
  // mutable.
  static const TcxCustomFilterEditHelper instance;
  return &instance;
}

TcxCustomEdit* TcxCustomFilterEditHelper::GetFilterEdit(TcxCustomEditProperties* AEditProperties,
                                                        TcxInplaceEditList* AInplaceEditList) const {
  TcxCustomEdit* edit;
  if (AInplaceEditList) {
    // The list is asked by properties class, while a new editor is made from the editor class. A
    // helper that names no editor class gives nullptr on both paths, so callers must check the
    // result.
    const TClass propertiesClass = GetFilterEditPropertiesClass();
    if (!propertiesClass) return nullptr;
    edit = AInplaceEditList->GetEdit(propertiesClass);
  } else {
    const TcxEditClassRef editClass = GetFilterEditClass();
    if (!editClass.Create) return nullptr;
    edit = editClass.Create(nullptr, false);
  }
  InitializeFilterEdit(edit, AEditProperties);
  return edit;
}

// The first successful call creates a probe editor, asks it and destroys it on return; later calls
// read the field. A missing editor class is not remembered, so it is asked for again next time.
TClass TcxCustomFilterEditHelper::GetFilterEditPropertiesClass() const {
  if (!FFilterEditPropertiesClass) {
    const TcxEditClassRef editClass = GetFilterEditClass();
    if (!editClass.Create) return nullptr;
    std::unique_ptr<TcxCustomEdit> probe(editClass.Create(nullptr, true));
    FFilterEditPropertiesClass = probe->GetPropertiesClass();
  }
  return FFilterEditPropertiesClass;
}

void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* AProperties) const {
  if (!AProperties) return;
  AProperties->SetOnButtonClick({});
  AProperties->SetOnChange({});
  AProperties->SetOnEditValueChanged({});
  AProperties->SetOnValidate({});
}

// Works on the editor's active properties and leaves the adapting to virtual methods, so a derived
// helper can change just the button choice or the whole set-up.
void TcxCustomFilterEditHelper::InitializeFilterEdit(TcxCustomEdit* AEdit,
                                                     TcxCustomEditProperties* AEditProperties) const {
  InitializeProperties(AEdit->ActiveProperties(), AEditProperties, EditPropertiesHasButtons());
}

bool TcxCustomFilterEditHelper::IsFilterEditUsable(TcxCustomEditProperties*) const { return true; }

bool TcxCustomFilterEditHelper::EditPropertiesHasButtons() const { return false; }

TcxEditClassRef TcxCustomFilterEditHelper::GetFilterEditClass() const { return {nullptr, nullptr}; }

// V is the editor's own value, but S is formatted by the properties passed in, so the text follows
// the column's format and not the adapted copy in the editor.
void TcxCustomFilterEditHelper::GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AEditProperties,
                                               Variant& V, String& S) const {
  V = AEdit->EditValue();
  S = AEditProperties->GetDisplayText(V, false, true);
}

TcxFilterControlOperators TcxCustomFilterEditHelper::ComparisonFilterOperators(bool AExtendedSet) {
  TcxFilterControlOperators result{fcoEqual,   fcoNotEqual,     fcoLess,   fcoLessEqual,
                                   fcoGreater, fcoGreaterEqual, fcoBlanks, fcoNonBlanks};
  if (AExtendedSet) result += TcxFilterControlOperators{fcoBetween, fcoNotBetween, fcoInList, fcoNotInList};
  return result;
}

// A string type gets 10 operators, or 14 with the extended set. Any other type, or none at all,
// loses the two Like operators and gets 8 or 12, the same sets as ComparisonFilterOperators.
TcxFilterControlOperators TcxCustomFilterEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                                 TcxValueTypeClass AValueTypeClass,
                                                                                 bool AExtendedSet) const {
  TcxFilterControlOperators result{fcoEqual,        fcoNotEqual, fcoLess,    fcoLessEqual, fcoGreater,
                                   fcoGreaterEqual, fcoLike,     fcoNotLike, fcoBlanks,    fcoNonBlanks};
  if (AExtendedSet) result = result + TcxFilterControlOperators{fcoBetween, fcoNotBetween, fcoInList, fcoNotInList};
  if (!AValueTypeClass || !AValueTypeClass->IsString())
    result = result - TcxFilterControlOperators{fcoLike, fcoNotLike};
  return result;
}

void TcxCustomFilterEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                     TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  // Must come first: the lines below override what is copied here, and a later Assign could bring
  // back the column's buttons, read-only state or handlers.
  AProperties->Assign(AEditProperties);
  AProperties->Alignment()->SetHorz(taLeftJustify);
  AProperties->Alignment()->SetVert(taTopJustify);
  AProperties->SetBeepOnError(false);
  if (!AHasButtons) AProperties->Buttons()->Clear();
  AProperties->SetReadOnly(false);
  AProperties->SetValidateOnEnter(true);
  // The question is put to the column's properties, while the provider is removed from the
  // editor's copy.
  if (!IsFilterEditUsable(AEditProperties)) AProperties->SetIDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(AProperties);
}

// AValue is a non-const reference handed on to the value type, so the caller's variant may come
// back changed.
bool TcxCustomFilterEditHelper::IsValueValid(TcxValueTypeClass AValueTypeClass, Variant& AValue) const {
  // Without a value type there is nothing to convert to: the value stands.
  return !AValueTypeClass || AValueTypeClass->IsValueValid(AValue);
}

// The base writes nothing and the editor keeps what it held; a helper that has to load a value
// overrides this.
void TcxCustomFilterEditHelper::SetFilterValue(TcxCustomEdit*, TcxCustomEditProperties*, const Variant&) const {}

bool TcxCustomFilterEditHelper::UseDisplayValue() const { return false; }

// ---- TcxFilterEditsController -----------------------------------------------

namespace {
TcxFilterEditsController* FController = nullptr;

// With C derived from B, C is filed and looked up under B, so siblings of C share its key. A null
// or parentless class has no key, and the callers then skip the list.
TClass KeyOf(TClass AItemClass) { return AItemClass ? AItemClass->Parent : nullptr; }
}  // namespace

TcxFilterEditsController::~TcxFilterEditsController() {
  // Clears the shared pointer only if it refers to this object, so destroying another controller
  // leaves it intact. After a self-delete the next request then makes a new controller.
  if (FController == this) FController = nullptr;
}

void TcxFilterEditsController::Register(TClass AItemClass, TcxCustomFilterEditHelperClass ARegisteredClass) {
  if (!ARegisteredClass) return;
  // The base list is given only the class, so the instance is remembered here for FindHelper. A
  // helper registered for several properties classes is stored once.
  if (std::find(FHelpers.begin(), FHelpers.end(), ARegisteredClass) == FHelpers.end())
    FHelpers.push_back(ARegisteredClass);
  Register(AItemClass, ARegisteredClass->ClassType());
}

// FHelpers is left as it is, since the same helper may still be paired with another key.
void TcxFilterEditsController::Unregister(TClass AItemClass, TcxCustomFilterEditHelperClass ARegisteredClass) {
  if (ARegisteredClass) Unregister(AItemClass, ARegisteredClass->ClassType());
}

void TcxFilterEditsController::Register(TClass AItemClass, TClass ARegisteredClass) {
  const TClass key = KeyOf(AItemClass);
  // The base call must be qualified, or this override would call itself without end.
  if (key && ARegisteredClass) TcxRegisteredClassList::Register(key, ARegisteredClass);
}

void TcxFilterEditsController::Unregister(TClass AItemClass, TClass ARegisteredClass) {
  const TClass key = KeyOf(AItemClass);
  if (key) TcxRegisteredClassList::Unregister(key, ARegisteredClass);
  // Has to stay the last statement, as no member may be touched after it. It also requires the
  // controller to have been created with new.
  if (Count() == 0) delete this;
}

// Goes from properties class to key, from key to registered class, and from that class back to the
// shared instance. A class registered only through the untyped overload has no instance in
// FHelpers and gives nullptr.
TcxCustomFilterEditHelperClass TcxFilterEditsController::FindHelper(TClass APropertiesClass) {
  const TClass key = KeyOf(APropertiesClass);
  const TClass found = key ? FindClass(key) : nullptr;
  if (!found) return nullptr;
  for (TcxCustomFilterEditHelperClass helper : FHelpers)
    if (helper->ClassType() == found) return helper;
  return nullptr;
}

namespace cxFilterControlUtils {

TcxFilterEditsController* GetFilterEditsController() {
  if (!FController) FController = new TcxFilterEditsController;
  return FController;
}

// The units used here are entered before this one. No start-up handler is needed because the
// controller is created on demand.
void RegisterUnit() {
  cxEdit::RegisterUnit();
  cxFilterControlStrs::RegisterUnit();
  // Emptied as well as freed: a start-up after this shutdown makes a new one.
  ::RegisterUnit(u"cxFilterControlUtils", {}, [] {
    // Does nothing if the controller has already freed itself, because its destructor left the
    // pointer null.
    delete FController;
    FController = nullptr;
  });
}

}  // namespace cxFilterControlUtils
