// The list view's window procedure: each message to a handler of the view's
// state, from the list view's items and columns to its colours and search.

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Clock.h"
#include "core/Strings.h"
#include "platform/WinText.h"
#include "platform/controls/ListViewPrivate.h"

namespace qvListView {
namespace {

// The header starts at zero size; Relayout places it once its handle is stored. Until then
// v.Header is null, so OnNotify drops whatever the new header sends while it is being created.
LRESULT OnCreate(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // the header is a child of its own, announced to whoever watches the list view's children
  HWND header = CreateWindowEx(0, WC_HEADER, u"", WS_CHILD | HDS_HORZ | HDS_BUTTONS | HDS_FULLDRAG, 0, 0, 0, 0, wnd,
                               reinterpret_cast<HMENU>(kHeaderId), 0, nullptr);
  // Creating a child sends WM_PARENTNOTIFY up the window chain, and code there may destroy the
  // list view. Once Get returns null, v must not be touched, so the header's handle is stored
  // after this test, and -1 makes the creation fail. The same test follows other calls in these
  // handlers that run outside code.
  if (!Get(wnd)) return -1;
  v.Header = header;
  Relayout(v);
  return 0;
}

LRESULT OnSetFont(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  v.Font = reinterpret_cast<HFONT>(wParam);
  if (v.Header) SendMessage(v.Header, WM_SETFONT, wParam, lParam);
  if (Get(wnd)) Relayout(v);
  return 0;
}

// Only a changed view type resets the scroll position, because Top counts rows in report and list
// view while Origin is a distance in the icon views. Going from LVS_REPORT (1) to LVS_LIST (3)
// gives 1 ^ 3 = 2, which lies inside LVS_TYPEMASK. Other style bits just need a new layout, and a
// changed extended window style is ignored.
LRESULT OnStyleChanged(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam == WPARAM(GWL_STYLE)) {
    auto* ss = reinterpret_cast<const STYLESTRUCT*>(lParam);
    if ((ss->styleOld ^ ss->styleNew) & LVS_TYPEMASK) {
      v.Top = 0;
      v.XOffset = 0;
      v.Origin = {0, 0};
      Arrange(v);
    }
    Relayout(v);
  }
  return 0;
}

LRESULT OnFocusChange(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  v.Focused = msg == WM_SETFOCUS;
  FocusNotice(wnd, msg);
  return 0;
}

// Relays the header's notices to the parent and then brings the list view's own columns into line.
// Notices from other children end here with 0. The parent's answer is also the header's answer, so
// a refusal by the parent reaches the header unchanged.
LRESULT OnNotify(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr || hdr->hwndFrom != v.Header) return 0;
  auto* nm = reinterpret_cast<NMHEADERW*>(lParam);
  // the list view's parent hears its header first, and may refuse what it asks
  HWND parent = GetParent(wnd);
  const LRESULT answer = parent ? SendMessage(parent, WM_NOTIFY, wParam, lParam) : 0;
  if (!Get(wnd)) return answer;
  switch (hdr->code) {
    case HDN_ITEMCHANGEDW:
      // The header sends this for other changes too, so the width is read only when HDI_WIDTH says
      // it is there. The index is checked against v.Columns because the header and the vector are
      // changed one after the other, not together.
      if (nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 && nm->iItem < int(v.Columns.size())) {
        v.Columns[size_t(nm->iItem)].Width = nm->pitem->cxy;
        Relayout(v);
      }
      break;
    case HDN_ENDDRAG:
      // the header puts the column in its new place when this returns; the rows follow at the next paint
      if (!answer) InvalidateRect(wnd, nullptr, TRUE);
      break;
    case HDN_ITEMCLICKW: {
      // With LVS_NOSORTHEADER the parent still gets the header's raw click above, but no
      // LVN_COLUMNCLICK.
      if (StyleOf(wnd) & LVS_NOSORTHEADER) break;
      NMLISTVIEW lv{};
      // A column click belongs to no row, so iItem is -1 and iSubItem carries the column.
      lv.iItem = -1;
      lv.iSubItem = nm->iItem;
      Notify(v, &lv.hdr, LVN_COLUMNCLICK);
      break;
    }
    default: break;
  }
  return answer;
}

// Letters typed within this time of each other make one search string.
constexpr DWORD kSearchTimeout = 1000;

// Adds the letter to the search string, then moves the focus to the next row whose first-column
// text begins with it. Rows are tried in a ring: with 5 rows and row 3 focused, a first letter
// tries 4, 0, 1, 2 and then 3 itself.
LRESULT OnChar(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Control characters such as Backspace, Enter and Escape end the search. A space is 0x20 and
  // counts as part of the string.
  if (wParam < 0x20) {
    v.Search.clear();
    return 0;
  }
  const DWORD now = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
  // gives 0x200, or 512 ms. A gap of exactly 1000 ms still continues the string.
  if (v.Search.empty() || now - v.SearchTime > kSearchTimeout) v.Search.clear();
  v.SearchTime = now;
  v.Search += char16_t(wParam);
  // The loop below takes a remainder by the row count, so an empty list stops here. The letter
  // stays in the search string all the same.
  if (Count(v) == 0) return 0;
  // A first letter looks past the focused row; a longer string may still match it.
  const int from = FocusedItem(v);
  // With no focused row, from is -1 and both branches start at row 0.
  const int begin = v.Search.size() == 1 ? from + 1 : std::max(from, 0);
  for (int k = 0; k < Count(v); ++k) {
    const int i = (begin + k) % Count(v);
    const String t = TextOf(v, i, 0);
    // Getting the text can run the parent's code, so the state is checked again before v.Search is
    // read.
    if (!Get(wnd)) return 0;
    if (t.size() >= v.Search.size() && SameText(t.substr(0, v.Search.size()), v.Search)) {
      MoveFocus(v, i, false, false);
      break;
    }
  }
  return 0;
}

// Returns the length without the closing zero. A null buffer asks for the length alone, so a
// caller can first measure and then pass room for that many characters plus one; no buffer size
// comes with the message. A string older than the typing timeout counts as gone, though OnChar is
// what clears it.
LRESULT OnGetSearchString(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (v.Search.empty() || GetTickCount() - v.SearchTime > kSearchTimeout) return 0;
  if (auto* out = reinterpret_cast<LPWSTR>(lParam)) {
    std::copy(v.Search.begin(), v.Search.end(), out);
    out[v.Search.size()] = 0;
  }
  return LRESULT(v.Search.size());
}

