// The hyperlink editor: link colour and underline, the prefix, and opening
// the link by key or click.

#include "ui/controls/cxHyperLinkEdit.h"

#include "core/Filer.h"
#include "core/ScopeGuard.h"
#include "core/Strings.h"
#include "core/TypInfo.h"
#include "core/Units.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinShell.h"
#include "platform/WinUser.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/editors/cxFilterControlUtils.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/foundation/cxGeometry.h"

namespace cxHyperLinkEditUnit {

// The position in this array is the ordinal of the value, so the order has to follow
// TcxHyperLinkEditUsePrefix, and the count given to cxHyperLinkEditUsePrefixInfo has to match its
// length.
const char16_t* const kUsePrefixNames[] = {u"upAlways", u"upOnlyOnExecute", u"upNever"};

// Keeps a published property out of the normal writing. For Prefix the value goes through
// DefineProperties instead.
bool HyperLinkNeverStored(TObject*) { return false; }

constexpr TPropInfo HyperLinkPropertiesProps[] = {
    QV_PROP_CLASS(TcxHyperLinkEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxHyperLinkEditProperties, AssignedValues, TcxTextEditPropertiesValues),
    QV_PROP_BOOL(TcxHyperLinkEditProperties, AutoComplete, true).WithStored(&HyperLinkNeverStored),
    QV_PROP_BOOL(TcxHyperLinkEditProperties, AutoSelect, false),
    QV_PROP_INT(TcxHyperLinkEditProperties, ClearKey, 0),
    QV_PROP_ENUM(TcxHyperLinkEditProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxHyperLinkEditProperties, ImeName),
    QV_PROP_BOOL(TcxHyperLinkEditProperties, IncrementalSearch, true),
    QV_PROP_INT(TcxHyperLinkEditProperties, LinkColor, 0xFF0000),
    QV_PROP_CLASS(TcxHyperLinkEditProperties, LookupItems, TStrings),
    QV_PROP_BOOL(TcxHyperLinkEditProperties, LookupItemsSorted, false),
    // Written as form data, and only when it is not the default text.
    QV_PROP_STR(TcxHyperLinkEditProperties, Prefix).WithStored(&HyperLinkNeverStored),
    QV_PROP_BOOL(TcxHyperLinkEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_INT(TcxHyperLinkEditProperties, StartKey, 16397),
    QV_PROP_BOOL(TcxHyperLinkEditProperties, SingleClick, false),
    QV_PROP_BOOL(TcxHyperLinkEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_ENUM(TcxHyperLinkEditProperties, UsePrefix, &cxHyperLinkEditUsePrefixInfo, upAlways),
    QV_PROP_BOOL(TcxHyperLinkEditProperties, ValidateOnEnter, false),
    QV_PROP_EVENT(TcxHyperLinkEditProperties, OnChange),
    QV_PROP_EVENT(TcxHyperLinkEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxHyperLinkEditProperties, OnStartClick),
    QV_PROP_EVENT(TcxHyperLinkEditProperties, OnValidate),
};

const TPropInfo HyperLinkEditProps[] = {
    QV_PROP_CLASS_RO(TcxHyperLinkEdit, Properties, TcxHyperLinkEditProperties),
    QV_PROP_CLASS(TcxHyperLinkEdit, Style, TcxEditStyle),
    QV_PROP_CLASS(TcxHyperLinkEdit, StyleDisabled, TcxEditStyle),
    QV_PROP_CLASS(TcxHyperLinkEdit, StyleFocused, TcxEditStyle),
    QV_PROP_CLASS(TcxHyperLinkEdit, StyleHot, TcxEditStyle),
    QV_PROP_STR(TcxHyperLinkEdit, Text),
    QV_PROP_EVENT(TcxHyperLinkEdit, OnEditing),
    QV_EDIT_CONTROL_PROPS(TcxHyperLinkEdit),
};

}  // namespace cxHyperLinkEditUnit

using namespace cxHyperLinkEditUnit;

const TEnumInfo cxHyperLinkEditUsePrefixInfo{u"TcxHyperLinkEditUsePrefix", kUsePrefixNames, 3};

QV_CLASS_IMPL(TcxHyperLinkStyle, TcxEditStyle)
QV_CLASS_IMPL(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
QV_CLASS_IMPL(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties, HyperLinkPropertiesProps)
QV_CLASS_IMPL(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
QV_CLASS_IMPL_PUBLISHED(TcxHyperLinkEdit, TcxCustomHyperLinkEdit, HyperLinkEditProps)
QV_CLASS_IMPL(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)

// ---- style and view info ----

TColor TcxHyperLinkStyle::GetTextColor() {
  // In direct access mode the style answers with its own colour, without the link colour laid over
  // it.
  if (DirectAccessMode()) return TcxEditStyle::GetTextColor();
  if (auto* edit = dynamic_cast<TcxCustomHyperLinkEdit*>(Edit()))
    if (edit->ActiveProperties()) return edit->ActiveProperties()->LinkColor();
  // A style that is not attached to a hyperlink editor falls back to the default link colour, the
  // same value GetLinkColor compares with.
  return TColor(0xFF0000);
}

// The underline is added to the style's own font attributes, so bold or italic text keeps them.
TFontStyles TcxHyperLinkStyle::GetTextStyle() { return TcxEditStyle::GetTextStyle() + fsUnderline; }

TColor TcxHyperLinkEditViewInfo::GetLinkColor() {
  auto* properties = dynamic_cast<TcxCustomHyperLinkEditProperties*>(EditProperties);
  const TColor color = properties ? properties->LinkColor() : TColor(0xFF0000);
  // The skin's link colour replaces the default alone. A colour chosen by the user wins over the
  // skin, though choosing exactly the default value looks the same as choosing none.
  if (UseSkins && Painter && color == TColor(0xFF0000)) return Painter->DefaultHyperlinkTextColor();
  return color;
}

void TcxHyperLinkEditViewInfo::GetColorSettings(TColor& ABackgroundColor, TColor& ATextColor) {
  // The background is the base's choice; only the text colour is replaced afterwards.
  TcxCustomTextEditViewInfo::GetColorSettings(ABackgroundColor, ATextColor);
  ATextColor = GetLinkColor();
}

void TcxHyperLinkEditViewInfo::PrepareCanvasFont(TcxCanvas* ACanvas) {
  TcxCustomTextEditViewInfo::PrepareCanvasFont(ACanvas);
  // Added after the base has prepared the font, since the base call could otherwise overwrite the
  // underline.
  ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + fsUnderline);
  // Selected text keeps TextColor, so the link colour does not clash with the selection
  // background.
  ACanvas->Font()->SetColor(IsSelected ? TextColor : GetLinkColor());
}

bool TcxHyperLinkEditViewInfo::IsSingleClick() {
  auto* properties = dynamic_cast<TcxCustomHyperLinkEditProperties*>(EditProperties);
  return properties && properties->SingleClick();
}

// With single click the whole edit acts as a link, so it is hot tracked even where a plain text
// edit would not be. The overload with a point ignores the position for the same reason.
bool TcxHyperLinkEditViewInfo::IsHotTrack() { return TcxCustomTextEditViewInfo::IsHotTrack() || IsSingleClick(); }

bool TcxHyperLinkEditViewInfo::IsHotTrack(const TPoint& P) {
  return TcxCustomTextEditViewInfo::IsHotTrack(P) || IsSingleClick();
}

// ---- properties ----

TcxCustomHyperLinkEditProperties::TcxCustomHyperLinkEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner), FPrefix(cxEditConsts::ResolveString(scxSHyperLinkPrefix)) {
  // Matches the default of false declared for AutoSelect in the property table, so an untouched
  // editor has nothing to store for it.
  SetAutoSelect(false);
}

TcxEditClassRef TcxCustomHyperLinkEditProperties::GetContainerClass() {
  return {TcxHyperLinkEdit::StaticClass(), &TcxHyperLinkEdit::New};
}

// Copies the link settings inside one update bracket. A source that is not a hyperlink properties
// object is passed to the base alone.
void TcxCustomHyperLinkEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomHyperLinkEditProperties*>(Source);
  if (!src) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  auto end = ScopeExit([&] { EndUpdate(); });
  TcxCustomTextEditProperties::Assign(Source);
  SetLinkColor(src->FLinkColor);
  SetPrefix(src->FPrefix);
  SetSingleClick(src->FSingleClick);
  // Start key and click handler go straight into their fields and raise no Changed, unlike the
  // values copied through setters.
  FStartKey = src->FStartKey;
  SetUsePrefix(src->FUsePrefix);
  FOnStartClick = src->FOnStartClick;
}

// Writes and reads Prefix by hand. The last argument decides whether it is written: only when it
// differs from the resource text as resolved at that moment.
void TcxCustomHyperLinkEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomTextEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(u"Prefix", TReaderProc([this](TReader* R) { SetPrefix(R->ReadString()); }),
                        TWriterProc([this](TWriter* W) { W->WriteString(FPrefix); }),
                        FPrefix != cxEditConsts::ResolveString(scxSHyperLinkPrefix));
}

