// The spin editor's settings and its value arithmetic: value types, bounds,
// the overflow-safe step, parsing and validation of the typed text.

#include "ui/controls/cxSpinEdit.h"
#include "ui/editors/cxEditPublished.h"

#include <cmath>
#include <limits>

#include "core/Classes.h"
#include "core/Filer.h"
#include "core/FormatSettings.h"
#include "core/NumConv.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/ScopeGuard.h"
#include "core/Units.h"
#include "framework/Controls.h"
#include "framework/Menus.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxFilterControlUtils.h"

namespace {

// Listed in the order of the enumerators in TcxSpinEditButtonsPosition, so that an entry's index
// equals the enumerator's value. A new enumerator needs its name at the same place here and a
// higher count in the TEnumInfo below.
const char16_t* const SpinButtonsPositionNames[] = {u"sbpHorzLeftRight", u"sbpHorzRight", u"sbpVert"};
const char16_t* const SpinValueTypeNames[] = {u"vtInt", u"vtFloat"};

// The largest finite double. It stands for the bounds of vtFloat when none are set, and its
// negative is the lowest value, not the smallest positive one.
constexpr double cxSpinFloatMax = 1.7976931348623157e308;
// 2^63: the first double above the Int64 range.
constexpr double cxSpinInt64Limit = 9223372036854775808.0;

// The literals 1 here and 10 below repeat the initializers of FIncrement and FLargeIncrement. If a
// default changed in the class alone, say from 1 to 5, an increment of 1 would not be written and
// would read back as 5.
bool SpinIncrementStored(TObject* o) { return static_cast<TcxCustomSpinEditProperties*>(o)->Increment() != 1; }
bool SpinLargeIncrementStored(TObject* o) {
  return static_cast<TcxCustomSpinEditProperties*>(o)->LargeIncrement() != 10;
}
// Depends on the assigned flag and not on the value, so a vtFloat that was set explicitly is
// stored although it equals the table's default.
bool SpinValueTypeStored(TObject* o) { return static_cast<TcxCustomSpinEditProperties*>(o)->IsValueTypeStored(); }
bool SpinValueStored(TObject* o) { return static_cast<TcxSpinEdit*>(o)->IsValueStored(); }

}  // namespace

// The last argument is the length of the name array and has to grow with it.
const TEnumInfo cxSpinEditButtonsPositionInfo{u"TcxSpinEditButtonsPosition", SpinButtonsPositionNames, 3};
const TEnumInfo cxSpinEditValueTypeInfo{u"TcxSpinEditValueType", SpinValueTypeNames, 2};

