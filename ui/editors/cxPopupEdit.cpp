// The popup editor: a drop-down editor whose popup borrows a control of the
// application while it is open and gives it back, as it was, on closing.

#include <algorithm>

#include "core/Exceptions.h"
#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "ui/editors/cxDropDownEdit.h"
#include "ui/editors/cxEditConsts.h"
#include "ui/editors/cxEditPublished.h"
#include "ui/foundation/cxGraphics.h"

namespace {

// The defaults given here for the popup settings repeat what the constructors below set: height
// 200, width 250, minimum height and width 100, auto size and sizeable on. A change to one side
// needs the same change on the other, or the declared default no longer describes a newly made
// object.
constexpr TPropInfo PopupPropertiesProps[] = {
    QV_PROP_CLASS(TcxPopupEditProperties, Alignment, TcxEditAlignment).WithStored(&cxTextEdit::AlignmentStored),
    QV_PROP_CLASS(TcxPopupEditProperties, AssignedValues, TcxTextEditPropertiesValues),
    QV_PROP_BOOL(TcxPopupEditProperties, AutoSelect, true),
    QV_PROP_BOOL(TcxPopupEditProperties, BeepOnError, false),
    QV_PROP_CLASS(TcxPopupEditProperties, ButtonGlyph, TBitmap).WithStored(&cxDropDownEdit::ButtonGlyphStored),
    QV_PROP_BOOL(TcxPopupEditProperties, CaseInsensitive, true),
    QV_PROP_ENUM(TcxPopupEditProperties, CharCase, &EditCharCaseInfo, ecNormal),
    QV_PROP_INT(TcxPopupEditProperties, ClearKey, 0),
    QV_PROP_ENUM(TcxPopupEditProperties, EchoMode, &cxEditEchoModeInfo, eemNormal),
    QV_PROP_BOOL(TcxPopupEditProperties, HideSelection, true),
    QV_PROP_BOOL(TcxPopupEditProperties, IgnoreMaskBlank, false),
    QV_PROP_ENUM(TcxPopupEditProperties, ImeMode, &ImeModeInfo, imDontCare),
    QV_PROP_STR(TcxPopupEditProperties, ImeName),
    QV_PROP_BOOL(TcxPopupEditProperties, ImmediateDropDownWhenActivated, true),
    QV_PROP_BOOL(TcxPopupEditProperties, ImmediateDropDownWhenKeyPressed, true),
    QV_PROP_BOOL(TcxPopupEditProperties, IncrementalSearch, true),
    QV_PROP_CLASS(TcxPopupEditProperties, LookupItems, TStrings),
    QV_PROP_BOOL(TcxPopupEditProperties, LookupItemsSorted, false),
    QV_PROP_INT(TcxPopupEditProperties, MaxLength, 0).NoDefault().WithStored(&cxTextEdit::MaxLengthStored),
    QV_PROP_ENUM(TcxPopupEditProperties, MaskKind, &cxEditMaskKindInfo, emkStandard),
    QV_PROP_STR(TcxPopupEditProperties, EditMask),
    QV_PROP_BOOL(TcxPopupEditProperties, OEMConvert, false),
    QV_PROP_INT(TcxPopupEditProperties, PasswordChar, 0),
    QV_PROP_ENUM(TcxPopupEditProperties, PopupAlignment, &AlignmentInfo, taLeftJustify),
    QV_PROP_BOOL(TcxPopupEditProperties, PopupAutoSize, true),
    QV_PROP_BOOL(TcxPopupEditProperties, PopupClientEdge, false),
    QV_PROP_CLASS(TcxPopupEditProperties, PopupControl, TControl),
    QV_PROP_INT(TcxPopupEditProperties, PopupHeight, 200),
    QV_PROP_INT(TcxPopupEditProperties, PopupMinHeight, 100),
    QV_PROP_INT(TcxPopupEditProperties, PopupMinWidth, 100),
    QV_PROP_BOOL(TcxPopupEditProperties, PopupSizeable, true),
    QV_PROP_BOOL(TcxPopupEditProperties, PopupSysPanelStyle, false),
    QV_PROP_INT(TcxPopupEditProperties, PopupWidth, 250),
    QV_PROP_BOOL(TcxPopupEditProperties, ReadOnly, false).NoDefault().WithStored(&cxTextEdit::ReadOnlyStored),
    QV_PROP_BOOL(TcxPopupEditProperties, UseLeftAlignmentOnEditing, true)
        .NoDefault()
        .WithStored(&cxTextEdit::UseLeftAlignmentOnEditingStored),
    QV_PROP_BOOL(TcxPopupEditProperties, ValidateOnEnter, true),
    QV_PROP_EVENT(TcxPopupEditProperties, OnChange),
    QV_PROP_EVENT(TcxPopupEditProperties, OnCloseQuery),
    QV_PROP_EVENT(TcxPopupEditProperties, OnCloseUp),
    QV_PROP_EVENT(TcxPopupEditProperties, OnEditValueChanged),
    QV_PROP_EVENT(TcxPopupEditProperties, OnInitPopup),
    QV_PROP_EVENT(TcxPopupEditProperties, OnPopup),
    QV_PROP_EVENT(TcxPopupEditProperties, OnValidate),
};

const TPropInfo PopupEditProps[] = {
    QV_PROP_CLASS_RO(TcxPopupEdit, Properties, TcxPopupEditProperties),
    QV_PROP_STR(TcxPopupEdit, Text),
    QV_PROP_STR(TcxPopupEdit, TextHint),
    QV_EDIT_TEXT_PROPS(TcxPopupEdit),
    QV_EDIT_CONTROL_PROPS(TcxPopupEdit),
};

}  // namespace

