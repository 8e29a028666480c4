// The drop-down editor: its popup settings and view data, the look-and-feel
// of the popup's controls, and the open and close cycle driven by the
// drop-down button, the mouse and the keyboard.

#include "ui/editors/cxDropDownEdit.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/TypInfo.h"
#include "framework/Graphics.h"
#include "ui/foundation/cxGraphics.h"
#include "platform/WinUser.h"
#include "ui/foundation/cxGeometry.h"
#include "ui/foundation/zqCore.h"

using cxDropDownEdit::CM_FORWARDCHAR;
using cxDropDownEdit::CM_SYNCHRONIZELOOKUP;

namespace {

// Runs the popup of a drop-down editor as a cycle spread over several messages. SetDroppedDown
// leads to OpenPopup, which prepares and places the window and then posts a message to show it;
// the window answers through the handlers, with HandlePopupShowed filling it and HandlePopupClosed
// ending the cycle. CloseUp takes over the chosen item for the accepting reasons before it closes
// the window. FPopupInitialized pairs each preparation with one clean-up, FCloseUpReason carries
// the reason to the closing event, and FIsHotAndPopup links painting with mouse handling. The
// properties hold the settings, which are copied to the window each time it is placed.
bool NeverStored(TObject*) { return false; }

// The short names of the two opening settings, read from form descriptions
// that use them; the long names are the ones written.
constexpr TPropInfo DropDownPropertiesProps[] = {
    QV_PROP_BOOL(TcxCustomDropDownEditProperties, ImmediateDropDown, true).NoDefault().WithStored(&NeverStored),
    QV_PROP_BOOL(TcxCustomDropDownEditProperties, ImmediatePopup, false).NoDefault().WithStored(&NeverStored),
};

}  // namespace

QV_CLASS_IMPL_PUBLISHED(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties, DropDownPropertiesProps)
QV_CLASS_IMPL(TcxEditPopupControlLookAndFeel, TcxLookAndFeel)
QV_CLASS_IMPL(TcxCustomDropDownEditData, TcxCustomEditData)
QV_CLASS_IMPL(TcxCustomDropDownInnerEdit, TcxCustomInnerTextEdit)
QV_CLASS_IMPL(TcxCustomDropDownEdit, TcxCustomMaskEdit)
QV_CLASS_IMPL(TcxFilterDropDownEditHelper, TcxFilterMaskEditHelper)
QV_CLASS_IMPL(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)

// ---- properties ------------------------------------------------------------------------------

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // A new properties object starts with one arrow button.
  Buttons()->Add()->SetKind(bkDown);
}

void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  // The cast gives null for a null source as well as for another class, and the base class then
  // deals with both.
  auto* source = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
  if (!source) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  // The guard ends the update even when a step below throws; otherwise the properties would stay
  // locked.
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  TcxCustomMaskEditProperties::Assign(Source);
  SetButtonGlyph(source->ButtonGlyph());
  FImmediateDropDownWhenKeyPressed = source->FImmediateDropDownWhenKeyPressed;
  FImmediateDropDownWhenActivated = source->FImmediateDropDownWhenActivated;
  SetKeepArrowButtonPressedWhenDroppedDown(source->FKeepArrowButtonPressedWhenDroppedDown);
  FPopupAutoSize = source->FPopupAutoSize;
  SetPopupClientEdge(source->FPopupClientEdge);
  FPopupDirection = source->FPopupDirection;
  // The minimums first: the target's own could otherwise hold the sizes above the source's.
  SetPopupMinHeight(source->FPopupMinHeight);
  SetPopupMinWidth(source->FPopupMinWidth);
  // With a target minimum of 200 and a source of minimum 50 and height 100, setting the height
  // first would store 200. After the minimum it stores 100.
  SetPopupHeight(source->FPopupHeight);
  FPopupHorzAlignment = source->FPopupHorzAlignment;
  SetPopupSizeable(source->FPopupSizeable);
  SetPopupSysPanelStyle(source->FPopupSysPanelStyle);
  FPopupVertAlignment = source->FPopupVertAlignment;
  SetPopupWidth(source->FPopupWidth);
  FPostPopupValueOnTab = source->FPostPopupValueOnTab;
  SetOnClosePopup(source->OnClosePopup());
  FOnCloseQuery = source->FOnCloseQuery;
  FOnCloseUp = source->FOnCloseUp;
  FOnInitPopup = source->FOnInitPopup;
  FOnPopup = source->FOnPopup;
}

// Returns a creating function, which CreatePopupWindow calls with the editor as its argument.
TcxCustomEditPopupWindowNew TcxCustomDropDownEditProperties::GetPopupWindowClass() {
  return &TcxCustomEditPopupWindow::New;
}

TcxEditViewDataClass TcxCustomDropDownEditProperties::GetViewDataClass() { return &TcxCustomDropDownEditViewData::New; }

TcxEditClassRef TcxCustomDropDownEditProperties::GetContainerClass() {
  return {TcxCustomDropDownEdit::StaticClass(), &TcxCustomDropDownEdit::New};
}

TcxEditSupportedOperations TcxCustomDropDownEditProperties::GetSupportedOperations() {
  return TcxCustomMaskEditProperties::GetSupportedOperations() - TcxEditSupportedOperations{esoEditingAutoHeight};
}

// Returns null when the index points at no button, so each caller has to test the result.
TcxEditButton* TcxCustomDropDownEditProperties::GlyphButton() {
  if (FGlyphButtonIndex < 0 || FGlyphButtonIndex >= Buttons()->Count()) return nullptr;
  return Buttons()->Items(FGlyphButtonIndex);
}

TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() {
  TcxEditButton* button = GlyphButton();
  return button ? button->Glyph() : nullptr;
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  TcxEditButton* button = GlyphButton();
  if (!button) return;
  button->SetGlyph(Value);
  // The kind follows the glyph. Clearing the glyph brings the arrow back only on a button that was
  // showing a glyph, so a button of another kind keeps its kind.
  if (Value && !Value->Empty())
    button->SetKind(bkGlyph);
  else if (button->Kind() == bkGlyph)
    button->SetKind(bkDown);
}

