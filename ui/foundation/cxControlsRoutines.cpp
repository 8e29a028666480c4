/*
 * Small helpers that answer questions about windows, controls, keys, mouse state and popup menus,
 * and a few that act on them. Most stand alone and keep no state; they read the live state of
 * Windows or of the control passed in. Some build on others here: the character tests rest on
 * IsPrintableChar, the desktop fitting on GetWorkAreaAtPoint, and the key state tests on
 * AsyncDown. Null handles and null controls mostly yield false, null or an empty rectangle, so
 * callers can pass on what they have.
 */
#include <cstdlib>

#include "core/FormatSettings.h"
#include "core/Locale.h"
#include "framework/Graphics.h"
#include "framework/Menus.h"
#include "platform/WinTheme.h"
#include "ui/foundation/cxControls.h"

namespace cxControls {

// Tells whether a handle exists or could be created, without creating one. The question climbs the
// parents until one has a handle or a parent window; a form with neither depends on the
// application's own handle. A control being destroyed counts only while its handle still exists.
bool CanHaveWindowHandle(TWinControl* AControl) {
  if (!AControl) return false;
  if (AControl->HandleAllocated()) return true;
  if (AControl->ComponentState().Contains(csDestroying)) return false;
  if (AControl->ParentWindow()) return true;
  if (AControl->Parent()) return CanHaveWindowHandle(AControl->Parent());
  return dynamic_cast<TCustomForm*>(AControl) && Application && Application->Handle();
}

// WParam carries the device context; the same value repeated in LParam is what marks the message.
bool IsOwnEraseBackgroundMessage(const TMessage& Message) {
  return Message.Msg == WM_ERASEBKGND && WPARAM(Message.LParam) == Message.WParam;
}

bool AreStyleServicesEnabled() { return IsAppThemed() && IsThemeActive(); }

// Uses the current keyboard state, so Shift and the like affect the result. Anything other than
// exactly one character, such as a dead key or a key without a character, gives 0.
char16_t KeyCodeToChar(Word AKey) {
  BYTE state[256];
  GetKeyboardState(state);
  char16_t buf[4] = {};
  return ToUnicode(AKey, MapVirtualKeyW(AKey, 0), state, buf, 4, 0) == 1 ? buf[0] : 0;
}

namespace {
// The top bit means the key is down now and makes the SHORT negative; the low bit does not affect
// the sign.
bool AsyncDown(int vk) { return GetAsyncKeyState(vk) < 0; }
}  // namespace

Integer GetAsyncMouseKeys() {
  Integer r = 0;
  if (AsyncDown(VK_LBUTTON)) r |= MK_LBUTTON;
  if (AsyncDown(VK_RBUTTON)) r |= MK_RBUTTON;
  if (AsyncDown(VK_SHIFT)) r |= MK_SHIFT;
  if (AsyncDown(VK_CONTROL)) r |= MK_CONTROL;
  if (AsyncDown(VK_MBUTTON)) r |= MK_MBUTTON;
  return r;
}

UINT GetDoubleClickInterval() { return GetDoubleClickTime(); }

// A point outside every monitor gets the nearest one. The primary monitor's work area is the
// fallback if the monitor can't be queried.
TRect GetWorkAreaAtPoint(const TPoint& P) {
  if (HMONITOR m = MonitorFromPoint(P, MONITOR_DEFAULTTONEAREST)) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfo(m, &info)) return info.rcWork;
  }
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

TPoint ReadCursorPosition() {
  POINT p{};
  if (!GetCursorPos(&p)) return {-1, -1};
  return p;
}

// Stricter than the name: Shift, Alt, Ctrl and the double-click flag also make it false.
bool IsNoButtonShiftState(TShiftState Shift) {
  return (Shift * TShiftState{ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble}).Empty();
}

