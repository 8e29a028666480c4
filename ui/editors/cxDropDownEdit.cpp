// The drop-down editor: its popup settings, the popup window sized and
// placed against the editor, and the open and close cycle driven by the
// drop-down button and the keyboard.

#include "ui/editors/cxDropDownEdit.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/Graphics.h"
#include "ui/foundation/cxGraphics.h"
#include "platform/WinUser.h"

namespace {

// A typed character on its way to the popup's focused control.
constexpr UINT CM_FORWARDCHAR = 0x8096;

}  // namespace

QV_CLASS_IMPL(TcxCustomDropDownEditProperties, TcxCustomMaskEditProperties)
QV_CLASS_IMPL(TcxCustomEditPopupWindow, TcxCustomPopupWindow)
QV_CLASS_IMPL(TcxCustomDropDownEdit, TcxCustomMaskEdit)
QV_CLASS_IMPL(TcxFilterDropDownEditHelper, TcxFilterMaskEditHelper)
QV_CLASS_IMPL(TcxCustomDropDownEditViewData, TcxCustomTextEditViewData)

// ---- properties ------------------------------------------------------------------------------

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  Buttons()->Add()->SetKind(bkDown);
}

void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
  if (!source) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  auto endUpdate = ScopeExit([&] { EndUpdate(); });
  TcxCustomMaskEditProperties::Assign(Source);
  SetButtonGlyph(source->ButtonGlyph());
  FImmediateDropDownWhenKeyPressed = source->FImmediateDropDownWhenKeyPressed;
  FImmediateDropDownWhenActivated = source->FImmediateDropDownWhenActivated;
  SetKeepArrowButtonPressedWhenDroppedDown(source->FKeepArrowButtonPressedWhenDroppedDown);
  FPopupAutoSize = source->FPopupAutoSize;
  SetPopupClientEdge(source->FPopupClientEdge);
  FPopupDirection = source->FPopupDirection;
  SetPopupHeight(source->FPopupHeight);
  FPopupHorzAlignment = source->FPopupHorzAlignment;
  SetPopupMinHeight(source->FPopupMinHeight);
  SetPopupMinWidth(source->FPopupMinWidth);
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

TcxCustomEditPopupWindowNew TcxCustomDropDownEditProperties::GetPopupWindowClass() {
  return &TcxCustomEditPopupWindow::New;
}

TcxEditViewDataClass TcxCustomDropDownEditProperties::GetViewDataClass() {
  return &TcxCustomDropDownEditViewData::New;
}

TcxEditClassRef TcxCustomDropDownEditProperties::GetContainerClass() {
  return {TcxCustomDropDownEdit::StaticClass(), &TcxCustomDropDownEdit::New};
}

TcxEditSupportedOperations TcxCustomDropDownEditProperties::GetSupportedOperations() {
  return TcxCustomMaskEditProperties::GetSupportedOperations() - TcxEditSupportedOperations{esoEditingAutoHeight};
}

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
  if (Value && !Value->Empty())
    button->SetKind(bkGlyph);
  else if (button->Kind() == bkGlyph)
    button->SetKind(bkDown);
}

void TcxCustomDropDownEditProperties::SetGlyphButtonIndex(Integer Value) {
  if (Value == FGlyphButtonIndex) return;
  TcxEditButton* old = GlyphButton();
  TBitmap glyph;
  const bool hasGlyph = old && old->GlyphAllocated() && !old->Glyph()->Empty();
  if (hasGlyph) glyph.Assign(old->Glyph());
  if (old) old->SetGlyph(nullptr);
  FGlyphButtonIndex = Value;
  if (hasGlyph) SetButtonGlyph(&glyph);
}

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
    case pahCenter:
      return taCenter;
    case pahRight:
      return taRightJustify;
    default:
      return taLeftJustify;
  }
}

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) {
  if (Value == PopupAlignment()) return;
  FPopupHorzAlignment = Value == taCenter ? pahCenter : Value == taRightJustify ? pahRight : pahLeft;
  Changed();
}

void TcxCustomDropDownEditProperties::SetPopupHeight(Integer Value) {
  FPopupHeight = std::max(Value, FPopupMinHeight);
}