QV_CLASS_IMPL(TcxCustomPopupEditProperties, TcxCustomDropDownEditProperties)
QV_CLASS_IMPL_PUBLISHED(TcxPopupEditProperties, TcxCustomPopupEditProperties, PopupPropertiesProps)
QV_CLASS_IMPL(TcxPopupEditPopupWindowViewInfo, TcxCustomEditPopupWindowViewInfo)
QV_CLASS_IMPL(TcxPopupEditPopupWindow, TcxCustomEditPopupWindow)
QV_CLASS_IMPL(TcxCustomPopupEdit, TcxCustomDropDownEdit)
QV_CLASS_IMPL_PUBLISHED(TcxPopupEdit, TcxCustomPopupEdit, PopupEditProps)

// ---- properties ------------------------------------------------------------------------------

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {
  // These values must stay equal to the defaults declared in PopupPropertiesProps.
  SetPopupAutoSize(true);
  SetPopupMinHeight(100);
  SetPopupHeight(200);
  SetPopupMinWidth(100);
  SetPopupSizeable(true);
  SetPopupWidth(250);
}

// Ends the subscription made in SetPopupControl, so that the notificator keeps no link to settings
// that are gone. The control itself is not freed: the settings only refer to it.
TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() {
  if (FPopupControl && FreeNotificator()) FreeNotificator()->RemoveSender(FPopupControl);
}

// A source of another kind, or null, goes entirely to the inherited Assign. For popup settings the
// control is copied as a reference, so both objects then name the same control, and
// SetPopupControl subscribes this one to its release separately.
void TcxCustomPopupEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomPopupEditProperties*>(Source);
  if (!source) {
    TcxCustomDropDownEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  // The guard pairs EndUpdate with BeginUpdate on every way out, including an exception from the
  // inherited Assign.
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  TcxCustomDropDownEditProperties::Assign(Source);
  SetPopupControl(source->FPopupControl);
}

TcxCustomEditPopupWindowNew TcxCustomPopupEditProperties::GetPopupWindowClass() {
  return &TcxPopupEditPopupWindow::New;
}

TcxEditClassRef TcxCustomPopupEditProperties::GetContainerClass() {
  return {TcxPopupEdit::StaticClass(), &TcxPopupEdit::New};
}

