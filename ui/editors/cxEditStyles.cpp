// Edit styles: the editors' own style values resolved through the state's
// base style, a style controller and built-in fallbacks; and the controller
// of edit styles.

#include <iterator>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "ui/editors/cxEdit.h"
#include "ui/controlbase/cxContainer.h"

namespace {
const char16_t* const kButtonStyleNames[] = {u"btsDefault", u"bts3D",        u"btsFlat",    u"btsSimple",
                                             u"btsHotFlat", u"btsUltraFlat", u"btsOffice11"};
const char16_t* const kButtonTransparencyNames[] = {u"ebtNone", u"ebtInactive", u"ebtAlways", u"ebtHideInactive",
                                                    u"ebtHideUnselected"};
const char16_t* const kGradientDirectionNames[] = {u"dirNone", u"dirLeft", u"dirRight", u"dirUp", u"dirDown"};
const char16_t* const kPopupBorderStyleNames[] = {u"epbsDefault", u"epbsSingle", u"epbsFrame3D", u"epbsFlat"};
// Indexed by the distance from esvButtonStyle, so the order here must follow the order of the
// style value constants.
const char16_t* const kEditValueNames[] = {u"ButtonStyle",     u"ButtonTransparency", u"PopupBorderStyle",
                                           u"GradientButtons", u"Gradient",           u"GradientDirection"};

TcxCustomEditStyle* AsEditStyle(TObject* o) { return static_cast<TcxCustomEditStyle*>(o); }

// Written when set on this style and, on an editor's style, when the editor
// publishes the value for the style's state.
template <TcxContainerStyleValue V>
bool EditValueStored(TObject* o) {
  // A value that was never set on this style is not written, and neither is one on a direct access
  // style.
  TcxCustomEditStyle* style = AsEditStyle(o);
  if (!(style->AssignedValues() & cxContainerStyleValueMask(V)) || style->DirectAccessMode()) return false;
  TcxContainer* container = style->Container();
  // A style without a container, such as one that belongs to a controller, has no editor to ask,
  // so being assigned is enough.
  if (!container) return true;
  String name;
  style->GetStyleValueName(V, name);
  return container->IsStylePropertyPublished(name, style->State() != csNormal);
}

// NoDefault leaves the decision to the stored function. An assigned value that equals the built-in
// one, such as btsDefault, is therefore still written, and after loading it goes on overriding the
// controller.
constexpr TPropInfo EditStyleProps[] = {
    QV_PROP_ENUM(TcxEditStyle, ButtonStyle, &cxEditButtonStyleInfo, btsDefault)
        .NoDefault()
        .WithStored(&EditValueStored<esvButtonStyle>),
    QV_PROP_ENUM(TcxEditStyle, ButtonTransparency, &cxEditButtonTransparencyInfo, ebtNone)
        .NoDefault()
        .WithStored(&EditValueStored<esvButtonTransparency>),
    QV_PROP_BOOL(TcxEditStyle, Gradient, false).NoDefault().WithStored(&EditValueStored<esvGradient>),
    QV_PROP_ENUM(TcxEditStyle, GradientDirection, &cxEditGradientDirectionInfo, dirDown)
        .NoDefault()
        .WithStored(&EditValueStored<esvGradientDirection>),
    QV_PROP_ENUM(TcxEditStyle, PopupBorderStyle, &cxEditPopupBorderStyleInfo, epbsDefault)
        .NoDefault()
        .WithStored(&EditValueStored<esvPopupBorderStyle>),
};

bool ControllerStyleStored(TObject*) { return true; }
constexpr TPropInfo ControllerProps[] = {
    QV_PROP_CLASS(TcxEditStyleController, Style, TcxEditStyle).WithStored(&ControllerStyleStored),
    QV_PROP_CLASS(TcxEditStyleController, StyleDisabled, TcxEditStyle),
    QV_PROP_CLASS(TcxEditStyleController, StyleFocused, TcxEditStyle),
    QV_PROP_CLASS(TcxEditStyleController, StyleHot, TcxEditStyle),
    QV_PROP_EVENT(TcxEditStyleController, OnStyleChanged),
};
}  // namespace

