// Container styles: ten values per style, each resolved through the style's
// own assignment, then its controller chain, then the state's fallback.

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/Filer.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/NumConv.h"
#include "ui/controlbase/cxContainer.h"

namespace {

// Indexed by TcxContainerStyleValue, and the same position gives the value's bit in the
// assigned-values mask: Color is entry 2 and so bit 0x4. The names must equal the published
// property names, because GetStyleValue finds values by them.
const char16_t* const StyleValueNames[] = {u"BorderColor", u"BorderStyle",      u"Color",  u"Edges",
                                           u"Font",        u"HotTrack",         u"Shadow", u"TextColor",
                                           u"TextStyle",   u"TransparentBorder"};
// Listed in the order of the enumeration. The count 7 below is written by hand and has to follow
// any change here.
const char16_t* const BorderStyleNames[] = {u"cbsNone", u"cbsSingle",    u"cbsThick",   u"cbsFlat",
                                            u"cbs3D",   u"cbsUltraFlat", u"cbsOffice11"};
const TEnumInfo BorderStyleInfo{u"TcxContainerBorderStyle", BorderStyleNames, 7};
const char16_t* const BorderNames[] = {u"bLeft", u"bTop", u"bRight", u"bBottom"};
const TEnumInfo BordersInfo{u"TcxBorder", BorderNames, 4};
const char16_t* const FontStyleNames[] = {u"fsBold", u"fsItalic", u"fsUnderline", u"fsStrikeOut"};
const TEnumInfo TextStyleInfo{u"TFontStyle", FontStyleNames, 4};

// Bits 2, 4, 7 and 8: 0x4 + 0x10 + 0x80 + 0x100.
constexpr TcxContainerStyleValues DirectAccessAssignedValues = 0x194;  // Color, Font, TextColor, TextStyle
// Bits 3, 4, 5, 6 and 9: Edges, Font, HotTrack, Shadow and TransparentBorder. The states other
// than normal take these from the base style, so they are not published there.
constexpr TcxContainerStyleValues NotPublishedExtendedStyleValues = 0x278;

// The state rows of the border-style mapping (normal and disabled keep the value).
constexpr TcxContainerBorderStyle HotBorderStyles[] = {cbsFlat, cbsThick,     cbsThick,   cbs3D,
                                                       cbs3D,   cbsUltraFlat, cbsOffice11};

// An unchecked cast, valid because the property table using it belongs to TcxContainerStyle.
TcxContainerStyle* AsStyle(TObject* o) { return static_cast<TcxContainerStyle*>(o); }

// A direct-access style only serves painting from what its user wrote; it is
// never part of a stored description, though it reads as all assigned.
bool ValueStored(TObject* o, TcxContainerStyleValue AValue) {
  TcxContainerStyle* style = AsStyle(o);
  if (!(style->AssignedValues() & cxContainerStyleValueMask(AValue)) || style->DirectAccessMode()) return false;
  TcxContainer* container = style->Container();
  // A style outside a container, such as one in a style controller, stores everything that is
  // assigned. Inside a container, the container may hide the property, and it is told whether this
  // is one of the extended (not normal) states.
  if (!container) return true;
  String name;
  style->GetStyleValueName(AValue, name);
  return container->IsStylePropertyPublished(name, style->State() != csNormal);
}

template <TcxContainerStyleValue V>
bool Stored(TObject* o) {
  return ValueStored(o, V);
}
// For properties that can be read and set but only mirror what is stored elsewhere.
bool NeverStored(TObject*) { return false; }
// The controller is held by the base style and shared by all states, so only the normal style
// writes it. StyleController() gives null for the default controller, which therefore is never
// written.
bool StyleControllerStored(TObject* o) { return AsStyle(o)->State() == csNormal && AsStyle(o)->StyleController(); }

// Most entries have no default value: whether one is stored depends on its assigned bit, so a
// value that equals the fallback is still kept once it has been set. AssignedValues itself is not
// stored, since the setters mark each value they receive.
const TPropInfo ContainerStyleProps[] = {
    TPropInfo{.Name = u"AssignedValues",
              .Kind = tkSet,
              .Enum = &ContainerStyleValueInfo,
              .GetOrd = [](TObject* o) -> Int64 { return AsStyle(o)->AssignedValues(); },
              .SetOrd = [](TObject* o, Int64 v) { AsStyle(o)->SetAssignedValues(TcxContainerStyleValues(v)); },
              .Stored = &NeverStored},
    QV_PROP_INT_ND(TcxContainerStyle, BorderColor).WithIdents(ColorIdentMap()).WithStored(&Stored<csvBorderColor>),
    QV_PROP_ENUM(TcxContainerStyle, BorderStyle, &BorderStyleInfo, 0).NoDefault().WithStored(&Stored<csvBorderStyle>),
    QV_PROP_INT_ND(TcxContainerStyle, Color).WithIdents(ColorIdentMap()).WithStored(&Stored<csvColor>),
    QV_PROP_SET(TcxContainerStyle, Edges, &BordersInfo, 0).NoDefault().WithStored(&Stored<csvEdges>),
    QV_PROP_CLASS(TcxContainerStyle, Font, TFont).WithStored(&Stored<csvFont>),
    QV_PROP_BOOL(TcxContainerStyle, HotTrack, true).NoDefault().WithStored(&Stored<csvHotTrack>),
    QV_PROP_CLASS(TcxContainerStyle, LookAndFeel, TcxLookAndFeel),
    QV_PROP_BOOL(TcxContainerStyle, Shadow, false).NoDefault().WithStored(&Stored<csvShadow>),
    QV_PROP_CLASS(TcxContainerStyle, StyleController, TcxStyleController).WithStored(&StyleControllerStored),
    QV_PROP_INT_ND(TcxContainerStyle, TextColor).WithIdents(ColorIdentMap()).WithStored(&Stored<csvTextColor>),
    QV_PROP_SET(TcxContainerStyle, TextStyle, &TextStyleInfo, 0).NoDefault().WithStored(&Stored<csvTextStyle>),
    QV_PROP_BOOL(TcxContainerStyle, TransparentBorder, true).NoDefault().WithStored(&Stored<csvTransparentBorder>),
};

const TPropInfo StyleControllerProps[] = {
    QV_PROP_BOOL(TcxStyleController, Scalable, true),
    QV_PROP_CLASS(TcxStyleController, FakeStyleController, TcxStyleController).WithStored(&NeverStored),
};

// Not owned here. Base styles with no controller of their own attach to it.
TcxStyleController* gSharedStyleController = nullptr;

}  // namespace

