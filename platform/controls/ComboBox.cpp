// The combo box: a selection field (an edit child for CBS_DROPDOWN, drawn
// by the combo for CBS_DROPDOWNLIST) over items the combo keeps, and a
// drop-down list in an owned, topmost, non-activating popup.

#include <algorithm>
#include <vector>

#include "core/Strings.h"
#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlComboBox {

constexpr int kEditId = 1001;

struct TItem {
  String Text;
  ULONG_PTR Data = 0;
};

struct TCombo {
  HWND Wnd = nullptr;
  HWND Edit = nullptr;
  HWND Drop = nullptr;  // the drop-down list while it is shown
  std::vector<TItem> Items;
  int Cur = -1;
  int Hot = -1;            // the item under the mouse in the drop-down
  int Top = 0;             // the first row the drop-down shows
  bool Scrolling = false;  // the drop-down's scroll bar has the mouse
  int ItemHeight = 0;
  int FieldHeight = 0;
  int DropHeight = 0;  // the height the combo was asked for: that of the drop-down
  int DropWidth = 0;
  int MinVisible = 30;
  HFONT Font = nullptr;
  bool Focused = false;
  int Limit = 0;
};

TCombo* Get(HWND wnd) { return static_cast<TCombo*>(State(wnd)); }
DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }
DWORD Kind(HWND wnd) { return StyleOf(wnd) & 3; }
int Count(const TCombo& c) { return int(c.Items.size()); }
bool Valid(const TCombo& c, int i) { return i >= 0 && i < Count(c); }
bool OwnerDraw(HWND wnd) { return StyleOf(wnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
bool HasStrings(HWND wnd) { return !OwnerDraw(wnd) || (StyleOf(wnd) & CBS_HASSTRINGS); }

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

void Notify(TCombo& c, WORD code) { NotifyParent(c.Wnd, code); }

int Measure(TCombo& c, int item) {
  MEASUREITEMSTRUCT mi{
      ODT_COMBOBOX, UINT(GetDlgCtrlID(c.Wnd)), UINT(item), UINT(Client(c.Wnd).Width()), UINT(FontHeight(c.Font)), 0};
  if (HWND parent = GetParent(c.Wnd)) SendMessage(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  return std::max(1, int(mi.itemHeight));
}

void SyncEdit(TCombo& c) {
  if (!c.Edit) {
    InvalidateRect(c.Wnd, nullptr, TRUE);
    return;
  }
  const String text = Valid(c, c.Cur) ? c.Items[size_t(c.Cur)].Text : String();
  SetWindowText(c.Edit, text.c_str());
  SendMessage(c.Edit, EM_SETSEL, 0, -1);
}

void EnsureDropVisible(TCombo& c, int i);

void SetCur(TCombo& c, int i, bool byUser) {
  if (!Valid(c, i)) i = -1;
  const bool changed = c.Cur != i;
  c.Cur = i;
  if (i >= 0) c.Hot = i;
  if (changed || byUser) SyncEdit(c);
  if (c.Drop) {
    EnsureDropVisible(c, i);
    InvalidateRect(c.Drop, nullptr, TRUE);
  }
  if (changed && byUser) Notify(c, CBN_SELCHANGE);
}

TRect Field(const TCombo& c) {
  TRect r = Client(c.Wnd);
  r.Right -= ButtonWidth();
  return r;
}

void DrawItem(TCombo& c, HDC dc, int i, const TRect& r, bool selected, bool field) {
  if (OwnerDraw(c.Wnd)) {
    UINT state = selected ? ODS_SELECTED : 0;
    if (field) state |= ODS_COMBOBOXEDIT | (c.Focused ? ODS_FOCUS : 0);
    if (!IsWindowEnabled(c.Wnd)) state |= ODS_DISABLED;
    DRAWITEMSTRUCT di{ODT_COMBOBOX,
                      UINT(GetDlgCtrlID(c.Wnd)),
                      UINT(i),
                      ODA_DRAWENTIRE,
                      state,
                      c.Wnd,
                      dc,
                      r,
                      Valid(c, i) ? c.Items[size_t(i)].Data : 0};
    if (HWND parent = GetParent(c.Wnd)) SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (!Valid(c, i)) return;
  HGDIOBJ old = SelectObject(dc, ControlFont(c.Font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  TRect tr{r.Left + 2, r.Top, r.Right, r.Bottom};
  const String& s = c.Items[size_t(i)].Text;
  DrawText(dc, s.c_str(), int(s.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

void Paint(TCombo& c, HDC dc) {
  HBRUSH brush = ControlColor(c.Wnd, dc, c.Edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
  if (!Get(c.Wnd)) return;
  const TRect cr = Client(c.Wnd);
  FillRect(dc, &cr, brush);
  TRect button{cr.Right - ButtonWidth(), cr.Top, cr.Right, cr.Bottom};
  DrawFrameControl(dc, &button, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (c.Drop ? DFCS_PUSHED : 0) | (IsWindowEnabled(c.Wnd) ? 0 : DFCS_INACTIVE));
  if (!c.Edit) {
    TRect f = Field(c);
    f = {f.Left + 1, f.Top + 1, f.Right - 1, f.Bottom - 1};
    DrawItem(c, dc, c.Cur, f, c.Focused && !c.Drop, true);
    if (c.Focused && !OwnerDraw(c.Wnd)) DrawFocusRect(dc, &f);
  }
}

// ---- the drop-down -------------------------------------------------------------------
int Visible(const TCombo& c) { return std::max(1, std::min(Count(c), c.MinVisible)); }
int MaxTop(const TCombo& c) { return std::max(0, Count(c) - Visible(c)); }
// More items than rows: the drop-down scrolls, by its bar, the wheel and the keys.
bool DropScrolls(const TCombo& c) { return Count(c) > Visible(c); }

void UpdateDropScroll(TCombo& c) {
  if (!c.Drop || !DropScrolls(c)) return;
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, Count(c) - 1, UINT(Visible(c)), c.Top, 0};
  SetScrollInfo(c.Drop, SB_VERT, &si, FALSE);
  // the bar is redrawn with the list's next paint, the frame included
  RedrawWindow(c.Drop, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// Rows are drawn and hit from the same first row, so what is drawn is what a click picks.
void SetDropTop(TCombo& c, int top) {
  top = std::clamp(top, 0, MaxTop(c));
  if (top == c.Top) return;
  c.Top = top;
  if (!c.Drop) return;
  UpdateDropScroll(c);
  InvalidateRect(c.Drop, nullptr, TRUE);
}

void EnsureDropVisible(TCombo& c, int i) {
  if (!Valid(c, i)) return;
  if (i < c.Top)
    SetDropTop(c, i);
  else if (i >= c.Top + Visible(c))
    SetDropTop(c, i - Visible(c) + 1);
}

// The dropped-down list: the items from the top one down, the hot one marked.
void PaintDropList(TCombo& c, HDC dc) {
  const TRect r = Client(c.Drop);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  for (int i = c.Top, y = 0; i < Count(c) && y < r.Height(); ++i, y += c.ItemHeight)
    DrawItem(c, dc, i, {0, y, r.Right, y + c.ItemHeight}, i == c.Hot, false);
}

void DropScroll(TCombo& c, WORD code, int pos) {
  int top = c.Top;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= Visible(c); break;
    case SB_PAGEDOWN: top += Visible(c); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = Count(c); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = pos; break;
    default: return;
  }
  SetDropTop(c, top);
}

LRESULT DropProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND owner = reinterpret_cast<HWND>(GetWindowLongPtr(wnd, GWLP_USERDATA));
  TCombo* c = owner ? Get(owner) : nullptr;
  switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      return c && c->Drop == wnd ? PaintMessage(*c, wnd, msg, wParam, PaintDropList)
                                 : DefWindowProc(wnd, msg, wParam, lParam);
    case WM_VSCROLL:
      if (c && c->Drop == wnd) DropScroll(*c, LOWORD(wParam), int16_t(HIWORD(wParam)));
      return 0;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

void CloseUp(TCombo& c, bool ok) {
  if (!c.Drop) return;
  HWND drop = c.Drop;
  c.Drop = nullptr;
  if (GetCapture() == c.Wnd) ReleaseCapture();
  DestroyWindow(drop);
  if (!Get(c.Wnd)) return;
  InvalidateRect(c.Wnd, nullptr, TRUE);
  Notify(c, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (Get(c.Wnd)) Notify(c, CBN_CLOSEUP);
}

void DropDown(TCombo& c) {
  if (c.Drop || Kind(c.Wnd) == CBS_SIMPLE) return;
  Notify(c, CBN_DROPDOWN);
  if (!Get(c.Wnd)) return;
  WNDCLASSW wc{};
  if (!GetClassInfo(0, WC_COMBOLBOX, &wc)) {
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_DROPSHADOW;
    wc.lpfnWndProc = &DropProc;
    wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
    wc.lpszClassName = WC_COMBOLBOX;
    RegisterClass(&wc);
  }
  RECT wr{};
  GetWindowRect(c.Wnd, &wr);
  const int w = std::max(int(wr.Right - wr.Left), c.DropWidth);
  const int h = Visible(c) * c.ItemHeight + 2;
  c.Hot = c.Cur;
  c.Top = Valid(c, c.Cur) ? std::clamp(c.Cur, 0, MaxTop(c)) : std::clamp(c.Top, 0, MaxTop(c));
  const DWORD style = WS_POPUP | WS_BORDER | (DropScrolls(c) ? WS_VSCROLL : 0);
  // Below the field, or above it when the work area has no room below: a
  // list the display moved would be hit where it is not drawn.
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  int x = wr.Left, y = wr.Bottom;
  if (GetMonitorInfo(MonitorFromWindow(c.Wnd, MONITOR_DEFAULTTONEAREST), &mi)) {
    const RECT& work = mi.rcWork;
    if (y + h > work.Bottom) y = wr.Top - h >= work.Top ? wr.Top - h : std::max<int>(work.Top, work.Bottom - h);
    x = std::max<int>(work.Left, std::min<int>(x, work.Right - w));
  }
  HWND drop = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WC_COMBOLBOX, u"", style, x, y, w, h,
                             c.Wnd, nullptr, 0, nullptr);
  if (!drop) return;
  SetWindowLongPtr(drop, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(c.Wnd));
  c.Drop = drop;
  UpdateDropScroll(c);
  ShowWindow(drop, SW_SHOWNA);
  SetCapture(c.Wnd);
  InvalidateRect(c.Wnd, nullptr, TRUE);
}

// The item of the drop-down under a point of the combo's client area; -1 outside the list.
int DropItemAt(TCombo& c, LPARAM lParam) {
  if (!c.Drop) return -1;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  MapWindowPoints(c.Wnd, c.Drop, &p, 1);
  const TRect r = Client(c.Drop);
  if (p.X < 0 || p.Y < 0 || p.X >= r.Right || p.Y >= r.Bottom) return -1;
  const int i = c.Top + p.Y / std::max(1, c.ItemHeight);
  return Valid(c, i) ? i : -1;
}

// Where a point of the combo's client area falls on the drop-down: HTCLIENT,
// HTVSCROLL, another frame part, or HTNOWHERE outside it.
LRESULT DropHit(TCombo& c, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(c.Wnd, &p);
  RECT wr{};
  GetWindowRect(c.Drop, &wr);
  if (p.X < wr.Left || p.Y < wr.Top || p.X >= wr.Right || p.Y >= wr.Bottom) return HTNOWHERE;
  return SendMessage(c.Drop, WM_NCHITTEST, 0, MAKELPARAM(p.X, p.Y));
}

// A press on the drop-down's scroll bar scrolls it; the list stays open and
// the combo takes the mouse back.
void TrackDropScrollBar(TCombo& c, LPARAM lParam) {
  HWND wnd = c.Wnd;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(wnd, &p);
  c.Scrolling = true;
  SendMessage(c.Drop, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(p.X, p.Y));
  if (!Get(wnd)) return;
  c.Scrolling = false;
  if (c.Drop) SetCapture(wnd);
}

// The open list follows a change of its items.
void ItemsChanged(TCombo& c) {
  if (!c.Drop) return;
  c.Top = std::clamp(c.Top, 0, MaxTop(c));
  UpdateDropScroll(c);
  InvalidateRect(c.Drop, nullptr, TRUE);
}

int Insert(TCombo& c, int at, LPARAM lParam, bool sorted) {
  TItem item;
  if (HasStrings(c.Wnd))
    item.Text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
  else
    item.Data = ULONG_PTR(lParam);
  if (at < 0 || at > Count(c)) at = Count(c);
  if (sorted && HasStrings(c.Wnd)) {
    at = 0;
    while (at < Count(c) && AnsiCompareText(c.Items[size_t(at)].Text, item.Text) <= 0) ++at;
  }
  c.Items.insert(c.Items.begin() + at, item);
  if (c.Cur >= at) ++c.Cur;
  ItemsChanged(c);
  return at;
}

int Find(const TCombo& c, int start, const String& text, bool exact) {
  const int n = Count(c);
  if (n == 0) return int(CB_ERR);
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const String& t = c.Items[size_t(i)].Text;
    if (exact ? SameText(t, text) : (t.size() >= text.size() && SameText(t.substr(0, text.size()), text))) return i;
  }
  return int(CB_ERR);
}

void Layout(TCombo& c) {
  if (!c.Edit) return;
  const TRect f = Field(c);
  MoveWindow(c.Edit, f.Left + 1, f.Top + 1, std::max(0, f.Width() - 2), std::max(0, f.Height() - 2), TRUE);
}

void KeyDown(TCombo& c, WPARAM vk) {
  const bool alt = GetKeyState(VK_MENU) < 0;
  if (vk == VK_F4 || ((vk == VK_DOWN || vk == VK_UP) && alt)) {
    if (c.Drop)
      CloseUp(c, true);
    else
      DropDown(c);
    return;
  }
  if (c.Drop && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    CloseUp(c, vk == VK_RETURN);
    return;
  }
  // an open list moves on from the row it shows highlighted
  const int from = c.Drop && Valid(c, c.Hot) ? c.Hot : c.Cur;
  int to = from;
  switch (vk) {
    case VK_UP: to = from - 1; break;
    case VK_DOWN: to = from + 1; break;
    case VK_PRIOR: to = from - Visible(c) + 1; break;
    case VK_NEXT: to = from + Visible(c) - 1; break;
    case VK_HOME:
      if (c.Edit) return;
      to = 0;
      break;
    case VK_END:
      if (c.Edit) return;
      to = Count(c) - 1;
      break;
    default: return;
  }
  if (Count(c) == 0) return;
  to = std::clamp(to, 0, Count(c) - 1);
  if (to != c.Cur)
    SetCur(c, to, true);
  else if (c.Drop && to != c.Hot) {
    c.Hot = to;
    EnsureDropVisible(c, to);
    InvalidateRect(c.Drop, nullptr, TRUE);
  }
}

LRESULT CopyText(const String& s, LPARAM buffer) {
  auto* buf = reinterpret_cast<char16_t*>(buffer);
  if (!buf) return CB_ERR;
  std::copy(s.begin(), s.end(), buf);
  buf[s.size()] = 0;
  return LRESULT(s.size());
}

WNDPROC EditClassProc() {
  WNDCLASSW wc{};
  return GetClassInfo(0, WC_EDIT, &wc) ? wc.lpfnWndProc : &DefWindowProc;
}

// The combo's edit hands the keys that move in the list to the combo.
LRESULT ComboEditProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND combo = GetParent(wnd);
  if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && combo) {
    TCombo* c = Get(combo);
    const bool dropped = c && c->Drop;
    if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_F4 ||
        (dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)))
      return SendMessage(combo, msg, wParam, lParam);
  }
  if (msg == WM_GETDLGCODE && combo) {
    const TCombo* c = Get(combo);
    if (c && c->Drop) return CallWindowProc(EditClassProc(), wnd, msg, wParam, lParam) | DLGC_WANTALLKEYS;
  }
  return CallWindowProc(EditClassProc(), wnd, msg, wParam, lParam);
}

LRESULT OnCreate(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (OwnerDraw(wnd)) {
    c.FieldHeight = Measure(c, -1);
    c.ItemHeight = Measure(c, 0);
  }
  if (Kind(wnd) != CBS_DROPDOWNLIST) {
    const DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ((StyleOf(wnd) & CBS_UPPERCASE) ? ES_UPPERCASE : 0) |
                     ((StyleOf(wnd) & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
    c.Edit = CreateWindowEx(0, WC_EDIT, u"", es, 0, 0, 0, 0, wnd, reinterpret_cast<HMENU>(kEditId), 0, nullptr);
    if (c.Edit) SetWindowLongPtr(c.Edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc));
  }
  if (!Get(wnd)) return -1;
  // the window is as high as its selection field; the height asked for is the drop-down's
  RECT wr{};
  GetWindowRect(wnd, &wr);
  if (Kind(wnd) != CBS_SIMPLE)
    SetWindowPos(wnd, nullptr, 0, 0, wr.Right - wr.Left, c.FieldHeight + 6, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (Get(wnd)) Layout(c);
  return 0;
}

LRESULT OnNcDestroy(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Drop) DestroyWindow(c.Drop);
  return FreeState(&c, wnd, msg, wParam, lParam);
}

LRESULT OnSetFont(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  c.Font = reinterpret_cast<HFONT>(wParam);
  if (!OwnerDraw(wnd)) c.ItemHeight = c.FieldHeight = FontHeight(c.Font);
  if (c.Edit) SendMessage(c.Edit, WM_SETFONT, wParam, lParam);
  if (lParam) InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetFocus(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Edit) {
    SetFocus(c.Edit);
    return 0;
  }
  c.Focused = true;
  InvalidateRect(wnd, nullptr, TRUE);
  Notify(c, CBN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND to = reinterpret_cast<HWND>(wParam);
  if (to && (to == c.Edit || IsChild(wnd, to))) return 0;
  CloseUp(c, false);
  if (!Get(wnd)) return 0;
  c.Focused = false;
  InvalidateRect(wnd, nullptr, TRUE);
  Notify(c, CBN_KILLFOCUS);
  return 0;
}

LRESULT OnCommand(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Edit && reinterpret_cast<HWND>(lParam) == c.Edit) {
    switch (HIWORD(wParam)) {
      case EN_CHANGE: Notify(c, CBN_EDITCHANGE); break;
      case EN_UPDATE: Notify(c, CBN_EDITUPDATE); break;
      case EN_SETFOCUS:
        c.Focused = true;
        Notify(c, CBN_SETFOCUS);
        break;
      case EN_KILLFOCUS:
        if (GetFocus() != wnd) {
          CloseUp(c, false);
          if (!Get(wnd)) return 0;
          c.Focused = false;
          Notify(c, CBN_KILLFOCUS);
        }
        break;
      default: break;
    }
  }
  return 0;
}

LRESULT OnButtonDown(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Drop) {
    const LRESULT hit = DropHit(c, lParam);
    if (hit == HTVSCROLL)
      TrackDropScrollBar(c, lParam);
    else if (hit == HTNOWHERE)
      CloseUp(c, false);
    return 0;
  }
  if (GetFocus() != wnd && GetFocus() != c.Edit) SetFocus(wnd);
  if (!Get(wnd)) return 0;
  if (!c.Edit || GET_X_LPARAM(lParam) >= Field(c).Right) DropDown(c);
  return 0;
}

LRESULT OnMouseMove(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Drop) {
    const int i = DropItemAt(c, lParam);
    if (i >= 0 && i != c.Hot) {
      c.Hot = i;
      InvalidateRect(c.Drop, nullptr, TRUE);
    }
  }
  return 0;
}

LRESULT OnLButtonUp(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Drop) {
    const int i = DropItemAt(c, lParam);
    if (i >= 0) {
      SetCur(c, i, true);
      if (Get(wnd)) CloseUp(c, true);
    }
  }
  return 0;
}

LRESULT OnCaptureChanged(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Drop && !c.Scrolling && reinterpret_cast<HWND>(lParam) != wnd) CloseUp(c, false);
  return 0;
}

// Closed, the wheel steps the selection; open, it scrolls the list, three rows a notch.
LRESULT OnMouseWheel(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  if (!c.Drop)
    KeyDown(c, delta > 0 ? VK_UP : VK_DOWN);
  else
    SetDropTop(c, c.Top - delta * 3 / WHEEL_DELTA);
  return 0;
}

LRESULT OnKeyDown(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Of the keys pressed with Alt only Up and Down are the list's; the rest
  // take the system's path, Alt+F4 closing the window above all.
  if (msg == WM_SYSKEYDOWN && wParam != VK_UP && wParam != VK_DOWN) return DefWindowProc(wnd, msg, wParam, lParam);
  KeyDown(c, wParam);
  return 0;
}

LRESULT OnChar(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!c.Edit && wParam >= 0x20 && HasStrings(wnd)) {
    const int i = Find(c, c.Cur, String(1, char16_t(wParam)), false);
    if (i >= 0) SetCur(c, i, true);
  }
  return 0;
}

LRESULT OnSetText(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Edit) return SendMessage(c.Edit, WM_SETTEXT, wParam, lParam);
  {
    const int i = Find(c, -1, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"", true);
    if (i < 0) return CB_ERR;
    SetCur(c, i, false);
    return TRUE;
  }
}

