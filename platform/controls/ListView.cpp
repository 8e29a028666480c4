// The list view: items with sub-items in columns, shown as report rows
// under a header child, as a list, or as icons; selection and focus with
// their notifications, check boxes, hot tracking, label editing, custom
// drawing per item and sub-item, and scrolling.

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "core/Strings.h"
#include "platform/WinImage.h"
#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

namespace {

constexpr int kHeaderId = 0;
constexpr int kEditId = 1;
constexpr int kIconCellW = 75, kIconCellH = 70;

struct TColumn {
  int Fmt = LVCFMT_LEFT;
  int Width = 50;
  String Text;
  int SubItem = 0;
  int Image = -1;
};

struct TSubItem {
  String Text;
  bool Callback = false;
  int Image = -1;
};

struct TItem {
  std::vector<TSubItem> Subs{1};  // [0] is the item's label
  int Image = 0;
  bool ImageCallback = false;
  UINT State = 0;
  LPARAM Param = 0;
  int Indent = 0;
  POINT Pos{-1, -1};  // icon views: where the item stands
};

struct TView {
  HWND Wnd = nullptr;
  HWND Header = nullptr;
  HWND Edit = nullptr;
  int Editing = -1;
  std::vector<TColumn> Columns;
  std::vector<TItem> Items;
  DWORD ExStyle = 0;
  HIMAGELIST Normal = nullptr, Small = nullptr, StateList = nullptr;
  HIMAGELIST OwnChecks = nullptr;  // the check-box pictures the view made itself
  COLORREF Back = 0, Text = 0, TextBack = 0;
  bool BackSet = false, TextSet = false, TextBackSet = false;
  HFONT Font = nullptr;
  int Top = 0;          // report and list: the first item (list: first column * rows)
  int XOffset = 0;      // report: pixels scrolled left
  POINT Origin{0, 0};   // icon views: the scrolled origin
  int ListColumnWidth = 0;
  int Hot = -1;
  int Mark = -1;  // the selection mark: where Shift ranges start
  bool Focused = false;

  TView() = default;
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;
  ~TView() {
    if (OwnChecks) ImageList_Destroy(OwnChecks);
  }
};

TView* Get(HWND wnd) { return static_cast<TView*>(State(wnd)); }
DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }
DWORD ViewOf(const TView& v) { return StyleOf(v.Wnd) & LVS_TYPEMASK; }
int Count(const TView& v) { return int(v.Items.size()); }
bool Valid(const TView& v, int i) { return i >= 0 && i < Count(v); }

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

SIZE ImageSize(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (list) ImageList_GetIconSize(list, &cx, &cy);
  return {cx, cy};
}

int RowHeight(const TView& v) {
  const int text = FontHeight(v.Font) + 2;
  return std::max({text, int(ImageSize(v.Small).cy) + 1, int(ImageSize(v.StateList).cy) + 1});
}

bool HeaderShown(const TView& v) {
  return ViewOf(v) == LVS_REPORT && !(StyleOf(v.Wnd) & LVS_NOCOLUMNHEADER) && v.Header;
}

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
  std::vector<int> order(v.Columns.size());
  std::iota(order.begin(), order.end(), 0);
  if (v.Header && !v.Columns.empty()) SendMessage(v.Header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
  return order;
}

int ColumnLeft(const TView& v, int col) {
  int x = 0;
  for (int c : ColumnOrder(v)) {
    if (c == col) return x;
    x += v.Columns[size_t(c)].Width;
  }
  return x;
}

int RowsPerColumn(const TView& v) {
  return std::max(1, Client(v.Wnd).Height() / RowHeight(v));
}

int ListColumnWidth(const TView& v) {
  if (v.ListColumnWidth > 0) return v.ListColumnWidth;
  int w = 0;
  for (const auto& it : v.Items) w = std::max(w, TextWidth(v.Font, it.Subs[0].Text));
  return w + ImageSize(v.Small).cx + 16;
}

int CellWidth(const TView& v) {
  if (ViewOf(v) == LVS_ICON) return std::max(kIconCellW, int(ImageSize(v.Normal).cx) + 16);
  return std::max(ListColumnWidth(v), 40);
}
int CellHeight(const TView& v) {
  if (ViewOf(v) == LVS_ICON) return std::max(kIconCellH, int(ImageSize(v.Normal).cy) + FontHeight(v.Font) * 2 + 8);
  return RowHeight(v);
}

int CellsPerRow(const TView& v) { return std::max(1, Client(v.Wnd).Width() / CellWidth(v)); }

void Arrange(TView& v) {
  const int per = CellsPerRow(v);
  for (int i = 0; i < Count(v); ++i)
    v.Items[size_t(i)].Pos = {(i % per) * CellWidth(v), (i / per) * CellHeight(v)};
}