// A null array or a count of 0 removes the work areas, since assigning an empty range clears the
// vector. The count is held between 0 and LV_MAX_WORKAREAS.
LRESULT OnSetWorkAreas(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto* rects = reinterpret_cast<const RECT*>(lParam);
  const int n = rects ? std::clamp(int(wParam), 0, LV_MAX_WORKAREAS) : 0;
  v.WorkAreas.assign(rects, rects + n);
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetWorkAreas(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* rects = reinterpret_cast<RECT*>(lParam);
  if (!rects) return FALSE;
  // Copies no more than the caller asked for and no more than are stored. With 2 stored and 5
  // asked for, the last 3 rectangles of the caller's array stay as they were.
  const size_t n = std::min(size_t(std::max(0, int(wParam))), v.WorkAreas.size());
  std::copy(v.WorkAreas.begin(), v.WorkAreas.begin() + std::ptrdiff_t(n), rects);
  return TRUE;
}

// In owner-data mode Items has one entry per row to hold its state, while the parent has the
// content. Resizing keeps the entries of the rows that remain. Going from 100 rows to 10 turns a
// Hot of 40 into -1 and leaves a Mark of 5 alone.
LRESULT OnSetItemCount(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Without owner data the count is only a hint of how many rows will come.
  if (!OwnerData(v)) return TRUE;
  const int n = std::max(0, int(wParam));
  if (v.Edit) EndEdit(v, true);
  v.Items.resize(size_t(n));
  // Top is limited after the resize, so that MaxTop works from the new row count.
  if (v.Top > MaxTop(v)) v.Top = MaxTop(v);
  if (v.Hot >= n) v.Hot = -1;
  if (v.Mark >= n) v.Mark = -1;
  Relayout(v);
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

// An open label edit is ended and the focus taken before the click is handled. Both steps can run
// code of other windows, hence a state check after each. The message decides whether Click reports
// NM_CLICK or NM_RCLICK.
LRESULT OnButtonDown(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (v.Edit) EndEdit(v, false);
  if (!Get(wnd)) return 0;
  if (GetFocus() != wnd) SetFocus(wnd);
  if (!Get(wnd)) return 0;
  Click(v, lParam, wParam, msg == WM_LBUTTONDOWN ? NM_CLICK : NM_RCLICK);
  return 0;
}

LRESULT OnButtonDblClk(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  int sub = -1;
  const int i = HitTest(v, p, &flags, &sub);
  // The class has CS_DBLCLKS, so the second press of a quick pair arrives here instead of in
  // OnButtonDown. Without this line every second click of a fast series on a check box would be
  // lost.
  if (i >= 0 && (flags & LVHT_ONITEMSTATEICON) && (v.ExStyle & LVS_EX_CHECKBOXES)) ToggleCheck(v, i);
  if (!Get(wnd)) return 0;
  NMITEMACTIVATE nm{};
  // The notice also goes out for a double-click on empty space, with iItem -1. The sub-item is
  // raised from -1 to 0 in that case.
  nm.iItem = i;
  nm.iSubItem = std::max(0, sub);
  nm.ptAction = p;
  Notify(v, &nm.hdr, msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK);
  return 0;
}

// Hot tracking runs only under the three extended styles tested here. The parent is told when the
// item under the mouse changes, including a change to -1 on leaving the items.
LRESULT OnMouseMove(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (v.ExStyle & (LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE)) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    UINT flags = 0;
    int sub = -1;
    const int i = HitTest(v, p, &flags, &sub);
    if (i != v.Hot) {
      NMLISTVIEW nm{};
      nm.iItem = i;
      nm.iSubItem = std::max(0, sub);
      nm.ptAction = p;
      // A nonzero answer refuses the new hot item. Hot then keeps its old value, so the next move
      // over the same item asks the parent again.
      if (!Notify(v, &nm.hdr, LVN_HOTTRACK) && Get(wnd)) {
        v.Hot = i;
        InvalidateRect(wnd, nullptr, TRUE);
      }
    }
  }
  return 0;
}

// One-click activation shows the hand over an item, as over a link.
LRESULT OnSetCursor(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The low word is the hit-test code. Borders and scroll bars are left to DefWindowProc, which
  // also sets the class cursor where no item is hit.
  if (LOWORD(lParam) == HTCLIENT && (v.ExStyle & LVS_EX_ONECLICKACTIVATE)) {
    POINT p;
    // WM_SETCURSOR carries no mouse position, so it is read from the system and converted to
    // client coordinates for HitTest.
    GetCursorPos(&p);
    ScreenToClient(wnd, &p);
    UINT flags = 0;
    int sub = -1;
    if (HitTest(v, p, &flags, &sub) >= 0 && (flags & LVHT_ONITEM)) {
      SetCursor(LoadCursor(0, MAKEINTRESOURCEW(IDC_HAND)));
      return TRUE;
    }
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT OnMouseWheel(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Turning the wheel away from the user gives a positive delta, and the minus signs below make
  // that a scroll towards the start. One notch of 120 in report view with 20-pixel rows scrolls by
  // -60, which is three rows.
  const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  if (ViewOf(v) == LVS_LIST)
    ScrollBy(v, -notches * ListColumnWidth(v), 0);
  else if (ViewOf(v) == LVS_REPORT)
    ScrollBy(v, 0, -notches * 3 * RowHeight(v));
  else
    ScrollBy(v, 0, -notches * CellHeight(v));
  return 0;
}

// Works out the current and the target position in pixels and passes the difference to ScrollBy.
// The units behind them differ by view: Top is a row index in report and list view, whereas
// XOffset and Origin are used as they are.
LRESULT OnScroll(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool vert = msg == WM_VSCROLL;
  const WORD code = LOWORD(wParam);
  const int pos = int16_t(HIWORD(wParam));
  const DWORD view = ViewOf(v);
  const TRect c = Client(wnd);
  int line, page, cur;
  if (view == LVS_REPORT && vert) {
    line = RowHeight(v);
    // Only whole rows make up a page, and at least one. With a 210-pixel client, a 24-pixel header
    // and 20-pixel rows, 186 / 20 gives 9 rows, so a page is 180 pixels.
    page = std::max(1, (c.Height() - HeaderHeight(v)) / line) * line;
    cur = v.Top * line;
  } else if (view == LVS_LIST && !vert) {
    line = ListColumnWidth(v);
    page = std::max(1, c.Width() / std::max(1, line)) * line;
    // List view scrolls by whole columns, so the row index is first rounded down to its column.
    // With Top 25, 10 rows per column and columns 200 pixels wide, this gives 2 * 200 = 400.
    cur = (v.Top / RowsPerColumn(v)) * line;
  } else if (view == LVS_REPORT || view == LVS_LIST) {
    line = 8;
    page = c.Width();
    cur = v.XOffset;
    // List view reaches this branch with WM_VSCROLL alone, and it does not scroll vertically.
    if (view == LVS_LIST) return 0;
  } else {
    line = vert ? CellHeight(v) / 2 : CellWidth(v) / 2;
    page = vert ? c.Height() : c.Width();
    cur = vert ? v.Origin.Y : v.Origin.X;
  }
  int to = cur;
  switch (code) {
    case SB_LINEUP: to -= line; break;
    case SB_LINEDOWN: to += line; break;
    case SB_PAGEUP: to -= page; break;
    case SB_PAGEDOWN: to += page; break;
    case SB_TOP: to = 0; break;
    // The target is simply set far off, at 16,777,216; this handler does not limit it before
    // calling ScrollBy.
    case SB_BOTTOM: to = 1 << 24; break;
    case SB_THUMBPOSITION:
    // The thumb position counts rows in a vertical report scroll and columns in list view, so it
    // is multiplied by line. In the other cases it is already in pixels.
    case SB_THUMBTRACK: to = (view == LVS_REPORT && vert) ? pos * line : (view == LVS_LIST ? pos * line : pos); break;
    default: return 0;
  }
  ScrollBy(v, vert ? 0 : to - cur, vert ? to - cur : 0);
  return 0;
}

// Inserts the column into v.Columns, opens a matching gap in the rows, and then updates the
// header. An index past the end appends: 99 with 3 columns becomes 3, and the index really used is
// returned. Fields not named in the mask keep the defaults of TColumn.
LRESULT OnInsertColumn(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
  if (!c) return -1;
  const int at = std::clamp(int(wParam), 0, int(v.Columns.size()));
  TColumn col;
  if (c->mask & LVCF_FMT) col.Fmt = c->fmt;
  if (c->mask & LVCF_WIDTH) col.Width = std::max(0, c->cx);
  if ((c->mask & LVCF_TEXT) && c->pszText) col.Text = c->pszText;
  if (c->mask & LVCF_SUBITEM) col.SubItem = c->iSubItem;
  if (c->mask & LVCF_IMAGE) col.Image = c->iImage;
  // the first column is always left-aligned
  if (at == 0) col.Fmt &= ~LVCFMT_JUSTIFYMASK;
  v.Columns.insert(v.Columns.begin() + at, col);
  // Sub-item data moves along with its column: {a, b, c} with a column inserted at 1 becomes {a,
  // new, b, c}. Entry 0 is the item's own label and stays first even when the column goes in at 0.
  // Rows with fewer entries are left short, so readers must check the size of Subs.
  for (auto& it : v.Items)
    if (int(it.Subs.size()) > at && at > 0) it.Subs.insert(it.Subs.begin() + at, TSubItem{});
  SyncHeaderColumn(v, at, true);
  if (Get(wnd)) Relayout(v);
  return at;
}

// The reverse of OnInsertColumn: deleting column 2 turns {a, b, c, d} into {a, b, d}. Deleting
// column 0 leaves the sub-items alone, because entry 0 is the item's label.
LRESULT OnDeleteColumn(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int col = int(wParam);
  if (col < 0 || col >= int(v.Columns.size())) return FALSE;
  v.Columns.erase(v.Columns.begin() + col);
  for (auto& it : v.Items)
    if (col > 0 && int(it.Subs.size()) > col) it.Subs.erase(it.Subs.begin() + col);
  if (v.Header) SendMessage(v.Header, HDM_DELETEITEM, WPARAM(col), 0);
  if (Get(wnd)) Relayout(v);
  return TRUE;
}

LRESULT OnGetColumn(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* c = reinterpret_cast<LVCOLUMNW*>(lParam);
  const int col = int(wParam);
  if (!c || col < 0 || col >= int(v.Columns.size())) return FALSE;
  const TColumn& src = v.Columns[size_t(col)];
  if (c->mask & LVCF_FMT) c->fmt = src.Fmt;
  if (c->mask & LVCF_WIDTH) c->cx = src.Width;
  if (c->mask & LVCF_SUBITEM) c->iSubItem = src.SubItem;
  if (c->mask & LVCF_IMAGE) c->iImage = src.Image;
  if (c->mask & LVCF_ORDER) {
    const std::vector<int> order = ColumnOrder(v);
    // The order lists column indexes from left to right, so the place of col in it is its display
    // position. With order {2, 0, 1}, column 0 is at position 1.
    c->iOrder = int(std::find(order.begin(), order.end(), col) - order.begin());
  }
  if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0) {
    // One place is kept for the closing zero, so a longer title is cut: "Filename" with room for 5
    // gives "File". The text goes into the caller's own buffer.
    const size_t n = std::min<size_t>(src.Text.size(), size_t(c->cchTextMax) - 1);
    std::copy_n(src.Text.data(), n, c->pszText);
    c->pszText[n] = 0;
  }
  return TRUE;
}

// Changes just the fields named in the mask, then passes the column on to the header. Column 0
// loses its justification bits here as it does on insertion, so a later change cannot move it from
// the left.
LRESULT OnSetColumn(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* c = reinterpret_cast<const LVCOLUMNW*>(lParam);
  const int col = int(wParam);
  if (!c || col < 0 || col >= int(v.Columns.size())) return FALSE;
  TColumn& dst = v.Columns[size_t(col)];
  if (c->mask & LVCF_FMT) dst.Fmt = col == 0 ? (c->fmt & ~LVCFMT_JUSTIFYMASK) : c->fmt;
  if ((c->mask & LVCF_TEXT) && c->pszText) dst.Text = c->pszText;
  if (c->mask & LVCF_SUBITEM) dst.SubItem = c->iSubItem;
  if (c->mask & LVCF_IMAGE) dst.Image = c->iImage;
  if (c->mask & LVCF_WIDTH) dst.Width = std::max(0, c->cx);
  SyncHeaderColumn(v, col, false);
  if (Get(wnd)) Relayout(v);
  return TRUE;
}

LRESULT OnGetColumnWidth(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int col = int(wParam);
  // In list view the columns share one width and have nothing to do with v.Columns, so the index
  // is not looked at.
  if (ViewOf(v) == LVS_LIST) return ListColumnWidth(v);
  if (col < 0 || col >= int(v.Columns.size())) return 0;
  return v.Columns[size_t(col)].Width;
}

// Inserts a whole row and returns the index it got, which can differ from the one asked for when
// the list sorts itself. An index past the end appends, and a sub-item cannot be inserted this
// way.
LRESULT OnInsertItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<const LVITEMW*>(lParam);
  if (!it || it->iSubItem != 0 || it->iItem < 0) return -1;
  int at = std::min(it->iItem, Count(v));
  const DWORD st = StyleOf(wnd);
  if ((st & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && (it->mask & LVIF_TEXT) && it->pszText &&
      it->pszText != LPSTR_TEXTCALLBACKW) {
    const String text = it->pszText;
    at = 0;
    // Walks up to the first row that belongs after the new text. With "b" and "d" in an ascending
    // list, "c" passes "b" and stops at index 1. Equal texts are passed over, so a new row follows
    // its equals.
    while (at < Count(v)) {
      const int cmp = AnsiCompareText(v.Items[size_t(at)].Subs[0].Text, text);
      if ((st & LVS_SORTASCENDING) ? cmp > 0 : cmp < 0) break;
      ++at;
    }
  }
  TItem item;
  if (v.ExStyle & LVS_EX_CHECKBOXES) item.State = INDEXTOSTATEIMAGEMASK(1);
  v.Items.insert(v.Items.begin() + at, item);
  // These are plain indexes, so those at or behind the new row move up by one to stay on the same
  // item. A value of -1 for none is below at and stays.
  if (v.Hot >= at) ++v.Hot;
  if (v.Mark >= at) ++v.Mark;
  if (v.Editing >= at) ++v.Editing;
  LVITEMW copy = *it;
  copy.iItem = at;
  const UINT stateMask = copy.stateMask;
  const UINT state = copy.state;
  // The state is taken out of what ApplyItem sees and written directly afterwards. Only bits in
  // the caller's state mask change, so an unchecked row (0x1000) inserted as selected (0x2)
  // becomes 0x1002 and keeps its check box.
  copy.mask &= ~LVIF_STATE;
  ApplyItem(v, copy);
  // the state is the item's own from the start: no change notices for it
  if (it->mask & LVIF_STATE) v.Items[size_t(at)].State = (v.Items[size_t(at)].State & ~stateMask) | (state & stateMask);
  if (ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON) Arrange(v);
  UpdateScroll(v);
  InvalidateRect(wnd, nullptr, TRUE);
  // The parent hears of the row once its data is stored and the view has been updated, so it can
  // query the new index from within the notice.
  NMLISTVIEW nm{};
  nm.iItem = at;
  nm.lParam = v.Items[size_t(at)].Param;
  Notify(v, &nm.hdr, LVN_INSERTITEM);
  return at;
}

LRESULT OnDeleteItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(v, i)) return FALSE;
  DeleteAt(v, i);
  return TRUE;
}