namespace {

// The defaults given here must equal the member initializers of TcxSpinEditButtons. A value equal
// to its default counts as not worth storing, so a mismatch would change the setting on reading.
constexpr TPropInfo SpinButtonsProps[] = {
    QV_PROP_ENUM(TcxSpinEditButtons, Position, &cxSpinEditButtonsPositionInfo, sbpVert),
    QV_PROP_BOOL(TcxSpinEditButtons, ShowFastButtons, false),
    QV_PROP_BOOL(TcxSpinEditButtons, Visible, true),
};

constexpr TPropInfo SpinValuesProps[] = {
    QV_PROP_BOOL(TcxSpinEditPropertiesValues, DisplayFormat, false),
    QV_PROP_BOOL(TcxSpinEditPropertiesValues, EditFormat, false),
    QV_PROP_BOOL(TcxSpinEditPropertiesValues, MaxValue, false),
    QV_PROP_BOOL(TcxSpinEditPropertiesValues, MinValue, false),
    QV_PROP_BOOL(TcxSpinEditPropertiesValues, ReadOnly, false),
    QV_PROP_BOOL(TcxSpinEditPropertiesValues, ValueType, false),
};

// Properties whose storing cannot be decided by a fixed default carry a WithStored predicate. The
// two increments compare with 1 and 10, while ValueType drops its default altogether and asks
// whether it was assigned.
constexpr TPropInfo SpinPropertiesProps[] = {
    QV_PROP_CLASS(TcxSpinEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxSpinEditProperties, AssignedValues, TcxSpinEditPropertiesValues),
    QV_PROP_BOOL(TcxSpinEditProperties, AutoSelect, true),
    QV_PROP_BOOL(TcxSpinEditProperties, BeepOnError, false),
    QV_PROP_BOOL(TcxSpinEditProperties, CanEdit, true),
    QV_PROP_INT(TcxSpinEditProperties, ClearKey, 0),
    QV_PROP_STR(TcxSpinEditProperties, DisplayFormat),
    QV_PROP_ENUM(TcxSpinEditProperties, EchoMode, &cxEditEchoModeInfo, eemNormal),
    QV_PROP_STR(TcxSpinEditProperties, EditFormat),
    QV_PROP_BOOL(TcxSpinEditProperties, ExceptionOnInvalidInput, false),
    QV_PROP_BOOL(TcxSpinEditProperties, HideSelection, true),
    QV_PROP_ENUM(TcxSpinEditProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxSpinEditProperties, ImeName),
    QV_PROP_BOOL(TcxSpinEditProperties, ImmediatePost, false),
    QV_PROP_FLOAT(TcxSpinEditProperties, Increment, ftDouble).WithStored(&SpinIncrementStored),
    QV_PROP_FLOAT(TcxSpinEditProperties, LargeIncrement, ftDouble).WithStored(&SpinLargeIncrementStored),
    QV_PROP_FLOAT(TcxSpinEditProperties, MaxValue, ftDouble),
    QV_PROP_FLOAT(TcxSpinEditProperties, MinValue, ftDouble),
    QV_PROP_INT(TcxSpinEditProperties, PasswordChar, 0),
    QV_PROP_BOOL(TcxSpinEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_CLASS(TcxSpinEditProperties, SpinButtons, TcxSpinEditButtons),
    QV_PROP_BOOL(TcxSpinEditProperties, UseCtrlIncrement, false),
    QV_PROP_BOOL(TcxSpinEditProperties, UseDisplayFormatWhenEditing, false),
    QV_PROP_BOOL(TcxSpinEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxSpinEditProperties, ValidateOnEnter, false),
    QV_PROP_ENUM(TcxSpinEditProperties, ValueType, &cxSpinEditValueTypeInfo, vtFloat)
        .NoDefault()
        .WithStored(&SpinValueTypeStored),
    QV_PROP_EVENT(TcxSpinEditProperties, OnChange),
    QV_PROP_EVENT(TcxSpinEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxSpinEditProperties, OnGetValue),
    QV_PROP_EVENT(TcxSpinEditProperties, OnValidate),
};

// Value goes through StreamValue and SetStreamValue because the editor holds a Variant while the
// stream has a Double. The accessors speak long double, hence the narrowing cast in the setter.
const TPropInfo SpinEditProps[] = {
    QV_PROP_CLASS_RO(TcxSpinEdit, Properties, TcxSpinEditProperties),
    TPropInfo{.Name = u"Value",
              .Kind = tkFloat,
              .FloatType = ftDouble,
              .GetFloat = [](TObject* o) -> long double { return static_cast<TcxSpinEdit*>(o)->StreamValue(); },
              .SetFloat = [](TObject* o,
                             long double v) { static_cast<TcxSpinEdit*>(o)->SetStreamValue(static_cast<double>(v)); }}
        .WithStored(&SpinValueStored),
    QV_EDIT_TEXT_PROPS(TcxSpinEdit),
    QV_EDIT_CONTROL_PROPS(TcxSpinEdit),
};

}  // namespace

// The classes with a property table publish it; the Custom classes have none, so each descendant
// decides what it publishes.
QV_CLASS_IMPL_PUBLISHED(TcxSpinEditButtons, TPersistent, SpinButtonsProps)
QV_CLASS_IMPL_PUBLISHED(TcxSpinEditPropertiesValues, TcxTextEditPropertiesValues, SpinValuesProps)
QV_CLASS_IMPL(TcxCustomSpinEditProperties, TcxCustomMaskEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxSpinEditProperties, TcxCustomSpinEditProperties, SpinPropertiesProps)
QV_CLASS_IMPL(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
QV_CLASS_IMPL(TcxCustomSpinEdit, TcxCustomMaskEdit)
QV_CLASS_IMPL_PUBLISHED(TcxSpinEdit, TcxCustomSpinEdit, SpinEditProps)

// ---- TcxSpinEditButtons ----

void TcxSpinEditButtons::Changed() {
  // An owner that is no edit properties object, or no owner at all, makes the cast give null, and
  // the change is then kept without notifying anyone.
  if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(FOwner)) properties->Changed();
}

// Copies the three settings through their setters, so that unequal values are reported to the
// owner.
void TcxSpinEditButtons::Assign(TPersistent* Source) {
  // A null source or one of another class also ends up here as null and is left to the base class
  // to handle.
  auto* source = dynamic_cast<TcxSpinEditButtons*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  auto* properties = dynamic_cast<TcxCustomEditProperties*>(FOwner);
  // Brackets the setters so that up to three changes reach the owner as one update. Without it the
  // button collection could be synchronized for a half-copied state, such as fast buttons on
  // before Visible is turned off.
  if (properties) properties->BeginUpdate();
  SetPosition(source->Position());
  SetShowFastButtons(source->ShowFastButtons());
  SetVisible(source->Visible());
  if (properties) properties->EndUpdate();
}

void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value) {
  // An equal value returns before Changed, which spares the owner a needless recalculation. The
  // other setters of this class follow the same rule.
  if (FPosition == Value) return;
  FPosition = Value;
  Changed();
}

void TcxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (FShowFastButtons == Value) return;
  FShowFastButtons = Value;
  Changed();
}

void TcxSpinEditButtons::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

// ---- TcxSpinEditPropertiesValues ----

void TcxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxSpinEditPropertiesValues*>(Source);
  // The update stays open across the base class's flags and the one added here. The scope guard
  // closes it even when the base Assign throws.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxTextEditPropertiesValues::Assign(Source);
  // With a source of another class the ValueType flag keeps its present state.
  if (source) SetValueType(source->ValueType());
}

void TcxSpinEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxTextEditPropertiesValues::RestoreDefaults();
  // Clears the flag and not the stored type: ValueType() of the properties then asks the default
  // values provider again.
  SetValueType(false);
}

// ---- TcxCustomSpinEditProperties ----

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner), FSpinButtons(std::make_unique<TcxSpinEditButtons>(this)) {
  // Two buttons match the initial settings, visible without the fast pair, so SyncButtons finds
  // nothing to do until one of these changes. FSpinButtons is built in the initializer list
  // because a change notice raised by Add would already read it.
  Buttons()->Add();
  Buttons()->Add();
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

void TcxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
  if (!source) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  // Groups the notices of all the setters below, so that dependents do not see a mixture of old
  // and new settings.
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomMaskEditProperties::Assign(Source);
  // Set ahead of the value type, since an unassigned type is answered by this provider.
  SetIDefaultValuesProvider(source->IDefaultValuesProvider());
  // Clearing the flag first carries over the unassigned state too. If the target was set to vtInt
  // and the source has no assigned type, the target ends unassigned; its FValueType still holds
  // vtInt but is ignored.
  AssignedValues()->SetValueType(false);
  if (source->AssignedValues()->ValueType()) SetValueType(source->ValueType());
  SetCanEdit(source->CanEdit());
  SetCircular(source->Circular());
  SetExceptionOnInvalidInput(source->ExceptionOnInvalidInput());
  SetIncrement(source->Increment());
  SetLargeIncrement(source->LargeIncrement());
  // Copies the contents; each properties object keeps its own buttons object, whose owner must
  // remain this one.
  FSpinButtons->Assign(source->SpinButtons());
  SetUseCtrlIncrement(source->UseCtrlIncrement());
  SetOnGetValue(source->OnGetValue());
}