// Moves the glyph along with the index. When the new index points at no button, SetButtonGlyph
// returns early and the glyph is dropped.
void TcxCustomDropDownEditProperties::SetGlyphButtonIndex(Integer Value) {
  if (Value == FGlyphButtonIndex) return;
  TcxEditButton* old = GlyphButton();
  TBitmap glyph;
  const bool hasGlyph = old && old->GlyphAllocated() && !old->Glyph()->Empty();
  // The copy has to be made before the old button is cleared in the next step.
  if (hasGlyph) glyph.Assign(old->Glyph());
  if (old) old->SetGlyph(nullptr);
  FGlyphButtonIndex = Value;
  if (hasGlyph) SetButtonGlyph(&glyph);
}

// Reports a change only when the value differs, so setting the same value again causes no refresh.
void TcxCustomDropDownEditProperties::SetFlag(bool& AField, bool Value) {
  if (AField == Value) return;
  AField = Value;
  Changed();
}

void TcxCustomDropDownEditProperties::SetKeepArrowButtonPressedWhenDroppedDown(bool Value) {
  SetFlag(FKeepArrowButtonPressedWhenDroppedDown, Value);
}
void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool Value) { SetFlag(FPopupClientEdge, Value); }
void TcxCustomDropDownEditProperties::SetPopupSizeable(bool Value) { SetFlag(FPopupSizeable, Value); }
void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool Value) { SetFlag(FPopupSysPanelStyle, Value); }

TAlignment TcxCustomDropDownEditProperties::PopupAlignment() const {
  switch (FPopupHorzAlignment) {
    case pahCenter: return taCenter;
    case pahRight: return taRightJustify;
    default: return taLeftJustify;
  }
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  if (Value == PopupAlignment()) return;
  // The alignment has no field of its own: it is a view of FPopupHorzAlignment, translated both
  // ways.
  FPopupHorzAlignment = Value == taCenter ? pahCenter : Value == taRightJustify ? pahRight : pahLeft;
  Changed();
}

// A height below the minimum is raised to it: 80 with a minimum of 120 stores 120.
void TcxCustomDropDownEditProperties::SetPopupHeight(Integer Value) { FPopupHeight = std::max(Value, FPopupMinHeight); }

// Zero is kept apart from the minimum: with a minimum of 100, a value of 60 stores 100, but 0 or
// -5 stores 0.
void TcxCustomDropDownEditProperties::SetPopupWidth(Integer Value) {
  FPopupWidth = Value <= 0 ? 0 : std::max(Value, FPopupMinWidth);
}

void TcxCustomDropDownEditProperties::SetPopupMinHeight(Integer Value) {
  FPopupMinHeight = std::max(Value, 0);
  // Passing the height through its setter again raises it to a larger minimum. Lowering the
  // minimum later does not bring the earlier height back.
  SetPopupHeight(FPopupHeight);
}

void TcxCustomDropDownEditProperties::SetPopupMinWidth(Integer Value) {
  FPopupMinWidth = std::max(Value, 0);
  // A width of 0 stays 0 whatever the minimum is.
  SetPopupWidth(FPopupWidth);
}

// The drop-down button shows its glyph when it has one and the arrow otherwise.
void TcxCustomDropDownEditProperties::FirePropertiesChanged() {
  const Integer index = GetDropDownButtonIndex();
  Integer visible = 0;
  for (Integer i = 0; i < Buttons()->Count(); ++i)
    if (Buttons()->Items(i)->Visible()) ++visible;
  if (index >= 0 && index < visible && index < Buttons()->Count()) {
    // The kind change is part of this change, not one more of its own.
    BeginUpdate();
    auto endUpdate = ScopeExit([&] { EndUpdate(false); });
    TcxEditButton* button = Buttons()->Items(index);
    // Whether a glyph was allocated is asked first, so Glyph() is not called on a button that has
    // none.
    const bool hasGlyph = button->GlyphAllocated() && !button->Glyph()->Empty();
    if (hasGlyph && button->Kind() != bkGlyph)
      button->SetKind(bkGlyph);
    else if (!hasGlyph && button->Kind() == bkGlyph)
      button->SetKind(bkDown);
  }
  // The base class reports the change last, when the kind of the button is already settled.
  TcxCustomMaskEditProperties::FirePropertiesChanged();
}

// ---- view data -------------------------------------------------------------------------------------

void TcxCustomDropDownEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                              TcxCustomEditViewInfo* AViewInfo, TShiftState AShift,
                                              TcxMouseButton AButton, const TPoint& P) {
  auto* properties = static_cast<TcxCustomDropDownEditProperties*>(Properties());
  // IsButtonDown reads this value, so it is set before the base calculation runs.
  KeepArrowButtonPressedWhenDroppedDown =
      properties->KeepArrowButtonPressedWhenDroppedDown() || (NativeStyle && zqCore::IsWinVistaOrLater);
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
  auto* viewInfo = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  viewInfo->HasPopupWindow = HasPopupWindow;
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(Edit());
  const bool findSelection = edit && edit->FindSelection();
  // The bar marks the focused state of a standalone fixed list whose popup is closed. It is left
  // out in a transparent editor, with native style from Windows Vista on, and when the found text
  // is already shown as selected.
  viewInfo->DrawSelectionBar =
      edit && !IsInplace() &&
      !(properties->GetEditingStyle() == esFixedList && properties->FixedListSelection() && findSelection) &&
      properties->GetEditingStyle() == esFixedList && edit->InternalFocused() && !viewInfo->Transparent &&
      !HasPopupWindow && !(NativeStyle && zqCore::IsWinVistaOrLater);
}

bool TcxCustomDropDownEditViewData::IsButtonDown(Integer AButtonVisibleIndex) {
  if (TcxCustomTextEditViewData::IsButtonDown(AButtonVisibleIndex)) return true;
  auto* properties = static_cast<TcxCustomDropDownEditProperties*>(Properties());
  // The drop-down button looks pressed for as long as the popup is open, not only while the mouse
  // button is held.
  return (HasPopupWindow || IsHotAndPopup) && KeepArrowButtonPressedWhenDroppedDown &&
         AButtonVisibleIndex == properties->GetDropDownButtonIndex();
}