void TcxCustomDropDownEditProperties::SetPopupWidth(Integer Value) {
  FPopupWidth = Value <= 0 ? 0 : std::max(Value, FPopupMinWidth);
}

void TcxCustomDropDownEditProperties::SetPopupMinHeight(Integer Value) {
  FPopupMinHeight = std::max(Value, 0);
  SetPopupHeight(FPopupHeight);
}

void TcxCustomDropDownEditProperties::SetPopupMinWidth(Integer Value) {
  FPopupMinWidth = std::max(Value, 0);
  SetPopupWidth(FPopupWidth);
}

// The drop-down button shows its glyph when it has one and the arrow otherwise.
void TcxCustomDropDownEditProperties::FirePropertiesChanged() {
  const Integer index = GetDropDownButtonIndex();
  Integer visible = 0;
  for (Integer i = 0; i < Buttons()->Count(); ++i)
    if (Buttons()->Items(i)->Visible()) ++visible;
  if (index >= 0 && index < visible && index < Buttons()->Count()) {
    TcxEditButton* button = Buttons()->Items(index);
    const bool hasGlyph = button->GlyphAllocated() && !button->Glyph()->Empty();
    if (hasGlyph && button->Kind() != bkGlyph)
      button->SetKind(bkGlyph);
    else if (!hasGlyph && button->Kind() == bkGlyph)
      button->SetKind(bkDown);
  }
  TcxCustomMaskEditProperties::FirePropertiesChanged();
}

// ---- view data -------------------------------------------------------------------------------------

void TcxCustomDropDownEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, bool AIsMouseEvent,
                                              TcxCustomEditViewInfo* AViewInfo, TShiftState AShift,
                                              TcxMouseButton AButton, const TPoint& P) {
  auto* properties = static_cast<TcxCustomDropDownEditProperties*>(Properties());
  KeepArrowButtonPressedWhenDroppedDown = properties->KeepArrowButtonPressedWhenDroppedDown();
  HasPopupWindow = Edit() && Edit()->HasPopupWindow();
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, AIsMouseEvent, AViewInfo, AShift, AButton, P);
}

bool TcxCustomDropDownEditViewData::IsButtonDown(Integer AButtonVisibleIndex) {
  if (TcxCustomTextEditViewData::IsButtonDown(AButtonVisibleIndex)) return true;
  auto* properties = static_cast<TcxCustomDropDownEditProperties*>(Properties());
  return HasPopupWindow && KeepArrowButtonPressedWhenDroppedDown &&
         AButtonVisibleIndex == properties->GetDropDownButtonIndex();
}

// ---- the popup window ----------------------------------------------------------------------------

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TcxCustomDropDownEdit* AEdit) : TcxCustomPopupWindow(AEdit) {}

TcxCustomDropDownEdit* TcxCustomEditPopupWindow::Edit() const {
  return static_cast<TcxCustomDropDownEdit*>(OwnerControl());
}

void TcxCustomEditPopupWindow::ForwardCharToFocusedControl(Char ACharCode) {
  if (HWND focus = GetFocus()) SendMessage(focus, WM_CHAR, WPARAM(ACharCode), 0);
}

// Room for the border of the editor's popup style.
TSize TcxCustomEditPopupWindow::GetMinSize() {
  TcxCustomDropDownEdit* edit = Edit();
  const Integer border = edit->Style()->LookAndFeel()->Painter()->GetEditPopupWindowBorderWidth(
      static_cast<TcxCustomEditStyle*>(edit->Style())->PopupBorderStyle());
  return TSize{2 * border, 2 * border};
}

void TcxCustomEditPopupWindow::Popup(TWinControl* AFocusedControl) {
  TcxCustomDropDownEdit* edit = Edit();
  if (!edit->HandleAllocated() || !IsWindowVisible(edit->Handle())) edit->FinalizePopup();
  TcxCustomPopupWindow::Popup(AFocusedControl);
}

