// The button: push and default push buttons, check boxes (two and three
// states), radio buttons, group boxes and owner-drawn buttons; the press
// with the mouse or the space bar, and BN_CLICKED when it is let go over
// the button.

#include <algorithm>

#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlButton {

// State of one button window, created at WM_NCCREATE and handed to FreeState at WM_NCDESTROY. The
// button's type is not kept here: it is read from the window style each time, so a BM_SETSTYLE
// takes effect at the next message.
struct TButton {
  HWND Wnd = nullptr;
  // Holds one of BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; OnSetCheck maps other values to
  // checked before they get here.
  WPARAM Check = BST_UNCHECKED;
  // The pressed look, which differs from Tracking: while the mouse is held and dragged off the
  // button, Tracking stays true and Pushed goes false.
  bool Pushed = false;
  bool Focused = false;
  bool Tracking = false;  // the left button went down on it and is held
  // Set from the press of the space bar to its release; it keeps the repeated WM_KEYDOWN of a held
  // key from counting as new presses.
  bool SpaceDown = false;
  HFONT Font = nullptr;
  void* Image = nullptr;
};

// Null means the window has no state. Handlers also call this after steps that can run foreign
// code, to learn whether the button is still alive before they touch b again.
TButton* Get(HWND wnd) { return static_cast<TButton*>(State(wnd)); }
DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }
// The types are numbers within the mask, not separate flags, so the result has to be compared as a
// whole with ==.
DWORD Type(HWND wnd) { return StyleOf(wnd) & BS_TYPEMASK; }

bool IsCheck(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }
bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

// The buffer has one extra unit for the terminator that GetWindowText writes, and the resize drops
// it again: for "OK", n is 2, the buffer 3 and the result 2 units long.
String TextOf(HWND wnd) {
  const int n = GetWindowTextLength(wnd);
  String s(size_t(n) + 1, u'\0');
  GetWindowText(wnd, s.data(), n + 1);
  s.resize(size_t(n));
  return s;
}