LRESULT OnGetText(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Edit) return SendMessage(c.Edit, WM_GETTEXT, wParam, lParam);
  {
    auto* buf = reinterpret_cast<LPWSTR>(lParam);
    if (!buf || wParam == 0) return 0;
    const String s = Valid(c, c.Cur) ? c.Items[size_t(c.Cur)].Text : String();
    const size_t n = std::min<size_t>(s.size(), wParam - 1);
    std::copy_n(s.data(), n, buf);
    buf[n] = 0;
    return LRESULT(n);
  }
}

LRESULT OnGetTextLength(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (c.Edit) return SendMessage(c.Edit, WM_GETTEXTLENGTH, 0, 0);
  return Valid(c, c.Cur) ? LRESULT(c.Items[size_t(c.Cur)].Text.size()) : 0;
}

LRESULT OnInsertString(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int at = int(static_cast<intptr_t>(wParam));
  if (at > Count(c)) return CB_ERR;
  return Insert(c, at, lParam, false);
}

LRESULT OnDeleteString(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(c, i)) return CB_ERR;
  c.Items.erase(c.Items.begin() + i);
  if (c.Cur == i) {
    c.Cur = -1;
    SyncEdit(c);
  } else if (c.Cur > i) {
    --c.Cur;
  }
  ItemsChanged(c);
  return Count(c);
}