void TcxCustomEditPopupWindow::AdjustSizeToContent() {
  TcxCustomDropDownEdit* edit = Edit();
  SetOwnerBounds(edit->GetPopupOwnerBounds());
  const TSize minSize = GetMinSize();
  Integer width;
  if (FPopupAutoSize) {
    Integer content = 0;
    edit->AdjustPopupWidth(content);
    width = minSize.cx + content;
  } else {
    width = FPopupWidth > 0 ? FPopupWidth : OwnerBounds().Width();
  }
  if (FSizeable && FMinWidth > 0) width = std::max(width, FMinWidth);
  Integer height = FPopupHeight > 0 ? FPopupHeight : std::max(FMinHeight, minSize.cy);
  if (FSizeable && FMinHeight > 0) height = std::max(height, FMinHeight);
  SetWidth(std::max(width, minSize.cx));
  SetHeight(std::max(height, minSize.cy));
}

bool TcxCustomEditPopupWindow::NeedsWorkAreaCorrection() { return Edit()->ActiveProperties()->AllowsPopupResize(); }

void TcxCustomEditPopupWindow::PaintWindow(HDC DC) {
  TcxCustomDropDownEdit* edit = Edit();
  TcxCustomLookAndFeelPainter* painter = edit->Style()->LookAndFeel()->Painter();
  TCanvas canvas;
  canvas.SetHandle(DC);
  auto release = ScopeExit([&] { canvas.SetHandle(nullptr); });
  TcxCanvas cxCanvas(&canvas);
  TRect r = ClientRect();
  const TcxEditPopupBorderStyle borderStyle = static_cast<TcxCustomEditStyle*>(edit->Style())->PopupBorderStyle();
  painter->DrawEditPopupWindowBorder(&cxCanvas, r, borderStyle, FClientEdge);
  painter->DrawWindowContent(&cxCanvas, r);
}

void TcxCustomEditPopupWindow::WndProc(TMessage& Message) {
  if (Message.Msg == CM_FORWARDCHAR) {
    if (IsVisible()) ForwardCharToFocusedControl(Char(Message.WParam));
    return;
  }
  TcxCustomPopupWindow::WndProc(Message);
}

// ---- the editor ------------------------------------------------------------------------------------

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace)
    : TcxCustomDropDownEdit(AOwner, AIsInplace, TextClassRefs(TcxCustomDropDownEditProperties::StaticClass())) {}

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner, bool AIsInplace, const TEditClassRefs& AClassRefs)
    : TcxCustomMaskEdit(AOwner, AIsInplace, AClassRefs) {
  Initialize();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  if (!FPopupWindow) return;
  // A popup still open goes without calling back into the editor being destroyed.
  FPopupWindow->SetOnClosed({});
  FPopupWindow->SetOnClosing({});
  FPopupWindow->SetOnShowed({});
  FPopupWindow->SetOnShowing({});
  FPopupWindow->SetOnCloseQuery({});
  FPopupWindow->CloseUp();
  FPopupWindow.reset();
}

void TcxCustomDropDownEdit::Initialize() {
  if (!ComponentState().Contains(csDesigning)) CreatePopupWindow();
}

void TcxCustomDropDownEdit::CreatePopupWindow() {
  FPopupWindow.reset(ActiveProperties()->GetPopupWindowClass()(this));
  FPopupWindow->SetCaptureFocus(ActiveProperties()->PopupCapturesFocus());
  FPopupWindow->SetIsTopMost(!IsInplace());
  FPopupWindow->SetOnCloseQuery(TCloseQueryEvent(this, &TcxCustomDropDownEdit::HandlePopupCloseQuery));
  FPopupWindow->SetOnClosed(TNotifyEvent(this, &TcxCustomDropDownEdit::HandlePopupClosed));
  FPopupWindow->SetOnClosing(TNotifyEvent(this, &TcxCustomDropDownEdit::HandlePopupClosing));
  FPopupWindow->SetOnShowed(TNotifyEvent(this, &TcxCustomDropDownEdit::HandlePopupShowed));
  FPopupWindow->SetOnShowing(TNotifyEvent(this, &TcxCustomDropDownEdit::HandlePopupShowing));
}

bool TcxCustomDropDownEdit::HasPopupWindow() { return FPopupWindow && FPopupWindow->IsVisible(); }

bool TcxCustomDropDownEdit::Focused() { return TcxCustomMaskEdit::Focused() || HasPopupWindow(); }