// The last number is the length of the name table and is kept by hand: a name added to a table
// above needs its count raised here as well.
const TEnumInfo cxEditButtonStyleInfo{u"TcxEditButtonStyle", kButtonStyleNames, 7};
const TEnumInfo cxEditButtonTransparencyInfo{u"TcxEditButtonTransparency", kButtonTransparencyNames, 5};
const TEnumInfo cxEditGradientDirectionInfo{u"TcxEditGradientDirection", kGradientDirectionNames, 5};
const TEnumInfo cxEditPopupBorderStyleInfo{u"TcxEditPopupBorderStyle", kPopupBorderStyleNames, 4};

QV_CLASS_IMPL(TcxCustomEditStyle, TcxContainerStyle)
QV_CLASS_IMPL_PUBLISHED(TcxEditStyle, TcxCustomEditStyle, EditStyleProps)
QV_CLASS_IMPL_PUBLISHED(TcxEditStyleController, TcxStyleController, ControllerProps)

// ---- TcxCustomEditStyle ------------------------------------------------------------

TcxCustomEditStyle::TcxCustomEditStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                       TcxContainerStateItem AState)
    : TcxContainerStyle(AOwner, ADirectAccessMode, AParentStyle, AState) {
  // The container style took its own default controller while this class was
  // not yet built: ask again with the edit style's answer (none in direct
  // access).
  if (IsBaseStyle()) SetStyleController(nullptr);
}

// Null when the style has no container or the container is not an edit, so callers must check the
// result.
TcxCustomEdit* TcxCustomEditStyle::Edit() const { return dynamic_cast<TcxCustomEdit*>(Container()); }

bool TcxCustomEditStyle::GetStyleValueName(TcxContainerStyleValue AStyleValue, String& AName) {
  // The first test keeps the index from going negative and the second keeps it inside the name
  // table. Values outside that range are left to the container style.
  if (AStyleValue >= esvButtonStyle && AStyleValue < esvButtonStyle + Integer(std::size(kEditValueNames))) {
    AName = kEditValueNames[AStyleValue - esvButtonStyle];
    return true;
  }
  return TcxContainerStyle::GetStyleValueName(AStyleValue, AName);
}

// The constructor relies on this answer when it asks again for a controller. The edit is looked up
// through the base style, so a state style gets the same answer as its base style.
TcxStyleController* TcxCustomEditStyle::GetDefaultStyleController() {
  if (DirectAccessMode()) return nullptr;
  // In-place editors follow only what their host gives them.
  TcxCustomEdit* edit = EditBaseStyle()->Edit();
  if (edit && edit->IsInplace()) return nullptr;
  return cxEdit::SharedEditStyleController();
}

// The value of this style, else of the controller's style of the same state
// (which may follow its own controller).
template <class T>
bool TcxCustomEditStyle::LookupValue(TcxContainerStyleValue AValue, T TcxCustomEditStyle::*AField, T& AResult) {
  // An own value ends the search. Otherwise the call repeats on the controller's style, so an
  // editor's hot style asks its controller's hot style, then that controller's own controller.
  // AResult is written only when the answer is true.
  if (IsOwnValueAssigned(AValue)) {
    AResult = this->*AField;
    return true;
  }
  auto* style = dynamic_cast<TcxCustomEditStyle*>(ControllerStyle());
  // Comparing with this stops endless recursion where a style turns out to be its own controller's
  // style. The cast gives null for a missing controller style or one that is not an edit style,
  // and the search then ends with false.
  return style && style != this && style->LookupValue(AValue, AField, AResult);
}

template <class T>
T TcxCustomEditStyle::ReadValue(TcxContainerStyleValue AValue, T TcxCustomEditStyle::*AField,
                                T (TcxCustomEditStyle::*AFallback)()) {
  // Direct access styles do not look at controllers: it is either their own field or the fallback.
  if (DirectAccessMode()) return IsOwnValueAssigned(AValue) ? this->*AField : (this->*AFallback)();
  // Left uninitialized on purpose: it is read only when LookupValue returned true and so has
  // filled it.
  T result;
  return LookupValue(AValue, AField, result) ? result : (this->*AFallback)();
}