bool TcxCustomDropDownEditViewData::CanHotTrackButton(Integer AButtonVisibleIndex) {
  auto* properties = static_cast<TcxCustomDropDownEditProperties*>(Properties());
  // While IsHotAndPopup is set, the drop-down button is not highlighted under the mouse; other
  // buttons still are.
  return !(IsHotAndPopup && AButtonVisibleIndex == properties->GetDropDownButtonIndex());
}

// The order of the tests is the order of precedence: disabled gives 4 even with the popup open, an
// open popup gives 3 even under the mouse, then hot gives 2 and the rest 1. Editors other than
// fixed lists, and systems before Windows Vista, use the base state.
Integer TcxCustomDropDownEditViewData::GetNativeState() {
  if (!zqCore::IsWinVistaOrLater || Properties()->GetEditingStyle() != esFixedList)
    return TcxCustomTextEditViewData::GetNativeState();
  if (ContainerState.Contains(csDisabled)) return 4;
  if (HasPopupWindow) return 3;
  if (ContainerState.Contains(csHotTrack)) return 2;
  return 1;
}

// ---- the look-and-feel of the popup's controls --------------------------------------------------

TcxEditPopupControlLookAndFeel::TcxEditPopupControlLookAndFeel(TcxCustomDropDownEdit* AEdit)
    : TcxLookAndFeel(AEdit), FEdit(AEdit) {
  // Virtual calls made during the base constructor do not reach the Resolve methods of this class,
  // so the state is worked out here, once FEdit is set.
  RecalculateCurrentState();
  UpdatePainter();
}

// The popup's controls take their kind from the edit as it is drawn now; without an edit the
// ordinary rules of the base class apply. The native style and the skin name below follow the same
// pattern.
TcxLookAndFeelKind TcxEditPopupControlLookAndFeel::ResolveKind() {
  if (!FEdit) return TcxLookAndFeel::ResolveKind();
  return cxEdit::GetPopupControlsKind(FEdit->ViewInfo(), FEdit->Style(), FEdit->IsInplace());
}

bool TcxEditPopupControlLookAndFeel::ResolveNativeStyle() {
  return FEdit ? FEdit->ViewInfo()->NativeStyle : TcxLookAndFeel::ResolveNativeStyle();
}

String TcxEditPopupControlLookAndFeel::ResolveSkinName() {
  return FEdit ? FEdit->Style()->LookAndFeel()->SkinName() : TcxLookAndFeel::ResolveSkinName();
}

// Compares what the edit would give now with the values in force and notifies only for a
// difference. RefreshContainer calls this on each refresh, so an unchanged style must cause no
// notification.
void TcxEditPopupControlLookAndFeel::HandleEditStyleChange() {
  TcxLookAndFeelValues changed;
  if (ResolveKind() != Kind()) changed.Include(lfvKind);
  if (ResolveNativeStyle() != NativeStyle()) changed.Include(lfvNativeStyle);
  if (ResolveSkinName() != SkinName()) changed.Include(lfvSkinName);
  if (!changed.Empty()) ReevaluateAndNotify(changed);
}

// ---- the inner edit -------------------------------------------------------------------------------

void TcxCustomDropDownInnerEdit::CMHintShow(TMessage& Message) {
  auto* edit = dynamic_cast<TcxCustomDropDownEdit*>(Container());
  if (edit && edit->DroppedDown()) {
    // A nonzero result keeps the hint from showing, so it does not cover the open popup.
    Message.Result = 1;
    return;
  }
  TcxCustomInnerTextEdit::CMHintShow(Message);
}

// ---- the editor ------------------------------------------------------------------------------------

TcxCustomEdit::TEditClassRefs TcxCustomDropDownEdit::DropDownClassRefs(TClass APropertiesClass) {
  TEditClassRefs refs = TextClassRefs(APropertiesClass);
  // Everything but the inner edit stays as in a text editor; the replacement is needed for its
  // hint handling.
  refs.InnerEditClass = &TcxCustomDropDownInnerEdit::New;
  return refs;
}

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDropDownEdit(AOwner, AIsInplace, DropDownClassRefs(TcxCustomDropDownEditProperties::StaticClass())) {}

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomMaskEdit(AOwner, AIsInplace, AClassRefs) {
  // Both constructors end here, after the base class has been built with the given class
  // references.
  Initialize();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  // The lookup data goes first, because InitializeLookupData gave it the popup window that is
  // destroyed below.
  if (ILookupData()) ILookupData()->Deinitialize();
  if (FPopupWindow) {
    // A popup still open goes without calling back into the editor being destroyed.
    FPopupWindow->SetOnClosed({});
    FPopupWindow->SetOnClosing({});
    FPopupWindow->SetOnShowed({});
    FPopupWindow->SetOnShowing({});
    FPopupWindow->SetOnCloseQuery({});
    FPopupWindow->CloseUp();
    FPopupWindow.reset();
  }
  FPopupControlsLookAndFeel.reset();
}

void TcxCustomDropDownEdit::Initialize() {
  // At design time no window is made, so FPopupWindow can be null and the other methods have to
  // allow for it.
  if (!ComponentState().Contains(csDesigning)) CreatePopupWindow();
  FSendChildrenStyle = true;
  FPopupControlsLookAndFeel = std::make_unique<TcxEditPopupControlLookAndFeel>(this);
  // The handler is attached after construction, so working out the first state does not call back
  // into a half-built editor.
  FPopupControlsLookAndFeel->SetOnChanged(
      TcxLookAndFeelChangedEvent(this, &TcxCustomDropDownEdit::HandlePopupControlsLookAndFeelChanged));
}

