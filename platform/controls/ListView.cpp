// The list view: items with sub-items in columns, shown as report rows
// under a header child, as a list, or as icons; selection and focus with
// their notifications, check boxes, hot tracking, label editing, custom
// drawing per item and sub-item, and scrolling. This file lays the view out,
// paints it and keeps its items; ListViewMessages.cpp answers its messages.

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "core/Strings.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/controls/ListViewPrivate.h"

namespace qvListView {

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

// A null list measures 0 by 0, so callers can add image sizes to widths and heights without first
// testing whether the list is set.
SIZE ImageSize(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (list) ImageList_GetIconSize(list, &cx, &cy);
  return {cx, cy};
}

// The tallest of text, small icon and state image, each with its own margin: a 16-pixel font and
// 16-pixel icons give max(18, 17, 1) = 18. The margins also keep the result at 1 or more, which
// the divisions by it rely on.
int RowHeight(const TView& v) {
  const int text = FontHeight(v.Font) + 2;
  return std::max({text, int(ImageSize(v.Small).cy) + 1, int(ImageSize(v.StateList).cy) + 1});
}

bool HeaderShown(const TView& v) {
  return ViewOf(v) == LVS_REPORT && !(StyleOf(v.Wnd) & LVS_NOCOLUMNHEADER) && v.Header;
}

// Only the difference of the edges is used, so it doesn't matter that the rectangle is in screen
// coordinates. A hidden header counts as 0, and the rows then begin at the top of the client area.
int HeaderHeight(const TView& v) {
  if (!HeaderShown(v)) return 0;
  RECT r{};
  GetWindowRect(v.Header, &r);
  return r.Bottom - r.Top;
}

int TotalWidth(const TView& v) {
  int w = 0;
  for (const auto& c : v.Columns) w += c.Width;
  return w;
}

// Report columns in display order, as the header orders them.
std::vector<int> ColumnOrder(const TView& v) {
  // Starts as 0, 1, 2... so that the columns' own order stands when there is no header to ask.
  std::vector<int> order(v.Columns.size());
  std::iota(order.begin(), order.end(), 0);
  if (v.Header && !v.Columns.empty())
    SendMessage(v.Header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
  return order;
}

// Adds up the widths of the columns displayed before this one. With widths 100, 50 and 80 and
// display order 2, 0, 1, column 0 begins at 80. A column that isn't in the order gets the total
// width, the edge past the last column.
int ColumnLeft(const TView& v, int col) {
  int x = 0;
  for (int c : ColumnOrder(v)) {
    if (c == col) return x;
    x += v.Columns[size_t(c)].Width;
  }
  return x;
}

// Counts whole rows only, and at least 1 even in a window lower than one row, because callers
// divide by it.
int RowsPerColumn(const TView& v) { return std::max(1, Client(v.Wnd).Height() / RowHeight(v)); }

// A width that was set wins. Otherwise the stored text of every item is measured on each call, so
// this costs a full pass over the items.
int ListColumnWidth(const TView& v) {
  if (v.ListColumnWidth > 0) return v.ListColumnWidth;
  int w = 0;
  for (const auto& it : v.Items) w = std::max(w, TextWidth(v.Font, it.Subs[0].Text));
  return w + ImageSize(v.Small).cx + 16;
}

// Small icons share the list view's column width. The lower bounds keep a cell from shrinking to
// nothing in an empty view, and CellsPerRow and ArrangeBy divide by the result.
int CellWidth(const TView& v) {
  if (ViewOf(v) == LVS_ICON) return std::max(kIconCellW, int(ImageSize(v.Normal).cx) + 16);
  return std::max(ListColumnWidth(v), 40);
}
int CellHeight(const TView& v) {
  if (ViewOf(v) == LVS_ICON) return std::max(kIconCellH, int(ImageSize(v.Normal).cy) + FontHeight(v.Font) * 2 + 8);
  return RowHeight(v);
}

int CellsPerRow(const TView& v) { return std::max(1, Client(v.Wnd).Width() / CellWidth(v)); }

// Fills the cells row by row in index order. With 4 cells to a row, item 6 goes to column 6 % 4 =
// 2 of row 6 / 4 = 1. Positions are in content coordinates; Bounds takes the scroll origin off.
void Arrange(TView& v) {
  const int per = CellsPerRow(v);
  for (int i = 0; i < Count(v); ++i) v.Items[size_t(i)].Pos = {(i % per) * CellWidth(v), (i / per) * CellHeight(v)};
}

void ArrangeBy(TView& v, UINT code) {
  const int w = CellWidth(v), h = CellHeight(v);
  // Adding half a cell before the division rounds to the nearest cell: with w = 80, x = 110 gives
  // 150 / 80 = 1 and lands on 80, while x = 130 gives 170 / 80 = 2 and lands on 160. Negative
  // results go to the first cell. Two items may end up on the same cell.
  if (code == LVA_SNAPTOGRID) {
    // each item to the nearest cell of the grid
    for (TItem& it : v.Items)
      it.Pos = {std::max(0, (it.Pos.X + w / 2) / w) * w, std::max(0, (it.Pos.Y + h / 2) / h) * h};
    return;
  }
  // each item is arranged inside the work area that holds it (the first when
  // none does); without work areas the client area is the one area
  const TRect c = Client(v.Wnd);
  std::vector<TRect> areas;
  for (const RECT& r : v.WorkAreas) areas.push_back(r);
  if (areas.empty()) areas.push_back({0, 0, c.Width(), c.Height()});
  // How many items each area has received so far, which is also the slot number its next item
  // takes.
  std::vector<int> placed(areas.size(), 0);
  for (TItem& it : v.Items) {
    // The item's old position picks the area, so this search has to come before Pos is overwritten
    // below. Where areas overlap, the first match wins.
    size_t a = 0;
    for (size_t k = 0; k < areas.size(); ++k)
      if (it.Pos.X >= areas[k].Left && it.Pos.X < areas[k].Right && it.Pos.Y >= areas[k].Top &&
          it.Pos.Y < areas[k].Bottom) {
        a = k;
        break;
      }
    const TRect& area = areas[a];
    const int perRow = std::max(1, int(area.Width()) / w), perColumn = std::max(1, int(area.Height()) / h);
    const int n = placed[a]++;
    // Left alignment fills downwards and then moves right; the other codes fill a row and then
    // move down. With 3 cells to a column, the item with n = 5 goes to column 1, row 2.
    it.Pos = code == LVA_ALIGNLEFT ? POINT{area.Left + (n / perColumn) * w, area.Top + (n % perColumn) * h}
                                   : POINT{area.Left + (n % perRow) * w, area.Top + (n / perRow) * h};
  }
}

// The whole item in client coordinates.
TRect Bounds(const TView& v, int i) {
  const int h = RowHeight(v);
  switch (ViewOf(v)) {
    case LVS_REPORT: {
      // Top is the index of the first row shown, so rows before it get a y above the header's
      // lower edge. With a header of 24, rows of 18 and Top = 5, item 7 begins at 24 + 2 * 18 =
      // 60.
      const int y = HeaderHeight(v) + (i - v.Top) * h;
      return {-v.XOffset, y, TotalWidth(v) - v.XOffset, y + h};
    }
    case LVS_LIST: {
      const int rows = RowsPerColumn(v), w = ListColumnWidth(v);
      const int rel = i - v.Top;
      // Division has to round down for items before Top, where C++ would round towards zero. With
      // 10 rows and rel = -1, col is -((1 + 9) / 10) = -1 and row is -1 + 10 = 9, the last row of
      // the column to the left.
      const int col = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
      const int row = rel - col * rows;
      return {col * w, row * h, col * w + w, row * h + h};
    }
    // Icon views keep a position for each item and scroll by Origin in pixels; Top plays no part
    // here.
    default: {
      const POINT p = v.Items[size_t(i)].Pos;
      return {p.X - v.Origin.X, p.Y - v.Origin.Y, p.X - v.Origin.X + CellWidth(v), p.Y - v.Origin.Y + CellHeight(v)};
    }
  }
}

int StateImageWidth(const TView& v) { return v.StateList ? ImageSize(v.StateList).cx : 0; }

// The parts of an item: LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS, LVIR_BOUNDS.
TRect PartRect(const TView& v, int i, int part) {
  const TRect b = Bounds(v, i);
  if (part == LVIR_BOUNDS) return b;
  if (ViewOf(v) == LVS_ICON) {
    // The icon is centred across the cell, two pixels below its top, and the label takes all the
    // height left under it.
    const SIZE is = ImageSize(v.Normal);
    const TRect icon{b.Left + (b.Width() - is.cx) / 2, b.Top + 2, b.Left + (b.Width() + is.cx) / 2, b.Top + 2 + is.cy};
    const TRect label{b.Left, icon.Bottom + 2, b.Right, b.Bottom};
    if (part == LVIR_ICON) return icon;
    if (part == LVIR_LABEL) return label;
    return {b.Left, b.Top, b.Right, b.Bottom};
  }
  // Indent counts in small-icon widths and applies to report view alone. With 16-pixel icons and
  // state images, Indent = 2 puts the icon at 2 * 16 + 16 = 48 from the column's left edge.
  const int indent = ViewOf(v) == LVS_REPORT ? v.Items[size_t(i)].Indent * ImageSize(v.Small).cx : 0;
  // Column 0 need not be the leftmost one, since the header can reorder columns, so its place is
  // looked up rather than taken as the row's left edge.
  const int left = (ViewOf(v) == LVS_REPORT ? b.Left + ColumnLeft(v, 0) : b.Left) + indent + StateImageWidth(v);
  const TRect icon{left, b.Top, left + ImageSize(v.Small).cx, b.Bottom};
  int right =
      ViewOf(v) == LVS_REPORT ? b.Left + ColumnLeft(v, 0) + (v.Columns.empty() ? 0 : v.Columns[0].Width) : b.Right;
  // A column narrower than its indent and icons yields an empty label, not one whose right edge
  // lies left of its left edge.
  const TRect label{icon.Right, b.Top, std::max<int>(icon.Right, right), b.Bottom};
  if (part == LVIR_ICON) return icon;
  if (part == LVIR_LABEL) return label;
  // Full-row selection widens only the selection bounds; icon and label, returned above, stay
  // within their usual places.
  if (ViewOf(v) == LVS_REPORT && (v.ExStyle & LVS_EX_FULLROWSELECT)) return b;
  return {icon.Left, b.Top, label.Right, b.Bottom};
}

TRect SubItemRect(const TView& v, int i, int sub, int part) {
  // For sub-item 0, LVIR_BOUNDS means the entire row and not just column 0, which HitTest and
  // PaintItem have to allow for. Any part other than bounds or icon is answered with the label.
  if (sub == 0) return part == LVIR_BOUNDS ? Bounds(v, i) : PartRect(v, i, part == LVIR_ICON ? LVIR_ICON : LVIR_LABEL);
  const TRect b = Bounds(v, i);
  const int left = b.Left + ColumnLeft(v, sub);
  // A sub-item without a column gets an empty rectangle.
  const int w = sub < int(v.Columns.size()) ? v.Columns[size_t(sub)].Width : 0;
  return {left, b.Top, left + w, b.Bottom};
}

// The parent's handler runs inside this call and may delete items or destroy the window. That is
// why callers look the view up again with Get, and check the index again, before they go on using
// either.
LRESULT Notify(TView& v, NMHDR* hdr, UINT code) { return SendNotify(v.Wnd, hdr, code); }

// Returns stored text, or asks the parent with LVN_GETDISPINFO when the text is a callback or the
// view is owner data. Callers must expect the view to be gone afterwards.
String TextOf(TView& v, int i, int sub) {
  if (!Valid(v, i)) return {};
  TItem& it = v.Items[size_t(i)];
  const bool ownerData = OwnerData(v);
  // Owner-data views don't store their sub-items' text, so the stored count limits only the other
  // views.
  if (sub < 0 || (!ownerData && sub >= int(it.Subs.size()))) return {};
  if (!ownerData && !it.Subs[size_t(sub)].Callback) return it.Subs[size_t(sub)].Text;
  char16_t buf[264] = {};
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_TEXT;
  di.item.iItem = i;
  di.item.iSubItem = sub;
  di.item.pszText = buf;
  di.item.cchTextMax = 260;
  di.item.lParam = it.Param;
  Notify(v, &di.hdr, LVN_GETDISPINFOW);
  // The parent may either fill the buffer or point pszText at a string of its own, so the result
  // is read through the pointer. A null pointer, or the callback marker handed back, counts as no
  // text.
  if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACKW) return {};
  return di.item.pszText;
}

int ImageOf(TView& v, int i) {
  TItem& it = v.Items[size_t(i)];
  if (!it.ImageCallback && !OwnerData(v)) return it.Image;
  NMLVDISPINFOW di{};
  // The structure starts zeroed, so a parent that leaves the request unanswered gets image 0.
  di.item.mask = LVIF_IMAGE;
  di.item.iItem = i;
  di.item.lParam = it.Param;
  Notify(v, &di.hdr, LVN_GETDISPINFOW);
  return di.item.iImage;
}

int SubImageOf(TView& v, int i, int sub) {
  const TItem& it = v.Items[size_t(i)];
  // A sub-item that was never stored is treated like a callback, so the parent is asked for its
  // image.
  const int stored = sub < int(it.Subs.size()) ? it.Subs[size_t(sub)].Image : I_IMAGECALLBACK;
  if (stored != I_IMAGECALLBACK && !OwnerData(v)) return stored;
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_IMAGE;
  di.item.iItem = i;
  di.item.iSubItem = sub;
  // Set to -1 beforehand so that a parent that doesn't answer gets no image: DrawSubItem draws
  // only indexes from 0 up.
  di.item.iImage = -1;
  di.item.lParam = it.Param;
  Notify(v, &di.hdr, LVN_GETDISPINFOW);
  return di.item.iImage;
}

// Each view scrolls in its own unit: report view in rows down and pixels across, list view in
// whole columns, icon views in pixels both ways. The bars take their positions from Top, XOffset
// and Origin, so those must be settled before this is called.
void UpdateScroll(TView& v) {
  if (StyleOf(v.Wnd) & LVS_NOSCROLL) return;
  const TRect c = Client(v.Wnd);
  const int h = RowHeight(v);
  SCROLLINFO vs{sizeof(vs), SIF_ALL, 0, 0, 0, 0, 0}, hs = vs;
  switch (ViewOf(v)) {
    case LVS_REPORT:
      // nMax is the last position itself, not a count, hence the 1 taken off. For 100 rows and a
      // page of 20, the bar stops at 99 - 20 + 1 = 80, the same limit that MaxTop gives.
      vs.nMax = std::max(0, Count(v) - 1);
      vs.nPage = UINT(std::max(1, (c.Height() - HeaderHeight(v)) / h));
      vs.nPos = v.Top;
      hs.nMax = std::max(0, TotalWidth(v) - 1);
      hs.nPage = UINT(std::max(1, int(c.Width())));
      hs.nPos = v.XOffset;
      break;
    case LVS_LIST: {
      const int rows = RowsPerColumn(v);
      // Rounds up so that a partly filled last column counts: 23 items in columns of 10 make (23 +
      // 9) / 10 = 3.
      const int cols = (Count(v) + rows - 1) / rows;
      hs.nMax = std::max(0, cols - 1);
      hs.nPage = UINT(std::max(1, int(c.Width()) / std::max(1, ListColumnWidth(v))));
      // Top counts items, while the bar counts columns.
      hs.nPos = v.Top / rows;
      break;
    }
    default: {
      // The extent is the far edge of the outermost cells, as items can lie anywhere and not just
      // on the grid.
      int bottom = 0, right = 0;
      for (const auto& it : v.Items) {
        bottom = std::max<int>(bottom, it.Pos.Y + CellHeight(v));
        right = std::max<int>(right, it.Pos.X + CellWidth(v));
      }
      vs.nMax = std::max(0, bottom - 1);
      vs.nPage = UINT(std::max(1, int(c.Height())));
      vs.nPos = v.Origin.Y;
      hs.nMax = std::max(0, right - 1);
      hs.nPage = UINT(std::max(1, int(c.Width())));
      hs.nPos = v.Origin.X;
      break;
    }
  }
  SetScrollInfo(v.Wnd, SB_VERT, &vs, TRUE);
  SetScrollInfo(v.Wnd, SB_HORZ, &hs, TRUE);
}

void LayoutHeader(TView& v) {
  if (!v.Header) return;
  RECT r = Client(v.Wnd);
  WINDOWPOS wp{};
  HDLAYOUT layout{&r, &wp};
  // The header works out its own place for the given rectangle and writes it into wp, which is
  // used below.
  SendMessage(v.Header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  const bool shown = HeaderShown(v);
  // The header is moved left by XOffset so that its titles stay above the scrolled columns, and
  // widened by as much so that it still reaches the right edge: 400 wide and scrolled by 50, it
  // runs from -50 to at least 400. Outside report view it is only hidden, not destroyed.
  SetWindowPos(v.Header, nullptr, -v.XOffset, wp.y, std::max(wp.cx + v.XOffset, TotalWidth(v) + 200), wp.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void Relayout(TView& v) {
  // Items are otherwise left where they were put. A single item with a negative X is enough to
  // have all of them arranged again.
  if (ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON) {
    if ((StyleOf(v.Wnd) & LVS_AUTOARRANGE) ||
        std::any_of(v.Items.begin(), v.Items.end(), [](const TItem& it) { return it.Pos.X < 0; }))
      Arrange(v);
  }
  // a larger window, or fewer rows or columns, leaves no room to stay
  // scrolled past: the list scrolls back as a scroll bar that goes would
  if (ViewOf(v) == LVS_REPORT) {
    v.Top = std::clamp(v.Top, 0, MaxTop(v));
    v.XOffset = std::clamp(v.XOffset, 0, std::max(0, TotalWidth(v) - int(Client(v.Wnd).Width())));
  }
  // Header and scroll bars take the offsets clamped above, so they come after them.
  LayoutHeader(v);
  UpdateScroll(v);
  InvalidateRect(v.Wnd, nullptr, TRUE);
}

// The largest Top that still fills the window, or 0 when everything fits. In list view it is a
// multiple of the rows per column: 95 items in columns of 10 with 3 columns shown give (10 - 3) *
// 10 = 70. Icon views scroll by Origin and get 0.
int MaxTop(const TView& v) {
  if (ViewOf(v) == LVS_REPORT) {
    const int page = std::max(1, (Client(v.Wnd).Height() - HeaderHeight(v)) / RowHeight(v));
    return std::max(0, Count(v) - page);
  }
  if (ViewOf(v) == LVS_LIST) {
    const int rows = RowsPerColumn(v);
    const int cols = (Count(v) + rows - 1) / rows;
    const int shown = std::max(1, Client(v.Wnd).Width() / std::max(1, ListColumnWidth(v)));
    return std::max(0, cols - shown) * rows;
  }
  return 0;
}

// Both distances are in pixels, and each view turns them into its own unit. List view ignores dy.
void ScrollBy(TView& v, int dx, int dy) {
  switch (ViewOf(v)) {
    case LVS_REPORT: {
      const int h = RowHeight(v);
      // Rounds away from zero so that even a small distance moves a row: with rows of 18, dy = 1
      // gives 1 row and dy = -20 gives -(37 / 18) = -2.
      const int rows = dy >= 0 ? (dy + h - 1) / h : -((-dy + h - 1) / h);
      v.Top = std::clamp(v.Top + rows, 0, MaxTop(v));
      v.XOffset = std::clamp(v.XOffset + dx, 0, std::max(0, TotalWidth(v) - int(Client(v.Wnd).Width())));
      break;
    }
    case LVS_LIST: {
      const int w = std::max(1, ListColumnWidth(v));
      const int cols = dx >= 0 ? (dx + w - 1) / w : -((-dx + w - 1) / w);
      // Top moves by whole columns, so that a column's first item stays in the top row.
      v.Top = std::clamp(v.Top + cols * RowsPerColumn(v), 0, MaxTop(v));
      break;
    }
    default:
      v.Origin.X = std::max(0, int(v.Origin.X) + dx);
      v.Origin.Y = std::max(0, int(v.Origin.Y) + dy);
      break;
  }
  LayoutHeader(v);
  UpdateScroll(v);
  InvalidateRect(v.Wnd, nullptr, TRUE);
}

// Scrolls no further than it takes to bring the item in, and leaves the offsets alone when it is
// already in view. An index out of range does nothing.
void EnsureVisible(TView& v, int i) {
  if (!Valid(v, i)) return;
  const TRect c = Client(v.Wnd);
  if (ViewOf(v) == LVS_REPORT) {
    const int page = std::max(1, (c.Height() - HeaderHeight(v)) / RowHeight(v));
    // An item above becomes the first row, one below becomes the last: with a page of 10 and Top =
    // 0, item 15 sets Top to 6, which shows rows 6 to 15.
    if (i < v.Top)
      v.Top = i;
    else if (i >= v.Top + page)
      v.Top = i - page + 1;
    v.Top = std::clamp(v.Top, 0, std::max(0, MaxTop(v)));
  } else if (ViewOf(v) == LVS_LIST) {
    const int rows = RowsPerColumn(v);
    const int shown = std::max(1, c.Width() / std::max(1, ListColumnWidth(v)));
    // Works in whole columns, so Top remains the first item of a column.
    const int col = i / rows, topCol = v.Top / rows;
    if (col < topCol)
      v.Top = col * rows;
    else if (col >= topCol + shown)
      v.Top = (col - shown + 1) * rows;
  } else {
    // These bounds already have Origin taken off, so a negative edge, or the amount by which an
    // edge passes the client area, is just the distance to scroll.
    const TRect b = Bounds(v, i);
    if (b.Top < 0)
      v.Origin.Y += b.Top;
    else if (b.Bottom > c.Bottom)
      v.Origin.Y += b.Bottom - c.Bottom;
    if (b.Left < 0)
      v.Origin.X += b.Left;
    else if (b.Right > c.Right)
      v.Origin.X += b.Right - c.Right;
  }
  LayoutHeader(v);
  UpdateScroll(v);
  InvalidateRect(v.Wnd, nullptr, TRUE);
}

// One item's state change, asked of the parent first and told afterwards.
bool ChangeState(TView& v, int i, UINT state, UINT mask) {
  // Returns true when the state is as asked, even if nothing had to change, and false when the
  // parent refused or the item went away while it was being asked.
  TItem& it = v.Items[size_t(i)];
  const UINT old = it.State;
  // Bits outside the mask keep their value. An item that is selected and focused (3), changed with
  // state 0 and the mask LVIS_SELECTED (2), ends with (3 & ~2) | 0 = 1, still focused.
  const UINT now = (old & ~mask) | (state & mask);
  // Without a difference the parent hears nothing, so callers may set a state again freely.
  if (now == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = it.Param;
  const HWND wnd = v.Wnd;
  // A nonzero answer refuses the change, and the item keeps its old state.
  if (Notify(v, &nm.hdr, LVN_ITEMCHANGING)) return false;
  if (!Get(wnd) || !Valid(v, i)) return false;
  // Found again by index, because the handler may have changed the item list and left the
  // reference above dangling.
  v.Items[size_t(i)].State = now;
  InvalidateRect(wnd, nullptr, TRUE);
  NMLISTVIEW done = nm;
  Notify(v, &done.hdr, LVN_ITEMCHANGED);
  return true;
}

void SetState(TView& v, int i, UINT state, UINT mask) {
  const bool single = StyleOf(v.Wnd) & LVS_SINGLESEL;
  // A negative index means every item. No room is made for a single focus or selection in this
  // branch.
  if (i < 0) {
    for (int k = 0; k < Count(v) && Get(v.Wnd); ++k) ChangeState(v, k, state, mask);
    return;
  }
  if (!Valid(v, i)) return;
  // one focused item, and in single selection one selected item: the others
  // let go first, each in one change
  UINT others = 0;
  // Only setting a bit makes the other items give it up; clearing it concerns this item alone. In
  // multiple selection the others stay selected, so MoveFocus clears them itself.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) others |= LVIS_FOCUSED;
  if (single && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED)) others |= LVIS_SELECTED;
  for (int k = 0; others && k < Count(v) && Get(v.Wnd); ++k)
    if (k != i && (v.Items[size_t(k)].State & others)) ChangeState(v, k, 0, others);
  if (Valid(v, i)) ChangeState(v, i, state, mask);
}

int FocusedItem(const TView& v) {
  for (int k = 0; k < Count(v); ++k)
    if (v.Items[size_t(k)].State & LVIS_FOCUSED) return k;
  return -1;
}

// Returns the item's index or -1, with the part hit in flags and the column in sub when the caller
// asks for it.
int HitTest(TView& v, POINT p, UINT* flags, int* sub) {
  *flags = LVHT_NOWHERE;
  if (sub) *sub = -1;
  const TRect c = Client(v.Wnd);
  // Must come before the search: rows scrolled off the top have bounds that lie under the header,
  // and would be found there.
  if (p.Y < HeaderHeight(v)) {
    *flags = p.Y < 0 ? LVHT_ABOVE : LVHT_NOWHERE;
    return -1;
  }
  if (p.Y >= c.Bottom)
    *flags = LVHT_BELOW;
  else if (p.X >= c.Right)
    *flags = LVHT_TORIGHT;
  else if (p.X < 0)
    *flags = LVHT_TOLEFT;
  // These flags stand only if no item holds the point. Where icons overlap, the lowest index wins.
  for (int i = 0; i < Count(v); ++i) {
    const TRect b = Bounds(v, i);
    if (p.Y < b.Top || p.Y >= b.Bottom || p.X < b.Left || p.X >= b.Right) continue;
    if (sub) {
      *sub = 0;
      // Column 0 is the starting answer and is skipped in the test, as its bounds are those of the
      // whole row and would match every point in it.
      for (int s = 0; s < int(v.Columns.size()); ++s) {
        const TRect r = SubItemRect(v, i, s, LVIR_BOUNDS);
        if (s > 0 && p.X >= r.Left && p.X < r.Right) *sub = s;
      }
    }
    const TRect icon = PartRect(v, i, LVIR_ICON), label = PartRect(v, i, LVIR_LABEL);
    if (v.StateList && ViewOf(v) != LVS_ICON && p.X >= icon.Left - StateImageWidth(v) && p.X < icon.Left)
      *flags = LVHT_ONITEMSTATEICON;
    else if (p.X >= icon.Left && p.X < icon.Right && p.Y >= icon.Top && p.Y < icon.Bottom)
      *flags = LVHT_ONITEMICON;
    else if (p.X >= label.Left && p.X < label.Right && p.Y >= label.Top && p.Y < label.Bottom)
      *flags = LVHT_ONITEMLABEL;
    else
      *flags = ViewOf(v) == LVS_REPORT && (v.ExStyle & LVS_EX_FULLROWSELECT) ? LVHT_ONITEMLABEL : LVHT_ONITEM;
    // In report view the rest of the row, such as a point over another column, counts as the
    // label.
    if (*flags == LVHT_ONITEM && ViewOf(v) == LVS_REPORT) *flags = LVHT_ONITEMLABEL;
    return i;
  }
  if (*flags == LVHT_NOWHERE && p.Y >= 0 && p.Y < c.Bottom && p.X >= 0 && p.X < c.Right) *flags = LVHT_NOWHERE;
  return -1;
}

// ---- painting --------------------------------------------------------------------------
COLORREF BackColor(const TView& v) { return v.BackSet ? v.Back : GetSysColor(COLOR_WINDOW); }

void DrawSubItem(TView& v, HDC dc, int i, int sub, const TRect& r, COLORREF text, COLORREF back, bool selected) {
  // A back colour with all bits set means no fill, so what was painted before shows through.
  if (back != 0xFFFFFFFFu) {
    HBRUSH b = CreateSolidBrush(back);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  const String s = TextOf(v, i, sub);
  // Fetching the text may have called the parent, and the view may be gone.
  if (!Get(v.Wnd)) return;
  TRect tr{r.Left + 2, r.Top, r.Right - 2, r.Bottom};
  if (sub > 0 && v.Small && (v.ExStyle & LVS_EX_SUBITEMIMAGES) && ViewOf(v) == LVS_REPORT) {
    const int image = SubImageOf(v, i, sub);
    if (!Get(v.Wnd)) return;
    if (image >= 0) {
      const SIZE is = ImageSize(v.Small);
      // Centred in the row's height; the text then starts two pixels after the image.
      ImageList_Draw(v.Small, image, dc, tr.Left, r.Top + (r.Height() - is.cy) / 2, ILD_NORMAL);
      tr.Left += is.cx + 2;
    }
  }
  SetTextColor(dc, text);
  SetBkMode(dc, TRANSPARENT);
  // Under an icon the label is centred and may wrap over several lines; in the other views it
  // stays on one line and is cut with an ellipsis.
  if (sub == 0 && ViewOf(v) == LVS_ICON) {
    DrawText(dc, s.c_str(), int(s.size()), &tr, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
    return;
  }
  UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  // Column 0 is left out, so its text is left-aligned whatever its format says.
  if (sub < int(v.Columns.size()) && sub > 0) {
    const int f = v.Columns[size_t(sub)].Fmt & LVCFMT_JUSTIFYMASK;
    if (f == LVCFMT_RIGHT)
      fmt |= DT_RIGHT;
    else if (f == LVCFMT_CENTER)
      fmt |= DT_CENTER;
  }
  DrawText(dc, s.c_str(), int(s.size()), &tr, fmt);
  (void)selected;
}

// With click activation the labels look like links: the hot one in the
// hot-light colour, and underlined as the hot and cold underline styles ask.
void DrawHotTrackedLabel(TView& v, HDC dc, int i, const TRect& r, COLORREF text, COLORREF back, bool selected) {
  const bool hot = i == v.Hot;
  // A selected item keeps its highlight text colour even while hot.
  if (hot && !selected) text = GetSysColor(COLOR_HOTLIGHT);
  // The hot item looks at one style and all the others at the other; without the matching style
  // the label is drawn in the plain font.
  if (!(v.ExStyle & (hot ? LVS_EX_UNDERLINEHOT : LVS_EX_UNDERLINECOLD))) {
    DrawSubItem(v, dc, i, 0, r, text, back, selected);
    return;
  }
  LOGFONTW lf{};
  GetObject(ControlFont(v.Font), sizeof(lf), &lf);
  lf.lfUnderline = 1;
  HFONT underlined = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, underlined);
  DrawSubItem(v, dc, i, 0, r, text, back, selected);
  // The old font goes back in first, because a font must not be deleted while a device context
  // still has it selected.
  SelectObject(dc, old);
  DeleteObject(underlined);
}

void PaintItem(TView& v, HDC dc, int i, DWORD itemReply) {
  const HWND wnd = v.Wnd;
  const TItem& it = v.Items[size_t(i)];
  // The selection shows while the view has the focus, or at any time with LVS_SHOWSELALWAYS. A
  // drop target is highlighted in either case.
  const bool selected = ((it.State & LVIS_SELECTED) && (v.Focused || (StyleOf(wnd) & LVS_SHOWSELALWAYS))) ||
                        (it.State & LVIS_DROPHILITED);
  const bool focus = v.Focused && (it.State & LVIS_FOCUSED);
  COLORREF text = v.TextSet ? v.Text : GetSysColor(COLOR_WINDOWTEXT);
  COLORREF back = v.TextBackSet ? v.TextBack : BackColor(v);
  if (selected) {
    text = GetSysColor(v.Focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    back = GetSysColor(v.Focused ? COLOR_HIGHLIGHT : COLOR_3DFACE);
  }
  const TRect bounds = Bounds(v, i);
  // state image (check boxes) and icon
  const UINT stateImage = (it.State & LVIS_STATEIMAGEMASK) >> 12;
  if (v.StateList && stateImage > 0 && ViewOf(v) != LVS_ICON) {
    const TRect icon = PartRect(v, i, LVIR_ICON);
    ImageList_Draw(v.StateList, int(stateImage) - 1, dc, icon.Left - StateImageWidth(v), icon.Top, ILD_NORMAL);
  }
  HIMAGELIST images = ViewOf(v) == LVS_ICON ? v.Normal : v.Small;
  if (images) {
    const int image = ImageOf(v, i);
    // Asking for the image may have called the parent, so the view is checked before it is used
    // again.
    if (!Get(wnd)) return;
    const TRect icon = PartRect(v, i, LVIR_ICON);
    if (image >= 0) ImageList_Draw(images, image, dc, icon.Left, icon.Top, selected ? ILD_SELECTED : ILD_NORMAL);
  }
  // At least one pass, so that a report without columns still draws its items' first text.
  const int subs = ViewOf(v) == LVS_REPORT ? std::max(1, int(v.Columns.size())) : 1;
  for (int s = 0; s < subs && Get(wnd); ++s) {
    // The first cell uses the label's rectangle, which keeps its background off the icon.
    TRect r = s == 0 ? PartRect(v, i, LVIR_LABEL) : SubItemRect(v, i, s, LVIR_BOUNDS);
    if (s == 0 && ViewOf(v) == LVS_REPORT && (v.ExStyle & LVS_EX_FULLROWSELECT) && selected) {
      TRect row = bounds;
      row.Left = PartRect(v, i, LVIR_ICON).Left;
      HBRUSH b = CreateSolidBrush(back);
      FillRect(dc, &row, b);
      DeleteObject(b);
    }
    // Without full-row selection the highlight covers only the first cell, and the other columns
    // keep their normal background and text colours.
    COLORREF t = text,
             bk = (s == 0 || (v.ExStyle & LVS_EX_FULLROWSELECT)) ? back : (v.TextBackSet ? v.TextBack : BackColor(v));
    if (s > 0 && !(v.ExStyle & LVS_EX_FULLROWSELECT)) t = v.TextSet ? v.Text : GetSysColor(COLOR_WINDOWTEXT);
    if (itemReply & CDRF_NOTIFYSUBITEMDRAW) {
      NMLVCUSTOMDRAW cd{};
      cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
      cd.nmcd.hdc = dc;
      cd.nmcd.rc = r;
      cd.nmcd.dwItemSpec = ULONG_PTR(i);
      cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (focus ? CDIS_FOCUS : 0) | (i == v.Hot ? CDIS_HOT : 0);
      cd.nmcd.lItemlParam = it.Param;
      cd.clrText = t;
      cd.clrTextBk = bk;
      cd.iSubItem = s;
      // The parent may change the two colours in the structure, and they are read back below.
      // CDRF_SKIPDEFAULT leaves out this cell alone; the next ones are still drawn.
      const LRESULT reply = Notify(v, &cd.nmcd.hdr, NM_CUSTOMDRAW);
      if (!Get(wnd)) return;
      if (reply & CDRF_SKIPDEFAULT) continue;
      t = cd.clrText;
      bk = cd.clrTextBk;
    }
    if (s == 0 && (v.ExStyle & (LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE))) {
      DrawHotTrackedLabel(v, dc, i, r, t, bk, selected);
      continue;
    }
    DrawSubItem(v, dc, i, s, r, t, bk, selected);
  }
  // Drawn after the cells, whose backgrounds would otherwise cover it.
  if (focus && Get(wnd)) {
    TRect fr = PartRect(v, i, LVIR_SELECTBOUNDS);
    DrawFocusRect(dc, &fr);
  }
}

namespace {
// A rectangle that only touches an edge counts as outside: under a header of 24, a row whose
// bottom is 24 isn't shown.
bool IsShown(const TView& v, const TRect& b, const TRect& c) {
  return !(b.Bottom <= HeaderHeight(v) || b.Top >= c.Bottom || b.Right <= 0 || b.Left >= c.Right);
}

// Owner-drawn report rows are the parent's to draw, whole.
void DrawOwnerItem(TView& v, HDC dc, int i, const TRect& b) {
  const TItem& it = v.Items[size_t(i)];
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_LISTVIEW;
  dis.CtlID = UINT(GetDlgCtrlID(v.Wnd));
  dis.itemID = UINT(i);
  dis.itemAction = ODA_DRAWENTIRE;
  // Follows the same rule as PaintItem for when a selection shows, but leaves out the drop
  // highlight.
  if ((it.State & LVIS_SELECTED) && (v.Focused || (StyleOf(v.Wnd) & LVS_SHOWSELALWAYS))) dis.itemState |= ODS_SELECTED;
  if (v.Focused && (it.State & LVIS_FOCUSED)) dis.itemState |= ODS_FOCUS;
  dis.hwndItem = v.Wnd;
  dis.hDC = dc;
  dis.rcItem = b;
  dis.itemData = ULONG_PTR(it.Param);
  SendMessage(GetParent(v.Wnd), WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}
}  // namespace

// Gives the parent the first and last item in view, so that it can load them together before
// painting asks for their texts one at a time. With no item in view nothing is sent.
void SendCacheHint(TView& v) {
  const TRect c = Client(v.Wnd);
  int from = -1, to = -1;
  for (int i = 0; i < Count(v); ++i) {
    if (!IsShown(v, Bounds(v, i), c)) continue;
    if (from < 0) from = i;
    to = i;
  }
  if (from < 0) return;
  NMLVCACHEHINT hint{};
  hint.iFrom = from;
  hint.iTo = to;
  Notify(v, &hint.hdr, LVN_ODCACHEHINT);
}

void Paint(TView& v, HDC dc) {
  const HWND wnd = v.Wnd;
  const TRect c = Client(wnd);
  HBRUSH back = CreateSolidBrush(BackColor(v));
  FillRect(dc, &c, back);
  DeleteObject(back);
  // Selected once for all items and put back on both ways out, so the caller's device context
  // keeps its own font.
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(v.Font));
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = c;
  // This answer steers the rest: it can end painting with only the background filled, ask for a
  // notification for each item, or ask for one at the end.
  const LRESULT pre = Notify(v, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  if (!Get(wnd) || (pre & CDRF_SKIPDEFAULT)) {
    SelectObject(dc, oldFont);
    return;
  }
  if (OwnerData(v)) SendCacheHint(v);
  const bool ownerDraw = (StyleOf(wnd) & LVS_OWNERDRAWFIXED) && ViewOf(v) == LVS_REPORT;
  for (int i = 0; i < Count(v) && Get(wnd); ++i) {
    const TRect b = Bounds(v, i);
    if (!IsShown(v, b, c)) continue;
    // Owner-drawn rows bypass the custom draw notifications for items as well as PaintItem.
    if (ownerDraw) {
      DrawOwnerItem(v, dc, i, b);
      continue;
    }
    DWORD itemReply = 0;
    if (pre & CDRF_NOTIFYITEMDRAW) {
      NMLVCUSTOMDRAW icd{};
      icd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      icd.nmcd.hdc = dc;
      icd.nmcd.rc = b;
      icd.nmcd.dwItemSpec = ULONG_PTR(i);
      icd.nmcd.uItemState = (v.Items[size_t(i)].State & LVIS_SELECTED) ? CDIS_SELECTED : 0;
      icd.nmcd.lItemlParam = v.Items[size_t(i)].Param;
      icd.clrText = v.TextSet ? v.Text : GetSysColor(COLOR_WINDOWTEXT);
      icd.clrTextBk = BackColor(v);
      itemReply = DWORD(Notify(v, &icd.nmcd.hdr, NM_CUSTOMDRAW));
      if (!Get(wnd)) break;
      // A skipped item gets no post-paint notification either.
      if (itemReply & CDRF_SKIPDEFAULT) continue;
    }
    // The answer goes along because PaintItem reads from it whether the parent wants to hear of
    // each sub-item too.
    PaintItem(v, dc, i, itemReply);
    if (Get(wnd) && (itemReply & CDRF_NOTIFYPOSTPAINT)) {
      NMLVCUSTOMDRAW post{};
      post.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
      post.nmcd.hdc = dc;
      post.nmcd.rc = b;
      post.nmcd.dwItemSpec = ULONG_PTR(i);
      Notify(v, &post.nmcd.hdr, NM_CUSTOMDRAW);
    }
  }
  if (Get(wnd) && (pre & CDRF_NOTIFYPOSTPAINT)) {
    NMLVCUSTOMDRAW post{};
    post.nmcd.dwDrawStage = CDDS_POSTPAINT;
    post.nmcd.hdc = dc;
    post.nmcd.rc = c;
    Notify(v, &post.nmcd.hdr, NM_CUSTOMDRAW);
  }
  SelectObject(dc, oldFont);
}

// ---- label editing ---------------------------------------------------------------------

HWND BeginEdit(TView& v, int i) {
  // Returns the edit window, or null when the index is out of range, the parent refuses, or the
  // view or item disappears on the way. Every step that can run the parent's code is followed by a
  // new check.
  if (!Valid(v, i)) return nullptr;
  // An edit already under way is finished as if confirmed, so its text is offered to the parent
  // and not dropped.
  if (v.Edit) EndEdit(v, false);
  const HWND wnd = v.Wnd;
  if (!Get(wnd) || !Valid(v, i)) return nullptr;
  SetFocus(wnd);
  if (!Get(wnd)) return nullptr;
  // Scrolls first, so that the label's rectangle taken below is where the item ends up.
  EnsureVisible(v, i);
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_TEXT | LVIF_PARAM;
  di.item.iItem = i;
  di.item.lParam = v.Items[size_t(i)].Param;
  if (Notify(v, &di.hdr, LVN_BEGINLABELEDITW) || !Get(wnd) || !Valid(v, i)) return nullptr;
  const TRect r = PartRect(v, i, LVIR_LABEL);
  const String text = TextOf(v, i, 0);
  // The editor covers the label but is at least 60 pixels wide, which leaves room to type over a
  // short or empty one.
  HWND edit =
      CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.Left, r.Top,
                     std::max<int>(r.Width(), 60), r.Height(), wnd, reinterpret_cast<HMENU>(kEditId), 0, nullptr);
  if (!edit || !Get(wnd)) return nullptr;
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(v.Font), 0);
  SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&qvCtl::LabelEditorProc));
  // Recorded before the focus moves, so that anything the focus change sets off already finds the
  // edit under way.
  v.Edit = edit;
  v.Editing = i;
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  return edit;
}

void EndEdit(TView& v, bool cancel) {
  HWND edit = v.Edit;
  const int i = v.Editing;
  if (!edit) return;
  // Cleared before anything is sent, so that a nested call, for instance from the parent's
  // handler, finds no editor and returns at once.
  v.Edit = nullptr;
  v.Editing = -1;
  const HWND wnd = v.Wnd;
  String text;
  const int n = GetWindowTextLength(edit);
  // One unit more than the length, for the terminator that GetWindowText writes; it is cut off
  // again afterwards.
  text.resize(size_t(n) + 1);
  GetWindowText(edit, text.data(), n + 1);
  text.resize(size_t(n));
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_TEXT | LVIF_PARAM;
  di.item.iItem = i;
  // The parent is told of a cancelled edit too, and recognises it by the null text.
  di.item.pszText = cancel ? nullptr : text.data();
  di.item.cchTextMax = n + 1;
  di.item.lParam = Valid(v, i) ? v.Items[size_t(i)].Param : 0;
  const LRESULT accept = Notify(v, &di.hdr, LVN_ENDLABELEDITW);
  // Looked up again because the parent may have destroyed the view. The text is stored only if the
  // parent accepts it and the item keeps its own text; for a callback item, the parent holds it.
  if (TView* again = Get(wnd)) {
    if (!cancel && accept && Valid(*again, i) && !again->Items[size_t(i)].Subs[0].Callback) {
      again->Items[size_t(i)].Subs[0].Text = text;
      InvalidateRect(wnd, nullptr, TRUE);
    }
  }
  // Asked before the editor is destroyed, since it loses the focus then. The list takes the focus
  // back only if the editor had it, and so doesn't pull it from a window the user has moved to.
  const bool hadFocus = GetFocus() == edit;
  DestroyWindow(edit);
  if (hadFocus && IsWindow(wnd)) SetFocus(wnd);
}

// ---- input ---------------------------------------------------------------------------------
void SelectRange(TView& v, int a, int b) {
  if (a > b) std::swap(a, b);
  if (OwnerData(v)) {
    // the parent learns of the range at once, not row by row
    for (int k = 0; k < Count(v); ++k) {
      UINT& st = v.Items[size_t(k)].State;
      // Written straight into the state, so LVN_ITEMCHANGING isn't sent and the parent can't
      // refuse single rows.
      st = (k >= a && k <= b) ? (st | LVIS_SELECTED) : (st & ~UINT(LVIS_SELECTED));
    }
    InvalidateRect(v.Wnd, nullptr, TRUE);
    NMLVODSTATECHANGE nm{};
    nm.iFrom = a;
    nm.iTo = b;
    nm.uNewState = LVIS_SELECTED;
    nm.uOldState = 0;
    Notify(v, &nm.hdr, LVN_ODSTATECHANGED);
    return;
  }
  // Here each row that changes goes through ChangeState, with its own notifications and its own
  // chance of refusal.
  for (int k = 0; k < Count(v) && Get(v.Wnd); ++k)
    ChangeState(v, k, (k >= a && k <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

// Finds the nearest item on the given side that has all the state bits in want; 0 accepts any
// item. Returns -1 when there is none.
int NextInDirection(TView& v, int from, UINT direction, UINT want) {
  if (!Valid(v, from)) return -1;
  const TRect f = Bounds(v, from);
  int best = -1;
  long bestDist = 0;
  for (int i = 0; i < Count(v); ++i) {
    if (i == from || (v.Items[size_t(i)].State & want) != want) continue;
    const TRect b = Bounds(v, i);
    // the item must lie wholly on that side and share the row or column band
    long dist = -1;
    // Distance runs between like edges, top to top or left to left: from an item at 100, one above
    // it at 40 is 60 away. It stays -1 for an item that doesn't qualify.
    if ((direction & LVNI_ABOVE) && b.Bottom <= f.Top && b.Left < f.Right && b.Right > f.Left) dist = f.Top - b.Top;
    if ((direction & LVNI_BELOW) && b.Top >= f.Bottom && b.Left < f.Right && b.Right > f.Left) dist = b.Top - f.Top;
    if ((direction & LVNI_TOLEFT) && b.Right <= f.Left && b.Top < f.Bottom && b.Bottom > f.Top) dist = f.Left - b.Left;
    if ((direction & LVNI_TORIGHT) && b.Left >= f.Right && b.Top < f.Bottom && b.Bottom > f.Top) dist = b.Left - f.Left;
    // The strict comparison lets the lower index win between items at the same distance.
    if (dist >= 0 && (best < 0 || dist < bestDist)) {
      best = i;
      bestDist = dist;
    }
  }
  return best;
}

void MoveFocus(TView& v, int to, bool shift, bool ctrl) {
  if (!Valid(v, to)) return;
  const bool single = StyleOf(v.Wnd) & LVS_SINGLESEL;
  if (shift && !single) {
    // Mark is the fixed end of the range and doesn't move with Shift: from mark 3, going to 6
    // selects 3 to 6, and then going to 1 selects 1 to 3.
    if (v.Mark < 0) v.Mark = std::max(0, FocusedItem(v));
    SelectRange(v, v.Mark, to);
    SetState(v, to, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (ctrl && !single) {
    // With Ctrl only the focus moves; the selection and the mark stay.
    SetState(v, to, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    // A plain move starts over: the mark follows, the other items are deselected, and the target
    // is then selected and focused in one change.
    v.Mark = to;
    for (int k = 0; k < Count(v) && Get(v.Wnd); ++k)
      if (k != to) ChangeState(v, k, 0, LVIS_SELECTED);
    if (Get(v.Wnd)) SetState(v, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  if (Get(v.Wnd)) EnsureVisible(v, to);
}

void ToggleCheck(TView& v, int i) {
  // State image 2 is the checked box and 1 the empty one. An item with no state image yet (0)
  // becomes checked. Going through ChangeState lets the parent refuse.
  const UINT img = (v.Items[size_t(i)].State & LVIS_STATEIMAGEMASK) >> 12;
  ChangeState(v, i, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void KeyDown(TView& v, WPARAM vk) {
  const HWND wnd = v.Wnd;
  NMLVKEYDOWN kd{};
  kd.wVKey = WORD(vk);
  // The parent hears of the key first and may empty or destroy the view in response.
  Notify(v, &kd.hdr, LVN_KEYDOWN);
  if (!Get(wnd) || Count(v) == 0) return;
  const int cur = std::max(0, FocusedItem(v));
  int to = cur;
  const DWORD view = ViewOf(v);
  const int rows = view == LVS_LIST ? RowsPerColumn(v) : 1;
  // In icon views Up and Down jump by a full row of cells; elsewhere they move by one item.
  const int per = (view == LVS_ICON || view == LVS_SMALLICON) ? CellsPerRow(v) : 1;
  switch (vk) {
    case VK_UP: to = cur - (per > 1 ? per : 1); break;
    case VK_DOWN: to = cur + (per > 1 ? per : 1); break;
    case VK_LEFT:
      if (view == LVS_REPORT) return;
      to = cur - (view == LVS_LIST ? rows : 1);
      break;
    case VK_RIGHT:
      if (view == LVS_REPORT) return;
      to = cur + (view == LVS_LIST ? rows : 1);
      break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Count(v) - 1; break;
    case VK_PRIOR:
    case VK_NEXT: {
      // A report page moves one row less than the window shows, so a row stays in sight for
      // orientation: with 20 rows it moves by 19. In list view it moves by one column.
      const int page =
          view == LVS_REPORT ? std::max(1, (Client(wnd).Height() - HeaderHeight(v)) / RowHeight(v)) - 1 : rows;
      to = cur + (vk == VK_PRIOR ? -std::max(1, page) : std::max(1, page));
      break;
    }
    case VK_SPACE:
      // With check boxes, Space toggles the box whether or not Ctrl is down.
      if (v.ExStyle & LVS_EX_CHECKBOXES)
        ToggleCheck(v, cur);
      else if (CtrlDown())
        ChangeState(v, cur, (v.Items[size_t(cur)].State & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
      return;
    case VK_F2:
      if (StyleOf(wnd) & LVS_EDITLABELS) BeginEdit(v, cur);
      return;
    case VK_RETURN: {
      NMHDR hdr{};
      Notify(v, &hdr, NM_RETURN);
      return;
    }
    default: return;
  }
  // Keys that overshoot stop at the first or last item: Up from item 2 with 5 cells to a row gives
  // -3, which becomes 0.
  to = std::clamp(to, 0, Count(v) - 1);
  MoveFocus(v, to, ShiftDown(), CtrlDown());
}

void Click(TView& v, LPARAM lParam, WPARAM keys, UINT code) {
  const HWND wnd = v.Wnd;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  UINT flags = 0;
  int sub = -1;
  const int i = HitTest(v, p, &flags, &sub);
  const bool single = StyleOf(wnd) & LVS_SINGLESEL;
  // Other codes leave selection and focus alone and only pass the notification on.
  if (code == NM_CLICK || code == NM_RCLICK) {
    if (i < 0) {
      // A plain click beside the items clears the selection; with Shift or Ctrl held it stays.
      if (!(keys & (MK_SHIFT | MK_CONTROL)) && !single) SetState(v, -1, 0, LVIS_SELECTED);
    } else if ((flags & LVHT_ONITEMSTATEICON) && (v.ExStyle & LVS_EX_CHECKBOXES)) {
      // The box changes without moving the focus or the selection.
      ToggleCheck(v, i);
    } else if (keys & MK_CONTROL && !single) {
      ChangeState(v, i, (v.Items[size_t(i)].State & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
      if (Get(wnd)) SetState(v, i, LVIS_FOCUSED, LVIS_FOCUSED);
      v.Mark = i;
    } else if (code == NM_RCLICK && (v.Items[size_t(i)].State & LVIS_SELECTED)) {
      SetState(v, i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
      MoveFocus(v, i, (keys & MK_SHIFT) != 0, false);
    }
  }
  if (!Get(wnd)) return;
  NMITEMACTIVATE nm{};
  nm.iItem = i;
  // A miss is still reported, with iItem = -1 and sub-item 0.
  nm.iSubItem = std::max(0, sub);
  nm.ptAction = p;
  Notify(v, &nm.hdr, code);
}

// Copies what fits and always ends it with a zero: 10 characters into a cchTextMax of 5 copy 4 and
// return 4. Without a buffer nothing is written and the result is 0.
LRESULT CopyText(const String& s, LVITEMW& it) {
  if (!it.pszText || it.cchTextMax <= 0) return 0;
  const size_t n = std::min<size_t>(s.size(), size_t(it.cchTextMax) - 1);
  std::copy_n(s.data(), n, it.pszText);
  it.pszText[n] = 0;
  return LRESULT(n);
}

// Applies the fields an LVITEMW carries to an item or one of its sub-items.
bool ApplyItem(TView& v, const LVITEMW& it) {
  if (!Valid(v, it.iItem) || it.iSubItem < 0) return false;
  TItem& item = v.Items[size_t(it.iItem)];
  if (it.iSubItem > 0) {
    // Sub-items are created on demand; any skipped in between get default values.
    if (int(item.Subs.size()) <= it.iSubItem) item.Subs.resize(size_t(it.iSubItem) + 1);
    TSubItem& s = item.Subs[size_t(it.iSubItem)];
    if (it.mask & LVIF_TEXT) {
      // The callback marker is a special pointer value, so it is compared and never read as a
      // string. A null pointer stores empty text.
      s.Callback = it.pszText == LPSTR_TEXTCALLBACKW;
      s.Text = s.Callback || !it.pszText ? String() : String(it.pszText);
    }
    if (it.mask & LVIF_IMAGE) s.Image = it.iImage;
    InvalidateRect(v.Wnd, nullptr, TRUE);
    return true;
  }
  if (it.mask & LVIF_TEXT) {
    item.Subs[0].Callback = it.pszText == LPSTR_TEXTCALLBACKW;
    item.Subs[0].Text = item.Subs[0].Callback || !it.pszText ? String() : String(it.pszText);
  }
  if (it.mask & LVIF_IMAGE) {
    item.ImageCallback = it.iImage == I_IMAGECALLBACK;
    item.Image = it.iImage;
  }
  if (it.mask & LVIF_PARAM) item.Param = it.lParam;
  if (it.mask & LVIF_INDENT) item.Indent = it.iIndent;
  InvalidateRect(v.Wnd, nullptr, TRUE);
  // Comes last because it notifies the parent, which may change the items; the reference taken
  // above must not be used after it.
  if (it.mask & LVIF_STATE) SetState(v, it.iItem, it.state, it.stateMask);
  return true;
}

void DeleteAt(TView& v, int i) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.lParam = v.Items[size_t(i)].Param;
  const HWND wnd = v.Wnd;
  // Sent while the item is still in place, so the parent can look it up and release what its
  // parameter refers to.
  Notify(v, &nm.hdr, LVN_DELETEITEM);
  if (!Get(wnd) || !Valid(v, i)) return;
  // Its editor is closed as cancelled, which notifies the parent once more, so the view and index
  // are checked again below.
  if (v.Editing == i) EndEdit(v, true);
  if (!Get(wnd) || !Valid(v, i)) return;
  v.Items.erase(v.Items.begin() + i);
  // Indexes past the removed item move down with their items: after deleting item 3, an edit on 5
  // goes on as 4.
  if (v.Editing > i) --v.Editing;
  if (v.Hot == i)
    v.Hot = -1;
  else if (v.Hot > i)
    --v.Hot;
  if (v.Mark >= Count(v)) v.Mark = Count(v) - 1;
  // Needs the new count, so it follows the removal; otherwise Top could point past the last page.
  v.Top = std::clamp(v.Top, 0, MaxTop(v));
  if (ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON) Arrange(v);
  UpdateScroll(v);
  InvalidateRect(wnd, nullptr, TRUE);
}

// Copies one column's width, title and alignment to the header. The column must already be in
// Columns, and insert chooses between a new header item and an update.
void SyncHeaderColumn(TView& v, int col, bool insert) {
  if (!v.Header) return;
  const TColumn& c = v.Columns[size_t(col)];
  HDITEMW h{};
  h.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  h.cxy = c.Width;
  h.pszText = const_cast<char16_t*>(c.Text.c_str());
  // The justify bits have the same values in list view and header formats, so they pass over
  // unchanged.
  h.fmt = (c.Fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
  SendMessage(v.Header, insert ? HDM_INSERTITEMW : HDM_SETITEMW, WPARAM(col), reinterpret_cast<LPARAM>(&h));
}

// The widest text plus 12, and for column 0 also the icon and state image: a longest text of 80
// with 16-pixel icons and no state images gives 80 + 12 + 16 = 108. Callback texts are fetched
// from the parent row by row.
int AutoWidth(TView& v, int col, bool header) {
  int w = 0;
  for (int i = 0; i < Count(v); ++i) w = std::max(w, TextWidth(v.Font, TextOf(v, i, col)));
  w += 12;
  if (col == 0) w += ImageSize(v.Small).cx + StateImageWidth(v);
  if (header && col < int(v.Columns.size())) w = std::max(w, TextWidth(v.Font, v.Columns[size_t(col)].Text) + 12);
  return w;
}

void SetColumnWidth(TView& v, int col, int width) {
  if (ViewOf(v) == LVS_LIST) {
    // List view has a single width for all its columns, so col is ignored. A value of 0 or less
    // makes ListColumnWidth measure the items again.
    v.ListColumnWidth = width;
    Relayout(v);
    return;
  }
  if (col < 0 || col >= int(v.Columns.size())) return;
  // The two automatic widths are negative markers, so they must be resolved before the clamp
  // below, which would turn them into 0.
  if (width == LVSCW_AUTOSIZE)
    width = AutoWidth(v, col, false);
  else if (width == LVSCW_AUTOSIZE_USEHEADER)
    width = AutoWidth(v, col, true);
  v.Columns[size_t(col)].Width = std::max(0, width);
  SyncHeaderColumn(v, col, false);
  if (Get(v.Wnd)) Relayout(v);
}

}  // namespace qvListView