LRESULT OnResetContent(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  c.Items.clear();
  c.Cur = -1;
  c.Top = 0;
  SyncEdit(c);
  ItemsChanged(c);
  return 0;
}

LRESULT OnSetCurSel(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(static_cast<intptr_t>(wParam));
  SetCur(c, i, false);
  return Valid(c, i) ? i : CB_ERR;
}

LRESULT OnGetLbText(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(c, i)) return CB_ERR;
  if (!HasStrings(wnd)) {
    if (lParam) *reinterpret_cast<ULONG_PTR*>(lParam) = c.Items[size_t(i)].Data;
    return sizeof(ULONG_PTR);
  }
  return CopyText(c.Items[size_t(i)].Text, lParam);
}

LRESULT OnGetLbTextLen(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  return Valid(c, i) ? LRESULT(c.Items[size_t(i)].Text.size()) : CB_ERR;
}

LRESULT OnGetItemData(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  return Valid(c, i) ? LRESULT(c.Items[size_t(i)].Data) : CB_ERR;
}

LRESULT OnSetItemData(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(c, i)) return CB_ERR;
  c.Items[size_t(i)].Data = ULONG_PTR(lParam);
  return TRUE;
}

LRESULT OnFindString(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const String text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
  const int i = Find(c, int(static_cast<intptr_t>(wParam)), text, msg == CB_FINDSTRINGEXACT);
  if (msg == CB_SELECTSTRING && i >= 0) SetCur(c, i, false);
  return i;
}