// Modifier keys count against it as well as other buttons. A set of ssLeft and ssDouble passes
// only when ACanIncludeDoubleClick is true.
bool IsLeftButtonOnlyShiftState(TShiftState Shift, bool ACanIncludeDoubleClick) {
  TShiftState rest = Shift * TShiftState{ssShift, ssAlt, ssCtrl, ssRight, ssMiddle, ssDouble};
  if (ACanIncludeDoubleClick) rest.Exclude(ssDouble);
  return Shift.Contains(ssLeft) && rest.Empty();
}

bool HasChildStyle(HWND AWnd) { return GetWindowLong(AWnd, GWL_STYLE) & WS_CHILD; }

bool IsSelfOrChildWindow(HWND AParentWnd, HWND AWnd) {
  return AParentWnd && (AWnd == AParentWnd || IsChild(AParentWnd, AWnd));
}

bool IsRunningMDIChild(TCustomForm* AForm) {
  return AForm && AForm->FormStyle() == fsMDIChild && !AForm->ComponentState().Contains(csDesigning);
}

bool IsRunningMDIForm(TCustomForm* AForm) {
  return AForm && AForm->FormStyle() == fsMDIForm && !AForm->ComponentState().Contains(csDesigning);
}

bool IsCtrlPressed() { return AsyncDown(VK_CONTROL); }

// 8, 22 and 24 are control characters, which IsPrintableChar turns down, so they are let in one by
// one.
bool StartsEditing(char16_t Ch) { return IsPrintableChar(Ch) || Ch == 8 || Ch == 22 || Ch == 24; }

bool StartsIncrementalSearch(char16_t Ch) { return IsPrintableChar(Ch) || Ch == 8; }

// GetParent returns the owner of a popup window, so this chain also runs from a popup to its
// owner, which IsChild would not follow. A window counts as its own ancestor.
bool IsAncestorWindow(HWND AOwnerWnd, HWND AWnd) {
  if (!AOwnerWnd) return false;
  for (HWND w = AWnd; w; w = GetParent(w))
    if (w == AOwnerWnd) return true;
  return false;
}

bool IsWindowChainEnabled(HWND AWnd) {
  for (HWND w = AWnd; w; w = GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
    // The walk ends at the first window that is not a child. Beyond it GetParent would give the
    // owner, which is commonly disabled while a modal dialog is open.
    if (!HasChildStyle(w)) break;
  }
  return AWnd != nullptr;
}

bool IsControlWindowVisible(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && IsWindowVisible(AControl->Handle());
}

// Starts at the window itself and climbs real parents only, as GA_PARENT does not step to an
// owner. Foreign windows nested in a control thus lead to that control.
TWinControl* FindFrameworkControl(HWND AWnd) {
  for (HWND w = AWnd; w; w = GetAncestor(w, GA_PARENT))
    if (TWinControl* c = FindControl(w)) return c;
  return nullptr;
}

TComponent* FindComponentOfClass(TComponent* AOwner, TClass AClass) {
  if (!AOwner) return nullptr;
  for (Integer i = 0; i < AOwner->ComponentCount(); ++i)
    if (AOwner->Components(i)->InheritsFrom(AClass)) return AOwner->Components(i);
  return nullptr;
}

// The limit itself is already outside: with a threshold of 5 and a press at X 100, 104 is within
// and 105 is not. Both axes must be within.
bool IsWithinDragThreshold(const TPoint& ADownPos, Integer X, Integer Y) {
  const Integer t = Mouse ? Mouse->DragThreshold() : 5;
  return std::abs(X - ADownPos.X) < t && std::abs(Y - ADownPos.Y) < t;
}

// AKind widens the set: 0 takes digits and signs, 1 adds the decimal separator, 2 adds the
// exponent letter too. Only single characters are judged, not their place in the number.
bool IsNumberChar(char16_t Ch, Integer AKind) {
  if ((Ch >= u'0' && Ch <= u'9') || Ch == u'+' || Ch == u'-') return true;
  if (AKind >= 1 && Ch == FormatSettings().DecimalSeparator) return true;
  return AKind == 2 && (Ch == u'e' || Ch == u'E');
}

