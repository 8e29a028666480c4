// The ribbon's and the groups site's input, handed to the ribbon's
// controller, and the private messages of the application menu.
#include "framework/Forms.h"
#include "platform/WinUser.h"
#include "ui/ribbon/zqRibbon.h"
#include "ui/ribbon/zqRibbonController.h"

namespace zqRibbonInput {
// Left and Top count from the site's parent, so this sum gives ribbon coordinates while the ribbon
// is that parent. A site at (4, 50) turns its own point (10, 6) into (14, 56).
TPoint SiteToRibbon(TzqRibbonGroupsDockControlSite* ASite, Integer X, Integer Y) {
  return TPoint{X + ASite->Left(), Y + ASite->Top()};
}
// The site lives on the minimized ribbon's popup too: its points are then
// mapped through the screen.
TPoint SitePointInRibbon(TzqRibbonGroupsDockControlSite* ASite, Integer X, Integer Y) {
  TzqCustomRibbon* ribbon = ASite->Ribbon();
  // Going through the screen takes a window handle on both sides. When either is not allocated
  // yet, the plain offset is used, and no screen call is made.
  if (ASite->Parent() == ribbon || !ASite->HandleAllocated() || !ribbon->HandleAllocated())
    return SiteToRibbon(ASite, X, Y);
  POINT p{X, Y};
  ClientToScreen(ASite->Handle(), &p);
  ScreenToClient(ribbon->Handle(), &p);
  return TPoint{p.X, p.Y};
}
}  // namespace zqRibbonInput

// ---- the ribbon --------------------------------------------------------------------------------

void TzqCustomRibbon::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // The point is already in the ribbon's own client coordinates and is passed on unchanged,
  // whereas the site's handlers must convert theirs first. The controller may be absent, so each
  // handler tests for it.
  if (FController) FController->MouseDown(Button, Shift, X, Y);
}

void TzqCustomRibbon::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (FController) FController->MouseMove(Shift, X, Y);
}

void TzqCustomRibbon::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (FController) FController->MouseUp(Button, Shift, X, Y);
}

void TzqCustomRibbon::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  // AControl may name another control than the ribbon. Leaving such a control must not make the
  // controller think that the mouse has left the ribbon.
  if (AControl == this && FController) FController->MouseLeave();
}

void TzqCustomRibbon::CancelMouseOperations() {
  TcxControl::CancelMouseOperations();
  // Here just the scrolling is stopped. The full CancelMode is called when the capture goes to
  // another window, see WndProc, and by the site's own CancelMouseOperations.
  if (FController) FController->StopScrolling();
}

bool TzqCustomRibbon::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // A delta of 0 has no direction and would otherwise fall into the MouseWheelUp branch below. A
  // negative delta, such as -120, goes to MouseWheelDown.
  if (!FController || WheelDelta == 0) return false;
  return WheelDelta < 0 ? FController->MouseWheelDown(Shift, MousePos) : FController->MouseWheelUp(Shift, MousePos);
}

bool TzqCustomRibbon::CanProcessMouseWheel() {
  // The handle test comes first because Handle() is read right after it. A ribbon that shows
  // neither tab headers nor groups has nothing to scroll and declines the wheel.
  return HandleAllocated() && IsWindowEnabled(Handle()) && !FHidden && (FShowTabHeaders || AreGroupsVisible());
}

bool TzqCustomRibbon::GetDesignHitTest(Integer X, Integer Y, TShiftState Shift) {
  // The designer lets the ribbon have the clicks on its tab headers.
  return TcxControl::GetDesignHitTest(X, Y, Shift) || (IsDesigning() && GetTabAtPos(X, Y) != nullptr);
}

void TzqCustomRibbon::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  // Only the designer gets the control's own popup.
  if (IsDesigning())
    TcxControl::DoContextPopup(MousePos, Handled);
  else
    Handled = true;
}

void TzqCustomRibbon::KeyDown(WORD& Key, TShiftState Shift) {
  // Keys go to the controller before the base class, the reverse of the mouse handlers. Key is
  // passed by reference, so whatever the controller changes in it is what the base class then
  // sees.
  if (FController) FController->KeyDown(Key, Shift);
  TcxControl::KeyDown(Key, Shift);
}

