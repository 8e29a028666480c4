// The list box: items with text and data, single, multiple and extended
// selection, owner-drawn items of fixed or variable height, scrolling by a
// top index, and the keyboard and mouse.

#include <algorithm>
#include <vector>

#include "core/Clock.h"
#include "core/Strings.h"
#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlListBox {

// Runs a list box over a vector of items and an index of the first one shown. ListBoxProc creates
// the state on WM_NCCREATE and passes messages on; mouse, typing and most key input end in MoveTo,
// which applies the rules of the selection style, moves the caret, scrolls and then tells the
// parent. Single selection lives in one index, multiple selection in a flag per item, and Select
// and IsSelected hide that difference. Code that changes the contents or sizes must correct the
// stored indexes and the top before it refreshes the scroll bars. Notifications run parent code
// that may destroy the list, so the state is looked up again where work follows one.
struct TItem {
  String Text;
  ULONG_PTR Data = 0;
  bool Selected = false;
  int Height = 0;  // variable owner draw only
};

// The state of one list window. Cur, Caret, Anchor and Top are indexes into Items and must be
// moved along when items are inserted or deleted.
struct TList {
  HWND Wnd = nullptr;
  // Notifications go to the parent of creation, also after the list was made top-level.
  HWND NotifyWnd = nullptr;
  std::vector<TItem> Items;
  // -1 when nothing is selected. With the multiple selection styles it is not used by Select and
  // stays -1.
  int Cur = -1;     // single selection: the selected item
  // Stays 0 in an empty list, so it has to be checked before it is used as a subscript.
  int Caret = 0;    // the item with the focus rectangle
  int Anchor = -1;  // extended selection: where a Shift range starts
  // The first item shown, kept between 0 and MaxTop.
  int Top = 0;
  // The height shared by the items, unless they are owner drawn with variable height.
  int ItemHeight = 0;
  int HorzExtent = 0;
  // How many pixels the contents are scrolled to the left.
  int XOffset = 0;
  HFONT Font = nullptr;
  bool Focused = false;
  // The button is down and the mouse captured, so that moving it goes on selecting.
  bool Tracking = false;
  // the bars asked for at creation; they come and go with the contents
  bool VScroll = false, HScroll = false;
  String Search;  // typed prefix of the incremental search
  DWORD SearchTime = 0;
};