TcxContainerStyleValues TcxCustomDropDownEdit::GetUnusedStyleValues() {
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
  if (FPopupWindow->HandleAllocated() &&
      PeekMessage(&msg, FPopupWindow->Handle(), cxContainer::CM_SHOWPOPUPWINDOW, cxContainer::CM_SHOWPOPUPWINDOW,
                  PM_NOREMOVE))
    return;
  OpenPopup();
}

void TcxCustomDropDownEdit::OpenPopup() {
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  InitializePopup();
  if (!CanOpenPopup()) {
    FinalizePopup();
    return;
  }
  PositionPopupWindow();
  FPopupWindow->SetFocusedControlField(GetPopupFocusedControl());
  // Opens once the click or key that asked for it is done.
  PostMessage(FPopupWindow->Handle(), cxContainer::CM_SHOWPOPUPWINDOW, 0, 0);
}

void TcxCustomDropDownEdit::InitializePopup() {
  if (FPopupInitialized) return;
  FPopupInitialized = true;
  try {
    if (Properties()->OnInitPopup()) Properties()->OnInitPopup()(this);
    if (ActiveProperties() != Properties() && ActiveProperties()->OnInitPopup()) ActiveProperties()->OnInitPopup()(this);
  } catch (...) {
    FPopupInitialized = false;
    throw;
  }
}

void TcxCustomDropDownEdit::FinalizePopup() {
  if (!FPopupInitialized) return;
  FPopupInitialized = false;
  if (Properties()->OnFinalizePopup()) Properties()->OnFinalizePopup()(this);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnFinalizePopup())
    ActiveProperties()->OnFinalizePopup()(this);
}

TRect TcxCustomDropDownEdit::GetPopupOwnerBounds() { return Rect(Left(), Top(), Left() + Width(), Top() + Height()); }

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
  popup->SetPopupWidth(properties->PopupWidth());
  popup->SetPopupHeight(properties->PopupHeight());
}

void TcxCustomDropDownEdit::PositionPopupWindow() {
  FPopupWindow->SetCaptureFocus(ActiveProperties()->PopupCapturesFocus());
  SetupPopupWindow();
  FPopupWindow->AdjustSizeToContent();
  TPoint position = FPopupWindow->CalculatePosition();
  FPopupWindow->CorrectBoundsWithDesktopWorkArea(position);
  FPopupWindow->SetBounds(position.X, position.Y, FPopupWindow->Width(), FPopupWindow->Height());
}

void TcxCustomDropDownEdit::HandlePopupShowed(TObject*) {
  ShortRefreshContainer(false);
  DoPopup();
  PrepareExitText();
}

void TcxCustomDropDownEdit::DoPopup() {
  FCloseUpReason = crUnknown;
  if (Properties()->OnPopup()) Properties()->OnPopup()(this);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnPopup()) ActiveProperties()->OnPopup()(this);
}

void TcxCustomDropDownEdit::CloseUp(TcxEditCloseUpReason AReason) {
  if (!HasPopupWindow()) return;
  // The first reason of a closing cycle is the one reported.
  if (FCloseUpReason == crUnknown) FCloseUpReason = AReason;
  {
    LockChangeEvents(true);
    auto unlock = ScopeExit([&] { LockChangeEvents(false); });
    if ((AReason == crTab || AReason == crClose || AReason == crEnter) && !ActiveProperties()->ValidatesOnCloseUp() &&
        ActiveProperties()->ImmediatePost() && CanPostEditValue())
      PostValueToBinding(true);
  }
  FPopupWindow->CloseUp();
}

void TcxCustomDropDownEdit::HandlePopupClosed(TObject*) {
  FinalizePopup();
  DoCloseUp();
  {
    LockChangeEvents(true);
    auto unlock = ScopeExit([&] { LockChangeEvents(false); });
    if (ActiveProperties()->ValidatesOnCloseUp() && ActiveProperties()->ImmediatePost() && CanPostEditValue() &&
        ValidateEdit(true))
      PostValueToBinding(false);
  }
  ShortRefreshContainer(false);
}

void TcxCustomDropDownEdit::DoCloseUp() {
  if (ActiveProperties()->OnClosePopup()) ActiveProperties()->OnClosePopup()(this, FCloseUpReason);
  if (Properties()->OnCloseUp()) Properties()->OnCloseUp()(this);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnCloseUp()) ActiveProperties()->OnCloseUp()(this);
}

