/*
 * Puts a native edit window inside a bar item and keeps focus, keys, mouse, text and painting of
 * the two in step. The window's procedure is hooked, so messages come to ProcessWindowMessage
 * first and go on to the window only through PassToWindow. Gaining focus shows the window and
 * fills it; losing focus stores or drops its text, hides it and hands the focus back. The combo
 * layers put a drop-down and list browsing in front of that path. Item events and bar calls can
 * destroy the control midway, so a TWeak is tested before members are used again.
 */
#include "ui/bars/zqBarWinControls.h"

#include <algorithm>

#include "core/ScopeGuard.h"
#include "core/StringList.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "platform/WinGdi.h"
#include "platform/WinUser.h"
#include "ui/bars/zqBarDraw.h"
#include "ui/bars/zqBarDropDownListBox.h"
#include "ui/bars/zqBarHooks.h"
#include "ui/bars/zqBarManager.h"
#include "ui/bars/zqBarNavigation.h"
#include "ui/bars/zqBarServices.h"
#include "ui/bars/zqBarToolbarControl.h"
#include "ui/bars/zqBarWindowItems.h"
#include "ui/foundation/cxClasses.h"
#include "ui/controlbase/cxControlsControl.h"
#include "ui/uxtheme/zqUxTheme.h"

QV_CLASS_IMPL(TzqBarWinControl, TzqBarItemControl)
QV_CLASS_IMPL(TzqBarCustomEditControl, TzqBarWinControl)
QV_CLASS_IMPL(TzqBarEditControl, TzqBarCustomEditControl)
QV_CLASS_IMPL(TCustomzqBarComboControl, TzqBarEditControl)
QV_CLASS_IMPL(TzqBarComboControl, TCustomzqBarComboControl)

namespace {

// A weak reference to an object for the length of a scope.
class TWeak {
 public:
  explicit TWeak(TObject* AObject) : FLink(CreateObjectLink(AObject)) {}
  ~TWeak() { DestroyObjectLink(FLink); }
  TWeak(const TWeak&) = delete;
  TWeak& operator=(const TWeak&) = delete;
  // Turns false once the object is gone. The link belongs to this holder and not to the object, so
  // it can still be asked after the object's destruction.
  explicit operator bool() const { return FLink->Ref != nullptr; }

 private:
  TcxObjectLink* FLink;
};

// Left and top belong to the rectangle, right and bottom do not: 10..20 holds 19 but not 20. An
// empty rectangle therefore holds no point, which callers rely on when WindowRect is empty.
bool WinControlsContains(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// Goes by way of screen coordinates, so the two windows need not be related. The result is
// negative for a point left of or above the client area of ATo.
TPoint MapPoint(HWND AFrom, HWND ATo, TPoint P) {
  POINT p{P.X, P.Y};
  ClientToScreen(AFrom, &p);
  ScreenToClient(ATo, &p);
  return TPoint{p.X, p.Y};
}

// WM_RBUTTONDOWN is left out because ProcessWindowMessage gives it a case of its own. Moves and
// the wheel are no button messages and go straight to the window.
bool IsMouseButtonMessage(UINT AMsg) {
  switch (AMsg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
    case WM_RBUTTONUP: return true;
    default: return false;
  }
}

bool IsPlainKey(TShiftState AShift) {
  return !AShift.Contains(ssShift) && !AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt);
}

// Key messages carry no Shift or Ctrl state, so that part comes from the keyboard and is joined
// with what the message's own key data tells.
TShiftState KeyMessageShift(LPARAM AKeyData) { return KeyboardStateToShiftState() + KeyDataToShiftState(AKeyData); }

}  // namespace

// ---- TzqBarWinControl ----

TzqBarWinControl::~TzqBarWinControl() {
  // The hook's handler holds a bare pointer to this control, so a hook still in place has to come
  // off before the object goes.
  if (FWindowProcObject)
    if (TcxWindowProcController* c = cxControls::GetWindowProcController()) c->Remove(FWindowProcObject);
}

// Null when the control has no item or one of another type, so callers test the result.
TzqBarWindowItem* TzqBarWinControl::Item() const { return dynamic_cast<TzqBarWindowItem*>(GetItem()); }

// The window's place in bar coordinates, empty while the control is disabled or its combo shows no
// editor. The mouse code then takes no point of the item as lying in the window.
TRect TzqBarWinControl::WindowRect() {
  auto* combo = dynamic_cast<TCustomzqBarCombo*>(GetItem());
  return GetEnabled() && (!combo || combo->ShowEditor()) ? FWindowRect : TRect{};
}