// The whole item in client coordinates.
TRect Bounds(const TView& v, int i) {
  const int h = RowHeight(v);
  switch (ViewOf(v)) {
    case LVS_REPORT: {
      const int y = HeaderHeight(v) + (i - v.Top) * h;
      return {-v.XOffset, y, TotalWidth(v) - v.XOffset, y + h};
    }
    case LVS_LIST: {
      const int rows = RowsPerColumn(v), w = ListColumnWidth(v);
      const int rel = i - v.Top;
      const int col = rel >= 0 ? rel / rows : -((-rel + rows - 1) / rows);
      const int row = rel - col * rows;
      return {col * w, row * h, col * w + w, row * h + h};
    }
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
    const SIZE is = ImageSize(v.Normal);
    const TRect icon{b.Left + (b.Width() - is.cx) / 2, b.Top + 2, b.Left + (b.Width() + is.cx) / 2, b.Top + 2 + is.cy};
    const TRect label{b.Left, icon.Bottom + 2, b.Right, b.Bottom};
    if (part == LVIR_ICON) return icon;
    if (part == LVIR_LABEL) return label;
    return {b.Left, b.Top, b.Right, b.Bottom};
  }
  const int indent = ViewOf(v) == LVS_REPORT ? v.Items[size_t(i)].Indent * ImageSize(v.Small).cx : 0;
  const int left = (ViewOf(v) == LVS_REPORT ? b.Left + ColumnLeft(v, 0) : b.Left) + indent + StateImageWidth(v);
  const TRect icon{left, b.Top, left + ImageSize(v.Small).cx, b.Bottom};
  int right = ViewOf(v) == LVS_REPORT ? b.Left + ColumnLeft(v, 0) + (v.Columns.empty() ? 0 : v.Columns[0].Width)
                                      : b.Right;
  const TRect label{icon.Right, b.Top, std::max<int>(icon.Right, right), b.Bottom};
  if (part == LVIR_ICON) return icon;
  if (part == LVIR_LABEL) return label;
  if (ViewOf(v) == LVS_REPORT && (v.ExStyle & LVS_EX_FULLROWSELECT)) return b;
  return {icon.Left, b.Top, label.Right, b.Bottom};
}

TRect SubItemRect(const TView& v, int i, int sub, int part) {
  if (sub == 0) return part == LVIR_BOUNDS ? Bounds(v, i) : PartRect(v, i, part == LVIR_ICON ? LVIR_ICON : LVIR_LABEL);
  const TRect b = Bounds(v, i);
  const int left = b.Left + ColumnLeft(v, sub);
  const int w = sub < int(v.Columns.size()) ? v.Columns[size_t(sub)].Width : 0;
  return {left, b.Top, left + w, b.Bottom};
}

LRESULT Notify(TView& v, NMHDR* hdr, UINT code) { return SendNotify(v.Wnd, hdr, code); }

String TextOf(TView& v, int i, int sub) {
  if (!Valid(v, i)) return {};
  TItem& it = v.Items[size_t(i)];
  if (sub < 0 || sub >= int(it.Subs.size())) return {};
  if (!it.Subs[size_t(sub)].Callback) return it.Subs[size_t(sub)].Text;
  char16_t buf[264] = {};
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_TEXT;
  di.item.iItem = i;
  di.item.iSubItem = sub;
  di.item.pszText = buf;
  di.item.cchTextMax = 260;
  di.item.lParam = it.Param;
  Notify(v, &di.hdr, LVN_GETDISPINFOW);
  if (!di.item.pszText || di.item.pszText == LPSTR_TEXTCALLBACKW) return {};
  return di.item.pszText;
}

int ImageOf(TView& v, int i) {
  TItem& it = v.Items[size_t(i)];
  if (!it.ImageCallback) return it.Image;
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_IMAGE;
  di.item.iItem = i;
  di.item.lParam = it.Param;
  Notify(v, &di.hdr, LVN_GETDISPINFOW);
  return di.item.iImage;
}