// Moves the release subscription along with the reference: the old control is unsubscribed while
// the field still names it, then the new one is subscribed. Setting the same control again changes
// nothing, and null just clears the reference. A popup that is open keeps its borrowed control,
// because the editor tracks that one in FBorrowedControl.
void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  if (Value == FPopupControl) return;
  if (FPopupControl && FreeNotificator()) FreeNotificator()->RemoveSender(FPopupControl);
  FPopupControl = Value;
  if (FPopupControl && FreeNotificator()) FreeNotificator()->AddSender(FPopupControl);
}

void TcxCustomPopupEditProperties::HandleFreeNotification(TComponent* Sender) {
  TcxCustomDropDownEditProperties::HandleFreeNotification(Sender);
  // The field is cleared directly and not through SetPopupControl, which would call RemoveSender
  // for the control while its release is still being reported.
  if (Sender == FPopupControl) FPopupControl = nullptr;
}

TcxPopupEditProperties::TcxPopupEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetImmediateDropDownWhenActivated(true);
}

// ---- the popup window ----------------------------------------------------------------------------

void TcxPopupEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R) {
  // ClientEdge is forced on only around the inherited drawing, whatever the settings say.
  TValueScope<bool> clientEdge(ClientEdge, true);
  TcxCustomEditPopupWindowViewInfo::DrawBorder(ACanvas, R);
}

// ---- the editor ----------------------------------------------------------------------------------

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomPopupEdit(AOwner, AIsInplace, DropDownClassRefs(TcxCustomPopupEditProperties::StaticClass())) {}

TcxCustomPopupEdit::TcxCustomPopupEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomDropDownEdit(AOwner, AIsInplace, AClassRefs) {}

// The borrowed control goes home before the popup holding it goes.
TcxCustomPopupEdit::~TcxCustomPopupEdit() { RestorePopupControlData(); }

// Refuses a control that cannot go inside the popup: the popup window, the editor, or any parent
// of the editor. With the editor on a panel and the panel on a form, the walk tests the panel,
// then the form, and naming either one raises the error. The check runs before the inherited
// set-up, so nothing has been borrowed for this opening yet. No control at all passes.
void TcxCustomPopupEdit::InitializePopup() {
  TControl* control = ActiveProperties()->PopupControl();
  bool circular = control && (control == PopupWindow() || control == this);
  for (TWinControl* parent = Parent(); control && parent && !circular; parent = parent->Parent())
    circular = parent == control;
  if (circular) throw EcxEditError(cxEditConsts::ResolveString(cxSEditPopupCircularReferencingError));
  TcxCustomDropDownEdit::InitializePopup();
}

// Gives null when there is no control or when it is not a windowed one, since only a TWinControl
// can take the focus.
TWinControl* TcxCustomPopupEdit::GetPopupFocusedControl() {
  return dynamic_cast<TWinControl*>(ActiveProperties()->PopupControl());
}

void TcxCustomPopupEdit::AdjustPopupWidth(TSize& ASize) {
  // The control goes home with its own bounds on closing, so the size the
  // user gave the popup lives in the settings (or the cell's edit data),
  // which the popup has taken over by now.
  if (TcxCustomEditPopupWindow* popup = PopupWindow();
      popup && PopupSizeChanged() && ActiveProperties()->PopupSizeable()) {
    const TRect extent = popup->ViewInfo()->GetClientExtent();
    // The popup's stored size includes its borders, while ASize is the content size. With a width
    // of 250 and extents of 2 on the left and right, the content gets 246.
    ASize = TSize{popup->PopupWidth() - extent.Left - extent.Right, popup->PopupHeight() - extent.Top - extent.Bottom};
    return;
  }
  TControl* control = ActiveProperties()->PopupControl();
  // Until the user has resized the popup, the content takes the control's current size, or nothing
  // when there is no control.
  ASize = control ? TSize{control->Width(), control->Height()} : TSize{0, 0};
}