// Gathers the button's state into ODS_ flags and lets the parent draw. The structure lives on the
// stack, which is enough because SendMessage returns after the parent has handled it. With no
// parent, nothing is drawn.
void SendDrawItem(TButton& b, HDC dc, UINT action) {
  UINT state = 0;
  if (b.Pushed) state |= ODS_SELECTED;
  if (b.Focused) state |= ODS_FOCUS;
  if (!IsWindowEnabled(b.Wnd)) state |= ODS_DISABLED;
  DRAWITEMSTRUCT di{ODT_BUTTON, UINT(GetDlgCtrlID(b.Wnd)), 0, action, state, b.Wnd, dc, Client(b.Wnd), 0};
  if (HWND parent = GetParent(b.Wnd)) SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

// Draws in one of four ways: by the parent, as a group box, as a push face, or as a mark with text
// beside it. BS_PUSHLIKE sends check boxes and radio buttons down the push path.
void Paint(TButton& b, HDC dc) {
  const DWORD st = StyleOf(b.Wnd), t = st & BS_TYPEMASK;
  if (t == BS_OWNERDRAW) {
    SendDrawItem(b, dc, ODA_DRAWENTIRE);
    return;
  }
  const bool push = t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_PUSHBOX || (st & BS_PUSHLIKE);
  HBRUSH brush = ControlColor(b.Wnd, dc, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  if (!Get(b.Wnd)) return;
  TRect r = Client(b.Wnd);
  const bool enabled = IsWindowEnabled(b.Wnd);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(b.Font));
  SetBkMode(dc, TRANSPARENT);
  const String text = TextOf(b.Wnd);
  // The parent may have set a text colour in the dc while answering the colour message, so an
  // enabled button takes it from there; a disabled one is grey whatever the parent chose.
  const COLORREF textColor = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  SetTextColor(dc, textColor);
  // DT_VCENTER works only together with DT_SINGLELINE, so wrapped text starts at the top of its
  // rectangle.
  UINT fmt = DT_NOCLIP | ((st & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  if (t == BS_GROUPBOX) {
    FillRect(dc, &r, brush);
    const int h = FontHeight(b.Font);
    // The frame starts half a text line down so that the caption sits across its top edge: with a
    // font height of 16 the line is at 8.
    TRect frame{r.Left, r.Top + h / 2, r.Right, r.Bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!text.empty()) {
      const int w = TextWidth(b.Font, text);
      // Filling this strip cuts a gap in the frame line, with 2 pixels free on each side of the
      // text. A caption 40 wide clears 8 to 52 and is drawn from 10 to 50.
      TRect tr{r.Left + 8, r.Top, r.Left + 8 + w + 4, r.Top + h};
      FillRect(dc, &tr, brush);
      tr.Left += 2;
      DrawText(dc, text.c_str(), int(text.size()), &tr, DT_SINGLELINE | DT_NOCLIP);
    }
  } else if (push) {
    TRect face = r;
    if (t == BS_DEFPUSHBUTTON) {
      FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
      // The face shrinks by one pixel on each side, or it would paint over the default button's
      // frame.
      face = {face.Left + 1, face.Top + 1, face.Right - 1, face.Bottom - 1};
    }
    // A push-like check box or radio button stays down while checked, even when nobody presses it.
    const bool down = b.Pushed || (b.Check == BST_CHECKED && (st & BS_PUSHLIKE));
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0));
    TRect tr = face;
    if (down) {
      tr.Left += 1;
      tr.Top += 1;
    }
    DrawText(dc, text.c_str(), int(text.size()), &tr, fmt | DT_CENTER);
    if (b.Focused) {
      TRect fr{face.Left + 3, face.Top + 3, face.Right - 3, face.Bottom - 3};
      DrawFocusRect(dc, &fr);
    }
  } else {
    FillRect(dc, &r, brush);
    const int box = 13;
    const bool left = st & BS_LEFTTEXT;
    // The mark is centred in the height and stands at the right edge with BS_LEFTTEXT. In a client
    // area of 100 by 21 its top is (21 - 13) / 2 = 4; it spans 0 to 13 with text from 17, or 87 to
    // 100 with text ending at 83.
    TRect mark{left ? r.Right - box : r.Left, r.Top + (r.Height() - box) / 2, 0, 0};
    mark.Right = mark.Left + box;
    mark.Bottom = mark.Top + box;
    UINT state = IsRadio(st & BS_TYPEMASK) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (t == BS_3STATE || t == BS_AUTO3STATE) {
      // Replaces the check box shape instead of adding to it; the flags for pushed and disabled
      // are added afterwards.
      if (b.Check == BST_INDETERMINATE) state = DFCS_BUTTON3STATE | DFCS_CHECKED;
    }
    if (b.Check != BST_UNCHECKED) state |= DFCS_CHECKED;
    if (b.Pushed) state |= DFCS_PUSHED;
    if (!enabled) state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &mark, DFC_BUTTON, state);
    TRect tr{left ? r.Left : mark.Right + 4, r.Top, left ? mark.Left - 4 : r.Right, r.Bottom};
    DrawText(dc, text.c_str(), int(text.size()), &tr, fmt);
    if (b.Focused && !text.empty()) {
      // The focus rectangle hugs the text but never grows wider than the room for it. Text 50 wide
      // and 15 high in a rectangle that starts at 17 and is 21 high gives 16 to 68 across and 2 to
      // 19 down.
      const int w = std::min(TextWidth(b.Font, text), tr.Width());
      const int h = FontHeight(b.Font);
      TRect fr{tr.Left - 1, tr.Top + (tr.Height() - h) / 2 - 1, tr.Left + w + 1, tr.Top + (tr.Height() + h) / 2 + 1};
      DrawFocusRect(dc, &fr);
    }
  }
  SelectObject(dc, oldFont);
}