const TEnumInfo ContainerStyleValueInfo{u"TcxContainerStyleValue", StyleValueNames, 10};

QV_CLASS_IMPL_PUBLISHED(TcxContainerStyle, TcxInterfacedPersistent, ContainerStyleProps)
QV_CLASS_IMPL(TcxContainerStyles, TObject)
QV_CLASS_IMPL_PUBLISHED(TcxStyleController, TcxScalableComponent, StyleControllerProps)

TcxStyleController* cxContainer::SharedStyleController() { return gSharedStyleController; }
// Only replaces the pointer. A style picks up the new default when its SetStyleController next
// runs with null.
void cxContainer::SetSharedStyleController(TcxStyleController* AValue) { gSharedStyleController = AValue; }

// ---- TcxContainerStyle ---------------------------------------------------------------

TcxContainerStyle::TcxContainerStyle(TPersistent* AOwner, bool ADirectAccessMode, TcxContainerStyle* AParentStyle,
                                     TcxContainerStateItem AState)
    : TcxInterfacedPersistent(AOwner),
      FDirectAccessMode(ADirectAccessMode),
      FParentStyle(AParentStyle),
      FState(AState),
      FOwner(AOwner),
      FVisibleFont(std::make_unique<TFont>()) {
  // Only the base style owns a look and feel and a font; the other states reach both through
  // BaseStyle().
  if (IsBaseStyle()) {
    FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
    FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxContainerStyle::LookAndFeelChanged));
    // A direct-access style has no font of its own. SetFont later stores the caller's pointer.
    if (!FDirectAccessMode) {
      FOwnFont = std::make_unique<TFont>();
      StyleData.Font = FOwnFont.get();
      FOwnFont->OnChange = TNotifyEvent(this, &TcxContainerStyle::FontChanged);
    }
  }
  if (FDirectAccessMode) FAssignedValues = DirectAccessAssignedValues;
  // Null attaches the style to the shared default controller. It must come last, because attaching
  // uses the look and feel and copies the controller's font into the own font, and both are
  // created above.
  if (IsBaseStyle()) SetStyleController(nullptr);
}

TcxContainerStyle::~TcxContainerStyle() {
  // Set before detaching, because dropping the master look and feel may report a change, and
  // FlushChange must then no longer call the owner.
  FIsDestroying = true;
  if (IsBaseStyle() && FStyleController) FStyleController->DetachStyle(this);
  // The handlers point to this object, so they are cleared before the members are destroyed.
  if (FOwnFont) FOwnFont->OnChange = nullptr;
  if (FLookAndFeel) FLookAndFeel->SetOnChanged(nullptr);
}

// Null when the owner is not a container, for example for the styles of a style controller.
// Callers have to test it.
TcxContainer* TcxContainerStyle::Container() const { return dynamic_cast<TcxContainer*>(FOwner); }

void TcxContainerStyle::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  FlushChange();
}

// Every change goes through here. Inside an update it only sets FModified, so several changes lead
// to one notification when the last EndUpdate brings the count to zero.
void TcxContainerStyle::MarkChanged() {
  FModified = true;
  FlushChange();
}