// Also used after calls into the parent to learn whether the list still has its state.
TList* Get(HWND wnd) { return static_cast<TList*>(State(wnd)); }
DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }
int Count(const TList& l) { return int(l.Items.size()); }
bool Valid(const TList& l, int i) { return i >= 0 && i < Count(l); }
// True for both multiple and extended selection; where the two differ, the code tests the style
// itself.
bool MultiSel(const TList& l) { return StyleOf(l.Wnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool OwnerDraw(const TList& l) { return StyleOf(l.Wnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
bool Variable(const TList& l) { return StyleOf(l.Wnd) & LBS_OWNERDRAWVARIABLE; }
// Items keep texts unless they are owner drawn without LBS_HASSTRINGS.
bool HasStrings(const TList& l) { return !OwnerDraw(l) || (StyleOf(l.Wnd) & LBS_HASSTRINGS); }

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

// A variable list asked for an item it does not have falls back to the common height, as for the
// rectangle of item 0 in an empty list.
int HeightOf(const TList& l, int i) {
  if (Variable(l) && Valid(l, i)) return l.Items[size_t(i)].Height;
  return l.ItemHeight;
}

// The number of items that fit whole, used as the page size. It is at least 1, so that a window
// smaller than an item still counts as showing one.
int Visible(const TList& l) {
  const int h = Client(l.Wnd).Height();
  // A client height of 100 with items of 16 gives 6; the partly shown seventh does not count.
  if (!Variable(l)) return std::max(1, h / std::max(1, l.ItemHeight));
  // With variable heights the result depends on which item is at the top.
  int n = 0, y = 0;
  for (int i = l.Top; i < Count(l) && y + HeightOf(l, i) <= h; ++i, ++n) y += HeightOf(l, i);
  return std::max(1, n);
}

// Measures from the top item, in client coordinates. With Top = 2 and a height of 16, item 4 runs
// from 32 to 48, and item 1 from -16 to 0, above the window. The width is the larger of the window
// and the horizontal extent, moved left by XOffset.
TRect ItemRect(const TList& l, int i) {
  const TRect c = Client(l.Wnd);
  int y = 0;
  if (i >= l.Top)
    for (int k = l.Top; k < i; ++k) y += HeightOf(l, k);
  else
    for (int k = i; k < l.Top; ++k) y -= HeightOf(l, k);
  return {c.Left - l.XOffset, y, std::max(c.Right, l.HorzExtent) - l.XOffset, y + HeightOf(l, i)};
}

// The highest top index that still fills the window: 10 items with 6 visible give 4.
int MaxTop(const TList& l) {
  if (!Variable(l)) return std::max(0, Count(l) - Visible(l));
  // Adds up heights from the last item backwards. With heights 40, 30, 50 and a window of 90, the
  // last two take 80 and the first no longer fits, so the result is 1.
  const int h = Client(l.Wnd).Height();
  int y = 0, top = Count(l);
  while (top > 0 && y + HeightOf(l, top - 1) <= h) y += HeightOf(l, --top);
  // If even the last item is higher than the window, top is still Count and is brought back to the
  // last index; an empty list gives 0.
  return std::min(top, std::max(0, Count(l) - 1));
}

// Passes the present state to the scroll bars. It does not correct Top or XOffset, so callers
// clamp those first.
void UpdateScroll(TList& l) {
  const DWORD st = StyleOf(l.Wnd);
  if (l.VScroll) {
    const bool keep = st & LBS_DISABLENOSCROLL;
    // The vertical bar counts in items. With 10 items and a page of 6 the thumb stops at 4, the
    // same as MaxTop for a fixed height.
    SCROLLINFO si{
        sizeof(si), SIF_ALL | (keep ? SIF_DISABLENOSCROLL : 0u), 0, std::max(0, Count(l) - 1), UINT(Visible(l)), l.Top,
        0};
    SetScrollInfo(l.Wnd, SB_VERT, &si, TRUE);
  }
  if (l.HScroll && l.HorzExtent > 0) {
    // The horizontal bar counts in pixels.
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, l.HorzExtent - 1, UINT(std::max(1, Client(l.Wnd).Width())), l.XOffset, 0};
    SetScrollInfo(l.Wnd, SB_HORZ, &si, TRUE);
  }
}

// Takes any index and clamps it, so callers can pass values beyond either end. Nothing is redrawn
// when the top stays the same.
void SetTop(TList& l, int top) {
  top = std::clamp(top, 0, MaxTop(l));
  if (top == l.Top) return;
  l.Top = top;
  UpdateScroll(l);
  InvalidateRect(l.Wnd, nullptr, TRUE);
}

// Scrolls as little as needed: an item above the window becomes the top one, and one below it is
// brought in at the bottom.
void EnsureVisible(TList& l, int i) {
  if (!Valid(l, i)) return;
  if (i < l.Top) {
    SetTop(l, i);
    return;
  }
  int top = l.Top;
  // move the top on until the item's bottom is inside
  while (top < i) {
    // With Top = 0, a height of 16 and a window of 50, item 4 needs 80 from top 0 and 64 from 1,
    // but 48 from 2, so 2 becomes the top. An item higher than the window ends up as the top
    // itself.
    int y = 0;
    for (int k = top; k <= i; ++k) y += HeightOf(l, k);
    if (y <= Client(l.Wnd).Height()) break;
    ++top;
  }
  SetTop(l, top);
}

// Falls back to the parent of creation when the list has no parent now, and gives null when that
// window no longer exists.
HWND NotifyTarget(const TList& l) {
  if (HWND parent = GetParent(l.Wnd)) return parent;
  return IsWindow(l.NotifyWnd) ? l.NotifyWnd : nullptr;
}

// Sends nothing without LBS_NOTIFY. The parent's handler runs before this returns and may change
// or destroy the list, so callers do this last or check Get afterwards.
void Notify(TList& l, WORD code) {
  if (!(StyleOf(l.Wnd) & LBS_NOTIFY)) return;
  if (GetParent(l.Wnd)) {
    NotifyParent(l.Wnd, code);
  } else if (HWND target = NotifyTarget(l)) {
    // The same message a parent would get: the control id and code in wParam, the list in lParam.
    SendMessage(target, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(l.Wnd)), code), reinterpret_cast<LPARAM>(l.Wnd));
  }
}

UINT ControlId(HWND wnd) { return UINT(GetDlgCtrlID(wnd)); }

// Asks the parent for the height of an item. The font height is filled in beforehand and stands if
// the parent does not set another; the result is kept between 1 and 255.
int MeasureItem(TList& l, int i) {
  MEASUREITEMSTRUCT mi{ODT_LISTBOX,
                       ControlId(l.Wnd),
                       UINT(std::max(0, i)),
                       UINT(Client(l.Wnd).Width()),
                       UINT(FontHeight(l.Font)),
                       Valid(l, i) ? l.Items[size_t(i)].Data : 0};
  if (HWND parent = NotifyTarget(l)) SendMessage(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  return std::max<int>(1, std::min<int>(int(mi.itemHeight), 255));
}

void InvalidateItem(TList& l, int i) {
  if (!Valid(l, i)) return;
  const TRect r = ItemRect(l, i);
  InvalidateRect(l.Wnd, &r, TRUE);
}

// Hides where the selection is kept: Cur for single selection, the item's flag otherwise.
bool IsSelected(const TList& l, int i) {
  if (!Valid(l, i)) return false;
  return MultiSel(l) ? l.Items[size_t(i)].Selected : l.Cur == i;
}

// Redraws both the item that loses the focus rectangle and the one that gets it. It neither
// scrolls nor checks the index.
void SetCaret(TList& l, int i) {
  if (l.Caret == i) return;
  InvalidateItem(l, l.Caret);
  l.Caret = i;
  InvalidateItem(l, l.Caret);
}

// Changes the selection and redraws what changed, but does not notify, move the caret or scroll.
// An index out of range is ignored.
void Select(TList& l, int i, bool on) {
  if (!Valid(l, i)) return;
  if (!MultiSel(l)) {
    const int old = l.Cur;
    // Switching an item off matters only if it is the selected one; otherwise the selection stays
    // where it is.
    l.Cur = on ? i : (l.Cur == i ? -1 : l.Cur);
    if (old != l.Cur) {
      InvalidateItem(l, old);
      InvalidateItem(l, l.Cur);
    }
    return;
  }
  // An item already in the wanted state is not redrawn, so loops over the whole list cause little
  // painting.
  if (l.Items[size_t(i)].Selected != on) {
    l.Items[size_t(i)].Selected = on;
    InvalidateItem(l, i);
  }
}

// Leaves item i out of the clearing, so it is not switched off and on again when it was already
// selected.
void SelectOnly(TList& l, int i) {
  for (int k = 0; k < Count(l); ++k)
    if (k != i && l.Items[size_t(k)].Selected) Select(l, k, false);
  Select(l, i, true);
}

// The ends may come in either order and may lie outside the list: 5 and 2 in a list of 4 items
// cover 2 and 3.
void SelectRange(TList& l, int a, int b, bool on) {
  if (a > b) std::swap(a, b);
  for (int k = std::max(0, a); k <= std::min(b, Count(l) - 1); ++k) Select(l, k, on);
}

// Puts an item in and returns its index. lParam is a string to copy when the list keeps texts,
// with null taken as empty, or else the item's data value.
int Insert(TList& l, int at, LPARAM lParam, bool sorted) {
  TItem item;
  if (HasStrings(l))
    item.Text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
  else
    item.Data = ULONG_PTR(lParam);
  // A negative position, such as the -1 of LB_ADDSTRING, means the end.
  if (at < 0 || at > Count(l)) at = Count(l);
  if (sorted && HasStrings(l)) {
    // The sorted place replaces the one asked for. Going past equal texts puts a new "b" in {a, b,
    // c} at index 2, so equal items keep the order they were added in.
    at = 0;
    while (at < Count(l) && AnsiCompareText(l.Items[size_t(at)].Text, item.Text) <= 0) ++at;
  }
  l.Items.insert(l.Items.begin() + at, item);
  // The stored indexes go on naming the same items as before. A value of -1 is below every
  // position and stays.
  if (l.Cur >= at) ++l.Cur;
  // In a list that was empty the caret is 0 without naming an item, and so stays 0 for the first
  // one.
  if (l.Caret >= at && Count(l) > 1) ++l.Caret;
  if (l.Anchor >= at) ++l.Anchor;
  // Measured after the insertion, because MeasureItem reads the item's data from the list.
  if (Variable(l)) l.Items[size_t(at)].Height = MeasureItem(l, at);
  UpdateScroll(l);
  InvalidateRect(l.Wnd, nullptr, TRUE);
  return at;
}

// The index must be valid. Selection, caret and anchor are corrected here, and no notification is
// sent.
void Delete(TList& l, int i) {
  l.Items.erase(l.Items.begin() + i);
  if (l.Cur == i)
    l.Cur = -1;
  else if (l.Cur > i)
    --l.Cur;
  // Deleting item 1 moves a caret at 3 to 2. When the last item goes and the caret was on it, the
  // caret steps back to the one before, and to 0 in a list that is now empty.
  if (l.Caret > i || l.Caret >= Count(l)) l.Caret = std::max(0, l.Caret - 1);
  // Deleting the anchor item itself moves the anchor one back; from item 0 that makes it -1,
  // meaning none.
  if (l.Anchor >= i) l.Anchor = std::max(-1, l.Anchor - 1);
  // Fewer items can lower MaxTop, so the top is pulled back before the scroll bar is told.
  l.Top = std::clamp(l.Top, 0, MaxTop(l));
  UpdateScroll(l);
  InvalidateRect(l.Wnd, nullptr, TRUE);
}

// Searches from the item after start, wraps round and looks at start last. With 4 items and start
// 2 the order is 3, 0, 1, 2; -1 begins at item 0.
int Find(const TList& l, int start, const String& text, bool exact) {
  const int n = Count(l);
  if (n == 0) return int(LB_ERR);
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    const String& t = l.Items[size_t(i)].Text;
    if (!HasStrings(l)) {
      if (l.Items[size_t(i)].Data == ULONG_PTR(reinterpret_cast<uintptr_t>(text.c_str()))) return i;
      continue;
    }
    // Without exact, the item's text needs to begin with the text looked for; an item shorter than
    // that text cannot match.
    if (exact ? SameText(t, text) : (t.size() >= text.size() && SameText(t.substr(0, text.size()), text))) return i;
  }
  return int(LB_ERR);
}

// Returns the nearest item even for a point outside and reports that through outside. An empty
// list gives 0, which is then not a valid index.
int IndexAt(const TList& l, TPoint p, bool* outside) {
  const TRect c = Client(l.Wnd);
  *outside = p.Y < 0 || p.Y >= c.Height() || p.X < 0 || p.X >= c.Width();
  if (Count(l) == 0) return 0;
  int i = l.Top, y = 0;
  if (p.Y < 0) {
    *outside = true;
    // A point above the window names the item just before the top one, so dragging upwards past
    // the edge scrolls the list back item by item.
    return std::max(0, l.Top - 1);
  }
  while (i < Count(l) && y + HeightOf(l, i) <= p.Y) y += HeightOf(l, i++);
  if (i >= Count(l)) {
    *outside = true;
    // Below the last item the last one is returned, marked as outside.
    return Count(l) - 1;
  }
  return i;
}

// Draws one item, or has the parent draw it. The rectangle includes the horizontal scroll, so the
// text moves with it.
void DrawItem(TList& l, HDC dc, int i, HBRUSH back, COLORREF text, COLORREF bk) {
  const TRect r = ItemRect(l, i);
  const bool sel = IsSelected(l, i);
  const bool focus = l.Focused && l.Caret == i;
  if (OwnerDraw(l)) {
    UINT state = 0;
    if (sel) state |= ODS_SELECTED;
    if (focus) state |= ODS_FOCUS;
    if (!IsWindowEnabled(l.Wnd)) state |= ODS_DISABLED;
    DRAWITEMSTRUCT di{ODT_LISTBOX, ControlId(l.Wnd),       UINT(i), ODA_DRAWENTIRE, state, l.Wnd, dc,
                      r,           l.Items[size_t(i)].Data};
    // An owner-drawn item is drawn entirely by the parent; background, text and focus rectangle
    // are passed on as state and left to it.
    if (HWND parent = NotifyTarget(l)) SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  FillRect(dc, &r, sel ? GetSysColorBrush(COLOR_HIGHLIGHT) : back);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc,
               sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (IsWindowEnabled(l.Wnd) ? text : GetSysColor(COLOR_GRAYTEXT)));
  (void)bk;
  TRect tr{r.Left + 2, r.Top, r.Right, r.Bottom};
  const String& s = l.Items[size_t(i)].Text;
  UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (StyleOf(l.Wnd) & LBS_USETABSTOPS) fmt |= DT_EXPANDTABS;
  DrawText(dc, s.c_str(), int(s.size()), &tr, fmt);
  if (focus) DrawFocusRect(dc, &r);
}

void Paint(TList& l, HDC dc) {
  // The parent may choose the brush and set colours in dc, so the text colour is read from dc
  // after this call.
  HBRUSH back = ControlColor(l.Wnd, dc, WM_CTLCOLORLISTBOX);
  // That request ran parent code, after which the list may no longer exist.
  if (!Get(l.Wnd)) return;
  const COLORREF text = GetTextColor(dc), bk = GetBkColor(dc);
  const TRect c = Client(l.Wnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(l.Font));
  int y = 0;
  // Goes on while an item begins inside the window, so one that is cut off at the bottom is still
  // drawn.
  for (int i = l.Top; i < Count(l) && y < c.Height(); ++i) {
    DrawItem(l, dc, i, back, text, bk);
    y += HeightOf(l, i);
  }
  // The area below the last item needs filling here, as WM_ERASEBKGND does not erase.
  if (y < c.Height()) {
    const TRect rest{c.Left, y, c.Right, c.Bottom};
    FillRect(dc, &rest, back);
  }
  // An empty list shows its focus as a rectangle where the first item would be.
  if (l.Focused && Count(l) == 0 && !OwnerDraw(l)) {
    const TRect r{c.Left, 0, c.Right, l.ItemHeight};
    DrawFocusRect(dc, &r);
  }
  SelectObject(dc, old);
}

// A click or a key that moves to item i, with the modifier keys' meaning
// for the selection style.
void MoveTo(TList& l, int i, bool shift, bool ctrl, bool byKey) {
  if (!Valid(l, i)) return;
  const DWORD st = StyleOf(l.Wnd);
  bool changed = false;
  // Such a list has a caret but no selection, and the move is not reported.
  if (st & LBS_NOSEL) {
    SetCaret(l, i);
    EnsureVisible(l, i);
    return;
  }
  if (!MultiSel(l)) {
    // Moving to the item already selected is no change, so the parent hears nothing.
    changed = l.Cur != i;
    Select(l, i, true);
  } else if (st & LBS_EXTENDEDSEL) {
    if (shift) {
      // The first Shift selection starts from the caret. The anchor then stays, so with anchor 2 a
      // Shift click on 5 selects 2 to 5 and a following one on 1 selects 1 to 2.
      if (l.Anchor < 0) l.Anchor = l.Caret;
      if (!ctrl)
        for (int k = 0; k < Count(l); ++k) Select(l, k, false);
      // With Ctrl held too, the range is added to what was selected before.
      SelectRange(l, l.Anchor, i, true);
      changed = true;
    } else if (ctrl) {
      // Ctrl with a click toggles the item and sets a new anchor; Ctrl with a key moves the caret
      // and the anchor and leaves the selection alone.
      l.Anchor = i;
      if (!byKey) Select(l, i, !l.Items[size_t(i)].Selected);
      changed = !byKey;
    } else {
      l.Anchor = i;
      SelectOnly(l, i);
      changed = true;
    }
  } else {
    // LBS_MULTIPLESEL: a click toggles, keys only move the focus
    if (!byKey) {
      Select(l, i, !l.Items[size_t(i)].Selected);
      changed = true;
    }
  }
  SetCaret(l, i);
  EnsureVisible(l, i);
  // Comes last, as the parent may change or destroy the list in its handler; nothing here uses the
  // list afterwards.
  if (changed) Notify(l, LBN_SELCHANGE);
}

void KeyDown(TList& l, WPARAM vk) {
  const int n = Count(l);
  if (n == 0) return;
  // Keys start from the selected item in a single selection list, or from the caret when nothing
  // is selected.
  const int cur = MultiSel(l) ? l.Caret : (l.Cur < 0 ? l.Caret : l.Cur);
  int to = cur;
  switch (vk) {
    case VK_UP:
    case VK_LEFT: to = cur - 1; break;
    case VK_DOWN:
    // With nothing selected, the first Down selects item 0 instead of skipping to item 1.
    case VK_RIGHT: to = l.Cur < 0 && !MultiSel(l) ? 0 : cur + 1; break;
    // A page is one item less than fits, so one item stays in view: with 6 visible, item 10 goes
    // to 5.
    case VK_PRIOR: to = cur - (Visible(l) - 1); break;
    case VK_NEXT: to = cur + (Visible(l) - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      if (StyleOf(l.Wnd) & LBS_MULTIPLESEL) {
        // byKey is passed as false on purpose: with LBS_MULTIPLESEL a key would just move the
        // focus, while the space bar has to toggle like a click.
        MoveTo(l, cur, false, false, false);
      } else if (StyleOf(l.Wnd) & LBS_EXTENDEDSEL) {
        Select(l, cur, CtrlDown() ? !l.Items[size_t(cur)].Selected : true);
        Notify(l, LBN_SELCHANGE);
      }
      return;
    default: return;
  }
  // Steps past either end stop at the first or last item.
  to = std::clamp(to, 0, n - 1);
  // Staying on the same item does nothing, except in a single selection list with no selection:
  // there Up at caret 0 still selects item 0.
  if (to == cur && !(MultiSel(l) == false && l.Cur < 0)) return;
  MoveTo(l, to, ShiftDown(), CtrlDown(), true);
}

// Finds items by typed prefix. Control characters are skipped, and a list without texts has
// nothing to search.
void Char(TList& l, char16_t c) {
  if (c < 0x20 || !HasStrings(l)) return;
  const DWORD now = GetTickCount();
  // A pause of more than a second starts a new prefix. The unsigned subtraction stays right when
  // the tick count wraps round to 0.
  if (now - l.SearchTime > 1000) l.Search.clear();
  l.SearchTime = now;
  l.Search += c;
  const int from = MultiSel(l) ? l.Caret : l.Cur;
  // The first letter looks from the next item on, so typing it again later finds another match.
  // Further letters begin at the current item, which may still fit: on item 3, "a" starts at 4,
  // then "ab" starts at the item just found.
  int i = Find(l, l.Search.size() == 1 ? from : from - 1, l.Search, false);
  if (i < 0) return;
  MoveTo(l, i, false, false, true);
}

// Returns the length without the terminating zero. The buffer must have room for one character
// more than that, which LB_GETTEXTLEN lets the caller find out.
LRESULT CopyText(const String& s, LPARAM buffer) {
  auto* buf = reinterpret_cast<char16_t*>(buffer);
  if (!buf) return LB_ERR;
  std::copy(s.begin(), s.end(), buf);
  buf[s.size()] = 0;
  return LRESULT(s.size());
}

LRESULT OnCreate(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Owner-drawn items of fixed height are measured once, here; those of variable height are
  // measured one by one as they are inserted.
  if (StyleOf(wnd) & LBS_OWNERDRAWFIXED) l.ItemHeight = MeasureItem(l, 0);
  UpdateScroll(l);
  return 0;
}

LRESULT OnSetFont(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  l.Font = reinterpret_cast<HFONT>(wParam);
  // Owner-drawn lists keep the height the parent gave them, whatever the font.
  if (!OwnerDraw(l)) l.ItemHeight = FontHeight(l.Font);
  UpdateScroll(l);
  if (lParam) InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSize(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A larger window lowers MaxTop. With 10 items and Top = 4, growing from 6 to 8 visible items
  // moves the top to 2, so no gap opens at the end.
  l.Top = std::clamp(l.Top, 0, MaxTop(l));
  UpdateScroll(l);
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetFocus(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Set before the item is invalidated, since DrawItem reads it to decide on the focus rectangle.
  l.Focused = true;
  InvalidateItem(l, l.Caret);
  Notify(l, LBN_SETFOCUS);
  return 0;
}

LRESULT OnKillFocus(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  l.Focused = false;
  InvalidateItem(l, l.Caret);
  Notify(l, LBN_KILLFOCUS);
  return 0;
}

LRESULT OnKeyDown(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // With this style the parent sees the key first, together with the caret index.
  if (StyleOf(wnd) & LBS_WANTKEYBOARDINPUT) {
    HWND parent = GetParent(wnd);
    LRESULT r = parent ? SendMessage(parent, 0x002E /* WM_VKEYTOITEM */, MAKEWPARAM(WORD(wParam), WORD(l.Caret)),
                                     reinterpret_cast<LPARAM>(wnd))
                       : -1;
    // -2 means that the parent has dealt with the key completely. The message may also have led it
    // to destroy the list.
    if (!Get(wnd) || r == -2) return 0;
  }
  KeyDown(l, wParam);
  return 0;
}

LRESULT OnButtonDown(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (GetFocus() != wnd) SetFocus(wnd);
  // Taking the focus notifies the parent, which may have closed the list.
  if (!Get(wnd)) return 0;
  bool outside = false;
  const int i = IndexAt(l, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
  // A press below the last item selects nothing but captures the mouse, so the user can drag up
  // into the items from there.
  if (outside && i == Count(l) - 1 && GET_Y_LPARAM(lParam) >= 0) {
    SetCapture(wnd);
    l.Tracking = true;
    return 0;
  }
  MoveTo(l, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, false);
  // MoveTo may have reported a selection change, and the capture must not be taken for a list that
  // is gone.
  if (!Get(wnd)) return 0;
  SetCapture(wnd);
  l.Tracking = true;
  return 0;
}

LRESULT OnMouseMove(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // With LBS_MULTIPLESEL a move would toggle items as the mouse crossed them, so dragging is left
  // out there.
  if (l.Tracking && GetCapture() == wnd && !(StyleOf(wnd) & LBS_MULTIPLESEL)) {
    bool outside = false;
    const int i = IndexAt(l, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
    const int cur = MultiSel(l) ? l.Caret : l.Cur;
    // With extended selection a drag acts like Shift, stretching the range from the anchor set by
    // the press. The comparison with the current item avoids repeated work while the mouse stays
    // on it.
    if (i != cur && Valid(l, i)) MoveTo(l, i, MultiSel(l), false, false);
  }
  return 0;
}

LRESULT OnLButtonUp(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (l.Tracking) {
    l.Tracking = false;
    if (GetCapture() == wnd) ReleaseCapture();
  }
  return 0;
}

LRESULT OnButtonDblClk(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool outside = false;
  const int i = IndexAt(l, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
  if (!outside) Notify(l, LBN_DBLCLK);
  (void)i;
  return 0;
}

LRESULT OnMouseWheel(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  // One notch moves three items, and turning away from the user gives a positive delta and so a
  // lower top: a delta of 240 is two notches, or six items up.
  SetTop(l, l.Top - notches * 3);
  return 0;
}

LRESULT OnScroll(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int top = l.Top;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= Visible(l); break;
    case SB_PAGEDOWN: top += Visible(l); break;
    case SB_TOP: top = 0; break;
    // Beyond the last valid top; SetTop brings it back to MaxTop.
    case SB_BOTTOM: top = Count(l); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = int16_t(HIWORD(wParam)); break;
    default: return 0;
  }
  SetTop(l, top);
  return 0;
}

LRESULT OnHScroll(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int w = Client(wnd).Width();
  int x = l.XOffset;
  switch (LOWORD(wParam)) {
    case SB_LINELEFT: x -= 8; break;
    case SB_LINERIGHT: x += 8; break;
    case SB_PAGELEFT: x -= w; break;
    case SB_PAGERIGHT: x += w; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: x = int16_t(HIWORD(wParam)); break;
    default: return 0;
  }
  // The offset ends where the right edge of the contents meets that of the window: an extent of
  // 300 in a width of 200 allows 0 to 100. Contents that fit give 0.
  l.XOffset = std::clamp(x, 0, std::max(0, l.HorzExtent - w));
  UpdateScroll(l);
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnInsertString(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int at = int(static_cast<intptr_t>(wParam));
  // A position past the end is refused, while -1 passes and appends. The list is not sorted here,
  // even with LBS_SORT.
  if (at > Count(l)) return LB_ERR;
  return Insert(l, at, lParam, false);
}

LRESULT OnDeleteString(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(l, i)) return LB_ERR;
  Delete(l, i);
  // The answer is the number of items left.
  return Count(l);
}

LRESULT OnResetContent(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The indexes below have to go with the items they named. Font, item height and horizontal
  // extent are kept.
  l.Items.clear();
  l.Cur = -1;
  l.Caret = 0;
  l.Anchor = -1;
  l.Top = 0;
  UpdateScroll(l);
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnGetText(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(l, i)) return LB_ERR;
  if (!HasStrings(l)) {
    // Without texts the caller gets the data value itself in the buffer, and its size in bytes as
    // the length.
    if (lParam) *reinterpret_cast<ULONG_PTR*>(lParam) = l.Items[size_t(i)].Data;
    return sizeof(ULONG_PTR);
  }
  return CopyText(l.Items[size_t(i)].Text, lParam);
}

LRESULT OnGetTextLen(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(l, i)) return LB_ERR;
  // The length does not count the terminating zero.
  return HasStrings(l) ? LRESULT(l.Items[size_t(i)].Text.size()) : LRESULT(sizeof(ULONG_PTR));
}

LRESULT OnGetItemData(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  return Valid(l, i) ? LRESULT(l.Items[size_t(i)].Data) : LB_ERR;
}

LRESULT OnSetItemData(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(l, i)) return LB_ERR;
  l.Items[size_t(i)].Data = ULONG_PTR(lParam);
  return TRUE;
}

// For single selection lists. A change made through this message sends no LBN_SELCHANGE; that is
// kept for the user's input.
LRESULT OnSetCurSel(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (MultiSel(l)) return LB_ERR;
  const int i = int(static_cast<intptr_t>(wParam));
  if (!Valid(l, i)) {
    // An index out of range, including -1, clears the selection and answers LB_ERR.
    Select(l, l.Cur, false);
    return i == -1 ? LB_ERR : LB_ERR;
  }
  Select(l, i, true);
  SetCaret(l, i);
  EnsureVisible(l, i);
  return i;
}

LRESULT OnSetSel(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!MultiSel(l)) return LB_ERR;
  const int i = int(lParam);
  // Index -1 stands for the whole list; wParam says whether to select or to clear.
  if (i == -1) {
    for (int k = 0; k < Count(l); ++k) Select(l, k, wParam != 0);
    return 0;
  }
  if (!Valid(l, i)) return LB_ERR;
  Select(l, i, wParam != 0);
  if (wParam) SetCaret(l, i);
  return 0;
}

LRESULT OnGetSel(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(l, i)) return LB_ERR;
  return IsSelected(l, i) ? 1 : 0;
}

LRESULT OnGetSelCount(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!MultiSel(l)) return LB_ERR;
  return std::count_if(l.Items.begin(), l.Items.end(), [](const TItem& it) { return it.Selected; });
}

// Writes the selected indexes in rising order, at most wParam of them, and returns how many it
// found up to that limit.
LRESULT OnGetSelItems(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!MultiSel(l)) return LB_ERR;
  auto* out = reinterpret_cast<int*>(lParam);
  int n = 0;
  for (int k = 0; k < Count(l) && n < int(wParam); ++k)
    if (l.Items[size_t(k)].Selected) {
      if (out) out[n] = k;
      ++n;
    }
  return n;
}