// Tells whether the value is set here or along the controller chain. The fallback to the base
// style does not count, so a state style can answer false and still read a value that its base
// style has set. The value found is thrown away.
bool TcxCustomEditStyle::IsValueAssigned(TcxContainerStyleValue AValue) {
  switch (AValue) {
    case esvButtonStyle: {
      TcxEditButtonStyle v;
      return LookupValue(AValue, &TcxCustomEditStyle::FButtonStyle, v);
    }
    case esvButtonTransparency: {
      TcxEditButtonTransparency v;
      return LookupValue(AValue, &TcxCustomEditStyle::FButtonTransparency, v);
    }
    case esvPopupBorderStyle: {
      TcxEditPopupBorderStyle v;
      return LookupValue(AValue, &TcxCustomEditStyle::FPopupBorderStyle, v);
    }
    // Both values are bool and share one branch; the field still has to match the value asked for.
    case esvGradientButtons:
    case esvGradient: {
      bool v;
      return LookupValue(
          AValue, AValue == esvGradient ? &TcxCustomEditStyle::FGradient : &TcxCustomEditStyle::FGradientButtons, v);
    }
    case esvGradientDirection: {
      TcxEditGradientDirection v;
      return LookupValue(AValue, &TcxCustomEditStyle::FGradientDirection, v);
    }
    default: return TcxContainerStyle::IsValueAssigned(AValue);
  }
}

// Controllers are asked before the base style. If the editor's base style has btsFlat and the
// controller's hot style has bts3D, the editor's hot style reads bts3D; with nothing set on the
// controller's hot style, it reads btsFlat.
TcxEditButtonStyle TcxCustomEditStyle::GetButtonStyle() {
  return ReadValue(esvButtonStyle, &TcxCustomEditStyle::FButtonStyle, &TcxCustomEditStyle::GetFallbackButtonStyle);
}
TcxEditButtonTransparency TcxCustomEditStyle::GetButtonTransparency() {
  return ReadValue(esvButtonTransparency, &TcxCustomEditStyle::FButtonTransparency,
                   &TcxCustomEditStyle::GetFallbackButtonTransparency);
}
bool TcxCustomEditStyle::GetGradient() {
  return ReadValue(esvGradient, &TcxCustomEditStyle::FGradient, &TcxCustomEditStyle::GetFallbackGradient);
}
bool TcxCustomEditStyle::GetGradientButtons() {
  return ReadValue(esvGradientButtons, &TcxCustomEditStyle::FGradientButtons,
                   &TcxCustomEditStyle::GetFallbackGradientButtons);
}
TcxEditGradientDirection TcxCustomEditStyle::GetGradientDirection() {
  return ReadValue(esvGradientDirection, &TcxCustomEditStyle::FGradientDirection,
                   &TcxCustomEditStyle::GetFallbackGradientDirection);
}
TcxEditPopupBorderStyle TcxCustomEditStyle::GetPopupBorderStyle() {
  return ReadValue(esvPopupBorderStyle, &TcxCustomEditStyle::FPopupBorderStyle,
                   &TcxCustomEditStyle::GetFallbackPopupBorderStyle);
}

// A state style falls back on its base style's value.
TcxEditButtonStyle TcxCustomEditStyle::GetFallbackButtonStyle() {
  // The base style's getter is called, not its field, so that the base style searches its own
  // controllers too. Its own fallback is the constant, which ends the recursion.
  return IsBaseStyle() ? btsDefault : EditBaseStyle()->GetButtonStyle();
}
TcxEditButtonTransparency TcxCustomEditStyle::GetFallbackButtonTransparency() {
  return IsBaseStyle() ? ebtNone : EditBaseStyle()->GetButtonTransparency();
}
bool TcxCustomEditStyle::GetFallbackGradient() { return IsBaseStyle() ? false : EditBaseStyle()->GetGradient(); }
bool TcxCustomEditStyle::GetFallbackGradientButtons() {
  return IsBaseStyle() ? false : EditBaseStyle()->GetGradientButtons();
}
TcxEditGradientDirection TcxCustomEditStyle::GetFallbackGradientDirection() {
  return IsBaseStyle() ? dirDown : EditBaseStyle()->GetGradientDirection();
}
TcxEditPopupBorderStyle TcxCustomEditStyle::GetFallbackPopupBorderStyle() {
  return IsBaseStyle() ? epbsDefault : EditBaseStyle()->GetPopupBorderStyle();
}