void TcxContainerStyle::FlushChange() {
  if (!FModified || FUpdateCount != 0) return;
  // Cleared before the event, so that a change made by the handler counts as new and is reported
  // too.
  FModified = false;
  if (!FIsDestroying && !FDirectAccessMode) FOnChanged(this);
}

// The look and feel decides the default border style, so its change counts as a change of this
// style.
void TcxContainerStyle::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { MarkChanged(); }

void TcxContainerStyle::SetOwnValueAssigned(TcxContainerStyleValue AValue, bool AAssigned) {
  if (AAssigned) {
    FAssignedValues |= cxContainerStyleValueMask(AValue);
  } else {
    FAssignedValues &= ~cxContainerStyleValueMask(AValue);
  }
}

// Picks the controller's style for the same state: a hot-tracked style asks the controller's
// hot-tracked style, not its normal one.
TcxContainerStyle* TcxContainerStyle::ControllerStyle() {
  TcxStyleController* controller = ActiveStyleController();
  return controller ? controller->GetInternalStyle(FState) : nullptr;
}

// The common search: the own value if it is assigned, otherwise the same search in the
// controller's style, and so on along the chain. If nobody assigned the value, the result is false
// and AResult stays unset, so callers must use their fallback. The recursion ends because
// SetStyleController refuses chains that lead back to the style.
template <class T, class F>
bool TcxContainerStyle::Lookup(TcxContainerStyleValue AValue, T& AResult, const T& AOwn, F AControllerLookup) {
  if (IsOwnValueAssigned(AValue)) {
    AResult = AOwn;
    return true;
  }
  TcxContainerStyle* style = ControllerStyle();
  return style && style != this && (style->*AControllerLookup)(AResult);
}

bool TcxContainerStyle::LookupBorderColor(TColor& V) {
  return Lookup(csvBorderColor, V, FBorderColor, &TcxContainerStyle::LookupBorderColor);
}
bool TcxContainerStyle::LookupBorderStyle(TcxContainerBorderStyle& V) {
  return Lookup(csvBorderStyle, V, FBorderStyle, &TcxContainerStyle::LookupBorderStyle);
}
bool TcxContainerStyle::LookupColor(TColor& V) {
  return Lookup(csvColor, V, StyleData.Color, &TcxContainerStyle::LookupColor);
}
bool TcxContainerStyle::LookupEdges(TcxBorders& V) {
  return Lookup(csvEdges, V, FEdges, &TcxContainerStyle::LookupEdges);
}
// Yields a pointer to the font of whichever style assigned it, not a copy. Callers that keep the
// font must copy it.
bool TcxContainerStyle::LookupFont(TFont*& V) {
  return Lookup(csvFont, V, StyleData.Font, &TcxContainerStyle::LookupFont);
}
bool TcxContainerStyle::LookupHotTrack(bool& V) {
  return Lookup(csvHotTrack, V, FHotTrack, &TcxContainerStyle::LookupHotTrack);
}
bool TcxContainerStyle::LookupShadow(bool& V) {
  return Lookup(csvShadow, V, FShadow, &TcxContainerStyle::LookupShadow);
}
bool TcxContainerStyle::LookupTextColor(TColor& V) {
  return Lookup(csvTextColor, V, StyleData.FontColor, &TcxContainerStyle::LookupTextColor);
}
bool TcxContainerStyle::LookupTextStyle(TFontStyles& V) {
  return Lookup(csvTextStyle, V, FTextStyle, &TcxContainerStyle::LookupTextStyle);
}
bool TcxContainerStyle::LookupTransparentBorder(bool& V) {
  return Lookup(csvTransparentBorder, V, FTransparentBorder, &TcxContainerStyle::LookupTransparentBorder);
}

// ---- getters ----

TcxContainerStyleValues TcxContainerStyle::AssignedValues() const {
  if (!FDirectAccessMode) return FAssignedValues;
  const Integer count = const_cast<TcxContainerStyle*>(this)->GetStyleValueCount();
  // With ten values this gives (1 << 10) - 1 = 0x3FF, all ten bits. From 32 values on the shift
  // would be undefined, so every bit is set directly.
  return count >= 32 ? ~TcxContainerStyleValues(0) : (TcxContainerStyleValues(1) << count) - 1;
}

TColor TcxContainerStyle::GetColor() {
  if (FDirectAccessMode) return StyleData.Color;
  // For the normal style a container's ParentColor wins even over a colour assigned here or in a
  // controller. GetControlColor asks in the opposite order.
  if (IsBaseStyle()) {
    TcxContainer* container = Container();
    if (container && container->ParentColor() && container->Parent()) return container->Parent()->Color();
  }
  TColor result;
  return LookupColor(result) ? result : FallbackColor();
}