LRESULT OnSelItemRange(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!MultiSel(l)) return LB_ERR;
  // First and last index come as two 16-bit halves; SelectRange cuts off what lies beyond the
  // list.
  SelectRange(l, LOWORD(lParam), HIWORD(lParam), wParam != 0);
  return 0;
}

LRESULT OnSelItemRangeEx(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!MultiSel(l)) return LB_ERR;
  const int a = int(wParam), b = int(lParam);
  // The order of the ends carries the meaning: 2 and 5 select items 2 to 5, while 5 and 2 clear
  // the same items.
  if (a <= b)
    SelectRange(l, a, b, true);
  else
    SelectRange(l, b, a, false);
  return 0;
}

LRESULT OnSetAnchorIndex(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!Valid(l, int(wParam))) return LB_ERR;
  l.Anchor = int(wParam);
  return 0;
}

LRESULT OnSetCaretIndex(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(l, i)) return LB_ERR;
  SetCaret(l, i);
  // lParam 0 also scrolls the item into view; nonzero moves the caret alone.
  if (!lParam) EnsureVisible(l, i);
  return 0;
}

LRESULT OnSetTopIndex(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  // 0 is accepted for an empty list. A valid index beyond MaxTop is accepted too, but SetTop stops
  // at MaxTop.
  if (i < 0 || (i >= Count(l) && Count(l) > 0)) return LB_ERR;
  SetTop(l, i);
  return 0;
}