// Like the setters that follow, it reports a change only when the value differs, which spares the
// editors a needless refresh.
void TcxCustomHyperLinkEditProperties::SetLinkColor(TColor Value) {
  if (FLinkColor == Value) return;
  FLinkColor = Value;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetPrefix(const String& Value) {
  if (FPrefix == Value) return;
  FPrefix = Value;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetSingleClick(bool Value) {
  if (FSingleClick == Value) return;
  FSingleClick = Value;
  Changed();
}

void TcxCustomHyperLinkEditProperties::SetUsePrefix(TcxHyperLinkEditUsePrefix Value) {
  if (FUsePrefix == Value) return;
  FUsePrefix = Value;
  Changed();
}

// Trims the text and puts the prefix in front unless it is already there. With the prefix "ab:"
// the text " x " becomes "ab:x", and "ab:x" stays as it is, so a second call does not double it.
// The comparison is case sensitive: "AB:x" becomes "ab:AB:x". Blank text stays empty and does not
// turn into a bare prefix.
String TcxCustomHyperLinkEditProperties::AddPrefixTo(const String& AText) {
  String text = Trim(AText);
  if (!FPrefix.empty() && !text.empty() && text.compare(0, FPrefix.size(), FPrefix) != 0) text = Trim(FPrefix + text);
  return text;
}

TcxEditSupportedOperations TcxCustomHyperLinkEditProperties::GetSupportedOperations() {
  TcxEditSupportedOperations result = TcxCustomTextEditProperties::GetSupportedOperations();
  // A single click link has to react to the mouse before it is being edited.
  if (FSingleClick) result += esoAlwaysHotTrack;
  return result;
}

void TcxCustomHyperLinkEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, bool& AError,
                                                            TcxCustomEdit* AEdit) {
  // With upAlways the prefix becomes part of the value itself, and it is added before the base
  // validates, so the base checks the final text. With upOnlyOnExecute the value stays as typed
  // and DoStart adds the prefix.
  if (FUsePrefix == upAlways) ADisplayValue = Variant(AddPrefixTo(VarToStr(ADisplayValue)));
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// ---- the editor ----

TcxCustomEdit::TEditClassRefs TcxCustomHyperLinkEdit::HyperLinkClassRefs(TClass APropertiesClass) {
  // Starts from the text editor's class set and replaces just the style and the view info, the two
  // classes that carry the link's colour and underline.
  TEditClassRefs refs = TextClassRefs(APropertiesClass);
  refs.StyleClass = &TcxHyperLinkStyle::New;
  refs.ViewInfoClass = []() -> TcxContainerViewInfo* { return new TcxHyperLinkEditViewInfo; };
  return refs;
}

TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomHyperLinkEdit(AOwner, AIsInplace, HyperLinkClassRefs(TcxCustomHyperLinkEditProperties::StaticClass())) {}

TcxCustomHyperLinkEdit::TcxCustomHyperLinkEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomTextEdit(AOwner, AIsInplace, AClassRefs) {}

// Opens the link, or leaves that to a click handler. The handlers of the editor's own properties
// and of its repository item are both called when both are set, and either one keeps the shell
// from being started.
void TcxCustomHyperLinkEdit::DoStart() {
  bool handled = false;
  if (Properties()->OnStartClick()) {
    Properties()->OnStartClick()(this);
    handled = true;
  }
  if (RepositoryItem())
    if (auto* properties = dynamic_cast<TcxCustomHyperLinkEditProperties*>(RepositoryItem()->Properties()))
      if (properties->OnStartClick()) {
        properties->OnStartClick()(this);
        handled = true;
      }
  if (handled) return;
  String link = Trim(GetCurrentDisplayText());
  // With upAlways the text may already carry the prefix; AddPrefixTo finds it there and leaves the
  // link unchanged.
  if (ActiveProperties()->UsePrefix() != upNever) link = ActiveProperties()->AddPrefixTo(link);
  // Blank text has nothing to open.
  if (link.empty()) return;
  // The shell runs the opener with the link as its only argument.
  ShellExecute(HandleAllocated() ? Handle() : nullptr, u"OPEN", link.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void TcxCustomHyperLinkEdit::KeyDown(WORD& Key, TShiftState Shift) {
  const TShortCut shortCut = ShortCut(Key, Shift);
  // A start key of 0 turns the shortcut off, because a zero shortcut is ruled out before the
  // comparison.
  if (shortCut != 0 && shortCut == ActiveProperties()->StartKey()) {
    DoStart();
    // The key is used up here, so neither the base nor the caller acts on it again.
    Key = 0;
    return;
  }
  TcxCustomTextEdit::KeyDown(Key, Shift);
}

void TcxCustomHyperLinkEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseDown(Button, Shift, X, Y);
  // Opens on the second press of a double click, and only when single click is off; otherwise
  // MouseUp does the opening and the link would start twice.
  if (Button == mbLeft && Shift.Contains(ssDouble) && !ActiveProperties()->SingleClick() &&
      cxGeometry::IsPointInRect(ViewInfo()->ClientRect, X, Y))
    DoStart();
}

void TcxCustomHyperLinkEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomTextEdit::MouseUp(Button, Shift, X, Y);
  // Opening waits for the release, when it is known whether the user dragged over text: a
  // selection means they were selecting, so the link stays closed.
  if (Button == mbLeft && ActiveProperties()->SingleClick() && SelLength() == 0 &&
      cxGeometry::IsPointInRect(ViewInfo()->ClientRect, X, Y))
    DoStart();
}

// Sets the cursor in three places: on the inner edit control, which covers the text area, on the
// editor itself, and on the screen so that the change shows without another mouse move. The inner
// edit may not exist.
void TcxCustomHyperLinkEdit::SetLinkCursor(TCursor ACursor) {
  if (InnerEdit()) InnerEdit()->GetControl()->SetCursor(ACursor);
  SetCursor(ACursor);
  Screen->SetCursor(ACursor);
}

void TcxCustomHyperLinkEdit::DoMouseEnter(TControl* AControl) {
  TcxCustomTextEdit::DoMouseEnter(AControl);
  // Only the default cursor gives way to the hand, so a cursor set by the application is kept. The
  // test also stops a repeated enter from saving the hand as the cursor to restore.
  if (ActiveProperties()->SingleClick() && Cursor() == crDefault) {
    FSaveCursor = Cursor();
    SetLinkCursor(crcxHandPoint);
  }
}

void TcxCustomHyperLinkEdit::DoMouseLeave(TControl* AControl) {
  TcxCustomTextEdit::DoMouseLeave(AControl);
  if (ActiveProperties()->SingleClick()) SetLinkCursor(FSaveCursor);
}

void TcxCustomHyperLinkEdit::ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  // Activation by the mouse puts up the hand without waiting for DoMouseEnter, and does so before
  // the base handles the click.
  if (ActiveProperties()->SingleClick()) {
    FSaveCursor = Cursor();
    SetLinkCursor(crcxHandPoint);
  }
  TcxCustomTextEdit::ActivateByMouse(AShift, X, Y, AEditData);
}

void TcxCustomHyperLinkEdit::SelectAll() {
  // Selecting the text on activation would make SelLength() nonzero, and MouseUp would then take
  // the click for a selection and not open the link.
  if (IsInplace() && ActiveProperties()->SingleClick()) return;
  TcxCustomTextEdit::SelectAll();
}

void TcxCustomHyperLinkEdit::HandlePropertiesChanged(TObject* Sender) {
  TcxCustomTextEdit::HandlePropertiesChanged(Sender);
  // The text colour comes from the style, but the link colour behind it lives in the properties. A
  // change of properties is therefore passed on as a style change, so the new colour is picked up.
  ContainerStyleChanged(Style());
}

TcxHyperLinkEdit::TcxHyperLinkEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomHyperLinkEdit(AOwner, AIsInplace, HyperLinkClassRefs(TcxHyperLinkEditProperties::StaticClass())) {}

TcxCustomFilterEditHelperClass TcxFilterHyperLinkEditHelper::Class() {
  // One shared instance, created on first use. Registering and unregistering both pass its
  // address, so it has to stay the same for the life of the program.
  static const TcxFilterHyperLinkEditHelper instance;
  return &instance;
}

TcxEditClassRef TcxFilterHyperLinkEditHelper::GetFilterEditClass() const {
  return {TcxHyperLinkEdit::StaticClass(), &TcxHyperLinkEdit::New};
}

namespace cxHyperLinkEdit {

namespace {

// Makes the editor known in three places: the properties registry, under its repository name, the
// filter editors, and the streaming classes. StopHyperLinkEditUnit has to undo the same three with
// the same classes.
void StartHyperLinkEditUnit() {
  cxEdit::GetEditPropertiesRegistry()->Register(TcxHyperLinkEditProperties::StaticClass(),
                                                cxEditConsts::ResolveString(scxSEditRepositoryHyperLinkItem));
  cxFilterControlUtils::GetFilterEditsController()->Register(TcxHyperLinkEditProperties::StaticClass(),
                                                             TcxFilterHyperLinkEditHelper::Class());
  RegisterClass(TcxHyperLinkEdit::StaticClass());
}

void StopHyperLinkEditUnit() {
  cxEdit::GetEditPropertiesRegistry()->Unregister(TcxHyperLinkEditProperties::StaticClass());
  cxFilterControlUtils::GetFilterEditsController()->Unregister(TcxHyperLinkEditProperties::StaticClass(),
                                                               TcxFilterHyperLinkEditHelper::Class());
  UnRegisterClass(TcxHyperLinkEdit::StaticClass());
}

}  // namespace

void RegisterUnit() {
  // The text editor's unit is registered first, because the hyperlink editor is built on its
  // classes.
  cxTextEdit::RegisterUnit();
  ::RegisterUnit(u"cxHyperLinkEdit", &StartHyperLinkEditUnit, &StopHyperLinkEditUnit);
}

}  // namespace cxHyperLinkEdit
