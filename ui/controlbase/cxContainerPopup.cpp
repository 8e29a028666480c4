// Drop-down popups: opening beside the owner with the focus inside, the
// optional modal loop, closing from every path, and the work-area correction.

#include <algorithm>

#include "core/Exceptions.h"
#include "platform/WinUser.h"
#include "ui/controlbase/cxContainer.h"
#include "ui/foundation/cxGeometry.h"

namespace {

// Holds the open popups in the order of opening, the latest at the end, and does not own them.
// Being in this list is what IsVisible means.
std::vector<TcxCustomPopupWindow*>* gOpenPopups = nullptr;
Integer gPopupProcessingCount = 0;
bool gPopupShowingOrClosing = false;

// Puts the earlier value back instead of false, so that an inner scope does not end the state an
// outer one has set.
struct TFlagScope {
  bool& Flag;
  bool Saved;
  TFlagScope(bool& AFlag, bool AValue) : Flag(AFlag), Saved(AFlag) { Flag = AValue; }
  ~TFlagScope() { Flag = Saved; }
};

// Marks work on a popup, such as closing it or moving its focus. It is a count because these steps
// can run inside one another.
struct TProcessingScope {
  TProcessingScope() { cxContainer::ChangePopupProcessingCount(1); }
  ~TProcessingScope() { cxContainer::ChangePopupProcessingCount(-1); }
};

}  // namespace

QV_CLASS_IMPL(TcxCustomPopupWindow, TcxPopupWindow)

namespace cxContainer {

// The result refers to the live list. A caller that closes popups while it walks through them
// needs a copy, as Deactivate makes.
const std::vector<TcxCustomPopupWindow*>& OpenPopups() {
  static const std::vector<TcxCustomPopupWindow*> none;
  return gOpenPopups ? *gOpenPopups : none;
}

void AddOpenPopup(TcxCustomPopupWindow* APopup) {
  if (!gOpenPopups) gOpenPopups = new std::vector<TcxCustomPopupWindow*>;
  // A second entry would outlast RemoveOpenPopup, which erases one, and the popup would count as
  // open after closing.
  if (std::find(gOpenPopups->begin(), gOpenPopups->end(), APopup) != gOpenPopups->end())
    throw Exception(u"Assertion failed: popup already open (cxContainer)");
  gOpenPopups->push_back(APopup);
}

void RemoveOpenPopup(TcxCustomPopupWindow* APopup) {
  auto it = gOpenPopups ? std::find(gOpenPopups->begin(), gOpenPopups->end(), APopup) : decltype(gOpenPopups->end()){};
  // Without a list the iterator is only a blank value, so the pointer must be tested before the
  // comparison.
  if (!gOpenPopups || it == gOpenPopups->end()) throw Exception(u"Assertion failed: popup not open (cxContainer)");
  gOpenPopups->erase(it);
}

bool HasOpenedPopups() { return gOpenPopups && !gOpenPopups->empty(); }
void ChangePopupProcessingCount(Integer ADelta) { gPopupProcessingCount += ADelta; }
bool IsPopupProcessing() { return gPopupProcessingCount > 0; }
bool IsPopupShowingOrClosing() { return gPopupShowingOrClosing; }

TPopupShowingOrClosingScope::TPopupShowingOrClosingScope() : FSaved(gPopupShowingOrClosing) {
  gPopupShowingOrClosing = true;
}
TPopupShowingOrClosingScope::~TPopupShowingOrClosingScope() { gPopupShowingOrClosing = FSaved; }

// Frees the list but not the popups in it. With the pointer back at null, a later AddOpenPopup
// starts a new list.
void FreeOpenPopupList() {
  delete gOpenPopups;
  gOpenPopups = nullptr;
}

}  // namespace cxContainer

// The base style and view info: a constructor cannot reach a descendant's
// override, so a descendant with a view info of its own replaces FViewInfo in
// its constructor (the edit popup's takes the class as an argument).
TcxCustomPopupWindow::TcxCustomPopupWindow(TWinControl* AOwnerControl)
    : FStyle(std::make_unique<TcxContainerStyle>(this, false, nullptr, csNormal)),
      FViewInfo(std::make_unique<TcxContainerViewInfo>()),
      FOwnerControl(AOwnerControl) {
  SetFormStyle(fsNormal);
  SetVisible(false);
  FStyle->SetOnChanged(TNotifyEvent(this, &TcxCustomPopupWindow::StyleChanged));
  FViewInfo->UpdateStyle(FStyle.get());
  // The form sees keys before its focused child does, which the Escape handling in KeyDown relies
  // on.
  SetKeyPreview(true);
}