LRESULT OnDeleteAllItems(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  NMLISTVIEW nm{};
  nm.iItem = -1;
  // a TRUE answer spares the per-item notices
  const bool quiet = Notify(v, &nm.hdr, LVN_DELETEALLITEMS) != 0;
  if (!Get(wnd)) return FALSE;
  if (v.Edit) EndEdit(v, true);
  if (!Get(wnd)) return FALSE;
  if (!quiet)
    while (Count(v) > 0) {
      DeleteAt(v, 0);
      if (!Get(wnd)) return FALSE;
    }
  v.Items.clear();
  v.Top = v.XOffset = 0;
  v.Origin = {0, 0};
  v.Hot = v.Mark = -1;
  // the header goes back with the rows
  Relayout(v);
  return TRUE;
}

LRESULT OnGetItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<LVITEMW*>(lParam);
  if (!it || !Valid(v, it->iItem)) return FALSE;
  TItem& item = v.Items[size_t(it->iItem)];
  if (it->mask & LVIF_TEXT) CopyText(TextOf(v, it->iItem, it->iSubItem), *it);
  if (!Get(wnd)) return FALSE;
  // A sub-item has just a text and an image to give; param, state and indent belong to the whole
  // row. An entry missing from a short Subs answers -1 as its image.
  if (it->iSubItem > 0) {
    if (it->mask & LVIF_IMAGE)
      it->iImage = it->iSubItem < int(item.Subs.size()) ? item.Subs[size_t(it->iSubItem)].Image : -1;
    return TRUE;
  }
  if (it->mask & LVIF_IMAGE) it->iImage = item.Image;
  if (it->mask & LVIF_PARAM) it->lParam = item.Param;
  // Only the bits the caller named in stateMask come back, so a mask of 0 gives a state of 0.
  if (it->mask & LVIF_STATE) it->state = item.State & it->stateMask;
  if (it->mask & LVIF_INDENT) it->iIndent = item.Indent;
  return TRUE;
}