// An assigned colour comes first and the parent's colour only after it, and never for a container
// used in place.
TColor TcxContainerStyle::GetControlColor() {
  if (FDirectAccessMode) return StyleData.Color;
  TColor result;
  if (LookupColor(result)) return result;
  if (IsBaseStyle()) {
    TcxContainer* container = Container();
    if (container && !container->IsInplace() && container->ParentColor() && container->Parent())
      return container->Parent()->Color();
  }
  return FallbackColor();
}

TColor TcxContainerStyle::BorderColor() {
  if (FDirectAccessMode) return clDefault;
  TColor result;
  return LookupBorderColor(result) ? result : FallbackBorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::BorderStyle() {
  // Direct access does not ask the controller: the own value counts if assigned, otherwise the
  // look and feel's default.
  if (FDirectAccessMode) return IsOwnValueAssigned(csvBorderStyle) ? FBorderStyle : DefaultBorderStyle();
  TcxContainerBorderStyle result;
  return LookupBorderStyle(result) ? result : DefaultBorderStyle();
}

// Edges, like HotTrack, Shadow and TransparentBorder, are common to all states: the other states
// ask the base style here, and the setters write there.
TcxBorders TcxContainerStyle::Edges() {
  if (FDirectAccessMode) return {};
  if (!IsBaseStyle()) return BaseStyle()->Edges();
  TcxBorders result;
  return LookupEdges(result) ? result : FallbackEdges();
}

// There is one font for all states. No lookup is needed, because SyncFontFromController keeps a
// copy of the controller's font in it while none is assigned here.
TFont* TcxContainerStyle::Font() { return BaseStyle()->StyleData.Font; }

bool TcxContainerStyle::HotTrack() {
  if (FDirectAccessMode) return IsOwnValueAssigned(csvHotTrack) ? FHotTrack : FallbackHotTrack();
  if (!IsBaseStyle()) return BaseStyle()->HotTrack();
  bool result;
  return LookupHotTrack(result) ? result : FallbackHotTrack();
}

bool TcxContainerStyle::Shadow() {
  if (FDirectAccessMode) return false;
  if (!IsBaseStyle()) return BaseStyle()->Shadow();
  bool result;
  return LookupShadow(result) ? result : FallbackShadow();
}

bool TcxContainerStyle::TransparentBorder() {
  if (FDirectAccessMode) return true;
  if (!IsBaseStyle()) return BaseStyle()->TransparentBorder();
  bool result;
  return LookupTransparentBorder(result) ? result : FallbackTransparentBorder();
}

TColor TcxContainerStyle::GetTextColor() {
  if (FDirectAccessMode) return StyleData.FontColor;
  TColor result;
  return LookupTextColor(result) ? result : FallbackTextColor();
}

TFontStyles TcxContainerStyle::GetTextStyle() {
  // Here the text style is part of the font the user passed in, which may still be null.
  if (FDirectAccessMode) return StyleData.Font ? StyleData.Font->Style() : TFontStyles();
  TFontStyles result;
  return LookupTextStyle(result) ? result : FallbackTextStyle();
}

// Reports the default controller as null, so callers see only one that was chosen explicitly. Code
// that needs the controller in effect uses ActiveStyleController().
TcxStyleController* TcxContainerStyle::StyleController() {
  TcxStyleController* controller = BaseStyle()->FStyleController;
  return controller == GetDefaultStyleController() ? nullptr : controller;
}

TcxStyleController* TcxContainerStyle::GetDefaultStyleController() { return cxContainer::SharedStyleController(); }

TcxContainerStyleValues TcxContainerStyle::GetNotPublishedExtendedStyleValues() {
  return NotPublishedExtendedStyleValues;
}

// ---- fallbacks ----

TColor TcxContainerStyle::FallbackColor() {
  TcxContainer* container = BaseContainer();
  // Without a container the parent colour is taken as the default, so a base style there falls
  // back to clBtnFace.
  const bool parentColorDefault = !container || container->DefaultParentColor();
  if (IsBaseStyle()) return parentColorDefault ? clBtnFace : clWindow;
  // A control that is normally window-coloured turns to the button face when disabled. The other
  // states follow the base style's resolved colour.
  if (FState == csDisabled && !parentColorDefault) return clBtnFace;
  return BaseStyle()->Color();
}

TColor TcxContainerStyle::FallbackBorderColor() {
  // A disabled border is grey even when the normal style has a colour assigned; only a colour
  // assigned for the disabled state overrides it.
  if (FState == csDisabled) return clBtnShadow;
  return IsBaseStyle() ? clWindowFrame : BaseStyle()->BorderColor();
}

TcxContainerBorderStyle TcxContainerStyle::DefaultBorderStyle() {
  if (IsBaseStyle()) {
    // The base style takes its border from the look and feel. Kinds not listed get cbsUltraFlat.
    switch (LookAndFeel()->Kind()) {
      case lfFlat: return cbsFlat;
      case lfStandard: return cbs3D;
      case lfOffice11: return cbsOffice11;
      default: return cbsUltraFlat;
    }
  }
  const TcxContainerBorderStyle base = BaseStyle()->BorderStyle();
  // With hot tracking on, an active or hot state strengthens the base border: cbsNone becomes
  // cbsFlat, cbsSingle becomes cbsThick and cbsFlat becomes cbs3D. The table is indexed by the
  // base style's ordinal, so its order must match the enumeration.
  if ((FState == csActive || FState == csHotTrack) && HotTrack()) return HotBorderStyles[base];
  return base;
}

TColor TcxContainerStyle::FallbackTextColor() {
  if (FState == csDisabled) return clBtnShadow;
  // The base style has no text colour of its own unless one is assigned, so the colour of its font
  // shows through.
  if (IsBaseStyle()) return StyleData.Font ? StyleData.Font->Color() : clWindowText;
  return BaseStyle()->TextColor();
}

TFontStyles TcxContainerStyle::FallbackTextStyle() {
  if (IsBaseStyle()) return StyleData.Font ? StyleData.Font->Style() : TFontStyles();
  return BaseStyle()->TextStyle();
}

// ---- setters ----

template <class T>
void TcxContainerStyle::StoreValue(T& AField, const T& AValue, TcxContainerStyleValue AStyleValue) {
  // Skipped only if the value is both assigned and equal. Setting a value that equals the current
  // fallback still marks it, and from then on it no longer follows the controller.
  if (IsOwnValueAssigned(AStyleValue) && AField == AValue) return;
  AField = AValue;
  SetOwnValueAssigned(AStyleValue, true);
  MarkChanged();
}

void TcxContainerStyle::SetBorderColor(TColor Value) { StoreValue(FBorderColor, Value, csvBorderColor); }

void TcxContainerStyle::SetBorderStyle(TcxContainerBorderStyle Value) {
  StoreValue(FBorderStyle, Value, csvBorderStyle);
}

void TcxContainerStyle::SetColor(TColor Value) { StoreValue(StyleData.Color, Value, csvColor); }

void TcxContainerStyle::SetTextColor(TColor Value) {
  // Compares with the resolved colour, which for an assigned value is the stored one.
  if (IsOwnValueAssigned(csvTextColor) && GetTextColor() == Value) return;
  StyleData.FontColor = Value;
  SetOwnValueAssigned(csvTextColor, true);
  MarkChanged();
}

void TcxContainerStyle::SetTextStyle(TFontStyles Value) {
  // For a direct-access style the getter reads the style of the font in use, so that is what the
  // new value is compared with.
  if (IsOwnValueAssigned(csvTextStyle) && GetTextStyle() == Value) return;
  FTextStyle = Value;
  SetOwnValueAssigned(csvTextStyle, true);
  MarkChanged();
}

void TcxContainerStyle::SetEdges(TcxBorders Value) {
  // Forwarded, so setting this through a hot or disabled style changes all states at once.
  if (!IsBaseStyle()) return BaseStyle()->SetEdges(Value);
  StoreValue(FEdges, Value, csvEdges);
}

void TcxContainerStyle::SetHotTrack(bool Value) {
  if (!IsBaseStyle()) return BaseStyle()->SetHotTrack(Value);
  StoreValue(FHotTrack, Value, csvHotTrack);
}

void TcxContainerStyle::SetShadow(bool Value) {
  if (!IsBaseStyle()) return BaseStyle()->SetShadow(Value);
  StoreValue(FShadow, Value, csvShadow);
}

void TcxContainerStyle::SetTransparentBorder(bool Value) {
  if (!IsBaseStyle()) return BaseStyle()->SetTransparentBorder(Value);
  StoreValue(FTransparentBorder, Value, csvTransparentBorder);
}

void TcxContainerStyle::SetFont(TFont* Value) {
  if (FDirectAccessMode) {
    // The pointer is kept, not the contents, so the font must outlive its use here. No change is
    // reported.
    StyleData.Font = Value;
    return;
  }
  if (!IsBaseStyle()) return BaseStyle()->SetFont(Value);
  // The contents are copied, and the caller keeps its font. With null the present font stays as it
  // is but is marked as assigned, so it stops following the controller.
  if (Value) FOwnFont->Assign(Value);
  SetOwnValueAssigned(csvFont, true);
  MarkChanged();
}

void TcxContainerStyle::SetAssignedValues(TcxContainerStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  // Clearing the font bit must bring back the controller's or default font, because Font() returns
  // the own copy without a lookup.
  if (IsBaseStyle()) SyncFontFromController();
  MarkChanged();
}

void TcxContainerStyle::SetLookAndFeel(TcxLookAndFeel* Value) { LookAndFeel()->Assign(Value); }

void TcxContainerStyle::SetStyleController(TcxStyleController* Value) {
  if (!IsBaseStyle()) return BaseStyle()->SetStyleController(Value);
  TcxStyleController* defaultController = GetDefaultStyleController();
  // The styles of the default controller itself must not follow that controller.
  if (defaultController && static_cast<TPersistent*>(defaultController) == FOwner) return;
  if (!Value) Value = defaultController;
  // A chain that leads back to this style would make every lookup endless.
  for (TcxStyleController* c = Value; c; c = c->Style()->StyleController())
    if (c->Style() == this) return;
  if (Value == FStyleController) return;
  // The old controller goes first: DetachStyle clears the master look and feel, which would undo
  // the one set by AttachStyle if the order were reversed.
  if (FStyleController) FStyleController->DetachStyle(this);
  FStyleController = Value;
  if (FStyleController) FStyleController->AttachStyle(this);
  StyleControllerChanged();
}

// Runs when the controller is replaced and when its styles change. The font is copied over first,
// so that handlers of the change already see it.
void TcxContainerStyle::StyleControllerChanged() {
  SyncFontFromController();
  MarkChanged();
}

// Called by a controller's destructor for each listener. Going back to the default controller also
// takes this style off the dying controller's list.
void TcxContainerStyle::StyleControllerFreed(TcxStyleController* AStyleController) {
  if (ActiveStyleController() == AStyleController) SetStyleController(nullptr);
  // The default controller itself going: nothing to go back to.
  if (ActiveStyleController() == AStyleController) {
    AStyleController->DetachStyle(BaseStyle());
    BaseStyle()->FStyleController = nullptr;
  }
}

// ---- fonts ----

void TcxContainerStyle::FontChanged(TObject*) {
  // The lock separates edits from outside, which make the font an assigned value, from copies made
  // by this class, which must not.
  if (FFontAssignedValueLockCount == 0) SetOwnValueAssigned(csvFont, true);
  MarkChanged();
}

void TcxContainerStyle::SyncFontFromController() {
  // An assigned font is the style's own and is never overwritten. States other than normal have no
  // own font and stop here as well.
  if (FDirectAccessMode || !FOwnFont || IsOwnValueAssigned(csvFont)) return;
  // Assign raises FontChanged. Without the lock the copied font would be marked as assigned and
  // would never follow the controller again.
  ++FFontAssignedValueLockCount;
  TFont* font = nullptr;
  TcxContainerStyle* style = ControllerStyle();
  if (style && style != this && style->LookupFont(font) && font) {
    FOwnFont->Assign(font);
  } else {
    TcxContainer* container = Container();
    // With ParentFont the font is the container's affair and is left alone; otherwise it returns
    // to a default font.
    if (!container || !container->ParentFont()) {
      TFont defaultFont;
      FOwnFont->Assign(&defaultFont);
    }
  }
  --FFontAssignedValueLockCount;
}

// Builds the font for painting: the shared font with this state's resolved colour and style. The
// result belongs to the style and is overwritten by the next call, so it must be neither freed nor
// kept. Since it is a separate object, the changes do not touch the real font or mark it as
// assigned.
TFont* TcxContainerStyle::GetVisibleFont() {
  if (TFont* font = Font()) FVisibleFont->Assign(font);
  FVisibleFont->SetColor(TextColor());
  FVisibleFont->SetStyle(TextStyle());
  return FVisibleFont.get();
}

// ---- questions ----

bool TcxContainerStyle::HasBorder() { return IsBaseStyle() ? true : BaseStyle()->HasBorder(); }

bool TcxContainerStyle::IsValueAssigned(TcxContainerStyleValue AValue) {
  TColor color;
  TcxContainerBorderStyle borderStyle;
  TcxBorders edges;
  TFont* font;
  bool flag;
  TFontStyles textStyle;
  switch (AValue) {
    case csvBorderColor: return LookupBorderColor(color);
    case csvBorderStyle: return LookupBorderStyle(borderStyle);
    case csvColor: return LookupColor(color);
    case csvEdges: return LookupEdges(edges);
    case csvFont: return LookupFont(font);
    case csvHotTrack: return LookupHotTrack(flag);
    case csvShadow: return LookupShadow(flag);
    case csvTextColor: return LookupTextColor(color);
    case csvTextStyle: return LookupTextStyle(textStyle);
    default: return false;
  }
}

bool TcxContainerStyle::GetStyleValueName(TcxContainerStyleValue AStyleValue, String& AName) {
  const bool found = AStyleValue >= 0 && AStyleValue < Integer(std::size(StyleValueNames));
  // An index outside the names gives an empty string and false.
  AName = found ? String(StyleValueNames[AStyleValue]) : String();
  return found;
}

bool TcxContainerStyle::GetStyleValue(const String& APropertyName, TcxContainerStyleValue& AStyleValue) {
  // Searches up to GetStyleValueCount() and through GetStyleValueName(), ignoring case.
  // AStyleValue is written only on success.
  for (Integer i = 0; i < GetStyleValueCount(); ++i) {
    String name;
    if (GetStyleValueName(i, name) && SameText(name, APropertyName)) {
      AStyleValue = i;
      return true;
    }
  }
  return false;
}

bool TcxContainerStyle::IsExtendedStylePropertyPublished(const String& APropertyName) {
  // These two belong to the base style, so the other states do not publish them.
  if (SameText(APropertyName, u"LookAndFeel") || SameText(APropertyName, u"StyleController")) return false;
  TcxContainerStyleValue value;
  // A name that is not a style value is not restricted here. For Color, 0x4 & 0x278 is 0 and it is
  // published; for Edges, 0x8 & 0x278 is not 0 and it is hidden.
  if (!GetStyleValue(APropertyName, value)) return true;
  return (GetNotPublishedExtendedStyleValues() & cxContainerStyleValueMask(value)) == 0;
}

// ---- copying, defaults, streaming ----

void TcxContainerStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxContainerStyle*>(Source);
  if (!source) return TcxInterfacedPersistent::Assign(Source);
  BeginUpdate();
  // Ends the update on every way out, exceptions included, so the whole copy is reported as one
  // change.
  struct TEnd {
    TcxContainerStyle* Style;
    ~TEnd() { Style->EndUpdate(); }
  } end{this};
  if (IsBaseStyle()) {
    // The controller comes first, since setting it may replace the font, which is copied further
    // down. A source that uses the default controller passes null, which selects the default here
    // too.
    SetStyleController(source->StyleController());
    SetLookAndFeel(source->LookAndFeel());
  }
  FBorderColor = source->FBorderColor;
  FBorderStyle = source->FBorderStyle;
  FEdges = source->FEdges;
  FHotTrack = source->FHotTrack;
  FShadow = source->FShadow;
  FTransparentBorder = source->FTransparentBorder;
  StyleData.Color = source->StyleData.Color;
  if (FDirectAccessMode) {
    // Shares the source's font object instead of copying it, so that font must stay alive as long
    // as this style uses it.
    StyleData.Font = source->Font();
    StyleData.FontColor = source->TextColor();
  } else {
    if (FOwnFont && source->Font()) {
      FOwnFont->Assign(source->Font());
      // A direct-access source keeps its text colour apart from its font, so it is put into the
      // copied font.
      if (source->DirectAccessMode()) FOwnFont->SetColor(source->TextColor());
    }
    StyleData.FontColor = source->TextColor();
    FTextStyle = source->TextStyle();
  }
  // Must stay after the font copy: that raises FontChanged, which marks the font as assigned, and
  // only this line restores the source's real state.
  FAssignedValues = source->FAssignedValues;
  MarkChanged();
}