TcxCustomPopupWindow::~TcxCustomPopupWindow() {
  // From here on the hooks pass the popup over and its window is not remade.
  Destroying();
  SetPopupMode(pmNone);
  // Leaves the open list so that no dangling pointer stays there. CloseUp is not used, so
  // DoClosing and DoClosed do not run here.
  if (IsVisible()) cxContainer::RemoveOpenPopup(this);
  FStyle->SetOnChanged(nullptr);
}

// Tells whether the popup is in the open list, not whether the form's Visible property is set. The
// two can differ for a moment, and VisibleChanged brings them together again.
bool TcxCustomPopupWindow::IsVisible() const {
  const auto& open = cxContainer::OpenPopups();
  return std::find(open.begin(), open.end(), this) != open.end();
}

// Reading clears the flag: a second call returns false until the flag is set again.
bool TcxCustomPopupWindow::JustClosed() {
  const bool result = FJustClosed;
  FJustClosed = false;
  return result;
}

bool TcxCustomPopupWindow::HasCapture() { return HandleAllocated() && GetCapture() == Handle(); }

// The range runs from Page Up through Page Down, End and Home to the four arrow keys; F4 is added
// to it.
bool TcxCustomPopupWindow::AcceptsSysKey(WPARAM AKey) { return (AKey >= VK_PRIOR && AKey <= VK_DOWN) || AKey == VK_F4; }

TForm* TcxCustomPopupWindow::OwnerForm() const {
  return FOwnerControl ? dynamic_cast<TForm*>(GetParentForm(FOwnerControl)) : nullptr;
}

// ---- opening ---------------------------------------------------------------------------------------