void UpdateScroll(TView& v) {
  if (StyleOf(v.Wnd) & LVS_NOSCROLL) return;
  const TRect c = Client(v.Wnd);
  const int h = RowHeight(v);
  SCROLLINFO vs{sizeof(vs), SIF_ALL, 0, 0, 0, 0, 0}, hs = vs;
  switch (ViewOf(v)) {
    case LVS_REPORT:
      vs.nMax = std::max(0, Count(v) - 1);
      vs.nPage = UINT(std::max(1, (c.Height() - HeaderHeight(v)) / h));
      vs.nPos = v.Top;
      hs.nMax = std::max(0, TotalWidth(v) - 1);
      hs.nPage = UINT(std::max(1, int(c.Width())));
      hs.nPos = v.XOffset;
      break;
    case LVS_LIST: {
      const int rows = RowsPerColumn(v);
      const int cols = (Count(v) + rows - 1) / rows;
      hs.nMax = std::max(0, cols - 1);
      hs.nPage = UINT(std::max(1, int(c.Width()) / std::max(1, ListColumnWidth(v))));
      hs.nPos = v.Top / rows;
      break;
    }
    default: {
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
  SendMessage(v.Header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  const bool shown = HeaderShown(v);
  SetWindowPos(v.Header, nullptr, -v.XOffset, wp.y, std::max(wp.cx + v.XOffset, TotalWidth(v) + 200), wp.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void Relayout(TView& v) {
  if (ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON) {
    if ((StyleOf(v.Wnd) & LVS_AUTOARRANGE) || std::any_of(v.Items.begin(), v.Items.end(), [](const TItem& it) {
          return it.Pos.X < 0;
        }))
      Arrange(v);
  }
  LayoutHeader(v);
  UpdateScroll(v);
  InvalidateRect(v.Wnd, nullptr, TRUE);
}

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

void ScrollBy(TView& v, int dx, int dy) {
  switch (ViewOf(v)) {
    case LVS_REPORT: {
      const int h = RowHeight(v);
      const int rows = dy >= 0 ? (dy + h - 1) / h : -((-dy + h - 1) / h);
      v.Top = std::clamp(v.Top + rows, 0, MaxTop(v));
      v.XOffset = std::clamp(v.XOffset + dx, 0, std::max(0, TotalWidth(v) - int(Client(v.Wnd).Width())));
      break;
    }
    case LVS_LIST: {
      const int w = std::max(1, ListColumnWidth(v));
      const int cols = dx >= 0 ? (dx + w - 1) / w : -((-dx + w - 1) / w);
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

void EnsureVisible(TView& v, int i) {
  if (!Valid(v, i)) return;
  const TRect c = Client(v.Wnd);
  if (ViewOf(v) == LVS_REPORT) {
    const int page = std::max(1, (c.Height() - HeaderHeight(v)) / RowHeight(v));
    if (i < v.Top) v.Top = i;
    else if (i >= v.Top + page) v.Top = i - page + 1;
    v.Top = std::clamp(v.Top, 0, std::max(0, MaxTop(v)));
  } else if (ViewOf(v) == LVS_LIST) {
    const int rows = RowsPerColumn(v);
    const int shown = std::max(1, c.Width() / std::max(1, ListColumnWidth(v)));
    const int col = i / rows, topCol = v.Top / rows;
    if (col < topCol) v.Top = col * rows;
    else if (col >= topCol + shown) v.Top = (col - shown + 1) * rows;
  } else {
    const TRect b = Bounds(v, i);
    if (b.Top < 0) v.Origin.Y += b.Top;
    else if (b.Bottom > c.Bottom) v.Origin.Y += b.Bottom - c.Bottom;
    if (b.Left < 0) v.Origin.X += b.Left;
    else if (b.Right > c.Right) v.Origin.X += b.Right - c.Right;
  }
  LayoutHeader(v);
  UpdateScroll(v);
  InvalidateRect(v.Wnd, nullptr, TRUE);
}

// One item's state change, asked of the parent first and told afterwards.
bool ChangeState(TView& v, int i, UINT state, UINT mask) {
  TItem& it = v.Items[size_t(i)];
  const UINT old = it.State;
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = it.Param;
  const HWND wnd = v.Wnd;
  if (Notify(v, &nm.hdr, LVN_ITEMCHANGING)) return false;
  if (!Get(wnd) || !Valid(v, i)) return false;
  v.Items[size_t(i)].State = now;
  InvalidateRect(wnd, nullptr, TRUE);
  NMLISTVIEW done = nm;
  Notify(v, &done.hdr, LVN_ITEMCHANGED);
  return true;
}

void SetState(TView& v, int i, UINT state, UINT mask) {
  const bool single = StyleOf(v.Wnd) & LVS_SINGLESEL;
  if (i < 0) {
    for (int k = 0; k < Count(v) && Get(v.Wnd); ++k) ChangeState(v, k, state, mask);
    return;
  }
  if (!Valid(v, i)) return;
  // one focused item, and in single selection one selected item: the others
  // let go first, each in one change
  UINT others = 0;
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

int HitTest(TView& v, POINT p, UINT* flags, int* sub) {
  *flags = LVHT_NOWHERE;
  if (sub) *sub = -1;
  const TRect c = Client(v.Wnd);
  if (p.Y < HeaderHeight(v)) {
    *flags = p.Y < 0 ? LVHT_ABOVE : LVHT_NOWHERE;
    return -1;
  }
  if (p.Y >= c.Bottom) *flags = LVHT_BELOW;
  else if (p.X >= c.Right) *flags = LVHT_TORIGHT;
  else if (p.X < 0) *flags = LVHT_TOLEFT;
  for (int i = 0; i < Count(v); ++i) {
    const TRect b = Bounds(v, i);
    if (p.Y < b.Top || p.Y >= b.Bottom || p.X < b.Left || p.X >= b.Right) continue;
    if (sub) {
      *sub = 0;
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
    if (*flags == LVHT_ONITEM && ViewOf(v) == LVS_REPORT) *flags = LVHT_ONITEMLABEL;
    return i;
  }
  if (*flags == LVHT_NOWHERE && p.Y >= 0 && p.Y < c.Bottom && p.X >= 0 && p.X < c.Right) *flags = LVHT_NOWHERE;
  return -1;
}

// ---- painting --------------------------------------------------------------------------
COLORREF BackColor(const TView& v) { return v.BackSet ? v.Back : GetSysColor(COLOR_WINDOW); }

void DrawSubItem(TView& v, HDC dc, int i, int sub, const TRect& r, COLORREF text, COLORREF back, bool selected) {
  if (back != 0xFFFFFFFFu) {
    HBRUSH b = CreateSolidBrush(back);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  const String s = TextOf(v, i, sub);
  if (!Get(v.Wnd)) return;
  SetTextColor(dc, text);
  SetBkMode(dc, TRANSPARENT);
  TRect tr{r.Left + 2, r.Top, r.Right - 2, r.Bottom};
  if (sub == 0 && ViewOf(v) == LVS_ICON) {
    DrawText(dc, s.c_str(), int(s.size()), &tr, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
    return;
  }
  UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (sub < int(v.Columns.size()) && sub > 0) {
    const int f = v.Columns[size_t(sub)].Fmt & LVCFMT_JUSTIFYMASK;
    if (f == LVCFMT_RIGHT) fmt |= DT_RIGHT;
    else if (f == LVCFMT_CENTER) fmt |= DT_CENTER;
  }
  DrawText(dc, s.c_str(), int(s.size()), &tr, fmt);
  (void)selected;
}

void PaintItem(TView& v, HDC dc, int i, DWORD itemReply) {
  const HWND wnd = v.Wnd;
  const TItem& it = v.Items[size_t(i)];
  const bool selected = (it.State & LVIS_SELECTED) && (v.Focused || (StyleOf(wnd) & LVS_SHOWSELALWAYS));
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
    if (!Get(wnd)) return;
    const TRect icon = PartRect(v, i, LVIR_ICON);
    if (image >= 0) ImageList_Draw(images, image, dc, icon.Left, icon.Top, selected ? ILD_SELECTED : ILD_NORMAL);
  }
  const int subs = ViewOf(v) == LVS_REPORT ? std::max(1, int(v.Columns.size())) : 1;
  for (int s = 0; s < subs && Get(wnd); ++s) {
    TRect r = s == 0 ? PartRect(v, i, LVIR_LABEL) : SubItemRect(v, i, s, LVIR_BOUNDS);
    if (s == 0 && ViewOf(v) == LVS_REPORT && (v.ExStyle & LVS_EX_FULLROWSELECT) && selected) {
      TRect row = bounds;
      row.Left = PartRect(v, i, LVIR_ICON).Left;
      HBRUSH b = CreateSolidBrush(back);
      FillRect(dc, &row, b);
      DeleteObject(b);
    }
    COLORREF t = text, bk = (s == 0 || (v.ExStyle & LVS_EX_FULLROWSELECT)) ? back : (v.TextBackSet ? v.TextBack : BackColor(v));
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
      const LRESULT reply = Notify(v, &cd.nmcd.hdr, NM_CUSTOMDRAW);
      if (!Get(wnd)) return;
      if (reply & CDRF_SKIPDEFAULT) continue;
      t = cd.clrText;
      bk = cd.clrTextBk;
    }
    DrawSubItem(v, dc, i, s, r, t, bk, selected);
  }
  if (focus && Get(wnd)) {
    TRect fr = PartRect(v, i, LVIR_SELECTBOUNDS);
    DrawFocusRect(dc, &fr);
  }
}

void Paint(TView& v, HDC dc) {
  const HWND wnd = v.Wnd;
  const TRect c = Client(wnd);
  HBRUSH back = CreateSolidBrush(BackColor(v));
  FillRect(dc, &c, back);
  DeleteObject(back);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(v.Font));
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = c;
  const LRESULT pre = Notify(v, &cd.nmcd.hdr, NM_CUSTOMDRAW);
  if (!Get(wnd) || (pre & CDRF_SKIPDEFAULT)) {
    SelectObject(dc, oldFont);
    return;
  }
  for (int i = 0; i < Count(v) && Get(wnd); ++i) {
    const TRect b = Bounds(v, i);
    if (b.Bottom <= HeaderHeight(v) || b.Top >= c.Bottom || b.Right <= 0 || b.Left >= c.Right) continue;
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
      if (itemReply & CDRF_SKIPDEFAULT) continue;
    }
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
void EndEdit(TView& v, bool cancel);

HWND BeginEdit(TView& v, int i) {
  if (!Valid(v, i)) return nullptr;
  if (v.Edit) EndEdit(v, false);
  const HWND wnd = v.Wnd;
  if (!Get(wnd) || !Valid(v, i)) return nullptr;
  SetFocus(wnd);
  if (!Get(wnd)) return nullptr;
  EnsureVisible(v, i);
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_TEXT | LVIF_PARAM;
  di.item.iItem = i;
  di.item.lParam = v.Items[size_t(i)].Param;
  if (Notify(v, &di.hdr, LVN_BEGINLABELEDITW) || !Get(wnd) || !Valid(v, i)) return nullptr;
  const TRect r = PartRect(v, i, LVIR_LABEL);
  const String text = TextOf(v, i, 0);
  HWND edit = CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.Left,
                             r.Top, std::max<int>(r.Width(), 60), r.Height(), wnd, reinterpret_cast<HMENU>(kEditId), 0,
                             nullptr);
  if (!edit || !Get(wnd)) return nullptr;
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(v.Font), 0);
  SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&qvCtl::LabelEditorProc));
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
  v.Edit = nullptr;
  v.Editing = -1;
  const HWND wnd = v.Wnd;
  String text;
  const int n = GetWindowTextLength(edit);
  text.resize(size_t(n) + 1);
  GetWindowText(edit, text.data(), n + 1);
  text.resize(size_t(n));
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_TEXT | LVIF_PARAM;
  di.item.iItem = i;
  di.item.pszText = cancel ? nullptr : text.data();
  di.item.cchTextMax = n + 1;
  di.item.lParam = Valid(v, i) ? v.Items[size_t(i)].Param : 0;
  const LRESULT accept = Notify(v, &di.hdr, LVN_ENDLABELEDITW);
  if (TView* again = Get(wnd)) {
    if (!cancel && accept && Valid(*again, i) && !again->Items[size_t(i)].Subs[0].Callback) {
      again->Items[size_t(i)].Subs[0].Text = text;
      InvalidateRect(wnd, nullptr, TRUE);
    }
  }
  const bool hadFocus = GetFocus() == edit;
  DestroyWindow(edit);
  if (hadFocus && IsWindow(wnd)) SetFocus(wnd);
}

// ---- input ---------------------------------------------------------------------------------
void SelectRange(TView& v, int a, int b) {
  if (a > b) std::swap(a, b);
  for (int k = 0; k < Count(v) && Get(v.Wnd); ++k)
    ChangeState(v, k, (k >= a && k <= b) ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

void MoveFocus(TView& v, int to, bool shift, bool ctrl) {
  if (!Valid(v, to)) return;
  const bool single = StyleOf(v.Wnd) & LVS_SINGLESEL;
  if (shift && !single) {
    if (v.Mark < 0) v.Mark = std::max(0, FocusedItem(v));
    SelectRange(v, v.Mark, to);
    SetState(v, to, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (ctrl && !single) {
    SetState(v, to, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    v.Mark = to;
    for (int k = 0; k < Count(v) && Get(v.Wnd); ++k)
      if (k != to) ChangeState(v, k, 0, LVIS_SELECTED);
    if (Get(v.Wnd)) SetState(v, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  if (Get(v.Wnd)) EnsureVisible(v, to);
}

void ToggleCheck(TView& v, int i) {
  const UINT img = (v.Items[size_t(i)].State & LVIS_STATEIMAGEMASK) >> 12;
  ChangeState(v, i, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void KeyDown(TView& v, WPARAM vk) {
  const HWND wnd = v.Wnd;
  NMLVKEYDOWN kd{};
  kd.wVKey = WORD(vk);
  Notify(v, &kd.hdr, LVN_KEYDOWN);
  if (!Get(wnd) || Count(v) == 0) return;
  const int cur = std::max(0, FocusedItem(v));
  int to = cur;
  const DWORD view = ViewOf(v);
  const int rows = view == LVS_LIST ? RowsPerColumn(v) : 1;
  const int per = (view == LVS_ICON || view == LVS_SMALLICON) ? CellsPerRow(v) : 1;
  switch (vk) {
    case VK_UP: to = cur - (per > 1 ? per : 1); break;
    case VK_DOWN: to = cur + (per > 1 ? per : 1); break;
    case VK_LEFT: if (view == LVS_REPORT) return; to = cur - (view == LVS_LIST ? rows : 1); break;
    case VK_RIGHT: if (view == LVS_REPORT) return; to = cur + (view == LVS_LIST ? rows : 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Count(v) - 1; break;
    case VK_PRIOR:
    case VK_NEXT: {
      const int page = view == LVS_REPORT
                           ? std::max(1, (Client(wnd).Height() - HeaderHeight(v)) / RowHeight(v)) - 1
                           : rows;
      to = cur + (vk == VK_PRIOR ? -std::max(1, page) : std::max(1, page));
      break;
    }
    case VK_SPACE:
      if (v.ExStyle & LVS_EX_CHECKBOXES) ToggleCheck(v, cur);
      else if (CtrlDown()) ChangeState(v, cur, (v.Items[size_t(cur)].State & LVIS_SELECTED) ^ LVIS_SELECTED, LVIS_SELECTED);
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
  if (code == NM_CLICK || code == NM_RCLICK) {
    if (i < 0) {
      if (!(keys & (MK_SHIFT | MK_CONTROL)) && !single) SetState(v, -1, 0, LVIS_SELECTED);
    } else if ((flags & LVHT_ONITEMSTATEICON) && (v.ExStyle & LVS_EX_CHECKBOXES)) {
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
  nm.iSubItem = std::max(0, sub);
  nm.ptAction = p;
  Notify(v, &nm.hdr, code);
}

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
    if (int(item.Subs.size()) <= it.iSubItem) item.Subs.resize(size_t(it.iSubItem) + 1);
    TSubItem& s = item.Subs[size_t(it.iSubItem)];
    if (it.mask & LVIF_TEXT) {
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
  if (it.mask & LVIF_STATE) SetState(v, it.iItem, it.state, it.stateMask);
  return true;
}

void DeleteAt(TView& v, int i) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.lParam = v.Items[size_t(i)].Param;
  const HWND wnd = v.Wnd;
  Notify(v, &nm.hdr, LVN_DELETEITEM);
  if (!Get(wnd) || !Valid(v, i)) return;
  if (v.Editing == i) EndEdit(v, true);
  if (!Get(wnd) || !Valid(v, i)) return;
  v.Items.erase(v.Items.begin() + i);
  if (v.Editing > i) --v.Editing;
  if (v.Hot == i) v.Hot = -1;
  else if (v.Hot > i) --v.Hot;
  if (v.Mark >= Count(v)) v.Mark = Count(v) - 1;
  v.Top = std::clamp(v.Top, 0, MaxTop(v));
  if (ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON) Arrange(v);
  UpdateScroll(v);
  InvalidateRect(wnd, nullptr, TRUE);
}

void SyncHeaderColumn(TView& v, int col, bool insert) {
  if (!v.Header) return;
  const TColumn& c = v.Columns[size_t(col)];
  HDITEMW h{};
  h.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  h.cxy = c.Width;
  h.pszText = const_cast<char16_t*>(c.Text.c_str());
  h.fmt = (c.Fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
  SendMessage(v.Header, insert ? HDM_INSERTITEMW : HDM_SETITEMW, WPARAM(col), reinterpret_cast<LPARAM>(&h));
}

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
    v.ListColumnWidth = width;
    Relayout(v);
    return;
  }
  if (col < 0 || col >= int(v.Columns.size())) return;
  if (width == LVSCW_AUTOSIZE) width = AutoWidth(v, col, false);
  else if (width == LVSCW_AUTOSIZE_USEHEADER) width = AutoWidth(v, col, true);
  v.Columns[size_t(col)].Width = std::max(0, width);
  SyncHeaderColumn(v, col, false);
  if (Get(v.Wnd)) Relayout(v);
}

LRESULT OnCreate(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // the header is a child of its own, announced to whoever watches the list view's children
  HWND header = CreateWindowEx(0, WC_HEADER, u"", WS_CHILD | HDS_HORZ | HDS_BUTTONS | HDS_FULLDRAG, 0, 0, 0, 0,
                               wnd, reinterpret_cast<HMENU>(kHeaderId), 0, nullptr);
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
      if (nm->pitem && (nm->pitem->mask & HDI_WIDTH) && nm->iItem >= 0 && nm->iItem < int(v.Columns.size())) {
        v.Columns[size_t(nm->iItem)].Width = nm->pitem->cxy;
        Relayout(v);
      }
      break;
    case HDN_ITEMCLICKW: {
      if (StyleOf(wnd) & LVS_NOSORTHEADER) break;
      NMLISTVIEW lv{};
      lv.iItem = -1;
      lv.iSubItem = nm->iItem;
      Notify(v, &lv.hdr, LVN_COLUMNCLICK);
      break;
    }
    default: break;
  }
  return answer;
}

LRESULT OnChar(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (wParam >= 0x20 && Count(v) > 0) {
    // incremental search by the first letter
    const int from = FocusedItem(v);
    for (int k = 1; k <= Count(v); ++k) {
      const int i = (from + k + Count(v)) % Count(v);
      const String t = TextOf(v, i, 0);
      if (!t.empty() && SameText(t.substr(0, 1), String(1, char16_t(wParam)))) {
        MoveFocus(v, i, false, false);
        break;
      }
    }
  }
  return 0;
}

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
  if (i >= 0 && (flags & LVHT_ONITEMSTATEICON) && (v.ExStyle & LVS_EX_CHECKBOXES)) ToggleCheck(v, i);
  if (!Get(wnd)) return 0;
  NMITEMACTIVATE nm{};
  nm.iItem = i;
  nm.iSubItem = std::max(0, sub);
  nm.ptAction = p;
  Notify(v, &nm.hdr, msg == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK);
  return 0;
}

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
      if (!Notify(v, &nm.hdr, LVN_HOTTRACK) && Get(wnd)) {
        v.Hot = i;
        InvalidateRect(wnd, nullptr, TRUE);
      }
    }
  }
  return 0;
}

LRESULT OnMouseWheel(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  if (ViewOf(v) == LVS_LIST) ScrollBy(v, -notches * ListColumnWidth(v), 0);
  else if (ViewOf(v) == LVS_REPORT) ScrollBy(v, 0, -notches * 3 * RowHeight(v));
  else ScrollBy(v, 0, -notches * CellHeight(v));
  return 0;
}

LRESULT OnScroll(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool vert = msg == WM_VSCROLL;
  const WORD code = LOWORD(wParam);
  const int pos = int16_t(HIWORD(wParam));
  const DWORD view = ViewOf(v);
  const TRect c = Client(wnd);
  int line, page, cur;
  if (view == LVS_REPORT && vert) {
    line = RowHeight(v);
    page = std::max(1, (c.Height() - HeaderHeight(v)) / line) * line;
    cur = v.Top * line;
  } else if (view == LVS_LIST && !vert) {
    line = ListColumnWidth(v);
    page = std::max(1, c.Width() / std::max(1, line)) * line;
    cur = (v.Top / RowsPerColumn(v)) * line;
  } else if (view == LVS_REPORT || view == LVS_LIST) {
    line = 8;
    page = c.Width();
    cur = v.XOffset;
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
    case SB_BOTTOM: to = 1 << 24; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      to = (view == LVS_REPORT && vert) ? pos * line : (view == LVS_LIST ? pos * line : pos);
      break;
    default: return 0;
  }
  ScrollBy(v, vert ? 0 : to - cur, vert ? to - cur : 0);
  return 0;
}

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
  for (auto& it : v.Items)
    if (int(it.Subs.size()) > at && at > 0) it.Subs.insert(it.Subs.begin() + at, TSubItem{});
  SyncHeaderColumn(v, at, true);
  if (Get(wnd)) Relayout(v);
  return at;
}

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
    c->iOrder = int(std::find(order.begin(), order.end(), col) - order.begin());
  }
  if ((c->mask & LVCF_TEXT) && c->pszText && c->cchTextMax > 0) {
    const size_t n = std::min<size_t>(src.Text.size(), size_t(c->cchTextMax) - 1);
    std::copy_n(src.Text.data(), n, c->pszText);
    c->pszText[n] = 0;
  }
  return TRUE;
}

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
  if (ViewOf(v) == LVS_LIST) return ListColumnWidth(v);
  if (col < 0 || col >= int(v.Columns.size())) return 0;
  return v.Columns[size_t(col)].Width;
}

LRESULT OnInsertItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<const LVITEMW*>(lParam);
  if (!it || it->iSubItem != 0 || it->iItem < 0) return -1;
  int at = std::min(it->iItem, Count(v));
  const DWORD st = StyleOf(wnd);
  if ((st & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && (it->mask & LVIF_TEXT) && it->pszText &&
      it->pszText != LPSTR_TEXTCALLBACKW) {
    const String text = it->pszText;
    at = 0;
    while (at < Count(v)) {
      const int cmp = AnsiCompareText(v.Items[size_t(at)].Subs[0].Text, text);
      if ((st & LVS_SORTASCENDING) ? cmp > 0 : cmp < 0) break;
      ++at;
    }
  }
  TItem item;
  if (v.ExStyle & LVS_EX_CHECKBOXES) item.State = INDEXTOSTATEIMAGEMASK(1);
  v.Items.insert(v.Items.begin() + at, item);
  if (v.Hot >= at) ++v.Hot;
  if (v.Mark >= at) ++v.Mark;
  if (v.Editing >= at) ++v.Editing;
  LVITEMW copy = *it;
  copy.iItem = at;
  const UINT stateMask = copy.stateMask;
  const UINT state = copy.state;
  copy.mask &= ~LVIF_STATE;
  ApplyItem(v, copy);
  // the state is the item's own from the start: no change notices for it
  if (it->mask & LVIF_STATE) v.Items[size_t(at)].State = (v.Items[size_t(at)].State & ~stateMask) | (state & stateMask);
  if (ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON) Arrange(v);
  UpdateScroll(v);
  InvalidateRect(wnd, nullptr, TRUE);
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
  UpdateScroll(v);
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<LVITEMW*>(lParam);
  if (!it || !Valid(v, it->iItem)) return FALSE;
  TItem& item = v.Items[size_t(it->iItem)];
  if (it->mask & LVIF_TEXT) CopyText(TextOf(v, it->iItem, it->iSubItem), *it);
  if (!Get(wnd)) return FALSE;
  if (it->iSubItem > 0) {
    if (it->mask & LVIF_IMAGE)
      it->iImage = it->iSubItem < int(item.Subs.size()) ? item.Subs[size_t(it->iSubItem)].Image : -1;
    return TRUE;
  }
  if (it->mask & LVIF_IMAGE) it->iImage = item.Image;
  if (it->mask & LVIF_PARAM) it->lParam = item.Param;
  if (it->mask & LVIF_STATE) it->state = item.State & it->stateMask;
  if (it->mask & LVIF_INDENT) it->iIndent = item.Indent;
  return TRUE;
}

LRESULT OnSetItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<const LVITEMW*>(lParam);
  return it && ApplyItem(v, *it) ? TRUE : FALSE;
}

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
  const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED);
  int step = 1;
  if (flags & LVNI_ABOVE) step = -(ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON ? CellsPerRow(v) : 1);
  if (flags & LVNI_BELOW) step = ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON ? CellsPerRow(v) : 1;
  for (int i = start + step; i >= 0 && i < Count(v); i += step)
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
  info->iItem = HitTest(v, info->pt, &info->flags, msg == LVM_SUBITEMHITTEST ? &sub : nullptr);
  if (msg == LVM_SUBITEMHITTEST) info->iSubItem = sub;
  return info->iItem;
}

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

LRESULT OnSetExtendedListViewStyle(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const DWORD old = v.ExStyle;
  const DWORD mask = wParam ? DWORD(wParam) : 0xFFFFFFFFu;
  v.ExStyle = (old & ~mask) | (DWORD(lParam) & mask);
  if ((v.ExStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
    if (!v.StateList) {
      // the two check-box pictures, unchecked and checked
      const int s = 16;
      v.StateList = v.OwnChecks = ImageList_Create(s, s, ILC_COLOR32, 2, 0);
      HDC screen = GetDC(nullptr);
      for (int k = 0; k < 2; ++k) {
        HBITMAP bmp = CreateCompatibleBitmap(screen, s, s);
        HDC mem = CreateCompatibleDC(screen);
        HGDIOBJ old2 = SelectObject(mem, bmp);
        RECT r{0, 0, s, s};
        FillRect(mem, &r, GetSysColorBrush(COLOR_WINDOW));
        RECT box{2, 2, 15, 15};
        DrawFrameControl(mem, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (k ? DFCS_CHECKED : 0));
        SelectObject(mem, old2);
        DeleteDC(mem);
        ImageList_Add(v.StateList, bmp, nullptr);
        DeleteObject(bmp);
      }
      ReleaseDC(nullptr, screen);
    }
    for (auto& it : v.Items)
      if (!(it.State & LVIS_STATEIMAGEMASK)) it.State |= INDEXTOSTATEIMAGEMASK(1);
  }
  Relayout(v);
  return old;
}

LRESULT OnSetImageList(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HIMAGELIST* slot = wParam == WPARAM(LVSIL_NORMAL) ? &v.Normal
                     : wParam == WPARAM(LVSIL_SMALL) ? &v.Small
                     : wParam == WPARAM(LVSIL_STATE) ? &v.StateList
                                                     : nullptr;
  if (!slot) return 0;
  HIMAGELIST old = std::exchange(*slot, reinterpret_cast<HIMAGELIST>(lParam));
  Relayout(v);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT OnGetImageList(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return reinterpret_cast<LRESULT>(wParam == WPARAM(LVSIL_NORMAL) ? v.Normal
                                   : wParam == WPARAM(LVSIL_SMALL) ? v.Small
                                   : wParam == WPARAM(LVSIL_STATE) ? v.StateList
                                                                   : nullptr);
}

LRESULT OnSetBkColor(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  v.Back = COLORREF(lParam);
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
  std::stable_sort(v.Items.begin(), v.Items.end(),
                   [&](const TItem& a, const TItem& b) { return cmp(a.Param, b.Param, sortParam) < 0; });
  if (ViewOf(v) == LVS_ICON || ViewOf(v) == LVS_SMALLICON) Arrange(v);
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnFindItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* f = reinterpret_cast<const LVFINDINFOW*>(lParam);
  if (!f) return -1;
  for (int i = int(static_cast<intptr_t>(wParam)) + 1; i < Count(v); ++i) {
    if ((f->flags & LVFI_PARAM) && v.Items[size_t(i)].Param == f->lParam) return i;
    if ((f->flags & (LVFI_STRING | LVFI_PARTIAL)) && f->psz) {
      const String t = TextOf(v, i, 0), want = f->psz;
      if ((f->flags & LVFI_PARTIAL) ? (t.size() >= want.size() && SameText(t.substr(0, want.size()), want))
                                    : SameText(t, want))
        return i;
    }
  }
  return -1;
}

LRESULT OnSetHotItem(TView& v, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int old = v.Hot;
  v.Hot = int(static_cast<intptr_t>(wParam));
  InvalidateRect(wnd, nullptr, TRUE);
  return old;
}

LRESULT ListViewProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TView* v = Get(wnd);
  if (msg == WM_NCCREATE) {
    v = new TView;
    v->Wnd = wnd;
    qvCtl::SetState(wnd, v);
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  if (!v) return DefWindowProc(wnd, msg, wParam, lParam);
  if (msg == qvCtl::EndLabelEditMessage()) {
    if (v->Edit && v->Edit == reinterpret_cast<HWND>(lParam)) EndEdit(*v, wParam != 0);
    return 0;
  }
  switch (msg) {
    case WM_CREATE: return OnCreate(*v, wnd, msg, wParam, lParam);
    case WM_NCDESTROY: return FreeState(v, wnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: return OnSetFont(*v, wnd, msg, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(v->Font);
    case WM_SIZE: Relayout(*v); return 0;
    case WM_STYLECHANGED: return OnStyleChanged(*v, wnd, msg, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocusChange(*v, wnd, msg, wParam, lParam);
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
    case WM_RBUTTONUP: return DefWindowProc(wnd, msg, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(*v, wnd, msg, wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(*v, wnd, msg, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL: return OnScroll(*v, wnd, msg, wParam, lParam);
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(v->Header);
    case LVM_INSERTCOLUMNW: return OnInsertColumn(*v, wnd, msg, wParam, lParam);
    case LVM_DELETECOLUMN: return OnDeleteColumn(*v, wnd, msg, wParam, lParam);
    case LVM_GETCOLUMNW: return OnGetColumn(*v, wnd, msg, wParam, lParam);
    case LVM_SETCOLUMNW: return OnSetColumn(*v, wnd, msg, wParam, lParam);
    case LVM_GETCOLUMNWIDTH: return OnGetColumnWidth(*v, wnd, msg, wParam, lParam);
    case LVM_SETCOLUMNWIDTH: SetColumnWidth(*v, int(wParam), int16_t(LOWORD(lParam))); return TRUE;
    case LVM_SETCOLUMNORDERARRAY:
      return v->Header ? SendMessage(v->Header, HDM_SETORDERARRAY, wParam, lParam) : FALSE;
    case LVM_GETCOLUMNORDERARRAY:
      return v->Header ? SendMessage(v->Header, HDM_GETORDERARRAY, wParam, lParam) : FALSE;
    case LVM_GETITEMCOUNT: return Count(*v);
    case LVM_SETITEMCOUNT: return TRUE;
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
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(v->Items.begin(), v->Items.end(), [](const TItem& it) { return it.State & LVIS_SELECTED; });
    case LVM_GETSELECTIONMARK: return v->Mark;
    case LVM_SETSELECTIONMARK: return OnSetSelectionMark(*v, wnd, msg, wParam, lParam);
    case LVM_GETITEMRECT: return OnGetItemRect(*v, wnd, msg, wParam, lParam);
    case LVM_GETSUBITEMRECT: return OnGetSubItemRect(*v, wnd, msg, wParam, lParam);
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: return OnHitTest(*v, wnd, msg, wParam, lParam);
    case LVM_ENSUREVISIBLE: EnsureVisible(*v, int(wParam)); return TRUE;
    case LVM_SCROLL: ScrollBy(*v, int(wParam), int(lParam)); return TRUE;
    case LVM_GETTOPINDEX:
      return ViewOf(*v) == LVS_REPORT || ViewOf(*v) == LVS_LIST ? v->Top : 0;
    case LVM_GETCOUNTPERPAGE: return OnGetCountPerPage(*v, wnd, msg, wParam, lParam);
    case LVM_GETORIGIN: return OnGetOrigin(*v, wnd, msg, wParam, lParam);
    case LVM_GETVIEWRECT: return OnGetViewRect(*v, wnd, msg, wParam, lParam);
    case LVM_GETITEMPOSITION: return OnGetItemPosition(*v, wnd, msg, wParam, lParam);
    case LVM_SETITEMPOSITION: return OnSetItemPosition(*v, wnd, msg, wParam, lParam);
    case LVM_ARRANGE: Arrange(*v); Relayout(*v); return TRUE;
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
    case LVM_REDRAWITEMS:
    case LVM_UPDATE: InvalidateRect(wnd, nullptr, TRUE); return TRUE;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace qvCtl {
void RegisterListView() {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &ListViewProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_LISTVIEW;
  RegisterClass(&wc);
}
}  // namespace qvCtl