// Records what RestorePopupControlData needs, so it must run before the control is given its new
// parent, visibility or alignment. There is room for one control only; a second call without a
// restore between would overwrite the first one's data.
void TcxCustomPopupEdit::SavePopupControlData() {
  TControl* control = ActiveProperties()->PopupControl();
  if (!control) return;
  FPrevPopupControlData.Align = control->Align();
  if (auto* form = dynamic_cast<TCustomForm*>(control)) {
    FPrevPopupControlData.BorderStyle = form->BorderStyle();
    form->SetBorderStyle(bsNone);
  }
  // For a form the bounds are read after the border is removed, and the restore sets them before
  // the border returns. The two orders belong together.
  FPrevPopupControlData.Bounds = control->BoundsRect();
  FPrevPopupControlData.Parent = control->Parent();
  FPrevPopupControlData.Visible = control->Visible();
  FBorrowedControl = control;
  // Asks for a call to Notification should the control be freed while it is borrowed.
  control->FreeNotification(this);
}

void TcxCustomPopupEdit::RestorePopupControlData() {
  TControl* control = FBorrowedControl;
  // Clearing the field first makes a repeated call harmless: closing, repositioning and the
  // destructor all come here, and whichever is later finds null and returns.
  FBorrowedControl = nullptr;
  // A control freed meanwhile was dropped by Notification; one replaced in the
  // settings while borrowed still goes home.
  if (!control) return;
  control->RemoveFreeNotification(this);
  // Hidden during the move, so the steps in between are not seen; the saved visibility comes back
  // last.
  control->SetVisible(false);
  control->SetParent(FPrevPopupControlData.Parent);
  control->SetAlign(FPrevPopupControlData.Align);
  // Bounds are relative to the parent, so they are set once the old parent and alignment are back.
  control->SetBoundsRect(FPrevPopupControlData.Bounds);
  if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SetBorderStyle(FPrevPopupControlData.BorderStyle);
  control->SetVisible(FPrevPopupControlData.Visible);
}

void TcxCustomPopupEdit::PositionPopupWindow() {
  TControl* control = ActiveProperties()->PopupControl();
  // Positioned again while open: the control is already in the popup.
  if (control && FBorrowedControl != control) {
    // Gives back a different control still borrowed from earlier settings before its saved data is
    // overwritten.
    RestorePopupControlData();
    SavePopupControlData();
    control->SetParent(PopupWindow());
    control->SetVisible(true);
  }
  TcxCustomDropDownEdit::PositionPopupWindow();
  // Done on every positioning, after the window has its place. The control's own alignment was
  // saved before this and returns on closing.
  if (control) control->SetAlign(alClient);
}

void TcxCustomPopupEdit::PositionPopupContent(const TRect& AClientRect) {
  // Works on the control actually held, which may differ from the one now named in the settings.
  if (FBorrowedControl) FBorrowedControl->SetBoundsRect(AClientRect);
}

void TcxCustomPopupEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomDropDownEdit::Notification(AComponent, Operation);
  // The pointer is only dropped, with no restore, because the control is being destroyed. The
  // settings clear their own reference in HandleFreeNotification.
  if (Operation == opRemove && AComponent == FBorrowedControl) FBorrowedControl = nullptr;
}

void TcxCustomPopupEdit::HandlePopupClosed(TObject* Sender) {
  // The control leaves the popup before the inherited handling of the close runs.
  RestorePopupControlData();
  TcxCustomDropDownEdit::HandlePopupClosed(Sender);
}

void TcxCustomPopupEdit::ClosePopupLater(TcxEditCloseUpReason AReason) {
  // The reason is stored before the window is told to close, so that it is in place for whatever
  // the closing sets off. Without a popup window only the reason changes.
  FCloseUpReason = AReason;
  if (PopupWindow()) PopupWindow()->ClosePopup();
}

TcxPopupEdit::TcxPopupEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomPopupEdit(AOwner, AIsInplace, DropDownClassRefs(TcxPopupEditProperties::StaticClass())) {}
