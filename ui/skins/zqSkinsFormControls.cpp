// Plain buttons, panels and frames of a skinned form: each follows its
// form's controller and paints itself with the form's skin painter while the
// skin controllers allow the control.

#include <algorithm>

#include "core/ScopeGuard.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"
#include "platform/WinCtrl.h"
#include "platform/WinGdi.h"
#include "platform/WinText.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/skins/zqSkinsForm.h"
#include "ui/skins/zqSkinsLookAndFeelPainter.h"

// Skins ordinary buttons, panels and frames by catching their window messages and painting in
// place of the window while a skin is in use. A controller's Create builds a view info, which
// answers questions about the live window, and then a painter, which draws on that window's DC. A
// paint message runs from HandleWindowMessage through HandlePaint to DrawContent, where drawing
// sits between the painter's BeginPaint and EndPaint. Buttons also keep a caption and a state in
// their view info and redraw when either changes. Frames take only their master lookup, background
// and move handling from here and leave the rest to the form controller.
QV_CLASS_IMPL(TzqSkinCustomControlViewInfo, TObject)
QV_CLASS_IMPL(TzqSkinButtonViewInfo, TzqSkinCustomControlViewInfo)
QV_CLASS_IMPL(TzqSkinCustomControlPainter, TObject)
QV_CLASS_IMPL(TzqSkinCustomController, TzqSkinWinController)
QV_CLASS_IMPL(TzqSkinButtonController, TzqSkinCustomController)
QV_CLASS_IMPL(TzqSkinPanelController, TzqSkinCustomController)
QV_CLASS_IMPL(TzqSkinFrameController, TzqSkinFormController)