void TcxCustomPopupWindow::Popup(TWinControl* AFocusedControl) {
  // Nothing happens for a popup that is already open, or when the owner has no window on the
  // screen.
  if (IsVisible() || !FOwnerControl || !FOwnerControl->HandleAllocated() || !IsWindowVisible(FOwnerControl->Handle()))
    return;
  {
    // The flag ends with this block, before DoShowed and the modal loop, so it covers the showing
    // and not the time the popup stays open.
    TFlagScope showing(gPopupShowingOrClosing, true);
    // The order matters: the font comes before the size of the content, the size before the
    // position, and the work-area correction needs both.
    InitFont();
    AdjustSizeToContent();
    TPoint position = CalculatePosition();
    CorrectBoundsWithDesktopWorkArea(position);
    // Listed before it is shown, so that code run by messages from Show already finds the popup
    // open.
    cxContainer::AddOpenPopup(this);
    DoShowing();
    SetBounds(position.X, position.Y, Width(), Height());
    Show();
    // Showing a form can move or resize it, so the bounds are set again. The first call made it
    // appear in the right place.
    SetBounds(position.X, position.Y, Width(), Height());
    ChooseFocusedControl(AFocusedControl);
    TForm* form = OwnerForm();
    // The popup goes above all ordinary windows if its owner form does so too, if there is no
    // owner form, or if it does not take the focus.
    const bool topMost = !form ||
                         (form->HandleAllocated() && (GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)) ||
                         !FCaptureFocus;
    SetWindowPos(Handle(), topMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  }
  // A result left from an earlier opening would make the modal loop close the popup at once.
  SetModalResult(mrNone);
  DoShowed();
  // In modal mode this returns only after the popup has closed, and the popup may have been
  // destroyed by then. Code added after this line must not use its members.
  if (FCaptureFocus && FModalMode) RunModalLoop();
}

void TcxCustomPopupWindow::ChooseFocusedControl(TWinControl* AFocusedControl) {
  TWinControl* control = AFocusedControl;
  if (FCaptureFocus) {
    // A control that cannot take the focus, or is no tab stop, is replaced by the first tab stop
    // in the popup, and failing that by the popup itself.
    if (!control || !control->CanFocus() || !control->TabStop()) control = FindNextControl(nullptr, true, true, false);
    if (!control) control = this;
  }
  // Kept for Reopen and RecreateAndReopen. It may be null when the popup does not capture the
  // focus.
  FFocusedControl = control;
  // A popup that does not capture the focus leaves it where it is.
  if (FCaptureFocus && control->CanFocus()) control->SetFocus();
}

void TcxCustomPopupWindow::RunModalLoop() {
  // The token outlives the popup. It is tested before Visible because a handled message may have
  // destroyed the object.
  const std::shared_ptr<const bool> alive = AliveToken();
  while (*alive && Visible() && !Application->Terminated()) {
    MSG msg;
    // Takes Alt and Alt with Return or Space out of the queue, so they cannot open a menu behind
    // the popup. The first look removes nothing, which leaves other system keys, such as Alt+Down,
    // to be handled.
    if (PeekMessageW(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (msg.wParam == VK_RETURN || msg.wParam == VK_MENU || msg.wParam == VK_SPACE))
      PeekMessageW(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    if (ModalResult() != mrNone) {
      if (CloseQuery()) {
        ModalCloseUp();
      } else {
        // A refused close must clear the result, or CloseQuery would be asked again on each turn
        // of the loop.
        SetModalResult(mrNone);
      }
      if (!*alive || !Visible()) break;
    }
    Application->HandleMessage();
  }
}

void TcxCustomPopupWindow::CorrectBoundsWithDesktopWorkArea(TPoint& APosition) {
  if (!NeedsWorkAreaCorrection()) return;
  Integer w = Width(), h = Height();
  const TRect area = cxControls::GetWorkAreaAtPoint(APosition);
  if (APosition.X < area.Left) {
    // The part outside is cut off and the right edge stays: at X -20 with a left limit of 0, a
    // width of 200 becomes 180 at X 0.
    w -= area.Left - APosition.X;
    APosition.X = area.Left;
  }
  if (APosition.Y < area.Top) {
    h -= area.Top - APosition.Y;
    APosition.Y = area.Top;
  }
  // At the bottom and right the popup is cut, not moved: at Y 900 with a limit of 1040, a height
  // of 200 becomes 140.
  h = std::min(h, area.Bottom - APosition.Y);
  SetWidth(std::min(w, area.Right - APosition.X));
  SetHeight(h);
  // Size constraints may refuse the height; a popup at the top keeps its bottom.
  if (Height() != h && APosition.Y == area.Top) APosition.Y += h - Height();
}

TRect TcxCustomPopupWindow::GetOwnerScreenBounds() {
  TRect R = OwnerBounds();
  TControl* parent = OwnerParent();
  // Only a child window has bounds relative to its parent. Those of other windows are returned as
  // they are.
  if (FOwnerControl && FOwnerControl->HandleAllocated() &&
      (GetWindowLong(FOwnerControl->Handle(), GWL_STYLE) & WS_CHILD) && parent) {
    const TPoint a = parent->ClientToScreen(R.TopLeft());
    const TPoint b = parent->ClientToScreen(R.BottomRight());
    R = Rect(a.X, a.Y, b.X, b.Y);
  }
  return R;
}

// ---- closing ---------------------------------------------------------------------------------------

void TcxCustomPopupWindow::CloseUp() {
  if (!IsVisible()) return;
  TProcessingScope processing;
  // This comes first so that calls caused by the steps below, such as VisibleChanged after Hide,
  // find the popup closed and do not close it a second time.
  cxContainer::RemoveOpenPopup(this);
  DoClosing();
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  Hide();
  DoClosed();
  if (HandleAllocated()) {
    // A capture left with the hidden popup or one of its children would go on drawing the mouse
    // input to it.
    HWND capture = GetCapture();
    if (capture && (capture == Handle() || IsChild(Handle(), capture))) ReleaseCapture();
  }
  // While another popup is open the caption keeps its look; the last one to close sets it right.
  if (cxContainer::HasOpenedPopups()) return;
  // The owner form's caption stayed active while the popup was open.
  TForm* form = OwnerForm();
  if (form && form->HandleAllocated() && form->FormStyle() != fsMDIForm && !cxContainer::IsFormActive(form))
    SendMessageW(form->Handle(), WM_NCACTIVATE, FALSE, 0);
}

void TcxCustomPopupWindow::ClosePopup() {
  // The close is posted, so the handler that asks for it can finish first. WndProc carries it out
  // when the message arrives.
  if (HandleAllocated()) PostMessageW(Handle(), cxContainer::CM_CLOSEPOPUPWINDOW, 0, 0);
}

void TcxCustomPopupWindow::Reopen() { Popup(FFocusedControl); }

// The window styles changed: a new window, and an open popup opens again in it
// with the same focused control (the old window going closes it).
void TcxCustomPopupWindow::RecreateAndReopen() {
  // Open state and control are read before the window is remade, since losing the old window can
  // change them. CloseUp does nothing if the popup is closed by then.
  const bool open = IsVisible();
  TWinControl* focused = FFocusedControl;
  if (HandleAllocated()) RecreateWnd();
  if (open) {
    CloseUp();
    Popup(focused);
  }
}

// CreateParams takes the style and the parent from this setting, so a change takes effect only in
// a new window.
void TcxCustomPopupWindow::SetCaptureFocus(bool Value) {
  if (FCaptureFocus == Value) return;
  FCaptureFocus = Value;
  RecreateAndReopen();
}

void TcxCustomPopupWindow::SetIsTopMost(bool Value) {
  if (FIsTopMost == Value) return;
  FIsTopMost = Value;
  RecreateAndReopen();
}

// Closes the open popups from the latest back to the one that became active. With A, B and C
// opened in that order and B activated, C closes while B and A stay.
void TcxCustomPopupWindow::Deactivate() {
  TForm::Deactivate();
  if (FDeactivateLockCount != 0) return;
  HWND active = GetActiveWindow();
  // A copy, because CloseUp erases entries from the list itself.
  const std::vector<TcxCustomPopupWindow*> open = cxContainer::OpenPopups();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    TcxCustomPopupWindow* popup = *it;
    if (!popup->IsVisible()) continue;
    // The activation went to a popup opened later: this one and those before it stay open.
    if (popup->HandleAllocated() && popup->Handle() == active) return;
    // A popup stays open here when its window is disabled, as under a modal dialog, or while its
    // own lock is held.
    if (popup->HandleAllocated() && IsWindowEnabled(popup->Handle()) && !popup->IsDeactivateLocked()) popup->CloseUp();
  }
  // This popup closes even if the loop passed it over because of a disabled window.
  if (cxContainer::HasOpenedPopups()) CloseUp();
}

// ---- focus and keys -----------------------------------------------------------------------------------

bool TcxCustomPopupWindow::Focused() {
  if (!IsVisible() || !FCaptureFocus || !HandleAllocated()) return false;
  HWND focus = GetFocus();
  return focus && cxContainer::IsHandleOfControl(this, focus, true);
}

bool TcxCustomPopupWindow::IsShortCut(TMessage& Message) {
  if (TcxPopupWindow::IsShortCut(Message)) return true;
  TForm* form = OwnerForm();
  // The owner form's shortcuts go on working while the popup has the focus. The test against this
  // popup prevents endless recursion.
  return form && form != this && form->IsShortCut(Message);
}

bool TcxCustomPopupWindow::SetFocusedControl(TWinControl* Control) {
  TProcessingScope processing;
  return TcxPopupWindow::SetFocusedControl(Control);
}

void TcxCustomPopupWindow::KeyDown(WORD& Key, TShiftState Shift) {
  // While the popup holds the mouse capture, Escape only ends the capture. The popup stays open,
  // and the next Escape takes the usual path.
  if (Key == VK_ESCAPE && IsVisible() && HasCapture()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TcxPopupWindow::KeyDown(Key, Shift);
}

void TcxCustomPopupWindow::VisibleChanged() {
  // Hidden some other way (closed as a form): it leaves the open list too.
  if (!Visible() && IsVisible()) return CloseUp();
  if (!FCaptureFocus || !FOwnerControl || (HandleAllocated() && IsWindowVisible(Handle()))) return;
  TForm* form = OwnerForm();
  // The focus goes back to the owner control only if the form's own window has it, which means
  // that no other control took it.
  if (form && form->HandleAllocated() && GetFocus() == form->Handle() && FOwnerControl->CanFocus() &&
      !form->ComponentState().Contains(csDesigning))
    FOwnerControl->SetFocus();
}

// ---- window ----------------------------------------------------------------------------------------------

void TcxCustomPopupWindow::AdjustClientRect(TRect& Rect) {
  // A view info nobody calculated yet leaves the form's own rectangle.
  if (!cxGeometry::IsRectEmpty(FViewInfo->ClientRect)) Rect = FViewInfo->ClientRect;
}

void TcxCustomPopupWindow::CreateHandle() {
  if (IsVisible()) return TcxPopupWindow::CreateHandle();
  // Messages caused by the creation belong to an open popup for the hooks.
  cxContainer::AddOpenPopup(this);
  // Takes the popup off the list even when creation throws. The test is needed because the popup
  // may have left the list already, and RemoveOpenPopup throws for one that is not there.
  struct TRemove {
    TcxCustomPopupWindow* Popup;
    ~TRemove() {
      if (Popup->IsVisible()) cxContainer::RemoveOpenPopup(Popup);
    }
  } remove{this};
  TcxPopupWindow::CreateHandle();
}

void TcxCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TcxPopupWindow::CreateParams(Params);
  TForm* form = OwnerForm();
  if (FCaptureFocus) {
    if (form) Params.WndParent = form->Handle();
    Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP;
    // The topmost style is left out if the owner form has a window that is not topmost itself.
    if (FIsTopMost &&
        !(form && form->HandleAllocated() && !(GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)))
      Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    Params.Style = WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    // A child window cannot be created without a parent, so the message window serves until
    // CreateWnd detaches the popup.
    if (!Params.WndParent) Params.WndParent = cxControls::GetMessageWindow()->Handle();
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxCustomPopupWindow::CreateWnd() {
  // Set before the window is created, because the owner is fixed at creation.
  SetPopupParent(FCaptureFocus ? OwnerForm() : nullptr);
  TcxPopupWindow::CreateWnd();
  if (!FCaptureFocus) ::SetParent(Handle(), nullptr);
}

void TcxCustomPopupWindow::PaintWindow(HDC DC) {
  TcxPopupWindow::PaintWindow(DC);
  TCanvas canvas;
  canvas.SetHandle(DC);
  TcxCanvas cxCanvas(&canvas);
  FViewInfo->Paint(&cxCanvas);
  // The context belongs to the caller, so the canvas lets go of it before it is destroyed.
  canvas.SetHandle(nullptr);
}

void TcxCustomPopupWindow::CMShowingChanged(TMessage& Message) {
  if (FCaptureFocus || !HandleAllocated()) return TcxPopupWindow::CMShowingChanged(Message);
  // A popup that leaves the focus where it is never takes the activation either.
  ShowWindow(Handle(), Showing() ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void TcxCustomPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATEAPP: return;
    case WM_ERASEBKGND:
      if (!ErasesBackground()) {
        // A result of 1 tells Windows that the background is taken care of.
        Message.Result = 1;
        return;
      }
      break;
    case cxContainer::CM_CLOSEPOPUPWINDOW: {
      // Hiding the popup moves the activation, and Deactivate would then close other popups too.
      // The lock holds it off until CloseUp is done.
      LockDeactivate(true);
      CloseUp();
      LockDeactivate(false);
      // The real focus rather than a bare WM_SETFOCUS notice: the window manager's
      // focus and the form's focused control must not tell different stories.
      if (FOwnerControl && FOwnerControl->HandleAllocated()) ::SetFocus(FOwnerControl->Handle());
      return;
    }
    case cxContainer::CM_SHOWPOPUPWINDOW: return Reopen();
    case CM_MOUSEENTER:
      TcxPopupWindow::WndProc(Message);
      // LParam names the child control the mouse entered; zero means the popup itself.
      DoMouseEnter(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    case CM_MOUSELEAVE:
      TcxPopupWindow::WndProc(Message);
      DoMouseLeave(Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this);
      return;
    default: break;
  }
  TcxPopupWindow::WndProc(Message);
}