LRESULT OnShowDropDown(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam)
    DropDown(c);
  else
    CloseUp(c, false);
  return TRUE;
}

LRESULT OnGetDroppedControlRect(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!lParam) return CB_ERR;
  RECT wr{};
  GetWindowRect(wnd, &wr);
  wr.Bottom = wr.Top + std::max<int>(wr.Bottom - wr.Top, c.DropHeight);
  *reinterpret_cast<RECT*>(lParam) = wr;
  return TRUE;
}

LRESULT OnGetDroppedWidth(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  RECT wr{};
  GetWindowRect(wnd, &wr);
  return std::max<int>(wr.Right - wr.Left, c.DropWidth);
}

LRESULT OnSetMinVisible(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (int(wParam) <= 0) return FALSE;
  c.MinVisible = int(wParam);
  return TRUE;
}

LRESULT OnSetItemHeight(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (int(LOWORD(lParam)) <= 0) return CB_ERR;
  if (int(static_cast<intptr_t>(wParam)) == -1) {
    c.FieldHeight = LOWORD(lParam);
    RECT wr{};
    GetWindowRect(wnd, &wr);
    if (Kind(wnd) != CBS_SIMPLE)
      SetWindowPos(wnd, nullptr, 0, 0, wr.Right - wr.Left, c.FieldHeight + 6,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    c.ItemHeight = LOWORD(lParam);
  }
  return 0;
}

LRESULT OnSetTopIndex(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Valid(c, int(wParam))) return CB_ERR;
  if (c.Drop)
    SetDropTop(c, int(wParam));
  else
    c.Top = std::min(int(wParam), MaxTop(c));
  return 0;
}