// Makes the window once and ties its events to this editor. The handlers set here are the ones the
// destructor clears before it closes the window, so a new one has to be added in both places.
void TcxCustomDropDownEdit::CreatePopupWindow() {
  FPopupWindow.reset(ActiveProperties()->GetPopupWindowClass()(this));
  FPopupWindow->SetCaptureFocus(ActiveProperties()->PopupCapturesFocus());
  // Only a standalone editor asks for a topmost window.
  FPopupWindow->SetIsTopMost(!IsInplace());
  FPopupWindow->Style()->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  FPopupWindow->SetBiDiMode(BiDiMode());
  FPopupWindow->SetOnCloseQuery(TCloseQueryEvent(this, &TcxCustomDropDownEdit::HandlePopupCloseQuery));
  FPopupWindow->SetOnClosed(TNotifyEvent(this, &TcxCustomDropDownEdit::HandlePopupClosed));
  FPopupWindow->SetOnClosing(TNotifyEvent(this, &TcxCustomDropDownEdit::HandlePopupClosing));
  FPopupWindow->SetOnShowed(TNotifyEvent(this, &TcxCustomDropDownEdit::HandlePopupShowed));
  FPopupWindow->SetOnShowing(TNotifyEvent(this, &TcxCustomDropDownEdit::HandlePopupShowing));
}

// Means that the popup is visible, not that the window object exists. It is still false while an
// opening waits in the message queue.
bool TcxCustomDropDownEdit::HasPopupWindow() { return FPopupWindow && FPopupWindow->IsVisible(); }

// An open popup counts as focus, so moving the focus into it does not look like leaving the
// editor.
bool TcxCustomDropDownEdit::Focused() { return TcxCustomMaskEdit::Focused() || HasPopupWindow(); }

TcxContainerStyleValues TcxCustomDropDownEdit::GetUnusedStyleValues() {
  // Takes the button and popup styles out of the unused set, since this editor has both a button
  // and a popup.
  return TcxCustomMaskEdit::GetUnusedStyleValues() &
         ~(cxContainerStyleValueMask(esvButtonStyle) | cxContainerStyleValueMask(esvButtonTransparency) |
           cxContainerStyleValueMask(esvPopupBorderStyle) | cxContainerStyleValueMask(esvGradientButtons));
}

void TcxCustomDropDownEdit::SetDroppedDown(bool Value) {
  if (!Value) {
    CloseUp(crUnknown);
    return;
  }
  if (HasPopupWindow() || !FPopupWindow) return;
  // A second request while the first still waits in the queue is ignored.
  MSG msg;
  // The handle is tested first so that asking does not create one, and PM_NOREMOVE leaves the
  // waiting message in the queue.
  if (FPopupWindow->HandleAllocated() && PeekMessage(&msg, FPopupWindow->Handle(), cxContainer::CM_SHOWPOPUPWINDOW,
                                                     cxContainer::CM_SHOWPOPUPWINDOW, PM_NOREMOVE))
    return;
  OpenPopup();
}

void TcxCustomDropDownEdit::OpenPopup() {
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  // The preparation comes before the test because OnInitPopup handlers can change what
  // CanOpenPopup decides. A refusal has to undo it through FinalizePopup.
  InitializePopup();
  if (!CanOpenPopup()) {
    FinalizePopup();
    return;
  }
  PositionPopupWindow();
  // The message below can only be posted to a window that has a handle.
  FPopupWindow->HandleNeeded();
  FPopupWindow->SetFocusedControlField(GetPopupFocusedControl());
  // Opens once the click or key that asked for it is done.
  PostMessage(FPopupWindow->Handle(), cxContainer::CM_SHOWPOPUPWINDOW, 0, 0);
}

void TcxCustomDropDownEdit::InitializePopup() {
  if (FPopupInitialized) return;
  // Set before the handlers run, so a handler that asks for the popup again does not prepare it
  // twice. An exception from a handler resets it, and the next opening starts afresh.
  FPopupInitialized = true;
  {
    auto undo = ScopeFail([&] { FPopupInitialized = false; });
    // The properties in force can be another object than the editor's own. Both sets of handlers
    // then run, the editor's own first; when they are the same object, the handler runs once.
    if (Properties()->OnInitPopup()) Properties()->OnInitPopup()(this);
    if (ActiveProperties() != Properties() && ActiveProperties()->OnInitPopup())
      ActiveProperties()->OnInitPopup()(this);
  }
  // The list is told after the handlers, so it opens with whatever they have set up.
  if (IsIncrementalLookupAvailable()) ILookupData()->DropDown();
}

void TcxCustomDropDownEdit::FinalizePopup() {
  if (!FPopupInitialized) return;
  // Clearing the flag first makes a second call do nothing, which DestroyWnd relies on when
  // CloseUp has already led here.
  FPopupInitialized = false;
  if (IsIncrementalLookupAvailable()) ILookupData()->CloseUp();
  if (Properties()->OnFinalizePopup()) Properties()->OnFinalizePopup()(this);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnFinalizePopup())
    ActiveProperties()->OnFinalizePopup()(this);
}

// Gives the rectangle the popup is placed against, in the parent's coordinates. For an editor at
// 10, 20 with bounds 0, 0, 100, 21 and no shadow this is 10, 20, 110, 41. An in-place editor uses
// the border given by its container when that is not empty.
TRect TcxCustomDropDownEdit::GetPopupOwnerBounds() {
  TRect r = VisibleBounds();
  if (IsInplace() && !cxGeometry::IsRectEmpty(ContentParams.ExternalBorderBounds))
    r = ContentParams.ExternalBorderBounds;
  if (ViewInfo()->Shadow) r.Right += cxContainer::cxContainerShadowWidth;
  return cxGeometry::OffsetRectBy(r, Left(), Top());
}

// The lookup list gets the focus only when the popup captures it; otherwise the inner edit keeps
// it and typing goes on in the text. The result is null when there is no inner edit and no such
// list.
TWinControl* TcxCustomDropDownEdit::GetPopupFocusedControl() {
  TWinControl* result = InnerEdit() ? InnerEdit()->GetControl() : nullptr;
  if (ILookupData() && ActiveProperties()->HasPopupLookupList() && ActiveProperties()->PopupCapturesFocus())
    result = ILookupData()->GetActiveControl();
  return result;
}