// Writes to this style itself, unlike the setters below that go through WriteBaseValue, so each
// state can have a button style of its own.
void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle Value) {
  // Equal values are skipped only when already assigned. Setting btsDefault on a style that never
  // had a value must still mark it assigned, or the controller's value would keep winning.
  if (IsOwnValueAssigned(esvButtonStyle) && FButtonStyle == Value) return;
  FButtonStyle = Value;
  SetOwnValueAssigned(esvButtonStyle, true);
  MarkChanged();
}

// Stores the value on the base style whichever state style is written to, so setting Gradient on a
// hot style changes the base style. The state style then reads it back through its fallback,
// unless it or a controller supplies a value first.
template <class T>
void TcxCustomEditStyle::WriteBaseValue(TcxContainerStyleValue AValue, T TcxCustomEditStyle::*AField, T Value) {
  TcxCustomEditStyle* base = EditBaseStyle();
  if (base->IsOwnValueAssigned(AValue) && base->*AField == Value) return;
  base->*AField = Value;
  base->SetOwnValueAssigned(AValue, true);
  base->MarkChanged();
}

void TcxCustomEditStyle::SetButtonTransparency(TcxEditButtonTransparency Value) {
  WriteBaseValue(esvButtonTransparency, &TcxCustomEditStyle::FButtonTransparency, Value);
}
void TcxCustomEditStyle::SetGradient(bool Value) { WriteBaseValue(esvGradient, &TcxCustomEditStyle::FGradient, Value); }
void TcxCustomEditStyle::SetGradientButtons(bool Value) {
  WriteBaseValue(esvGradientButtons, &TcxCustomEditStyle::FGradientButtons, Value);
}
void TcxCustomEditStyle::SetGradientDirection(TcxEditGradientDirection Value) {
  WriteBaseValue(esvGradientDirection, &TcxCustomEditStyle::FGradientDirection, Value);
}
void TcxCustomEditStyle::SetPopupBorderStyle(TcxEditPopupBorderStyle Value) {
  WriteBaseValue(esvPopupBorderStyle, &TcxCustomEditStyle::FPopupBorderStyle, Value);
}

// One flag held by the base style and shared by its states. It has no assigned mark and does not
// consult controllers.
bool TcxCustomEditStyle::PopupCloseButton() const { return EditBaseStyle()->FPopupCloseButton; }

void TcxCustomEditStyle::SetPopupCloseButton(bool Value) {
  TcxCustomEditStyle* base = EditBaseStyle();
  // With no assigned mark to set, comparing the values is enough to skip a write that changes
  // nothing.
  if (base->FPopupCloseButton == Value) return;
  base->FPopupCloseButton = Value;
  base->MarkChanged();
}

// The three setters run inside one update, and the scope guard ends that update even if a setter
// throws.
void TcxCustomEditStyle::Init(const TcxViewParams& AParams) {
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  SetColor(AParams.Color);
  SetFont(AParams.Font);
  SetTextColor(AParams.TextColor);
}

void TcxCustomEditStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomEditStyle*>(Source);
  // A source that is not an edit style has none of the edit fields, so the container style handles
  // it alone.
  if (!source) return TcxContainerStyle::Assign(Source);
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  // Fields are copied directly. The setters would mark each value as assigned, even those the
  // source never set, and most of them would write to the base style instead of this one.
  FButtonStyle = source->FButtonStyle;
  FButtonTransparency = source->FButtonTransparency;
  FGradient = source->FGradient;
  FGradientButtons = source->FGradientButtons;
  FGradientDirection = source->FGradientDirection;
  FPopupBorderStyle = source->FPopupBorderStyle;
  FPopupCloseButton = source->FPopupCloseButton;
  // Runs after the edit fields are in place, so anything it triggers already sees the new values.
  TcxContainerStyle::Assign(Source);
  MarkChanged();
}

// ---- TcxEditStyleController --------------------------------------------------------

TcxEditStyleController::TcxEditStyleController(TComponent* AOwner) : TcxStyleController(AOwner, &TcxEditStyle::New) {}