// The rectangle is kept in any case, but only a visible window is moved. A hidden edit gets the
// stored place when UpdateWindowParams shows it.
void TzqBarWinControl::SetWindowRect(const TRect& Value) {
  FWindowRect = Value;
  HWND wnd = GetWindowHandle();
  if (!wnd || !IsWindowVisible(wnd) || !FParent || !FParent->HandleAllocated()) return;
  RECT r{};
  // The window's place comes in screen coordinates and Value is in the bar's. With the bar's
  // client area starting at 100, a window at 110..160 becomes 10..60.
  GetWindowRect(wnd, &r);
  POINT tl{r.Left, r.Top};
  ScreenToClient(FParent->Handle(), &tl);
  TRect present{tl.X, tl.Y, tl.X + (r.Right - r.Left), tl.Y + (r.Bottom - r.Top)};
  // The real place is compared, not the last stored one. Painting calls this method too, and
  // without the test each paint would move the window again.
  if (present == Value) return;
  SetWindowPos(wnd, nullptr, Value.Left, Value.Top, Value.Width(), Value.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
  WindowMoved();
}

bool TzqBarWinControl::HasLiveWindow() {
  HWND wnd = GetWindowHandle();
  return wnd && IsWindow(wnd);
}

// Hooks once: a second call with the hook in place does nothing. The handler captures this, so the
// hook must be removed before the control is destroyed.
void TzqBarWinControl::AttachWindow() {
  HWND wnd = GetWindowHandle();
  if (!wnd || FWindowProcObject) return;
  FWindowProcObject =
      cxControls::GetWindowProcController()->Add(wnd, TWndMethod([this](TMessage& Message) {
                                                   // An exception must not leave the window procedure.
                                                   try {
                                                     ProcessWindowMessage(Message);
                                                   } catch (...) {
                                                     // Without an Application object the exception ends
                                                     // here unreported.
                                                     if (Application)
                                                       Application->HandleException(std::current_exception());
                                                   }
                                                 }));
}

void TzqBarWinControl::DetachWindow() {
  // The focus is given up first, while the window still exists to have its text read and its hook
  // still sees the messages this causes.
  if (GetWindowHandle()) SetFocused(false);
  if (FWindowProcObject) cxControls::GetWindowProcController()->Remove(FWindowProcObject);
  FWindowProcObject = nullptr;
}

// With a hook the message goes on to the procedure behind it, otherwise to the system's default
// handling. With neither hook nor window the message is left as it came.
void TzqBarWinControl::PassToWindow(TMessage& Message) {
  if (FWindowProcObject)
    FWindowProcObject->DefaultProc(Message);
  else if (HWND wnd = GetWindowHandle())
    Message.Result = DefWindowProc(wnd, Message.Msg, Message.WParam, Message.LParam);
}

// The WM_CHAR of a key is normally queued by the time its WM_KEYDOWN is handled. Left there, the
// character of a consumed Tab, Enter or Escape would still reach the edit. Other characters
// waiting for this window go with it.
void TzqBarWinControl::DropPendingChars() {
  HWND wnd = GetWindowHandle();
  MSG m{};
  while (wnd && PeekMessage(&m, wnd, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

// Repeats the activating click to the window when it fell on the item but beside the window. For a
// combo this is how one press on the arrow both activates the item and opens the list, through
// ArrowMouseMessage. A click inside the window's rectangle is not repeated.
void TzqBarWinControl::StartEditing(bool AByMouse) {
  HWND wnd = GetWindowHandle();
  if (!AByMouse || !wnd || !FParent || !FParent->HandleAllocated()) return;
  POINT c{};
  GetCursorPos(&c);
  ScreenToClient(FParent->Handle(), &c);
  TPoint p{c.X, c.Y};
  if (!WinControlsContains(GetItemBounds(), p) || WinControlsContains(WindowRect(), p)) return;
  WPARAM keys = 0;
  TShiftState shift = KeyboardStateToShiftState();
  if (shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  SendMessage(wnd, WM_LBUTTONDOWN, keys, PointToLParam(MapPoint(FParent->Handle(), wnd, p)));
}

String TzqBarWinControl::GetText() {
  HWND wnd = GetWindowHandle();
  if (!wnd) return Item() ? Item()->Text() : String();
  // The whole text: an edit without a length limit holds more than any fixed buffer.
  Integer length = GetWindowTextLength(wnd);
  // One more place than the length, for the closing zero: 5 characters need a buffer of 6. The
  // reported length can exceed the real one, so the string is cut to the count GetWindowText
  // returns.
  String text(size_t(std::max(length, 0)) + 1, u'\0');
  Integer got = GetWindowText(wnd, text.data(), length + 1);
  text.resize(size_t(std::clamp(got, 0, length)));
  return text;
}

// Keys named here go to ProcessSysKeyDown and bypass the item's key event. The combo adds Alt+Up
// and Alt+Down.
bool TzqBarWinControl::IsSysKeyDown(Word AKey, TShiftState) { return AKey == VK_F10 || AKey == VK_MENU; }

// F10 is missing because it acts when pressed. Alt acts on release, when it is known whether
// another key was used with it.
bool TzqBarWinControl::IsSysKeyUp(Word AKey, TShiftState) { return AKey == VK_MENU; }

void TzqBarWinControl::ShowItemText() {
  if (TzqBarWindowItem* item = Item()) SetText(item->Text());
}

// The flag changes before anything else happens, so a nested call with the same value returns at
// once and SetFocusMessage sees that the focus change comes from here. Both directions run foreign
// code, hence the tests of self between the steps.
void TzqBarWinControl::SetFocused(bool Value) {
  if (FFocused == Value) return;
  TzqBarManager* manager = GetBarManager();
  TWeak self(this);
  if (Value) {
    FFocused = true;
    // While this is set, the edit's UpdateWindowParams refills the text and CommandMessage does
    // not report that refill to the item as a change.
    FFocusing = true;
    // A focus handed over from another item of the bar still belongs to the
    // window that had it before that item.
    HWND focus = GetFocus();
    const bool fromBar = focus && FParent && FParent->HandleAllocated() &&
                         (focus == FParent->Handle() || IsChild(FParent->Handle(), focus));
    if (manager && !manager->IsFocusChangeLocked() && !(fromBar && manager->PrevFocusedWnd()))
      manager->SetPrevFocusedWnd(focus);
    if (!IsActive()) MakeActive(true, true);
    if (self && FParent) FParent->ItemFocusChanged(this);
    if (self) UpdateWindowParams();
    if (self) FFocusing = false;
    return;
  }
  // Cleared before the window is hidden, so a focus loss caused by the hiding does not take
  // KillFocusHook's branch for a focused item.
  FFocused = false;
  HWND wnd = GetWindowHandle();
  // Focus still in the window (or nowhere) is handed back; focus the user moved elsewhere stays there.
  HWND focus = GetFocus();
  bool focusOurs = !focus || (wnd && (focus == wnd || IsChild(wnd, focus)));
  // Escape held on its own means cancel and overrides AlwaysSaveText. With Ctrl or Alt down it is
  // a system key combination, and the text is saved as on any other exit. A negative key state
  // means the key is down.
  bool escape = GetAsyncKeyState(VK_ESCAPE) < 0 && GetAsyncKeyState(VK_CONTROL) >= 0 && GetAsyncKeyState(VK_MENU) >= 0;
  HideEditWindow(manager && manager->AlwaysSaveText() && !escape);
  if (!self || !manager) return;
  // The focus is not handed back while the manager passes it between items, shows or hides
  // toolbars, or is being destroyed.
  bool returns = !manager->IsFocusChangeLocked() && !manager->InternalState().Contains(bisToolbarsVisibleChanging) &&
                 !manager->IsDestroying();
  if (returns && focusOurs) {
    // Tried in order: the window that had the focus before the bar, the manager's owner form, and
    // the window next to the bar in the z-order. The first two must be visible.
    HWND previous = manager->PrevFocusedWnd();
    TWinControl* form = manager->Owner();
    if (previous && IsWindow(previous) && IsWindowVisible(previous))
      ReturnFocusTo(previous);
    else if (form && form->HandleAllocated() && IsWindowVisible(form->Handle()))
      ::SetFocus(form->Handle());
    else if (wnd && FParent && FParent->HandleAllocated())
      ::SetFocus(GetWindow(FParent->Handle(), GW_HWNDNEXT));
  }
  // Handed over to another item, the window to go back to is kept for it.
  if (!manager->IsFocusChangeLocked()) manager->SetPrevFocusedWnd(nullptr);
}

void TzqBarWinControl::ReturnFocusTo(HWND AWnd) {
  // The customization dialog comes to the front as it takes the focus back:
  // an open customize popup (with the bars it was opened on) stays above it.
  TzqBarDesignController* controller = zqBar::SharedDesignController();
  auto* dialog =
      zqBar::CustomizationFormInstance ? dynamic_cast<TWinControl*>(zqBar::CustomizationFormInstance()) : nullptr;
  const bool keepPopup = controller && controller->IsCustomizedByPopup() && dialog && dialog->HandleAllocated() &&
                         GetAncestor(AWnd, GA_ROOT) == dialog->Handle();
  if (keepPopup) controller->SetCustomizePopupTopMosts(true);
  ::SetFocus(AWnd);
  // Asked for again, since the focus change sends messages and the controller fetched before it
  // may be gone.
  if (keepPopup && (controller = zqBar::SharedDesignController())) controller->SetCustomizePopupTopMosts(false);
}

// A combo without an editor draws its text itself, so changing the window's text alone would leave
// the old text on the bar.
void TzqBarWinControl::SetText(const String& Value) {
  if (HWND wnd = GetWindowHandle()) SetWindowText(wnd, Value.c_str());
  auto* combo = dynamic_cast<TCustomzqBarCombo*>(GetItem());
  if (combo && !combo->ShowEditor()) Repaint();
}

// Decides later, in WM_PAINT, whether the edit is painted through an opaque buffer.
void TzqBarWinControl::UpdateWindowParams() { FOnGlass = FParent && FParent->IsOnGlass(); }

// Setting the item's text can run handlers that destroy this control, so callers test their weak
// reference afterwards.
void TzqBarWinControl::StoreWindowText() {
  if (TzqBarWindowItem* item = Item()) item->SetText(GetText());
}

// The counter marks a system key that went down in this window, and ProcessSysKeyUp acts only when
// it is above zero. Alt is swallowed here and does its work on release, while F10 closes the bars
// and enters the menu at once.
void TzqBarWinControl::ProcessSysKeyDown(Word& AKey, TShiftState AShift) {
  ++FKeyPressedInside;
  if (AKey == VK_MENU) {
    AKey = 0;
    return;
  }
  if (AKey != VK_F10) return;
  FKeyPressedInside = 0;
  TWeak self(this);
  if (FParent) FParent->HideAll(bcrCancel);
  // Shift+F10 is the keyboard's context menu key, so it closes the bars without entering the menu.
  if (AShift.Contains(ssShift)) {
    AKey = 0;
    return;
  }
  LRESULT handled = 0;
  zqBar::MenuKeyboardHook(HC_ACTION, VK_F10, 0, handled);
  if (!self) AKey = 0;
}

void TzqBarWinControl::ProcessSysKeyUp(Word& AKey, TShiftState) {
  // Zero means that Alt went down elsewhere or was used with another key. Alt down gives 1, F
  // pressed with it sets 0, and the Alt release is swallowed here. Alt pressed and released alone
  // arrives with 1 and goes on to the menu.
  if (FKeyPressedInside == 0) {
    AKey = 0;
    return;
  }
  FKeyPressedInside = 0;
  if (AKey != VK_MENU) return;
  TWeak self(this);
  if (FParent) FParent->HideAll(bcrCancel);
  zqBar::SetAltPressedAlone(true);
  LRESULT handled = 0;
  // The two top bits are those of a key release in a keyboard hook's key data: the key was down
  // before and is now going up.
  zqBar::MenuKeyboardHook(HC_ACTION, VK_MENU, LPARAM(0xC0000000), handled);
  if (!self) AKey = 0;
}

// System keys are taken out first, then the item's event runs, and only then do Tab, Enter and
// Escape get their meaning in the bar. A key set to zero tells KeyMessage not to pass it to the
// window.
void TzqBarWinControl::KeyDownHook(Word& AKey, TShiftState AShift) {
  // Another key going down with Alt held makes the Alt released after it no
  // menu key, whichever of the two comes up first.
  const bool otherWithAlt = AKey != VK_MENU && AShift.Contains(ssAlt);
  TWeak self(this);
  if (IsSysKeyDown(AKey, AShift)) {
    ProcessSysKeyDown(AKey, AShift);
    // Alt+Down in a combo comes this way. ProcessSysKeyDown has just raised the counter, and the
    // reset keeps the following Alt release from opening the menu. The test was made beforehand
    // because the key itself may be zero by now.
    if (self && otherWithAlt) FKeyPressedInside = 0;
    return;
  }
  if (otherWithAlt) FKeyPressedInside = 0;
  HWND wnd = GetWindowHandle();
  if (TzqBarWindowItem* item = Item()) item->DoKeyDown(AKey, AShift);
  // The item's handler may have destroyed the control or its window; the key then has nowhere to
  // go.
  if (!self || !wnd || !IsWindow(wnd)) {
    AKey = 0;
    return;
  }
  // Copied to a local, since the steps below may destroy this control while the bar lives on.
  // IsLiveBarControl tells whether the bar survived.
  TCustomzqBarControl* bar = FParent;
  switch (AKey) {
    case VK_TAB:
      // The text is stored while the item still has the focus; the bar then gets the Tab as its
      // own key and can move on.
      StoreWindowText();
      if (self && IsWindowVisible(wnd)) {
        DropPendingChars();
        if (bar && bar->HandleAllocated()) SendMessage(bar->Handle(), WM_KEYDOWN, VK_TAB, 0);
      }
      AKey = 0;
      break;
    case VK_RETURN:
      if (FItemLink) FItemLink->RealItemLink()->BringToTopInRecentList(true);
      // Stored before the item is deselected, because losing the focus hides the window and keeps
      // its text only under AlwaysSaveText.
      StoreWindowText();
      if (self && IsWindowVisible(wnd) && zqBar::IsLiveBarControl(bar)) {
        bar->SelectItemControlByKey(nullptr);
        if (self) DropPendingChars();
        if (zqBar::IsLiveBarControl(bar)) bar->HideAll(bcrEnter);
      }
      AKey = 0;
      break;
    case VK_ESCAPE:
      // Nothing is stored on this path. If deselecting takes the focus away while Escape is still
      // held, SetFocused skips its own save as well.
      if (zqBar::IsLiveBarControl(bar)) bar->SelectItemControlByKey(nullptr);
      if (self) DropPendingChars();
      if (zqBar::IsLiveBarControl(bar)) bar->HideAllByEscape();
      AKey = 0;
      break;
    default: break;
  }
}

void TzqBarWinControl::KeyUpHook(Word& AKey, TShiftState AShift) {
  if (IsSysKeyUp(AKey, AShift)) {
    ProcessSysKeyUp(AKey, AShift);
    return;
  }
  // Covers a key pressed before Alt and released while Alt is held: its release sets the counter
  // to zero, and the later Alt release opens no menu.
  if (AShift.Contains(ssAlt)) FKeyPressedInside = 0;
  if (TzqBarWindowItem* item = Item()) item->DoKeyUp(AKey, AShift);
}

// Gives the key to the matching hook and passes on what is left of it. A zero key or a destroyed
// control ends the message here.
void TzqBarWinControl::KeyMessage(TMessage& Message) {
  Word key = Word(Message.WParam);
  TShiftState shift = KeyMessageShift(Message.LParam);
  TWeak self(this);
  if (Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN)
    KeyDownHook(key, shift);
  else
    KeyUpHook(key, shift);
  if (!self || key == 0) return;
  // Written back so that the window gets the key as the hook left it.
  Message.WParam = key;
  PassToWindow(Message);
}

void TzqBarWinControl::CharMessage(TMessage& Message) {
  Char c = Char(Message.WParam);
  TWeak self(this);
  // The item may replace the character or set it to zero, which swallows it.
  if (TzqBarWindowItem* item = Item()) item->DoKeyPress(c);
  if (!self || c == 0) return;
  Message.WParam = c;
  PassToWindow(Message);
}

void TzqBarWinControl::CommandMessage(TMessage& Message) {
  TWeak self(this);
  // The notification code sits in the high word. Text refilled while the control takes the focus
  // is no change by the user, so the item is not told.
  if (HIWORD(Message.WParam) == EN_CHANGE && !FFocusing)
    if (TzqBarWindowItem* item = Item()) item->DoCurChange();
  if (self) PassToWindow(Message);
}

// A focused item that loses the focus cancels the open bars. An item without the focus flag does
// so only on a standing bar and when the focus leaves that bar. In the remaining cases the window
// merely gets the message.
void TzqBarWinControl::KillFocusHook(TMessage& Message) {
  TWeak self(this);
  TzqBarWindowItem* item = Item();
  TWeak itemAlive(item);
  // The window receiving the focus, or null when none does; null counts as leaving the bar.
  HWND newFocus = reinterpret_cast<HWND>(Message.WParam);
  TCustomzqBarControl* bar = FParent;
  if (FFocused) {
    PassToWindow(Message);
    if (zqBar::IsLiveBarControl(bar)) bar->HideAll(bcrCancel);
  } else if (bar && bar->Kind() == bkBarControl &&
             !(bar->HandleAllocated() && newFocus && (newFocus == bar->Handle() || IsChild(bar->Handle(), newFocus)))) {
    PassToWindow(Message);
    if (self) DropPendingChars();
    if (zqBar::IsLiveBarControl(bar)) bar->HideAll(bcrCancel);
  } else {
    PassToWindow(Message);
  }
  // The item is watched apart from the control, because closing the bars can destroy the control
  // while its item lives on and still needs its exit event.
  if (itemAlive && item) item->DoExit();
}

void TzqBarWinControl::MouseMessage(TMessage& Message) {
  HWND wnd = GetWindowHandle();
  // While the window holds the mouse, as when text is selected by dragging, points outside it are
  // still its own.
  if (GetCapture() == wnd || !FParent || !FParent->HandleAllocated()) {
    PassToWindow(Message);
    return;
  }
  TPoint p = MapPoint(wnd, FParent->Handle(), TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  // Presses forwarded from the part of the item beside the window stop here, so the native edit
  // does not see a click outside itself. A combo still acts on them afterwards in
  // ArrowMouseMessage.
  if (!WinControlsContains(WindowRect(), p) && WinControlsContains(GetItemBounds(), p)) return;
  PassToWindow(Message);
}

void TzqBarWinControl::SendBarMouseMessage(const TMessage& Message) {
  HWND wnd = GetWindowHandle();
  if (!wnd || !FParent || !FParent->HandleAllocated()) return;
  // Only in this range can the message parameter be read as a mouse position.
  if (Message.Msg < WM_MOUSEFIRST || Message.Msg > WM_MOUSELAST) return;
  const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  SendMessage(wnd, Message.Msg, Message.WParam, PointToLParam(MapPoint(FParent->Handle(), wnd, p)));
}

void TzqBarWinControl::SetFocusMessage(TMessage& Message) {
  TWeak self(this);
  // The window took the focus past the bar (code or another window gave it):
  // the bar selects the item or leaves menu mode, as its options say.
  if (!FFocused && FParent) FParent->WindowItemActivated(this);
  if (!self) return;
  if (TzqBarWindowItem* item = Item()) item->DoEnter();
  if (self) PassToWindow(Message);
}

void TzqBarWinControl::RightButtonDown(TMessage& Message) {
  HWND wnd = GetWindowHandle();
  if (!FParent || !FParent->HandleAllocated()) return;
  // Worked out before DoMouseDown, which may destroy the control; the bar needs the point in its
  // own coordinates.
  TPoint p = MapPoint(wnd, FParent->Handle(), TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  TWeak self(this);
  DoMouseDown(p);
  // The bar answers the context click; the edit never sees it.
  if (self && FParent && FParent->HandleAllocated())
    SendMessage(FParent->Handle(), WM_RBUTTONDOWN, Message.WParam, PointToLParam(p));
}

// Entry point of the hook. Each handler may destroy the control, so a case returns straight away
// and touches no member afterwards.
void TzqBarWinControl::ProcessWindowMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: return SetFocusMessage(Message);
    case WM_KILLFOCUS: return KillFocusHook(Message);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: return KeyMessage(Message);
    case WM_CHAR: return CharMessage(Message);
    case WM_COMMAND: return CommandMessage(Message);
    case WM_RBUTTONDOWN: return RightButtonDown(Message);
    default:
      if (IsMouseButtonMessage(Message.Msg)) return MouseMessage(Message);
      PassToWindow(Message);
      return;
  }
}

bool TzqBarWinControl::ExecutesItemOnClick() { return FParent && FParent->IsVertical(); }

// The control's own manager may always take over if deactivation is allowed at all. Another one
// may do so only when it belongs to an MDI main form and this one to an MDI child, and no focus
// change is locked.
bool TzqBarWinControl::CanDeactivateForManager(TzqBarManager* AManager) {
  if (!CanDeactivate()) return false;
  TzqBarManager* own = GetBarManager();
  if (AManager == own) return true;
  auto* theirs = AManager ? dynamic_cast<TForm*>(AManager->Owner()) : nullptr;
  auto* ours = own ? dynamic_cast<TForm*>(own->Owner()) : nullptr;
  return theirs && ours && theirs->FormStyle() == fsMDIForm && ours->FormStyle() == fsMDIChild &&
         !own->IsFocusChangeLocked();
}

bool TzqBarWinControl::IsSelectable() {
  TzqBarItem* item = GetItem();
  return TzqBarItemControl::IsSelectable() && item && item->CanSelect();
}

void TzqBarWinControl::Deactivate(bool AImmediately) {
  TWeak self(this);
  TzqBarItemControl::Deactivate(AImmediately);
  if (self) SetFocused(false);
}

void TzqBarWinControl::DoActivate(bool AByMouse, bool) {
  TWeak self(this);
  // Focus comes first, since it shows and places the window that StartEditing sends the click to.
  SetFocused(true);
  if (self) StartEditing(AByMouse);
}

// A press on the item that already has the focus is marked as handled and bypasses the usual press
// logic. Beside the window it is repeated to the window, which lets a combo's arrow work while the
// item is being edited.
void TzqBarWinControl::PressInActiveBar(bool AIsSelected, bool& AHandled) {
  HWND wnd = GetWindowHandle();
  if (FParent && FParent->SelectedItemControl() == this && FFocused && wnd && FParent->HandleAllocated()) {
    AHandled = true;
    POINT c{};
    GetCursorPos(&c);
    ScreenToClient(FParent->Handle(), &c);
    TPoint p{c.X, c.Y};
    if (!WinControlsContains(WindowRect(), p)) {
      // The bar's current message is reused with its button and key state; only the point is
      // changed to the window's coordinates.
      TMessage m = FParent->CurrentMessage();
      SendMessage(wnd, m.Msg, m.WParam, PointToLParam(MapPoint(FParent->Handle(), wnd, p)));
    }
    return;
  }
  TzqBarItemControl::PressInActiveBar(AIsSelected, AHandled);
}

void TzqBarWinControl::EnabledChanged() {
  TWeak self(this);
  // A disabled item must not keep the focus, so it is given up before the base reacts to the
  // change.
  SetFocused(false);
  if (self) TzqBarItemControl::EnabledChanged();
}

bool TzqBarWinControl::OwnsWindow(HWND AWnd) {
  if (TzqBarItemControl::OwnsWindow(AWnd)) return true;
  HWND wnd = GetWindowHandle();
  return wnd && AWnd && (AWnd == wnd || IsChild(wnd, AWnd));
}

// ---- TzqBarCustomEditControl ----

bool TzqBarCustomEditControl::IsCustomizingNow() {
  TzqBarManager* manager = GetBarManager();
  return manager && manager->IsCustomizing();
}

TzqBarCustomEditControl::~TzqBarCustomEditControl() {
  if (FEditBkBrush) DeleteObject(FEditBkBrush);
}

TzqBarEdit* TzqBarCustomEditControl::Edit() const { return dynamic_cast<TzqBarEdit*>(GetItem()); }

// Makes the edit-like kind of parameters, which has the transparency and focus fields that
// FillDrawParams sets.
TzqBarItemControlDrawParamsFactory TzqBarCustomEditControl::GetDrawParamsClass() {
  return [](TzqBarItemControl* c) -> TzqBarItemControlDrawParams* { return new TzqBarEditLikeControlDrawParams(c); };
}

void TzqBarCustomEditControl::FillDrawParams(bool AFull) {
  TzqBarItemControl::FillDrawParams(AFull);
  if (!AFull) return;
  EditDrawParams()->IsTransparent = IsTransparent();
  EditDrawParams()->Focused = FFocused;
}

void TzqBarCustomEditControl::CalcPartRects() {
  TzqBarPainter* painter = GetPainter();
  // Sized and emptied first, so that without a painter the parts exist as empty rectangles. The
  // painter reads the draw parameters, which is why they are filled before it is asked.
  FParts.assign(size_t(PartCount()), TRect{});
  if (!painter) return;
  FillDrawParams(true);
  painter->CalculateEditParts(EditDrawParams(), FParts);
}

void TzqBarCustomEditControl::CalcStyleData() {
  TzqBarItemControl::CalcStyleData();
  if (!FParent) return;
  // A bitmap's canvas serves to measure the font outside painting. The height of a digit in the
  // edit's font gives the edit's height, which HeightInParent uses later.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(EditFont());
  TzqBarPainter* painter = GetPainter();
  TSize zero = measure.Canvas()->TextExtent(u"0");
  FEditTextSize = painter ? painter->EditTextSize(FParent, zero.cy) : FParent->EditTextSize();
}

// The item's own edit style wins over the bar's font. The result is null only when neither the
// style nor a bar supplies one.
TFont* TzqBarCustomEditControl::EditFont() {
  if (TzqBarEdit* edit = Edit())
    if (TzqBarItemStyleValues v = edit->GetStyleValuesOf(edit->StyleEdit()); v.Font) return v.Font;
  return FParent ? FParent->GetEditFont() : nullptr;
}

void TzqBarCustomEditControl::DrawFrame() {
  TzqBarPainter* painter = GetPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!painter || !canvas) return;
  TRect r;
  GetEditRect(r);
  // Outside menus a transparent edit is framed around the whole item, caption included, instead of
  // the editor alone.
  if (IsTransparent() && GetPaintType() != ptMenu) r = GetItemBounds();
  CorrectFrameRect(r);
  TRect outer = r;
  painter->EditControlDrawBorder(EditDrawParams(), r);
  // The frame ring is done; the content must not paint over it.
  HRGN ring = CreateRectRgn(outer.Left, outer.Top, outer.Right, outer.Bottom);
  // The painter has shrunk r to the inside of the border. With 0,0,100,22 outside and 1,1,99,21
  // inside, the difference is a ring one pixel wide, and that ring is taken out of the clip
  // region.
  HRGN inside = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
  CombineRgn(ring, ring, inside, RGN_DIFF);
  ExtSelectClipRgn(canvas->Handle(), ring, RGN_DIFF);
  // The canvas clips by its own copy of the region, so both regions can be freed here.
  DeleteObject(inside);
  DeleteObject(ring);
}

// Normally the editor starts after caption and icon: an item at 0..200 with 60 and 20 for them
// gives 80..200. Aligned to the client without the extend option, it keeps the link's width at the
// right edge, so a width of 120 gives 80..200 too. An empty item rectangle is returned as it is.
void TzqBarCustomEditControl::GetEditRect(TRect& ARect) {
  ARect = GetItemBounds();
  if (ARect.Width() <= 0 || ARect.Height() <= 0) return;
  bool extend = FParent && FParent->GetBehaviorOptions().Contains(bboExtendItemWhenAlignedToClient);
  if (EffectiveAlign() == iaClient && !extend)
    ARect.Left = ARect.Right - GetEditorAreaWidth();
  else
    ARect.Left += GetTextAreaWidth() + GetIconAreaWidth();
}

bool TzqBarCustomEditControl::ShowsCaption() {
  if (GetPaintType() == ptMenu) return true;
  TzqBarItem* item = GetItem();
  return item && item->ShowCaption();
}

// The brush is cached and made anew only when the colour changes. It stays the control's own, so
// callers must not delete it; a later call with another colour does.
void TzqBarCustomEditControl::GetEditBkBrush(HBRUSH& ABrush) {
  TzqBarPainter* painter = GetPainter();
  TColor color = painter ? painter->EditGetBkColor(DrawParams()) : clWindow;
  if (!FEditBkBrush || color != FEditBkBrushColor) {
    if (FEditBkBrush) DeleteObject(FEditBkBrush);
    FEditBkBrush = CreateSolidBrush(ColorToRGB(color));
    FEditBkBrushColor = color;
  }
  ABrush = FEditBkBrush;
}

HBRUSH TzqBarCustomEditControl::EditBrush() {
  HBRUSH brush = nullptr;
  GetEditBkBrush(brush);
  return brush;
}

void TzqBarCustomEditControl::PaintControl(const TRect& R, TzqBarPaintType) {
  TzqBarPainter* painter = GetPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!painter || !canvas) return;
  // The parts depend on the bar's drawing constants, which may have come after the layout.
  CalcPartRects();
  // DrawFrame cuts the border out of the clip region so that the content cannot cover it. The old
  // region returns on leaving the scope, or the next drawing on this canvas would be cut as well.
  HRGN saved = zqBar::SaveClipRegion(canvas->Handle());
  auto restore = ScopeExit([&] { zqBar::RestoreClipRegion(canvas->Handle(), saved); });
  painter->DrawEditLikeControl(EditDrawParams(), R);
  DrawFrame();
  DrawEditContent();
}

bool TzqBarCustomEditControl::IsHighlighted() { return !IsCustomizingNow() && TzqBarWinControl::IsHighlighted(); }

TzqBarItemControlViewStructure TzqBarCustomEditControl::GetDefaultViewStructure() {
  TzqBarItemControlViewStructure s;
  if (ShowsCaption()) s.Include(cpText);
  TzqBarPainter* painter = GetPainter();
  if (HasGlyph(GetViewSize()) && painter && painter->EditControlShowIconDefault(EditDrawParams())) s.Include(cpIcon);
  return s;
}

TzqBarItemViewLevels TzqBarCustomEditControl::GetPossibleViewLevels() {
  TzqBarItemViewLevels levels = TzqBarWinControl::GetPossibleViewLevels();
  levels.Include(ivlControlOnly);
  return levels;
}

TRect TzqBarCustomEditControl::GetIndents() {
  TzqBarPainter* painter = GetPainter();
  return painter ? painter->EditControlIndents(EditDrawParams(), iatCaption) : TRect{};
}

Integer TzqBarCustomEditControl::GetTextAreaWidth() {
  if (!GetViewLevelPaintStyle().Contains(cpText)) return 0;
  TRect indents = GetIndents();
  Integer caption = CalcCaptionWidth();
  // A caption of 40 with indents 4 and 6 takes 50. An empty caption drops the right indent and
  // leaves 4.
  return caption + (caption > 0 ? indents.Right : 0) + indents.Left;
}

Integer TzqBarCustomEditControl::GetEditorAreaWidth() { return FItemLink ? FItemLink->Width() : 0; }

Integer TzqBarCustomEditControl::GetIconAreaWidth() {
  if (!GetViewLevelPaintStyle().Contains(cpIcon)) return 0;
  TzqBarPainter* painter = GetPainter();
  TRect indents = painter ? painter->EditControlIndents(EditDrawParams(), iatIcon) : TRect{};
  return GetGlyphSize(GetViewSize()).cx + indents.Left + indents.Right;
}

Integer TzqBarCustomEditControl::HeightInParent() {
  Integer h = FEditTextSize;
  // With a caption the item is at least as high as a normal item of the bar, so the two line up.
  if (ShowsCaption() && FParent) h = std::max(h, FParent->GetNormalItemHeight());
  return h;
}

Integer TzqBarCustomEditControl::WidthInParent() { return CalcNormalWidth(); }

Integer TzqBarCustomEditControl::GetMinWidth() { return GetTextAreaWidth() + GetMinEditWidth(); }

bool TzqBarCustomEditControl::IsInteractive() {
  if (!TzqBarWinControl::IsInteractive()) return false;
  if (GetPaintType() == ptMenu || IsCustomizingNow()) return true;
  // Outside menus and customizing, the pointer over part 1 or 2 does not make the item
  // interactive. The text field, part 0, and a combo's button, part 3, do.
  return FHotPartIndex != 1 && FHotPartIndex != 2;
}

void TzqBarCustomEditControl::UpdateWindowParams() {
  TzqBarWinControl::UpdateWindowParams();
  RefreshDrawParams();
}

// ---- resizing by the border while customizing ----

bool TzqBarCustomEditControl::IsEditSizingPoint(const TPoint& P) {
  TzqBarManager* manager = GetBarManager();
  if (!manager || !manager->IsCustomizing()) return false;
  TRect b = GetItemBounds();
  if (P.Y < b.Top || P.Y >= b.Bottom) return false;
  // The zone reaches 7 pixels to both sides of a border: for an item at 100..200 it is 93..107 and
  // 193..207.
  return std::abs(P.X - b.Left) <= 7 || std::abs(P.X - b.Right) <= 7;
}

// Inverting the same pixels twice restores them, so this both draws and erases. The width must
// stay the same between the two calls, or remains of the frame are left on the screen.
void TzqBarCustomEditControl::InvertSizingFrame() {
  if (!FParent || !FParent->HandleAllocated() || FSizingEditWidth <= 0) return;
  TRect b = GetItemBounds();
  TRect r = FRightBorderSizing ? TRect{b.Left, b.Top, b.Left + FSizingEditWidth, b.Bottom}
                               : TRect{b.Right - FSizingEditWidth, b.Top, b.Right, b.Bottom};
  POINT tl{r.Left, r.Top};
  ClientToScreen(FParent->Handle(), &tl);
  HDC dc = GetDC(nullptr);
  const Integer w = r.Width(), h = r.Height();
  PatBlt(dc, tl.X, tl.Y, w, 2, DSTINVERT);
  PatBlt(dc, tl.X, tl.Y + h - 2, w, 2, DSTINVERT);
  // The side strips leave out the corners already inverted by the top and bottom strips; inverting
  // them again would make them vanish. At a height of 22 the sides are 18 long and start 2 lower.
  PatBlt(dc, tl.X, tl.Y + 2, 2, h - 4, DSTINVERT);
  PatBlt(dc, tl.X + w - 2, tl.Y + 2, 2, h - 4, DSTINVERT);
  ReleaseDC(nullptr, dc);
}

void TzqBarCustomEditControl::BeginEditSizing() {
  POINT c{};
  GetCursorPos(&c);
  if (FParent && FParent->HandleAllocated()) ScreenToClient(FParent->Handle(), &c);
  TRect b = GetItemBounds();
  // On an item so narrow that both borders are in reach, the right one wins.
  FRightBorderSizing = std::abs(c.X - b.Right) <= 7;
  FSizingEditWidth = b.Width();
  // Where the press landed in the sizing zone: the border moves with the pointer, without a jump.
  FSizingGrabOffset = FRightBorderSizing ? b.Right - c.X : c.X - b.Left;
  if (FParent) FParent->RepaintItemControl(this);
  InvertSizingFrame();
}

void TzqBarCustomEditControl::DoEditSizing(const TPoint& P) {
  if (FSizingEditWidth <= 0) return;
  TRect b = GetItemBounds();
  // Item at 100..200, right border pressed at 197: the grab offset is 3. With the pointer at 217
  // the width is 217 - 100 + 3 = 120, grown by the 20 the pointer moved.
  Integer w = (FRightBorderSizing ? P.X - b.Left : b.Right - P.X) + FSizingGrabOffset;
  w = std::max(w, GetMinWidth());
  if (w == FSizingEditWidth) return;
  // Erased with the old width before the new one is stored, then drawn with the new one.
  InvertSizingFrame();
  FSizingEditWidth = w;
  InvertSizingFrame();
}

void TzqBarCustomEditControl::EndEditSizing(bool AApply) {
  // A width of zero means no sizing is going on, so a second end, or an end without a begin, does
  // nothing.
  if (FSizingEditWidth <= 0) return;
  InvertSizingFrame();
  TRect b = GetItemBounds();
  TRect edit;
  GetEditRect(edit);
  // The frame spans the whole item, while the link keeps the editor's width alone. A frame of 220
  // with the editor starting 80 into the item gives 140.
  Integer width = FSizingEditWidth - (edit.Left - b.Left);
  // Ends the sizing before the link is told, so calls coming back from there find no frame to
  // draw.
  FSizingEditWidth = 0;
  if (AApply && FItemLink && width != GetEditorAreaWidth()) {
    FItemLink->SetUserWidth(width);
    return;
  }
  Repaint();
}

// ---- TzqBarEditControl ----

TzqBarEditControl::~TzqBarEditControl() {
  // Unhooked first: the window's last messages must not reach a control half gone.
  if (FWindowProcObject) cxControls::GetWindowProcController()->Remove(FWindowProcObject);
  // Nulled so that the base destructor does not remove the hook a second time.
  FWindowProcObject = nullptr;
  // Only the flag and the manager's remembered window are cleared. The full SetFocused would call
  // into the bar and the item with a control partly destroyed.
  if (FFocused) {
    FFocused = false;
    if (TzqBarManager* manager = GetBarManager()) manager->SetPrevFocusedWnd(nullptr);
  }
  DestroyEditWindow(true);
}

void TzqBarEditControl::Initialize(TzqBarItemLink* AItemLink) {
  TzqBarCustomEditControl::Initialize(AItemLink);
  // No window is made while the toolbar is being moved; EnsureWindow makes it at a later paint or
  // when the focus arrives.
  if (!IsBarMoving()) AttachWindow();
}

void TzqBarEditControl::EnsureWindow() {
  if (!FHandle && !IsBarMoving() && FParent && FParent->HandleAllocated()) AttachWindow();
}

bool TzqBarEditControl::IsBarMoving() {
  auto* toolbar = dynamic_cast<TzqBarControl*>(FParent);
  return toolbar && toolbar->Moving();
}

// The window starts with no size and gets its place later, when it is shown. If creation fails the
// handle stays null, which the other methods test for.
void TzqBarEditControl::CreateEditWindow() {
  if (FHandle || !FParent) return;
  FHandle =
      CreateWindowEx(0, u"EDIT", u"", GetEditWindowStyle(), 0, 0, 0, 0, FParent->Handle(), nullptr, HInstance, nullptr);
  if (!FHandle) return;
  ShowItemText();
  // Limits what the user enters and does not cut the text just set. Zero stands for the edit's own
  // maximum.
  if (TzqBarEdit* edit = Edit()) SendMessage(FHandle, EM_LIMITTEXT, WPARAM(edit->MaxLength()), 0);
}

// The handle is forgotten before the window goes, so code reached while it is being destroyed no
// longer finds it. ADestroy is false when the window is already on its way out.
void TzqBarEditControl::DestroyEditWindow(bool ADestroy) {
  if (!FHandle) return;
  HWND wnd = FHandle;
  FHandle = nullptr;
  if (ADestroy && IsWindow(wnd)) DestroyWindow(wnd);
}

void TzqBarEditControl::AttachWindow() {
  if (!FParent || !FParent->HandleAllocated()) return;
  // The window has to exist before the base can hook it. DetachWindow goes the other way: unhook
  // first, then destroy.
  CreateEditWindow();
  TzqBarCustomEditControl::AttachWindow();
}

void TzqBarEditControl::DetachWindow() {
  TzqBarCustomEditControl::DetachWindow();
  DestroyEditWindow(true);
}

void TzqBarEditControl::DoActivate(bool AByMouse, bool AExtra) {
  TWeak self(this);
  TzqBarCustomEditControl::DoActivate(AByMouse, AExtra);
  // Selects the whole text, so that typing replaces it. It comes after the focus and the repeated
  // click, which could otherwise change the selection.
  if (self && FFocused && FHandle) SendMessage(FHandle, EM_SETSEL, 0, -1);
}

// While the item is enabled and focused the window shows the text, and drawing it on the bar as
// well would double it.
bool TzqBarEditControl::DrawsTextField() { return !(FFocused && GetEnabled()); }

void TzqBarEditControl::DrawEditContent() {
  // Painting also makes a window that was put off during a bar move, and moves the window to the
  // field's present place.
  EnsureWindow();
  if (FParts.empty()) return;
  // A combo without an editor draws its own text field; its window only
  // takes the keys, out of sight.
  auto* combo = dynamic_cast<TCustomzqBarCombo*>(GetItem());
  const TRect& field = FParts[0];
  if (GetEnabled())
    SetWindowRect(combo && !combo->ShowEditor() ? TRect{field.Left, field.Top, field.Left, field.Top} : field);
  if (!DrawsTextField()) return;
  TzqBarPainter* painter = GetPainter();
  TcxCanvas* canvas = CurrentCanvas();
  if (!painter || !canvas || !FParent) return;
  canvas->Canvas()->Font()->Assign(EditFont());
  painter->EditControlDrawTextField(this, canvas, FParts[0]);
}

TRect TzqBarEditControl::GetContentOffsets() {
  if (FHandle && IsWindowVisible(FHandle) && !FParts.empty()) return FParts[0];
  return TRect{};
}

void TzqBarEditControl::HideEditWindow(bool AStoreText) {
  if (!FHandle) return;
  if (AStoreText) StoreWindowText();
  // Tested again, because storing the text runs item code that may have removed the window.
  if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

// The edit lays its text out over its client area anew when its size changes, so the painter's
// text rectangle has to be set after each such change. This form of the message does not redraw.
void TzqBarEditControl::WindowMoved() {
  if (!FHandle) return;
  RECT c{};
  GetClientRect(FHandle, &c);
  TRect r{c.Left, c.Top, c.Right, c.Bottom};
  if (TzqBarPainter* painter = GetPainter()) painter->GetEditTextRect(DrawParams(), r);
  RECT rr = r;
  SendMessage(FHandle, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rr));
}

void TzqBarEditControl::SetFocused(bool Value) {
  if (Value == FFocused) return;
  // A window put off during a bar move is made now, and its read-only state is set before it can
  // take a key. A combo without an editor counts as read-only, as its text comes from the list.
  if (Value) EnsureWindow();
  if (Value && FHandle) {
    TzqBarEdit* edit = Edit();
    auto* combo = dynamic_cast<TCustomzqBarCombo*>(edit);
    bool readOnly = (edit && edit->ReadOnly()) || (combo && !combo->ShowEditor());
    SendMessage(FHandle, EM_SETREADONLY, WPARAM(readOnly), 0);
  }
  TWeak self(this);
  TzqBarCustomEditControl::SetFocused(Value);
  // The text changes hands between the bar's own drawing and the window, so the item has to be
  // drawn again.
  if (self) Repaint();
}

void TzqBarEditControl::SetText(const String& Value) {
  // Compared before the text is set; afterwards the two would be equal and the painter would not
  // learn of a change.
  bool changed = FHandle && GetText() != Value;
  TzqBarCustomEditControl::SetText(Value);
  if (FHandle)
    if (TzqBarPainter* painter = GetPainter()) painter->EditControlUpdateWndText(this, FHandle, changed);
}

// Font, place and text are settled before the focus moves, so the window appears complete. The
// text is refilled only while SetFocused is under way; at other times that would overwrite what
// the user has typed.
void TzqBarEditControl::UpdateWindowParams() {
  TzqBarCustomEditControl::UpdateWindowParams();
  if (!FHandle || !FParent) return;
  TWeak self(this);
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(EditFont()->Handle()), 0);
  TRect r = WindowRect();
  SetWindowPos(FHandle, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  WindowMoved();
  if (FFocusing) ShowItemText();
  // Kept last because the focus message arrives during this call and runs the item's enter event,
  // which may destroy the control.
  if (self && FHandle) ::SetFocus(FHandle);
}

void TzqBarEditControl::ProcessWindowMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_DESTROY: return DestroyMessage(Message);
    case zqBar::WM_BUFFEREDPAINTEDIT: return BufferedPaintMessage();
    case WM_PAINT:
      // Only a paint without a device context of its own is taken over. BeginPaint and EndPaint
      // mark the area as painted, without which Windows would go on sending WM_PAINT.
      if (FOnGlass && Message.WParam == 0 && FHandle) {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(FHandle, &ps);
        PaintOnGlass(dc, ps.rcPaint);
        EndPaint(FHandle, &ps);
        Message.Result = 0;
        return;
      }
      [[fallthrough]];
    default: TzqBarCustomEditControl::ProcessWindowMessage(Message);
  }
}

void TzqBarEditControl::PaintOnGlass(HDC ADC, const RECT& ARect) {
  // Glass shows what GDI leaves without alpha as see-through: the edit is
  // painted into a buffer made opaque before it reaches the window.
  BP_PAINTPARAMS params{sizeof(BP_PAINTPARAMS), BPPF_ERASE, nullptr, nullptr};
  HDC buffered = nullptr;
  HPAINTBUFFER buffer = zqUxTheme::CallBeginBufferedPaint(ADC, &ARect, BPBF_TOPDOWNDIB, &params, &buffered);
  if (!buffer) {
    // Without a buffer the edit prints straight to the given context, and the step that makes it
    // opaque is left out.
    SendMessage(FHandle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(ADC), PRF_CLIENT | PRF_ERASEBKGND);
    return;
  }
  SendMessage(FHandle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(buffered), PRF_CLIENT | PRF_ERASEBKGND);
  // No rectangle means the whole buffer, and 255 is fully opaque.
  zqUxTheme::CallBufferedPaintSetAlpha(buffer, nullptr, 255);
  // The caret would be copied over and then stay behind as a stale bar.
  HideCaret(FHandle);
  zqUxTheme::CallEndBufferedPaint(buffer, TRUE);
  ShowCaret(FHandle);
}

// Runs when the window is destroyed from outside, for instance along with its bar. The focus goes
// first, while the text can still be read, and the message is passed on before unhooking because
// it travels through the hook.
void TzqBarEditControl::DestroyMessage(TMessage& Message) {
  TWeak self(this);
  SetFocused(false);
  if (!self) return;
  PassToWindow(Message);
  if (!self) return;
  // The window goes by itself: unhooked and forgotten, not destroyed again.
  TzqBarCustomEditControl::DetachWindow();
  DestroyEditWindow(false);
}

// Paints the whole client area at once, outside WM_PAINT, and only when the flag asks for it.
void TzqBarEditControl::BufferedPaintMessage() {
  if (!FOnGlass || !FInnerControlBufferedPaint || !FHandle) return;
  RECT client{};
  GetClientRect(FHandle, &client);
  HDC dc = GetDC(FHandle);
  PaintOnGlass(dc, client);
  ReleaseDC(FHandle, dc);
  // Cleared only now: the colour request of this very paint must not ask
  // for another one, or the two would call each other for ever.
  FInnerControlBufferedPaint = false;
}

// ---- TCustomzqBarComboControl ----

TCustomzqBarComboControl::~TCustomzqBarComboControl() {
  // An open list must not outlive its control. The flag is cleared first, so code called back from
  // the combo sees the list as closed. SetDroppedDown would also repaint a control that is going
  // away.
  if (FDroppedDown) {
    FDroppedDown = false;
    if (TCustomzqBarCombo* combo = Combo()) combo->HandleCloseUp();
  }
}

TCustomzqBarCombo* TCustomzqBarComboControl::Combo() const { return dynamic_cast<TCustomzqBarCombo*>(GetItem()); }

// In a menu or on a vertical bar the list opens beside the item, otherwise below it at the
// editor's left edge. An item at 10,0,210,22 with its editor at 90 gives 90,22, then turned into
// screen coordinates.
void TCustomzqBarComboControl::GetDropDownPoint(TPoint& APoint) {
  TRect item = GetItemBounds();
  if (GetPaintType() == ptMenu || (FParent && FParent->IsVertical())) {
    APoint = TPoint{item.Right, item.Top};
  } else {
    TRect edit;
    GetEditRect(edit);
    APoint = TPoint{edit.Left, item.Bottom};
  }
  if (FParent && FParent->HandleAllocated()) {
    POINT p{APoint.X, APoint.Y};
    ::ClientToScreen(FParent->Handle(), &p);
    APoint = TPoint{p.X, p.Y};
  }
}

void TCustomzqBarComboControl::SetDroppedDown(bool Value) {
  TCustomzqBarCombo* combo = Combo();
  if (FDroppedDown == Value || !combo || combo->ReadOnly()) return;
  // Set before the combo is called, so a nested call with the same value returns at once. The
  // combo's call comes last, and no member is touched after it.
  FDroppedDown = Value;
  Repaint();
  if (Value) {
    TPoint p;
    GetDropDownPoint(p);
    combo->HandleDropDown(p.X, p.Y);
  } else {
    combo->HandleCloseUp();
  }
}

bool TCustomzqBarComboControl::DrawsTextField() {
  TCustomzqBarCombo* combo = Combo();
  return TzqBarEditControl::DrawsTextField() || (combo && !combo->ShowEditor());
}

void TCustomzqBarComboControl::FillDrawParams(bool AFull) {
  TzqBarEditControl::FillDrawParams(AFull);
  if (AFull) DrawParams()->DroppedDown = FDroppedDown;
}

void TCustomzqBarComboControl::CalcPartRects() {
  TzqBarEditControl::CalcPartRects();
  TzqBarPainter* painter = GetPainter();
  // The base sets its own number of parts; a combo needs index 3 for its button. If the painter
  // returns fewer than two rectangles, the base's parts stay as they are.
  FParts.resize(4);
  if (!painter) return;
  TRect edit;
  GetEditRect(edit);
  std::vector<TRect> combo;
  painter->CalculateComboParts(DrawParams(), combo, edit);
  if (combo.size() < 2) return;
  FParts[0] = combo[0];
  FParts[3] = combo[1];
}

void TCustomzqBarComboControl::CorrectFrameRect(TRect& ARect) {
  TzqBarPainter* painter = GetPainter();
  if (!painter || FParts.size() < 4) return;
  // The frame is drawn around the button as well: a button ending at 198 with a right offset of 2
  // puts the frame's edge at 200.
  ARect.Right = FParts[3].Right + painter->ComboControlButtonOffsets(GetPaintType()).Right;
}

void TCustomzqBarComboControl::Deactivate(bool AImmediately) {
  TWeak self(this);
  // The list closes while the control is still active. Closing runs combo code, so the control may
  // be gone before the base is called.
  SetDroppedDown(false);
  if (self) TzqBarEditControl::Deactivate(AImmediately);
}

void TCustomzqBarComboControl::EnabledChanged() {
  TWeak self(this);
  SetDroppedDown(false);
  if (self) TzqBarEditControl::EnabledChanged();
}

bool TCustomzqBarComboControl::OwnsWindow(HWND AWnd) {
  if (TzqBarEditControl::OwnsWindow(AWnd)) return true;
  // An open list counts as part of the control, so a window inside it is not taken for a foreign
  // one.
  if (!FDroppedDown || !AWnd) return false;
  TCustomzqBarCombo* combo = Combo();
  HWND dropDown = combo ? combo->DropDownWindow() : nullptr;
  return dropDown && (AWnd == dropDown || IsChild(dropDown, AWnd));
}

bool TCustomzqBarComboControl::IsAltUpOrDown(Word AKey, TShiftState AShift) {
  return (AKey == VK_UP || AKey == VK_DOWN) && AShift.Contains(ssAlt);
}

bool TCustomzqBarComboControl::IsSysKeyDown(Word AKey, TShiftState AShift) {
  return TzqBarEditControl::IsSysKeyDown(AKey, AShift) || IsAltUpOrDown(AKey, AShift);
}

bool TCustomzqBarComboControl::IsSysKeyUp(Word AKey, TShiftState AShift) {
  return TzqBarEditControl::IsSysKeyUp(AKey, AShift) || IsAltUpOrDown(AKey, AShift);
}

// Alt+Up and Alt+Down toggle the drop-down.
void TCustomzqBarComboControl::ProcessSysKeyDown(Word& AKey, TShiftState AShift) {
  if (IsAltUpOrDown(AKey, AShift)) {
    TWeak self(this);
    SetDroppedDown(!FDroppedDown);
    // The base still runs with a zero key and only raises the counter, which KeyDownHook then
    // resets because Alt is held.
    AKey = 0;
    if (!self) return;
  }
  TzqBarEditControl::ProcessSysKeyDown(AKey, AShift);
}

void TCustomzqBarComboControl::ProcessSysKeyUp(Word& AKey, TShiftState AShift) {
  // The press was consumed, so the release must not reach the edit either. The base still brings
  // the counter to zero.
  if (IsAltUpOrDown(AKey, AShift)) AKey = 0;
  TzqBarEditControl::ProcessSysKeyUp(AKey, AShift);
}

void TCustomzqBarComboControl::DrawEditContent() {
  TzqBarPainter* painter = GetPainter();
  if (painter && FParts.size() > 3) painter->ComboControlDrawArrowButton(DrawParams(), FParts[3], true);
  TzqBarEditControl::DrawEditContent();
}

bool TCustomzqBarComboControl::IsArrowPartHot() {
  TCustomzqBarCombo* combo = Combo();
  // Without an editor the text field works like the button, so a press anywhere on the two opens
  // the list.
  if (combo && !combo->ShowEditor()) return FHotPartIndex == 0 || FHotPartIndex == 3;
  return FHotPartIndex == 3;
}

// Gives the open list first choice of the keyboard; true means that the message is used up. The
// combo decides key by key which ones the list gets, and the rest goes on to the edit.
bool TCustomzqBarComboControl::DropDownKeyMessage(TMessage& Message) {
  const UINT msg = Message.Msg;
  const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
  if (!down && msg != WM_KEYUP && msg != WM_SYSKEYUP && msg != WM_CHAR) return false;
  if (msg != WM_CHAR && Message.WParam == VK_F4) {
    // F4 toggles on the press alone. Its release is swallowed, or the edit would get half a
    // keystroke.
    if (down) SetDroppedDown(!FDroppedDown);
    return true;
  }
  TCustomzqBarCombo* combo = Combo();
  HWND dropDown = combo && FDroppedDown ? combo->DropDownWindow() : nullptr;
  bool routed;
  if (msg == WM_CHAR)
    // A character follows the key it was typed with: a list combo's keys
    // would otherwise catch characters that share their codes ("(" is Down's).
    routed = dropDown && FKeyDownRouted;
  else
    routed = dropDown && combo->IsKeyForDropDownWindow(Word(Message.WParam), KeyMessageShift(Message.LParam));
  // Only a press updates this, since the character that belongs to it arrives before the next
  // press.
  if (down) FKeyDownRouted = routed;
  if (!routed) return false;
  Message.Result = SendMessage(dropDown, msg, Message.WParam, Message.LParam);
  return true;
}

void TCustomzqBarComboControl::ProcessWindowMessage(TMessage& Message) {
  if (DropDownKeyMessage(Message)) return;
  // Copied because the base handling may destroy the control, and the arrow logic needs the
  // message after it.
  const UINT msg = Message.Msg;
  TWeak self(this);
  TzqBarEditControl::ProcessWindowMessage(Message);
  if (self && FHandle && IsWindowVisible(FHandle)) ArrowMouseMessage(msg);
}

void TCustomzqBarComboControl::ArrowMouseMessage(UINT AMsg) {
  TWeak self(this);
  if (AMsg == WM_LBUTTONDOWN || AMsg == WM_LBUTTONDBLCLK) {
    // Keeps one click from both opening and closing the list. Press on a closed list: it opens,
    // the flag is false, and the release leaves it open. Next press: the flag is true, and the
    // release over the arrow closes it.
    FOnPressDroppedDown = FDroppedDown;
    if (!IsArrowPartHot()) return;
    if (!FOnPressDroppedDown) {
      SetDroppedDown(true);
    } else if (GetCapture() != FHandle) {
      // The release that closes the list comes back here, as to a native edit that captured the press.
      SetCapture(FHandle);
    }
  } else if (AMsg == WM_LBUTTONUP) {
    if (GetCapture() == FHandle) ReleaseCapture();
    if (self && FOnPressDroppedDown && IsArrowPartHot()) SetDroppedDown(false);
    FOnPressDroppedDown = false;
  }
}

// ---- TzqBarComboControl ----

TzqBarCustomCombo* TzqBarComboControl::ListCombo() const { return dynamic_cast<TzqBarCustomCombo*>(GetItem()); }

// This index is only the choice being browsed. The combo's own index stays unchanged until
// CommitLocalIndex, so leaving by Escape does not commit it.
void TzqBarComboControl::SetLocalItemIndex(Integer Value) {
  FLocalItemIndex = Value;
  ShowItemText();
  TzqBarCustomCombo* combo = ListCombo();
  if (combo && !combo->ShowEditor()) Repaint();
}

void TzqBarComboControl::ShowItemText() {
  TzqBarCustomCombo* combo = ListCombo();
  // An index outside the list, such as -1 for no choice, falls back to the item's stored text.
  if (combo && FLocalItemIndex >= 0 && FLocalItemIndex < combo->Items()->Count())
    SetText(combo->Items()->Strings(FLocalItemIndex));
  else
    TCustomzqBarComboControl::ShowItemText();
}

void TzqBarComboControl::SetFocused(bool Value) {
  if (Value && !FFocused) {
    bool was = FFocusing;
    FFocusing = true;
    // Read before the base call, which fills the window through ShowItemText and so already needs
    // this index.
    if (TzqBarCustomCombo* combo = ListCombo()) FLocalItemIndex = combo->ItemIndex();
    FFocusing = was;
  }
  TCustomzqBarComboControl::SetFocused(Value);
}

// False means that the control or its window did not survive the commit and the caller must stop.
// Having nothing to commit gives true.
bool TzqBarComboControl::CommitLocalIndex() {
  TzqBarCustomCombo* combo = ListCombo();
  if (!combo || FLocalItemIndex < 0 || FLocalItemIndex >= combo->Items()->Count()) return true;
  // Typed text wins over the browsed entry. With "Red" browsed and "Re" left in the window, the
  // index is not committed and the text is stored as typed.
  if (GetText() != combo->Items()->Strings(FLocalItemIndex)) return true;
  TWeak self(this);
  // Kept aside so the old window can still be checked after the combo has run its handlers.
  HWND wnd = FHandle;
  combo->SetItemIndex(FLocalItemIndex);
  return self && wnd && IsWindow(wnd);
}

// Up and Down are used up even at the ends of the list, or they would move the caret in the edit.
// In a list of three, Down at index 2 stays there; from -1 it goes to 0. An open list handles
// these keys itself.
bool TzqBarComboControl::BrowseByKey(Word AKey, TShiftState AShift) {
  TzqBarCustomCombo* combo = ListCombo();
  if (!combo || FDroppedDown || !IsPlainKey(AShift)) return false;
  if (AKey == VK_UP) {
    if (FLocalItemIndex > 0) SetLocalItemIndex(FLocalItemIndex - 1);
    return true;
  }
  if (AKey == VK_DOWN) {
    if (FLocalItemIndex < combo->Items()->Count() - 1) SetLocalItemIndex(FLocalItemIndex + 1);
    return true;
  }
  return false;
}

void TzqBarComboControl::BrowseByWheel(Integer ADelta) {
  TzqBarCustomCombo* combo = ListCombo();
  if (!combo) return;
  if (FDroppedDown) {
    // With the list open the wheel scrolls it by one line and leaves the choice alone.
    if (combo->ListBox()->HandleAllocated())
      SendMessage(combo->ListBox()->Handle(), WM_VSCROLL, ADelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    return;
  }
  // Turning the wheel down goes to the next entry, one step per message whatever the size of the
  // delta. At index 0 a turn up gives -1, which the range test rejects.
  Integer next = ADelta < 0 ? FLocalItemIndex + 1 : FLocalItemIndex - 1;
  if (next >= 0 && next < combo->Items()->Count()) SetLocalItemIndex(next);
}

void TzqBarComboControl::ProcessWindowMessage(TMessage& Message) {
  TzqBarCustomCombo* combo = ListCombo();
  if (combo && !combo->ReadOnly()) {
    if (Message.Msg == WM_KEYDOWN) {
      Word key = Word(Message.WParam);
      // The browsed entry is committed before the base stores the text and leaves the item. A
      // false result means the control may be gone, so nothing more is done here.
      if ((key == VK_RETURN || key == VK_TAB) && !CommitLocalIndex()) return;
      if (BrowseByKey(key, KeyMessageShift(Message.LParam))) return;
    } else if (Message.Msg == WM_MOUSEWHEEL) {
      BrowseByWheel(GET_WHEEL_DELTA_WPARAM(Message.WParam));
      return;
    }
  }
  TCustomzqBarComboControl::ProcessWindowMessage(Message);
}