void TcxContainerStyle::RestoreDefaults() {
  BeginUpdate();
  struct TEnd {
    TcxContainerStyle* Style;
    ~TEnd() { Style->EndUpdate(); }
  } end{this};
  // Clears every assignment, which for the base style also brings back the controller's or default
  // font.
  SetAssignedValues(0);
  if (!IsBaseStyle()) return;
  FLookAndFeel->Reset();
  TcxContainer* container = Container();
  if (container) {
    container->SetParentColor(false);
    container->SetParentFont(true);
  } else if (!FDirectAccessMode && FOwnFont) {
    // Locked for the same reason as in SyncFontFromController: the default font must not count as
    // an assigned one.
    ++FFontAssignedValueLockCount;
    TFont defaultFont;
    FOwnFont->Assign(&defaultFont);
    --FFontAssignedValueLockCount;
  }
  if (container && container->DefaultParentColor()) {
    TcxStyleController* controller = ActiveStyleController();
    // A base style prefers the parent's colour to the controller's, so ParentColor is switched on
    // again only when the controller's normal style assigns no colour that it would hide.
    if (!controller || !controller->Style()->IsOwnValueAssigned(csvColor)) container->SetParentColor(true);
  }
}

void TcxContainerStyle::ReadIsFontAssigned(TReader* Reader) {
  // The value has to be read to move the stream on, but it is not used: the presence of the entry
  // already means that the font was assigned.
  Reader->ReadBoolean();
  SetOwnValueAssigned(csvFont, true);
}