LRESULT OnSetItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<const LVITEMW*>(lParam);
  return it && ApplyItem(v, *it) ? TRUE : FALSE;
}

// The row comes in wParam, and whatever iItem and mask hold in the caller's structure is
// overridden. The caller's structure is const, so a copy is changed.
LRESULT OnSetItemText(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<const LVITEMW*>(lParam);
  if (!it) return FALSE;
  LVITEMW copy = *it;
  copy.iItem = int(wParam);
  copy.mask = LVIF_TEXT;
  return ApplyItem(v, copy) ? TRUE : FALSE;
}

LRESULT OnGetItemText(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<LVITEMW*>(lParam);
  if (!it || !Valid(v, int(wParam))) return 0;
  return CopyText(TextOf(v, int(wParam), it->iSubItem), *it);
}

LRESULT OnSetItemState(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<const LVITEMW*>(lParam);
  if (!it) return FALSE;
  const int i = int(static_cast<intptr_t>(wParam));
  // A negative index is let through on purpose, because this message uses -1 to mean all items.
  // SetState receives it unchanged.
  if (i >= 0 && !Valid(v, i)) return FALSE;
  SetState(v, i, it->state, it->stateMask);
  return TRUE;
}

LRESULT OnGetItemState(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  return Valid(v, i) ? LRESULT(v.Items[size_t(i)].State & UINT(lParam)) : 0;
}