// Called when the window is created, when the repository item changes and each time the popup is
// placed, so it may run many times for the same list.
void TcxCustomDropDownEdit::InitializeLookupData() {
  if (ILookupData() && !ComponentState().Contains(csDesigning) && ActiveProperties()->HasPopupLookupList() &&
      FPopupWindow)
    ILookupData()->Initialize(FPopupWindow.get());
}

void TcxCustomDropDownEdit::PositionPopupContent(const TRect& AClientRect) {
  if (ILookupData()) ILookupData()->PositionVisualArea(AClientRect);
}

// An in-place editor keeps the size in its edit data, so the shared properties stay as they are. A
// standalone editor writes it to the properties, whose setters apply the minimum sizes.
void TcxCustomDropDownEdit::SavePopupSize() {
  if (!ActiveProperties()->PopupSizeable()) return;
  if (IsInplace()) {
    if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) {
      data->Initialized = true;
      data->Width = FPopupWindow->Width();
      data->Height = FPopupWindow->Height();
    }
    return;
  }
  ActiveProperties()->SetPopupWidth(FPopupWindow->Width());
  ActiveProperties()->SetPopupHeight(FPopupWindow->Height());
}

// Copies the settings anew each time the popup is placed, so a changed property shows at the next
// opening, or at once when HandlePropertiesChanged finds the popup open.
void TcxCustomDropDownEdit::SetupPopupWindow() {
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  TcxCustomEditPopupWindow* popup = FPopupWindow.get();
  popup->SetOwnerParent(Parent());
  popup->SetDirection(properties->PopupDirection());
  popup->SetAlignHorz(properties->PopupHorzAlignment());
  popup->SetAlignVert(properties->PopupVertAlignment());
  popup->SetClientEdge(properties->PopupClientEdge());
  popup->SetMinHeight(properties->PopupMinHeight());
  popup->SetMinWidth(properties->PopupMinWidth());
  popup->SetPopupAutoSize(properties->PopupAutoSize());
  popup->SetSizeable(properties->PopupSizeable());
  popup->SetSysPanelStyle(properties->PopupSysPanelStyle());
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // A sizeable in-place popup takes the size from the edit data, which InitializeEditData fills
  // from the properties until the user's size replaces it.
  if (IsInplace() && properties->PopupSizeable() && data) {
    popup->SetPopupWidth(data->Width);
    popup->SetPopupHeight(data->Height);
  } else {
    popup->SetPopupWidth(properties->PopupWidth());
    popup->SetPopupHeight(properties->PopupHeight());
  }
  auto* style = static_cast<TcxCustomEditStyle*>(GetActiveStyle());
  popup->SetCloseButton(style->PopupCloseButton());
  popup->SetBorderStyle(ViewInfo()->PopupBorderStyle);
  popup->SetNativeStyle(ViewInfo()->NativeStyle);
  popup->SetShadow(ViewInfo()->Shadow);
}

void TcxCustomDropDownEdit::PositionPopupWindow() {
  FPopupWindow->SetCaptureFocus(ActiveProperties()->PopupCapturesFocus());
  // The content comes first, then the settings, then the size, and the position last, since each
  // step builds on the ones before it.
  InitializeLookupData();
  SetupPopupWindow();
  TPoint position;
  {
    // Size checks stay off while the size and position are still provisional, and the guard turns
    // them on again even after an exception.
    FPopupWindow->LockCheckSize();
    auto unlock = ScopeExit([&] { FPopupWindow->UnlockCheckSize(); });
    FPopupWindow->AdjustSizeToContent();
    position = FPopupWindow->CalculatePosition();
    FPopupWindow->CorrectBoundsWithDesktopWorkArea(position);
    FPopupWindow->SetBounds(position.X, position.Y, FPopupWindow->Width(), FPopupWindow->Height());
  }
  FPopupWindow->RefreshPopupLayout();
  // The popup looks through the way its form does.
  if (zqCore::IsWinXPOrLater)
    if (auto* form = dynamic_cast<TForm*>(GetParentForm(this))) {
      FPopupWindow->SetAlphaBlend(form->AlphaBlend());
      FPopupWindow->SetAlphaBlendValue(form->AlphaBlendValue());
      FPopupWindow->SetTransparentColor(form->TransparentColor());
      FPopupWindow->SetTransparentColorValue(form->TransparentColorValue());
    }
}

void TcxCustomDropDownEdit::HandlePopupShowed(TObject*) {
  // The container is refreshed first so that the button shows the open state. The content is then
  // laid out in the new client rectangle before the OnPopup handlers see it.
  ShortRefreshContainer(false);
  FPopupWindow->CalculatePopupViewInfo();
  PositionPopupContent(FPopupWindow->ViewInfo()->ClientRect);
  DoPopup();
  PrepareExitText();
  if (IsIncrementalLookupAvailable() && FindSelection() && ActiveProperties()->ImmediateDropDownWhenKeyPressed() &&
      ActiveProperties()->PopupCapturesFocus())
    ILookupData()->DroppedDown(GetCurrentDisplayText().substr(0, size_t(std::max<Integer>(SelStart(), 0))));
}

void TcxCustomDropDownEdit::DoPopup() {
  // A new cycle starts without a reason, so the first CloseUp can record its own.
  FCloseUpReason = crUnknown;
  if (Properties()->OnPopup()) Properties()->OnPopup()(this);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnPopup()) ActiveProperties()->OnPopup()(this);
}