void TcxContainerStyle::DefineProperties(TFiler* Filer) {
  TcxInterfacedPersistent::DefineProperties(Filer);
  // Written under the same condition as the font itself, so direct-access styles and fonts the
  // container does not publish leave no entry.
  Filer->DefineProperty(
      u"IsFontAssigned", TReaderProc(this, &TcxContainerStyle::ReadIsFontAssigned),
      [](TWriter* Writer) { Writer->WriteBoolean(true); }, ValueStored(this, csvFont));
}

// ---- TcxContainerStyles ----------------------------------------------------------------

TcxContainerStyles::TcxContainerStyles(TPersistent* AOwner, TcxContainerStyle::TStyleFactory AStyleClass) {
  // The normal style is created first because the other three receive it as their parent.
  FStyles[csNormal] = AStyleClass(AOwner, false, nullptr, csNormal);
  for (TcxContainerStateItem state : {csActive, csDisabled, csHotTrack})
    FStyles[state] = AStyleClass(AOwner, false, FStyles[csNormal], state);
}

TcxContainerStyles::~TcxContainerStyles() {
  // Deleted in reverse, so the normal style, which the others refer to, goes last.
  for (Integer i = csHotTrack; i >= csNormal; --i) {
    delete FStyles[i];
    FStyles[i] = nullptr;
  }
}