void TcxCustomDropDownEdit::HandlePopupCloseQuery(TObject*, bool& CanClose) {
  if (Properties()->OnCloseQuery()) Properties()->OnCloseQuery()(this, CanClose);
  if (ActiveProperties() != Properties() && ActiveProperties()->OnCloseQuery())
    ActiveProperties()->OnCloseQuery()(this, CanClose);
}

void TcxCustomDropDownEdit::EditKeyDown(WORD& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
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
    if (Key == VK_RETURN && DoEditing())
      CloseUp(crEnter);
    else
      CloseUp(crCancel);
    if (!HasPopupWindow()) {
      if (Key == VK_ESCAPE && GetCapture()) ReleaseCapture();
      Key = 0;
    }
    return;
  }
  TcxCustomMaskEdit::EditKeyDown(Key, Shift);
}

void TcxCustomDropDownEdit::EditKeyPress(Char& Key) {
  if (Key >= 32 && ActiveProperties()->ImmediateDropDownWhenKeyPressed() && !HasPopupWindow()) SetDroppedDown(true);
  if (ActiveProperties()->PopupCapturesFocus() && Key != Char(VK_RETURN) && Key != 0 && CanOpenPopup() &&
      GetPopupFocusedControl() && FPopupWindow && FPopupWindow->HandleAllocated()) {
    PostMessage(FPopupWindow->Handle(), CM_FORWARDCHAR, WPARAM(Key), 0);
    Key = 0;
  }
  if (Key != 0) TcxCustomMaskEdit::EditKeyPress(Key);
}

void TcxCustomDropDownEdit::HandleButtonDown(Integer AButtonVisibleIndex) {
  TcxCustomMaskEdit::HandleButtonDown(AButtonVisibleIndex);
  if (AButtonVisibleIndex == ActiveProperties()->GetDropDownButtonIndex()) SetDroppedDown(true);
}

void TcxCustomDropDownEdit::DoExit() {
  CloseUp(crUnknown);
  TcxCustomMaskEdit::DoExit();
}

void TcxCustomDropDownEdit::FocusChanged() {
  if (!ActiveProperties()->PopupCapturesFocus() && !InnerTextEdit()->GetControl()->Focused()) CloseUp(crUnknown);
  TcxCustomMaskEdit::FocusChanged();
}

void TcxCustomDropDownEdit::BeforeTabExit(TShiftState Shift) {
  TcxCustomMaskEdit::BeforeTabExit(Shift);
  if (HasPopupWindow() && ActiveProperties()->PostPopupValueOnTab()) CloseUp(crTab);
}

// A key typed into a popup that takes the focus goes to the popup, not to the text.
bool TcxCustomDropDownEdit::IsPostKey(Char Key) {
  return !(ActiveProperties()->ImmediateDropDownWhenKeyPressed() && ActiveProperties()->PopupCapturesFocus() &&
           Key != Char(VK_RETURN));
}

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::Activate(AEditData);
  if (ActiveProperties()->ImmediateDropDownWhenActivated()) SetDroppedDown(true);
}

bool TcxCustomDropDownEdit::Deactivate() {
  CloseUp(crUnknown);
  const bool result = TcxCustomMaskEdit::Deactivate();
  CancelPendingPopup();
  return result;
}

// An opening still waiting in the queue is dropped, so no popup opens for an inactive editor.
void TcxCustomDropDownEdit::CancelPendingPopup() {
  if (!FPopupWindow || !FPopupWindow->HandleAllocated()) return;
  MSG msg;
  if (PeekMessage(&msg, FPopupWindow->Handle(), cxContainer::CM_SHOWPOPUPWINDOW, cxContainer::CM_SHOWPOPUPWINDOW,
                  PM_REMOVE))
    HandlePopupClosed(FPopupWindow.get());
}

bool TcxCustomDropDownEdit::HandlesTabKey() {
  return TcxCustomMaskEdit::HandlesTabKey() || (HasPopupWindow() && ActiveProperties()->PostPopupValueOnTab());
}

// ---- filter editing ------------------------------------------------------------------------------

TcxCustomFilterEditHelperClass TcxFilterDropDownEditHelper::Class() {
  static const TcxFilterDropDownEditHelper instance;
  return &instance;
}