// Owner-drawn buttons are told at once about a change of their state.
void Redraw(TButton& b, UINT ownerAction) {
  if (Type(b.Wnd) == BS_OWNERDRAW) {
    if (!IsWindowVisible(b.Wnd)) return;
    if (HDC dc = GetDC(b.Wnd)) {
      SendDrawItem(b, dc, ownerAction);
      ReleaseDC(b.Wnd, dc);
    }
    return;
  }
  // Other types just mark the window dirty, so several changes in a row can end in a single
  // WM_PAINT.
  InvalidateRect(b.Wnd, nullptr, TRUE);
}

void SetPushed(TButton& b, bool on) {
  // Mouse moves call this again and again with the same value; leaving early spares a redraw, or a
  // WM_DRAWITEM to the parent, for each of them.
  if (b.Pushed == on) return;
  b.Pushed = on;
  Redraw(b, ODA_SELECT);
}

// The auto radio buttons of the same group lose their check.
void UncheckGroup(HWND wnd) {
  HWND parent = GetParent(wnd);
  if (!parent) return;
  std::vector<HWND> sib;
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) sib.push_back(h);
  // children are in creation order; a group runs from a WS_GROUP window to the next
  auto me = std::find(sib.begin(), sib.end(), wnd);
  if (me == sib.end()) return;
  // Walks back to the window that opens the group, or to the first child if none has WS_GROUP.
  // With children A(group) B C D(group) and C clicked, the loop below visits A, B and C and stops
  // at D.
  auto first = me;
  while (first != sib.begin() && !(GetWindowLongPtr(*first, GWL_STYLE) & WS_GROUP)) --first;
  for (auto it = first; it != sib.end(); ++it) {
    // The first window carries WS_GROUP itself, so it must not end the loop.
    if (it != first && (GetWindowLongPtr(*it, GWL_STYLE) & WS_GROUP)) break;
    if (*it == wnd) continue;
    // Room for seven characters and the terminator. "Button" has six; a longer class name is cut
    // to seven characters and so cannot be mistaken for it.
    char16_t name[8] = {};
    GetClassName(*it, name, 8);
    if (String(name) == WC_BUTTON && (GetWindowLongPtr(*it, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      SendMessage(*it, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// Moves the automatic types to their next state, then notifies the parent, so a parent that asks
// for the check during BN_CLICKED gets the new value. The other types leave their check to the
// application.
void Click(TButton& b) {
  // Copied because the messages below can destroy the button, and b with it.
  const HWND wnd = b.Wnd;
  switch (Type(wnd)) {
    case BS_AUTOCHECKBOX: SendMessage(wnd, BM_SETCHECK, b.Check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0); break;
    case BS_AUTO3STATE:
      // The cycle is unchecked, checked, indeterminate, and back to unchecked.
      SendMessage(wnd, BM_SETCHECK,
                  b.Check == BST_UNCHECKED ? BST_CHECKED
                  : b.Check == BST_CHECKED ? BST_INDETERMINATE
                                           : BST_UNCHECKED,
                  0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessage(wnd, BM_SETCHECK, BST_CHECKED, 0);
      UncheckGroup(wnd);
      break;
    default: break;
  }
  if (IsWindow(wnd)) NotifyParent(wnd, BN_CLICKED);
}

bool Inside(HWND wnd, LPARAM lParam) {
  const TRect r = Client(wnd);
  // The coordinates are signed: with the mouse captured, a point left of or above the button is
  // negative. Right and bottom edges are excluded, so a width of 80 accepts x from 0 to 79.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  return x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom;
}

LRESULT OnNcHitTest(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const DWORD t = Type(wnd);
  // Lets the mouse through to the controls that a group box surrounds.
  if (t == BS_GROUPBOX) return HTTRANSPARENT;
  return DefWindowProc(wnd, msg, wParam, lParam);
}

// Tells the dialog manager what kind of button this is, which it needs to move the default button
// and to handle the arrow keys among radio buttons.
LRESULT OnGetDlgCode(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const DWORD t = Type(wnd);
  switch (t) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

LRESULT OnSetFocus(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  b.Focused = true;
  Redraw(b, ODA_FOCUS);
  if (GetWindowLongPtr(wnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(wnd, BN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  b.Focused = false;
  if (b.Tracking || b.SpaceDown) {
    // Losing the focus cancels a press without a click. The flags go first, so the
    // WM_CAPTURECHANGED caused by ReleaseCapture finds Tracking false and does nothing.
    b.Tracking = b.SpaceDown = false;
    if (GetCapture() == wnd) ReleaseCapture();
    if (!Get(wnd)) return 0;
    SetPushed(b, false);
  }
  Redraw(b, ODA_FOCUS);
  if (GetWindowLongPtr(wnd, GWL_STYLE) & BS_NOTIFY) NotifyParent(wnd, BN_KILLFOCUS);
  return 0;
}

LRESULT OnButtonDown(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const DWORD t = Type(wnd);
  if (t == BS_GROUPBOX) return 0;
  // With the capture, the release of the mouse button arrives here even if it happens outside the
  // window.
  SetCapture(wnd);
  if (GetFocus() != wnd) SetFocus(wnd);
  // SetFocus runs the focus handlers of other windows before it returns, and these may destroy
  // this button.
  if (!Get(wnd)) return 0;
  b.Tracking = true;
  SetPushed(b, true);
  return 0;
}

LRESULT OnMouseMove(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (b.Tracking && GetCapture() == wnd) SetPushed(b, Inside(wnd, lParam));
  return 0;
}

LRESULT OnLButtonUp(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!b.Tracking) return 0;
  // Must be read before SetPushed clears Pushed.
  const bool click = b.Pushed && Inside(wnd, lParam);
  b.Tracking = false;
  SetPushed(b, false);
  // Tracking is already false here, so OnCaptureChanged does not treat this release as a lost
  // capture.
  if (GetCapture() == wnd) ReleaseCapture();
  if (click && Get(wnd)) Click(b);
  return 0;
}

LRESULT OnCaptureChanged(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Tracking still set means the capture was taken away during a press; the press ends and no
  // click follows.
  if (b.Tracking) {
    b.Tracking = false;
    SetPushed(b, false);
  }
  return 0;
}

LRESULT OnKeyDown(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const DWORD t = Type(wnd);
  if (wParam == VK_SPACE && t != BS_GROUPBOX && !b.SpaceDown) {
    b.SpaceDown = true;
    SetPushed(b, true);
  }
  return 0;
}

LRESULT OnKeyUp(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam == VK_SPACE && b.SpaceDown) {
    // The button is up again before Click runs. If the focus was lost in between, SpaceDown is
    // already false and the release of the key does not click.
    b.SpaceDown = false;
    SetPushed(b, false);
    Click(b);
    return 0;
  }
  // other keys keep the default meaning (the context-menu key)
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT OnClick(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const DWORD t = Type(wnd);
  if (t == BS_GROUPBOX || !IsWindowEnabled(wnd)) return 0;
  // Plays a whole press through the normal handlers, including the move of the focus. An lParam of
  // 0 is the point (0, 0), which lies inside a client area that isn't empty, so the release counts
  // as a click.
  SendMessage(wnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(wnd, WM_LBUTTONUP, 0, 0);
  return 0;
}

LRESULT OnSetCheck(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const DWORD t = Type(wnd);
  if (!(IsCheck(t) || IsRadio(t))) return 0;
  WPARAM v = wParam;
  // Types with two states cannot show the third, so they take it as checked.
  if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) v = BST_CHECKED;
  if (v > BST_INDETERMINATE) v = BST_CHECKED;
  if (b.Check != v) {
    b.Check = v;
    InvalidateRect(wnd, nullptr, TRUE);
  }
  // a checked radio button is the one the Tab key stops at
  if (IsRadio(t)) SetStyleBits(wnd, WS_TABSTOP, v == BST_CHECKED ? WS_TABSTOP : 0);
  return 0;
}

LRESULT OnSetStyle(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SetStyleBits(wnd, BS_TYPEMASK, DWORD(wParam));
  if (lParam) InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetImage(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The previous handle goes back to the sender, who can then free it.
  auto* old = b.Image;
  b.Image = reinterpret_cast<void*>(lParam);
  InvalidateRect(wnd, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(old);
}

// Radio, owner-drawn and notifying buttons tell the parent of a double
// click; the others take it as a second press.
LRESULT OnLButtonDblClk(TButton& b, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const DWORD t = Type(wnd);
  if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON || t == BS_OWNERDRAW || t == BS_USERBUTTON ||
      (GetWindowLongPtr(wnd, GWL_STYLE) & BS_NOTIFY)) {
    NotifyParent(wnd, BN_DOUBLECLICKED);
    return 0;
  }
  // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click;
  // without this call a fast clicker would lose every second click.
  return OnButtonDown(b, wnd, msg, wParam, lParam);
}

LRESULT ButtonProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TButton* b = Get(wnd);
  if (msg == WM_NCCREATE) {
    b = new TButton;
    b->Wnd = wnd;
    SetState(wnd, b);
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  // Messages can arrive before WM_NCCREATE has set the state, and these get the default handling.
  if (!b) return DefWindowProc(wnd, msg, wParam, lParam);
  const DWORD t = Type(wnd);
  switch (msg) {
    case WM_NCDESTROY: return FreeState(b, wnd, msg, wParam, lParam);
    case WM_NCHITTEST: return OnNcHitTest(*b, wnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(*b, wnd, msg, wParam, lParam);
    case WM_SETFONT:
    case WM_GETFONT:
    case WM_SETTEXT:
    case WM_ENABLE: return FontTextMessage(wnd, msg, wParam, lParam, b->Font);
    // Claims the background as erased, since Paint or the parent covers it; erasing it first would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*b, wnd, msg, wParam, Paint);
    case WM_SETFOCUS: return OnSetFocus(*b, wnd, msg, wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(*b, wnd, msg, wParam, lParam);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(*b, wnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: return OnButtonDown(*b, wnd, msg, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(*b, wnd, msg, wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(*b, wnd, msg, wParam, lParam);
    case WM_CAPTURECHANGED: return OnCaptureChanged(*b, wnd, msg, wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(*b, wnd, msg, wParam, lParam);
    case WM_KEYUP: return OnKeyUp(*b, wnd, msg, wParam, lParam);
    case WM_CHAR: return 0;
    case BM_CLICK: return OnClick(*b, wnd, msg, wParam, lParam);
    case BM_GETCHECK:
      return (IsCheck(t) || IsRadio(t) || (GetWindowLongPtr(wnd, GWL_STYLE) & BS_PUSHLIKE)) ? b->Check : 0;
    case BM_SETCHECK: return OnSetCheck(*b, wnd, msg, wParam, lParam);
    // Check uses the two low bits and the flags lie above them: a checked button with the focus
    // gives 1 | 8 = 9.
    case BM_GETSTATE: return LRESULT(b->Check | (b->Pushed ? BST_PUSHED : 0) | (b->Focused ? BST_FOCUS : 0));
    // Changes the look alone; no click follows.
    case BM_SETSTATE: SetPushed(*b, wParam != 0); return 0;
    case BM_SETSTYLE: return OnSetStyle(*b, wnd, msg, wParam, lParam);
    case BM_SETIMAGE: return OnSetImage(*b, wnd, msg, wParam, lParam);
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(b->Image);
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlButton

namespace qvCtl {
void RegisterButton() {
  using namespace qvCtlButton;
  WNDCLASSW wc{};
  // The redraw styles repaint the whole button when its size changes, which centred text and the
  // frame need.
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = &ButtonProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_BUTTON;
  RegisterClass(&wc);
}
}  // namespace qvCtl