void TcxContainerStyles::SetOnChanged(const TNotifyEvent& Value) {
  // All states report to the same handler, which cannot rely on the changed state being the normal
  // one.
  for (TcxContainerStyle* style : FStyles) style->SetOnChanged(Value);
}

void TcxContainerStyles::RestoreDefaults() {
  for (TcxContainerStyle* style : FStyles) style->RestoreDefaults();
}

// ---- TcxStyleController ------------------------------------------------------------------

TcxStyleController::TcxStyleController(TComponent* AOwner) : TcxStyleController(AOwner, &TcxContainerStyle::New) {}

// The factories let a derived controller use its own style classes. The change handler is
// connected only after the styles exist, so building them notifies nobody through it.
TcxStyleController::TcxStyleController(TComponent* AOwner, TcxContainerStyle::TStyleFactory AStyleClass,
                                       TcxContainerStyles::TStylesFactory AStylesClass)
    : TcxScalableComponent(AOwner), FStyleClass(AStyleClass), FStylesClass(AStylesClass) {
  FStyles.reset(FStylesClass(this, FStyleClass));
  FStyles->SetOnChanged(TNotifyEvent(this, &TcxStyleController::StylesChanged));
}

TcxStyleController::~TcxStyleController() {
  FIsDestruction = true;
  // Each listener removes itself from the list during the call, and its reaction may remove
  // others. Going backwards with a fresh size check copes with both: if three listeners shrink to
  // one after i = 2, then i = 1 is skipped and i = 0 is still served.
  for (Integer i = Integer(FListeners.size()) - 1; i >= 0; --i) {
    if (i >= Integer(FListeners.size())) continue;
    FListeners[i]->StyleControllerFreed(this);
  }
  // The styles are released here, after the listeners have let go and while the controller's other
  // members still exist.
  FStyles.reset();
}