LRESULT OnGetItemRect(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  // An empty list still answers for item 0, so a caller can learn where the first item would go.
  if (!lParam || (!Valid(l, i) && !(i == 0 && Count(l) == 0))) return LB_ERR;
  *reinterpret_cast<RECT*>(lParam) = ItemRect(l, i);
  return 1;
}

LRESULT OnItemFromPoint(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  bool outside = false;
  const int i = IndexAt(l, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
  // The index is in the low word, and 1 in the high word says that the point is on no item or
  // outside the window.
  return LRESULT(MAKELONG(WORD(i), WORD(outside ? 1 : 0)));
}

LRESULT OnGetItemHeight(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (Variable(l)) return Valid(l, i) ? HeightOf(l, i) : LB_ERR;
  return l.ItemHeight;
}

LRESULT OnSetItemHeight(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int h = LOWORD(lParam);
  // The same limit of 255 that MeasureItem applies to the parent's answer.
  if (h <= 0 || h > 255) return LB_ERR;
  if (Variable(l)) {
    const int i = int(wParam);
    if (!Valid(l, i)) return LB_ERR;
    // With variable heights the message concerns one item; otherwise wParam is ignored and the
    // height holds for the list.
    l.Items[size_t(i)].Height = h;
  } else {
    l.ItemHeight = h;
  }
  // Other heights change how many items fit, and with that MaxTop.
  l.Top = std::clamp(l.Top, 0, MaxTop(l));
  UpdateScroll(l);
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetHorizontalExtent(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  l.HorzExtent = int(wParam);
  // A smaller extent may leave the old offset too far right.
  l.XOffset = std::clamp(l.XOffset, 0, std::max(0, l.HorzExtent - Client(wnd).Width()));
  if (l.HScroll) {
    // Set here directly because UpdateScroll skips an extent of 0, and the bar would then stay as
    // it was. The range 0 to 0 lets it disappear.
    SCROLLINFO si{sizeof(si), SIF_ALL, 0, std::max(0, l.HorzExtent - 1), UINT(std::max(1, Client(wnd).Width())),
                  l.XOffset,  0};
    SetScrollInfo(wnd, SB_HORZ, &si, TRUE);
  }
  InvalidateRect(wnd, nullptr, TRUE);
  return 0;
}

LRESULT OnFindString(TList& l, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const String text = HasStrings(l) ? String(lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"") : String();
  int i;
  if (!HasStrings(l)) {
    i = int(LB_ERR);
    const int n = Count(l);
    for (int k = 1; k <= n && i < 0; ++k) {
      // Adding n keeps the remainder from going negative for a start of -1: with 4 items and k =
      // 1, (-1 + 1 + 4) % 4 is 0. As in Find, the start item comes last.
      const int j = (int(static_cast<intptr_t>(wParam)) + k + n) % n;
      if (l.Items[size_t(j)].Data == ULONG_PTR(lParam)) i = j;
    }
  } else {
    i = Find(l, int(static_cast<intptr_t>(wParam)), text, msg == LB_FINDSTRINGEXACT);
  }
  if (msg == LB_SELECTSTRING && i >= 0) {
    // LB_SELECTSTRING works with single selection only, so it fails here even though a match was
    // found.
    if (MultiSel(l)) return LB_ERR;
    Select(l, i, true);
    SetCaret(l, i);
    EnsureVisible(l, i);
  }
  return i;
}

LRESULT ListBoxProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TList* l = Get(wnd);
  if (msg == WM_NCCREATE) {
    l = new TList;
    l->Wnd = wnd;
    // Remembered now, because GetParent may give another answer or none later; NotifyTarget falls
    // back to it.
    l->NotifyWnd = GetParent(wnd);
    SetState(wnd, l);
    // A height to work with until WM_SETFONT or the measuring in OnCreate supplies another.
    l->ItemHeight = FontHeight(nullptr);
    // Read at creation because the system drops these style bits when a bar is hidden, and the bar
    // would then not come back.
    l->VScroll = StyleOf(wnd) & WS_VSCROLL;
    l->HScroll = StyleOf(wnd) & WS_HSCROLL;
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  if (!l) return DefWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return OnCreate(*l, wnd, msg, wParam, lParam);
    case WM_NCDESTROY: return FreeState(l, wnd, msg, wParam, lParam);
    // Inside a dialog this brings arrow keys and characters to the list instead of the dialog's
    // own navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: return OnSetFont(*l, wnd, msg, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(l->Font);
    case WM_SIZE: return OnSize(*l, wnd, msg, wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus(*l, wnd, msg, wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(*l, wnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*l, wnd, msg, wParam, Paint);
    case WM_KEYDOWN: return OnKeyDown(*l, wnd, msg, wParam, lParam);
    case WM_CHAR: Char(*l, char16_t(wParam)); return 0;
    case WM_SETREDRAW: return OnSetRedraw(wnd, wParam, lParam);
    case WM_LBUTTONDOWN: return OnButtonDown(*l, wnd, msg, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(*l, wnd, msg, wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(*l, wnd, msg, wParam, lParam);
    // Also reached when another window takes the mouse, so a drag does not go on without the
    // button.
    case WM_CAPTURECHANGED: l->Tracking = false; return 0;
    case WM_LBUTTONDBLCLK: return OnButtonDblClk(*l, wnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(*l, wnd, msg, wParam, lParam);
    case WM_VSCROLL: return OnScroll(*l, wnd, msg, wParam, lParam);
    case WM_HSCROLL: return OnHScroll(*l, wnd, msg, wParam, lParam);
    // The -1 appends unless LBS_SORT makes Insert look for the sorted place.
    case LB_ADDSTRING: return Insert(*l, -1, lParam, StyleOf(wnd) & LBS_SORT);
    case LB_INSERTSTRING: return OnInsertString(*l, wnd, msg, wParam, lParam);
    case LB_DELETESTRING: return OnDeleteString(*l, wnd, msg, wParam, lParam);
    case LB_RESETCONTENT: return OnResetContent(*l, wnd, msg, wParam, lParam);
    case LB_GETCOUNT: return Count(*l);
    case LB_GETTEXT: return OnGetText(*l, wnd, msg, wParam, lParam);
    case LB_GETTEXTLEN: return OnGetTextLen(*l, wnd, msg, wParam, lParam);
    case LB_GETITEMDATA: return OnGetItemData(*l, wnd, msg, wParam, lParam);
    case LB_SETITEMDATA: return OnSetItemData(*l, wnd, msg, wParam, lParam);
    case LB_SETCURSEL: return OnSetCurSel(*l, wnd, msg, wParam, lParam);
    // With multiple selection there is no single selected item, so the caret is returned, or
    // LB_ERR for an empty list.
    case LB_GETCURSEL: return MultiSel(*l) ? (Count(*l) ? l->Caret : LB_ERR) : (l->Cur < 0 ? LB_ERR : l->Cur);
    case LB_SETSEL: return OnSetSel(*l, wnd, msg, wParam, lParam);
    case LB_GETSEL: return OnGetSel(*l, wnd, msg, wParam, lParam);
    case LB_GETSELCOUNT: return OnGetSelCount(*l, wnd, msg, wParam, lParam);
    case LB_GETSELITEMS: return OnGetSelItems(*l, wnd, msg, wParam, lParam);
    case LB_SELITEMRANGE: return OnSelItemRange(*l, wnd, msg, wParam, lParam);
    case LB_SELITEMRANGEEX: return OnSelItemRangeEx(*l, wnd, msg, wParam, lParam);
    case LB_SETANCHORINDEX: return OnSetAnchorIndex(*l, wnd, msg, wParam, lParam);
    case LB_GETANCHORINDEX: return l->Anchor;
    case LB_SETCARETINDEX: return OnSetCaretIndex(*l, wnd, msg, wParam, lParam);
    case LB_GETCARETINDEX: return l->Caret;
    case LB_SETTOPINDEX: return OnSetTopIndex(*l, wnd, msg, wParam, lParam);
    case LB_GETTOPINDEX: return l->Top;
    case LB_GETITEMRECT: return OnGetItemRect(*l, wnd, msg, wParam, lParam);
    case LB_ITEMFROMPOINT: return OnItemFromPoint(*l, wnd, msg, wParam, lParam);
    case LB_GETITEMHEIGHT: return OnGetItemHeight(*l, wnd, msg, wParam, lParam);
    case LB_SETITEMHEIGHT: return OnSetItemHeight(*l, wnd, msg, wParam, lParam);
    case LB_SETHORIZONTALEXTENT: return OnSetHorizontalExtent(*l, wnd, msg, wParam, lParam);
    case LB_GETHORIZONTALEXTENT: return l->HorzExtent;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: return OnFindString(*l, wnd, msg, wParam, lParam);
    case LB_SETCOLUMNWIDTH:
    case LB_SETTABSTOPS: return TRUE;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlListBox

namespace qvCtl {
void RegisterListBox() {
  using namespace qvCtlListBox;
  WNDCLASSW wc{};
  // Without CS_DBLCLKS the list would get no WM_LBUTTONDBLCLK and could not send LBN_DBLCLK.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &ListBoxProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_LISTBOX;
  RegisterClass(&wc);
}
}  // namespace qvCtl