// A zero step cannot be told from a missing one in the stream, so it goes out
// as a flag of its own.
void TcxCustomSpinEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomMaskEditProperties::DefineProperties(Filer);
  auto* ancestor = dynamic_cast<TcxCustomSpinEditProperties*>(Filer->Ancestor());
  // Written only when the step is zero here and not already zero in the ancestor. With no ancestor
  // a zero step is written; with an ancestor whose step is 0 as well it is left out, because the
  // value is inherited.
  Filer->DefineProperty(u"ZeroIncrement", TReaderProc([this](TReader* Reader) { ReadZeroIncrement(Reader); }),
                        TWriterProc([](TWriter* Writer) { Writer->WriteBoolean(true); }),
                        FIncrement == 0 && (!ancestor || ancestor->Increment() != 0));
  Filer->DefineProperty(u"ZeroLargeIncrement", TReaderProc([this](TReader* Reader) { ReadZeroLargeIncrement(Reader); }),
                        TWriterProc([](TWriter* Writer) { Writer->WriteBoolean(true); }),
                        FLargeIncrement == 0 && (!ancestor || ancestor->LargeIncrement() != 0));
}

void TcxCustomSpinEditProperties::ReadZeroIncrement(TReader* Reader) {
  // Goes through the setter, so a step that really changes is announced. A false flag leaves the
  // step as it was.
  if (Reader->ReadBoolean()) SetIncrement(0);
}

void TcxCustomSpinEditProperties::ReadZeroLargeIncrement(TReader* Reader) {
  if (Reader->ReadBoolean()) SetLargeIncrement(0);
}

// Brings the button collection to the number the settings ask for. It is called from
// FirePropertiesChanged, so every unlocked change of the settings passes here.
void TcxCustomSpinEditProperties::SyncButtons() {
  // Visible outranks ShowFastButtons: hidden gives 0 even with fast buttons on, visible alone
  // gives 2, and both together give 4.
  const Integer needed = !FSpinButtons->Visible() ? 0 : FSpinButtons->ShowFastButtons() ? 4 : 2;
  TcxEditButtons* buttons = Buttons();
  // Leaving early keeps the collection, and whatever listens to it, undisturbed by changes that
  // have nothing to do with the buttons.
  if (buttons->Count() == needed) return;
  buttons->BeginUpdate();
  while (buttons->Count() < needed) buttons->Add();
  while (buttons->Count() > needed) buttons->Delete(0);
  buttons->EndUpdate();
}

// Synchronizes the buttons before the base class tells the listeners, so that they find a
// collection that fits the settings.
void TcxCustomSpinEditProperties::FirePropertiesChanged() {
  // Adding or deleting buttons can itself report a change and come back here. The flag stops a
  // second synchronization inside the first.
  if (!FSyncingButtons) {
    FSyncingButtons = true;
    auto reset = ScopeExit([&] { FSyncingButtons = false; });
    // The earlier lock state is remembered and put back afterwards. Unlocking outright would end a
    // lock that a caller further out still relies on.
    const bool locked = ChangedLocked();
    LockUpdate(true);
    SyncButtons();
    LockUpdate(locked);
  }
  TcxCustomMaskEditProperties::FirePropertiesChanged();
}