LRESULT OnLimitText(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  c.Limit = int(wParam);
  if (c.Edit) SendMessage(c.Edit, EM_LIMITTEXT, wParam, 0);
  return TRUE;
}

LRESULT OnGetEditSel(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!c.Edit) return CB_ERR;
  return SendMessage(c.Edit, EM_GETSEL, wParam, lParam);
}

LRESULT OnSetEditSel(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!c.Edit) return CB_ERR;
  SendMessage(c.Edit, EM_SETSEL, WPARAM(int16_t(LOWORD(lParam))), int16_t(HIWORD(lParam)));
  return TRUE;
}

LRESULT OnGetComboBoxInfo(TCombo& c, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
  if (!info) return FALSE;
  const TRect cr = Client(wnd);
  info->rcItem = Field(c);
  info->rcButton = {cr.Right - ButtonWidth(), cr.Top, cr.Right, cr.Bottom};
  info->stateButton = c.Drop ? STATE_SYSTEM_PRESSED : 0;
  info->hwndCombo = wnd;
  info->hwndItem = c.Edit;
  info->hwndList = c.Drop;
  return TRUE;
}

LRESULT ComboProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TCombo* c = Get(wnd);
  if (msg == WM_NCCREATE) {
    c = new TCombo;
    c->Wnd = wnd;
    SetState(wnd, c);
    auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    c->DropHeight = cs ? cs->cy : 0;
    c->ItemHeight = FontHeight(nullptr);
    c->FieldHeight = c->ItemHeight;
    // Scroll styles belong to the drop-down list: the field draws no scroll bar beside its button.
    if (const DWORD style = StyleOf(wnd); style & (WS_VSCROLL | WS_HSCROLL))
      SetWindowLongPtr(wnd, GWL_STYLE, LONG_PTR(style & ~DWORD(WS_VSCROLL | WS_HSCROLL)));
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  if (!c) return DefWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return OnCreate(*c, wnd, msg, wParam, lParam);
    case WM_NCDESTROY: return OnNcDestroy(*c, wnd, msg, wParam, lParam);
    case WM_SIZE:
      Layout(*c);
      InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    // an open list takes Return and Escape itself: they close the list, not the dialog
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->Drop ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT: return OnSetFont(*c, wnd, msg, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c->Font);
    case WM_SETFOCUS: return OnSetFocus(*c, wnd, msg, wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(*c, wnd, msg, wParam, lParam);
    case WM_COMMAND: return OnCommand(*c, wnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*c, wnd, msg, wParam, Paint);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnButtonDown(*c, wnd, msg, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(*c, wnd, msg, wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(*c, wnd, msg, wParam, lParam);
    case WM_CAPTURECHANGED: return OnCaptureChanged(*c, wnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(*c, wnd, msg, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return OnKeyDown(*c, wnd, msg, wParam, lParam);
    case WM_CHAR: return OnChar(*c, wnd, msg, wParam, lParam);
    case WM_SETTEXT: return OnSetText(*c, wnd, msg, wParam, lParam);
    case WM_GETTEXT: return OnGetText(*c, wnd, msg, wParam, lParam);
    case WM_GETTEXTLENGTH: return OnGetTextLength(*c, wnd, msg, wParam, lParam);
    case CB_ADDSTRING: return Insert(*c, -1, lParam, StyleOf(wnd) & CBS_SORT);
    case CB_INSERTSTRING: return OnInsertString(*c, wnd, msg, wParam, lParam);
    case CB_DELETESTRING: return OnDeleteString(*c, wnd, msg, wParam, lParam);
    case CB_RESETCONTENT: return OnResetContent(*c, wnd, msg, wParam, lParam);
    case CB_GETCOUNT: return Count(*c);
    case CB_GETCURSEL: return c->Cur < 0 ? CB_ERR : c->Cur;
    case CB_SETCURSEL: return OnSetCurSel(*c, wnd, msg, wParam, lParam);
    case CB_GETLBTEXT: return OnGetLbText(*c, wnd, msg, wParam, lParam);
    case CB_GETLBTEXTLEN: return OnGetLbTextLen(*c, wnd, msg, wParam, lParam);
    case CB_GETITEMDATA: return OnGetItemData(*c, wnd, msg, wParam, lParam);
    case CB_SETITEMDATA: return OnSetItemData(*c, wnd, msg, wParam, lParam);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: return OnFindString(*c, wnd, msg, wParam, lParam);
    case CB_SHOWDROPDOWN: return OnShowDropDown(*c, wnd, msg, wParam, lParam);
    case CB_GETDROPPEDSTATE: return c->Drop ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: return OnGetDroppedControlRect(*c, wnd, msg, wParam, lParam);
    case CB_SETDROPPEDWIDTH: c->DropWidth = int(wParam); return c->DropWidth;
    case CB_GETDROPPEDWIDTH: return OnGetDroppedWidth(*c, wnd, msg, wParam, lParam);
    case CB_SETMINVISIBLE: return OnSetMinVisible(*c, wnd, msg, wParam, lParam);
    case CB_GETMINVISIBLE: return c->MinVisible;
    case CB_SETITEMHEIGHT: return OnSetItemHeight(*c, wnd, msg, wParam, lParam);
    case CB_GETITEMHEIGHT: return int(static_cast<intptr_t>(wParam)) == -1 ? c->FieldHeight : c->ItemHeight;
    case CB_GETTOPINDEX: return c->Top;
    case CB_SETTOPINDEX: return OnSetTopIndex(*c, wnd, msg, wParam, lParam);
    case CB_LIMITTEXT: return OnLimitText(*c, wnd, msg, wParam, lParam);
    case CB_GETEDITSEL: return OnGetEditSel(*c, wnd, msg, wParam, lParam);
    case CB_SETEDITSEL: return OnSetEditSel(*c, wnd, msg, wParam, lParam);
    case CB_GETCOMBOBOXINFO: return OnGetComboBoxInfo(*c, wnd, msg, wParam, lParam);
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlComboBox

namespace qvCtl {
void RegisterComboBox() {
  using namespace qvCtlComboBox;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = &ComboProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_COMBOBOX;
  RegisterClass(&wc);
}
}  // namespace qvCtl