bool IsSystemKey(Word AKey) {
  if (AKey > 255) return false;
  // Both ends of a range are included: 0x25 falls in 0x21 to 0x2F, while 0x20 lies in a gap.
  static const Word ranges[][2] = {{0x03, 0x03}, {0x08, 0x09}, {0x0C, 0x0D}, {0x10, 0x14}, {0x1B, 0x1B},
                                   {0x21, 0x2F}, {0x5B, 0x91}, {0xA0, 0xA5}, {0xE5, 0xE5}, {0xF6, 0xFE}};
  for (const auto& r : ranges)
    if (AKey >= r[0] && AKey <= r[1]) return true;
  return false;
}

// Everything not classed as a control character passes, the space included. If the lookup fails,
// type stays 0 and the character passes too.
bool IsPrintableChar(char16_t Ch) {
  Word type = 0;
  GetStringTypeW(CT_CTYPE1, &Ch, 1, &type);
  return !(type & C1_CNTRL);
}

// Left and top are corrected last so that the top left corner wins when R is too large. On a work
// area from 0 to 1000, a span of 0 to 1200 first moves to -200 to 1000 and then back to 0 to 1200.
// The size never changes.
void MakeVisibleOnDesktop(TRect& R, const TPoint& P) {
  const TRect d = GetWorkAreaAtPoint(P);
  auto shift = [&R](Integer dx, Integer dy) { R = Bounds(R.Left + dx, R.Top + dy, R.Width(), R.Height()); };
  if (R.Right > d.Right) shift(d.Right - R.Right, 0);
  if (R.Bottom > d.Bottom) shift(0, d.Bottom - R.Bottom);
  if (R.Left < d.Left) shift(d.Left - R.Left, 0);
  if (R.Top < d.Top) shift(0, d.Top - R.Top);
}

void MapPointBetweenWindows(HWND AFrom, HWND ATo, TPoint& P) { MapWindowPoints(AFrom, ATo, &P, 1); }

void MapRectBetweenWindows(HWND AFrom, HWND ATo, TRect& R) {
  POINT p[2] = {R.TopLeft(), R.BottomRight()};
  // Both corners go in one call: given two points, Windows treats them as a rectangle and keeps
  // left and right in order when a window is mirrored.
  MapWindowPoints(AFrom, ATo, p, 2);
  R = Rect(p[0].X, p[0].Y, p[1].X, p[1].Y);
}

TRect GetClientRectOrEmpty(HWND AWnd) {
  RECT r{};
  return AWnd && GetClientRect(AWnd, &r) ? r : TRect();
}

TRect GetWindowRectOrEmpty(HWND AWnd) {
  RECT r{};
  return AWnd && GetWindowRect(AWnd, &r) ? r : TRect();
}

TRect GetControlWindowRect(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() ? GetWindowRectOrEmpty(AControl->Handle()) : TRect();
}

// WindowFromPoint passes over disabled windows, so the loop goes on down with a search that skips
// only invisible ones. The point is converted from screen coordinates at each level, and the
// search ends when a window returns itself or null.
HWND FindDeepestWindowAtPoint(const TPoint& P) {
  HWND w = WindowFromPoint(P);
  while (w) {
    POINT c = P;
    ScreenToClient(w, &c);
    HWND child = ChildWindowFromPointEx(w, c, CWP_SKIPINVISIBLE);
    if (!child || child == w) break;
    w = child;
  }
  return w;
}

void SetWindowZOrder(HWND AWnd, HWND AWndAfter, bool AActivate, UINT AFlags) {
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | AFlags;
  if (!AActivate) flags |= SWP_NOACTIVATE;
  SetWindowPos(AWnd, AWndAfter, 0, 0, 0, 0, flags);
}