// Only Tab, Enter and an explicit close take over the list's current item; cancelling, losing the
// focus and unknown reasons close without it. Nothing happens when the popup is not visible, so a
// waiting opening is not cancelled here.
void TcxCustomDropDownEdit::CloseUp(TcxEditCloseUpReason AReason) {
  if (!HasPopupWindow()) return;
  // The first reason of a closing cycle is the one reported.
  if (FCloseUpReason == crUnknown) FCloseUpReason = AReason;
  {
    LockChangeEvents(true);
    auto unlock = ScopeExit([&] { LockChangeEvents(false); });
    if (AReason == crTab || AReason == crClose || AReason == crEnter) {
      if (IsIncrementalLookupAvailable()) {
        // The key is remembered because the click is locked while the item is selected. One click
        // is then raised afterwards, and only if the key differs.
        const Variant key = ILookupData()->GetCurrentKey();
        {
          LockClick(true);
          auto unlockClick = ScopeExit([&] { LockClick(false); });
          ILookupData()->SelectItem();
        }
        if (ModifiedAfterEnter() && !(ILookupData()->GetCurrentKey() == key)) MarkModifiedAndClick();
      }
      // When the value has to be validated on closing, posting is left to HandlePopupClosed.
      if (!ActiveProperties()->ValidatesOnCloseUp() && ActiveProperties()->ImmediatePost() && CanPostEditValue())
        PostValueToBinding(true);
    }
  }
  // The popup may still be open after this, since a close query handler can refuse.
  FPopupWindow->CloseUp();
}

// Ends a cycle, also for an opening that CancelPendingPopup took from the queue before the popup
// was shown. The clean-up comes first, then the closing events, and the value is posted after
// them, so a handler can still change it.
void TcxCustomDropDownEdit::HandlePopupClosed(TObject*) {
  FinalizePopup();
  if (ActiveProperties()->GetEditingStyle() == esFixedList) ShortRefreshContainer(false);
  DoCloseUp();
  {
    LockChangeEvents(true);
    auto unlock = ScopeExit([&] { LockChangeEvents(false); });
    // ValidateEdit stands last so that it runs only when there is a value to post.
    if (ActiveProperties()->ValidatesOnCloseUp() && ActiveProperties()->ImmediatePost() && CanPostEditValue() &&
        ValidateEdit(true))
      PostValueToBinding(false);
  }
  ShortRefreshContainer(false);
  // With a window handle the flag keeps its value, so that MouseDown can still recognise the click
  // that closed the popup.
  if (!HandleAllocated()) UpdateHotAndPopup();
}

void TcxCustomDropDownEdit::DoCloseUp() {
  FireClosePopup(FCloseUpReason);
  if (Properties()->OnCloseUp()) Properties()->OnCloseUp()(this);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnCloseUp()) ActiveProperties()->OnCloseUp()(this);
}

// Both handlers work on the same CanClose, so the second sees the answer of the first and can
// overturn it.
void TcxCustomDropDownEdit::HandlePopupCloseQuery(TObject*, bool& CanClose) {
  if (Properties()->OnCloseQuery()) Properties()->OnCloseQuery()(this, CanClose);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnCloseQuery())
    ActiveProperties()->OnCloseQuery()(this, CanClose);
}

void TcxCustomDropDownEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  // Alt+Up, Alt+Down and F4 open or close the popup. F4 with Alt is left out because it is the
  // system key for closing the window.
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
    if (HasPopupWindow())
      CloseUp(crClose);
    else
      SetDroppedDown(true);
    Key = 0;
    return;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && HasPopupWindow()) {
    FPopupWindow->MarkJustClosed();
    SetKeyboardAction(true);
    // Enter accepts only when DoEditing agrees; otherwise it closes the popup like Escape.
    if (Key == VK_RETURN && DoEditing())
      CloseUp(crEnter);
    else
      CloseUp(crCancel);
    // The key is used up only if the popup really closed. After a refusal it stays set.
    if (!HasPopupWindow()) {
      if (Key == VK_ESCAPE && GetCapture()) ReleaseCapture();
      Key = 0;
    }
    return;
  }
  TcxCustomMaskEdit::EditKeyDown(Key, Shift);
}

void TcxCustomDropDownEdit::EditKeyPress(Char& Key) {
  // Codes below 32 are control characters such as Backspace, which do not open the popup.
  if (Key >= 32 && ActiveProperties()->ImmediateDropDownWhenKeyPressed() && !HasPopupWindow()) SetDroppedDown(true);
  if (ActiveProperties()->PopupCapturesFocus() && Key != Char(VK_RETURN) && Key != 0 && CanOpenPopup() &&
      GetPopupFocusedControl() && FPopupWindow && FPopupWindow->HandleAllocated()) {
    // The opening was posted to the same window just before, so the character arrives after the
    // popup is shown. Clearing the key keeps the character out of the editor's text.
    PostMessage(FPopupWindow->Handle(), CM_FORWARDCHAR, WPARAM(Key), 0);
    Key = 0;
  }
  if (Key != 0) TcxCustomMaskEdit::EditKeyPress(Key);
}

void TcxCustomDropDownEdit::HandleButtonDown(Integer AButtonVisibleIndex) {
  // The base class handles the press first; a request while the popup is already open is ignored
  // by SetDroppedDown.
  TcxCustomMaskEdit::HandleButtonDown(AButtonVisibleIndex);
  if (AButtonVisibleIndex == ActiveProperties()->GetDropDownButtonIndex()) SetDroppedDown(true);
}

void TcxCustomDropDownEdit::DoExit() {
  CloseUp(crUnknown);
  // Left from inside a popup that held the focus, the editor last saw itself
  // focused through the open popup: it takes in the loss now that it closed.
  FocusChanged();
  TcxCustomMaskEdit::DoExit();
}

// The popup stays beside the editor's old place: it closes before the editor moves away.
void TcxCustomDropDownEdit::DoStartDock(TDragObject*& DragObject) {
  CloseUp(crUnknown);
  TcxCustomMaskEdit::DoStartDock(DragObject);
}

void TcxCustomDropDownEdit::FocusChanged() {
  // A popup that does not take the focus depends on the inner edit keeping it and closes once that
  // is lost. One that captures the focus must not close here, or it would vanish as it opens.
  if (!ActiveProperties()->PopupCapturesFocus() && InnerEdit() && !InnerEdit()->GetControl()->Focused())
    CloseUp(crUnknown);
  TcxCustomMaskEdit::FocusChanged();
}