TcxStyleController* TcxStyleController::FakeStyleController() const { return FStyles->Style()->StyleController(); }

void TcxStyleController::NotifyListeners() {
  // The controller's own event is raised before the listeners are told, and also during
  // destruction, when they are not.
  FOnStyleChanged(this);
  if (FIsDestruction) return;
  // Works on a copy, because a listener may attach or detach styles while it reacts, which would
  // invalidate an iteration over the list itself.
  const std::vector<TcxContainerStyle*> listeners = FListeners;
  for (TcxContainerStyle* style : listeners) style->StyleControllerChanged();
}

void TcxStyleController::AttachStyle(TcxContainerStyle* AStyle) {
  // Null and styles already in the list are ignored, so each style is notified once per change.
  if (!AStyle || std::find(FListeners.begin(), FListeners.end(), AStyle) != FListeners.end()) return;
  FListeners.push_back(AStyle);
  // The style's look and feel now follows the one of this controller's normal style; DetachStyle
  // ends that link.
  AStyle->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
}

void TcxStyleController::DetachStyle(TcxContainerStyle* AStyle) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AStyle);
  // A style that is not listed is ignored, which makes a second detach harmless and leaves the
  // look and feel of a stranger alone.
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  AStyle->LookAndFeel()->SetMasterLookAndFeel(nullptr);
}

void TcxStyleController::Loaded() {
  TcxScalableComponent::Loaded();
  // Tells the listeners once more when loading is complete, so they take over the final values.
  NotifyListeners();
}

void TcxStyleController::ChangeScale(Integer M, Integer D) {
  // The four styles share the normal style's font: it is scaled once. A font
  // copied from a controller this one follows is that controller's to scale.
  std::vector<TFont*> scaled;
  for (TcxContainerStateItem state : {csNormal, csActive, csDisabled, csHotTrack}) {
    TcxContainerStyle* style = FStyles->GetStyle(state);
    TFont* font = style->Font();
    // Only a font assigned in this controller is scaled, and only the first time it turns up,
    // since Font() returns the same object for each state. Without the check it could be scaled up
    // to four times.
    if (!font || !style->IsOwnValueAssigned(csvFont) || std::find(scaled.begin(), scaled.end(), font) != scaled.end())
      continue;
    scaled.push_back(font);
    // With M = 144 and D = 96 a height of -12 becomes -18. For an own font the change arrives in
    // FontChanged and so is reported like any other edit.
    font->SetHeight(MulDiv(font->Height(), M, D));
  }
}