void TzqCustomRibbon::KeyUp(WORD& Key, TShiftState Shift) {
  if (FController) FController->KeyUp(Key, Shift);
  TcxControl::KeyUp(Key, Shift);
}

void TzqCustomRibbon::KeyPress(Char& Key) {
  if (FController) FController->KeyPress(Key);
  TcxControl::KeyPress(Key);
}

void TzqCustomRibbon::CreateWnd() {
  TcxControl::CreateWnd();
  // Runs on each creation of the window, so also when the window is recreated. At design time the
  // hook is left out.
  if (!IsDesigning()) zqRibbonController::InstallMouseWheelHook();
}

void TzqCustomRibbon::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_APPMENUOPENEDBYKEYBOARD:
    case CM_APPMENUOPENEDBYKEYTIP:
      // With no menu, or without risAppMenuActive in the state, the message does nothing. It is
      // consumed either way and does not reach the base class.
      if (IzqRibbonApplicationMenu* menu = FApplicationButton->IMenu();
          menu && FInternalState.Contains(risAppMenuActive)) {
        if (Message.Msg == CM_APPMENUOPENEDBYKEYBOARD)
          menu->OpenedByKeyboard();
        else
          menu->OpenedByKeyTip();
      }
      return;
    case WM_GETOBJECT:
      // The window's standard accessible object; the ribbon's tree stands below it.
      Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    case WM_CAPTURECHANGED:
      // Capture lost to another window ends scrolling and hot tracking.
      if (HWND(Message.LParam) != Handle() && FController) FController->CancelMode();
      break;
    default: break;
  }
  TcxControl::WndProc(Message);
}

// ---- the groups site ---------------------------------------------------------------------------

void TzqRibbonGroupsDockControlSite::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  // The controller compares points in ribbon coordinates, so the site's point is mapped before it
  // is handed over. Passing X and Y directly would shift each hit by the site's position.
  const TPoint p = zqRibbonInput::SitePointInRibbon(this, X, Y);
  if (TzqRibbonController* controller = FRibbon->Controller()) controller->MouseDown(Button, Shift, p.X, p.Y);
}

void TzqRibbonGroupsDockControlSite::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  const TPoint p = zqRibbonInput::SitePointInRibbon(this, X, Y);
  if (TzqRibbonController* controller = FRibbon->Controller()) controller->MouseMove(Shift, p.X, p.Y);
}

void TzqRibbonGroupsDockControlSite::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  const TPoint p = zqRibbonInput::SitePointInRibbon(this, X, Y);
  if (TzqRibbonController* controller = FRibbon->Controller()) controller->MouseUp(Button, Shift, p.X, p.Y);
}

void TzqRibbonGroupsDockControlSite::DoMouseLeave(TControl* AControl) {
  TcxControl::DoMouseLeave(AControl);
  if (AControl != this) return;
  if (TzqRibbonController* controller = FRibbon->Controller()) controller->MouseLeave();
}

void TzqRibbonGroupsDockControlSite::CancelMouseOperations() {
  TcxControl::CancelMouseOperations();
  // Scrolling held on one of the site's buttons ends with the site's mouse operation.
  if (TzqRibbonController* controller = FRibbon->Controller()) controller->CancelMode();
}

bool TzqRibbonGroupsDockControlSite::DoMouseWheel(TShiftState Shift, Integer WheelDelta, const TPoint& MousePos) {
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TzqRibbonController* controller = FRibbon->Controller();
  if (!controller || WheelDelta == 0) return false;
  // MousePos is forwarded as received, without the mapping used for clicks, just as the ribbon's
  // own DoMouseWheel does.
  return WheelDelta < 0 ? controller->MouseWheelDown(Shift, MousePos) : controller->MouseWheelUp(Shift, MousePos);
}

void TzqRibbonGroupsDockControlSite::KeyDown(WORD& Key, TShiftState Shift) {
  // As in the ribbon, the controller sees the key first and may change it before the base class
  // handles it.
  if (TzqRibbonController* controller = FRibbon->Controller()) controller->KeyDown(Key, Shift);
  TcxControl::KeyDown(Key, Shift);
}