// A doubled ampersand becomes one and a single one is dropped, so "Save && E&xit" gives "Save &
// Exit". A single ampersand at the very end becomes an underscore if AAppendUnderscore is set.
String RemoveAccelChars(const String& AText, bool AAppendUnderscore) {
  String r;
  const size_t n = AText.size();
  for (size_t i = 0; i < n; ++i) {
    if (AText[i] != u'&') {
      r += AText[i];
    } else if (i + 1 < n && AText[i + 1] == u'&') {
      r += u'&';
      ++i;
    } else if (i + 1 == n && AAppendUnderscore) {
      r += u'_';
    }
  }
  return r;
}

// Joins names from the outermost owner inward: Edit1 owned by Form1 gives "Form1.Edit1".
String GetFullComponentName(TComponent* AComponent) {
  String r;
  for (TComponent* c = AComponent; c; c = c->Owner()) {
    if (c != AComponent && c->Name().empty() && !c->Owner()) break;  // the nameless application root
    r = r.empty() ? c->Name() : c->Name() + u"." + r;
  }
  return r;
}

// A form with a window goes through its own Release; one without is deleted at once. The caller's
// pointer is cleared either way.
void ReleaseFormAndNil(TCustomForm*& AForm) {
  if (!AForm) return;
  if (AForm->HandleAllocated())
    AForm->Release();
  else
    delete AForm;
  AForm = nullptr;
}

Integer ShiftStateToMouseKeys(TShiftState Shift) {
  Integer r = 0;
  if (Shift.Contains(ssShift)) r |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) r |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) r |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) r |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) r |= MK_MBUTTON;
  return r;
}

Word TranslateKeyCode(Word AKey) { return AKey; }

// An alpha of 255 takes the layered style off again instead of blending at full strength. The
// style must be set before the attributes, which need a layered window.
void SetWindowAlphaBlend(HWND AWnd, Byte AAlpha) {
  if (!qvWm::LayeredWindowsAvailable()) return;
  const LONG ex = GetWindowLong(AWnd, GWL_EXSTYLE);
  if (AAlpha < 255) {
    if (!(ex & WS_EX_LAYERED)) SetWindowLong(AWnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(AWnd, 0, AAlpha, LWA_ALPHA);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLong(AWnd, GWL_EXSTYLE, ex & ~LONG(WS_EX_LAYERED));
    // Once the layered style is gone the window and its children have to be painted anew.
    RedrawWindow(AWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

// A component that is neither kind of menu is treated as null, which clears the field. The free
// notification moves from the old menu to the new one, so AOwner stays tied to the menu in the
// field.
void AssignPopupMenu(TComponent* AOwner, TComponent*& AField, TComponent* AValue) {
  if (AValue && !dynamic_cast<TPopupMenu*>(AValue) && !dynamic_cast<IcxPopupMenu*>(AValue)) AValue = nullptr;
  if (AField == AValue) return;
  if (AField) AField->RemoveFreeNotification(AOwner);
  AField = AValue;
  if (AValue) AValue->FreeNotification(AOwner);
}

bool IsPopupMenuShortCut(TComponent* AMenu, TMessage& Message) {
  if (auto* m = dynamic_cast<IcxPopupMenu*>(AMenu)) return m->IsShortCut(Message);
  if (auto* m = dynamic_cast<TPopupMenu*>(AMenu)) return m->IsShortCut(Word(Message.WParam), Message.LParam);
  return false;
}

// Returns true only if a menu was shown. IcxPopupMenu is tried first and wins if a component is
// both kinds; a TPopupMenu with AutoPopup off is not shown.
bool ShowPopupMenuAt(TControl* AControl, TComponent* AMenu, Integer X, Integer Y) {
  if (auto* m = dynamic_cast<IcxPopupMenu*>(AMenu)) {
    m->Popup(X, Y);
    return true;
  }
  if (auto* m = dynamic_cast<TPopupMenu*>(AMenu); m && m->AutoPopup()) {
    // Set before Popup so that the menu already knows its control when it opens.
    m->SetPopupComponent(AControl);
    m->Popup(X, Y);
    return true;
  }
  return false;
}

}  // namespace cxControls