LRESULT OnGetNextItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int start = int(static_cast<intptr_t>(wParam));
  const UINT flags = UINT(LOWORD(lParam));
  const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  const UINT direction = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
  if (direction) return NextInDirection(v, start, direction, want);
  // The search starts behind the given row, so a caller can walk the matches by passing each
  // result back until it gets -1; starting with -1 includes row 0. A row must have all the wanted
  // bits, and with none wanted the next row matches whatever its state.
  for (int i = std::max(-1, start) + 1; i < Count(v); ++i)
    if ((v.Items[size_t(i)].State & want) == want) return i;
  return -1;
}

LRESULT OnSetSelectionMark(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int old = v.Mark;
  v.Mark = int(lParam);
  return old;
}

LRESULT OnGetItemRect(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  const int i = int(wParam);
  if (!r || !Valid(v, i)) return FALSE;
  *r = PartRect(v, i, r->Left);
  return TRUE;
}

// The rectangle is input as well as output: Left holds the part wanted and Top the sub-item. Both
// must be read before the result overwrites them. Sub-item 0 is accepted even when there are no
// columns.
LRESULT OnGetSubItemRect(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  const int i = int(wParam);
  if (!r || !Valid(v, i) || ViewOf(v) != LVS_REPORT) return FALSE;
  const int sub = r->Top;
  if (sub < 0 || (sub > 0 && sub >= int(v.Columns.size()))) return FALSE;
  *r = SubItemRect(v, i, sub, r->Left);
  return TRUE;
}

LRESULT OnHitTest(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
  if (!info) return -1;
  int sub = -1;
  // The plain hit test passes no place for a sub-item and leaves iSubItem in the caller's
  // structure as it was.
  info->iItem = HitTest(v, info->pt, &info->flags, msg == LVM_SUBITEMHITTEST ? &sub : nullptr);
  if (msg == LVM_SUBITEMHITTEST) info->iSubItem = sub;
  return info->iItem;
}

// Counts rows that fit completely: (200 - 24) / 20 gives 8. List view multiplies the rows of a
// column by the whole columns that fit, counting at least one. The icon views answer with the
// number of all items.
LRESULT OnGetCountPerPage(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const TRect c = Client(wnd);
  if (ViewOf(v) == LVS_REPORT) return std::max(0, (c.Height() - HeaderHeight(v)) / RowHeight(v));
  if (ViewOf(v) == LVS_LIST) return RowsPerColumn(v) * std::max(1, c.Width() / std::max(1, ListColumnWidth(v)));
  return Count(v);
}

LRESULT OnGetOrigin(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* p = reinterpret_cast<POINT*>(lParam);
  if (!p) return FALSE;
  if (ViewOf(v) == LVS_REPORT || ViewOf(v) == LVS_LIST) {
    *p = {0, 0};
    return FALSE;
  }
  *p = v.Origin;
  return TRUE;
}

LRESULT OnGetViewRect(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return FALSE;
  TRect all{0, 0, 0, 0};
  for (int i = 0; i < Count(v); ++i) {
    const TRect b = Bounds(v, i);
    // Starting from the first item's box keeps the zero rectangle out of the union. Boxes (50, 40,
    // 90, 70) and (10, 60, 50, 90) give (10, 40, 90, 90), while an empty list gives all zeros.
    if (i == 0) all = b;
    all = {std::min(all.Left, b.Left), std::min(all.Top, b.Top), std::max(all.Right, b.Right),
           std::max(all.Bottom, b.Bottom)};
  }
  *r = all;
  return TRUE;
}

LRESULT OnGetItemPosition(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* p = reinterpret_cast<POINT*>(lParam);
  if (!p || !Valid(v, int(wParam))) return FALSE;
  const TRect b = Bounds(v, int(wParam));
  *p = {b.Left, b.Top};
  return TRUE;
}

LRESULT OnSetItemPosition(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(v, i) || (ViewOf(v) != LVS_ICON && ViewOf(v) != LVS_SMALLICON)) return FALSE;
  // The caller gives a client position, and Pos is kept independent of scrolling, so the origin is
  // added: y 30 with the view scrolled to 100 is stored as 130. The coordinates are signed 16-bit
  // values and may be negative.
  v.Items[size_t(i)].Pos = {GET_X_LPARAM(lParam) + v.Origin.X, GET_Y_LPARAM(lParam) + v.Origin.Y};
  UpdateScroll(v);
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetItemSpacing(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool small = wParam != 0;
  const int w = small ? std::max(ListColumnWidth(v), 40) : std::max(kIconCellW, int(ImageSize(v.Normal).cx) + 16);
  const int h = small ? RowHeight(v) : std::max(kIconCellH, int(ImageSize(v.Normal).cy) + 30);
  return LRESULT(MAKELONG(WORD(w), WORD(h)));
}