namespace zqSkinsFormControls {

// The controller of the control's top-level form, when the control may be skinned.
TzqSkinWinController* FormMasterOf(TzqSkinWinController* AController) {
  TzqSkinFormControllers* list = zqSkinsForm::FormControllers();
  TWinControl* control = AController->WinControl();
  if (!list || !control) return nullptr;
  TCustomForm* form = GetParentForm(control, true);
  // A form has no master above itself, hence the test against the control. HandleAllocated is
  // asked first because reading Handle could otherwise create the form's window just for this
  // lookup.
  if (!form || form == control || !form->HandleAllocated() || !AController->IsControlSkinAllowed()) return nullptr;
  return list->GetControllerByHandle(form->Handle());
}

// The FALSE leaves out the background erase, and UpdateWindow delivers the paint before returning
// instead of leaving it queued.
void RedrawAtOnce(HWND AWnd) {
  InvalidateRect(AWnd, nullptr, FALSE);
  UpdateWindow(AWnd);
}

// The graphic children on the parent's DC, each at its place and clipped to it.
void PaintGraphicChildren(TWinControl* AParent, HDC DC) {
  for (Integer i = 0; i < AParent->ControlCount(); ++i) {
    TControl* child = AParent->Controls(i);
    // Windowed children have their own paint messages, so only visible non-windowed ones are drawn
    // here.
    if (dynamic_cast<TWinControl*>(child) || !child->Visible()) continue;
    const TRect b = child->BoundsRect();
    const int saved = SaveDC(DC);
    POINT org{};
    GetViewportOrgEx(DC, &org);
    // With the origin moved to the child, the child paints from 0,0 and the clip below is given in
    // its own coordinates. With the origin at 10,10 and a child at 5,20, its corner lands at
    // 15,30.
    SetViewportOrgEx(DC, org.X + b.Left, org.Y + b.Top, nullptr);
    IntersectClipRect(DC, 0, 0, b.Width(), b.Height());
    child->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

}  // namespace zqSkinsFormControls

// ---- view infos ----

TRect TzqSkinCustomControlViewInfo::ClientRect() const {
  // The whole window moved to a zero origin, in line with the DCX_WINDOW DC the painter fetches. A
  // window from 100,50 to 180,75 gives 0,0,80,25.
  RECT r{};
  GetWindowRect(FController->Handle(), &r);
  return {0, 0, r.Right - r.Left, r.Bottom - r.Top};
}

bool TzqSkinCustomControlViewInfo::IsEnabled() const { return IsWindowEnabled(FController->Handle()) != FALSE; }

bool TzqSkinCustomControlViewInfo::IsFocused() const { return GetFocus() == FController->Handle(); }

bool TzqSkinCustomControlViewInfo::IsMouseAtControl() const {
  POINT p{};
  GetCursorPos(&p);
  // True only when this very window is topmost under the cursor; over a child window or a covering
  // window it is false.
  return WindowFromPoint(p) == FController->Handle();
}

bool TzqSkinButtonViewInfo::IsDefault() const {
  auto* button = dynamic_cast<TCustomButton*>(Controller()->WinControl());
  return button && button->Default();
}

bool TzqSkinButtonViewInfo::IsPressed() const {
  // The pushed state is asked from the window itself, so no copy of it has to be kept in step
  // here.
  return (SendMessageW(Controller()->Handle(), BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

bool TzqSkinButtonViewInfo::WordWrap() const {
  return (GetWindowLong(Controller()->Handle(), GWL_STYLE) & BS_MULTILINE) != 0;
}

// ---- the painter ----

TzqSkinCustomControlPainter::TzqSkinCustomControlPainter(TzqSkinCustomControlViewInfo* AViewInfo)
    : FCanvas(std::make_unique<TCanvas>()), FViewInfo(AViewInfo) {
  // Built over FCanvas, so the one SetHandle in BeginPaint serves both the skin drawing and the
  // plain text drawing.
  FcxCanvas = std::make_unique<TcxCanvas>(FCanvas.get());
}

TzqSkinCustomControlPainter::~TzqSkinCustomControlPainter() { EndPaint(); }

TzqSkinLookAndFeelPainter* TzqSkinCustomControlPainter::Painter() const { return Controller()->LookAndFeelPainter(); }

// Pair each call with EndPaint. A DC passed in stays the caller's; with null the painter fetches a
// window DC and notes that it must release it.
void TzqSkinCustomControlPainter::BeginPaint(HDC DC) {
  FNeedRelease = DC == nullptr;
  FDC = DC ? DC : GetDCEx(Controller()->Handle(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS | DCX_VALIDATE);
  FCanvas->SetHandle(FDC);
}

// A second call does nothing, since FDC is already null; the destructor relies on this. The canvas
// lets go of the DC before it is released.
void TzqSkinCustomControlPainter::EndPaint() {
  if (!FDC) return;
  FCanvas->SetHandle(nullptr);
  if (FNeedRelease) ReleaseDC(Controller()->Handle(), FDC);
  FDC = nullptr;
  FNeedRelease = false;
}

void TzqSkinCustomControlPainter::DrawBackground() {
  if (TWinControl* control = Controller()->WinControl())
    cxGraphics::PaintParentUnderControl(control, FcxCanvas.get(), FViewInfo->ClientRect(), false);
}

void TzqSkinCustomControlPainter::DrawButton(const String& ACaption, const TRect& R, TcxButtonState AState,
                                             bool AWordWrap, TFont* AFont) {
  TzqSkinLookAndFeelPainter* painter = Painter();
  if (!painter) return;
  // The skin gets an empty caption and draws only the button's face; the text is drawn below with
  // the control's own font and wrapping.
  painter->DrawButton(FcxCanvas.get(), R, String(), AState, false, clDefault, clDefault, false, false);
  if (ACaption.empty()) return;
  FCanvas->Brush()->SetStyle(bsClear);
  if (AFont) FCanvas->Font()->Assign(AFont);
  // Set after Assign, which would otherwise overwrite the skin's colour with the control's.
  FCanvas->Font()->SetColor(painter->ButtonSymbolColor(AState, clDefault));
  RECT r = R;
  // DT_VCENTER works only together with DT_SINGLELINE, so wrapped text needs the measuring step
  // below.
  const UINT flags = DT_CENTER | (AWordWrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  if (AWordWrap) {
    // Centred vertically as a block.
    RECT calc = r;
    // DT_CALCRECT only measures. In a button 40 high with text 26 high, the top moves down by (40
    // - 26) / 2 = 7.
    DrawTextW(FCanvas->Handle(), ACaption.c_str(), -1, &calc, flags | DT_CALCRECT);
    const int height = calc.Bottom - calc.Top;
    r.Top += (R.Height() - height) / 2;
  }
  SetBkMode(FCanvas->Handle(), TRANSPARENT);
  SetTextColor(FCanvas->Handle(), ColorToRGB(FCanvas->Font()->Color()));
  DrawTextW(FCanvas->Handle(), ACaption.c_str(), -1, &r, flags);
}

void TzqSkinCustomControlPainter::DrawFocus(const TRect& R) {
  // Drawing a caption leaves the brush clear, so it is made solid again first.
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->DrawFocusRect(R);
}

// ---- the custom controller ----

TzqSkinCustomController::~TzqSkinCustomController() {
  // The painter may hold the window's DC; it goes before the handle.
  FPainter.reset();
}

void TzqSkinCustomController::Create(HWND AHandle) {
  TzqSkinWinController::Create(AHandle);
  // NewViewInfo is called here and not in a constructor, so a derived controller's own kind is
  // made. The painter keeps a plain pointer to it, so the view info must come first.
  FViewInfo.reset(NewViewInfo());
  FPainter = std::make_unique<TzqSkinCustomControlPainter>(FViewInfo.get());
}

TzqSkinCustomControlViewInfo* TzqSkinCustomController::NewViewInfo() { return new TzqSkinCustomControlViewInfo(this); }

TzqSkinWinController* TzqSkinCustomController::FindMaster(HWND) { return zqSkinsFormControls::FormMasterOf(this); }

void TzqSkinCustomController::HandleWindowMessage(TMessage& Message) {
  // A handler that returns false lets the message go on to the window's default procedure, as the
  // panel does for a nested paint.
  if (IsSkinUsed() && FPainter) {
    if (Message.Msg == WM_PAINT && HandlePaint(Message)) return;
    if (Message.Msg == WM_ERASEBKGND && HandleEraseBackground(Message)) return;
  }
  CallDefaultProc(Message);
}

bool TzqSkinCustomController::HandlePaint(TMessage& Message) {
  // A DC in WParam means someone else wants the picture on their DC, so there is no update region
  // to begin or end.
  if (HDC dc = reinterpret_cast<HDC>(Message.WParam)) {
    DrawContent(dc);
    return true;
  }
  PAINTSTRUCT ps{};
  // BeginPaint also validates the update region; without it Windows would keep sending WM_PAINT.
  HDC dc = ::BeginPaint(Handle(), &ps);
  DrawContent(dc);
  ::EndPaint(Handle(), &ps);
  return true;
}

bool TzqSkinCustomController::HandleEraseBackground(TMessage& Message) {
  // The content paints everything.
  Message.Result = 1;
  return true;
}

// Draws nothing at this level; the button and panel controllers override it.
void TzqSkinCustomController::DrawContent(HDC) {}

void TzqSkinCustomController::DrawBackground(HDC DC) {
  FPainter->BeginPaint(DC);
  auto end = ScopeExit([this] { FPainter->EndPaint(); });
  FPainter->DrawBackground();
}

// ---- buttons ----

void TzqSkinButtonController::Create(HWND AHandle) {
  TzqSkinCustomController::Create(AHandle);
  const Integer length = Integer(SendMessageW(AHandle, WM_GETTEXTLENGTH, 0, 0));
  // One more than the length, for the terminator. For "OK" the length is 2, the buffer 3, and the
  // final resize brings it back to the 2 characters copied.
  String caption(size_t(std::max(length, 0)) + 1, u'\0');
  const Integer got =
      Integer(SendMessageW(AHandle, WM_GETTEXT, WPARAM(caption.size()), reinterpret_cast<LPARAM>(caption.data())));
  caption.resize(size_t(std::clamp(got, 0, length)));
  ButtonViewInfo()->SetCaption(caption);
  // Set before UpdateState, so that a default button starts out with the default look.
  ButtonViewInfo()->SetActive(ButtonViewInfo()->IsDefault());
  UpdateState();
}

TzqSkinCustomControlViewInfo* TzqSkinButtonController::NewViewInfo() { return new TzqSkinButtonViewInfo(this); }

void TzqSkinButtonController::UpdateState() {
  TzqSkinButtonViewInfo* info = ButtonViewInfo();
  // Messages may arrive before Create has made the view info.
  if (!info || !Handle()) return;
  TcxButtonState state;
  // The order is the priority: disabled beats pressed, pressed beats hot, and the default look
  // shows only when none of these holds.
  if (!info->IsEnabled())
    state = cxbsDisabled;
  else if (info->IsPressed())
    state = cxbsPressed;
  else if (info->IsMouseAtControl())
    state = cxbsHot;
  else
    state = info->Active() ? cxbsDefault : cxbsNormal;
  // The hot look goes when the mouse leaves.
  if (state == cxbsHot && IsSkinUsed()) cxControls::BeginMouseTracking(WinControl(), info->ClientRect(), this);
  // Mouse moves come here in great number; an unchanged state ends without a redraw.
  if (state == info->State()) return;
  info->SetState(state);
  if (IsSkinUsed()) zqSkinsFormControls::RedrawAtOnce(Handle());
}

void TzqSkinButtonController::SetActive(bool Value) {
  if (ButtonViewInfo()->Active() == Value) return;
  ButtonViewInfo()->SetActive(Value);
  UpdateState();
}

void TzqSkinButtonController::HandleWindowMessage(TMessage& Message) {
  // The window takes the message first, so the enabled and pushed states read afterwards already
  // include its effect.
  TzqSkinCustomController::HandleWindowMessage(Message);
  switch (Message.Msg) {
    case CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<TWinControl*>(Message.LParam);
      // The default look follows the focus among buttons. If focus moves from the default button
      // OK to Cancel, OK loses the look and Cancel gains it; when an edit, or nothing, takes the
      // focus, the look returns to OK.
      if (dynamic_cast<TButton*>(focused))
        SetActive(focused == WinControl());
      else
        SetActive(ButtonViewInfo()->IsDefault());
      break;
    }
    case WM_ENABLE:
    case BM_SETSTATE:
    case WM_MOUSEMOVE:
    case WM_MOUSEHOVER:
    case WM_MOUSELEAVE:
    case CM_MOUSELEAVE: UpdateState(); break;
    case WM_SETTEXT:
      ButtonViewInfo()->SetCaption(Message.LParam ? String(reinterpret_cast<LPCWSTR>(Message.LParam)) : String());
      // A null DC makes the painter fetch the window's own, so the new caption shows without
      // waiting for a paint message.
      if (IsSkinUsed()) DrawContent(nullptr);
      break;
    case WM_UPDATEUISTATE:
      if (IsSkinUsed() && (LOWORD(Message.WParam) == UIS_SET || LOWORD(Message.WParam) == UIS_CLEAR))
        DrawContent(nullptr);
      break;
    default: break;
  }
}

void TzqSkinButtonController::DrawContent(HDC DC) {
  TzqSkinCustomControlPainter* painter = Painter();
  TzqSkinButtonViewInfo* info = ButtonViewInfo();
  painter->BeginPaint(DC);
  auto end = ScopeExit([painter] { painter->EndPaint(); });
  const TRect r = info->ClientRect();
  painter->DrawBackground();
  TWinControl* control = WinControl();
  // Enabled is asked afresh, so a disabled button is drawn as such even if the stored state has
  // not caught up.
  painter->DrawButton(info->Caption(), r, info->IsEnabled() ? info->State() : cxbsDisabled, info->WordWrap(),
                      control ? control->Font() : nullptr);
  if (info->IsFocused()) painter->DrawFocus(TRect{r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4});
}

// ---- panels ----

void TzqSkinPanelController::HandleWindowMessage(TMessage& Message) {
  if (IsSkinUsed()) {
    if (Message.Msg == WM_PRINTCLIENT && HandlePrintClient(Message)) return;
    // Only marks the panel for repainting; the message still goes on to the inherited handling.
    if (Message.Msg == CM_COLORCHANGED) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  }
  TzqSkinCustomController::HandleWindowMessage(Message);
}

bool TzqSkinPanelController::HandlePrintClient(TMessage& Message) {
  if (Message.Result == 1) return false;
  if ((Message.LParam & PRF_CHECKVISIBLE) && !IsWindowVisible(Handle())) return false;
  // Printing is recast as a paint with the target DC in WParam, so HandlePaint draws there and
  // skips BeginPaint.
  TMessage paint{WM_PAINT, Message.WParam, 0, 0};
  return HandlePaint(paint);
}

bool TzqSkinPanelController::HandlePaint(TMessage& Message) {
  // A paint request while the panel paints is left to the panel.
  if (FPainting) return false;
  FPainting = true;
  auto done = ScopeExit([this] { FPainting = false; });
  return TzqSkinCustomController::HandlePaint(Message);
}

void TzqSkinPanelController::DrawContent(HDC DC) {
  auto* panel = dynamic_cast<TCustomPanel*>(WinControl());
  TzqSkinLookAndFeelPainter* skin = LookAndFeelPainter();
  if (!panel || !skin) return;
  TzqSkinCustomControlPainter* painter = Painter();
  painter->BeginPaint(DC);
  auto end = ScopeExit([painter] { painter->EndPaint(); });
  HDC dc = painter->Canvas()->Handle();
  const TRect r = ViewInfo()->ClientRect();
  // Saved so that the clip holes cut below can be undone before the graphic children are painted.
  const int saved = SaveDC(dc);
  // Opaque children cover their own area, so it is cut out of the panel's drawing to avoid
  // flicker. While csPaintCopy is set the panel is drawn whole, without holes.
  if (!panel->ControlState().Contains(csPaintCopy))
    for (Integer i = 0; i < panel->ControlCount(); ++i) {
      TControl* child = panel->Controls(i);
      if (!child->Visible() || !child->ControlStyle().Contains(csOpaque)) continue;
      const TRect b = child->BoundsRect();
      ExcludeClipRect(dc, b.Left, b.Top, b.Right, b.Bottom);
    }
  TcxCanvas* canvas = painter->CxCanvas();
  if (panel->ControlStyle().Contains(csParentBackground))
    painter->DrawBackground();
  else if (panel->Color() == clBtnFace)
    skin->DrawPanelContent(canvas, r, false);
  else
    skin->DrawPanelBackground(canvas, panel, r, panel->Color(), clDefault);
  if (panel->BevelOuter() != bvNone || panel->BevelInner() != bvNone) skin->DrawPanelBorders(canvas, r);
  // The caption, transparent, on one line; the skin changes its colour but
  // keeps the panel's own choice of showing it and of its vertical place.
  const String text = panel->Caption();
  if (panel->ShowCaption() && !text.empty()) {
    painter->Canvas()->Brush()->SetStyle(bsClear);
    painter->Canvas()->Font()->Assign(panel->Font());
    // Only the standard text colour gives way to the skin's; a colour chosen for the panel stays.
    if (panel->Font()->Color() == clWindowText && skin->PanelTextColor() != clDefault)
      painter->Canvas()->Font()->SetColor(skin->PanelTextColor());
    // Asked again, the canvas selects the font it now has into the DC.
    dc = painter->Canvas()->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(painter->Canvas()->Font()->Color()));
    UINT flags = DT_SINGLELINE | DT_EXPANDTABS;
    switch (panel->VerticalAlignment()) {
      case tlTop: flags |= DT_TOP; break;
      case tlBottom: flags |= DT_BOTTOM; break;
      default: flags |= DT_VCENTER; break;
    }
    switch (panel->Alignment()) {
      case taLeftJustify: flags |= DT_LEFT; break;
      case taRightJustify: flags |= DT_RIGHT; break;
      default: flags |= DT_CENTER; break;
    }
    RECT tr = r;
    DrawTextW(dc, text.c_str(), -1, &tr, static_cast<UINT>(panel->DrawTextBiDiModeFlags(static_cast<Integer>(flags))));
  }
  // Lifts the holes again, as opaque graphic children could not paint inside them. The DC itself
  // stays valid until EndPaint runs on leaving the method.
  RestoreDC(dc, saved);
  zqSkinsFormControls::PaintGraphicChildren(panel, dc);
}

// ---- frames ----

TzqSkinWinController* TzqSkinFrameController::FindMaster(HWND) { return zqSkinsFormControls::FormMasterOf(this); }

void TzqSkinFrameController::PaintWindowBackground(HDC DC) {
  TWinControl* frame = WinControl();
  // A frame that does not show its parent's background is painted like a form.
  if (!frame || !frame->ParentBackground()) return TzqSkinFormController::PaintWindowBackground(DC);
  // What lies under the frame, over its client area.
  TCanvas canvas;
  canvas.SetHandle(DC);
  TcxCanvas cx(&canvas);
  cxGraphics::PaintParentUnderControl(frame, &cx, frame->ClientRect(), false);
  // The DC belongs to the caller, so the canvas gives it up before going out of scope.
  canvas.SetHandle(nullptr);
}

void TzqSkinFrameController::HandleWindowPosChanged(TMessage& Message) {
  TzqSkinFormController::HandleWindowPosChanged(Message);
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
  TWinControl* frame = WinControl();
  // The frame shows the part of its parent beneath it, so a move alone makes the picture stale.
  // Only when both flags are set, as in a pure change of z-order, is no redraw needed.
  if (frame && frame->ParentBackground() && pos && !((pos->flags & SWP_NOSIZE) && (pos->flags & SWP_NOMOVE)))
    PostFullRedraw();
}
