#pragma once
// What the native controls share with each other and with the window manager.

#include "platform/WinCtrl.h"

namespace qvCtl {
// Registers the system class of that name when it is one of the controls';
// false for any other name.
bool EnsureSystemClass(LPCWSTR name);

// The scroll bars of a window's frame: drawn into the window DC (window
// coordinates) and tracked with the mouse from WM_NCLBUTTONDOWN.
void DrawFrameScrollBars(HWND wnd, HDC windowDC);
void TrackFrameScrollBar(HWND wnd, int bar, POINT screenPoint);

// Control state kept as a window property, freed with the window.
void* State(HWND wnd);
void SetState(HWND wnd, void* state);

// The state of a control freed with its window, on WM_NCDESTROY.
template <class T>
LRESULT FreeState(T* state, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  SetState(wnd, nullptr);
  delete state;
  return DefWindowProc(wnd, msg, wParam, lParam);
}

// WM_PAINT and WM_PRINTCLIENT: paints into the DC the message brings, or
// between BeginPaint and EndPaint when it brings none.
template <class T>
LRESULT PaintMessage(T& state, HWND wnd, UINT msg, WPARAM wParam, void (*paint)(T&, HDC)) {
  PAINTSTRUCT ps{};
  const bool own = msg == WM_PAINT && !wParam;
  HDC dc = own ? BeginPaint(wnd, &ps) : reinterpret_cast<HDC>(wParam);
  if (dc) paint(state, dc);
  if (own) EndPaint(wnd, &ps);
  return 0;
}

// The font and text messages of a control that keeps its font in `font` and
// is drawn from its window text: WM_SETFONT (repaints when lParam asks),
// WM_GETFONT, WM_SETTEXT and WM_ENABLE (both repaint).
LRESULT FontTextMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT& font);

// Changes the style bits under mask without telling the window, as a
// control does when a message of its own changes them (BM_SETSTYLE,
// EM_SETREADONLY, ...).
void SetStyleBits(HWND wnd, DWORD mask, DWORD bits);
// The client rectangle in window coordinates; false for no window.
bool ClientInWindow(HWND wnd, TRect& client);

// WM_COMMAND to the parent of a child control: its id and a code.
void NotifyParent(HWND wnd, WORD code);
// WM_NOTIFY to the parent with the header filled in; the parent's answer.
LRESULT SendNotify(HWND wnd, NMHDR* hdr, UINT code);
// WM_SETFOCUS and WM_KILLFOCUS of a control that shows its focus: it is
// repainted and its parent hears NM_SETFOCUS or NM_KILLFOCUS.
void FocusNotice(HWND wnd, UINT msg);
// The font a control was given with WM_SETFONT, or the default GUI font.
HFONT ControlFont(HFONT font);
// The brush the parent picks with WM_CTLCOLOR*, set up on dc; the default
// when the parent answers none.
HBRUSH ControlColor(HWND wnd, HDC dc, UINT msg);
// Height of a line of text in the font.
int FontHeight(HFONT font);
int TextWidth(HFONT font, const String& text);
bool ShiftDown();
bool CtrlDown();

// The in-place editor of an item's label, an edit subclassed by this
// procedure: Enter ends the edit, Escape cancels it, losing the focus ends
// it. The owning control is sent EndLabelEditMessage() with wParam TRUE to
// cancel and lParam the edit's window, and ends the edit if it is still its own.
LRESULT LabelEditorProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
UINT EndLabelEditMessage();

// Registration of each control's class.
void RegisterEdit();
void RegisterListBox();
void RegisterScrollBar();
void RegisterButton();
void RegisterStatic();
void RegisterComboBox();
void RegisterTrackBar();
void RegisterUpDown();
void RegisterStatusBar();
void RegisterListView();
void RegisterHeader();
void RegisterTreeView();
// WM_SETREDRAW: drawing switched back on shows the control as it is now,
// its frame and scroll bars with it (they changed unseen while it was off).
LRESULT OnSetRedraw(HWND wnd, WPARAM wParam, LPARAM lParam);

}  // namespace qvCtl