// A mask of 0 means that all bits are replaced. From an old style of 0x21, mask 0x4 with value 0x4
// gives 0x25, but mask 0 with value 0x4 gives just 0x4. The old style is returned.
LRESULT OnSetExtendedListViewStyle(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const DWORD old = v.ExStyle;
  const DWORD mask = wParam ? DWORD(wParam) : 0xFFFFFFFFu;
  v.ExStyle = (old & ~mask) | (DWORD(lParam) & mask);
  if ((v.ExStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
    // A state list set earlier by the caller is kept. OwnChecks remembers the list made here
    // separately, because OnSetImageList can put another one into StateList.
    if (!v.StateList) {
      // the two check-box pictures, unchecked and checked
      const int s = 16;
      v.StateList = v.OwnChecks = ImageList_Create(s, s, ILC_COLOR32, 2, 0);
      HDC screen = GetDC(nullptr);
      for (int k = 0; k < 2; ++k) {
        // The bitmap is made from the screen's DC because a new memory DC is monochrome, and so
        // would be a bitmap made to match it.
        HBITMAP bmp = CreateCompatibleBitmap(screen, s, s);
        HDC mem = CreateCompatibleDC(screen);
        HGDIOBJ old2 = SelectObject(mem, bmp);
        RECT r{0, 0, s, s};
        FillRect(mem, &r, GetSysColorBrush(COLOR_WINDOW));
        RECT box{2, 2, 15, 15};
        DrawFrameControl(mem, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (k ? DFCS_CHECKED : 0));
        // A bitmap must not be selected into a DC when ImageList_Add reads it, so it is taken out
        // first. The image list copies the picture, and the bitmap can then be deleted.
        SelectObject(mem, old2);
        DeleteDC(mem);
        ImageList_Add(v.StateList, bmp, nullptr);
        DeleteObject(bmp);
      }
      ReleaseDC(nullptr, screen);
    }
    // Rows that already show a state picture keep it; the others start as unchecked. State picture
    // numbers begin at 1, so 1 is the first image in the list.
    for (auto& it : v.Items)
      if (!(it.State & LVIS_STATEIMAGEMASK)) it.State |= INDEXTOSTATEIMAGEMASK(1);
  }
  // the columns move by their headers when the list view allows it
  if (v.Header) {
    const DWORD hs = DWORD(GetWindowLongPtr(v.Header, GWL_STYLE));
    const DWORD want = (v.ExStyle & LVS_EX_HEADERDRAGDROP) ? hs | HDS_DRAGDROP : hs & ~DWORD(HDS_DRAGDROP);
    if (want != hs) SetWindowLongPtr(v.Header, GWL_STYLE, LONG_PTR(want));
  }
  Relayout(v);
  return old;
}

LRESULT OnSetImageList(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HIMAGELIST* slot = wParam == WPARAM(LVSIL_NORMAL)  ? &v.Normal
                     : wParam == WPARAM(LVSIL_SMALL) ? &v.Small
                     : wParam == WPARAM(LVSIL_STATE) ? &v.StateList
                                                     : nullptr;
  if (!slot) return 0;
  // The former list is handed back to the caller and not destroyed here.
  HIMAGELIST old = std::exchange(*slot, reinterpret_cast<HIMAGELIST>(lParam));
  Relayout(v);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnGetImageList(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return reinterpret_cast<LRESULT>(wParam == WPARAM(LVSIL_NORMAL)  ? v.Normal
                                   : wParam == WPARAM(LVSIL_SMALL) ? v.Small
                                   : wParam == WPARAM(LVSIL_STATE) ? v.StateList
                                                                   : nullptr);
}

LRESULT OnSetBkColor(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  v.Back = COLORREF(lParam);
  // The value 0xFFFFFFFF (CLR_NONE) stands for no colour, so it clears the flag instead of setting
  // one.
  v.BackSet = COLORREF(lParam) != 0xFFFFFFFFu;
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnSetTextColor(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  v.Text = COLORREF(lParam);
  v.TextSet = true;
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

// While TextBackSet is false, LVM_GETTEXTBKCOLOR answers with the view's background colour, so
// passing CLR_NONE makes the text background follow the view again.
LRESULT OnSetTextBkColor(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  v.TextBack = COLORREF(lParam);
  v.TextBackSet = COLORREF(lParam) != 0xFFFFFFFFu;
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnEditLabel(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(static_cast<intptr_t>(wParam));
  if (i < 0) {
    if (v.Edit) EndEdit(v, true);
    return 0;
  }
  return reinterpret_cast<LRESULT>(BeginEdit(v, i));
}

LRESULT OnSortItems(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto cmp = reinterpret_cast<PFNLVCOMPARE>(lParam);
  if (!cmp) return FALSE;
  const LPARAM sortParam = LPARAM(wParam);
  // The callback compares the items' Param values, not their indexes or texts. Whole items move,
  // so state and sub-items go with them. The sort is stable: sorting by name and then by size
  // leaves items of equal size in name order.
  std::stable_sort(v.Items.begin(), v.Items.end(),
                   [&](const TItem& a, const TItem& b) { return cmp(a.Param, b.Param, sortParam) < 0; });
  if (ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON) Arrange(v);
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

// The item nearest to a point, among those lying in the direction of a
// virtual key (0: any).
int FindNearest(TView& v, POINT pt, UINT vk) {
  int best = -1;
  long long bestDist = 0;
  for (int i = 0; i < Count(v); ++i) {
    const TRect b = Bounds(v, i);
    const long dx = b.Left - pt.X, dy = b.Top - pt.Y;
    // An item exactly level with the point in the key's direction is no candidate: for VK_RIGHT
    // from x 100, an item at x 100 is skipped and one at 101 counts. Positions are those of the
    // boxes' top left corners.
    if ((vk == VK_LEFT && dx >= 0) || (vk == VK_RIGHT && dx <= 0) || (vk == VK_UP && dy >= 0) ||
        (vk == VK_DOWN && dy <= 0))
      continue;
    // The squares need 64 bits, since long has 32 on Windows and 50,000 squared is already
    // 2,500,000,000. Comparing squares avoids a root, and on a tie the lower index wins.
    const long long dist = (long long)dx * dx + (long long)dy * dy;
    if (best < 0 || dist < bestDist) {
      best = i;
      bestDist = dist;
    }
  }
  return best;
}

// The conditions are alternatives: a matching param is enough even if the text differs.
// LVFI_PARTIAL compares the beginning, so "Rep" finds "Report", and it works without LVFI_STRING.
bool FindMatches(TView& v, int i, const LVFINDINFOW& f) {
  if ((f.flags & LVFI_PARAM) && v.Items[size_t(i)].Param == f.lParam) return true;
  if ((f.flags & (LVFI_STRING | LVFI_PARTIAL)) && f.psz) {
    const String t = TextOf(v, i, 0), want = f.psz;
    return (f.flags & LVFI_PARTIAL) ? (t.size() >= want.size() && SameText(t.substr(0, want.size()), want))
                                    : SameText(t, want);
  }
  return false;
}

LRESULT OnFindItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* f = reinterpret_cast<const LVFINDINFOW*>(lParam);
  if (!f) return -1;
  const int start = std::max(-1, int(static_cast<intptr_t>(wParam)));
  if (OwnerData(v)) {
    // the parent holds the rows, so the parent searches them
    NMLVFINDITEMW nm{};
    nm.iStart = start + 1;
    nm.lvfi = *f;
    const LRESULT found = Notify(v, &nm.hdr, LVN_ODFINDITEMW);
    // The parent's answer is used only if it is a row that exists; anything else becomes -1.
    return found >= 0 && found < Count(v) ? found : -1;
  }
  if (f->flags & LVFI_NEARESTXY) return FindNearest(v, f->pt, f->vkDirection);
  for (int i = start + 1; i < Count(v); ++i)
    if (FindMatches(v, i, *f)) return i;
  // The second pass ends with the start row itself. With 5 rows and start 2, the rows are tried as
  // 3, 4, 0, 1, 2.
  if (f->flags & LVFI_WRAP)
    for (int i = 0; i <= start && i < Count(v); ++i)
      if (FindMatches(v, i, *f)) return i;
  return -1;
}

// Setting the hot item by message sends no LVN_HOTTRACK, unlike a mouse move, so the parent cannot
// refuse it.
LRESULT OnSetHotItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int old = v.Hot;
  v.Hot = int(static_cast<intptr_t>(wParam));
  InvalidateRect(wnd, nullptr, TRUE);
  return old;
}

// The display order is kept by the header, and v.Columns stays in index order, so the order
// messages go straight there.
LRESULT ToHeader(TView& v, UINT msg, WPARAM wParam, LPARAM lParam) {
  return v.Header ? SendMessage(v.Header, msg, wParam, lParam) : FALSE;
}

LRESULT OnGetSelectedCount(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return std::count_if(v.Items.begin(), v.Items.end(), [](const TItem& it) { return it.State & LVIS_SELECTED; });
}

LRESULT OnGetTopIndex(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ViewOf(v) == LVS_REPORT || ViewOf(v) == LVS_LIST ? v.Top : 0;
}

LRESULT OnGetNumberOfWorkAreas(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (lParam) *reinterpret_cast<UINT*>(lParam) = UINT(v.WorkAreas.size());
  return TRUE;
}

// Creates the state at WM_NCCREATE, before WM_CREATE needs it. Messages that come earlier find no
// state and go to DefWindowProc; WM_NCDESTROY hands the state to FreeState.
LRESULT OnNcCreate(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* v = new TView;
  v->Wnd = wnd;
  qvCtl::SetState(wnd, v);
  return DefWindowProc(wnd, msg, wParam, lParam);
}

LRESULT OnEndLabelEdit(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The handle is compared with the open edit box, so a late message from one already closed does
  // not end a newer edit.
  if (v.Edit && v.Edit == reinterpret_cast<HWND>(lParam)) EndEdit(v, wParam != 0);
  return 0;
}

// The list view's own messages.
LRESULT ListMessage(TView* v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(v->Header);
    case LVM_INSERTCOLUMNW: return OnInsertColumn(*v, wnd, msg, wParam, lParam);
    case LVM_DELETECOLUMN: return OnDeleteColumn(*v, wnd, msg, wParam, lParam);
    case LVM_GETCOLUMNW: return OnGetColumn(*v, wnd, msg, wParam, lParam);
    case LVM_SETCOLUMNW: return OnSetColumn(*v, wnd, msg, wParam, lParam);
    case LVM_GETCOLUMNWIDTH: return OnGetColumnWidth(*v, wnd, msg, wParam, lParam);
    // The width is read as a signed 16-bit value because the special widths are negative: 0xFFFF
    // must arrive as -1 (LVSCW_AUTOSIZE), not as 65535.
    case LVM_SETCOLUMNWIDTH: SetColumnWidth(*v, int(wParam), int16_t(LOWORD(lParam))); return TRUE;
    case LVM_SETCOLUMNORDERARRAY: return ToHeader(*v, HDM_SETORDERARRAY, wParam, lParam);
    case LVM_GETCOLUMNORDERARRAY: return ToHeader(*v, HDM_GETORDERARRAY, wParam, lParam);
    case LVM_GETITEMCOUNT: return Count(*v);
    case LVM_SETITEMCOUNT: return OnSetItemCount(*v, wnd, msg, wParam, lParam);
    case LVM_INSERTITEMW: return OnInsertItem(*v, wnd, msg, wParam, lParam);
    case LVM_DELETEITEM: return OnDeleteItem(*v, wnd, msg, wParam, lParam);
    case LVM_DELETEALLITEMS: return OnDeleteAllItems(*v, wnd, msg, wParam, lParam);
    case LVM_GETITEMW: return OnGetItem(*v, wnd, msg, wParam, lParam);
    case LVM_SETITEMW: return OnSetItem(*v, wnd, msg, wParam, lParam);
    case LVM_SETITEMTEXTW: return OnSetItemText(*v, wnd, msg, wParam, lParam);
    case LVM_GETITEMTEXTW: return OnGetItemText(*v, wnd, msg, wParam, lParam);
    case LVM_SETITEMSTATE: return OnSetItemState(*v, wnd, msg, wParam, lParam);
    case LVM_GETITEMSTATE: return OnGetItemState(*v, wnd, msg, wParam, lParam);
    case LVM_GETNEXTITEM: return OnGetNextItem(*v, wnd, msg, wParam, lParam);
    case LVM_GETSELECTEDCOUNT: return OnGetSelectedCount(*v, wnd, msg, wParam, lParam);
    case LVM_GETSELECTIONMARK: return v->Mark;
    case LVM_SETSELECTIONMARK: return OnSetSelectionMark(*v, wnd, msg, wParam, lParam);
    case LVM_GETITEMRECT: return OnGetItemRect(*v, wnd, msg, wParam, lParam);
    case LVM_GETSUBITEMRECT: return OnGetSubItemRect(*v, wnd, msg, wParam, lParam);
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: return OnHitTest(*v, wnd, msg, wParam, lParam);
    case LVM_ENSUREVISIBLE: EnsureVisible(*v, int(wParam)); return TRUE;
    case LVM_SCROLL: ScrollBy(*v, int(wParam), int(lParam)); return TRUE;
    case LVM_GETTOPINDEX: return OnGetTopIndex(*v, wnd, msg, wParam, lParam);
    case LVM_GETCOUNTPERPAGE: return OnGetCountPerPage(*v, wnd, msg, wParam, lParam);
    case LVM_GETORIGIN: return OnGetOrigin(*v, wnd, msg, wParam, lParam);
    case LVM_GETVIEWRECT: return OnGetViewRect(*v, wnd, msg, wParam, lParam);
    case LVM_GETITEMPOSITION: return OnGetItemPosition(*v, wnd, msg, wParam, lParam);
    case LVM_SETITEMPOSITION: return OnSetItemPosition(*v, wnd, msg, wParam, lParam);
    case LVM_ARRANGE:
      ArrangeBy(*v, UINT(wParam));
      Relayout(*v);
      return TRUE;
    case LVM_GETITEMSPACING: return OnGetItemSpacing(*v, wnd, msg, wParam, lParam);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return OnSetExtendedListViewStyle(*v, wnd, msg, wParam, lParam);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return v->ExStyle;
    case LVM_SETIMAGELIST: return OnSetImageList(*v, wnd, msg, wParam, lParam);
    case LVM_GETIMAGELIST: return OnGetImageList(*v, wnd, msg, wParam, lParam);
    case LVM_SETBKCOLOR: return OnSetBkColor(*v, wnd, msg, wParam, lParam);
    case LVM_GETBKCOLOR: return LRESULT(BackColor(*v));
    case LVM_SETTEXTCOLOR: return OnSetTextColor(*v, wnd, msg, wParam, lParam);
    case LVM_GETTEXTCOLOR: return LRESULT(v->TextSet ? v->Text : GetSysColor(COLOR_WINDOWTEXT));
    case LVM_SETTEXTBKCOLOR: return OnSetTextBkColor(*v, wnd, msg, wParam, lParam);
    case LVM_GETTEXTBKCOLOR: return LRESULT(v->TextBackSet ? v->TextBack : BackColor(*v));
    case LVM_EDITLABELW: return OnEditLabel(*v, wnd, msg, wParam, lParam);
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(v->Edit);
    case LVM_SORTITEMS: return OnSortItems(*v, wnd, msg, wParam, lParam);
    case LVM_FINDITEMW: return OnFindItem(*v, wnd, msg, wParam, lParam);
    case LVM_GETSTRINGWIDTHW: return lParam ? TextWidth(v->Font, reinterpret_cast<LPCWSTR>(lParam)) : 0;
    case LVM_SETHOTITEM: return OnSetHotItem(*v, wnd, msg, wParam, lParam);
    case LVM_GETHOTITEM: return v->Hot;
    case LVM_GETISEARCHSTRINGW: return OnGetSearchString(*v, wnd, msg, wParam, lParam);
    case LVM_SETWORKAREAS: return OnSetWorkAreas(*v, wnd, msg, wParam, lParam);
    case LVM_GETWORKAREAS: return OnGetWorkAreas(*v, wnd, msg, wParam, lParam);
    case LVM_GETNUMBEROFWORKAREAS: return OnGetNumberOfWorkAreas(*v, wnd, msg, wParam, lParam);
    case LVM_SETHOVERTIME: return std::exchange(v->HoverTime, int(lParam));
    case LVM_GETHOVERTIME: return v->HoverTime;
    case LVM_REDRAWITEMS:
    // Both messages repaint the whole view, whatever rows they name.
    case LVM_UPDATE: InvalidateRect(wnd, nullptr, TRUE); return TRUE;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

// The state is fetched anew for each message, and without it the message gets default handling.
// Window messages are sorted out here, and the rest go on to ListMessage.
LRESULT ListViewProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return OnNcCreate(wnd, msg, wParam, lParam);
  TView* v = Get(wnd);
  if (!v) return DefWindowProc(wnd, msg, wParam, lParam);
  // This message number comes from a call at run time, so it cannot be a case label in the switch
  // below.
  if (msg == qvCtl::EndLabelEditMessage()) return OnEndLabelEdit(*v, wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: return OnCreate(*v, wnd, msg, wParam, lParam);
    case WM_NCDESTROY: return FreeState(v, wnd, msg, wParam, lParam);
    // Inside a dialog this claims the arrow keys and characters for the list view. Tab is not
    // claimed and still moves between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: return OnSetFont(*v, wnd, msg, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(v->Font);
    case WM_SIZE: Relayout(*v); return 0;
    case WM_SETREDRAW: return OnSetRedraw(wnd, wParam, lParam);
    case WM_STYLECHANGED: return OnStyleChanged(*v, wnd, msg, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocusChange(*v, wnd, msg, wParam, lParam);
    // Reports the background as erased without drawing it, which leaves it to Paint and avoids
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*v, wnd, msg, wParam, Paint);
    case WM_NOTIFY: return OnNotify(*v, wnd, msg, wParam, lParam);
    case WM_KEYDOWN: KeyDown(*v, wParam); return 0;
    case WM_CHAR: return OnChar(*v, wnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: return OnButtonDown(*v, wnd, msg, wParam, lParam);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: return OnButtonDblClk(*v, wnd, msg, wParam, lParam);
    // DefWindowProc turns the released right button into WM_CONTEXTMENU, so this message must
    // reach it.
    case WM_RBUTTONUP: return DefWindowProc(wnd, msg, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(*v, wnd, msg, wParam, lParam);
    case WM_SETCURSOR: return OnSetCursor(*v, wnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(*v, wnd, msg, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL: return OnScroll(*v, wnd, msg, wParam, lParam);
    default: return ListMessage(v, wnd, msg, wParam, lParam);
  }
}

}  // namespace
}  // namespace qvListView

namespace qvCtl {
void RegisterListView() {
  WNDCLASSW wc{};
  // CS_DBLCLKS is what makes Windows send the double-click messages handled above. CS_GLOBALCLASS
  // lets other modules in the process create the control by its class name.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &qvListView::ListViewProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_LISTVIEW;
  RegisterClass(&wc);
}
}  // namespace qvCtl