void TcxCustomDropDownEdit::BeforeTabExit(TShiftState Shift) {
  TcxCustomMaskEdit::BeforeTabExit(Shift);
  // Closing with crTab makes CloseUp take over the current item before the focus moves on.
  // HandlesTabKey claims the key under the same conditions.
  if (HasPopupWindow() && ActiveProperties()->PostPopupValueOnTab()) CloseUp(crTab);
}

// A key typed into a popup that takes the focus goes to the popup, not to the text.
bool TcxCustomDropDownEdit::IsPostKey(Char Key) {
  return !(ActiveProperties()->ImmediateDropDownWhenKeyPressed() && ActiveProperties()->PopupCapturesFocus() &&
           Key != Char(VK_RETURN));
}

// The grid leaves such keys to an open editor.
bool TcxCustomDropDownEdit::IsClickKeyShortCut(WORD Key, TShiftState Shift) {
  if (TcxCustomMaskEdit::IsClickKeyShortCut(Key, Shift)) return true;
  // With the popup open in place, Alt and Ctrl combinations and F10 are claimed as well, so they
  // do not reach the container's shortcuts.
  return IsInplace() && HasPopupWindow() &&
         (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || Key == VK_MENU || Key == VK_F10);
}

bool TcxCustomDropDownEdit::CanNavigateLookup(bool AIsWheel) {
  if (LacksInnerEdit()) return false;
  // In a multi-row parent the keys are left to the parent while the popup is closed; the wheel and
  // an open popup still move through the list.
  return !(IsInplace() && InplaceParams.MultiRowParent && !HasPopupWindow() && !AIsWheel);
}

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::Activate(AEditData);
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  // The edit data is read after the base activation. A remembered size counts only while the popup
  // can still be resized.
  FPopupSizeChanged = data && data->Initialized && ActiveProperties()->PopupSizeable();
  if (ActiveProperties()->ImmediateDropDownWhenActivated()) SetDroppedDown(true);
}

void TcxCustomDropDownEdit::ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  // The flag is set only during the base activation and tells MouseDown not to open the list for
  // the activating click.
  TValueScope<bool> activating(FIsActivatingByMouse, true);
  TcxCustomMaskEdit::ActivateByMouse(AShift, X, Y, AEditData);
}

void TcxCustomDropDownEdit::ActivateByKey(Char AKey, TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::ActivateByKey(AKey, AEditData);
  TcxCustomDropDownEditProperties* properties = ActiveProperties();
  // The base class has already dealt with such a key, so there is nothing to open or pass on.
  if (IsPostKey(AKey)) return;
  if (AKey >= 32 && properties->ImmediateDropDownWhenKeyPressed() && !properties->ImmediateDropDownWhenActivated())
    SetDroppedDown(true);
  // Posted after the opening to the same window, so the first character typed into a cell reaches
  // the popup once it is shown.
  if (CanOpenPopup() && GetPopupFocusedControl() && FPopupWindow && FPopupWindow->HandleAllocated())
    PostMessage(FPopupWindow->Handle(), CM_FORWARDCHAR, WPARAM(AKey), 0);
}

void TcxCustomDropDownEdit::InitializeEditData() {
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData());
  if (!data) return;
  // The size starts as that of the properties and is marked as not yet changed.
  data->Initialized = false;
  data->Width = ActiveProperties()->PopupWidth();
  data->Height = ActiveProperties()->PopupHeight();
}

bool TcxCustomDropDownEdit::Deactivate() {
  CloseUp(crUnknown);
  if (auto* data = dynamic_cast<TcxCustomDropDownEditData*>(EditData())) data->Initialized = FPopupSizeChanged;
  const bool result = TcxCustomMaskEdit::Deactivate();
  // Comes last, so that an opening requested while the editor was being deactivated is caught too.
  CancelPendingPopup();
  return result;
}

// An opening still waiting in the queue is dropped, so no popup opens for an inactive editor.
void TcxCustomDropDownEdit::CancelPendingPopup() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return;
  MSG msg;
  // OpenPopup has already prepared the popup, so taking its message away has to run the closing
  // steps, or FPopupInitialized would stay set and the next opening would skip its preparation.
  if (PeekMessage(&msg, FPopupWindow->Handle(), cxContainer::CM_SHOWPOPUPWINDOW, cxContainer::CM_SHOWPOPUPWINDOW,
                  PM_REMOVE))
    HandlePopupClosed(FPopupWindow.get());
}

bool TcxCustomDropDownEdit::HandlesTabKey() {
  return TcxCustomMaskEdit::HandlesTabKey() || (HasPopupWindow() && ActiveProperties()->PostPopupValueOnTab());
}

// Hands the popup state to the view data, where the button and list painting reads it.
TcxCustomEditViewData* TcxCustomDropDownEdit::CreateEditViewData() {
  TcxCustomEditViewData* viewData = TcxCustomMaskEdit::CreateEditViewData();
  if (auto* dropDown = dynamic_cast<TcxCustomDropDownEditViewData*>(viewData)) {
    dropDown->HasPopupWindow = HasPopupWindow();
    dropDown->IsHotAndPopup = FIsHotAndPopup;
  }
  return viewData;
}

void TcxCustomDropDownEdit::HandlePropertiesChanged(TObject* Sender) {
  if (!ActiveProperties()->PopupSizeable()) FPopupSizeChanged = false;
  // An open popup is placed again at once, so changed sizes and alignments show without reopening
  // it.
  if (HasPopupWindow()) PositionPopupWindow();
  TcxCustomMaskEdit::HandlePropertiesChanged(Sender);
}

void TcxCustomDropDownEdit::ContainerStyleChanged(TObject* Sender) {
  // The style can change before Initialize has made this object, so it may still be null here.
  if (HandleAllocated() && FPopupControlsLookAndFeel) FPopupControlsLookAndFeel->HandleEditStyleChange();
  TcxCustomMaskEdit::ContainerStyleChanged(Sender);
}

void TcxCustomDropDownEdit::UpdateHotAndPopup() {
  FIsHotAndPopup = HasPopupWindow() && ViewInfo()->ContainerState.Contains(csHotTrack);
}