void TcxCustomSpinEditProperties::SetCanEdit(bool Value) {
  if (FCanEdit == Value) return;
  FCanEdit = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetCircular(bool Value) {
  if (FCircular == Value) return;
  FCircular = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetIncrement(double Value) {
  // Compared exactly, without a tolerance, so even a tiny difference counts as a change.
  if (FIncrement == Value) return;
  FIncrement = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetLargeIncrement(double Value) {
  if (FLargeIncrement == Value) return;
  FLargeIncrement = Value;
  Changed();
}

// An assigned type wins, then the provider's answer, then vtFloat. The result can therefore change
// without a call of SetValueType, when the provider changes its answer.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() {
  if (AssignedValues()->ValueType()) return FValueType;
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  if (!provider) return vtFloat;
  return provider->DefaultIsFloatValue() ? vtFloat : vtInt;
}

void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value) {
  // Both parts of the test are needed. FValueType starts as vtFloat, so comparing the value alone
  // would ignore an explicit SetValueType(vtFloat) and leave the type unassigned.
  if (AssignedValues()->ValueType() && FValueType == Value) return;
  FValueType = Value;
  // Setting the flag would send a notice of its own; the lock holds it back so that the single
  // Changed below reports type and flag together.
  LockUpdate(true);
  AssignedValues()->SetValueType(true);
  LockUpdate(false);
  Changed();
}

Integer TcxCustomSpinEditProperties::GetBoundsMode() {
  // Wrapping takes precedence: a circular editor answers 2 whatever LimitsValueToBounds says.
  if (Circular()) return 2;
  return LimitsValueToBounds() ? 1 : 0;
}

void TcxCustomSpinEditProperties::GetMaxValueVariant(Variant& Value) {
  const TcxSpinEditValueType type = ValueType();
  // Index 1 is the upper bound and 0 the lower. A set bound is rounded first when the type is
  // vtInt, so 2.5 becomes 2 and 3.5 becomes 4; an unset one is replaced by the limit of the type,
  // so callers always get a value to compare with.
  Value = IsValueBoundSet(1) ? VarToValueType(Variant(RoundToValueType(type, GetMaxValue())))
                             : cxSpinEdit::TypeMaxValue(type);
}

void TcxCustomSpinEditProperties::GetMinValueVariant(Variant& Value) {
  const TcxSpinEditValueType type = ValueType();
  Value = IsValueBoundSet(0) ? VarToValueType(Variant(RoundToValueType(type, GetMinValue())))
                             : cxSpinEdit::TypeMinValue(type);
}

void TcxCustomSpinEditProperties::PrepareSpinValue(const Variant& AValue, Variant& Result) {
  // Null, unassigned and the empty string all count as zero. Other text reaches VarToValueType,
  // which returns it unchanged, so the result is not numeric in every case.
  if (VarIsNull(AValue) || VarIsEmpty(AValue) || (VarIsStr(AValue) && AValue.AsString().empty()))
    Result = VarToValueType(Variant(Integer(0)));
  else
    Result = VarToValueType(AValue);
}

double TcxCustomSpinEditProperties::GetIncrement(TcxSpinEditButton AButton) {
  // Backward steps come out negative, so a caller adds the result whatever the direction. A
  // negative Increment thereby reverses both buttons of the pair.
  switch (AButton) {
    case sebBackward: return -FIncrement;
    case sebForward: return FIncrement;
    case sebFastBackward: return -FLargeIncrement;
    case sebFastForward: return FLargeIncrement;
  }
  // Reached by values outside the four enumerators, which the fixed underlying type of the enum
  // allows.
  throw EzqException(u"TcxCustomSpinEditProperties.GetIncrement fails");
}

// Rounds for vtInt but still returns a double that can be cast to Int64. NaN, infinities and
// numbers outside the range all give -2^63, which is exact as a double and keeps the later cast
// defined; 9.3e18, for example, gives -2^63.
double TcxCustomSpinEditProperties::RoundToValueType(TcxSpinEditValueType AValueType, double AValue) {
  if (AValueType == vtFloat) return AValue;
  constexpr double outOfRange = -cxSpinInt64Limit;
  if (!std::isfinite(AValue)) return outOfRange;
  // The default rounding mode sends halves to the even neighbour.
  const double rounded = std::nearbyint(AValue);
  // The limits are tested unequally because Int64 includes -2^63 but ends at 2^63 - 1. The test
  // comes after rounding, as it is the rounded number that gets cast.
  if (rounded < -cxSpinInt64Limit || rounded >= cxSpinInt64Limit) return outOfRange;
  return rounded;
}

Variant TcxCustomSpinEditProperties::VarToValueType(const Variant& AValue) {
  // Text, null and other non-numeric values pass through, so callers can apply this without
  // testing first.
  if (!cxVariants::HasNumericType(AValue)) return AValue;
  if (ValueType() == vtFloat) return Variant(AValue.AsDouble());
  // Ordinals skip the detour over double, which has 53 bits of precision: 9007199254740993 would
  // come back as 9007199254740992.
  if (VarIsOrdinal(AValue)) return Variant(AValue.AsInt64());
  const double rounded = RoundToValueType(vtInt, AValue.AsDouble());
  return Variant(static_cast<Int64>(rounded));
}

// Leaves Value untouched on failure; ValidateDisplayValue depends on this when it falls back to
// another value. The text is not trimmed here, the callers do that.
bool TcxCustomSpinEditProperties::TryTextToValue(const String& AText, Variant& Value) {
  if (ValueType() == vtFloat) {
    Double d = 0;
    // NaN and infinities are refused even if the conversion accepts them, because they cannot be
    // ordered or stepped sensibly within bounds.
    if (!TryStrToFloat(AText, d, FormatSettings()) || !std::isfinite(d) || d < -cxSpinFloatMax || d > cxSpinFloatMax)
      return false;
    Value = Variant(d);
    return true;
  }
  Int64 i = 0;
  if (!TryStrToInt64(AText, i)) return false;
  Value = Variant(i);
  return true;
}

namespace {

bool SpinLess(const Variant& A, const Variant& B) {
  // Two ordinals are compared as Int64, since neighbours above 2^53 can be equal as doubles. One
  // fractional operand is enough to compare both as doubles.
  if (VarIsOrdinal(A) && VarIsOrdinal(B)) return A.AsInt64() < B.AsInt64();
  return A.AsDouble() < B.AsDouble();
}

}  // namespace

// Clips to the inclusive bounds: with 0 and 100, -1 gives 0, 100 stays and 101 gives 100. It does
// not ask GetBoundsMode, so whoever calls it decides whether clipping is wanted. A non-numeric
// value is returned as it came.
Variant TcxCustomSpinEditProperties::LimitValue(const Variant& AValue) {
  if (!cxVariants::HasNumericType(AValue)) return AValue;
  Variant minValue, maxValue;
  GetMinValueVariant(minValue);
  GetMaxValueVariant(maxValue);
  if (SpinLess(AValue, minValue)) return minValue;
  if (SpinLess(maxValue, AValue)) return maxValue;
  return AValue;
}

TcxEditClassRef TcxCustomSpinEditProperties::GetContainerClass() {
  // The class and its factory must name the same editor type, as they are handed over as a pair.
  return {TcxSpinEdit::StaticClass(), &TcxSpinEdit::New};
}

TcxEditViewDataClass TcxCustomSpinEditProperties::GetViewDataClass() { return &TcxSpinEditViewData::New; }

TcxContainer::TViewInfoFactory TcxCustomSpinEditProperties::GetViewInfoClass() {
  return []() -> TcxContainerViewInfo* { return new TcxSpinEditViewInfo; };
}

TcxDataEditValueSource TcxCustomSpinEditProperties::GetEditValueSource(bool AEditFocused) {
  IcxEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // The provider's formatted text is taken only while the editor is not focused and no
  // DisplayFormat is assigned here. The null test has to precede the call on the provider.
  if (!AEditFocused && !AssignedValues()->DisplayFormat() && provider && provider->IsDisplayFormatDefined(true))
    return evsText;
  return evsValue;
}

Variant TcxCustomSpinEditProperties::GetEmptyDisplayValue() {
  Variant display;
  // An empty value shows as zero moved into the bounds, so with a minimum of 5 the display is that
  // of 5.
  PrepareDisplayValue(LimitValue(VarToValueType(Variant(Integer(0)))), display, false);
  return display;
}

bool TcxCustomSpinEditProperties::IsDisplayValueValid(Variant& ADisplayValue, bool AEditFocused) {
  // The base class's checks come first, and its refusal is final.
  if (!TcxCustomMaskEditProperties::IsDisplayValueValid(ADisplayValue, AEditFocused)) return false;
  if (!ChecksDisplayValue()) return true;
  try {
    const String text = Trim(VarToStr(ADisplayValue));
    // Blank text is accepted; ValidateDisplayValue later turns it into a number.
    if (text.empty()) return true;
    Variant value;
    if (!TryTextToValue(text, value)) return false;
    const Variant limited = LimitValue(value);
    if (!cxEdit::VarEqualsForEdit(limited, value)) PrepareDisplayValue(value, ADisplayValue, AEditFocused);
    // A number outside the bounds is not refused here. ValidateDisplayValue decides between
    // clipping it and reporting an error.
    return true;
  } catch (const EConvertError&) {
    // Conversion errors mean an invalid value and become False; exceptions of other types still
    // leave the method.
    return false;
  } catch (const EVariantError&) {
    return false;
  }
}

// Converts as well as tests: on success EditValue may hold a number where text came in. Bounds
// play no part in the answer.
bool TcxCustomSpinEditProperties::IsEditValueValid(Variant& EditValue, bool AEditFocused) {
  try {
    if (VarIsStr(EditValue)) {
      const String text = Trim(EditValue.AsString());
      if (!text.empty()) {
        Variant value;
        if (!TryTextToValue(text, value)) return false;
        EditValue = value;
      }
    } else if (!VarIsNull(EditValue) && !VarIsEmpty(EditValue) && !cxVariants::HasNumericType(EditValue) &&
               !VarIsType(EditValue, varDate)) {
      // Dates are let through besides numbers, null and unassigned; any other kind of value is
      // refused.
      return false;
    }
    Variant prepared;
    // The result is not used. The call matters because PrepareSpinValue is virtual and a
    // conversion error raised by an override makes the value invalid.
    PrepareSpinValue(EditValue, prepared);
    // Null and unassigned stay as they are instead of becoming zero, so an empty value remains
    // distinguishable in the data.
    if (!VarIsNull(EditValue) && !VarIsEmpty(EditValue)) EditValue = VarToValueType(EditValue);
    return true;
  } catch (const EConvertError&) {
    return false;
  } catch (const EVariantError&) {
    return false;
  }
}

void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // Null when there is no editor or it is no spin editor; the text then has to be parsed without a
  // handler or a last value.
  auto* spin = dynamic_cast<TcxCustomSpinEdit*>(AEdit);
  Variant value;
  bool parsed = true;
  if (spin && !spin->FIsCustomText) {
    // Without typed text the number itself is used. Parsing the display text again could lose
    // digits that its format does not show.
    value = spin->FInternalValue;
  } else {
    const String text = VarToStr(ADisplayValue);
    if (!Trim(text).empty()) {
      parsed = TryTextToValue(Trim(text), value);
      // The handler is the second attempt, after the normal parser has failed, and it receives the
      // text untrimmed.
      if (!parsed && spin) {
        String error;
        parsed = spin->ParseWithHandler(text, value, error);
        // With ExceptionOnInvalidInput off, a failed parse raises no error and the last value is
        // restored below.
        if (!parsed && ExceptionOnInvalidInput()) {
          AError = true;
          AErrorText = error.empty() ? cxEditConsts::ResolveString(cxSSpinEditInvalidNumericValue) : error;
        }
      }
      // TryTextToValue and the handler gave no number, so the editor returns to the value it had
      // before the typing.
      if (!parsed && spin) value = spin->FInternalValue;
    }
  }
  // Blank text ends here as zero moved into the bounds. With a minimum of 5, clearing the text
  // gives 5, so ExceptionOnInvalidInput reports no range error for it.
  if (VarIsNull(value) || VarIsEmpty(value)) value = LimitValue(VarToValueType(Variant(Integer(0))));
  value = VarToValueType(value);
  if (!ExceptionOnInvalidInput()) {
    // The lenient mode corrects instead of complaining: with a maximum of 100, a typed 250 becomes
    // 100 and the text is rewritten to match.
    value = LimitValue(value);
    if (spin) {
      String text;
      spin->ValueToDisplayText(value, text);
      ADisplayValue = Variant(text);
    } else {
      PrepareDisplayValue(value, ADisplayValue, true);
    }
  } else if (parsed && !cxEdit::VarEqualsForEdit(LimitValue(value), value)) {
    // Needs a successful parse, so the message of a failed one is not replaced by the range
    // message.
    AError = true;
    AErrorText = cxEditConsts::ResolveString(cxSEditValueOutOfBounds);
  }
  // The base class runs last and gets the final text together with any error already set.
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---- the filter editor ----

TcxCustomFilterEditHelperClass TcxFilterSpinEditHelper::Class() {
  // One shared instance, so registering and unregistering pass the same pointer.
  static const TcxFilterSpinEditHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterSpinEditHelper::GetFilterEditClass() const {
  return {TcxSpinEdit::StaticClass(), &TcxSpinEdit::New};
}

TcxFilterControlOperators TcxFilterSpinEditHelper::GetSupportedFilterOperators(TcxCustomEditProperties*,
                                                                               TcxValueTypeClass,
                                                                               bool AExtendedSet) const {
  return ComparisonFilterOperators(AExtendedSet);
}

void TcxFilterSpinEditHelper::InitializeProperties(TcxCustomEditProperties* AProperties,
                                                   TcxCustomEditProperties* AEditProperties, bool AHasButtons) const {
  TcxFilterMaskEditHelper::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  // Comes after the base initialization so that it wins: a filter value must be typable even where
  // the column's editor forbids typing.
  if (auto* properties = dynamic_cast<TcxCustomSpinEditProperties*>(AProperties)) properties->SetCanEdit(true);
}

// ---- the unit ----

namespace cxSpinEdit {

Variant TypeMaxValue(TcxSpinEditValueType AType) {
  // The integer limit is made from Int64 directly, because 2^63 - 1 has no exact double.
  return AType == vtInt ? Variant(std::numeric_limits<Int64>::max()) : Variant(cxSpinFloatMax);
}

Variant TypeMinValue(TcxSpinEditValueType AType) {
  return AType == vtInt ? Variant(std::numeric_limits<Int64>::min()) : Variant(-cxSpinFloatMax);
}

namespace {

void RegisterSpinEdit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxSpinEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositorySpinItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxSpinEditProperties::StaticClass(),
                                                             TcxFilterSpinEditHelper::Class());
  RegisterClass(TcxSpinEdit::StaticClass());
}

void UnregisterSpinEdit() {
  // Must mirror RegisterSpinEdit entry for entry, or a registry would keep a class after the unit
  // has shut down.
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxSpinEditProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxSpinEditProperties::StaticClass(),
                                                               TcxFilterSpinEditHelper::Class());
  UnRegisterClass(TcxSpinEdit::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The mask editor's unit is entered first, as the spin editor's classes descend from it. The
  // call after it needs its leading colons, because this function hides the global one of the same
  // name.
  cxMaskEdit::RegisterUnit();
  ::RegisterUnit(u"cxSpinEdit", &RegisterSpinEdit, &UnregisterSpinEdit);
}

}  // namespace cxSpinEdit
