// The header control: sections with text, width, format, data and an order
// of display; clicks, hot tracking, dragging a divider to resize a section
// and, with HDS_DRAGDROP, dragging a section to a new place, told to the
// parent with HDN_* notifications.

#include <algorithm>
#include <vector>

#include "platform/WinText.h"
#include "platform/controls/CtlPrivate.h"

using namespace qvCtl;

// Named, not anonymous: the file compiles in one unit with its neighbours,
// whose helpers use the same short names.
namespace qvCtlHeader {

// Keeps a row of sections as two linked lists: the sections by index, and a display order of those
// indexes that painting, hit testing and dropping walk from left to right. HeaderProc creates the
// state on WM_NCCREATE and hands messages to the handlers, which change that state and invalidate
// the window so that Paint shows it. A button press starts a resize, a possible drag or a click,
// and the mouse messages that follow read the state to tell which. The parent is asked before many
// changes and may destroy the window or delete sections while answering, so handlers look up the
// state and check the index again before going on.
constexpr int kDividerHalf = 5;

// The index of a section is its place in THeader::Items, not its place on screen. Width 0 is a
// valid, collapsed section that can be reopened from its divider. Bitmap is a borrowed handle:
// nothing here deletes it.
struct TSection {
  int Width = 0;
  String Text;
  int Fmt = HDF_LEFT | HDF_STRING;
  LPARAM Data = 0;
  int Image = -1;
  HBITMAP Bitmap = nullptr;
};

// The state of one header window. In the int fields that name a section or a position, -1 means
// none.
struct THeader {
  HWND Wnd = nullptr;
  std::vector<TSection> Items;
  // Must hold each index from 0 to Count - 1 exactly once, because its values are used unchecked
  // as subscripts into Items. Insert, delete and reorder all keep it so.
  std::vector<int> Order;  // display position -> index
  HFONT Font = nullptr;
  // The section body under the mouse, followed only with HDS_HOTTRACK.
  int Hot = -1;
  int Pressed = -1;   // a section pressed for a click
  int Tracking = -1;  // a section being resized
  // The mouse x and the width at the press. The new width is worked out from these on each move
  // instead of adding up small steps, so clamping at 0 leaves no error when the mouse comes back.
  int TrackStartX = 0, TrackStartWidth = 0;
  int DragItem = -1;  // a section pressed where a drag may start
  // Where the button went down, to measure whether the mouse has moved far enough for a drag.
  POINT DragStart{};
  bool Dragging = false;  // the section follows the mouse
  int DropAt = -1;        // display position it would be inserted before
};

// Handlers call this again after a notification: null means the window's state is gone and the
// THeader reference must not be touched.
THeader* Get(HWND wnd) { return static_cast<THeader*>(State(wnd)); }
DWORD StyleOf(HWND wnd) { return DWORD(GetWindowLongPtr(wnd, GWL_STYLE)); }
int Count(const THeader& h) { return int(h.Items.size()); }
bool Valid(const THeader& h, int i) { return i >= 0 && i < Count(h); }

TRect Client(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return r;
}

// Adds up the widths in display order until it reaches the section. With widths 50, 80, 30 and
// Order {2, 0, 1}, section 0 runs from x = 30 to 80. The rectangle is as high as the client area.
TRect ItemRect(const THeader& h, int index) {
  int x = 0;
  for (int pos : h.Order) {
    const int w = std::max(0, h.Items[size_t(pos)].Width);
    if (pos == index) return {x, 0, x + w, Client(h.Wnd).Height()};
    x += w;
  }
  // An index that is not in Order gets an empty rectangle.
  return {};
}

// The inverse of Order: from a section index to its display position, or -1 when it is not there.
int PositionOf(const THeader& h, int index) {
  auto it = std::find(h.Order.begin(), h.Order.end(), index);
  return it == h.Order.end() ? -1 : int(it - h.Order.begin());
}

// The display position a dragged section would be inserted before: the first
// section whose middle lies right of the point, or the end.
int DropPosition(const THeader& h, int x) {
  // With two sections of 100 pixels, x = 49 gives 0, x = 50 to 149 gives 1 and x = 150 gives 2,
  // which is the end.
  for (size_t pos = 0; pos < h.Order.size(); ++pos) {
    const TRect r = ItemRect(h, h.Order[pos]);
    if (x < r.Left + r.Width() / 2) return int(pos);
  }
  return int(h.Order.size());
}

// The display position the dragged section takes when dropped before DropAt.
int NewOrder(const THeader& h) {
  // Taking the section out first moves those behind it one place left. A section at position 1
  // dropped before 3 ends at 2; dropped before 0 it ends at 0; dropped before 1 or 2 it stays at
  // 1.
  const int from = PositionOf(h, h.DragItem);
  return h.DropAt > from ? h.DropAt - 1 : h.DropAt;
}

// Sends an HDN_* code with the section index and returns the parent's answer; callers that ask
// permission take nonzero as a refusal. The parent gets the caller's own HDITEMW, so what it
// writes there is seen by the caller afterwards.
LRESULT NotifyItem(THeader& h, UINT code, int item, HDITEMW* info = nullptr, int button = 0) {
  NMHEADERW nm{};
  nm.iItem = item;
  nm.iButton = button;
  nm.pitem = info;
  return SendNotify(h.Wnd, &nm.hdr, code);
}

// The parent finds the section under the cursor itself.
LRESULT OnRButtonUp(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  NMHDR nm{};
  SendNotify(h.Wnd, &nm, NM_RCLICK);
  return 0;
}

// What lies under a point: the section and whether it is on a divider.
UINT HitTest(const THeader& h, POINT p, int* item) {
  *item = -1;
  const TRect c = Client(h.Wnd);
  // Points outside the client area are sorted out first and leave item at -1. Vertical tests come
  // before horizontal ones, so a point above and to the left counts as above.
  if (p.Y < 0) return HHT_ABOVE;
  if (p.Y >= c.Bottom) return HHT_BELOW;
  if (p.X < 0) return HHT_TOLEFT;
  if (p.X >= c.Right) return HHT_TORIGHT;
  // dividers first: the right edge of each section, the last one's too
  for (int pos = int(h.Order.size()) - 1; pos >= 0; --pos) {
    // Going from right to left lets the right-hand section win where grab zones overlap. With
    // edges at 100 and 104, x = 101 takes the divider at 104, so a narrow section can still be
    // widened.
    const int idx = h.Order[size_t(pos)];
    const TRect r = ItemRect(h, idx);
    // The zone reaches 5 pixels to each side: a divider at 100 is hit from x = 95 to 104.
    if (p.X >= r.Right - kDividerHalf && p.X < r.Right + kDividerHalf) {
      // a section shrunk to nothing is reopened from the right of the divider it shares
      if (h.Items[size_t(idx)].Width == 0) {
        // A collapsed section shares its edge with its left neighbour. If both end at 100, x = 102
        // reopens the collapsed one, while x = 97 goes on to the neighbour and resizes that.
        if (p.X < r.Right) continue;
        *item = idx;
        return HHT_ONDIVOPEN;
      }
      *item = idx;
      return HHT_ONDIVIDER;
    }
  }
  for (int idx : h.Order) {
    // The right edge is exclusive, so neighbours do not both claim a pixel and a section of width
    // 0 is not matched here.
    const TRect r = ItemRect(h, idx);
    if (p.X >= r.Left && p.X < r.Right) {
      *item = idx;
      return HHT_ONHEADER;
    }
  }
  return HHT_NOWHERE;
}

// Draws the sections in display order, then the empty rest, then the drop mark on top. It has to
// cover the whole client area itself, since WM_ERASEBKGND is answered without erasing.
void Paint(THeader& h, HDC dc) {
  const TRect c = Client(h.Wnd);
  HGDIOBJ old = SelectObject(dc, ControlFont(h.Font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  int right = 0;
  for (int idx : h.Order) {
    TRect r = ItemRect(h, idx);
    // Noted before collapsed sections are skipped; after the loop it is where the last section
    // ends.
    right = r.Right;
    if (r.Width() <= 0) continue;
    const TSection& s = h.Items[size_t(idx)];
    // An owner-drawn section is left wholly to the parent, including its background and edge. The
    // section's Data goes along as itemData.
    if (s.Fmt & HDF_OWNERDRAW) {
      DRAWITEMSTRUCT di{ODT_HEADER,
                        UINT(GetDlgCtrlID(h.Wnd)),
                        UINT(idx),
                        ODA_DRAWENTIRE,
                        idx == h.Pressed ? ODS_SELECTED : 0u,
                        h.Wnd,
                        dc,
                        r,
                        ULONG_PTR(s.Data)};
      if (HWND parent = GetParent(h.Wnd)) SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
      continue;
    }
    const bool down = idx == h.Pressed && (StyleOf(h.Wnd) & HDS_BUTTONS);
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    TRect e = r;
    DrawEdge(dc, &e, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : 0));
    // The text is inset by 6 pixels on each side, and a pressed button shifts it one pixel right
    // and down.
    TRect tr{r.Left + 6 + (down ? 1 : 0), r.Top + (down ? 1 : 0), r.Right - 6, r.Bottom};
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    if ((s.Fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
      fmt |= DT_RIGHT;
    else if ((s.Fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
      fmt |= DT_CENTER;
    // With the two insets, an unpressed section of 12 pixels or less has no room for text.
    if (tr.Right > tr.Left) DrawText(dc, s.Text.c_str(), int(s.Text.size()), &tr, fmt);
  }
  if (right < c.Right) {
    TRect rest{right, c.Top, c.Right, c.Bottom};
    FillRect(dc, &rest, GetSysColorBrush(COLOR_3DFACE));
    DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT);
  }
  if (h.Dragging && h.DropAt >= 0) {
    // where the dragged section would go: a bar over the divider
    const int x = h.DropAt < Count(h) ? ItemRect(h, h.Order[size_t(h.DropAt)]).Left : right;
    // The bar is two pixels wide around the edge: x = 100 covers 99 and 100. At the left border it
    // is pushed in and covers 0 and 1, so it stays visible.
    TRect mark{std::max(0, x - 1), c.Top, std::max(0, x - 1) + 2, c.Bottom};
    FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  SelectObject(dc, old);
}

// Fills just the fields named in the mask and leaves the others as the caller had them. The index
// must be valid.
void FillInfo(const THeader& h, int idx, HDITEMW& it) {
  const TSection& s = h.Items[size_t(idx)];
  if (it.mask & HDI_WIDTH) it.cxy = s.Width;
  if (it.mask & HDI_FORMAT) it.fmt = s.Fmt;
  if (it.mask & HDI_LPARAM) it.lParam = s.Data;
  if (it.mask & HDI_IMAGE) it.iImage = s.Image;
  if (it.mask & HDI_ORDER) it.iOrder = PositionOf(h, idx);
  if (it.mask & HDI_BITMAP) it.hbm = s.Bitmap;
  if ((it.mask & HDI_TEXT) && it.pszText && it.cchTextMax > 0) {
    // cchTextMax counts the terminating zero, so a buffer of 5 receives at most 4 characters and
    // the zero; longer text is cut.
    const size_t n = std::min<size_t>(s.Text.size(), size_t(it.cchTextMax) - 1);
    std::copy_n(s.Text.data(), n, it.pszText);
    it.pszText[n] = 0;
  }
}

// Takes over the fields named in the mask. It neither notifies nor repaints, which is up to the
// callers, and idx must be valid and present in Order.
void Apply(THeader& h, int idx, const HDITEMW& it) {
  TSection& s = h.Items[size_t(idx)];
  if (it.mask & HDI_WIDTH) s.Width = std::max(0, it.cxy);
  if (it.mask & HDI_FORMAT) s.Fmt = it.fmt;
  if (it.mask & HDI_LPARAM) s.Data = it.lParam;
  if (it.mask & HDI_IMAGE) s.Image = it.iImage;
  if (it.mask & HDI_BITMAP) s.Bitmap = it.hbm;
  // LPSTR_TEXTCALLBACKW is a marker value and not a string address, so it must not be read as
  // text; the old text stays.
  if ((it.mask & HDI_TEXT) && it.pszText && it.pszText != LPSTR_TEXTCALLBACKW) s.Text = it.pszText;
  if (it.mask & HDI_ORDER) {
    // The position counts after the section has been taken out, hence the limit of Count - 1.
    // Moving section 0 to position 2 in {0, 1, 2} first leaves {1, 2} and then gives {1, 2, 0}.
    const int pos = std::clamp(it.iOrder, 0, Count(h) - 1);
    h.Order.erase(std::find(h.Order.begin(), h.Order.end(), idx));
    h.Order.insert(h.Order.begin() + pos, idx);
  }
}

// A width change, asked of the parent first and told to it afterwards.
void Resize(THeader& h, int idx, int width) {
  width = std::max(0, width);
  // An unchanged width sends no notifications, for instance at the end of a full drag that has
  // already set it.
  if (h.Items[size_t(idx)].Width == width) return;
  HDITEMW it{};
  it.mask = HDI_WIDTH;
  it.cxy = width;
  if (NotifyItem(h, HDN_ITEMCHANGINGW, idx, &it)) return;
  if (!Get(h.Wnd) || !Valid(h, idx)) return;
  h.Items[size_t(idx)].Width = width;
  InvalidateRect(h.Wnd, nullptr, TRUE);
  NotifyItem(h, HDN_ITEMCHANGEDW, idx, &it);
}

LRESULT OnSetCursor(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam) == HTCLIENT) {
    // WM_SETCURSOR carries no mouse position, so it is fetched in screen coordinates and
    // converted.
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(wnd, &p);
    int item;
    const UINT hit = HitTest(h, p, &item);
    if (hit & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
      SetCursor(LoadCursor(0, MAKEINTRESOURCEW(IDC_SIZEWE)));
      // TRUE tells the system that the cursor is set; going on to DefWindowProc would put the
      // class arrow back.
      return TRUE;
    }
  }
  return DefWindowProc(wnd, msg, wParam, lParam);
}

// A press on a divider starts a resize or reports a double click. A press on a section body may
// mark it both as a possible drag and as a pressed button; later mouse movement decides between
// the two.
LRESULT OnButtonDown(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  int item;
  const UINT hit = HitTest(h, p, &item);
  if (hit & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
    // The second press of a double click arrives as its own message in place of WM_LBUTTONDOWN.
    // Off the dividers it is treated like a normal press.
    if (msg == WM_LBUTTONDBLCLK) {
      NotifyItem(h, HDN_DIVIDERDBLCLICKW, item);
      return 0;
    }
    HDITEMW it{};
    it.mask = HDI_WIDTH;
    it.cxy = h.Items[size_t(item)].Width;
    // A nonzero answer forbids the resize, and then no state is set and no capture taken.
    if (NotifyItem(h, HDN_BEGINTRACKW, item, &it)) return 0;
    if (!Get(wnd) || !Valid(h, item)) return 0;
    h.Tracking = item;
    h.TrackStartX = p.X;
    h.TrackStartWidth = h.Items[size_t(item)].Width;
    SetCapture(wnd);
    return 0;
  }
  if (hit == HHT_ONHEADER && (StyleOf(wnd) & HDS_DRAGDROP)) {
    h.DragItem = item;
    h.DragStart = p;
    SetCapture(wnd);
  }
  if (hit == HHT_ONHEADER && (StyleOf(wnd) & HDS_BUTTONS)) {
    h.Pressed = item;
    SetCapture(wnd);
    InvalidateRect(wnd, nullptr, TRUE);
  }
  return 0;
}

// A pressed section becomes a dragged one once the mouse has moved the drag
// distance and the parent has not refused it.
void DragMove(THeader& h, HWND wnd, POINT p) {
  if (!h.Dragging) {
    // Both distances must stay within the system limit for the press to remain a press. If
    // SM_CXDRAG is 4, a move of 4 pixels sideways does nothing and 5 starts the drag.
    if (std::abs(p.X - h.DragStart.X) <= GetSystemMetrics(SM_CXDRAG) &&
        std::abs(p.Y - h.DragStart.Y) <= GetSystemMetrics(SM_CYDRAG))
      return;
    const int item = h.DragItem;
    if (NotifyItem(h, HDN_BEGINDRAG, item)) {
      // A refusal clears the drag candidate but not Pressed, so the same press can still end as a
      // click.
      if (Get(wnd)) h.DragItem = -1;
      return;
    }
    // The parent's handler may have closed the window, cancelled the drag through a capture change
    // or deleted the section.
    if (!Get(wnd) || h.DragItem != item || !Valid(h, item)) return;
    h.Dragging = true;
    h.Pressed = -1;  // a dragged section is no click
  }
  const int at = DropPosition(h, p.X);
  // Repaints when the mark moves to another place, not on each mouse message.
  if (at != h.DropAt) {
    h.DropAt = at;
    InvalidateRect(wnd, nullptr, TRUE);
  }
}

// The drop: the parent hears the new position and, unless it answers TRUE,
// the section moves there.
void DragEnd(THeader& h, HWND wnd) {
  const int item = h.DragItem;
  const bool dragged = h.Dragging && Valid(h, item);
  // Must be worked out before the fields are reset, since NewOrder reads DragItem and DropAt.
  const int order = dragged ? NewOrder(h) : -1;
  h.DragItem = h.DropAt = -1;
  h.Dragging = false;
  h.Pressed = -1;
  // Releasing the capture sends WM_CAPTURECHANGED straight back to this window. The state is
  // cleared by then, so OnCaptureChanged finds nothing to cancel.
  if (GetCapture() == wnd) ReleaseCapture();
  if (!dragged || !Get(wnd)) return;
  InvalidateRect(wnd, nullptr, TRUE);
  HDITEMW it{};
  it.mask = HDI_ORDER;
  it.iOrder = order;
  if (NotifyItem(h, HDN_ENDDRAG, item, &it) || !Get(wnd) || !Valid(h, item)) return;
  // The same HDITEMW went to the parent, so a position it wrote there is the one used, clamped by
  // Apply.
  Apply(h, item, it);
  InvalidateRect(wnd, nullptr, TRUE);
}

// Handles a resize first, then a possible drag, then hot tracking. A press that has not yet become
// a drag goes on to hot tracking.
LRESULT OnMouseMove(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (h.Tracking >= 0 && GetCapture() == wnd) {
    // Starting at x = 200 with width 100, x = 170 gives 70, and x = 80 would give -20 and is held
    // at 0.
    const int w = std::max(0, h.TrackStartWidth + p.X - h.TrackStartX);
    HDITEMW it{};
    it.mask = HDI_WIDTH;
    it.cxy = w;
    if (NotifyItem(h, HDN_TRACKW, h.Tracking, &it)) return 0;
    if (!Get(wnd) || !Valid(h, h.Tracking)) return 0;
    // With HDS_FULLDRAG the section follows the mouse; otherwise the width changes when the button
    // is released.
    if (StyleOf(wnd) & HDS_FULLDRAG) Resize(h, h.Tracking, w);
    return 0;
  }
  if (h.DragItem >= 0 && GetCapture() == wnd) {
    DragMove(h, wnd, p);
    if (!Get(wnd) || h.Dragging) return 0;
  }
  if (StyleOf(wnd) & HDS_HOTTRACK) {
    int item;
    const UINT hit = HitTest(h, p, &item);
    const int hot = hit == HHT_ONHEADER ? item : -1;
    if (hot != h.Hot) {
      h.Hot = hot;
      InvalidateRect(wnd, nullptr, TRUE);
    }
  }
  return 0;
}

// Ends what the press began: a resize, a drag or a click, tested in that order.
LRESULT OnLButtonUp(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (h.Tracking >= 0) {
    const int item = h.Tracking;
    // Cleared before the capture is released, or OnCaptureChanged would take the normal end for a
    // cancelled resize.
    h.Tracking = -1;
    if (GetCapture() == wnd) ReleaseCapture();
    if (!Get(wnd) || !Valid(h, item)) return 0;
    const int w = std::max(0, h.TrackStartWidth + p.X - h.TrackStartX);
    HDITEMW it{};
    it.mask = HDI_WIDTH;
    it.cxy = w;
    NotifyItem(h, HDN_ENDTRACKW, item, &it);
    // The answer to HDN_ENDTRACKW is not used; a parent can still refuse through
    // HDN_ITEMCHANGINGW, which Resize sends.
    if (Get(wnd) && Valid(h, item)) Resize(h, item, w);
    return 0;
  }
  if (h.Dragging) {
    DragEnd(h, wnd);
    return 0;
  }
  if (h.DragItem >= 0) {
    h.DragItem = -1;
    // Without a pressed button nothing more needs the mouse; with one, the click code below
    // releases it.
    if (h.Pressed < 0 && GetCapture() == wnd) ReleaseCapture();
  }
  if (h.Pressed >= 0) {
    const int item = h.Pressed;
    h.Pressed = -1;
    if (GetCapture() == wnd) ReleaseCapture();
    InvalidateRect(wnd, nullptr, TRUE);
    int over;
    // The click counts when the button is released over the body of the section it was pressed on;
    // sliding off it or onto a divider cancels it.
    if (HitTest(h, p, &over) == HHT_ONHEADER && over == item) NotifyItem(h, HDN_ITEMCLICKW, item);
  }
  return 0;
}

LRESULT OnCaptureChanged(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // losing the mouse cancels a press, a resize and a drag alike
  if (h.Pressed >= 0 || h.Tracking >= 0 || h.DragItem >= 0) {
    h.Pressed = h.Tracking = h.DragItem = h.DropAt = -1;
    h.Dragging = false;
    InvalidateRect(wnd, nullptr, TRUE);
  }
  return 0;
}

// Returns the index of the new section, or -1 without an HDITEMW. An index past the end appends.
LRESULT OnInsertItem(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<const HDITEMW*>(lParam);
  if (!it) return -1;
  const int at = std::clamp(int(wParam), 0, Count(h));
  h.Items.insert(h.Items.begin() + at, TSection{});
  // Indexes from the insertion point on move up by one. Inserting at 1 with Order {1, 0} gives {2,
  // 0}, then {2, 0, 1} after the append, and Apply moves the new section to position 1: {2, 1, 0}.
  for (int& o : h.Order)
    if (o >= at) ++o;
  // The new index has to be in Order before Apply runs, because Apply looks it up there to move
  // it.
  h.Order.push_back(at);
  HDITEMW copy = *it;
  if (!(copy.mask & HDI_ORDER)) {
    // a new section shows at the position of its index
    copy.mask |= HDI_ORDER;
    copy.iOrder = at;
  }
  Apply(h, at, copy);
  InvalidateRect(wnd, nullptr, TRUE);
  return at;
}

LRESULT OnDeleteItem(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!Valid(h, i)) return FALSE;
  // a section that goes away ends any drag, whose index would now be stale
  h.DragItem = h.DropAt = -1;
  h.Dragging = false;
  h.Items.erase(h.Items.begin() + i);
  // The entry goes first, then the higher indexes move down. Deleting section 0 from Order {2, 0,
  // 1} leaves {2, 1} and ends as {1, 0}.
  h.Order.erase(std::find(h.Order.begin(), h.Order.end(), i));
  for (int& o : h.Order)
    if (o > i) --o;
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

LRESULT OnGetItem(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<HDITEMW*>(lParam);
  if (!it || !Valid(h, int(wParam))) return FALSE;
  FillInfo(h, int(wParam), *it);
  return TRUE;
}

LRESULT OnSetItem(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* it = reinterpret_cast<const HDITEMW*>(lParam);
  const int i = int(wParam);
  if (!it || !Valid(h, i)) return FALSE;
  HDITEMW copy = *it;
  // The parent sees a copy, so its edits reach neither the caller's structure nor the section:
  // Apply takes the caller's values.
  if (NotifyItem(h, HDN_ITEMCHANGINGW, i, &copy)) return FALSE;
  if (!Get(wnd) || !Valid(h, i)) return FALSE;
  Apply(h, i, *it);
  InvalidateRect(wnd, nullptr, TRUE);
  NotifyItem(h, HDN_ITEMCHANGEDW, i, &copy);
  return TRUE;
}

LRESULT OnGetItemRect(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = int(wParam);
  if (!lParam || !Valid(h, i)) return FALSE;
  *reinterpret_cast<RECT*>(lParam) = ItemRect(h, i);
  return TRUE;
}

// Returns the section index, or -1 when there is none, and also puts it in the structure with the
// hit flags.
LRESULT OnHitTest(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
  if (!info) return -1;
  int item;
  info->flags = HitTest(h, info->pt, &item);
  info->iItem = item;
  return item;
}

LRESULT OnOrderToIndex(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int pos = int(wParam);
  // A position out of range comes back unchanged.
  return pos >= 0 && pos < int(h.Order.size()) ? h.Order[size_t(pos)] : pos;
}

LRESULT OnGetOrderArray(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* out = reinterpret_cast<int*>(lParam);
  // wParam is the room in the caller's array, counted in entries; too small an array is refused
  // before anything is written.
  if (!out || int(wParam) < Count(h)) return FALSE;
  std::copy(h.Order.begin(), h.Order.end(), out);
  return TRUE;
}

LRESULT OnSetOrderArray(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* in = reinterpret_cast<const int*>(lParam);
  if (!in || int(wParam) != Count(h)) return FALSE;
  std::vector<int> order(in, in + wParam);
  // A sorted copy must read 0, 1, 2 and so on, which rejects duplicates and foreign indexes at
  // once: {2, 0, 0} sorts to {0, 0, 2} and fails at place 1. The old order then stays.
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < Count(h); ++i)
    if (sorted[size_t(i)] != i) return FALSE;
  h.Order = order;
  InvalidateRect(wnd, nullptr, TRUE);
  return TRUE;
}

// Works out where the header should go but does not move the window; the caller applies the
// WINDOWPOS.
LRESULT OnLayout(THeader& h, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
  if (!layout || !layout->prc || !layout->pwpos) return FALSE;
  RECT& r = *layout->prc;
  const int height = (StyleOf(wnd) & HDS_HIDDEN) ? 0 : FontHeight(h.Font) + 6;
  *layout->pwpos = WINDOWPOS{wnd, nullptr, r.Left, r.Top, r.Right - r.Left, height, SWP_NOZORDER};
  // Leaves the caller the area below the header, and must come after the WINDOWPOS took the old
  // top. With a font height of 16 the header is 22 high and a top of 0 becomes 22.
  r.Top += height;
  return TRUE;
}

LRESULT HeaderProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  THeader* h = Get(wnd);
  // The state is made here, so messages that arrive before WM_NCCREATE find none and go to
  // DefWindowProc below.
  if (msg == WM_NCCREATE) {
    h = new THeader;
    h->Wnd = wnd;
    SetState(wnd, h);
    return DefWindowProc(wnd, msg, wParam, lParam);
  }
  if (!h) return DefWindowProc(wnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: return FreeState(h, wnd, msg, wParam, lParam);
    case WM_SETFONT:
    case WM_GETFONT: return FontTextMessage(wnd, msg, wParam, lParam, h->Font);
    // Says the background is done; Paint fills the whole area, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(*h, wnd, msg, wParam, Paint);
    case WM_SETCURSOR: return OnSetCursor(*h, wnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnButtonDown(*h, wnd, msg, wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(*h, wnd, msg, wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(*h, wnd, msg, wParam, lParam);
    case WM_RBUTTONUP: return OnRButtonUp(*h, wnd, msg, wParam, lParam);
    case WM_CAPTURECHANGED: return OnCaptureChanged(*h, wnd, msg, wParam, lParam);
    case HDM_GETITEMCOUNT: return Count(*h);
    case HDM_INSERTITEMW: return OnInsertItem(*h, wnd, msg, wParam, lParam);
    case HDM_DELETEITEM: return OnDeleteItem(*h, wnd, msg, wParam, lParam);
    case HDM_GETITEMW: return OnGetItem(*h, wnd, msg, wParam, lParam);
    case HDM_SETITEMW: return OnSetItem(*h, wnd, msg, wParam, lParam);
    case HDM_GETITEMRECT: return OnGetItemRect(*h, wnd, msg, wParam, lParam);
    case HDM_HITTEST: return OnHitTest(*h, wnd, msg, wParam, lParam);
    case HDM_ORDERTOINDEX: return OnOrderToIndex(*h, wnd, msg, wParam, lParam);
    case HDM_GETORDERARRAY: return OnGetOrderArray(*h, wnd, msg, wParam, lParam);
    case HDM_SETORDERARRAY: return OnSetOrderArray(*h, wnd, msg, wParam, lParam);
    case HDM_LAYOUT: return OnLayout(*h, wnd, msg, wParam, lParam);
    default: return DefWindowProc(wnd, msg, wParam, lParam);
  }
}

}  // namespace qvCtlHeader

namespace qvCtl {
void RegisterHeader() {
  using namespace qvCtlHeader;
  WNDCLASSW wc{};
  // CS_DBLCLKS is what makes the system send WM_LBUTTONDBLCLK, needed for double clicks on
  // dividers. CS_GLOBALCLASS lets other modules of the process create the control.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &HeaderProc;
  wc.hCursor = LoadCursor(0, MAKEINTRESOURCEW(IDC_ARROW));
  wc.lpszClassName = WC_HEADER;
  RegisterClass(&wc);
}
}  // namespace qvCtl