bool TcxCustomDropDownEdit::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                             bool AIsMouseEvent) {
  // A left press leaves the flag as it was, so MouseDown can tell that the popup was open under
  // the mouse before this press closed it. Updating it here would make the same click open the
  // list again.
  if (AIsMouseEvent && !(AButton == cxmbLeft && AShift.Contains(ssLeft))) UpdateHotAndPopup();
  const bool result = TcxCustomMaskEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // The base call has worked out a new hot state, so the flag is taken again for the next refresh.
  if (AIsMouseEvent && !(AButton == cxmbLeft && AShift.Contains(ssLeft))) UpdateHotAndPopup();
  // A press on the drop-down button released elsewhere closes the popup it opened.
  if (HasPopupWindow() && ViewInfo()->IsButtonReallyPressed && ViewInfo()->PressedButton < 0) CloseUp(crUnknown);
  if (FPopupControlsLookAndFeel) FPopupControlsLookAndFeel->HandleEditStyleChange();
  return result;
}

void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  // A click on the text of a list-only editor drops the list, but not the click that closed it.
  if (!FIsActivatingByMouse && Button == mbLeft && ActiveProperties()->IsListOnly() &&
      cxGeometry::IsPointInRect(ViewInfo()->ClientRect, X, Y) && !HasPopupWindow() && !FIsHotAndPopup && Focused())
    SetDroppedDown(true);
}

bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  // The base class gets the wheel first, and the list only what it leaves unused.
  if (TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!CanNavigateLookup(true) || !HasPopupWindow() || !IsIncrementalLookupAvailable() || ILookupData()->IsEmpty())
    return false;
  TWinControl* list = ILookupData()->GetActiveControl();
  if (!list || !list->HandleAllocated()) return false;
  // The signed step goes into the high word: -120 becomes 0xFF88, giving 0xFF880000. The low word
  // stays 0, so no key or button state is passed on.
  SendMessage(list->Handle(), WM_MOUSEWHEEL, WPARAM(DWORD(WORD(short(WheelDelta))) << 16),
              MAKELPARAM(WORD(MousePos.X), WORD(MousePos.Y)));
  return true;
}

void TcxCustomDropDownEdit::CMHintShow(TMessage& Message) {
  // The base class runs first because it may set the result, which is then overridden while the
  // popup is open.
  TcxCustomMaskEdit::CMHintShow(Message);
  if (DroppedDown()) Message.Result = 1;
}

// Lets the list follow a text that was not typed key by key. Clicks stay locked while the list
// moves, and one is raised afterwards if its key changed. Without an open popup nothing happens.
void TcxCustomDropDownEdit::SynchronizeLookupWithText() {
  if (!HasPopupWindow() || !ILookupData()) return;
  const Variant key = ILookupData()->GetCurrentKey();
  {
    LockClick(true);
    auto unlock = ScopeExit([&] { LockClick(false); });
    ILookupData()->TextChanged();
  }
  if (!(ILookupData()->GetCurrentKey() == key)) MarkModifiedAndClick();
  const TcxEditEditingStyle style = ActiveProperties()->GetEditingStyle();
  if (style == esEdit) {
    const String text = Text();
    // The text counts as found only with the caret at its end, where it can be continued, and with
    // a match in the list.
    SetFindSelection(SelStart() == Integer(text.size()) && ILookupData()->Find(text));
  } else if (style == esFixedList) {
    SetFindSelection(true);
  }
}

void TcxCustomDropDownEdit::PasteFromClipboard() {
  if (!Focused()) {
    TcxCustomMaskEdit::PasteFromClipboard();
    return;
  }
  TValueScope<bool> keyboard(FKeyboardAction, true);
  const String before = Text();
  TcxCustomMaskEdit::PasteFromClipboard();
  // A paste that leaves the text unchanged does not open the popup.
  if (Text() == before || !ActiveProperties()->ImmediateDropDownWhenKeyPressed() || HasPopupWindow()) return;
  SetDroppedDown(true);
  // Posted after the opening message, so the popup is already visible when the list is matched
  // with the pasted text; a direct call would find it closed and do nothing.
  if (IsIncrementalLookupAvailable() && HandleAllocated()) PostMessage(Handle(), CM_SYNCHRONIZELOOKUP, 0, 0);
}

void TcxCustomDropDownEdit::WndProc(TMessage& Message) {
  if (Message.Msg == CM_SYNCHRONIZELOOKUP) {
    SynchronizeLookupWithText();
    return;
  }
  // The popup takes over the new reading direction, and the message still goes on to the base
  // class.
  if (Message.Msg == CM_BIDIMODECHANGED && FPopupWindow) FPopupWindow->SetBiDiMode(BiDiMode());
  TcxCustomMaskEdit::WndProc(Message);
}

void TcxCustomDropDownEdit::CreateWnd() {
  TcxCustomMaskEdit::CreateWnd();
  // Runs after the base class, when the editor's own window exists.
  InitializeLookupData();
}

void TcxCustomDropDownEdit::AfterRepositoryItemChange() {
  TcxCustomMaskEdit::AfterRepositoryItemChange();
  // The list of the properties now in force takes the place in the popup
  // that the previous one left, as when the window was made.
  if (HandleAllocated()) InitializeLookupData();
}

void TcxCustomDropDownEdit::DestroyWnd() {
  if (FPopupWindow) {
    CloseUp(crUnknown);
    // CloseUp returns early for an opening that is still waiting, so the preparation is undone
    // here. After a normal close this does nothing.
    FinalizePopup();
    if (FPopupWindow->HandleAllocated()) FPopupWindow->DestroyPopupHandle();
  }
  TcxCustomMaskEdit::DestroyWnd();
}

// ---- filter editing ------------------------------------------------------------------------------

TcxCustomFilterEditHelperClass TcxFilterDropDownEditHelper::Class() {
  // The one shared instance is made on the first call and lives until the program ends, so callers
  // can keep the pointer and must not delete it.
  static const TcxFilterDropDownEditHelper instance;
  return &instance;
}
