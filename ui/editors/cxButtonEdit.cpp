// The button editor: its default ellipsis button, the published button
// settings and the style values that apply to its buttons.

#include "ui/editors/cxButtonEdit.h"

#include "core/Classes.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Menus.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPublished.h"

namespace {

// Makes the mask editor into one with embedded buttons. The settings' constructor adds one default
// ellipsis button, so a new editor has something to click; when an editor is loaded from a stream,
// the first read empties that collection so that stored buttons do not join the default one. The
// tables give the streaming code the published properties with their defaults and stored tests.
// The editor's constructors pass the settings class up to the base, and the unit's start and stop
// functions enter both classes in the registries and take them out.
bool NeverStored(TObject*) { return false; }

// The kind comes before the mask, so a stream compiles the mask in its language.
constexpr TPropInfo ButtonPropertiesProps[] = {
    QV_PROP_CLASS(TcxButtonEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxButtonEditProperties, AssignedValues, TcxTextEditPropertiesValues),
    QV_PROP_BOOL(TcxButtonEditProperties, AutoSelect, true),
    QV_PROP_BOOL(TcxButtonEditProperties, BeepOnError, false),
    QV_PROP_CLASS(TcxButtonEditProperties, Buttons, TcxEditButtons),
    QV_PROP_BOOL(TcxButtonEditProperties, CaseInsensitive, true),
    QV_PROP_ENUM(TcxButtonEditProperties, CharCase, &EditCharCaseInfo, ecNormal),
    QV_PROP_INT(TcxButtonEditProperties, ClearKey, 0),
    QV_PROP_INT(TcxButtonEditProperties, ClickKey, 16397),
    QV_PROP_ENUM(TcxButtonEditProperties, EchoMode, &cxEditEchoModeInfo, eemNormal),
    QV_PROP_BOOL(TcxButtonEditProperties, HideCursor, false).WithStored(&NeverStored),
    QV_PROP_BOOL(TcxButtonEditProperties, HideSelection, true),
    QV_PROP_BOOL(TcxButtonEditProperties, IgnoreMaskBlank, false),
    QV_PROP_ENUM(TcxButtonEditProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxButtonEditProperties, ImeName),
    QV_PROP_BOOL(TcxButtonEditProperties, IncrementalSearch, true),
    QV_PROP_CLASS(TcxButtonEditProperties, LookupItems, TStrings),
    QV_PROP_BOOL(TcxButtonEditProperties, LookupItemsSorted, false),
    QV_PROP_ENUM(TcxButtonEditProperties, MaskKind, &cxEditMaskKindInfo, emkStandard),
    QV_PROP_STR(TcxButtonEditProperties, EditMask),
    QV_PROP_INT(TcxButtonEditProperties, MaxLength, 0).NoDefault().WithStored(&cxTextEdit::MaxLengthStored),
    QV_PROP_BOOL(TcxButtonEditProperties, OEMConvert, false),
    QV_PROP_INT(TcxButtonEditProperties, PasswordChar, 0),
    QV_PROP_BOOL(TcxButtonEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxButtonEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxButtonEditProperties, ValidateOnEnter, true),
    QV_PROP_ENUM(TcxButtonEditProperties, ViewStyle, &cxTextEditViewStyleInfo, vsNormal),
    QV_PROP_EVENT(TcxButtonEditProperties, OnButtonClick),
    QV_PROP_EVENT(TcxButtonEditProperties, OnChange),
    QV_PROP_EVENT(TcxButtonEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxButtonEditProperties, OnNewLookupDisplayText),
    QV_PROP_EVENT(TcxButtonEditProperties, OnValidate),
};

const TPropInfo ButtonEditProps[] = {
    QV_PROP_CLASS_RO(TcxButtonEdit, Properties, TcxButtonEditProperties),
    QV_PROP_STR(TcxButtonEdit, Text),
    QV_PROP_STR(TcxButtonEdit, TextHint),
    QV_EDIT_TEXT_PROPS(TcxButtonEdit),
    QV_EDIT_CONTROL_PROPS(TcxButtonEdit),
};

}  // namespace

QV_CLASS_IMPL(TcxCustomButtonEditProperties, TcxCustomMaskEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxButtonEditProperties, TcxCustomButtonEditProperties, ButtonPropertiesProps)
QV_CLASS_IMPL(TcxCustomButtonEdit, TcxCustomMaskEdit)
QV_CLASS_IMPL_PUBLISHED(TcxButtonEdit, TcxCustomButtonEdit, ButtonEditProps)

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // The base constructor has already run, so the button collection exists here. The cast relies on
  // the collection creating its items as TcxEditButton.
  auto* button = static_cast<TcxEditButton*>(Buttons()->Add());
  button->SetKind(bkEllipsis);
  button->SetDefault(true);
}

// Even the custom settings name the published editor, so an editor made from either settings class
// is a TcxButtonEdit.
TcxEditClassRef TcxCustomButtonEditProperties::GetContainerClass() {
  return {TcxButtonEdit::StaticClass(), &TcxButtonEdit::New};
}

// The settings class goes up as an argument because a virtual call made while the base is being
// constructed would not reach this class's override.
TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomButtonEdit(AOwner, AIsInplace, TextClassRefs(TcxCustomButtonEditProperties::StaticClass())) {}

TcxCustomButtonEdit::TcxCustomButtonEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomMaskEdit(AOwner, AIsInplace, AClassRefs) {}

// Clears three bits in the base's set of unused style values, since this editor does have buttons
// to style. If the base reports button style and one other value, just the other one remains; bits
// the base leaves clear stay clear.
TcxContainerStyleValues TcxCustomButtonEdit::GetUnusedStyleValues() {
  return TcxCustomMaskEdit::GetUnusedStyleValues() &
         ~(cxContainerStyleValueMask(esvButtonStyle) | cxContainerStyleValueMask(esvButtonTransparency) |
           cxContainerStyleValueMask(esvGradientButtons));
}

TcxButtonEdit::TcxButtonEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomButtonEdit(AOwner, AIsInplace, TextClassRefs(TcxButtonEditProperties::StaticClass())) {}

void TcxButtonEdit::ReadState(TReader* Reader) {
  // An object can be read more than once, as on an inherited form, where the ancestor is read
  // first. The flag limits the clearing to the first read, so later reads keep the buttons loaded
  // before them.
  if (!FAreButtonsLoaded) {
    // Both collections are emptied before the inherited read, since clearing afterwards would drop
    // the buttons just loaded. Where the two settings are the same object, the second call finds
    // an empty collection.
    Properties()->Buttons()->Clear();
    ActiveProperties()->Buttons()->Clear();
    FAreButtonsLoaded = true;
  }
  TcxCustomButtonEdit::ReadState(Reader);
}

namespace cxButtonEdit {

namespace {

void RegisterButtonEdit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxButtonEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryButtonItem));
  // The settings go into the registry with a display name; the editor class is registered so that
  // a stream can create it by name.
  RegisterClass(TcxButtonEdit::StaticClass());
}

// The kind leaves the registry with its unit, so that a unit stopping later
// finds no kind whose code has stopped.
void UnregisterButtonEdit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxButtonEditProperties::StaticClass());
  UnRegisterClass(TcxButtonEdit::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The mask editor's unit enters first because the classes here build on it. The next call needs
  // its leading colons: inside this namespace the plain name means this function.
  cxMaskEdit::RegisterUnit();
  ::RegisterUnit(u"cxButtonEdit", &RegisterButtonEdit, &UnregisterButtonEdit);
}

}  // namespace cxButtonEdit
